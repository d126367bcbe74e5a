// The landscape edit module over a loaded grid of five cells: which cells a
// brush may edit, the radius keys, flattening to the first press's height
// across cells, a raise stroke undone in one step, the Ctrl picks of
// colour and texture, and grass grown again where texture is painted.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowLandscapeEditModule.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/LandscapeBrushParameters.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/GrassTestSupport.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Drives the landscape module by calling its mouse handlers and hotkey functions directly, with
// world points in place of real window input. SetUp starts the world, creates the render window
// and the undo stack, and then has the module manager make the landscape module active. The brush
// settings sit in one state object that the module, the settings window and the tests share, so
// tests set it before a stroke and read it afterwards. A stroke is a move that places the brush, a
// press, further moves and a release. TearDown releases the keys, restores the shared state and
// takes things down again.
class LandscapeEditModuleTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_world = StartWorld();
    m_world->SetWorldSpace(m_worldSpace, true);
    // The point lies in cell (0, 0), since a cell is 4096 units wide, so the loaded grid is
    // centred on that cell.
    const float centre[2] = {100.0f, 100.0f};
    m_world->SetExteriorCentre(centre, false);
    m_window = std::make_unique<VLTRenderWindow>();
    UndoStack::Create();
    // The state is shared and outlives the fixture, so the copy is taken before the next lines
    // change it.
    m_saved = VLTRenderWindow::GetLandscapeColors();
    // A radius of 2 is far below 15, which leaves the inner 3 x 3 cells open to editing. A test
    // that needs another radius or mode sets it itself.
    VLTRenderWindow::GetLandscapeColors().brushRadius = 2;
    VLTRenderWindow::GetLandscapeColors().editMode = 0;
    VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
    // The cast gives null if another module is active. The assertion then fails and the test body
    // is not run, so tests use m_module without checking it.
    m_module = dynamic_cast<VLTRenderWindowLandscapeEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
    ASSERT_NE(m_module, nullptr);
  }

  void TearDown() override {
    // Key states are held outside the fixture and would reach the next test. The Ctrl test relies
    // on this line to let go of its key.
    for (int key : {VK_CONTROL, VK_LBUTTON, VK_RBUTTON}) Win32SetKeyDown(key, false);
    // A hotkey looked up is held until its key is released; the released keys hold none.
    ClearLastHotkeyFunction();
    // The landscape module is left while the render window and the undo stack still exist.
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    VLTRenderWindow::GetLandscapeColors() = m_saved;
    // This comes after the restore so that it works on the saved values and not on those the test
    // left behind.
    VLTRenderWindow::GetLandscapeColors().KeepBrushPreferences();
    UndoStack::Destroy();
    m_window.reset();
    WorldFixture::TearDown();
  }

  // A failed lookup is reported but does not stop the test, and the caller then gets -1.
  float HeightAt(float x, float y) {
    const float position[3] = {x, y, 0.0f};
    float height = -1.0f;
    EXPECT_TRUE(m_world->GetLandHeight(position, height)) << x << ", " << y;
    return height;
  }

  // A mouse move that puts the brush at point, then a press there.
  void PressAt(const NiPoint3& point) {
    // The press itself carries no point, so the module works at the point of the last move.
    // Without this line a press would act wherever the brush was before.
    m_module->OnMouseMove(0, 0, 0, 0, point, nullptr, 0);
    Win32SetKeyDown(VK_LBUTTON, true);
    m_module->OnLeftButtonDown(0, 0, nullptr);
  }
  void Release() {
    // The handler runs first, so the key still reads as down while the stroke ends.
    m_module->OnLeftButtonUp(0, 0, nullptr);
    Win32SetKeyDown(VK_LBUTTON, false);
  }

  QRN* m_world = nullptr;
  std::unique_ptr<VLTRenderWindow> m_window;
  // Borrowed from the module manager and not deleted here.
  VLTRenderWindowLandscapeEditModule* m_module = nullptr;
  VLTLandscapeColorState m_saved;
};

}  // namespace

