// Sub-records, resolution and copying of the extras that link references to
// waters, currents and portals.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

using record_test::FloatBits;
using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

// The lists belong to the fixture. This map only points at them, so an entry must be gone before
// its list or form is destroyed.
std::map<QRNForm*, ExtraDataList*>& Lists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}

// A form without an entry has no list, and the answer is then null; nothing is created on demand.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

// Yields the raw handle value, which is the key the current zone maps use once they are resolved.
uint32_t HandleOf(QRNObjectREFR& reference) {
  ExtraRefHandle handle;
  reference.GetHandle(handle);
  return handle.GetValue();
}

// Builds the unresolved state of a pointer field: between loading and InitItem it carries a form
// ID or an action number in place of an address. Such a pointer may be compared or converted back
// but never dereferenced.
template <class T>
T* IDAs(uint32_t id) {
  return reinterpret_cast<T*>(uintptr_t(id));
}

// A current with a uniform action (flow x) and a circle action behind it.
std::unique_ptr<QXCurrent> MakeCurrent(float flow) {
  // The order of the two calls fixes the action numbers used throughout these tests: the uniform
  // action is number 0 and the circle action number 1.
  auto current = std::make_unique<QXCurrent>();
  current->AddUniformAction(QXCurrentVector{flow, 0.0f, 0.0f, 0.0f}, QXCurrentVector{});
  current->AddCircleAction(QXCurrentVector{0.0f, flow, 0.0f, 0.0f}, QXCurrentVector{}, QXCurrentVector{1, 2, 3, 0});
  return current;
}

// A water owner: its base answers that it carries a water type.
class WaterOwner : public QRNPlaceholderForm {
 public:
  WaterOwner() : QRNPlaceholderForm(kFormTypeACTI) {}
  bool HasWaterType() const override { return true; }
};

// Sets up five references, 0xA00 to 0xA04, and the cell 0xC00, each with a list that the form-list
// hook can find. References 1 and the cell own currents, and the tests use them as targets whose
// handles, form IDs and action numbers are known.
class ReferenceLinkRecordsTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    ExtraDataList::SetFormListFunction(&ListOf);
    for (uint32_t index = 0; index < 5; ++index) {
      m_references.push_back(std::make_unique<QRNObjectREFR>());
      m_references.back()->SetFormID(0xA00 + index, false);
      m_references.back()->SetBaseObject(&m_base);
      m_references.back()->SetPersistent(true);
      m_lists.push_back(std::make_unique<ExtraDataList>());
      Lists()[m_references.back().get()] = m_lists.back().get();
    }
    m_cell.SetFormID(0xC00, false);
    Lists()[&m_cell] = &m_cellList;
    // Reference 1 and the cell have currents; reference 3 has none.
    Water(List(1)).SetCurrent(MakeCurrent(1.0f));
    Water(m_cellList).SetCurrent(MakeCurrent(2.0f));
  }
  void TearDown() override {
    // Byte order is a process-wide switch, so it is reset here for the tests that follow.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
    // The lists and forms are fixture members, destroyed after this function, so the map must drop
    // its pointers to them now.
    Lists().clear();
    RegisterWorldFormFactories();  // start-up's hooks back
  }

  // Finds the water extra or adds a new one. The list owns it, so the returned reference is valid
  // only while the extra stays in that list.
  static ExtraWaterData& Water(ExtraDataList& list) {
    auto* data = list.Find<ExtraWaterData>();
    if (data == nullptr) data = static_cast<ExtraWaterData*>(list.AddExtra(new ExtraWaterData()));
    return *data;
  }
  QRNObjectREFR& Ref(size_t index) { return *m_references[index]; }
  ExtraDataList& List(size_t index) { return *m_lists[index]; }
  ExtraRefHandle Handle(size_t index) { return ExtraRefHandle(HandleOf(Ref(index))); }
  // Deletes reference index the way its cell does; returns its old handle.
  ExtraRefHandle Delete(size_t index) {
    // The handle is taken while the reference still exists, and the map entry goes before the form
    // does. The unique_ptr gives up ownership so that the reference is not deleted twice, which
    // leaves a null slot: Ref and Handle must not be called for this index again.
    const ExtraRefHandle handle = Handle(index);
    Lists().erase(m_references[index].get());
    QRNObjectREFR::Release(m_references[index].release());
    return handle;
  }
  // Walks from the first action, so number 0 is the first one. The list must have a current with
  // more than number actions, as the end of the chain is not checked.
  QXCurrentAction* Action(ExtraDataList& list, uint32_t number) {
    QXCurrent* current = Water(list).GetCurrent();
    QXCurrentAction* action = current->GetFirstAction();
    while (number-- > 0) action = current->GetNextAction(action);
    return action;
  }

  static std::string Save(const ExtraDataList& list, bool swapped) {
    return SavedChunks([&list] { list.SaveChunks(); }, swapped);
  }

  // Loads every sub-record of chunks; with swap the record is one of a file
  // in the other byte order.
  void Load(ExtraDataList& list, const std::string& chunks, bool swap, QRNForm* owner = nullptr) {
    // The owner is passed on to the loader because some sub-records are accepted or ignored
    // depending on the form being loaded.
    LoadChunks(m_folder, "REFR", chunks, [&](QRNFile* file) { list.LoadChunk(file, owner); }, swap, 0x900, "Links.qdp");
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_base{kFormTypeSTAT};
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
  std::vector<std::unique_ptr<ExtraDataList>> m_lists;
  QRNObjectCELL m_cell;
  ExtraDataList m_cellList;
};

