// The base hotkey rows and the render window's key dispatch: the 50 rows of
// start-up, a key's character finding its row with the modifiers held now,
// the edit-module toggles, and the rows of later owners saying so once.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/EditModuleFactoryScope.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/NiTreeCtrl.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Does nothing, as the arrow key test only needs a function to register and expects it never to be
// called.
void LeftArrowCommand(VLTRenderWindowEditModule*) {}

// Holds the module the last call was made with; the test clears it before the key press, so an old
// value cannot pass for a new one.
VLTRenderWindowEditModule* g_calledModule = nullptr;
void RecordModuleCommand(VLTRenderWindowEditModule* module) { g_calledModule = module; }

// A module that counts its gizmo refreshes, and its factory.
class RefreshCountingModule : public VLTRenderWindowEditModule {
 public:
  RefreshCountingModule() : VLTRenderWindowEditModule("RefreshCountingEditModule") {}
  void RefreshGizmo() override { ++refreshes; }
  int refreshes = 0;
};

// The module may be current, which lets SelectModule activate it by name, but may not be an
// overlay.
class RefreshCountingFactory : public VLTRenderWindowEditModuleFactory {
 public:
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new RefreshCountingModule; }
  const char* GetName() const override { return "RefreshCountingEditModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
};

class BaseHotkeysTest : public ::testing::Test {
 protected:
  // A missing command is reported only once, so the reports are reset first; otherwise one made in
  // an earlier test would hide the same report here.
  void SetUp() override {
    ResetCommandAvailabilityReports();
    InstallRenderWindowHotkeys();
  }
  // Key states, the module manager and the hotkey rows are all global. A modifier left down would
  // change which row the next test's keys find.
  void TearDown() override {
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) Win32SetKeyDown(key, false);
    // No module and no rows, as the program starts.
    VLTRenderWindowEditModuleManager::Get().Reset();
    UnregisterAllHotkeys();
    ResetCommandAvailabilityReports();
  }
  // All three modifiers are set on every press, released ones included, so nothing carries over
  // from the press before. They must be set first because the dispatch reads them from the key
  // state.
  static void Press(uint32_t key, bool shift, bool ctrl, bool alt) {
    Win32SetKeyDown(VK_SHIFT, shift);
    Win32SetKeyDown(VK_CONTROL, ctrl);
    Win32SetKeyDown(VK_MENU, alt);
    DispatchRenderWindowKey(key);
  }
  // A function without a row gives an empty name, so a failed lookup shows up as a mismatch and
  // not as a null access.
  static std::string NameOf(HotkeyFunction function) {
    const HotkeyRow* row = FindHotkeyRow(function);
    return row != nullptr ? row->name.c_str() : "";
  }
};

