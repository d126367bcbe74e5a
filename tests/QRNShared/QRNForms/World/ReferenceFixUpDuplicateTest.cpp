// Copies of references and the fix-up of a duplicated group: a copy takes
// its source's base, place and data but no links, and after the fix-up the
// duplicates point at each other wherever their sources did.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraReflectedRefs.h"
#include "QRNShared/ExtraData/ExtraReflectorRefs.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/misc/VLTPrimitive.h"

namespace {

using DuplicationMap = QXTHashMap<uint32_t, uint32_t>;

// Copies each source in place, keeps the copy in the world's cell and maps source -> copy.
std::vector<QRNObjectREFR*> Duplicate(ReferenceEditingWorld& world, std::initializer_list<QRNObjectREFR*> sources,
                                      const QRNPoint3& offset, DuplicationMap& map) {
  std::vector<QRNObjectREFR*> copies;
  for (QRNObjectREFR* source : sources) {
    // CreateCopy hands back a reference that has no parent cell, as the first test checks, so the
    // copy goes to the world before anything else uses it.
    QRNObjectREFR* copy = world.Keep(source->CreateCopy(&offset));
    // The key is the source's handle value and the value is the copy's. The fix-up gets this map
    // and nothing else, so a reference without an entry here counts as standing outside the
    // duplicated group.
    map.Insert(HandleValue(source), HandleValue(copy));
    copies.push_back(copy);
  }
  return copies;
}

// Gives the raw handle value instead of the reference, so that a side can be compared directly
// with HandleValue of the expected room.
uint32_t PortalSide(QRNObjectREFR* portal, uint32_t side) {
  QXPointerHandle<QRNObjectREFR> room;
  portal->GetExtraDataList().GetPortalConnection(room, side);
  return room.GetValue();
}

}  // namespace

TEST(ReferenceCopy, ACopyTakesBasePlaceScaleAndDataButNoLinksOrCell) {
  // Declared before the world and so destroyed after it, which keeps the capture alive while the
  // world is torn down.
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* crate = world.Base("Crate");
  QRNForm* guild = world.Base("Guild", kFormTypeFACT);
  QRNObjectREFR* source = world.Place(crate, {100.0f, 200.0f, 300.0f});
  QRNObjectREFR* other = world.Place(crate);
  source->SetAngle({0.5f, 0.0f, 1.5f});
  source->SetScale(2.0f);
  source->SetFlags(source->GetFlags() | 0x80u | 0x10000u);
  ExtraDataList& list = source->GetExtraDataList();
  list.SetOwner(guild);
  list.SetRank(2);
  list.SetCount(5);
  list.AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(10.0f, 20.0f, 30.0f), {}));
  list.SetLinkedRef(other, nullptr);

  // Added to the source's position, this gives x 100 + 10 = 110 and z 300 - 5 = 295. The negative
  // z shows that the offset is signed.
  const QRNPoint3 offset{10.0f, 0.0f, -5.0f};
  QRNObjectREFR* copy = source->CreateCopy(&offset);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParentCell(), nullptr);
  EXPECT_TRUE(copy->IsAltered());
  EXPECT_EQ(copy->GetBaseObject(), crate);
  EXPECT_FLOAT_EQ(copy->GetPosition().x, 110.0f);
  EXPECT_FLOAT_EQ(copy->GetPosition().z, 295.0f);
  EXPECT_FLOAT_EQ(copy->GetAngle().z, 1.5f);
  // The scale is set as a factor and read back as whole percent: 2.0 becomes 200.
  EXPECT_EQ(copy->GetScalePercent(), 200u);
  // The editor's move data must start at the copy's own place, x 110. Carrying over the source's
  // data would leave it at 100.
  QRNPoint3 moved;
  copy->GetEditorMoveData(moved);
  EXPECT_FLOAT_EQ(moved.x, 110.0f);
  const ExtraDataList& copied = copy->GetExtraDataList();
  EXPECT_EQ(copied.GetOwner(), guild);
  EXPECT_EQ(copied.GetRank(), 2);
  EXPECT_EQ(copied.GetCount(), 5);
  ASSERT_NE(copied.GetPrimitive(), nullptr);
  // The box is cloned and not shared: the pointers differ while the bounds agree. With a shared
  // box, a change of bounds through one reference would show on the other.
  EXPECT_NE(copied.GetPrimitive(), list.GetPrimitive());
  EXPECT_FLOAT_EQ(copied.GetPrimitive()->GetBounds().y, 20.0f);
  EXPECT_EQ(copied.GetLinkedRef(nullptr), nullptr);
  EXPECT_NE(copy->GetFlags() & 0x80u, 0u);
  EXPECT_NE(copy->GetFlags() & 0x10000u, 0u);
  // Without an offset the copy stands where the source stands.
  QRNObjectREFR* inPlace = source->CreateCopy(nullptr);
  EXPECT_FLOAT_EQ(inPlace->GetPosition().x, 100.0f);
  // Neither copy in this test went through Keep, so the test has to release both itself.
  QRNObjectREFR::Release(inPlace);
  QRNObjectREFR::Release(copy);
  // Takes the link off so that the source no longer points at the other reference when the world
  // is torn down.
  list.SetLinkedRef(nullptr, nullptr);
}