// One kind of link: how to fill a list with it, and the exact bytes expected from saving that list
// in each byte order.
struct RecordCase {
  const char* m_name;
  std::function<void(ReferenceLinkRecordsTest&, ExtraDataList&)> m_fill;
  std::string m_little;
  std::string m_swapped;
  bool m_lossy = false;  // the loader drops the sub-record
};

// The uniform action (three units) and the circle action (three units) of MakeCurrent(1).
std::string CurrentUnits(bool swapped) {
  // Each row is one unit of four floats, 16 bytes. The first three rows are the uniform action and
  // the last three the circle action, so the payload is 96 bytes and the count sub-record says 6.
  const float units[6][4] = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0}};
  Bytes little;
  SwappedBytes other;
  for (const auto& unit : units) {
    for (float lane : unit) {
      little.U32(FloatBits(lane));
      other.F32(lane);
    }
  }
  std::string bytes = swapped ? other.Get() : little.Get();
  // The circle's type lane holds the integer 1, not a float.
  const uint32_t type = 1;
  const std::string typeBytes = swapped ? SwappedBytes().U32(type).Get() : Bytes().U32(type).Get();
  // The sixth unit starts at byte 80 and its fourth lane 12 bytes further on, so bytes 92 to 95
  // are replaced. The zero written there by the loop only keeps the place.
  bytes.replace(5 * 16 + 12, 4, typeBytes);
  return bytes;
}

