/*
 * Checks how extra data lists and container entries are written as sub-records and read back, in
 * the file's normal byte order and in the swapped one. A table pairs filled lists with their exact
 * bytes; one test compares the saved bytes, another loads them and saves again. Loading leaves
 * form IDs in fields typed as form pointers, and InitItem then turns them into forms or reports
 * and mostly removes what it cannot resolve. A loaded list must go through InitItem before its
 * forms are used as objects. The fixture supplies forms with known IDs, a folder for the test
 * files and an owner reference based on a door.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortal.h"
#include "QRNShared/FormsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

using record_test::FloatBits;
using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

// Puts a bare ID into a form pointer, which is how a list looks after loading and before InitItem.
// Nothing may read through the result until it is resolved.
QRNForm* IDAsForm(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }
// The test form of that ID (made by the fixture).
QRNForm* Form(uint32_t id) { return QRNForm::LookupByID(id); }
// The way back: reads the ID out of a pointer that has not been resolved.
uint32_t FormToID(const void* form) { return uint32_t(reinterpret_cast<uintptr_t>(form)); }

class ExtraDataRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    // The types matter as well as the IDs, since resolution checks them. For instance 0x855 exists
    // but is no topic, and a patrol test below counts on that.
    const std::pair<uint32_t, uint8_t> forms[] = {{0x01000801, kFormTypeNPC_}, {0xABC, kFormTypeKEYM},
                                                  {0x1234, kFormTypeCELL},     {0x855, kFormTypeALCH},
                                                  {0x877, kFormTypeNAVM},      {0x866, kFormTypeIDLE},
                                                  {0x867, kFormTypeDIAL}};
    for (const auto& [id, type] : forms) {
      m_forms.push_back(std::make_unique<QRNPlaceholderForm>(type));
      // Gives the form its ID, by which Form and InitItem find it. The members, the data handler
      // among them, already exist when SetUp runs.
      m_forms.back()->SetFormID(id, false);
    }
    m_owner.SetFormID(0x900, false);
    // With a door as its base this owner may carry a lock without a key. A test that needs the
    // lock refused makes an owner with another base.
    m_owner.SetBaseObject(&m_door);
  }
  // The byte order setting and the record buffer are global. They are put back here so that a test
  // which stops at a failed ASSERT does not pass them on to the next one.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // The sub-records SaveChunks writes for the list.
  static std::string Save(const ExtraDataList& list, bool swapped) {
    return SavedChunks([&list] { list.SaveChunks(); }, swapped);
  }

  // Loads every sub-record of chunks into list; with swap the record is one
  // of a file in the other byte order.
  void Load(ExtraDataList& list, const std::string& chunks, bool swap, QRNForm* owner = nullptr) {
    // Extra.qdp is the file name that load reports quote, so the tests below expect it in their
    // messages. Resolution is left to the caller, because some tests look at the raw IDs.
    LoadChunks(m_folder, "REFR", chunks, [&](QRNFile* file) { list.LoadChunk(file, owner); }, swap, 0x900, "Extra.qdp");
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  // Declared ahead of the forms and the owner and therefore destroyed after them. In the same way
  // the owner goes before the door it is based on.
  DataHandlerScope m_handler{0x800};
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_forms;
  QRNPlaceholderForm m_door{kFormTypeDOOR};
  QRNObjectREFR m_owner;
};

// One way to fill a list and the bytes it must produce. The same cases serve for saving and for
// the round trip.
struct SaveCase {
  const char* m_name;
  std::function<void(ExtraDataList&)> m_fill;
  std::string m_little;  // the sub-records in the file's normal byte order
  // Spelled out and not derived from m_little, because swapping does not reverse everything: some
  // words stay in file order.
  std::string m_swapped;
  bool m_lossy = false;  // the layout keeps less than the extra holds
};

// The forms are looked up when m_fill runs and not when the table is built, so the fixture must
// have made them by then.
std::vector<SaveCase> SaveCases() {
  return {
      {"ownership and count", [](ExtraDataList& l) { l.SetOwner(Form(0x01000801)); l.SetCount(5); },
       Bytes().Chunk("XOWN", Bytes().U32(0x01000801).Get()).Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       SwappedBytes().Sig("XOWN").U16(4).U32(0x01000801).Sig("XCNT").U16(4).U32(5).Get()},
      {"negative count", [](ExtraDataList& l) { l.SetCount(-3); },
       Bytes().Chunk("XCNT", Bytes().U32(0xFFFFFFFD).Get()).Get(),
       SwappedBytes().Sig("XCNT").U16(4).U32(0xFFFFFFFD).Get()},
      {"health truncated", [](ExtraDataList& l) { l.SetHealth(12.7f); },
       Bytes().Chunk("XHLT", Bytes().U32(12).Get()).Get(), SwappedBytes().Sig("XHLT").U16(4).U32(12).Get(), true},
      {"lock", [](ExtraDataList& l) {
         // The layout is the level, three zero bytes, the key's ID, the flags, three more zero
         // bytes and two zero words: 1 + 3 + 4 + 1 + 3 + 8 = 20 bytes.
         auto record = std::make_unique<LockRecord>();
         record->m_level = 50;
         record->m_key = Form(0xABC);
         record->m_flags = 4;
         l.SetLock(std::move(record));
       },
       Bytes().Chunk("XLOC", Bytes().U8(50).U8(0).U8(0).U8(0).U32(0xABC).U8(4).U8(0).U8(0).U8(0).U32(0).U32(0).Get()).Get(),
       SwappedBytes().Sig("XLOC").U16(20).U8(50).U8(0).U8(0).U8(0).U32(0xABC).U8(4).U8(0).U8(0).U8(0)
                                 .U32(0).U32(0).Get()},
      {"package start location keeps its last word", [](ExtraDataList& l) {
         // In swapped order the form ID and the three floats are reversed, but the last word keeps
         // its bytes. Loading has to make the same exception, or the value would come back
         // reversed.
         l.SetPackageStartLocation(Form(0x1234), nullptr, QRNPoint3{1.0f, 2.0f, 3.0f}, 0x11223344);
       },
       Bytes().Chunk("XPSL", Bytes().U32(0x1234).U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3)).U32(0x11223344).Get()).Get(),
       SwappedBytes().Sig("XPSL").U16(20).U32(0x1234).U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3))
                                 .Raw(Bytes().U32(0x11223344).Get()).Get()},
      {"seed is one byte", [](ExtraDataList& l) { l.SetSeed(7); }, Bytes().Chunk("XSED", "\x07").Get(),
       SwappedBytes().Sig("XSED").U16(1).U8(7).Get()},
      {"poison then count", [](ExtraDataList& l) { l.SetPoison(Form(0x855), 3); },
       Bytes().Chunk("XPSN", Bytes().U32(0x855).Get()).Chunk("XPSC", Bytes().U32(3).Get()).Get(),
       SwappedBytes().Sig("XPSN").U16(4).U32(0x855).Sig("XPSC").U16(4).U32(3).Get()},
      {"navmesh portal", [](ExtraDataList& l) {
         // A local that is gone when the fill returns, so the list has to take a copy. It is
         // written as a 4-byte ID, the 2-byte value 9 and two zero bytes, 8 in all.
         const ExtraNavMeshPortal portal(0x877, 9);
         l.AddNavMeshPortal(&portal);
       },
       Bytes().Chunk("XNDP", Bytes().U32(0x877).U16(9).U16(0).Get()).Get(),
       SwappedBytes().Sig("XNDP").U16(8).U32(0x877).U16(9).U16(0).Get()},
      {"link colours", [](ExtraDataList& l) { l.SetLinkColor(1, 0x123); },
       Bytes().Chunk("XCLP", Bytes().U32(0xFF00).U32(0x123).Get()).Get(),
       SwappedBytes().Sig("XCLP").U16(8).U32(0xFF00).U32(0x123).Get()},
      {"light data", [](ExtraDataList& l) { l.SetLightFov(90.0f); },
       Bytes().Chunk("XLIG", Bytes().U32(FloatBits(90)).U32(0).U32(0).U32(FloatBits(1)).Get()).Get(),
       SwappedBytes().Sig("XLIG").U16(16).U32(FloatBits(90)).U32(0).U32(0).U32(FloatBits(1)).Get()},
      {"alpha cutoff with equal bytes writes nothing", [](ExtraDataList& l) { l.SetAlphaCutoff(5, 5); }, "", "", true},
      {"alpha cutoff", [](ExtraDataList& l) { l.SetAlphaCutoff(1, 2); }, Bytes().Chunk("XALP", "\x01\x02").Get(),
       SwappedBytes().Sig("XALP").U16(2).U8(2).U8(1).Get()},
      {"ignored by sandbox", [](ExtraDataList& l) { l.SetIgnoredBySandbox(true); }, Bytes().Chunk("XIS2", "").Get(),
       SwappedBytes().Sig("XIS2").U16(0).Get()},
      {"distant data", [](ExtraDataList& l) { l.SetDistantData(1, 2, 0.5f); },
       Bytes().Chunk("XLOD", Bytes().U32(1).U32(2).U32(FloatBits(0.5f)).Get()).Get(),
       SwappedBytes().Sig("XLOD").U16(12).U32(1).U32(2).U32(FloatBits(0.5f)).Get()},
      {"radio data", [](ExtraDataList& l) {
         // The fourth word is left alone and appears in the file as 0.
         RadioRecord record;
         record.m_words[0] = 3;
         record.m_words[1] = 4;
         record.m_words[2] = 5;
         l.SetRadioData(&record);
       },
       Bytes().Chunk("XRDO", Bytes().U32(3).U32(4).U32(5).U32(0).Get()).Get(),
       SwappedBytes().Sig("XRDO").U16(16).U32(3).U32(4).U32(5).U32(0).Get()},
      // Two primitive extras compare by object, so only the bytes are compared after loading.
      {"primitive box", [](ExtraDataList& l) {
         // Blue and alpha keep their defaults, and both are written as 1. Three bounds, four
         // colour values and the shape type make eight words, 32 bytes.
         VLTPrimitive::Colour colour;
         colour.r = 0.5f;
         colour.g = 0.25f;
         l.AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(1.0f, 2.0f, 3.0f), colour));
       },
       Bytes().Chunk("XPRM", Bytes().U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3)).U32(FloatBits(0.5f))
                                 .U32(FloatBits(0.25f)).U32(FloatBits(1)).U32(FloatBits(1)).U32(1).Get()).Get(),
       SwappedBytes().Sig("XPRM").U16(32).F32(1).F32(2).F32(3).F32(0.5f).F32(0.25f).F32(1).F32(1).U32(1).Get(), true},
      {"ragdoll entries keep their first word in file order", [](ExtraDataList& l) {
         RagDollData record;
         record.Initialize();
         RagDollData::Entry entry;
         // Four different bytes, so a swap by mistake would show. This word stays in file order
         // while the six values after it are swapped; together they are the 28 bytes of an entry.
         entry.m_fileWord = 0x11223344;
         for (uint32_t i = 0; i < 6; ++i) entry.m_values[i] = i + 1;
         record.GetEntries().push_back(entry);
         // Any vector other than zero is written after the entries as a sub-record of its own,
         // XRGB with 12 bytes.
         record.SetVector(1.0f, 2.0f, 3.0f);
         l.SetRagDollData(&record);
       },
       Bytes().Chunk("XRGD", Bytes().U32(0x11223344).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).Get())
           .Chunk("XRGB", Bytes().U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3)).Get()).Get(),
       SwappedBytes().Sig("XRGD").U16(28).Raw(Bytes().U32(0x11223344).Get()).U32(1).U32(2).U32(3).U32(4).U32(5)
           .U32(6).Sig("XRGB").U16(12).F32(1).F32(2).F32(3).Get()},
      {"ragdoll with a zero vector writes no XRGB", [](ExtraDataList& l) {
         RagDollData record;
         record.Initialize();
         // An entry of zeros is still an entry and takes its 28 bytes. The vector is zero here, so
         // no XRGB follows, and the loaded list still compares equal.
         record.GetEntries().push_back(RagDollData::Entry{});
         l.SetRagDollData(&record);
       },
       Bytes().Chunk("XRGD", std::string(28, '\0')).Get(), SwappedBytes().Sig("XRGD").U16(28).Raw(std::string(28, '\0')).Get()},
      {"patrol data", [](ExtraDataList& l) {
         // Patrol data is a group of sub-records: the idle time in XPRD, an empty XPPA, the idle
         // in INAM, and PDTO with the kind, here 0, followed by the topic's ID. Loading relies on
         // this order.
         auto record = std::make_unique<PatrolPointData>(2.5f);
         record->GetAction().SetIdle(Form(0x866));
         TopicOrSubtype topic;
         topic.m_topic = Form(0x867);
         topic.m_value = 0x867;
         record->GetAction().SetTopic(topic);
         l.SetPatrolRefData(std::move(record));
       },
       Bytes().Chunk("XPRD", Bytes().U32(FloatBits(2.5f)).Get()).Chunk("XPPA", "").Chunk("INAM", Bytes().U32(0x866).Get())
           .Chunk("PDTO", Bytes().U32(0).U32(0x867).Get()).Get(),
       SwappedBytes().Sig("XPRD").U16(4).F32(2.5f).Sig("XPPA").U16(0).Sig("INAM").U16(4).U32(0x866).Sig("PDTO").U16(8)
           .U32(0).U32(0x867).Get()},
      {"multibound", [](ExtraDataList& l) { l.SetMultiBound(new QXMultiBoundNode()); }, Bytes().Chunk("XMBP", "").Get(),
       SwappedBytes().Sig("XMBP").U16(0).Get()},
      {"occlusion plane", [](ExtraDataList& l) {
         // The half sizes 10 and 20 are written in full as 20 and 40, followed by the centre. The
         // last four words are the rotation as axis 1 0 0 and angle 0, which means no turn.
         l.SetOcclusionShape(new QXOcclusionPlane(NiPoint3(1.0f, 2.0f, 3.0f), 10.0f, 20.0f, NiMatrix3()));
       },
       Bytes().Chunk("XOCP", Bytes().U32(FloatBits(20)).U32(FloatBits(40)).U32(FloatBits(1)).U32(FloatBits(2))
                                 .U32(FloatBits(3)).U32(FloatBits(1)).U32(0).U32(0).U32(0).Get()).Get(),
       SwappedBytes().Sig("XOCP").U16(36).F32(20).F32(40).F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0).Get()},
      {"action comes first", [](ExtraDataList& l) { l.SetRadius(2.0f); l.SetActionFlags(3); },
       Bytes().Chunk("XACT", Bytes().U32(3).Get()).Chunk("XRDS", Bytes().U32(FloatBits(2)).Get()).Get(),
       SwappedBytes().Sig("XACT").U16(4).U32(3).Sig("XRDS").U16(4).U32(FloatBits(2)).Get()},
  };
}

}  // namespace

// Both orders are saved from the same list, so saving must not change it.
TEST_F(ExtraDataRecordsTest, SavedSubRecordsMatchTheirLayoutInBothByteOrders) {
  for (const SaveCase& c : SaveCases()) {
    ExtraDataList list;
    c.m_fill(list);
    EXPECT_EQ(Save(list, false), c.m_little) << c.m_name;
    EXPECT_EQ(Save(list, true), c.m_swapped) << c.m_name;
  }
}

TEST_F(ExtraDataRecordsTest, SavedListsLoadBackInBothByteOrders) {
  for (const SaveCase& c : SaveCases()) {
    for (bool swapped : {false, true}) {
      ExtraDataList list;
      c.m_fill(list);
      ExtraDataList loaded;
      // The swap argument has to match the order in which the bytes were saved.
      Load(loaded, Save(list, swapped), swapped);
      // Turns the loaded IDs into forms. Before this step the two lists would differ in their
      // pointers even with the same content.
      loaded.InitItem(&m_owner);
      // Where the layout drops something, as with health 12.7 stored as 12, the lists cannot be
      // equal. The bytes saved again must match all the same, so that check has no condition.
      if (!c.m_lossy) {
        EXPECT_FALSE(list.CompareList(&loaded)) << c.m_name << (swapped ? " (swapped)" : "");
      }
      EXPECT_EQ(Save(loaded, false), c.m_little) << c.m_name;
    }
  }
}

TEST_F(ExtraDataRecordsTest, ARegionListIsWrittenAsXCLRInListOrder) {
  QRNPlaceholderForm first(kFormTypeREGN);
  QRNPlaceholderForm second(kFormTypeREGN);
  first.SetFormID(0xA01, false);
  second.SetFormID(0x01000A02, false);
  QRNRegionList regions;  // the list's owner keeps it; the extra does not delete it
  // AddFront puts the newest entry at the head, so adding the second region first gives the order
  // first, second.
  regions.AddFront(&second);
  regions.AddFront(&first);
  ExtraDataList list;
  list.SetRegionList(&regions);
  EXPECT_EQ(Save(list, false), Bytes().Chunk("XCLR", Bytes().U32(0xA01).U32(0x01000A02).Get()).Get());
  EXPECT_EQ(Save(list, true), SwappedBytes().Sig("XCLR").U16(8).U32(0xA01).U32(0x01000A02).Get());
  // The extra stays in the list; only the region list that it points to becomes empty.
  regions.Remove(&first);
  regions.Remove(&second);
  EXPECT_EQ(Save(list, false), "");  // an empty list writes nothing
}

TEST_F(ExtraDataRecordsTest, LoadingFollowsTheSpecialRulesOfSomeSubRecords) {
  // Raw sub-records and a check of what they load to. A count of 1 adds nothing, as a missing
  // count already reads as 1. Ammo without XAMC gets a count of 999, and XAMC without ammo before
  // it is dropped.
  struct Case {
    const char* m_name;
    std::string m_chunks;
    std::function<void(const ExtraDataList&)> m_check;
  };
  const Case cases[] = {
      {"count 1 is no count", Bytes().Chunk("XCNT", Bytes().U32(1).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.ItemsInList(), 0u); }},
      {"health integer", Bytes().Chunk("XHLT", Bytes().U32(12).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetHealth(), 12.0f); }},
      {"seed of 4 bytes", Bytes().Chunk("XSED", Bytes().U32(7).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.Find<ExtraSeed>()->GetValue(), 7); }},
      {"seed 0xFF is none", Bytes().Chunk("XSED", "\xFF").Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.ItemsInList(), 0u); }},
      {"ammo alone", Bytes().Chunk("XAMT", Bytes().U32(0x42).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetAmmo()->m_count, 999u); }},
      {"ammo with count", Bytes().Chunk("XAMT", Bytes().U32(0x42).Get()).Chunk("XAMC", Bytes().U32(20).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetAmmo()->m_count, 20u); }},
      {"ammo count alone", Bytes().Chunk("XAMC", Bytes().U32(20).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.ItemsInList(), 0u); }},
      {"short light data keeps defaults", Bytes().Chunk("XLIG", Bytes().U32(FloatBits(45)).Get()).Get(),
       [](const ExtraDataList& l) {
         // The sub-record has 4 bytes where a full one has 16. The first value is taken from the
         // file and the others keep their defaults, a bias of 1 among them.
         EXPECT_EQ(l.GetLightFov(), 45.0f);
         EXPECT_EQ(l.GetLightShadowDepthBias(), 1.0f);
       }},
      {"short collision layer", Bytes().Chunk("XTRI", "").Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetCollisionData()->m_layer, 22u); }},
      {"portal, occlusion plane and multibound load",
       Bytes().Chunk("XPTL", Bytes().U32(FloatBits(20)).U32(FloatBits(40)).U32(FloatBits(1)).U32(FloatBits(2))
                                 .U32(FloatBits(3)).U32(0).U32(0).U32(FloatBits(1)).U32(FloatBits(1.5707964f)).Get())
           .Chunk("XOCP", Bytes().U32(FloatBits(8)).U32(FloatBits(6)).U32(0).U32(0).U32(0).U32(FloatBits(1)).U32(0)
                                 .U32(0).U32(0).Get())
           .Chunk("XMBP", "").Get(),
       [](const ExtraDataList& l) {
         // The file holds full sizes and the object half sizes, so 20 and 40 become 10 and 20. The
         // last four words are the axis 0 0 1 and an angle of 1.5707964, whose sine of 1 is the
         // matrix entry tested below.
         const QXPortal* portal = l.GetPortal();
         ASSERT_NE(portal, nullptr);
         EXPECT_EQ(portal->GetHalfWidth(), 10.0f);
         EXPECT_EQ(portal->GetHalfHeight(), 20.0f);
         EXPECT_EQ(portal->GetCenter().z, 3.0f);
         EXPECT_NEAR(portal->GetRotation().GetEntry(1, 0), 1.0f, 1e-6f);  // a quarter turn about z
         const QXOcclusionShape* shape = l.GetOcclusionShape();
         ASSERT_NE(shape, nullptr);
         // The casts below are valid for a plane only, so its kind is settled first. A failed
         // ASSERT leaves just this lambda.
         ASSERT_TRUE(shape->IsPlane());
         EXPECT_EQ(static_cast<const QXOcclusionPlane*>(shape)->GetHalfWidth(), 4.0f);
         EXPECT_EQ(static_cast<const QXOcclusionPlane*>(shape)->GetHalfHeight(), 3.0f);
         EXPECT_NE(l.Find<ExtraMultiBound>(), nullptr);
         EXPECT_EQ(l.GetMultiBound(), nullptr);  // the node comes with the reference's 3D
       }},
      {"patrol idle and older topic", Bytes().Chunk("XPRD", Bytes().U32(FloatBits(4)).Get()).Chunk("XPPA", "")
           .Chunk("INAM", Bytes().U32(0x866).Get()).Chunk("TNAM", Bytes().U32(0x867).Get()).Get(),
       [](const ExtraDataList& l) {
         // TNAM gives a topic ID without a kind. It loads as kind 0, the same as a PDTO that names
         // a topic.
         const PatrolPointData* patrol = l.GetPatrolRefData();
         ASSERT_NE(patrol, nullptr);
         EXPECT_EQ(patrol->GetIdleTime(), 4.0f);
         EXPECT_EQ(patrol->GetAction().GetIdleID(), 0x866u);
         EXPECT_EQ(patrol->GetAction().GetTopic().m_kind, 0);
         EXPECT_EQ(patrol->GetAction().GetTopic().GetFileValue(), 0x867u);
       }},
      {"XPPA without patrol data is ignored", Bytes().Chunk("XPPA", "").Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       [](const ExtraDataList& l) {
         // The stray XPPA must not take the sub-record behind it along, so the count still has to
         // load.
         EXPECT_EQ(l.GetPatrolRefData(), nullptr);
         EXPECT_EQ(l.GetCount(), 5);
       }},
      {"a patrol group cut short hands the next sub-record back",
       Bytes().Chunk("XPRD", Bytes().U32(FloatBits(1)).Get()).Chunk("XPPA", "").Chunk("INAM", Bytes().U32(0x866).Get())
           .Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       [](const ExtraDataList& l) {
         // The group reader has to look at XCNT to learn that the group is over. If it kept that
         // sub-record, the count would be missing and read as 1.
         EXPECT_EQ(l.GetPatrolRefData()->GetAction().GetIdleID(), 0x866u);
         EXPECT_EQ(l.GetCount(), 5);
       }},
      {"a map marker group cut short hands the next sub-record back",
       Bytes().Chunk("XMRK", "").Chunk("FULL", std::string("Mine") + '\0').Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       [](const ExtraDataList& l) {
         // The marker keeps the name it read before the group ended.
         const ExtraMapMarker* marker = l.Find<ExtraMapMarker>();
         ASSERT_NE(marker, nullptr);
         EXPECT_STREQ(marker->GetData()->GetName(), "Mine");
         EXPECT_EQ(l.GetCount(), 5);
       }},
      {"a room group cut short hands the next sub-record back",
       Bytes().Chunk("XRMR", Bytes().U32(2 | (1u << 15)).Get()).Chunk("XLRM", Bytes().U32(0xA1).Get())
           .Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       [](const ExtraDataList& l) {
         // XRMR announces two rooms but one follows. The reader stops at XCNT and does not take it
         // for the second room.
         const RoomRecord* record = l.GetRoomRefData();
         ASSERT_NE(record, nullptr);
         EXPECT_EQ(record->m_lightingTemplate, nullptr);  // bit 15 without an LNAM takes nothing
         EXPECT_EQ(record->m_linkedRooms.GetCount(), 1u);
         EXPECT_EQ(l.GetCount(), 5);
       }},
      {"a current zone pair cut short hands the next sub-record back",
       Bytes().Chunk("XCZR", Bytes().U32(0xA1).Get()).Chunk("XCNT", Bytes().U32(5).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetCount(), 5); }},
      {"unknown signatures are passed over", Bytes().Chunk("ZZZZ", "abcd").Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.ItemsInList(), 0u); }},
      {"room data skips inner XRMR and keeps the count in bounds",
       Bytes().Chunk("XRMR", Bytes().U32(2 | (1u << 16)).Get()).Chunk("XLRM", Bytes().U32(0xA1).Get())
           .Chunk("XRMR", Bytes().U32(0).Get()).Chunk("XLRM", Bytes().U32(0xA2).Get()).Get(),
       [](const ExtraDataList& l) {
         // The low part of XRMR is the number of rooms, here 2, and bit 16 becomes m_flag. The
         // XRMR between the two rooms is passed over without using up one of them.
         const RoomRecord* record = l.GetRoomRefData();
         ASSERT_NE(record, nullptr);
         EXPECT_EQ(record->m_flag, 1);
         EXPECT_EQ(record->m_linkedRooms.GetCount(), 2u);
         EXPECT_EQ(record->m_linkedRooms.GetHead()->m_item, 0xA2u);  // put at the front: order reversed
       }},
      {"room data count past the record end", Bytes().Chunk("XRMR", Bytes().U32(50).Get()).Chunk("XLRM", Bytes().U32(0xA1).Get()).Get(),
       [](const ExtraDataList& l) { EXPECT_EQ(l.GetRoomRefData()->m_linkedRooms.GetCount(), 1u); }},
      {"grass cache bytes", Bytes().Chunk("XCGD", "grass").Get(),
       [](const ExtraDataList& l) {
         // The buffer comes with its size and without a closing zero, so the string is built from
         // both: 5 bytes.
         const uint8_t* buffer = nullptr;
         uint32_t size = 0;
         ASSERT_TRUE(l.GetGIDBuffer(buffer, size));
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), size), "grass");
       }},
  };
  for (const Case& c : cases) {
    // Adds the case name to failures, including those raised inside the lambdas.
    SCOPED_TRACE(c.m_name);
    ExtraDataList list;
    // InitItem is not called, so forms in these lists are still bare IDs and are compared as
    // numbers.
    Load(list, c.m_chunks, false);
    c.m_check(list);
  }
}

TEST_F(ExtraDataRecordsTest, BadSizesAreReportedAndNeverReadPast) {
  ExtraDataList list;
  // Six bytes are not a whole number of 4-byte region IDs, so the region list is refused entirely.
  // The 8-byte owner is reported and its first 4 bytes are used. The single count byte is widened
  // with zeros to 5.
  Load(list, Bytes().Chunk("XCLR", "abcdef").Chunk("XOWN", Bytes().U32(0x10).U32(0x99).Get()).Chunk("XCNT", "\x05").Get(),
       false);
  EXPECT_EQ(m_reports.Count("Invalid Extra Data - Region List in file \"Extra.qdp\".", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(list.GetRegionList(), nullptr);
  EXPECT_EQ(m_reports.Count("Extra data sub-record XOWN is 8 bytes long, expected at most 4.", int(WarningCategory::MasterFile)),
            1);
  // Nothing was resolved, so the owner is still the ID from the file.
  EXPECT_EQ(FormToID(list.GetOwner()), 0x10u);
  EXPECT_EQ(list.GetCount(), 5);  // a short count keeps the bytes it has
}

TEST_F(ExtraDataRecordsTest, ResolutionReportsAndRemovesMissingForms) {
  QRNPlaceholderForm global(kFormTypeGLOB);
  global.SetFormID(0x850, false);
  // This form has the ID that the encounter zone names but not the type. Resolution must treat
  // such a form like one that does not exist.
  QRNPlaceholderForm notAGlobal(kFormTypeMISC);
  notAGlobal.SetFormID(0x851, false);
  QRNObjectREFR owner;
  owner.SetFormID(0x901, false);
  // A lock without a key is refused on this static base, whereas the test after this one has it
  // accepted on a door.
  QRNPlaceholderForm staticBase(kFormTypeSTAT);
  owner.SetBaseObject(&staticBase);

  ExtraDataList list;
  // Sets the state that loading leaves behind. No form has the ID 0x777.
  list.SetOwner(IDAsForm(0x777));
  list.SetGlobal(IDAsForm(0x850));
  list.SetEncounterZone(IDAsForm(0x851));
  list.SetLock(std::make_unique<LockRecord>());
  list.SetCount(3);
  // Each extra is judged by itself: three are removed with a report, while the global is resolved
  // and the count stays as it was.
  list.InitItem(&owner);
  EXPECT_EQ(m_reports.Count("Unable to find ownership owner form 00000777. Ownership will be removed.",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("Unable to find encounter zone 00000851. Encounter zone data will be removed."), 1);
  EXPECT_EQ(m_reports.Count("Invalid LOCK extra found in extra data list."), 1);
  EXPECT_EQ(list.GetOwner(), nullptr);
  EXPECT_EQ(list.GetGlobal(), &global);
  EXPECT_EQ(list.GetEncounterZone(), nullptr);
  EXPECT_EQ(list.GetLock(), nullptr);
  EXPECT_EQ(list.GetCount(), 3);
  ASSERT_NE(global.GetUsers(), nullptr);
  // Resolving the global also enters the owner among its users.
  EXPECT_TRUE(global.GetUsers()->Contains(&owner));
}

// The same empty lock as in the test above; the door alone makes the difference, and there must be
// no report of any kind.
TEST_F(ExtraDataRecordsTest, ALockWithoutKeyOnADoorStays) {
  ExtraDataList list;
  list.SetLock(std::make_unique<LockRecord>());
  list.InitItem(&m_owner);
  EXPECT_NE(list.GetLock(), nullptr);
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(ExtraDataRecordsTest, ContainerEntryDataWritesCOEDOnlyWhenNotDefault) {
  ContainerItemExtra entry;
  QRNRecordHeader header{};
  // Save appends to the record that is open, so one must be begun first. The record header takes
  // the first bytes of the buffer.
  QRNRecordBuffer::Begin(header);
  entry.Save();
  // A default entry adds nothing, so the length is still that of the header.
  EXPECT_EQ(QRNRecordBuffer::GetLength(), QRNRecordBuffer::kHeaderSize);
  entry.SetItemCondition(0.5f);
  entry.Save();
  // Steps over the header to compare the sub-record alone.
  const std::string written(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                            QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  EXPECT_EQ(written, Bytes().Chunk("COED", Bytes().U32(0).U32(0).U32(FloatBits(0.5f)).Get()).Get());
  QRNRecordBuffer::Free();

  QRNPlaceholderForm faction(kFormTypeFACT);
  faction.SetFormID(0x860, false);
  ContainerItemExtra owned;
  owned.SetOwnerKeepRank(&faction);
  // The word after the owner holds the rank for a faction, and -1 is written as 0xFFFFFFFF. The
  // owner by itself makes the entry worth saving, although the condition is the default 1.
  owned.SetRank(-1);
  QRNRecordBuffer::Begin(header);
  // The setting is global, so it is switched on for this one save and off again straight after it.
  SetByteSwappedSave(true);
  owned.Save();
  SetByteSwappedSave(false);
  const std::string swapped(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                            QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  EXPECT_EQ(swapped, SwappedBytes().Sig("COED").U16(12).U32(0x860).U32(0xFFFFFFFF).U32(FloatBits(1.0f)).Get());
}

TEST_F(ExtraDataRecordsTest, ContainerEntryDataLoadsOnlyFromCOED) {
  // A record built by hand. The data size 28 is that of the two sub-records with their 6-byte
  // heads: CNTO takes 6 + 4 and COED 6 + 12.
  m_folder.Write("Data/Entry.qdp", Bytes().Sig("CONT").U32(28).U32(0).U32(0x900).U32(0).U16(40).U16(0)
                                       .Chunk("CNTO", "abcd").Chunk("COED", Bytes().U32(0x860).U32(3).U32(FloatBits(0.25f)).Get())
                                       .Get());
  QRNFile file("Entry.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  ContainerItemExtra entry;
  // The file stands at CNTO here. Load refuses it, and the entry keeps its default condition.
  EXPECT_FALSE(entry.Load(&file));
  EXPECT_EQ(entry.GetItemCondition(), 1.0f);
  // Moves on to COED; Load reads the current sub-record and does not search for the right one.
  ASSERT_TRUE(file.NextChunk());
  EXPECT_TRUE(entry.Load(&file));
  EXPECT_EQ(FormToID(entry.GetOwner()), 0x860u);
  EXPECT_EQ(entry.GetItemCondition(), 0.25f);
  file.CloseQRN();
}

TEST_F(ExtraDataRecordsTest, ContainerEntryDataResolvesItsOwnerAndGlobal) {
  QRNPlaceholderForm container(kFormTypeCONT);
  container.SetFormID(0x870, false);
  QRNPlaceholderForm global(kFormTypeGLOB);
  global.SetFormID(0x871, false);
  // Two entries of 6 + 12 bytes give the data size 36. They share the global but have different
  // owners, one that exists and one that does not.
  m_folder.Write("Data/Owners.qdp", Bytes().Sig("CONT").U32(36).U32(0).U32(0x870).U32(0).U16(40).U16(0)
                                        .Chunk("COED", Bytes().U32(0x01000801).U32(0x871).U32(FloatBits(1.0f)).Get())
                                        .Chunk("COED", Bytes().U32(0x5151).U32(0x871).U32(FloatBits(1.0f)).Get())
                                        .Get());
  QRNFile file("Owners.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  ContainerItemExtra npcOwned;
  ASSERT_TRUE(npcOwned.Load(&file));
  ASSERT_TRUE(file.NextChunk());
  ContainerItemExtra missing;
  ASSERT_TRUE(missing.Load(&file));
  file.CloseQRN();
  // The owner is an NPC, so the word after it is taken as the ID of a global and resolved, and the
  // container becomes one of the global's users.
  npcOwned.InitItem(&container);
  EXPECT_EQ(npcOwned.GetOwner(), Form(0x01000801));
  EXPECT_EQ(npcOwned.GetGlobal(), &global);
  EXPECT_TRUE(global.GetUsers()->Contains(&container));
  missing.InitItem(&container);
  EXPECT_EQ(m_reports.Count("Failed to find owner form (00005151) in init for ContainerItemExtra for form '' (00000870).",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(missing.GetOwner(), nullptr);
  // With its owner dropped and a condition of 1 the entry counts as default, so Save would write
  // nothing for it.
  EXPECT_TRUE(missing.IsDefault());

  ContainerItemExtra copy;
  copy.CopyFrom(&npcOwned);
  EXPECT_FALSE(copy.IsDifferent(&npcOwned));
  // Comparing with nothing counts as a difference.
  EXPECT_TRUE(copy.IsDifferent(nullptr));
  copy.SetRank(3);  // not a faction owner: ignored
  EXPECT_EQ(copy.GetGlobal(), &global);
  QRNPlaceholderForm faction(kFormTypeFACT);
  // Going from an NPC to a faction clears the shared word. Otherwise what was stored for the
  // global would be read as a rank.
  copy.SetOwnerKeepRank(&faction);
  EXPECT_EQ(copy.GetRank(), 0);
  copy.SetRank(2);
  copy.SetGlobal(&global);  // not an NPC owner: ignored
  EXPECT_EQ(copy.GetRank(), 2);
  // Removing the form that owns the entry clears the owner, which must not stay behind as a
  // pointer to a form that goes away.
  copy.RemoveFormReference(&faction);
  EXPECT_EQ(copy.GetOwner(), nullptr);
}

// A faction owner keeps its rank through resolution; the default test
// ignores the second word; changing the owner's kind clears the second word,
// a first owner keeps it; a null copy source changes nothing.
TEST_F(ExtraDataRecordsTest, ContainerEntryDataKeepsARankAndClearsItWhenTheOwnersKindChanges) {
  QRNPlaceholderForm container(kFormTypeCONT);
  container.SetFormID(0x880, false);
  QRNPlaceholderForm faction(kFormTypeFACT);
  faction.SetFormID(0x881, false);
  QRNPlaceholderForm npc(kFormTypeNPC_);
  npc.SetFormID(0x882, false);
  m_folder.Write("Data/Ranks.qdp", Bytes().Sig("CONT").U32(36).U32(0).U32(0x880).U32(0).U16(40).U16(0)
                                       .Chunk("COED", Bytes().U32(0x881).U32(3).U32(FloatBits(1.0f)).Get())
                                       .Chunk("COED", Bytes().U32(0).U32(7).U32(FloatBits(1.0f)).Get())
                                       .Get());
  QRNFile file("Ranks.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  ContainerItemExtra ranked;
  ASSERT_TRUE(ranked.Load(&file));
  ASSERT_TRUE(file.NextChunk());
  ContainerItemExtra unowned;
  ASSERT_TRUE(unowned.Load(&file));
  file.CloseQRN();
  EXPECT_TRUE(unowned.IsDefault());
  EXPECT_EQ(unowned.GetRank(), 7);
  // For a faction the 3 is a rank and must not be looked up as the ID of a global.
  ranked.InitItem(&container);
  EXPECT_EQ(ranked.GetOwner(), &faction);
  EXPECT_EQ(ranked.GetRank(), 3);

  ContainerItemExtra copy;
  copy.CopyFrom(&ranked);
  copy.CopyFrom(nullptr);
  EXPECT_FALSE(copy.IsDifferent(&ranked));
  copy.SetOwnerKeepRank(&faction);  // the same kind keeps the rank
  EXPECT_EQ(copy.GetRank(), 3);
  copy.SetOwnerKeepGlobal(&npc);    // faction to actor base clears it
  EXPECT_EQ(copy.GetRank(), 0);
  EXPECT_EQ(copy.GetGlobal(), nullptr);

  ContainerItemExtra first;
  // Starts from the entry without an owner, whose word is 7, to show the one change of owner that
  // does not clear it.
  first.CopyFrom(&unowned);
  first.SetOwnerKeepRank(&faction);  // no previous owner: the word stays
  EXPECT_EQ(first.GetRank(), 7);
  EXPECT_FALSE(ContainerItemExtra::HasItemCondition(nullptr));
}

TEST_F(ExtraDataRecordsTest, ABadRagdollOrAZeroPrimitiveIsReported) {
  ExtraDataList list;
  // The ragdoll's 30 bytes are not a multiple of 28. The first primitive has extents of 0.0005, 0
  // and 0, which count as zero; the second has the shape type 9. The owner is passed so that the
  // report can name the reference.
  Load(list,
       Bytes().Chunk("XRGD", std::string(30, '\0'))
           .Chunk("XPRM", Bytes().U32(FloatBits(0.0005f)).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).Get())
           .Chunk("XPRM", Bytes().U32(FloatBits(2)).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(9).Get())
           .Get(),
       false, &m_owner);
  EXPECT_EQ(m_reports.Count("Failed to load RagDoll Data.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(list.GetRagDollData(), nullptr);
  EXPECT_EQ(m_reports.Count("Primitive with zero extents encountered for reference 00000900",
                            int(WarningCategory::MasterFile)),
            1);
  // The zero box is set all the same; a shape type of no primitive makes none and keeps it.
  ASSERT_NE(list.GetPrimitive(), nullptr);
  EXPECT_EQ(list.GetPrimitive()->GetShapeType(), uint32_t(VLTPrimitive::kBox));
  EXPECT_EQ(list.GetPrimitive()->GetBounds().x, 0.0005f);
}

TEST_F(ExtraDataRecordsTest, RagdollBonesLoadOnlyFromWholeRecordsTheCountHolds) {
  // Two bones: parts 4 and 9, translations 1 2 3 and 7 8 9.
  const std::string two = Bytes().U32(4).U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3)).U32(0).U32(0).U32(0)
                              .U32(9).U32(FloatBits(7)).U32(FloatBits(8)).U32(FloatBits(9)).U32(0).U32(0).U32(0).Get();
  // 56 bytes are two whole bones, 29 leave a byte over and 20 are less than one bone. 255 bones
  // are still accepted, and 256 are refused.
  const struct {
    size_t m_size;
    size_t m_bones;
  } cases[] = {{56, 2}, {29, 0}, {20, 0}, {28 * 255, 255}, {28 * 256, 0}};
  // The reports gather over the whole loop, so the expected number is a running total: 0, 1, 2, 2
  // and 3.
  int failures = 0;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_size);
    std::string bytes = two;
    // Cuts the two bones short or pads them with zeros, so every accepted case has the same second
    // bone.
    bytes.resize(test.m_size, '\0');
    ExtraDataList list;
    Load(list, Bytes().Chunk("XRGD", bytes).Get(), false, &m_owner);
    const RagDollData* pose = list.GetRagDollData();
    ASSERT_EQ(pose != nullptr, test.m_bones != 0);
    failures += test.m_bones == 0;
    EXPECT_EQ(m_reports.Count("Failed to load RagDoll Data.", int(WarningCategory::MasterFile)), failures);
    // A refused ragdoll leaves nothing more to check.
    if (pose == nullptr) continue;
    ASSERT_EQ(pose->GetEntries().size(), test.m_bones);
    // The first word of a bone holds its part, and the values start after it. For the second bone
    // m_values[0] to [2] are 7, 8 and 9.
    EXPECT_EQ(RagDollData::GetPart(pose->GetEntries()[1]), 9u);
    EXPECT_EQ(pose->GetEntries()[1].m_values[2], FloatBits(9));
  }
}

TEST_F(ExtraDataRecordsTest, ResolutionChecksRagdollsPatrolsLeveledItemsAndOcclusionNeighbours) {
  QRNPlaceholderForm npc(kFormTypeNPC_);
  QRNObjectREFR alive;
  alive.SetFormID(0x905, false);
  alive.SetBaseObject(&npc);
  QRNObjectREFR dead;
  dead.SetFormID(0x906, false);
  dead.SetBaseObject(&npc);
  // Apart from the ID this flag is all that sets the two references apart, and with it resolution
  // keeps the ragdoll data.
  dead.SetFlags(dead.GetFlags() | 0x200);
  RagDollData record;
  record.Initialize();
  record.SetVector(1.0f, 0.0f, 0.0f);
  ExtraDataList aliveList;
  // The same record fills two lists. Each must hold its own copy, as the first one is removed
  // before the second is set.
  aliveList.SetRagDollData(&record);
  aliveList.InitItem(&alive);
  EXPECT_EQ(aliveList.GetRagDollData(), nullptr);
  EXPECT_EQ(m_reports.Count("Ragdoll data found on alive actor 00000905. Ragdoll data will be removed.",
                            int(WarningCategory::MasterFile)),
            1);
  ExtraDataList deadList;
  deadList.SetRagDollData(&record);
  deadList.InitItem(&dead);
  EXPECT_NE(deadList.GetRagDollData(), nullptr);

  // Patrol data resolves its idle and topic and stays even when they are missing.
  ExtraDataList patrolList;
  // The idle 0x866 is of the right type. The topic names 0x855, which exists but is of another
  // type, so the topic alone is reported and cleared.
  Load(patrolList,
       Bytes().Chunk("XPRD", Bytes().U32(FloatBits(1)).Get()).Chunk("XPPA", "").Chunk("INAM", Bytes().U32(0x866).Get())
           .Chunk("PDTO", Bytes().U32(0).U32(0x855).Get()).Get(),
       false);
  patrolList.InitItem(&m_owner);
  ASSERT_NE(patrolList.GetPatrolRefData(), nullptr);
  EXPECT_EQ(patrolList.GetPatrolRefData()->GetAction().GetIdle(), Form(0x866));
  EXPECT_EQ(patrolList.GetPatrolRefData()->GetAction().GetTopic().m_topic, nullptr);
  EXPECT_EQ(m_reports.Count("Failed to find topic (00000855) in init for topic/subtype union on form '' (00000900).",
                            int(WarningCategory::Forms)),
            1);

  // A leveled item base whose list could not hold the reference's object is reported and kept.
  QRNPlaceholderForm leveled(kFormTypeLVLI);
  leveled.SetFormID(0x868, false);
  ExtraDataList leveledList;
  leveledList.SetLeveledItemBase(IDAsForm(0x868));
  // A mismatch here is only reported. The base is resolved and kept, unlike the owner or the
  // encounter zone, which are removed.
  leveledList.InitItem(&m_owner);  // the owner's base is a door
  EXPECT_EQ(leveledList.GetLeveledItemBase(), &leveled);
  EXPECT_EQ(m_reports.Count("leveled item '' (00000868) contains objects of invalid type",
                            int(WarningCategory::MasterFile)),
            1);

  // Without a plane shape each set neighbour is reported.
  QRNObjectREFR neighbour;
  neighbour.SetFormID(0x907, false);
  ExtraDataList planeList;
  auto planes = std::make_unique<OcclusionPlaneRecord>();
  // One of the neighbour slots is filled, so exactly one report is expected.
  planes->m_neighbours[2].SetValue(0x907);
  planeList.SetOcclusionPlaneRefData(std::move(planes));
  planeList.InitItem(&m_owner);
  EXPECT_EQ(m_reports.Count("No occlusion plane for occlusion plane ref extra.", int(WarningCategory::MasterFile)), 1);
  ExtraRefHandle link;
  // The link is still set after the report.
  planeList.GetOcclusionPlaneLink(link, 2);
  EXPECT_FALSE(link.IsNull());
}

namespace {
// The form list hook is a plain function pointer and cannot carry state, so the test hands its
// neighbour to the hook through these two.
QRNForm* g_planeNeighbour = nullptr;
ExtraDataList* g_planeNeighbourList = nullptr;
ExtraDataList* PlaneNeighbourListOf(QRNForm* form) { return form == g_planeNeighbour ? g_planeNeighbourList : nullptr; }
}  // namespace

TEST_F(ExtraDataRecordsTest, AnOcclusionPlaneLearnsItsNeighboursPlanes) {
  QRNObjectREFR neighbour;
  neighbour.SetFormID(0x908, false);
  ExtraDataList neighbourList;
  NiPointer<QXOcclusionPlane> neighbourPlane = new QXOcclusionPlane(NiPoint3(), 5.0f, 5.0f, NiMatrix3());
  neighbourList.SetOcclusionShape(neighbourPlane);
  g_planeNeighbour = &neighbour;
  g_planeNeighbourList = &neighbourList;
  // Must be in place before InitItem, which reaches the neighbour's list, and the plane in it,
  // through this hook.
  ExtraDataList::SetFormListFunction(&PlaneNeighbourListOf);

  ExtraDataList list;
  NiPointer<QXOcclusionPlane> plane = new QXOcclusionPlane(NiPoint3(), 5.0f, 5.0f, NiMatrix3());
  list.SetOcclusionShape(plane);
  // XORD holds one ID for each of four sides. The neighbour stands second, so its plane is
  // expected at index 1 and index 0 stays empty.
  Load(list, Bytes().Chunk("XORD", Bytes().U32(0).U32(0x908).U32(0).U32(0).Get()).Get(), false);
  list.InitItem(&m_owner);
  RegisterWorldFormFactories();  // start-up's hooks back

  EXPECT_EQ(plane->GetLinkedShape(1), neighbourPlane);
  EXPECT_EQ(plane->GetLinkedShape(0), nullptr);
  EXPECT_EQ(m_reports.Count("No occlusion plane"), 0);
  // Takes the link back before the planes and lists of this test are destroyed.
  plane->SetLinkedShape(1, nullptr);
}