TEST_F(LandscapeEditModuleTest, OnlyCellsFarEnoughInsideTheLoadedGridAreEdited) {
  // Grid 5 around (0, 0): a brush under 15 edits the inner 3 x 3 cells, 15
  // to 29 only the centre, 30 nothing.
  const struct {
    // The radii sit on both sides of the limits 15 and 30, so an off-by-one in either comparison
    // fails a row.
    int32_t radius;
    int32_t cellX, cellY;
    bool editable;
  } cases[] = {{14, 0, 0, true},  {14, 1, -1, true}, {14, 2, 0, false},  {14, -2, 1, false},
               {15, 0, 0, true},  {15, 1, 0, false}, {29, 0, 0, true},   {29, 0, -1, false},
               {30, 0, 0, false}, {5, -1, 1, true}};
  for (const auto& c : cases) {
    // The grid spans cells -2 to 2. With radius 14 a cell may be one step from the centre on
    // either axis, so (1, -1) passes while (-2, 1) fails on x alone. With radius 15 only (0, 0) is
    // left.
    EXPECT_EQ(VLTRenderWindowLandscapeEditModule::IsEditableGridCell(c.cellX, c.cellY, 0, 0, 5, c.radius), c.editable)
        << c.radius << " at " << c.cellX << ", " << c.cellY;
  }
  // The centre cell's land is found; the outer ring's never.
  EXPECT_NE(m_module->GetLandAt(NiPoint3(2000, 2000, 0), true), nullptr);
  EXPECT_EQ(m_module->GetLandAt(NiPoint3(2000, 2000, 0), true), Cell(0, 0)->GetLand());
  EXPECT_EQ(m_module->GetLandAt(NiPoint3(3 * 4096 + 10, 0, 0), true), nullptr);  // the outer ring
}

TEST_F(LandscapeEditModuleTest, TheNumberKeysSetTheRadiusInsteadOfTheirBaseRowsAndRadiiOutOfRangeAreIgnored) {
  EXPECT_STREQ(m_module->GetBrushDisc()->GetName(), "land mod rad disc");
  EXPECT_EQ(m_module->GetBrushDisc()->GetVertexCount(), 36);
  // Kept to show that the key's row in the window's base table, which would change these flags,
  // does not run.
  const uint32_t renderFlags = m_window->GetRenderFlags();
  // The lookup depends on the active module, so the same key can give another function once a
  // different module is selected.
  HotkeyFunction five = FindHotkeyFunction('5', false, false, false);
  ASSERT_NE(five, nullptr);
  EXPECT_STREQ(FindHotkeyRow(five)->name.c_str(), "HKFunc_SetBrushRadiusTo5");
  // Neither this 9 nor the fixture's 2 equals 5, so the 5 below can only come from the hotkey.
  VLTRenderWindow::GetLandscapeColors().brushRadius = 9;
  five(m_module);
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().brushRadius, 5);
  // The disc is sized through its scale, which equals the radius.
  EXPECT_FLOAT_EQ(m_module->GetBrushDisc()->GetScale(), 5.0f);
  EXPECT_EQ(m_window->GetRenderFlags(), renderFlags);  // shadows untouched
  // The bracket key steps the radius up by one from 5. The first rows of the table below count on
  // this 6.
  FindHotkeyFunction(']', false, false, false)(m_module);
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().brushRadius, 6);
  const struct {
    int32_t radius;
    int32_t after;
  } cases[] = {{0, 6}, {61, 6}, {60, 60}, {1, 1}};
  for (const auto& c : cases) {
    m_module->SetBrushRadius(c.radius, true);
    EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().brushRadius, c.after) << c.radius;
  }
  // F toggles flattening while this module is active.
  FindHotkeyFunction('F', false, false, false)(m_module);
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().editMode, 1);
  FindHotkeyFunction('F', false, false, false)(m_module);
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().editMode, 0);
}

TEST_F(LandscapeEditModuleTest, TheSettingsWindowsRadiusAndVertexColourBoxReachTheBrushCircle) {
  TemporaryWorkingFolder folder;  // closing the window writes the preferences file
  RegisterDialogClassClone("LandClass");
  HWND dialog = LandscapeEditDialog::Create(nullptr);
  ASSERT_NE(dialog, nullptr);
  // Setting the text of a single-line edit makes it notify its dialog, so the radius reaches the
  // module without any button press.
  SetDlgItemTextA(dialog, VLTRenderWindowLandscapeEditModule::kRadiusControl, "7");
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().brushRadius, 7);
  EXPECT_FLOAT_EQ(m_module->GetBrushDisc()->GetScale(), 7.0f);
  // Read afresh on each call, because the colour changes during the test. Only the first vertex is
  // looked at.
  auto circleColour = [&] { return m_module->GetBrushDisc()->GetModelData()->GetColors()[0]; };
  EXPECT_FLOAT_EQ(circleColour().g, 0.0f);  // height work: red
  // CheckDlgButton changes the mark but sends no notification, so the click has to be sent by hand
  // before the dialog acts on it.
  CheckDlgButton(dialog, 1008, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().editMode, 2);
  EXPECT_FLOAT_EQ(circleColour().g, 165.0f / 255.0f);  // vertex colouring: orange
  CheckDlgButton(dialog, 1008, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(circleColour().g, 0.0f);
  // The window goes while the temporary folder still exists, so the preferences are written there.
  DestroyWindow(dialog);
}

