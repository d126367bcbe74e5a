// The reference's questions about its base, its extras and its cell: the
// light object's animation step, the object of extra 141, the NPC's flag,
// the race's biped slot, the biped it holds, finishing its worn 3D, the
// parent cell's load state and the groups of its master-file cell.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLightObject.h"
#include "QRNShared/ExtraData/ExtraObject141.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"

namespace {

// Shared ground for the tests that need real forms: a data folder, the handler's default objects
// and one interior cell. Members are initialised in the order they are declared, so the data
// folder scope is up before the handler is fetched, and it is the last to go. Bases and references
// draw their form IDs from the same counter, so no two of them made here collide.
struct BaseQueryWorld {
  DataFolderScope data;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNObjectCELL* cell = nullptr;
  uint32_t nextID = 0x7100;

  BaseQueryWorld() {
    handler->CreateDefaultObjects();
    cell = handler->NewInteriorCell("BaseQueryHall");
  }
  template <typename T = QRNBoundObject, typename... Args>
  T* Base(const char* editorID, Args... args) {
    // The form gets its ID and editor ID before the handler receives it. The first base made takes
    // 0x7100 and whatever is made next, base or reference, takes 0x7101.
    T* base = new T(args...);
    base->SetFormID(nextID++, false);
    base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }
  QRNObjectREFR* Place(QRNForm* base, QRNObjectCELL* in = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    // The base is set before the cell takes the reference, so the cell never receives one without
    // it.
    reference->SetBaseObject(base);
    (in != nullptr ? in : cell)->AddReference(reference);
    return reference;
  }
};

// A group header reuses the fields of a record header: the label sits where a record has its
// flags, and the group type where it has its form ID.
QRNRecordHeader Group(uint32_t type, uint32_t label) {
  QRNRecordHeader group;
  group.m_signature = QRNRecordHeader::kGroupSignature;
  group.m_flags = label;
  group.m_formID = type;
  return group;
}

}  // namespace

TEST(ReferenceBaseQueries, TheLightObjectTakesTheLightsFlickerAndOtherBasesOnlySayWhetherTheyHaveOne) {
  BaseQueryWorld world;
  auto* lamp = world.Base<QRNObjectLIGH>("FlickerLamp");
  lamp->SetLightFlagWord(QRNObjectLIGH::kFlagFlicker);
  lamp->SetFlickerIntensityAmplitude(0.0f);  // the dimmer is the fade then
  lamp->SetFade(2.5f);
  QRNObjectREFR* light = world.Place(lamp);
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  // Both references' extras share this one light, so its dimmer has to be reset between the two
  // checks.
  NiPointer<NiPointLight> point = new NiPointLight();
  point->SetDimmer(1.0f);

  // Without a light object extra the answer is false for either kind of base.
  EXPECT_FALSE(light->UpdateLightObject());
  EXPECT_FALSE(crate->UpdateLightObject());
  light->GetExtraDataList().AddExtra(new ExtraLightObject(point));
  crate->GetExtraDataList().AddExtra(new ExtraLightObject(point));
  // False here does not mean nothing happened: for a light base the call has written the dimmer,
  // which the next line sees moved from 1.0 to the reference's fade.
  EXPECT_FALSE(light->UpdateLightObject());
  EXPECT_FLOAT_EQ(point->GetDimmer(), light->GetFade());
  point->SetDimmer(1.0f);
  // For a base that is not a light the answer only reports that the extra is there, and the dimmer
  // stays at 1.0.
  EXPECT_TRUE(crate->UpdateLightObject());
  EXPECT_FLOAT_EQ(point->GetDimmer(), 1.0f);
}

TEST(ReferenceBaseQueries, TheObjectOfExtra141IsWhatTheExtraHolds) {
  QRNObjectREFR reference;
  EXPECT_EQ(reference.GetExtra141Object(), nullptr);
  // Only the address matters: the extra hands back the pointer it was given, so an int can stand
  // in for the object.
  int object = 0;
  reference.GetExtraDataList().AddExtra(new ExtraObject141(&object));
  EXPECT_EQ(reference.GetExtra141Object(), &object);
}

TEST(ReferenceBaseQueries, TheNPCFlagAndTheRaceBipedSlotComeFromAnNPCBaseOnly) {
  BaseQueryWorld world;
  auto* race = world.Base<QRNRace>("Highlander");
  race->GetRaceData().m_shieldBipedObject = 9;
  auto* npc = world.Base<QRNNPC>("Herder");
  auto* stranger = world.Base<QRNNPC>("Stranger");  // no race
  QRNObjectREFR* herder = world.Place(npc);
  QRNObjectREFR* nobody = world.Place(stranger);
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));

  // The slot is looked up through the NPC's race at each call, so the same reference goes from -1
  // to 9 once the race is set on its base.
  EXPECT_EQ(herder->GetRaceBipedSlot(), -1);
  npc->SetRace(race);
  EXPECT_EQ(herder->GetRaceBipedSlot(), 9);
  EXPECT_EQ(nobody->GetRaceBipedSlot(), -1);
  EXPECT_EQ(crate->GetRaceBipedSlot(), -1);

  EXPECT_FALSE(herder->IsNPCFlag4());
  npc->SetFlag(0x4, true);
  EXPECT_TRUE(herder->IsNPCFlag4());
  // With 0x8 set and 0x4 cleared the flags are not zero, so the answer has to come from the 0x4
  // bit itself.
  npc->SetFlag(0x8, true);
  npc->SetFlag(0x4, false);
  EXPECT_FALSE(herder->IsNPCFlag4());
  // The same bit in the reference's own flags must not be mistaken for the NPC's.
  crate->SetFlags(crate->GetFlags() | 0x4);
  EXPECT_FALSE(crate->IsNPCFlag4());
}