TEST_F(BaseHotkeysTest, StartUpRegistersTheFiftyBaseRowsOfTheStartingModule) {
  ASSERT_EQ(GetHotkeyCount(), 50u);
  struct Case {
    uint8_t key;
    bool shift, ctrl, alt;
    const char* name;
    const char* description;
    const char* text;
  } const cases[] = {
      {'V', true, true, false, "HKFunc_PasteInPlace", "Paste clipboard contents in place", "CTRL + SHIFT + V"},
      {'B', false, false, true, "HKFunc_SetLightSDBScalingKeyDown", "Scale a light's FOV", "ALT + B"},
      {46, false, false, false, "HKFunc_DeleteSelection", "Delete selection", "DEL"},
      {'S', false, true, true, "HKFunc_SetLightFadeScalingKeyDown", "Scale a light's fade distance",
       "CTRL + ALT + S"},
      {VK_F10, false, false, false, "HKFunc_ShowSceneGraph", "Show scene graph", "F10"},
      {'=', false, false, false, "HKFunc_ToggleGrid", "Toggle grid", "="},
      {'F', true, false, false, "HKFunc_AnchorCamera", "Anchor the camera", "SHIFT + F"},
  };
  // The cases cover plain keys and several modifier combinations. The lookup goes from key to
  // function and from function to row, so both directions of the table are checked. The text names
  // Ctrl first, as in "CTRL + SHIFT + V" and "CTRL + ALT + S".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotkeyFunction function = FindHotkeyFunction(c.key, c.shift, c.ctrl, c.alt);
    const HotkeyRow* row = FindHotkeyRow(function);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name.c_str(), c.name);
    EXPECT_STREQ(row->description.c_str(), c.description);
    EXPECT_STREQ(row->module->GetName(), "ReferenceEditModule");
    char text[64];
    FormatHotkeyCombination(row->key, row->modifiers, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(BaseHotkeysTest, KeysFindTheirRowsByCharacterWithTheModifiersHeld) {
  ReportCapture capture;
  // The full stop's character is Delete's code; Alt does not count for F5.
  // Delete runs the active module's deletion, which has its owner now.
  Press(VK_OEM_PERIOD, false, false, false);
  EXPECT_EQ(NameOf(GetLastHotkeyFunction()), "HKFunc_DeleteSelection");
  // Without this the next check would also pass if Delete found no row, because the full stop's
  // result would still be there.
  ClearLastHotkeyFunction();
  Press(VK_DELETE, false, false, false);
  EXPECT_EQ(NameOf(GetLastHotkeyFunction()), "HKFunc_DeleteSelection");
  Press(VK_F5, false, false, true);
  // Shift is held as well, so this must find the paste in place row and not the plain paste on
  // Ctrl+V.
  Press('V', true, true, false);
  EXPECT_EQ(capture.Count("Delete selection: not available yet"), 0);
  EXPECT_EQ(capture.Count("Refresh: not available yet"), 0);
  EXPECT_EQ(capture.Count("Paste clipboard contents in place: not available yet"), 0);
  EXPECT_EQ(capture.Count("Paste clipboard contents: not available yet"), 0);
  EXPECT_EQ(NameOf(GetLastHotkeyFunction()), "HKFunc_PasteInPlace");
}

TEST_F(BaseHotkeysTest, ControlTTogglesWhetherPicksIgnoreTrees) {
  PickPreferences::Reset();
  // Normal and pick-only both become ignored; ignored returns to normal.
  Press('T', false, true, false);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kExcluded);
  Press('T', false, true, false);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kNormal);
  // Starts from pick-only, the third mode, which the two presses above never reach.
  PickPreferences::SetMode(PickPreferences::kTrees, PickPreferences::kPickOnly);
  Press('T', false, true, false);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kExcluded);
  // Another kind is checked to show that the key changes the trees' mode alone.
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kStatics), PickPreferences::kNormal);
  PickPreferences::Reset();
}

// Alt+T disables trees (their nodes cull nothing of themselves) and has
// picks ignore them; while they are disabled Ctrl+T keeps them ignored.
TEST_F(BaseHotkeysTest, AltTDisablesTreesAndPicksIgnoreThemUntilTheyAreBack) {
  PickPreferences::Reset();
  ASSERT_TRUE(QXTreeManager::IsEnabled());
  Press('T', false, false, true);
  EXPECT_FALSE(QXTreeManager::IsEnabled());
  EXPECT_FALSE(QXTreeNode::IsTreeDisplayEnabled());
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kExcluded);
  // With trees enabled this press would turn ignored back into normal, as the test before shows.
  // Here the mode must stay, or picks would find trees that are not displayed.
  Press('T', false, true, false);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kExcluded);
  // Enabling the trees also returns the pick mode to normal without a further Ctrl+T.
  Press('T', false, false, true);
  EXPECT_TRUE(QXTreeManager::IsEnabled());
  EXPECT_TRUE(QXTreeNode::IsTreeDisplayEnabled());
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kTrees), PickPreferences::kNormal);
  PickPreferences::Reset();
}