std::vector<RecordCase> RecordCases() {
  return {
      {"reflector waters, one per handle that resolves",
       [](ReferenceLinkRecordsTest& t, ExtraDataList& l) {
         // The list holds handles, but what is saved are the form IDs of the references behind
         // them, in the order they were added.
         l.SetReflectorRef(&t.Ref(1), true);
         l.SetReflectorRef(&t.Ref(2), true);
       },
       Bytes().Chunk("XPWR", Bytes().U32(0xA01).Get()).Chunk("XPWR", Bytes().U32(0xA02).Get()).Get(),
       SwappedBytes().Chunk("XPWR", SwappedBytes().U32(0xA01)).Chunk("XPWR", SwappedBytes().U32(0xA02)).Get()},
      {"zone vectors",
       [](ReferenceLinkRecordsTest&, ExtraDataList& l) {
         l.SetCurrentZoneVectorL(QRNPoint3{1.0f, 2.0f, 3.0f});
         l.SetCurrentZoneVectorR(QRNPoint3{0.0f, 0.0f, -1.0f});
       },
       Bytes().Chunk("XCVL", Bytes().U32(FloatBits(1)).U32(FloatBits(2)).U32(FloatBits(3)).Get())
           .Chunk("XCVR", Bytes().U32(0).U32(0).U32(FloatBits(-1)).Get()).Get(),
       SwappedBytes().Chunk("XCVL", SwappedBytes().F32(1).F32(2).F32(3))
           .Chunk("XCVR", SwappedBytes().F32(0).F32(0).F32(-1)).Get()},
      {"zone water and cell with their action numbers",
       [](ReferenceLinkRecordsTest& t, ExtraDataList& l) {
         // The map pairs a handle with a pointer to an action of that water's current. Saving
         // turns the handle into form ID 0xA01 and the pointer into the action's position, 1 for
         // the circle action.
         l.GetCurrentZoneMap(true)->Insert(HandleOf(t.Ref(1)), t.Action(t.List(1), 1));
         // The cell's action is the first of its current, so it is saved as 0, a valid number that
         // must not be taken for a missing action.
         l.SetCurrentZoneCell(&t.m_cell, t.Action(t.m_cellList, 0));
       },
       Bytes().Chunk("XCZR", Bytes().U32(0xA01).Get()).Chunk("XCZA", Bytes().U32(1).Get())
           .Chunk("XCZC", Bytes().U32(0xC00).Get()).Chunk("XCZA", Bytes().U32(0).Get()).Get(),
       SwappedBytes().Chunk("XCZR", SwappedBytes().U32(0xA01)).Chunk("XCZA", SwappedBytes().U32(1))
           .Chunk("XCZC", SwappedBytes().U32(0xC00)).Chunk("XCZA", SwappedBytes().U32(0)).Get()},
      {"water current",
       [](ReferenceLinkRecordsTest&, ExtraDataList& l) { ReferenceLinkRecordsTest::Water(l).SetCurrent(MakeCurrent(1.0f)); },
       Bytes().Chunk("XWCN", Bytes().U32(6).Get()).Chunk("XWCU", CurrentUnits(false)).Get(),
       SwappedBytes().Chunk("XWCN", SwappedBytes().U32(6)).Chunk("XWCU", SwappedBytes().Raw(CurrentUnits(true))).Get()},
      {"portal plane",
       [](ReferenceLinkRecordsTest&, ExtraDataList& l) {
         // The portal keeps half sizes while the sub-record holds full ones, so 10 and 20 are
         // written as 20 and 40. The position follows, then the identity rotation as the four
         // values 1, 0, 0, 0.
         NiMatrix3 identity;
         l.SetPortal(new QXPortal(NiPoint3(1.0f, 2.0f, 3.0f), 10.0f, 20.0f, identity));
       },
       Bytes().Chunk("XPTL", Bytes().U32(FloatBits(20)).U32(FloatBits(40)).U32(FloatBits(1)).U32(FloatBits(2))
                                 .U32(FloatBits(3)).U32(FloatBits(1)).U32(0).U32(0).U32(0).Get()).Get(),
       SwappedBytes().Chunk("XPTL", SwappedBytes().F32(20).F32(40).F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0))
           .Get()},
  };
}

}  // namespace

