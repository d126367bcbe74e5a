// A deleted water current zone marker leaves the currents it drives, as far
// as their waters and its cell can be checked out.

#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterCurrentZoneData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXCurrent.h"

namespace {

// A small world with version control switched on: an interior cell, an activator that serves as
// the water's base form, and the zone-link hooks installed. Members are initialised in declaration
// order, so the handler scope exists before the handler pointer is fetched. Keep that order when
// adding members.
struct ZoneWorld {
  AskCapture capture;
  HandlerTestScope handlerScope{0x7800};
  FakeVersionControl versionControl;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNObjectCELL* cell = nullptr;
  QRNForm* water = nullptr;
  // Read while the members are initialised, before the constructor body switches the setting on,
  // so it holds the value from before the test and the destructor can put it back.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();

  ZoneWorld() {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    handler->CreateDefaultObjects();
    cell = handler->NewInteriorCell("Grotto");
    auto* base = new QRNBoundObject(kFormTypeACTI);
    base->SetEditorID("GrottoWater");
    handler->AddForm(base);
    water = base;
    // After this call SetDeleted on a zone marker reaches the unlinking code; the tests never call
    // that code directly.
    InstallWaterCurrentZoneLinks();
  }
  ~ZoneWorld() {
    // The hooks and the load setting live outside this object. Left in place, they would act on
    // the forms of whichever test runs next in the process.
    QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone = nullptr;
    QRNFormEditorHooks::Get().m_updateWaterCurrentMarker = nullptr;
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
  }

  // The cell is given the raw pointer, and the base object is set first, so the cell receives a
  // reference that already has its base.
  QRNObjectREFR* Place(QRNForm* base) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    cell->AddReference(reference);
    return reference;
  }
  // A water whose current holds one action, driven by zone.
  QXCurrentAction* Drive(QRNObjectREFR* zone, QRNObjectREFR* driven) {
    // The flag true creates the current if the water has none. The tests later pass false to look
    // at the same current without creating one.
    QXCurrent* current = driven->GetExtraDataList().GetOrCreateWaterCurrent(true, 64);
    QXCurrentAction* action = current->AddUniformAction(QXCurrentVector{1.0f, 0.0f, 0.0f, 0.0f}, QXCurrentVector{});
    QXPointerHandle<QRNObjectREFR> handle;
    driven->GetHandle(handle);
    // The action is now known in two places: the water's current holds it, and the zone's table
    // finds it under the handle value of the water's reference. Unlinking has to take it out of
    // both, which is why the tests check both sides.
    zone->GetExtraDataList().GetCurrentZoneMap(true)->Insert(handle.GetValue(), action);
    return action;
  }
};

// A master that outlives every test (form file lists are pooled for the whole run).
QRNFile& Master() {
  // Built by the first call only and never deleted, so file lists that still point at it after a
  // test stay valid.
  static QRNFile* file = [] {
    auto* f = new QRNFile("ZoneMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// A form of the master that user 5 has checked out (the current user is 3).
void CheckOutToOtherUser(QRNForm* form) {
  form->AddFile(&Master());
  // The user is the stamp's top byte: 0x05000000 >> 24 is 5, which differs from the current user
  // 3, so the checkout of this form is refused.
  form->SetStamp(0x05000000);
}

// Gives the same key that Drive inserted under, so a table lookup with it finds the entry of that
// water.
uint32_t HandleValue(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

}  // namespace

// One zone drives two waters and the cell's own current. Only the second water is held by another
// user, so deleting the zone has to empty the first water's current and the cell's, and leave the
// second's link complete on both sides.
TEST(WaterCurrentZoneLinks, ADeletedZoneLeavesTheCurrentsOfTheWatersThatCanBeCheckedOut) {
  ZoneWorld world;
  QRNObjectREFR* zone = world.Place(QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  QRNObjectREFR* free = world.Place(world.water);
  QRNObjectREFR* held = world.Place(world.water);
  world.Drive(zone, free);
  world.Drive(zone, held);
  CheckOutToOtherUser(held);
  QXCurrent* cellCurrent = world.cell->GetExtraDataList().GetOrCreateWaterCurrent(true, 64);
  QXCurrentAction* cellAction = cellCurrent->AddUniformAction(QXCurrentVector{0.0f, 1.0f, 0.0f, 0.0f}, QXCurrentVector{});
  zone->GetExtraDataList().SetCurrentZoneCell(world.cell, cellAction);
  // Building the links may have marked these forms as altered. Clearing the bit here means that
  // the IsAltered checks below can only be met by the deletion.
  free->SetAltered(false);
  world.cell->SetAltered(false);

  zone->SetDeleted(true);
  ASSERT_TRUE(zone->IsDeleted());
  // The argument false asks for the existing table without making a new one. It has to be there
  // still, because the entry of the held water remains in it.
  CurrentZoneMap* table = zone->GetExtraDataList().GetCurrentZoneMap(false);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->ContainsKey(HandleValue(free)));
  EXPECT_TRUE(table->ContainsKey(HandleValue(held)));
  // The current itself stays on the water and only loses its action. The call is dereferenced
  // without a check, so a removed current would crash here instead of failing the test.
  EXPECT_EQ(free->GetExtraDataList().GetOrCreateWaterCurrent(false, 0)->GetFirstAction(), nullptr);
  EXPECT_NE(held->GetExtraDataList().GetOrCreateWaterCurrent(false, 0)->GetFirstAction(), nullptr);
  EXPECT_TRUE(free->IsAltered());
  EXPECT_EQ(cellCurrent->GetFirstAction(), nullptr);
  EXPECT_TRUE(world.cell->IsAltered());
  // The zone's link to its cell is kept apart from the table of waters, and both halves of it, the
  // cell and the action, are cleared together.
  const auto* data = zone->GetExtraDataList().Find<ExtraWaterCurrentZoneData>();
  EXPECT_EQ(data->m_cell, nullptr);
  EXPECT_EQ(data->m_cellAction, nullptr);
}

// With no water that can be checked out, the deletion has nothing to unlink, so both entries must
// survive it.
TEST(WaterCurrentZoneLinks, AZoneWhoseWatersAreAllCheckedOutByAnotherUserKeepsItsTable) {
  ZoneWorld world;
  QRNObjectREFR* zone = world.Place(QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  QRNObjectREFR* first = world.Place(world.water);
  QRNObjectREFR* second = world.Place(world.water);
  world.Drive(zone, first);
  world.Drive(zone, second);
  CheckOutToOtherUser(first);
  CheckOutToOtherUser(second);

  zone->SetDeleted(true);
  CurrentZoneMap* table = zone->GetExtraDataList().GetCurrentZoneMap(false);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->ContainsKey(HandleValue(first)));
  EXPECT_TRUE(table->ContainsKey(HandleValue(second)));

  // Undeleting unlinks nothing; a working copy is never unlinked.
  zone->SetDeleted(false);
  QRNObjectREFR* copy = world.Place(QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  // The temporary flag marks a working copy. The water it drives is not held by another user, so
  // the flag alone is what keeps the entry in the table when the copy is deleted.
  copy->SetFlags(copy->GetFlags() | QRNForm::kFlagTemporary);
  QRNObjectREFR* free = world.Place(world.water);
  world.Drive(copy, free);
  copy->SetDeleted(true);
  EXPECT_TRUE(copy->GetExtraDataList().GetCurrentZoneMap(false)->ContainsKey(HandleValue(free)));
}
