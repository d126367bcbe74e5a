// What the reference dialog's working copy carries from the edited reference
// and what its pages do with it: the multibound node that brings the
// "Bound Contents" tab, the leveled item lists that suit the base object, and
// a placeable water's registration kept whole across 3D Data edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Reference3DDataPage.h"
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"
#include "Mondrel/ReferencePagesFixture.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXMain/QXMultiBoundNode.h"

namespace {

using R = ReferenceDialog;

// A leveled item list form with entries of its own, as the leveled item class will be.
class LeveledItemList : public QRNPlaceholderForm, public QRNLeveledList {
 public:
  LeveledItemList() : QRNPlaceholderForm(kFormTypeLVLI) {}
  bool IsValidEntryType(uint8_t formType) const override { return IsInventoryItemType(formType); }
};

class ReferenceDialogWorkingCopyTest : public ReferencePagesFixture {
 protected:
  // The page ids of the open dialog's tabs, in order.
  static std::vector<int> TabPages(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, R::kTabs);
    std::vector<int> pages;
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) pages.push_back(int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, i))));
    return pages;
  }
  static bool HasTab(HWND dialog, int page) {
    const std::vector<int> pages = TabPages(dialog);
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  }
  // The candidates that the dialog's leveled item list offers, in the candidates' order.
  static std::vector<QRNForm*> Offered(HWND dialog, const std::vector<QRNForm*>& candidates) {
    HWND lists = GetDlgItem(dialog, 5471);
    std::vector<QRNForm*> offered;
    for (QRNForm* candidate : candidates) {
      if (ComboBoxFindData(lists, candidate) >= 0) offered.push_back(candidate);
    }
    return offered;
  }
  static void Ok(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }
  // A new leveled item list with the entries given.
  QRNForm* LeveledItems(uint32_t formID, const char* editorID, const std::vector<QRNForm*>& entries) {
    auto* form = new LeveledItemList();
    form->SetFormID(formID, true);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    for (QRNForm* entry : entries) form->AddEntry(1, 1, entry, nullptr);
    return form;
  }
};

TEST_F(ReferenceDialogWorkingCopyTest, AMultiboundMarkersDialogShowsItsBoundContentsAndOKKeepsTheNode) {
  QRNForm* markerBase = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
  ASSERT_NE(markerBase, nullptr);
  QRNObjectREFR* bound = Place(markerBase, 0xE01);
  QRNObjectREFR* unbound = Place(markerBase, 0xE02);
  NiPointer<QXMultiBoundNode> held = new QXMultiBoundNode();
  QXMultiBoundNode* node = held;
  bound->GetExtraDataList().SetMultiBound(node);

  HWND dialog = Open(bound);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Copy(dialog)->GetExtraDataList().GetMultiBound(), node);
  ASSERT_TRUE(HasTab(dialog, R::kBoundContentsPage));
  ChoosePage(dialog, R::kBoundContentsPage);
  EXPECT_NE(GetDlgItem(dialog, 1156), nullptr);
  // Copying the node raised no complaint about a type without a copy.
  EXPECT_EQ(m_capture.Count("No Copy function"), 0);
  Ok(dialog);
  EXPECT_EQ(QRNDialog::FindFormDialog(bound), nullptr);
  EXPECT_EQ(bound->GetExtraDataList().GetMultiBound(), node);

  HWND other = Open(unbound);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(HasTab(other, R::kBoundContentsPage));
  EXPECT_TRUE(HasTab(other, R::kMultiBoundDataPage));
}

TEST_F(ReferenceDialogWorkingCopyTest, TheLeveledItemPageListsOnlyListsThatCanYieldTheBaseType) {
  QRNForm* coin = QRNForm::LookupByID(kCoin);
  QRNForm* key = QRNForm::LookupByID(kKey);
  QRNForm* coins = LeveledItems(0xE10, "LootCoins", {coin});
  QRNForm* keys = LeveledItems(0xE11, "LootKeys", {key});
  QRNForm* nested = LeveledItems(0xE12, "LootNested", {key, coins});
  QRNForm* empty = LeveledItems(0xE13, "LootEmpty", {});
  // Two lists holding each other: the walk ends.
  QRNForm* loopA = LeveledItems(0xE14, "LootLoopA", {key});
  QRNForm* loopB = LeveledItems(0xE15, "LootLoopB", {loopA});
  GetLeveledListOf(loopA)->GetEntry(0).m_form = loopB;

  using Forms = std::vector<QRNForm*>;
  const Forms all = {coins, keys, nested, empty, loopA, loopB};
  HWND dialog = Open(Place(kCoin, 0xE20));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLeveledItemPage);
  EXPECT_EQ(Offered(dialog, all), (Forms{coins, nested}));
  // The editor-ID filter narrows the suitable lists further.
  SetDlgItemTextA(dialog, 2557, "Nest");
  EXPECT_EQ(Offered(dialog, all), (Forms{nested}));
  Choose(dialog, 5471, nested);
  EXPECT_EQ(Copy(dialog)->GetExtraDataList().GetLeveledItemBase(), nested);

  HWND keyDialog = Open(Place(kKey, 0xE21));
  ASSERT_NE(keyDialog, nullptr);
  ChoosePage(keyDialog, R::kLeveledItemPage);
  EXPECT_EQ(Offered(keyDialog, all), (Forms{keys, nested}));
}