TEST_F(ReferenceLinkRecordsTest, LinkSubRecordsMatchTheirLayoutInBothByteOrdersAndLoadBack) {
  for (const RecordCase& c : RecordCases()) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(c.m_name) + (swapped ? " (swapped)" : ""));
      ExtraDataList list;
      c.m_fill(*this, list);
      const std::string saved = Save(list, swapped);
      EXPECT_EQ(saved, swapped ? c.m_swapped : c.m_little);
      ExtraDataList loaded;
      Load(loaded, saved, swapped);
      // Needed before saving or comparing: until now the loaded list carries form IDs and action
      // numbers where handles and pointers belong.
      loaded.InitItem(&Ref(0));
      // The second save uses the normal byte order in both passes, so a swapped file has to load
      // to the same values as an unswapped one.
      EXPECT_EQ(Save(loaded, false), c.m_lossy ? std::string() : c.m_little);
      if (!c.m_lossy) {
        EXPECT_FALSE(list.CompareList(&loaded));
      }
    }
  }
  // Valid data passes through loading and resolution without a single report.
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(ReferenceLinkRecordsTest, NothingIsWrittenForGoneWatersZeroVectorsOrActionsOutsideTheCurrent) {
  ExtraDataList list;
  // Reference 4 exists now but is deleted before the save, which leaves a handle in the list that
  // no longer resolves.
  list.SetReflectorRef(&Ref(4), true);
  list.GetCurrentZoneMap(true)->Insert(HandleOf(Ref(3)), Action(List(1), 0));  // reference 3 has no current
  // Reference 1 does have a current, but this action belongs to the cell's. Having some current is
  // not enough; the action must be found in the water's own.
  list.GetCurrentZoneMap(true)->Insert(HandleOf(Ref(1)), Action(m_cellList, 0));  // not one of its actions
  list.SetCurrentZoneCell(&m_cell, nullptr);
  Water(list).SetCurrent(std::make_unique<QXCurrent>());
  // The flow of 0.0005 is not exactly zero, yet it is too small for the current to be written.
  Water(list).GetCurrent()->AddUniformAction(QXCurrentVector{0.0005f, 0, 0, 0}, QXCurrentVector{});
  // Deletion comes after the list is filled, because SetReflectorRef needs the live reference.
  Delete(4);
  EXPECT_EQ(Save(list, false), "");
}

