/*
 * Runs package data lists and their info lists through saving, loading, copying, ID allocation and
 * template updates, and compares the results with chunks built by hand. Most loads go through the
 * fixture's Load, which wraps the given chunks between a PKCU and a ZZZZ chunk, so a test can see
 * where the list stopped reading. Round trips run once in native and once in swapped byte order; a
 * loaded list gets InitItem before it is compared with its source. Data are owned by the list that
 * accepted them, and the tests keep plain pointers into it. The fixture's report capture is shared
 * by everything in one test, so tests that count messages again clear it first.
 */
#include "QRNShared/AI/VLTPackageDataList.h"

#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataRefOLD.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/AI/VLTPackageDataTopic.h"
#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using record_test::FloatBits;
using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

// Members are destroyed in reverse order of declaration, so m_reference goes before the m_base it
// points at, and the forms go before the handler scope, the report capture and the folder. Keep
// that order when adding members.
class PackageDataListTest : public ::testing::Test {
 protected:
  // The file in Data is empty; writing it puts the folder's Data path in place before a test loads
  // a record. The reference carries form ID 0xA01, the number the saved Ref datum must show, and
  // the owner's editor ID and form ID turn up in the InitItem warning for a missing topic.
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_reference = std::make_unique<QRNObjectREFR>();
    m_reference->SetFormID(0xA01, false);
    m_reference->SetBaseObject(&m_base);
    m_reference->SetPersistent(true);
    m_owner.SetFormID(0x900, false);
    m_owner.SetEditorID("WanderPackage");
  }
  // The byte order for saving is set through a free function and not held by the fixture, so it is
  // put back to native here, whichever order the test used last.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // Loads list from a package record holding PKCU, chunks and ZZZZ; answers
  // the sub-record that follows what the list read.
  uint32_t Load(VLTPackageDataList& list, uint32_t count, const std::string& chunks, bool swap) {
    // Only the two framing chunks are built here. The caller must pass chunks already in the byte
    // order that swap names, or the record would mix both orders.
    const std::string all = (swap ? SwappedBytes().Chunk("PKCU", SwappedBytes().U32(count)).Get()
                                  : Bytes().Chunk("PKCU", Bytes().U32(count).Get()).Get()) +
                            chunks + (swap ? SwappedBytes().Chunk("ZZZZ", "").Get() : Bytes().Chunk("ZZZZ", "").Get());
    // Stays 0 if the callback never meets PKCU, so a record that was not read at all fails the
    // caller's comparison with ZZZZ.
    uint32_t next = 0;
    LoadChunks(m_folder, "PACK", all, [&](QRNFile* file) {
      if (file->GetChunkType() == MakeChunkID("PKCU")) {
        // The list gets the count from the argument, not from the PKCU bytes. It therefore starts
        // reading at the chunk after PKCU.
        list.Load(file, count);
        // Peeking leaves the chunk unread. ZZZZ here means the list consumed all of its own chunks
        // and nothing beyond them; an earlier ID shows where it gave up.
        next = file->PeekNextChunkType();
      }
    }, swap, 0x900, "Package.qdp");
    return next;
  }

  // Creates a datum of class T and hands it to the list under the next free ID. The returned
  // pointer is borrowed, for setting values afterwards, and must not be deleted.
  template <class T>
  static T* Add(VLTPackageDataList& list) {
    // Add takes the unique_ptr by reference and empties it only on success, so the raw pointer has
    // to be read before the call.
    std::unique_ptr<IPackageData> data(new T());
    T* raw = static_cast<T*>(data.get());
    EXPECT_NE(list.Add(data), VLTPackageDataList::kNoUniqueID);
    return raw;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_base{kFormTypeSTAT};
  std::unique_ptr<QRNObjectREFR> m_reference;
  QRNPlaceholderForm m_owner{kFormTypePACK};
};

// The closing zero is part of the chunk's data: "Bool" gives five bytes. Adding it as a char to a
// std::string keeps it, where a plain C string would end before it.
std::string Anam(const std::string& type, bool swapped) {
  return swapped ? SwappedBytes().Chunk("ANAM", type + '\0').Get() : Bytes().Chunk("ANAM", type + '\0').Get();
}