TEST(ReferenceCopy, TheScriptMachineCopiesTheSourcesScriptsOntoEachCopyAndDuplicateGroup) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  struct Calls {
    std::vector<std::pair<QRNForm*, QRNForm*>> copies;
    std::vector<uint32_t> remapped;
    uint32_t mappedFrom = 0;
    uint32_t mappedTo = 0;
  };
  // Static storage lets the lambdas below use the record without capturing it. It also outlives
  // the test body, so it is emptied first in case the test runs again in the same process.
  static Calls calls;
  calls = {};
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_copyFormScripts = [](QRNForm* source, QRNForm* target) { calls.copies.emplace_back(source, target); };
  // The loop over the table keeps just the last pair it meets, which is enough here because one
  // reference is duplicated and the table should hold one entry.
  hooks.m_remapCopiedReferences = [](const QXTArray<uint32_t>& copies, const QXTHashMap<uint32_t, uint32_t>& table) {
    for (uint32_t id : copies) calls.remapped.push_back(id);
    for (auto it = table.Begin(); !it.IsEnd(); it.Next()) {
      calls.mappedFrom = *it.GetKey();
      calls.mappedTo = *it.GetValue();
    }
  };
  QRNObjectREFR* lever = world.Place(world.Base("Lever"));
  DuplicationMap map;
  // The vector is a temporary, but the pointer taken from it stays good because the world keeps
  // the copy.
  QRNObjectREFR* copy = Duplicate(world, {lever}, {}, map)[0];
  FixUpDuplicatedReferences(map);
  // Both hooks are cleared before the first ASSERT. A failing ASSERT returns from the test at once
  // and would otherwise leave them installed for the tests that follow.
  hooks.m_copyFormScripts = nullptr;
  hooks.m_remapCopiedReferences = nullptr;
  ASSERT_EQ(calls.copies.size(), 1u);
  EXPECT_EQ(calls.copies[0].first, lever);
  EXPECT_EQ(calls.copies[0].second, copy);
  ASSERT_EQ(calls.remapped.size(), 1u);
  // The map was filled through HandleValue, while the list and the table that reach the hook are
  // compared with form IDs.
  EXPECT_EQ(calls.remapped[0], copy->GetFormID());
  EXPECT_EQ(calls.mappedFrom, lever->GetFormID());
  EXPECT_EQ(calls.mappedTo, copy->GetFormID());
}