TEST_F(ReferenceLinkRecordsTest, ResolutionReportsAndDropsWhatItCannotFind) {
  ExtraDataList list;
  auto* reflectors = static_cast<ExtraReflectorRefs*>(list.AddExtra(new ExtraReflectorRefs()));
  // List contents are put in by hand as they stand after loading, with form IDs in place of
  // handles. No form has the ID 0x7777.
  reflectors->AddUnique(0x7777);
  CurrentZoneMap* map = list.GetCurrentZoneMap(true);
  map->Insert(0x7777, IDAs<QXCurrentAction>(0));
  // Reference 3 exists but has no current, so even action 0 cannot be found. The next entry has a
  // current, but one with only two actions, so number 5 is past its end.
  map->Insert(0xA03, IDAs<QXCurrentAction>(0));
  map->Insert(0xA01, IDAs<QXCurrentAction>(5));
  map->Insert(0xA02, IDAs<QXCurrentAction>(1));
  // Gives reference 2 a current before InitItem runs, which makes its entry, action 1, the only
  // one of the four that resolves.
  Water(List(2)).SetCurrent(MakeCurrent(3.0f));
  // The cell's action is held as its number plus one, unlike the map's values, so 3 means action
  // 2. That is past the cell's two actions, and the report below names 2.
  list.SetCurrentZoneCell(IDAs<QRNObjectCELL>(0xC00), IDAs<QXCurrentAction>(3));
  list.InitItem(&Ref(0));

  EXPECT_EQ(m_reports.Count("Unable to find water reflector reference 00007777.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_reports.Count("Removing empty reflector water extra.", int(WarningCategory::MasterFile)), 1);
  // Once its last unresolved reference is dropped, the reflector extra itself is removed from the
  // list.
  EXPECT_EQ(list.GetReflectorRefs(), nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find affected water ref 00007777. Current data will be removed."), 1);
  EXPECT_EQ(m_reports.Count("Unable to find affected water ref 00000A03's action 00000000. Current data will be removed."), 1);
  EXPECT_EQ(m_reports.Count("Unable to find affected water ref 00000A01's action 00000005. Current data will be removed."), 1);
  EXPECT_EQ(m_reports.Count("Unable to find affected cell 00000C00's action 00000002. Current data will be removed."), 1);
  const auto* zone = list.Find<ExtraWaterCurrentZoneData>();
  ASSERT_NE(zone, nullptr);
  QXCurrentAction* action = nullptr;
  EXPECT_EQ(zone->GetMap().GetCount(), 1u);
  // Resolution replaced the key as well: the entry went in under form ID 0xA02 and is now found
  // under the reference's handle.
  ASSERT_TRUE(zone->GetMap().Lookup(HandleOf(Ref(2)), action));
  EXPECT_EQ(action, Action(List(2), 1));
  // The cell itself exists, but without its action the pair is useless, so both fields are
  // cleared.
  EXPECT_EQ(zone->m_cell, nullptr);
  EXPECT_EQ(zone->m_cellAction, nullptr);
}

TEST_F(ReferenceLinkRecordsTest, AZoneCellThatIsMissingIsClearedSilentlyAndANumberPastTheCurrentIsReported) {
  ExtraDataList list;
  // The reports print numbers in hexadecimal, so action 5000 appears below as 00001388.
  list.GetCurrentZoneMap(true)->Insert(0xA01, IDAs<QXCurrentAction>(5000));
  // No form has the ID 0xC99. Here it is the cell that is missing and not its action, and the cell
  // is then cleared with no report.
  list.SetCurrentZoneCell(IDAs<QRNObjectCELL>(0xC99), IDAs<QXCurrentAction>(1));
  list.InitItem(&Ref(0));
  EXPECT_EQ(m_reports.Count("Index out of range", -1), 1);
  EXPECT_EQ(m_reports.Count("Unable to find affected water ref 00000A01's action 00001388."), 1);
  EXPECT_EQ(m_reports.Count("affected cell"), 0);
  const auto* zone = list.Find<ExtraWaterCurrentZoneData>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->m_cell, nullptr);
}

TEST_F(ReferenceLinkRecordsTest, GroupsWithoutTheirPartnerAreReportedAndLoseNothingElse) {
  ExtraDataList list;
  // XCZR is followed by XOWN instead of XCZA, and the last XWCN by XRDS instead of XWCU, which
  // gives one report each. The pair XCZC and XCZA is complete and loads, while a count of 0
  // followed by 48 bytes of units yields no current and no report.
  Load(list,
       Bytes().Chunk("XCZR", Bytes().U32(0xA01).Get()).Chunk("XOWN", Bytes().U32(0x55).Get())
           .Chunk("XCZC", Bytes().U32(0xC00).Get()).Chunk("XCZA", Bytes().U32(4).Get())
           .Chunk("XWCN", Bytes().U32(0).Get()).Chunk("XWCU", std::string(48, '\1'))
           .Chunk("XWCN", Bytes().U32(3).Get()).Chunk("XRDS", Bytes().U32(FloatBits(2)).Get()).Get(),
       false);
  EXPECT_EQ(m_reports.Count("Expected XCZA chunk after XCZR chunk.", -1), 1);
  EXPECT_EQ(m_reports.Count("Expected XWCD chunk.", -1), 1);
  // The sub-record that broke a group must still be read for what it is: XOWN gives the owner and
  // XRDS the radius. InitItem has not run, so the owner pointer still holds the plain ID 0x55.
  EXPECT_EQ(uint32_t(uintptr_t(list.GetOwner())), 0x55u);
  EXPECT_EQ(list.GetRadius(), 2.0f);
  EXPECT_FALSE(list.HasType(kExtraWaterData));
  const auto* zone = list.Find<ExtraWaterCurrentZoneData>();
  ASSERT_NE(zone, nullptr);
  // The zone extra exists because of the cell; the water without an action number added nothing to
  // the map.
  EXPECT_EQ(zone->GetMap().GetCount(), 0u);
  EXPECT_EQ(uint32_t(uintptr_t(zone->m_cell)), 0xC00u);
  EXPECT_EQ(uint32_t(uintptr_t(zone->m_cellAction)), 5u);  // the number plus 1
}

TEST_F(ReferenceLinkRecordsTest, AWaterObjectIgnoresReflectorSubRecords) {
  WaterOwner water;
  ExtraDataList list;
  // The same sub-record is loaded for two owners. With a form that answers true to HasWaterType it
  // leaves no extra at all, whereas with reference 0 it is kept.
  Load(list, Bytes().Chunk("XPWR", Bytes().U32(0xA01).Get()).Get(), false, &water);
  EXPECT_EQ(list.ItemsInList(), 0u);
  Load(list, Bytes().Chunk("XPWR", Bytes().U32(0xA01).Get()).Chunk("XPWR", Bytes().U32(0xA01).Get()).Get(), false,
       &Ref(0));
  ASSERT_NE(list.GetReflectorRefs(), nullptr);
  // The ID was loaded twice but is held once. It is still a form ID, as nothing has been resolved.
  EXPECT_EQ(list.GetReflectorRefs()->GetHandles(), (std::vector<uint32_t>{0xA01}));
}

// Both directions count: the water listed as a reflector and the one listed as reflected each
// record the list's owner as a user, and removal has to undo both.
TEST_F(ReferenceLinkRecordsTest, ReflectionArraysNameTheirWatersAsFormUsers) {
  List(0).SetReflectorRef(&Ref(1), true);
  List(0).SetReflectedRef(&Ref(2), true);
  List(0).AddFormUsers(&Ref(0));
  ASSERT_NE(Ref(1).GetUsers(), nullptr);
  EXPECT_TRUE(Ref(1).GetUsers()->Contains(&Ref(0)));
  ASSERT_NE(Ref(2).GetUsers(), nullptr);
  EXPECT_TRUE(Ref(2).GetUsers()->Contains(&Ref(0)));
  // Removal goes through a hook, installed just for this call and taken out again right after it.
  ExtraDataList::SetRemoveFormUserFunction([](QRNForm* form, QRNForm* user) { form->RemoveFormUser(user); });
  List(0).RemoveFormUsers(&Ref(0));
  ExtraDataList::SetRemoveFormUserFunction(nullptr);
  // An emptied user list may be gone or merely lack the entry, so either state is accepted.
  EXPECT_TRUE(Ref(1).GetUsers() == nullptr || !Ref(1).GetUsers()->Contains(&Ref(0)));
  EXPECT_TRUE(Ref(2).GetUsers() == nullptr || !Ref(2).GetUsers()->Contains(&Ref(0)));
}

TEST_F(ReferenceLinkRecordsTest, CopiesGoThroughTheSettersSoBothEndsAgree) {
  NiPointer<QXPortal> portal = new QXPortal();
  NiPointer<QXMultiBoundRoom> hall = new QXMultiBoundRoom();
  NiPointer<QXMultiBoundRoom> cellar = new QXMultiBoundRoom();
  // The rooms go onto the lists of references 2 and 3 first, because the portal's sides name those
  // references and its rooms are looked up through them.
  List(2).SetRoom(hall);
  List(3).SetRoom(cellar);
  ExtraDataList& source = List(4);
  source.SetPortal(portal);
  auto sides = std::make_unique<PortalSidesRecord>();
  sides->m_sides[0] = Handle(2);
  sides->m_sides[1] = Handle(3);
  source.SetPortalRefData(std::move(sides));
  source.SetHeadingTarget(Handle(1));
  source.SetOpenCloseActivateRef(Handle(2));
  source.SetReflectorRef(&Ref(1), true);
  source.SetReflectorRef(&Ref(2), true);
  source.SetReflectedRef(&Ref(3), true);
  Water(source).SetCurrent(MakeCurrent(4.0f));
  source.GetCurrentZoneMap(true)->Insert(HandleOf(Ref(1)), Action(List(1), 1));
  // Clears a flag on the heading target after the source was filled, so finding it set again below
  // proves that the copy went through the setter.
  Ref(1).SetFlags(Ref(1).GetFlags() & ~0x40000u);

  ExtraDataList copy;
  copy.CopyList(&source);
  EXPECT_EQ(m_reports.Count("No Copy function"), 0);
  EXPECT_FALSE(source.CompareList(&copy));
  // The portal is shared between source and copy. Its room 0 comes from side 0, reference 2, and
  // room 1 from side 1, reference 3.
  EXPECT_EQ(copy.GetPortal(), portal);
  EXPECT_EQ(portal->GetRoom(0), hall);
  EXPECT_EQ(portal->GetRoom(1), cellar);
  EXPECT_NE(Ref(1).GetFlags() & 0x40000u, 0u);
  ExtraRefHandle partner;
  copy.GetOpenCloseActivateRef(partner);
  EXPECT_EQ(partner.GetValue(), HandleOf(Ref(2)));
  EXPECT_EQ(copy.GetReflectorRefs()->GetHandles(), source.GetReflectorRefs()->GetHandles());
  EXPECT_EQ(copy.GetReflectedRefs()->GetHandles(), source.GetReflectedRefs()->GetHandles());
  ASSERT_NE(copy.Find<ExtraWaterData>()->GetCurrent(), nullptr);
  // The current, by contrast, is duplicated, so changing one list's current leaves the other's
  // alone.
  EXPECT_NE(copy.Find<ExtraWaterData>()->GetCurrent(), Water(source).GetCurrent());
  QXCurrentAction* action = nullptr;
  ASSERT_TRUE(copy.Find<ExtraWaterCurrentZoneData>()->GetMap().Lookup(HandleOf(Ref(1)), action));
  // The zone's action still points into reference 1's current, since a zone refers to another
  // water's action and does not own it.
  EXPECT_EQ(action, Action(List(1), 1));
}

TEST_F(ReferenceLinkRecordsTest, AZoneOfGoneWatersAndAnEmptyCurrentCopyToNothing) {
  ExtraDataList& source = List(0);
  source.GetCurrentZoneMap(true)->Insert(HandleOf(Ref(4)), Action(List(1), 0));
  Water(source).SetCurrent(std::make_unique<QXCurrent>());
  // The only water in the zone goes before the copy is made, so its handle no longer resolves.
  // With the current empty too, neither extra has anything to carry over and the copy gets none.
  Delete(4);
  ExtraDataList copy;
  copy.CopyList(&source);
  EXPECT_EQ(copy.ItemsInList(), 0u);
}

TEST_F(ReferenceLinkRecordsTest, OwnedPayloadsCopyAsNewObjectsAndMarkerDataTravelsAsXMBO) {
  QRNPlaceholderForm quest(kFormTypeQUST);
  QRNPlaceholderForm infos[3] = {QRNPlaceholderForm(kFormTypeINFO), QRNPlaceholderForm(kFormTypeINFO),
                                 QRNPlaceholderForm(kFormTypeINFO)};
  ExtraDataList source;
  for (QRNPlaceholderForm& info : infos) source.AddSayTopicInfoOnceADay(new SayTopicInfoRecord{&info, 7});
  source.AddAliasInstance(&quest, nullptr, 1);
  source.AddAliasInstance(&quest, nullptr, 2);
  auto marker = std::make_unique<MultiBoundMarkerData>();
  marker->SetHalfExtents(NiPoint3(4.0f, 5.0f, 6.0f));
  source.SetMultiBoundData(std::move(marker));

  ExtraDataList copy;
  copy.CopyList(&source);
  copy.CopyExtra(source.Find<ExtraSayTopicInfoOnceADay>());  // copying again adds no duplicate
  EXPECT_EQ(m_reports.Count("No Copy function"), 0);
  // Still three records after two copies, as a topic info already present is not added again.
  EXPECT_EQ(copy.Find<ExtraSayTopicInfoOnceADay>()->GetRecords().GetCount(), 3u);
  EXPECT_EQ(copy.Find<ExtraAliasInstanceArray>()->GetCount(), 2u);
  ASSERT_NE(copy.GetMultiBoundData(), nullptr);
  // The marker data is a separate object with equal values, so each list can free its own.
  EXPECT_NE(copy.GetMultiBoundData(), source.GetMultiBoundData());
  EXPECT_FALSE(copy.GetMultiBoundData()->IsNotEqual(source.GetMultiBoundData()));

  for (bool swapped : {false, true}) {
    const std::string saved = Save(source, swapped);
    // The source also holds topic infos and alias instances, yet the marker's XMBO is the whole
    // output: those two extras write no sub-record here.
    EXPECT_EQ(saved, swapped ? SwappedBytes().Chunk("XMBO", SwappedBytes().F32(4).F32(5).F32(6)).Get()
                             : Bytes().Chunk("XMBO", Bytes().U32(FloatBits(4)).U32(FloatBits(5)).U32(FloatBits(6)).Get()).Get());
    ExtraDataList loaded;
    Load(loaded, saved, swapped);
    ASSERT_NE(loaded.GetMultiBoundData(), nullptr);
    EXPECT_EQ(loaded.GetMultiBoundData()->GetHalfExtents(), NiPoint3(4.0f, 5.0f, 6.0f));
  }
}