TEST_F(PackageDataListTest, EveryDataTypeSavesItsLayoutAndLoadsBackInBothByteOrders) {
  VLTPackageDataList list;
  // The order of these calls fixes everything below: the data get the IDs 0 to 7, are saved in
  // that order, and are matched by index with the texts at the end.
  Add<VLTPackageDataBool>(list)->SetValue(true);
  Add<VLTPackageDataInt>(list)->SetValue(-5);
  Add<VLTPackageDataFloat>(list)->SetValue(2.5f);
  PackageLocation* location = Add<VLTPackageDataLocation>(list)->GetValue();
  // Only the radius is set, so the kind byte 3 in the expected PLDT and the text "Near editor
  // location" come from the location's default state.
  location->SetRadius(40);
  PackageTarget* target = Add<VLTPackageDataTargetSelector>(list)->GetValue();
  target->SetNumber(11);
  target->SetCount(3);
  Add<VLTPackageDataRef>(list)->GetValue()->SetKind(PackageTarget::kSelf);
  // Saved as the form ID 0xA01 and not as a pointer, which is why the loaded list needs InitItem
  // before it is compared.
  Add<VLTPackageDataRefOLD>(list)->SetReference(m_reference.get());
  Add<VLTPackageDataObjectList>(list)->SetRadius(7.0f);
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    std::string expected;
    if (swapped) {
      // Each datum is an ANAM with its type name followed by one value chunk. PLDT and PTDA hold a
      // kind byte, three zero bytes and two 32-bit values, 12 bytes in all. The target set to
      // number 11 and count 3 thus ends in U32(11), U32(3). The class VLTPackageDataRef saves the
      // name SingleRef, while VLTPackageDataRefOLD saves Ref.
      expected = Anam("Bool", true) + SwappedBytes().Chunk("CNAM", "\x01").Get() + Anam("Int", true) +
                 SwappedBytes().Chunk("CNAM", SwappedBytes().U32(uint32_t(-5))).Get() + Anam("Float", true) +
                 SwappedBytes().Chunk("CNAM", SwappedBytes().F32(2.5f)).Get() + Anam("Location", true) +
                 SwappedBytes().Chunk("PLDT", SwappedBytes().U8(3).U8(0).U8(0).U8(0).U32(0).U32(40)).Get() +
                 Anam("TargetSelector", true) +
                 SwappedBytes().Chunk("PTDA", SwappedBytes().U8(2).U8(0).U8(0).U8(0).U32(11).U32(3)).Get() +
                 Anam("SingleRef", true) +
                 SwappedBytes().Chunk("PTDA", SwappedBytes().U8(6).U8(0).U8(0).U8(0).U32(0).U32(0)).Get() +
                 Anam("Ref", true) + SwappedBytes().Chunk("CNAM", SwappedBytes().U32(0xA01)).Get() +
                 Anam("ObjectList", true) + SwappedBytes().Chunk("CNAM", SwappedBytes().F32(7.0f)).Get();
      // The IDs follow after all values, one UNAM per datum in list order. The one-character
      // string is needed for ID 0, since a literal "\x00" would convert to an empty string.
      for (uint8_t id = 0; id < 8; ++id) expected += SwappedBytes().Chunk("UNAM", std::string(1, char(id))).Get();
      // XNAM is the list's next unique ID: eight data took 0 to 7, so 8 is written.
      expected += SwappedBytes().Chunk("XNAM", "\x08").Get();
    } else {
      // The same layout in native order. Floats go in as their bit pattern through U32, and -5 as
      // the unsigned value 0xFFFFFFFB.
      expected = Anam("Bool", false) + Bytes().Chunk("CNAM", "\x01").Get() + Anam("Int", false) +
                 Bytes().Chunk("CNAM", Bytes().U32(uint32_t(-5)).Get()).Get() + Anam("Float", false) +
                 Bytes().Chunk("CNAM", Bytes().U32(FloatBits(2.5f)).Get()).Get() + Anam("Location", false) +
                 Bytes().Chunk("PLDT", Bytes().U8(3).U8(0).U8(0).U8(0).U32(0).U32(40).Get()).Get() +
                 Anam("TargetSelector", false) +
                 Bytes().Chunk("PTDA", Bytes().U8(2).U8(0).U8(0).U8(0).U32(11).U32(3).Get()).Get() +
                 Anam("SingleRef", false) +
                 Bytes().Chunk("PTDA", Bytes().U8(6).U8(0).U8(0).U8(0).U32(0).U32(0).Get()).Get() +
                 Anam("Ref", false) + Bytes().Chunk("CNAM", Bytes().U32(0xA01).Get()).Get() +
                 Anam("ObjectList", false) + Bytes().Chunk("CNAM", Bytes().U32(FloatBits(7.0f)).Get()).Get();
      for (uint8_t id = 0; id < 8; ++id) expected += Bytes().Chunk("UNAM", std::string(1, char(id))).Get();
      expected += Bytes().Chunk("XNAM", "\x08").Get();
    }
    const std::string saved = SavedChunks([&] { list.Save(); }, swapped);
    EXPECT_EQ(saved, expected);
    VLTPackageDataList loaded;
    EXPECT_EQ(Load(loaded, 8, saved, swapped), MakeChunkID("ZZZZ"));
    loaded.InitItem(&m_owner);
    EXPECT_FALSE(loaded.IsDifferent(list));
    VLTPackageDataList copy;
    copy.CopyFrom(loaded);
    // The copy is compared with the source list, not with the loaded one, so it covers loading and
    // copying together.
    EXPECT_FALSE(copy.IsDifferent(list));
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
  QXString text;
  // Texts of the source list by index. Int and Float print their plain value, the latter with six
  // decimals, while the object list prints its radius with three and adds [Empty] because it holds
  // no objects.
  const char* const texts[] = {"True", "-5", "2.500000", "Near editor location, radius 40", "Weapons: Any of value 3",
                               "Self", "(none)", "radius 7.000[Empty]"};
  for (uint32_t index = 0; index < 8; ++index) {
    list.GetAt(index)->GetValueText(text, &m_owner);
    if (index == 6) continue;  // the reference has no editor ID
    EXPECT_STREQ(text.c_str(), texts[index]) << index;
  }
}