// Ctrl+5 pushes the main scene's fog out of sight and, switched on again,
// starts it at 0 for the sky's next update to fill in; Shift+W culls the
// water kinds and the water system's surfaces.
TEST_F(BaseHotkeysTest, ControlFiveSwitchesTheFogAndShiftWCullsTheWater) {
  // The key works on the main scene, so one must exist and hold the fog before the press. The test
  // keeps its own pointer to the fog to read the distances afterwards.
  ShadowSceneNode* scene = ShadowSceneNode::CreateMain();
  ASSERT_NE(scene, nullptr);
  NiPointer<QXFogProperty> fog = new QXFogProperty;
  fog->SetStartDistance(3000.0f);
  fog->SetEndDistance(12000.0f);
  scene->SetFogProperty(fog);
  ASSERT_TRUE(Sky::IsFogEnabled());
  Press('5', false, true, false);
  EXPECT_FALSE(Sky::IsFogEnabled());
  EXPECT_EQ(fog->GetStartDistance(), 9999999.0f);
  EXPECT_EQ(fog->GetEndDistance(), 99999999.0f);
  Press('5', false, true, false);
  EXPECT_TRUE(Sky::IsFogEnabled());
  EXPECT_EQ(fog->GetStartDistance(), 0.0f);
  EXPECT_EQ(fog->GetEndDistance(), 0.0f);
  ShadowSceneNode::DestroyMain();

  // The world manager is created before the water system and destroyed after it.
  QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  QRNWaterSystem* water = QRNWaterSystem::CreateSingleton();
  NiPointer<NiTriShape> lake = new NiTriShape, pond = new NiTriShape;
  lake->SetShaderProperty(new QXWaterShaderProperty());
  pond->SetShaderProperty(new QXWaterShaderProperty());
  ASSERT_TRUE(water->AddWaterObject(lake));
  // The first press culls and the second shows again. Both mask bits, the water system's state and
  // the lake must change together on each press.
  for (bool culled : {true, false}) {
    SCOPED_TRACE(culled);
    Press('W', true, false, false);
    EXPECT_EQ((QRN::GetHiddenNodeTypeMask() & (1u << 13)) != 0, culled);
    EXPECT_EQ((QRN::GetHiddenNodeTypeMask() & (1u << 14)) != 0, culled);
    EXPECT_EQ(water->IsWaterShown(), !culled);
    EXPECT_EQ(lake->GetAppCulled(), culled);
    // Water that comes while the water is culled is culled at once.
    if (culled) {
      ASSERT_TRUE(water->AddWaterObject(pond));
      EXPECT_TRUE(pond->GetAppCulled());
    }
  }
  // The pond came in while the water was culled, and the second press shows it too, so it was
  // really added to the water system and not just hidden.
  EXPECT_FALSE(pond->GetAppCulled());
  QRNWaterSystem::DestroySingleton();
  QRN::Destroy();
}

TEST_F(BaseHotkeysTest, EditModuleKeysToggleTheirModuleWithTheReferenceModule) {
  const struct {
    uint32_t key;
    bool ctrl;
    const char* active;
  } presses[] = {
      {'H', false, "LandscapeEditModule"}, {'E', true, "NavMeshEditModule"},
      // The navmesh module's own H row hides navmeshes instead of switching.
      {'H', false, "NavMeshEditModule"},   {'E', true, "ReferenceEditModule"},
      {'H', false, "LandscapeEditModule"}, {'H', false, "ReferenceEditModule"},
      {'E', true, "NavMeshEditModule"},    {'E', true, "ReferenceEditModule"},
  };
  // Each press starts from the module the one before left active, so the order of the table
  // matters. Ctrl+E goes straight from the landscape to the navmesh module, and pressing it again
  // leads to the reference module, not back to the landscape.
  for (const auto& press : presses) {
    Press(press.key, false, press.ctrl, false);
    EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), press.active);
  }
}

TEST_F(BaseHotkeysTest, ArrowAndPageKeysNeverReachTheRegistry) {
  // A row for the left arrow exists, so the refusal below comes from the dispatch itself and not
  // from a failed lookup.
  RegisterHotkey(nullptr, &LeftArrowCommand, "HKFunc_Left", "Left", VK_LEFT, false, false, false);
  for (uint32_t key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_PRIOR, VK_NEXT}) {
    Win32SetKeyDown(VK_SHIFT, false);
    EXPECT_FALSE(DispatchRenderWindowKey(key)) << key;
  }
  // The counterpart: an ordinary key is passed on and the dispatch returns true.
  EXPECT_TRUE(DispatchRenderWindowKey('M'));
}