TEST(ReferenceFixUpDuplicate, DuplicatedLinkedDoorsLinkToEachOtherWithMarkersAtTheSameOffsets) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
  QRNObjectREFR* doorA = world.Place(gate, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* doorB = world.Place(gate, {1000.0f, 0.0f, 0.0f});
  TeleportData* toB = doorA->GetOrCreateTeleportData();
  toB->SetLinkedDoor(doorB);
  // The marker of door A stands near door B, where the teleport ends: B's position (1000, 0, 0)
  // plus (40, 30, 5). In the same way B's marker lies at (-20, 60, 0) from door A at the origin.
  toB->SetMarkerPosition({1040.0f, 30.0f, 5.0f});
  toB->SetMarkerRotation({0.0f, 0.0f, 2.0f});
  TeleportData* toA = doorB->GetOrCreateTeleportData();
  toA->SetLinkedDoor(doorA);
  toA->SetMarkerPosition({-20.0f, 60.0f, 0.0f});

  DuplicationMap map;
  const std::vector<QRNObjectREFR*> copies = Duplicate(world, {doorA, doorB}, {0.0f, 5000.0f, 0.0f}, map);
  FixUpDuplicatedReferences(map);
  QRNObjectREFR* copyA = copies[0];
  QRNObjectREFR* copyB = copies[1];
  EXPECT_EQ(copyA->GetDestinationDoor(), copyB);
  EXPECT_EQ(copyB->GetDestinationDoor(), copyA);
  // The marker moves along with the duplicated door beside it. The group's offset is 5000 in y, so
  // 30 becomes 5030, while x, z and the rotation stay as they were. For the other marker 60
  // becomes 5060.
  const QRNPoint3& markerA = copyA->GetTeleportData()->GetMarkerPosition();
  EXPECT_FLOAT_EQ(markerA.x, 1040.0f);
  EXPECT_FLOAT_EQ(markerA.y, 5030.0f);
  EXPECT_FLOAT_EQ(markerA.z, 5.0f);
  EXPECT_FLOAT_EQ(copyA->GetTeleportData()->GetMarkerRotation().z, 2.0f);
  const QRNPoint3& markerB = copyB->GetTeleportData()->GetMarkerPosition();
  EXPECT_FLOAT_EQ(markerB.x, -20.0f);
  EXPECT_FLOAT_EQ(markerB.y, 5060.0f);
  // The sources still lead to each other.
  EXPECT_EQ(doorA->GetDestinationDoor(), doorB);
  EXPECT_EQ(doorB->GetDestinationDoor(), doorA);

  // Duplicating one door of the pair leaves its duplicate without teleport.
  DuplicationMap single;
  // This needs a map of its own: the first one still holds the entry for door B, which would make
  // B look like a member of this group.
  QRNObjectREFR* lone = Duplicate(world, {doorA}, {0.0f, 9000.0f, 0.0f}, single)[0];
  FixUpDuplicatedReferences(single);
  EXPECT_EQ(lone->GetTeleportData(), nullptr);
  // Dropping the teleport data of the lone copy must not reach back to its source, which keeps its
  // partner.
  EXPECT_EQ(doorA->GetDestinationDoor(), doorB);
}

TEST(ReferenceFixUpDuplicate, ARoomDuplicatedWithOneOfItsTwoPortalsGivesTheNewPortalTheNewRoomAndTheOldOther) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNObjectREFR* kitchen = world.Place(BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* hallway = world.Place(BuiltInForm::RoomMarker, {400.0f, 0.0f, 0.0f});
  QRNObjectREFR* portal = world.Place(BuiltInForm::PortalMarker, {200.0f, 0.0f, 0.0f});
  QRNObjectREFR* otherPortal = world.Place(BuiltInForm::PortalMarker, {-200.0f, 0.0f, 0.0f});
  QXPointerHandle<QRNObjectREFR> kitchenHandle(HandleValue(kitchen));
  QXPointerHandle<QRNObjectREFR> hallwayHandle(HandleValue(hallway));
  portal->GetExtraDataList().SetPortalConnection(0, kitchenHandle);
  portal->GetExtraDataList().SetPortalConnection(1, hallwayHandle);
  // This portal uses the kitchen too but is left out of the duplication, so it shows that a room's
  // other users are not moved to the new room.
  otherPortal->GetExtraDataList().SetPortalConnection(0, kitchenHandle);

  DuplicationMap map;
  const std::vector<QRNObjectREFR*> copies = Duplicate(world, {kitchen, portal}, {0.0f, 2000.0f, 0.0f}, map);
  FixUpDuplicatedReferences(map);
  QRNObjectREFR* newKitchen = copies[0];
  QRNObjectREFR* newPortal = copies[1];
  EXPECT_EQ(PortalSide(newPortal, 0), HandleValue(newKitchen));
  // The hallway has no duplicate, yet the connection is kept and still names the original.
  // Teleport data and linked references behave differently: they are dropped when their target
  // lies outside the group.
  EXPECT_EQ(PortalSide(newPortal, 1), HandleValue(hallway));
  // The rooms know the new portal uses them; the old portal is untouched.
  ASSERT_NE(newKitchen->GetUsers(), nullptr);
  EXPECT_TRUE(newKitchen->GetUsers()->Contains(newPortal));
  ASSERT_NE(hallway->GetUsers(), nullptr);
  EXPECT_TRUE(hallway->GetUsers()->Contains(newPortal));
  EXPECT_EQ(PortalSide(portal, 0), HandleValue(kitchen));
  EXPECT_EQ(PortalSide(otherPortal, 0), HandleValue(kitchen));
  kitchen->SetPersistent(false);
  hallway->SetPersistent(false);
  newKitchen->SetPersistent(false);
}