TEST_F(PackageDataListTest, OlderRecordsLoadAndSaveInTheCurrentForm) {
  // Names and public flags before the values, LocationSelector, PTDT, no UNAM.
  const std::string chunks =
      Anam("LocationSelector", false) + Bytes().Chunk("BNAM", std::string("Home") + '\0').Get() +
      Bytes().Chunk("PNAM", Bytes().U32(1).Get()).Get() +
      Bytes().Chunk("PLDT", Bytes().U8(2).U8(0).U8(0).U8(0).U32(0).U32(500).Get()).Get() + Anam("TargetSelector", false) +
      Bytes().Chunk("PTDT", Bytes().U8(2).U8(0).U8(0).U8(0).U32(14).U32(2).U32(0xFFFFFFFF).Get()).Get();
  VLTPackageDataList list;
  EXPECT_EQ(Load(list, 2, chunks, false), MakeChunkID("ZZZZ"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetAt(0)->GetName().c_str(), "Home");
  EXPECT_TRUE(list.GetAt(0)->IsPublic());
  EXPECT_TRUE(list.GetAt(0)->IsNearPackageStart());
  // Without UNAM chunks the data are numbered by position, 0 and 1, and the next ID becomes 2.
  EXPECT_EQ(list.GetUniqueIDAt(1), 1);
  EXPECT_EQ(list.GetNextUniqueID(), 2);
  // Saving changes the old form in four ways: LocationSelector becomes Location, PTDT becomes PTDA
  // without its fourth value 0xFFFFFFFF, the name and public flag are no longer written by the
  // list, and the UNAM and XNAM chunks are added.
  EXPECT_EQ(SavedChunks([&] { list.Save(); }),
            Anam("Location", false) + Bytes().Chunk("PLDT", Bytes().U8(2).U8(0).U8(0).U8(0).U32(0).U32(500).Get()).Get() +
                Anam("TargetSelector", false) +
                Bytes().Chunk("PTDA", Bytes().U8(2).U8(0).U8(0).U8(0).U32(14).U32(2).Get()).Get() +
                Bytes().Chunk("UNAM", std::string(1, '\0')).Get() + Bytes().Chunk("UNAM", "\x01").Get() +
                Bytes().Chunk("XNAM", "\x02").Get());
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(PackageDataListTest, BadDataIsReportedOnceAndTheNextDatumLoads) {
  // m_count is what the list is told to expect and m_loaded is how many data it must hold
  // afterwards. The two differ where a datum has no usable type; a known type whose value chunk is
  // missing still counts as loaded, with its defaults.
  struct Case {
    const char* m_name;
    uint32_t m_count;
    std::string m_chunks;
    const char* m_warning;
    int m_category;
    uint16_t m_loaded;
  } cases[] = {
      {"unknown type", 2,
       Anam("Wobble", false) + Bytes().Chunk("BNAM", std::string("X") + '\0').Get() + Bytes().Chunk("CNAM", "abcd").Get() +
           Anam("Bool", false) + Bytes().Chunk("CNAM", "\x01").Get(),
       "VLTPackageDataList::Load: File 'Package.qdp' contains package data of unknown type Wobble.",
       int(WarningCategory::MasterFile), 1},
      {"hostile count of untyped data", 4000000000u, Bytes().Chunk("CNAM", "abcd").Get(),
       "VLTPackageDataList::Load: File 'Package.qdp' contains untyped package data.", int(WarningCategory::MasterFile), 0},
      {"Int without CNAM", 1, Anam("Int", false), "Error loading package data of type Int in Package.qdp",
       int(WarningCategory::MasterFile), 1},
      {"Bool without CNAM", 1, Anam("Bool", false), "Error loading package data in Package.qdp", int(WarningCategory::AI), 1},
      {"Location without PLDT", 1, Anam("Location", false),
       "VLTPackageDataLocation::InternalLoad: badly-typed package location in file 'Package.qdp'.",
       int(WarningCategory::MasterFile), 1},
      {"SingleRef without PTDA", 1, Anam("SingleRef", false),
       "VLTPackageDataRef::InternalLoad: badly-typed package target in file 'Package.qdp'.", int(WarningCategory::MasterFile), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    m_reports.m_reports.clear();
    VLTPackageDataList list;
    // An unknown type is skipped with its BNAM and CNAM, so the Bool after it loads. A chunk
    // without a type ends the load at once and stays unread, hence CNAM as the next chunk; this
    // also keeps the count of four billion from driving the loop.
    EXPECT_EQ(Load(list, c.m_count, c.m_chunks, false), c.m_count == 4000000000u ? kCNAM : MakeChunkID("ZZZZ"));
    EXPECT_EQ(m_reports.Count(c.m_warning, c.m_category), 1);
    // Together with the count above this means the expected message came once and no other message
    // came with it.
    EXPECT_EQ(m_reports.m_reports.size(), 1u);
    EXPECT_EQ(list.GetCount(), c.m_loaded);
  }
  // A name longer than 260 bytes is cut there; an Int keeps 0 without its value.
  VLTPackageDataList list;
  // The name chunk has no closing zero, so its end must come from the chunk's size and the limit.
  Load(list, 1, Anam("Int", false) + Bytes().Chunk("BNAM", std::string(400, 'n')).Get(), false);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(std::string(list.GetAt(0)->GetName().c_str()), std::string(260, 'n'));
  EXPECT_EQ(static_cast<VLTPackageDataInt*>(list.GetAt(0))->GetValue(), 0);
}

TEST_F(PackageDataListTest, UniqueIDsAreAllocatedWrappedAndRefusedWhenAllAreTaken) {
  VLTPackageDataList list;
  // Takes the IDs 0 to 253. One more datum gets 254, the highest ID, after which all 255 are in
  // use.
  for (int index = 0; index < 254; ++index) Add<VLTPackageDataBool>(list);
  EXPECT_EQ(list.GetNextUniqueID(), 254);
  EXPECT_EQ(Add<VLTPackageDataBool>(list) != nullptr, true);
  EXPECT_EQ(list.GetUniqueIDAt(254), 254);
  EXPECT_EQ(list.GetNextUniqueID(), 0);  // wraps past 254
  std::unique_ptr<IPackageData> extra(new VLTPackageDataBool());
  EXPECT_EQ(list.Add(extra), VLTPackageDataList::kNoUniqueID);
  EXPECT_NE(extra, nullptr);  // the caller keeps it
  EXPECT_EQ(m_reports.Count("VLTPackageDataList::IncrementNextUID:  package has too many package data variables! "
                            "Can't create valid unique ID.",
                            int(WarningCategory::MasterFile)),
            1);
  // A freed ID is found again.
  EXPECT_TRUE(list.RemoveByUniqueID(17));
  // With 17 as the only free ID, the search has to step over every taken one to reach it, whatever
  // ID it starts from.
  EXPECT_EQ(list.IncrementNextUID(), 17);

  VLTPackageDataList small;
  IPackageData* first = Add<VLTPackageDataInt>(small);
  IPackageData* last = Add<VLTPackageDataFloat>(small);
  // A move past either end is refused and leaves the order as it was.
  EXPECT_FALSE(small.MoveUp(first));
  EXPECT_FALSE(small.MoveDown(last));
  EXPECT_TRUE(small.MoveDown(first));
  EXPECT_EQ(small.GetAt(1), first);
  // An ID belongs to the datum and not to its position: after the move the first datum sits at
  // index 1 and still has ID 0.
  EXPECT_EQ(small.GetUniqueID(first), 0);
  EXPECT_EQ(small.GetByUniqueID(1), last);
  // Equal data with another next ID are a different list.
  VLTPackageDataList copy;
  copy.CopyFrom(small);
  EXPECT_FALSE(copy.IsDifferent(small));
  copy.IncrementNextUID();
  EXPECT_TRUE(copy.IsDifferent(small));
}

TEST_F(PackageDataListTest, DataCompareByNameClassAndValue) {
  VLTPackageDataBool yes;
  VLTPackageDataBool no;
  yes.SetName("Lock");
  no.SetName("LOCK");
  yes.SetValue(true);
  // The names differ only in case, so the difference found here is the value, true against false.
  EXPECT_TRUE(yes.IsDifferent(&no));
  no.SetValue(true);
  no.SetPublic(true);
  // With equal values the data count as equal, although one is public and the spelling of the
  // names differs. Neither the flag nor the case of a name takes part in the comparison.
  EXPECT_FALSE(yes.IsDifferent(&no));
  VLTPackageDataInt number;
  number.SetName("Lock");
  EXPECT_TRUE(number.IsDifferent(&yes));
  number.CopyFrom(&yes);  // another class: nothing happens
  EXPECT_EQ(number.GetValue(), 0);

  VLTPackageDataObjectList objects;
  objects.AdvanceToNextTarget();
  EXPECT_EQ(m_reports.Count("AdvanceToNextTarget called on empty VLTPackageDataObjectList.", int(WarningCategory::AI)), 1);
  EXPECT_FALSE(objects.IsValid());
  // The factory returns a plain pointer that the caller owns. The old name LocationSelector gives
  // the same class as Location, so the object reports the current name; a name it does not know
  // gives null.
  std::unique_ptr<IPackageData> made(CreatePackageData("LocationSelector"));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetTypeName().c_str(), "Location");
  EXPECT_EQ(CreatePackageData("Wobble"), nullptr);
}

TEST_F(PackageDataListTest, InfoListsKeepNamesAndPublicFlagsByID) {
  PackageDataInfoList info;
  // Naming an ID creates its entry, and a new entry is public. That is why ID 9, which never gets
  // SetPublic, is saved with PNAM 1, while ID 4 is saved with 0.
  info.SetName(4, "Bed");
  info.SetPublic(4, false);
  info.SetName(9, "Door");
  for (bool swapped : {false, true}) {
    const std::string saved = SavedChunks([&] { info.Save(); }, swapped);
    const std::string expected =
        swapped ? SwappedBytes().Chunk("UNAM", "\x04").Chunk("BNAM", std::string("Bed") + '\0').Chunk("PNAM", SwappedBytes().U32(0))
                      .Chunk("UNAM", "\x09").Chunk("BNAM", std::string("Door") + '\0').Chunk("PNAM", SwappedBytes().U32(1)).Get()
                : Bytes().Chunk("UNAM", "\x04").Chunk("BNAM", std::string("Bed") + '\0').Chunk("PNAM", Bytes().U32(0).Get())
                      .Chunk("UNAM", "\x09").Chunk("BNAM", std::string("Door") + '\0').Chunk("PNAM", Bytes().U32(1).Get()).Get();
    EXPECT_EQ(saved, expected);
    PackageDataInfoList loaded;
    // The info list reads no count, so PKCU is empty here and serves just as the chunk at which
    // the callback starts the load.
    LoadChunks(m_folder, "PACK", (swapped ? SwappedBytes().Chunk("PKCU", "").Get() : Bytes().Chunk("PKCU", "").Get()) + saved, [&](QRNFile* file) {
      if (file->GetChunkType() == MakeChunkID("PKCU")) loaded.Load(file);
    }, swapped, 0x900, "Package.qdp");
    EXPECT_FALSE(loaded.IsDifferent(info));
  }
  EXPECT_FALSE(info.IsPublic(4));
  EXPECT_TRUE(info.IsPublic(9));
  // An ID without an entry counts as public and has the name "<unknown>".
  EXPECT_TRUE(info.IsPublic(200));
  EXPECT_STREQ(info.GetName(200), "<unknown>");
  // Names are looked up without regard to case. 255 answers a name that is not in the list, so it
  // cannot be taken for a real ID.
  EXPECT_EQ(info.GetUniqueIDByName("door"), 9);
  EXPECT_EQ(info.GetUniqueIDByName("Window"), 255);
  // Only a PNAM of exactly 1 is public.
  PackageDataInfoList odd;
  LoadChunks(m_folder, "PACK",
             Bytes().Chunk("PKCU", "").Chunk("UNAM", "\x02").Chunk("PNAM", Bytes().U32(2).Get()).Get(), [&](QRNFile* file) {
               if (file->GetChunkType() == MakeChunkID("PKCU")) odd.Load(file);
             }, false, 0x900, "Package.qdp");
  EXPECT_FALSE(odd.IsPublic(2));
  // The entry exists because of its UNAM but had no BNAM, so its name is empty; "<unknown>" is
  // kept for IDs without an entry.
  EXPECT_STREQ(odd.GetName(2), "");
}

}  // namespace

// Topic data: a topic or a subtype saved as PDTO in both byte orders, the
// legacy TPIC read as a topic, the topic resolved at InitItem (a missing one
// reported and dropped), texts, and kinds compared before values.
TEST_F(PackageDataListTest, TopicDataSaveAsPDTOAndResolveTheirTopic) {
  QRNPlaceholderForm topic(kFormTypeDIAL);
  topic.SetFormID(0xA02, false);
  topic.SetEditorID("GreetingTopic");
  const uint32_t custom = MakeChunkID("CUST");
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    m_reports.m_reports.clear();
    VLTPackageDataList list;
    Add<VLTPackageDataTopic>(list)->SetTopic(&topic);
    Add<VLTPackageDataTopic>(list)->SetSubtypeCode(custom);
    // Left with neither topic nor subtype. It is saved like a topic with form ID 0, shows NONE and
    // is not valid, yet it still takes an ID.
    Add<VLTPackageDataTopic>(list);
    // Builds one PDTO chunk in the current byte order: a kind byte, three zero bytes and a 32-bit
    // value. Kind 0 holds a topic's form ID and kind 1 a subtype code.
    auto pdto = [&](uint8_t kind, uint32_t value) {
      return swapped ? SwappedBytes().Chunk("PDTO", SwappedBytes().U8(kind).U8(0).U8(0).U8(0).U32(value)).Get()
                     : Bytes().Chunk("PDTO", Bytes().U8(kind).U8(0).U8(0).U8(0).U32(value).Get()).Get();
    };
    std::string expected = Anam("Topic", swapped) + pdto(0, 0xA02) + Anam("Topic", swapped) + pdto(1, custom) +
                           Anam("Topic", swapped) + pdto(0, 0);
    for (uint8_t id = 0; id < 3; ++id) {
      expected += swapped ? SwappedBytes().Chunk("UNAM", std::string(1, char(id))).Get()
                          : Bytes().Chunk("UNAM", std::string(1, char(id))).Get();
    }
    expected += swapped ? SwappedBytes().Chunk("XNAM", "\x03").Get() : Bytes().Chunk("XNAM", "\x03").Get();
    const std::string saved = SavedChunks([&] { list.Save(); }, swapped);
    EXPECT_EQ(saved, expected);
    VLTPackageDataList loaded;
    EXPECT_EQ(Load(loaded, 3, saved, swapped), MakeChunkID("ZZZZ"));
    // Loading leaves only the form ID 0xA02; this call finds the topic form, which the comparison
    // and the text GreetingTopic depend on.
    loaded.InitItem(&m_owner);
    EXPECT_FALSE(loaded.IsDifferent(list));
    EXPECT_TRUE(m_reports.m_reports.empty());
    const char* const texts[] = {"GreetingTopic", "(Custom)", "NONE"};
    for (uint32_t index = 0; index < 3; ++index) {
      QXString text;
      loaded.GetAt(index)->GetValueText(text, &m_owner);
      EXPECT_STREQ(text.c_str(), texts[index]) << index;
      EXPECT_EQ(loaded.GetAt(index)->IsValid(), index < 2) << index;
    }
  }
  // TPIC names a topic; a topic that is not there is reported and dropped.
  m_reports.m_reports.clear();
  VLTPackageDataList old;
  EXPECT_EQ(Load(old, 2,
                 Anam("Topic", false) + Bytes().Chunk("TPIC", Bytes().U32(0xA02).Get()).Get() + Anam("Topic", false) +
                     Bytes().Chunk("TPIC", Bytes().U32(0xA7F).Get()).Get(),
                 false),
            MakeChunkID("ZZZZ"));
  // The missing topic is reported here and not while loading. The message names the owner passed
  // in, so it shows WanderPackage and 00000900.
  old.InitItem(&m_owner);
  EXPECT_EQ(m_reports.Count("Failed to find topic (00000A7F) in init for topic/subtype union on form 'WanderPackage' (00000900).",
                            int(WarningCategory::Forms)),
            1);
  ASSERT_EQ(old.GetCount(), 2);
  auto* first = static_cast<VLTPackageDataTopic*>(old.GetAt(0));
  EXPECT_EQ(first->GetTopicOrSubtype().m_topic, &topic);
  // Dropping the topic empties the datum but does not remove it, so the list still counts two and
  // the IDs stay as they were.
  EXPECT_TRUE(static_cast<VLTPackageDataTopic*>(old.GetAt(1))->GetTopicOrSubtype().IsEmpty());
  // Saving one datum writes its type and value only; UNAM and XNAM come from the list. What was
  // read as TPIC goes out as PDTO.
  EXPECT_EQ(SavedChunks([&] { first->Save(); }), Anam("Topic", false) +
                                                      Bytes().Chunk("PDTO", Bytes().U8(0).U8(0).U8(0).U8(0).U32(0xA02).Get()).Get());
  // A subtype whose code equals a topic's form ID is still different from that topic.
  VLTPackageDataTopic asSubtype;
  asSubtype.SetSubtypeCode(0xA02);
  EXPECT_TRUE(asSubtype.IsDifferent(first));
  QXString unknown;
  // A code without a known name is shown as its four letters, where CUST above became (Custom).
  // The text of a subtype needs no owner, so null is passed.
  asSubtype.SetSubtypeCode(MakeChunkID("WXYZ"));
  asSubtype.GetValueText(unknown, nullptr);
  EXPECT_STREQ(unknown.c_str(), "(WXYZ)");
  EXPECT_TRUE(kTopicTypeCheck.Check(&asSubtype));
}