// A row runs on the render window's active module: the landscape module once
// it is selected, not the base rows' owner.
TEST_F(BaseHotkeysTest, ARowIsCalledWithTheActiveModule) {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  ASSERT_TRUE(manager.SelectModule("LandscapeEditModule"));
  // A switch leaves only the new module's rows: the row comes after it.
  RegisterHotkey(nullptr, &RecordModuleCommand, "HKFunc_Record", "Record", 'J', false, false, false);
  ASSERT_NE(manager.GetActiveModule(), nullptr);
  g_calledModule = nullptr;
  Press('J', false, false, false);
  EXPECT_EQ(g_calledModule, manager.GetActiveModule());
  // The module that owns the base rows is a different one, so the check above could not pass if
  // the row were called with its owner.
  EXPECT_NE(g_calledModule, GetHotkeyModule());
}

TEST_F(BaseHotkeysTest, ModeKeysToggleTheActiveModulesManipulationModeAndGTheGizmoAxes) {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  // Selecting the module may return false, for instance when there is nothing to switch, so any
  // module that is already active will do.
  ASSERT_TRUE(manager.SelectModule("ReferenceEditModule") || manager.GetActiveModule() != nullptr);
  VLTRenderWindowEditModule* module = manager.GetActiveModule();
  ASSERT_NE(module, nullptr);
  const struct {
    uint32_t key;
    int32_t mode;
  } presses[] = {{'W', 1}, {'W', 0}, {'R', 0}, {'E', 2}, {'W', 1}, {'R', 0}, {'2', 3}, {'2', 0}, {'E', 2}, {'E', 0}};
  for (const auto& press : presses) {
    Press(press.key, false, false, false);
    EXPECT_EQ(module->GetManipulationMode(), press.mode) << char(press.key);
  }
  // G flips the gizmo axes and keeps the choice in bit 0x40 of the movement flags.
  Setting& flags = EditorPreferences::Get().movement.uFlags;
  // The press writes to a preference shared by the whole program, so the old value is kept and put
  // back at the end.
  const uint32_t before = flags.GetUnsigned();
  // The axes start unaligned, so the first press gives 1 and sets the bit, and the second undoes
  // both.
  for (int32_t expected : {1, 0}) {
    Press('G', false, false, false);
    EXPECT_EQ(module->GetGizmoWorldAligned(), expected);
    EXPECT_EQ((flags.GetUnsigned() & 0x40u) != 0, expected == 1);
  }
  flags.SetUnsigned(before);
}

TEST_F(BaseHotkeysTest, BTogglesTheWorldManagersLandBorders) {
  // The border state belongs to the world manager, so it must exist before the key is pressed.
  QRN::Create();
  for (bool shown : {true, false}) {
    Press('B', false, false, false);
    EXPECT_EQ(QRN::GetSingleton()->AreLandBordersShown(), shown);
  }
  QRN::Destroy();
}

TEST_F(BaseHotkeysTest, F10OpensTheSceneGraphViewerOnTheSceneRoot) {
  ASSERT_EQ(NiTreeCtrl::GetOpenCount(), 0u);
  Press(VK_F10, false, false, false);
  ASSERT_EQ(NiTreeCtrl::GetOpenCount(), 1u);
  // The viewer is a window of its own that nothing else here closes; left open, it would break the
  // count of 0 that this test starts from.
  NiTreeCtrl::DestroyAll();
}

TEST_F(BaseHotkeysTest, UndoRedoAndModeKeysRefreshTheActiveModulesGizmo) {
  // Static, so the factory still exists when TearDown resets the manager, which happens after the
  // registration's scope has ended.
  static const RefreshCountingFactory factory;
  EditModuleFactoryScope registered(factory);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  ASSERT_TRUE(manager.SelectModule("RefreshCountingEditModule"));
  // The cast is valid only because the assertion above stops the test unless this factory's module
  // was selected.
  auto* module = static_cast<RefreshCountingModule*>(manager.GetActiveModule());
  const struct {
    uint32_t key;
    bool ctrl;
    int refreshes;
  } presses[] = {{'Z', true, 1}, {'Y', true, 2}, {'R', false, 2}, {'W', false, 3}, {'G', false, 4}};
  for (const auto& press : presses) {
    Press(press.key, false, press.ctrl, false);
    EXPECT_EQ(module->refreshes, press.refreshes) << char(press.key);
  }
  // The G press set this bit in the shared movement flags, so it is cleared again for later tests;
  // the other bits stay as they are.
  EditorPreferences::Get().movement.uFlags.SetUnsigned(EditorPreferences::Get().movement.uFlags.GetUnsigned() & ~0x40u);
}

}  // namespace