TEST_F(LandscapeEditModuleTest, AFlattenDragKeepsTheHeightOfItsFirstPressAcrossCells) {
  // Both cells need land before the stroke, or there would be no heights to flatten or to read
  // back.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}}) ASSERT_NE(Cell(x, y)->GetOrCreateLand(), nullptr);
  VLTRenderWindow::GetLandscapeColors().editMode = 1;
  // The pressed point is at 37 but the height kept is 32, and 32 is what both cells are measured
  // against afterwards.
  PressAt(NiPoint3(2048, 2048, 37.0f));
  EXPECT_FLOAT_EQ(m_module->GetFlattenHeight(), 32.0f);
  // The drag goes on into the next cell over a point at another height.
  m_module->OnMove(0, 0, 0, 0, NiPoint3(2048, 2048, 37.0f), false, false);
  // This point is the middle of cell (1, 0), at height 90. If a move took the target again, the
  // kept height would change here.
  m_module->OnMove(0, 0, 0, 0, NiPoint3(4096 + 2048, 2048, 90.0f), false, false);
  EXPECT_FLOAT_EQ(m_module->GetFlattenHeight(), 32.0f);
  EXPECT_NEAR(HeightAt(2048, 2048), 32.0f, 1e-3f);
  EXPECT_NEAR(HeightAt(4096 + 2048, 2048), 32.0f, 1e-3f);
  Release();
  // FLT_MAX stands for no height kept, so the next press can choose its own.
  EXPECT_EQ(m_module->GetFlattenHeight(), FLT_MAX);
}

TEST_F(LandscapeEditModuleTest, ARaiseStrokeStaysWhereItWasPressedAndOneUndoPutsTheLandBack) {
  ASSERT_NE(Cell(0, 0)->GetOrCreateLand(), nullptr);
  // Read from the land itself, so the test does not depend on the height at which new land starts.
  const float before = HeightAt(2048, 2048);
  PressAt(NiPoint3(2048, 2048, before));
  // Moving the mouse up raises the land under the press, wherever the cursor goes.
  m_module->OnMove(0, 0, 0, -10, NiPoint3(3000, 3000, 0), false, false);
  // Both moves are far from (2048, 2048), where the height is measured, so a brush that followed
  // the cursor would leave that point too low.
  m_module->OnMove(0, 0, 0, -10, NiPoint3(3100, 3000, 0), false, false);
  Release();
  const float raised = HeightAt(2048, 2048);
  EXPECT_GT(raised, before + 1.0f);
  // The circle has to rise with the ground, or it would be drawn at the old height under the
  // raised land.
  EXPECT_NEAR(m_module->GetBrushDisc()->GetTranslate().z, raised, 1e-3f);
  UndoStack::Get()->Undo();
  EXPECT_NEAR(HeightAt(2048, 2048), before, 1e-3f);
  // Two moves changed the land and one Undo emptied the stack, so the whole stroke went into a
  // single record.
  EXPECT_FALSE(UndoStack::Get()->CanUndo());
}