// A package following its template takes the template's IDs and types, drops
// what the template lacks, and takes the values it may not set itself.
TEST_F(PackageDataListTest, AListFollowingItsTemplateTakesItsIDsTypesAndPrivateValues) {
  VLTPackageDataList templateList;
  PackageDataInfoList templateInfo;
  // One pointer serves for all data of this test: each Add takes its object over, and reset then
  // fills the emptied pointer again.
  std::unique_ptr<IPackageData> data(new VLTPackageDataBool());
  static_cast<VLTPackageDataBool*>(data.get())->SetValue(true);
  // This form of Add takes the ID from the caller instead of allocating one, so both lists can be
  // given matching or clashing IDs on purpose.
  templateList.Add(data, 0);
  data.reset(new VLTPackageDataInt());
  static_cast<VLTPackageDataInt*>(data.get())->SetValue(12);
  templateList.Add(data, 1);
  data.reset(new VLTPackageDataFloat());
  templateList.Add(data, 2);
  templateInfo.SetPublic(0, false);
  templateInfo.SetName(0, "Lock Doors");
  templateInfo.SetPublic(1, true);
  templateInfo.SetPublic(2, true);

  // Each entry meets another rule: ID 0 has the right type but a private value that differs, ID 1
  // has the wrong type, ID 5 is unknown to the template, and ID 2 is absent and must be added.
  VLTPackageDataList own;
  PackageDataInfoList ownInfo;
  data.reset(new VLTPackageDataBool());
  own.Add(data, 0);
  data.reset(new VLTPackageDataFloat());  // another type under ID 1
  own.Add(data, 1);
  data.reset(new VLTPackageDataInt());  // an ID the template lacks
  own.Add(data, 5);
  EXPECT_TRUE(own.NeedsTemplateUpdate(ownInfo, templateList, templateInfo));
  own.UpdateFromTemplate(ownInfo, templateList, templateInfo);
  // Asking again after the update must answer no; otherwise a package would be updated over and
  // over.
  EXPECT_FALSE(own.NeedsTemplateUpdate(ownInfo, templateList, templateInfo));
  ASSERT_EQ(own.GetCount(), 3);
  EXPECT_EQ(own.GetByUniqueID(5), nullptr);
  // Data are looked up only after the update, since it may replace or delete the objects the list
  // held before.
  auto* lock = dynamic_cast<VLTPackageDataBool*>(own.GetByUniqueID(0));
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(lock->IsDifferent(templateList.GetByUniqueID(0)));  // not public: the template's value
  EXPECT_FALSE(ownInfo.IsPublic(0));
  EXPECT_STREQ(ownInfo.GetName(0), "Lock Doors");
  auto* count = dynamic_cast<VLTPackageDataInt*>(own.GetByUniqueID(1));
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->IsDifferent(templateList.GetByUniqueID(1)));  // a new copy of the template's datum
  EXPECT_NE(dynamic_cast<VLTPackageDataFloat*>(own.GetByUniqueID(2)), nullptr);
  EXPECT_TRUE(ownInfo.IsPublic(1));
  // A public value of its own keeps the list up to date; a private one does not.
  count->SetValue(3);
  EXPECT_FALSE(own.NeedsTemplateUpdate(ownInfo, templateList, templateInfo));
  lock->SetValue(false);
  EXPECT_TRUE(own.NeedsTemplateUpdate(ownInfo, templateList, templateInfo));
  // So does a public flag that differs.
  lock->SetValue(true);
  ownInfo.SetPublic(2, false);
  EXPECT_TRUE(own.NeedsTemplateUpdate(ownInfo, templateList, templateInfo));
}