TEST(ReferenceFixUpDuplicate, TheReflectedListIsDuplicatedOnlyWhenTheUserAnswersYes) {
  struct Case {
    int answer;
    bool reflects;
  };
  for (const Case& test : {Case{IDNO, false}, Case{IDYES, true}}) {
    SCOPED_TRACE(test.answer);
    AskCapture capture;
    // One answer is queued for each run, matching the single question expected below.
    capture.Answer({test.answer});
    ReferenceEditingWorld world;
    QRNForm* pond = world.Base("Pond", kFormTypeACTI);
    QRNObjectREFR* water = world.Place(pond);
    QRNObjectREFR* statue = world.Place(world.Base("Statue"));
    // The relation is stored at both ends, the reflected reference on the water and the reflector
    // on the statue, so both ends are checked after the fix-up.
    water->GetExtraDataList().SetReflectedRef(statue, true);
    statue->GetExtraDataList().SetReflectorRef(water, true);

    DuplicationMap map;
    // The statue is not duplicated. With Yes the copy therefore reflects the same statue as its
    // source, and no mapped reference is involved.
    QRNObjectREFR* copy = Duplicate(world, {water}, {0.0f, 0.0f, 0.0f}, map)[0];
    FixUpDuplicatedReferences(map);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    char question[128];
    // The question names the source by its form ID in eight hex digits, not the new copy.
    std::snprintf(question, sizeof question, "Duplicate contents of reference %08X's reflected/refracted lists?",
                  water->GetFormID());
    EXPECT_EQ(capture.Boxes()[0].m_text, question);
    EXPECT_EQ(capture.Boxes()[0].m_caption, "Please confirm");
    const ExtraReflectedRefs* reflected = copy->GetExtraDataList().GetReflectedRefs();
    EXPECT_EQ(reflected != nullptr && reflected->Contains(HandleValue(statue)), test.reflects);
    if (!test.reflects) {
      // After No there must be no list at all; an empty one would pass the check above but fail
      // here.
      EXPECT_EQ(reflected, nullptr);
    }
    const ExtraReflectorRefs* reflectors = statue->GetExtraDataList().GetReflectorRefs();
    ASSERT_NE(reflectors, nullptr);
    // The statue's list has to agree with the copy's: it gains the copy after Yes and stays
    // without it after No. The water remains listed in both runs.
    EXPECT_EQ(reflectors->Contains(HandleValue(copy)), test.reflects);
    EXPECT_TRUE(reflectors->Contains(HandleValue(water)));
  }
}

TEST(ReferenceFixUpDuplicate, EnableParentsLinksAndActivateParentsFollowTheDuplicatedGroup) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* lever = world.Base("Lever");
  QRNForm* keyword = world.Base("LinkKeyword", kFormTypeKYWD);
  QRNObjectREFR* parent = world.Place(lever);
  QRNObjectREFR* child = world.Place(lever);
  QRNObjectREFR* outsider = world.Place(lever);
  ExtraDataList& list = child->GetExtraDataList();
  // The child depends on the parent in three ways: enable parent, keyword link and activate
  // parent. Its link without a keyword goes to a reference outside the group.
  list.SetEnableStateParent(QXPointerHandle<QRNObjectREFR>(HandleValue(parent)));
  list.SetEnableStateParentFlag(0, true);
  list.SetLinkedRef(parent, keyword);
  list.SetLinkedRef(outsider, nullptr);
  list.SetActivateParent(parent, 1.5f);
  list.SetActivateParentFlag(true);

  DuplicationMap map;
  const std::vector<QRNObjectREFR*> copies = Duplicate(world, {parent, child}, {0.0f, 0.0f, 100.0f}, map);
  FixUpDuplicatedReferences(map);
  QRNObjectREFR* newParent = copies[0];
  QRNObjectREFR* newChild = copies[1];
  const ExtraDataList& copied = newChild->GetExtraDataList();
  EXPECT_EQ(newChild->GetEnableStateParent(), newParent);
  // The flag and the delay belong to the relation and not to the parent, so they must survive the
  // change from the old parent to the new one.
  EXPECT_TRUE(copied.IsEnableStateParentFlag(0));
  EXPECT_EQ(copied.GetLinkedRef(keyword), newParent);
  EXPECT_EQ(copied.GetLinkedRef(nullptr), nullptr);  // the outsider was not duplicated
  ASSERT_NE(copied.FindActivateParentEntry(newParent), nullptr);
  EXPECT_FLOAT_EQ(copied.FindActivateParentEntry(newParent)->m_delay, 1.5f);
  EXPECT_TRUE(copied.IsActivateParentFlagSet());
  // The entry has to be replaced, not joined by a second one; otherwise the copy would still
  // answer to the old parent as well.
  EXPECT_EQ(copied.FindActivateParentEntry(parent), nullptr);
  list.SetLinkedRef(nullptr, keyword);
  list.SetLinkedRef(nullptr, nullptr);
}