TEST(ReferenceBaseQueries, TheBipedIsHeldWithACountAndNullTakesTheExtraAway) {
  QRNObjectREFR reference;
  EXPECT_EQ(reference.GetBiped(), nullptr);
  BipedAnimPtr biped(new BipedAnim(nullptr));
  reference.SetBiped(biped.Get());
  EXPECT_EQ(reference.GetBiped(), biped.Get());
  // One count is the local pointer's, the other the extra's; taking the extra away below brings it
  // back to 1.
  EXPECT_EQ(biped->GetRefCount(), 2u);
  reference.SetBiped(nullptr);
  EXPECT_EQ(reference.GetBiped(), nullptr);
  // Setting null removes the extra itself rather than leaving one that holds nothing.
  EXPECT_FALSE(reference.GetExtraDataList().HasType(kExtraBiped));
  EXPECT_EQ(biped->GetRefCount(), 1u);
}

TEST(ReferenceBaseQueries, FinishingTheBiped3DIsAnNPCsJob) {
  BaseQueryWorld world;
  QRNObjectREFR* herder = world.Place(world.Base<QRNNPC>("Herder"));
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  // This one has no base at all, which gets the same false as a base that is not an NPC.
  QRNObjectREFR loose;
  // Without a biped the NPC has nothing to dress, and still answers that it finished.
  EXPECT_TRUE(herder->FinishBiped3D());
  EXPECT_EQ(herder->GetBiped(), nullptr);
  EXPECT_FALSE(crate->FinishBiped3D());
  EXPECT_FALSE(loose.FinishBiped3D());
}

TEST(ReferenceBaseQueries, TheParentCellIsLoadedInTheLaterLoadStates) {
  BaseQueryWorld world;
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  QRNObjectREFR loose;
  EXPECT_FALSE(loose.IsParentCellLoaded());
  const uint8_t before = world.cell->GetLoadState();
  // The loop goes one step past each end of the loaded range: 3 to 7 answer true, while 2 and 8
  // answer false.
  for (uint8_t state = 0; state <= 8; ++state) {
    world.cell->SetLoadState(state);
    EXPECT_EQ(crate->IsParentCellLoaded(), state >= 3 && state <= 7) << int(state);
  }
  world.cell->SetLoadState(before);
}

// A reference moved out of the cell that holds it in a master file is still
// found in that cell's groups when a file is searched, never when only where
// it lies now counts.
TEST(ReferenceBaseQueries, AMovedReferenceLiesInItsMasterFileCellsGroupsToo) {
  BaseQueryWorld world;
  QRNObjectCELL* hall = world.handler->NewInteriorCell("OldHall");
  QRNObjectCELL* other = world.handler->NewInteriorCell("OtherHall");
  // The barrel lies in the world's own cell, so neither hall nor other holds it and a match with
  // hall can come only from the master-file cell.
  QRNObjectREFR* moved = world.Place(world.Base("Barrel", kFormTypeSTAT));
  const uint32_t cellCode = GetFormTypeSignature(kFormTypeCELL);
  struct Case {
    QRNRecordHeader group;
    // The answer expected when the second argument of IsInTopGroup is true; the field below is the
    // one for false. Hall's groups of types 8 and 9 match either way, while its groups of types 0,
    // 2, 3 and 6 match only in the wider search.
    bool anywhere;
    bool direct;
  };
  const Case cases[] = {
      {Group(0, cellCode), true, false},
      {Group(2, hall->GetBlockNumber()), true, false},
      {Group(3, hall->GetSubBlockNumber()), true, false},
      {Group(6, hall->GetFormID()), true, false},
      {Group(9, hall->GetFormID()), true, true},
      {Group(8, hall->GetFormID()), true, true},
      {Group(6, other->GetFormID()), false, false},
      {Group(9, other->GetFormID()), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.group.GetGroupType() << " label " << c.group.GetGroupLabel());
    // Without a master-file cell only the cell it is in counts.
    if (c.group.GetGroupType() >= 6) {
      // Types 0, 2 and 3 are left out because their labels, a record signature or a block number,
      // may fit the barrel's present cell as well. From type 6 on the label is a cell's form ID,
      // which belongs to one cell only.
      EXPECT_FALSE(moved->IsInTopGroup(&c.group, true, false));
    }
  }
  moved->SetMasterFileCell(hall);
  ASSERT_EQ(moved->GetMasterFileCell(), hall);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.group.GetGroupType() << " label " << c.group.GetGroupLabel());
    EXPECT_EQ(moved->IsInTopGroup(&c.group, true, false), c.anywhere);
    EXPECT_EQ(moved->IsInTopGroup(&c.group, false, false), c.direct);
    if (c.group.GetGroupType() >= 6) {
      // With the third argument true the master-file cell no longer counts, so hall's groups fail
      // again even in the wider search.
      EXPECT_FALSE(moved->IsInTopGroup(&c.group, true, true));
    }
  }
  // Its own cell's groups still hold it.
  const QRNRecordHeader own = Group(9, world.cell->GetFormID());
  // This is the strictest pair of arguments, and the cell the barrel lies in still matches.
  EXPECT_TRUE(moved->IsInTopGroup(&own, false, true));
  EXPECT_FALSE(moved->IsInTopGroup(nullptr, true, false));
  // The link to hall is cleared before the world that made both goes away.
  moved->SetMasterFileCell(nullptr);
}