TEST_F(LandscapeEditModuleTest, CtrlPicksAColourOrTheTextureUnderTheBrushWithoutPainting) {
  QRNObjectLAND* land = Cell(0, 0)->GetOrCreateLand();
  ASSERT_NE(land, nullptr);
  const QRNPoint3 at{2048.0f, 2048.0f, 0.0f};
  ASSERT_TRUE(land->SetColorAt(at, LandColour{0.25f, 0.5f, 0.75f, 1.0f}, false));
  VLTLandscapeColorState& state = VLTRenderWindow::GetLandscapeColors();
  state.editMode = 2;
  // Black differs from the land's colour in every channel, so the values read later must come from
  // the pick. A stroke that painted would also have darkened the land.
  state.paintColor[0] = state.paintColor[1] = state.paintColor[2] = 0.0f;
  // Counted after the setup, so the comparisons below see only what the two picks add.
  const uint32_t records = UndoStack::Get()->GetCount();
  Win32SetKeyDown(VK_CONTROL, true);
  PressAt(NiPoint3(at.x, at.y, 0.0f));
  EXPECT_NEAR(state.paintColor[0], 0.25f, 0.01f);
  EXPECT_NEAR(state.paintColor[2], 0.75f, 0.01f);
  LandColour now;
  ASSERT_TRUE(land->GetColorAt(at, now));
  EXPECT_NEAR(now.g, 0.5f, 0.01f);
  EXPECT_EQ(UndoStack::Get()->GetCount(), records);
  // Ctrl+right in another mode on the default texture clears the choice.
  Release();
  // Ctrl is still down, as Release lifts only the left button, and the brush is still at (2048,
  // 2048) from the earlier move.
  state.editMode = 0;
  QRNLandTexture chosen;
  // Points at a local object, which is enough because only the pointer is compared. The pick
  // clears it before the test ends.
  state.currentLandTexture = &chosen;
  m_module->OnRightButtonDown(0, 0, nullptr);
  EXPECT_EQ(state.currentLandTexture, nullptr);
  EXPECT_EQ(UndoStack::Get()->GetCount(), records);
}

TEST_F(LandscapeEditModuleTest, PaintingATextureWithGrassGrowsItsGrassWhenTheBrushIsReleased) {
  // The grass manager and the shader system are shared by the whole process. Their state is noted
  // here so that the end of the test can put it back.
  const bool hadManager = VLTGrassManager::GetSingleton() != nullptr;
  const bool hadShaders = QXShaderSDM::IsStarted();
  if (!hadShaders) QXShaderSDM::Startup();
  QXShaderManager::RegisterClasses();
  WriteModelRoot("meshes/Landscape/Grass/Blade.nif", GrassTest::MakeBladeModel());
  // An existing manager is dropped so that the one created below starts under the overridden
  // settings.
  VLTGrassManager::Destroy();
  {
    // The two settings hold until the end of the block, so the manager created again after it runs
    // without them.
    WorldTest::SettingScope create("bAllowCreateGrass:Grass", 1);
    WorldTest::SettingScope write("bGenerateGrassDataFiles:Grass", 0);
    VLTGrassManager* grass = VLTGrassManager::Create();
    auto* blade = new QRNGrass();
    blade->SetModelPath("Landscape\\Grass\\Blade.nif");
    blade->SetDensity(100);
    blade->SetPositionRange(32.0f);
    blade->SetWaterMode(6);  // no water test
    (*m_handler)->AddForm(blade);
    auto* meadow = new QRNLandTexture();
    meadow->AddGrass(blade);
    (*m_handler)->AddForm(meadow);
    QRNObjectCELL* cell = Cell(0, 0);
    // A cell without grass data counts as 0, so the check works before anything has grown.
    const auto entries = [cell] {
      const ExtraCellGrassData* data = cell->GetExtraDataList().GetCellGrassData();
      return data != nullptr ? data->GetCount() : 0u;
    };
    // The usual grass pass runs first and finds nothing, so an entry seen later can only come from
    // the painted texture.
    m_world->AddGrassAroundCentre();
    EXPECT_EQ(entries(), 0u);  // bare land grows nothing

    VLTRenderWindow::GetLandscapeColors().currentLandTexture = meadow;
    m_module->OnMouseMove(0, 0, 0, 0, NiPoint3(1024, 1024, 0), nullptr, 0);
    m_module->OnRightButtonDown(0, 0, nullptr);
    EXPECT_EQ(entries(), 0u);  // not while the brush is down
    m_module->OnRightButtonUp(0, 0, nullptr);
    // This must stop the test on failure, because the line after next reads entry 0.
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(grass->GetGeometryCount(), 1u);
    EXPECT_GT(cell->GetExtraDataList().GetCellGrassData()->GetEntry(0)->m_groupIndices.GetSize(), 0u);
    // The cells give up their grass while the manager still exists.
    m_world->RemoveGrassAroundCentre();
    VLTGrassManager::Destroy();
  }
  if (hadManager) VLTGrassManager::Create();
  if (!hadShaders) QXShaderSDM::Shutdown();
}