TEST_F(ReferenceDialogWorkingCopyTest, APlaceableWaterKeepsOneRegistrationWithItsReflectionsThrough3DDataEdits) {
  const bool madeSystem = QRNWaterSystem::GetSingletonOrNull() == nullptr;
  QRNWaterSystem* system = QRNWaterSystem::CreateSingleton();
  QRNObjectREFR* water = Place(WaterBase(), 0xE30);
  QRNObjectREFR* chest = Place(kChest, 0xE31);
  HWND dialog = Open(water);
  ASSERT_NE(dialog, nullptr);
  // The working copy drawn in the hall as a placeable water reflecting the chest.
  QRNObjectREFR* copy = Copy(dialog);
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiTriShape> surface = new NiTriShape();
  surface->SetShaderProperty(new QXWaterShaderProperty());
  root->AttachChild(surface);
  copy->Store3D(root);
  QXPointerHandle<QRNObjectREFR> copyHandle, chestHandle;
  copy->GetHandle(copyHandle);
  chest->GetHandle(chestHandle);
  ASSERT_TRUE(system->AddWaterObject(surface));
  system->UpdateReflectedRefs(copy, chestHandle, true);
  system->UpdateReflectedRefs(copy, chestHandle, true);
  const uint32_t objectsBefore = system->GetWaterObjectCount();

  ChoosePage(dialog, R::k3DDataPage);
  SetDlgItemTextA(dialog, Reference3DDataPage::kPositionX, "250");
  SetDlgItemTextA(dialog, Reference3DDataPage::kRotationZ, "90");
  SetDlgItemTextA(dialog, Reference3DDataPage::kScale, "2");
  Click(dialog, Reference3DDataPage::kResetButton);
  EXPECT_FLOAT_EQ(copy->GetPosition().x, 250.0f);

  EXPECT_EQ(system->GetWaterObjectCount(), objectsBefore);
  QRNWaterObject* object = system->FindWaterObject(surface);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetReflectionCount(chestHandle.GetValue()), 2u);

  system->RemoveWaterObject(surface);
  QRNDialog::CloseAllFormDialogs();
  if (madeSystem) QRNWaterSystem::DestroySingleton();
}

// A current marker shown in its cell, turned a quarter on the 3D Data page and
// confirmed, gives its water the current it now shows: its +Y axis, now along
// world X, at ten times the unit speed (scale 1 over 0.1). Hidden (no 3D),
// the confirmed marker leaves the water alone.
TEST_F(ReferenceDialogWorkingCopyTest, ConfirmingAShownCurrentMarkerGivesItsWaterTheCurrentItNowShows) {
  // The render window's current hooks, as start-up installs them, for this test only.
  struct CurrentHooks {
    CurrentHooks() { InstallWaterCurrentZoneLinks(); }
    ~CurrentHooks() {
      QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone = nullptr;
      QRNFormEditorHooks::Get().m_updateWaterCurrentMarker = nullptr;
    }
  } hooks;
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    QRNObjectREFR* water = Place(WaterBase(), shown ? 0xE40 : 0xE42);
    QRNObjectREFR* marker = Place(QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker), shown ? 0xE41 : 0xE43);
    marker->GetExtraDataList().SetLinkedRef(water, nullptr);
    if (shown) marker->Store3D(new NiNode());
    HWND dialog = Open(marker);
    ASSERT_NE(dialog, nullptr);
    if (shown) Copy(dialog)->Store3D(new NiNode());
    ChoosePage(dialog, R::k3DDataPage);
    SetDlgItemTextA(dialog, Reference3DDataPage::kRotationZ, "90");
    Ok(dialog);
    EXPECT_NEAR(marker->GetAngle().z, 1.5707963f, 1e-4f);
    QRNPoint3 velocity;
    water->GetExtraDataList().GetCurrentLinearVelocity(velocity);
    EXPECT_NEAR(velocity.x, shown ? 10.0f : 0.0f, 1e-3f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
    if (shown) marker->Set3D(nullptr, false);
  }
}

}  // namespace

// The ID field holds the reference's own editor ID, empty for a reference
// that has none (its list name is its base object's): OK without an edit
// renames neither.
TEST_F(ReferenceDialogWorkingCopyTest, TheIDFieldShowsTheReferencesOwnEditorIDAndOKUneditedKeepsIt) {
  struct Case {
    uint32_t formID;
    const char* editorID;
  };
  for (const Case& test : {Case{0xE11, nullptr}, Case{0xE12, "RockNearTheDoor"}}) {
    QRNObjectREFR* reference = Place(kRock, test.formID, test.editorID);
    const std::string own = test.editorID != nullptr ? test.editorID : "";
    HWND dialog = Open(reference);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(dialog, 5500), own);
    Ok(dialog);
    EXPECT_EQ(QRNDialog::FindFormDialog(reference), nullptr);
    EXPECT_EQ(std::string(reference->QRNForm::GetFormEditorID()), own);
    EXPECT_STREQ(reference->GetFormEditorID(), own.empty() ? "Rock" : own.c_str());
  }
}
