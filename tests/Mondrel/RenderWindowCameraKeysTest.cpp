// The render window's camera keys and its going to a reference, in process
// with the dialog, its renderer (llvmpipe over EGL) and a shown interior:
// going to a reference frames it, D clears through the module, 7 draws the
// wireframe, the pathfinding debug view's mode 2 draws its geometry alone,
// C and Shift+F frame and anchor on the selection, Alt+A stops the grid
// following the camera, F5 reloads and announces the cells again, and a
// released key reaches the module. The keys that need no dialog are tested
// on the hotkey rows alone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/EditModuleFactoryScope.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/QXShaderProperty.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Sky/Sky.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXCullingProcess.h"
#include "QXResource/ResourceTestSupport.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "bench/LitSceneBenchSupport.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// The colour the dialog's own painting gives client point (x, y), 0xRRGGBB; -1 when nothing covers it.
int64_t PaintedColour(HWND window, int x, int y) {
  // The recorded painting is replayed as a list. A later image covers an earlier one, so the loop
  // runs to the end and keeps the colour of the last image over the point instead of stopping at
  // the first.
  std::vector<Win32PaintOperation> operations;
  if (!Win32PaintAndRecord(window, &operations)) return -1;
  int64_t colour = -1;
  for (const Win32PaintOperation& op : operations) {
    // The right and bottom edges lie outside the rectangle, as in every Win32 RECT. This also
    // keeps u below imageWidth and v below imageHeight in the divisions that follow, so the pixel
    // index stays inside the image.
    if (op.kind != Win32PaintOperation::Kind::Image || x < op.rect.left || y < op.rect.top || x >= op.rect.right ||
        y >= op.rect.bottom)
      continue;
    // The image may be stretched over its rectangle, so the point is scaled back to image pixels,
    // rounding down. A 100-pixel-wide image drawn 200 wide and read 51 to the right of its left
    // edge gives u = 51 * 100 / 200 = 25.
    const long u = (x - op.rect.left) * op.imageWidth / (op.rect.right - op.rect.left);
    const long v = (y - op.rect.top) * op.imageHeight / (op.rect.bottom - op.rect.top);
    // The mask drops the top byte, so a covered point gives 0 to 0xFFFFFF. Black is therefore 0
    // and can't be mistaken for the -1 of a point that no image covers.
    colour = op.pixels[static_cast<size_t>(v) * static_cast<size_t>(op.imageWidth) + u] & 0xFFFFFFu;
  }
  return colour;
}

// The sum of the three channels, 0 to 765; 0x142814 gives 20 + 40 + 20 = 80. The -1 of an
// uncovered point is passed on and lies below every real brightness, so a check for "brighter than
// 60" fails when nothing was painted.
int64_t Brightness(int64_t colour) {
  return colour < 0 ? -1 : ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF);
}

// All eighteen ambient values are equal and the tint is black, so this light has no preferred
// direction and the brightness limits in the tests don't depend on which way a box face points.
void SetGreyAmbient(float grey) {
  float ambient[18];
  for (float& value : ambient) value = grey;
  const float tint[3] = {0.0f, 0.0f, 0.0f};
  QXShaderManager::SetDirectionalAmbient(ambient, tint, 1.0f);
}

// A textured box of half-size 32 at position, its lighting property prepared.
NiPointer<NiTriShape> MakeBox(const NiPoint3& position) {
  NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(32.0f));
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\box.dds");
  material.SetTextureSet(set);
  property->SetMaterial(&material, true);
  box->SetShaderProperty(property);
  box->SetTranslate(position);
  // The translation is only the local transform. Update works out the world transform and bound
  // from it, which drawing, picking and framing use. A box attached to a parent later needs the
  // parent's Update as well.
  box->Update(0.0f);
  // The textures are loaded through the material that the property gives back, not through the
  // local one, which ends with this function while the box lives on. This comes before
  // PrepareObject, so the box is prepared with its texture set loaded.
  if (auto* shared = dynamic_cast<QXLightingShaderMaterial*>(property->GetMaterial()))
    shared->OnLoadTextureSet(nullptr, nullptr, false);
  QXShaderManager::PrepareObject(box, 0, 0);
  return box;
}

const std::vector<uint8_t>& ImageSpacePackage() {
  // The package is built on the first call and kept for the whole process, because every test of
  // the fixture asks for it. EXPECT_ is used because gtest's ASSERT_ macros can't stand in a
  // function that returns a value; if a build leaves the bytes empty, the next call tries again.
  static std::vector<uint8_t> s_bytes;
  if (s_bytes.empty()) {
    std::string error;
    EXPECT_TRUE(FxpPack::BuildImageSpaceShaders(TARNWICK_SOURCE_DIR "/QXShader/Shaders/ImageSpace", &s_bytes, &error))
        << error;
  }
  return s_bytes;
}

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  // A null reference gives a default-constructed handle, so callers can pass a pointer on without
  // testing it first.
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// A module that counts the released keys it hears, and its factory.
class KeyUpCountingModule : public VLTRenderWindowEditModule {
 public:
  KeyUpCountingModule() : VLTRenderWindowEditModule("KeyUpCountingEditModule") {}
  // Keys are kept in the order they arrive, so a test can compare the whole list and notice a key
  // too many as well as one that did not come.
  void OnKeyUp(uint32_t key) override { keys.push_back(key); }
  std::vector<uint32_t> keys;
};

class KeyUpCountingFactory : public VLTRenderWindowEditModuleFactory {
 public:
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new KeyUpCountingModule; }
  const char* GetName() const override { return "KeyUpCountingEditModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
};
// The factory lives at namespace scope, so its address holds for the whole run and a test can
// compare it with what FindFactory returns. Its name, the module's name and the strings passed to
// the module manager have to be the same.
const KeyUpCountingFactory g_keyUpCountingFactory;

// All three modifiers are set on each call, so nothing held by an earlier key press carries over,
// and a call with three false values releases everything. The state belongs to the process and not
// to a window, which is why both fixtures also release it in TearDown.
void HoldModifiers(bool shift, bool ctrl, bool alt) {
  Win32SetKeyDown(VK_SHIFT, shift);
  Win32SetKeyDown(VK_CONTROL, ctrl);
  Win32SetKeyDown(VK_MENU, alt);
}

// Fixture for the tests that need the whole dialog. SetUp writes the texture and shader files,
// opens the window and then builds the scene roots and the world on top; TearDown takes them down
// from the window inward. Preferences and the active edit module outlive a test, so they are put
// back by hand.
class RenderWindowCameraKeysTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    const std::vector<uint8_t> texture = LitSceneBench::Texture();
    m_folder.Write("textures/box.dds", std::string(texture.begin(), texture.end()));
    std::filesystem::create_directories("data/shaders");
    std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
    std::ofstream("data/shaders/Lighting.fx", std::ios::binary) << source.rdbuf();
    const std::vector<uint8_t>& imageSpace = ImageSpacePackage();
    std::filesystem::create_directories("data/SHADERSFX");
    std::ofstream("data/SHADERSFX/Imagespace002.fxp", std::ios::binary)
        .write(reinterpret_cast<const char*>(imageSpace.data()), static_cast<std::streamsize>(imageSpace.size()));
    // The shader sources and the image space package are on disk by now. They have to be there
    // before the window is shown and its renderer starts.
    QXShaderSDM::Startup();
    RegisterDialogClassClone("MonitorClass");
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    // Known only after Show has run. Each test of this fixture reads it first and skips itself
    // when there is no renderer.
    m_hasRenderer = QXRendererSetup::GetRenderer() != nullptr;
    QXShader::SetCompileOnDemand(true);
    // The roots come before the two calls that use them: the window is given the whole set, and
    // the world is created on its object root and its sky.
    CreateEditorSceneRoots(m_roots);
    m_window->SetSceneRoots(&m_roots);
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
    // The active module's rows, whatever an earlier test left registered.
    UnregisterAllHotkeys();
    if (VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule())
      module->RegisterHotkeys();
    // The movement flags are a process-wide preference that the Alt+A test changes. They are kept
    // here so that TearDown can restore them even when a test stops at a failed ASSERT_.
    m_savedMovementFlags = EditorPreferences::Get().movement.uFlags.GetUnsigned();
  }

  void TearDown() override {
    HoldModifiers(false, false, false);
    EditorPreferences::Get().movement.uFlags.SetUnsigned(m_savedMovementFlags);
    // The selection is dropped while the references and their 3D still exist. The check covers a
    // window whose dialog is not there.
    if (m_window->GetWindow() != nullptr) m_window->ClearSelection(false);
    // A test may have made another module current. The manager outlives the window, so the
    // reference module is chosen again for the next test.
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    // The window lets go of the scene roots before the world is destroyed, and is itself destroyed
    // before the roots are released, so it can't reach a scene that has already gone.
    m_window->SetSceneRoots(nullptr);
    if (QRN::GetSingletonOrNull() != nullptr) QRN::Destroy();
    m_window.reset();
    ReleaseShadowSceneChildNode();
    ReleaseEditorSceneRoots(m_roots);
    ShadowSceneNode::DestroyMain();
    Sky::ReleaseSingleton();
    ImageSpaceManager::SetEffectsSwitch(true);
    QXShaderManager::Shutdown(true);
    QXShaderSDM::Shutdown();
    (*m_handler)->ClearData();
    std::filesystem::remove_all("data");
    UnregisterClassA("MonitorClass", nullptr);
    ResourceSystemTest::TearDown();
  }

  // A reference of cell at position whose 3D is a drawn box (a fade node it owns) under the object root.
  QRNObjectREFR* AddDrawnReference(QRNObjectCELL* cell, uint32_t formID, const NiPoint3& position) {
    // The 3D is made by hand here instead of being loaded from a base object. The position is
    // therefore given twice, to the reference and to the fade node, and the two have to agree; the
    // box itself sits at the node's origin.
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, true);
    cell->AddReference(reference);
    reference->SetPosition({position.x, position.y, position.z});
    NiPointer<QXFadeNode> fade = new QXFadeNode();
    fade->SetOwner(reference);
    fade->AttachChild(MakeBox(NiPoint3(0.0f, 0.0f, 0.0f)));
    fade->SetTranslate(position);
    reference->Store3D(fade);
    m_roots.m_objectRoot->AttachChild(fade);
    // The update runs from the scene root after the node is attached, so the new box gets its
    // world transform and the bounds above it grow to hold it.
    m_roots.m_sceneRoot->Update(0.0f);
    return reference;
  }

  // The shown hall with a drawn box reference at its centre point (and a second 200 units east).
  QRNObjectCELL* ShowHallWithBoxes(NiPoint3& centre) {
    // The cell is shown first and the boxes are added afterwards, because their 3D is attached
    // directly to the object root. The rotation is an output that GetCenterPoint fills and nothing
    // here reads.
    QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
    m_window->ShowCell(hall, true);
    NiPoint3 rotation;
    hall->GetCenterPoint(centre, rotation);
    m_box = AddDrawnReference(hall, 0xE01, centre);
    m_otherBox = AddDrawnReference(hall, 0xE02, NiPoint3(centre.x + 200.0f, centre.y, centre.z));
    SetGreyAmbient(0.6f);
    return hall;
  }

  // With Alt held, Windows delivers a key press as WM_SYSKEYDOWN, so the test does the same.
  // SendMessage returns only when the window has handled the message, so the modifiers are still
  // held while the key is looked up and are released afterwards.
  void Key(uint32_t key, bool shift = false, bool ctrl = false, bool alt = false) {
    HoldModifiers(shift, ctrl, alt);
    SendMessageA(m_window->GetWindow(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1);
    SendMessageA(m_window->GetWindow(), WM_KEYUP, key, 1);
    HoldModifiers(false, false, false);
  }

  POINT ShownAt(const NiPoint3& point) {
    RECT client{};
    GetClientRect(m_window->GetWindow(), &client);
    // The start values mark a point that was not projected: in a client area 400 by 300 they would
    // give (-400, 600), which lies outside it.
    float u = -1.0f, v = -1.0f;
    EXPECT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(point, u, v));
    // The projection gives fractions of the view with v growing upwards, while client coordinates
    // grow downwards, hence 1 - v. In a client area of 400 by 300, u = 0.5 and v = 0.75 give the
    // point (200, 75).
    return POINT{static_cast<int>(u * static_cast<float>(client.right)),
                 static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  }

  // Button down and up come at the same point with no move between them, so the window sees a
  // click and not a drag.
  void Click(POINT point) {
    SendMessageA(m_window->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(m_window->GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  }

  // The camera looks straight at point from outside a sphere of radius about it.
  void ExpectLooksAtFromOutside(const NiPoint3& point, float radius) {
    VLTRenderWindowCamera* rig = m_window->GetCameraRig();
    const NiPoint3 position = rig->GetPosition();
    const NiPoint3 toPoint = point - position;
    const float distance = std::sqrt(toPoint.x * toPoint.x + toPoint.y * toPoint.y + toPoint.z * toPoint.z);
    EXPECT_GT(distance, radius);
    // The camera looks along its local y axis. The dot product with the direction to the point,
    // divided by the distance, is the cosine of the angle between them; a tolerance of 1e-4 allows
    // about 0.8 degrees.
    const NiPoint3 forward = rig->GetRotation() * NiPoint3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR((forward.x * toPoint.x + forward.y * toPoint.y + forward.z * toPoint.z) / distance, 1.0f, 1e-4f);
    // The window's own copy of the camera follows.
    EXPECT_FLOAT_EQ(m_window->GetCameraPosition()[0], position.x);
    EXPECT_FLOAT_EQ(m_window->GetCameraPosition()[1], position.y);
    EXPECT_FLOAT_EQ(m_window->GetCameraPosition()[2], position.z);
  }

  // The frame timer message draws a frame before the painting is read. Without it the reading
  // would show the frame from before the change under test.
  int64_t FrameBrightnessAt(POINT point) {
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    return Brightness(PaintedColour(m_window->GetWindow(), point.x, point.y));
  }

  // Created with the fixture object, so the data handler exists before SetUp runs. Members are
  // destroyed in reverse order, so being declared first it is also the last of them to go.
  std::unique_ptr<HandlerTestScope> m_handler = std::make_unique<HandlerTestScope>();
  // Held by pointer so that TearDown can destroy the window at a chosen moment, before the scene
  // roots are released.
  std::unique_ptr<VLTRenderWindow> m_window;
  EditorSceneRoots m_roots;
  bool m_hasRenderer = false;
  uint32_t m_savedMovementFlags = 0;
  // Both boxes are set by ShowHallWithBoxes and stay null in a test that does not call it.
  QRNObjectREFR* m_box = nullptr;
  QRNObjectREFR* m_otherBox = nullptr;
};

}  // namespace

TEST_F(RenderWindowCameraKeysTest, GoingToAReferenceSelectsItAndFramesItFromOutsideItsBounds) {
  // The skip ends the test body but TearDown still runs, so it has to cope with a window that has
  // no renderer.
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  QRNObjectCELL* hall = ShowHallWithBoxes(centre);
  // The camera elsewhere, inside the other box.
  m_window->GetCameraRig()->SetPosition(NiPoint3(centre.x + 200.0f, centre.y, centre.z));
  ASSERT_TRUE(m_window->GoToReference(HandleOf(m_box)));
  EXPECT_EQ(m_window->GetShownCell(), hall);
  EXPECT_EQ(m_window->GetSelectionGroup(), std::vector<uint32_t>{HandleOf(m_box).GetValue()});
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
  const float radius = m_window->GetSelection().GetRadius();
  // The box has a half-size of 32, so a sphere around it has to reach its corners, at 32 *
  // sqrt(3), about 55.4. A radius of 32 or less would mean that the selection's bound was not
  // taken from the drawn box.
  EXPECT_GT(radius, 32.0f);
  ExpectLooksAtFromOutside(m_window->GetSelection().GetCentre(), radius);
  // The box fills the middle of the next frame.
  RECT client{};
  GetClientRect(m_window->GetWindow(), &client);
  EXPECT_GT(FrameBrightnessAt(POINT{client.right / 2, client.bottom / 2}), 60);
  // A reference without a cell goes nowhere.
  auto* loose = new QRNObjectREFR();
  loose->SetFormID(0xE09, true);
  // The test holds a count of its own, since no cell owns this reference. It keeps the reference
  // alive through the handle lookups, and DecRefCount at the end gives it up.
  loose->IncRefCount();
  // A refused request must leave everything as it was: the state stays active and the first box
  // stays selected.
  EXPECT_FALSE(m_window->GoToReference(HandleOf(loose)));
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
  EXPECT_EQ(m_window->GetSelectionGroup(), std::vector<uint32_t>{HandleOf(m_box).GetValue()});
  loose->DecRefCount();
}

TEST_F(RenderWindowCameraKeysTest, DClearsThroughTheModuleSoTheGizmoGoesAndTheNextClickSelects) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  ShowHallWithBoxes(centre);
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  ASSERT_NE(module, nullptr);
  SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  // Both points are the centres of the boxes' top faces, 32 above the reference positions. They
  // are worked out before the first click, and no key in this test is expected to move the camera
  // between the clicks.
  const POINT first = ShownAt(NiPoint3(centre.x, centre.y, centre.z + 32.0f));
  const POINT second = ShownAt(NiPoint3(centre.x + 200.0f, centre.y, centre.z + 32.0f));
  Click(first);
  ASSERT_TRUE(m_window->IsSelected(HandleOf(m_box)));
  Key('E');  // translation: the gizmo sits on the box
  ASSERT_NE(module->GetGizmo(), nullptr);
  Key('D');
  EXPECT_TRUE(m_window->IsSelectionEmpty());
  // The gizmo belongs to the module and not to the selection, so an empty selection alone doesn't
  // prove that it went. If it stayed at the first box, the next click could be taken for a drag on
  // it.
  EXPECT_EQ(module->GetGizmo(), nullptr);
  Click(second);
  EXPECT_TRUE(m_window->IsSelected(HandleOf(m_otherBox)));
  EXPECT_FALSE(m_window->IsSelected(HandleOf(m_box)));
  Key('R');
}

TEST_F(RenderWindowCameraKeysTest, SevenDrawsTheSceneAsLinesAndChecksTheMenuItem) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  // The wireframe key marks its item in the main window's menu. A plain window with just that item
  // takes the main window's place, and the real one is put back at the end.
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, 40118, "Wireframe");
  SetMenu(main, menu);
  HWND previousMain = EditorStartupState::GetMainWindow();
  EditorStartupState::SetMainWindow(main);
  NiPoint3 centre;
  ShowHallWithBoxes(centre);
  // A point on the box's top face, off its diagonal and its edges.
  const POINT inside = ShownAt(NiPoint3(centre.x - 12.0f, centre.y + 20.0f, centre.z + 32.0f));
  const int64_t solid = FrameBrightnessAt(inside);
  EXPECT_GT(solid, 60);
  Key('7');
  EXPECT_TRUE(GetMenuState(menu, 40118, MF_BYCOMMAND) & MF_CHECKED);
  const int64_t lines = FrameBrightnessAt(inside);
  // The limit is relative to the solid frame: for a solid brightness of 180 the wireframe pixel
  // has to stay below 60.
  EXPECT_LT(lines, solid / 3) << solid;
  Key('7');
  EXPECT_FALSE(GetMenuState(menu, 40118, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(FrameBrightnessAt(inside), solid);
  // The previous main window is restored before this one is destroyed, so the start-up state does
  // not keep a dead handle. DestroyWindow also destroys the menu attached to the window.
  EditorStartupState::SetMainWindow(previousMain);
  DestroyWindow(main);
}

// The pathfinding debug view in its mode 2 draws its debug geometry alone;
// in another mode, or switched off, the scene is drawn again.
TEST_F(RenderWindowCameraKeysTest, ThePathfindingDebugViewsModeTwoDrawsItsDebugGeometryAlone) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  ShowHallWithBoxes(centre);
  const POINT onBox = ShownAt(NiPoint3(centre.x - 12.0f, centre.y + 20.0f, centre.z + 32.0f));
  // The debug box will stand at x + 88, so x + 76 is the same spot on its top face as the other
  // point has on the first box. It covers x + 56 to x + 120, clear of the boxes that end at x + 32
  // and begin at x + 168.
  const POINT onDebugBox = ShownAt(NiPoint3(centre.x + 76.0f, centre.y + 20.0f, centre.z + 32.0f));
  ASSERT_GT(FrameBrightnessAt(onBox), 60);
  // The point has to be dark before the debug box exists, or a bright reading later would prove
  // nothing.
  ASSERT_LT(FrameBrightnessAt(onDebugBox), 30);
  // The debug geometry: a box beside the first.
  PathingDebugDraw* pathing = PathingDebugDraw::GetSingleton();
  NiNode* debugNode = pathing->GetDebugNode();
  ASSERT_NE(debugNode, nullptr);
  NiPointer<NiTriShape> debugBox = MakeBox(NiPoint3(centre.x + 88.0f, centre.y, centre.z));
  debugNode->AttachChild(debugBox);
  debugNode->Update(0.0f);
  struct Case {
    bool on;
    int32_t mode;
    bool alone;
  };
  // Mode 2 counts only while the view is switched on; the third case keeps the mode and turns the
  // switch off. In each case exactly one of the two points is bright, which shows both that the
  // right geometry is drawn and that the other is left out.
  for (const Case& c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.on << " " << c.mode);
    pathing->SetDebugViewOn(c.on);
    pathing->SetMode(c.mode);
    EXPECT_EQ(FrameBrightnessAt(onBox) > 60, !c.alone);
    EXPECT_EQ(FrameBrightnessAt(onDebugBox) > 60, c.alone);
  }
  // The debug view is a singleton that outlives the test. It is switched off, and the box is
  // detached so that the debug node does not keep it for later tests.
  pathing->SetDebugViewOn(false);
  pathing->SetMode(0);
  debugNode->DetachChild(debugBox);
}

TEST_F(RenderWindowCameraKeysTest, CFramesTheSelectionInTheNextViewAndShiftFOrbitsIt) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  ShowHallWithBoxes(centre);
  VLTRenderWindowCamera* rig = m_window->GetCameraRig();
  m_window->SelectReference(HandleOf(m_box), true);
  const NiPoint3 middle = m_window->GetSelection().GetCentre();
  const float radius = m_window->GetSelection().GetRadius();
  const float factor = m_window->GetFramingDistanceFactor();
  EXPECT_FLOAT_EQ(factor, 3.25f);
  const int32_t view = rig->GetView();
  Key('C');
  // The views form a ring of four, so from view 3 the key leads to view 0.
  EXPECT_EQ(rig->GetView(), (view + 1) % 4);
  ExpectLooksAtFromOutside(middle, radius);
  const NiPoint3 away = rig->GetPosition() - middle;
  // Framing places the camera at the factor times the selection's radius: with 3.25, a radius of
  // 56 gives a distance of 182.
  EXPECT_NEAR(std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z), factor * radius, 0.01f);

  // Shift+F: the camera orbits the selection's centre, backed away along its view.
  rig->SetPosition(rig->GetPosition() + NiPoint3(0.0f, 0.0f, 500.0f));
  Key('F', true);
  EXPECT_TRUE(rig->IsAnchored());
  EXPECT_TRUE(rig->IsOrbiting());
  EXPECT_NEAR(rig->GetAnchor().x, middle.x, 1e-3f);
  EXPECT_NEAR(rig->GetAnchor().z, middle.z, 1e-3f);
  const NiPoint3 back = rig->GetPosition() - middle;
  EXPECT_NEAR(std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z), factor * radius, 0.05f);
  // Nothing selected: the anchor is let go.
  Key('D');
  Key('F', true);
  EXPECT_FALSE(rig->IsAnchored());
  EXPECT_FALSE(rig->IsOrbiting());
  // One C press above and three here make four, a full turn back to the starting view. These three
  // come with nothing selected, so the view advances without a selection to frame.
  for (int i = 0; i < 3; ++i) Key('C');
  EXPECT_EQ(rig->GetView(), view);
}

TEST_F(RenderWindowCameraKeysTest, AltAStopsAndRestartsTheLoadedGridFollowingTheCamera) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  auto* space = new QRNWorldSpace();
  space->SetFormID(0x4100, false);
  space->SetEditorID("Field");
  ASSERT_TRUE((*m_handler)->AddForm(space));
  QRNObjectCELL* start = (*m_handler)->NewCell("", 0, 0, space);
  ASSERT_NE(start, nullptr);
  // 28 is 16 + 8 + 4. The bit of value 4 is the one that Alt+A toggles, so the test starts with
  // the grid following the camera.
  EditorPreferences::Get().movement.uFlags.SetUnsigned(28);
  m_window->ShowCell(start, true);
  QRN* world = QRN::GetSingleton();
  ASSERT_EQ(world->GetCentreX(), 0);
  VLTRenderWindowCamera* rig = m_window->GetCameraRig();
  // Exterior cells are 4096 units wide, so this is the middle of the fourth one: 14336 / 4096 =
  // 3.5, which is cell 3.
  const float far = 2048.0f + 3.0f * 4096.0f;
  const NiPoint3 home = rig->GetPosition();
  Key('A', false, false, true);
  EXPECT_EQ(EditorPreferences::Get().movement.uFlags.GetUnsigned() & 4, 0u);
  rig->SetPosition(NiPoint3(far, home.y, home.z));
  EXPECT_EQ(world->GetCentreX(), 0);
  Key('A', false, false, true);
  EXPECT_EQ(EditorPreferences::Get().movement.uFlags.GetUnsigned() & 4, 4u);
  // The 8 extra units make this a real move after following is switched on again. The position,
  // 14344, is still in cell 3.
  rig->SetPosition(NiPoint3(far + 8.0f, home.y, home.z));
  EXPECT_EQ(world->GetCentreX(), 3);
  // The move started loading the grid around cell 3. The load is completed here, before TearDown
  // destroys the world.
  world->FinishGridLoad();
}

TEST_F(RenderWindowCameraKeysTest, F5ReloadsTheShownInteriorAndUnhidesItsReferencesAsThePreferencesSay) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  QRNObjectCELL* hall = ShowHallWithBoxes(centre);
  Setting* unhide = INIPrefSettingCollection::GetSingleton()->Find("bUnhideAllObjectsOnRefresh:General");
  ASSERT_NE(unhide, nullptr);
  const bool saved = unhide->GetBool();
  struct Case {
    bool unhide;
    ReferenceEditorVisibility after;
  } const cases[] = {{false, ReferenceEditorVisibility::kHidden}, {true, ReferenceEditorVisibility::kShown}};
  // The reloaded hall is announced as attached once more than it began to attach.
  struct AttachLog : QXTEventSink<CellAttachDetachEvent> {
    // Only events of the hall are counted, one counter for each kind, with the kind as the index.
    // The event is passed on, so the other listeners still get it.
    QXEventResult ProcessEvent(const CellAttachDetachEvent* event, QXTEventSource<CellAttachDetachEvent>*) override {
      if (event->m_cell == hall) ++counts[event->m_kind];
      return QXEventResult::Continue;
    }
    QRNObjectCELL* hall = nullptr;
    int counts[4] = {};
  } log;
  // A local class can't use the variables of the function around it, so the hall is handed over
  // here, before the log is registered.
  log.hall = hall;
  QRN::GetSingleton()->AddEventSink(&log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unhide);
    unhide->SetBool(c.unhide);
    SetReferenceEditorVisibility(HandleOf(m_box), ReferenceEditorVisibility::kHidden);
    // The log runs through both cases, so the counters are read before the key and only their
    // growth is compared.
    const int attached = log.counts[CellAttachDetachEvent::kAttached];
    const int announced = log.counts[CellAttachDetachEvent::kAttachEnd];
    Key(VK_F5, false, false, true);  // Alt does not count for F keys
    EXPECT_EQ(QRN::GetSingleton()->GetCurrentInteriorCell(), hall);
    EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
    EXPECT_EQ(GetReferenceEditorVisibility(HandleOf(m_box)), c.after);
    // If the reload attaches the hall once, the end of attaching has to be announced twice.
    EXPECT_EQ(log.counts[CellAttachDetachEvent::kAttachEnd] - announced,
              log.counts[CellAttachDetachEvent::kAttached] - attached + 1);
  }
  // The log is a local object, so it has to leave the source's list before the test returns.
  QRN::GetSingleton()->UnregisterSink(&log);
  SetReferenceEditorVisibility(HandleOf(m_box), ReferenceEditorVisibility::kShown);
  unhide->SetBool(saved);
}

// After F5 the selection holds only what is drawn: a selected reference no
// longer in a loaded cell leaves it, and so does one the reload gave no 3D
// (these boxes have no base object to load). The box drawn again on a
// reloaded reference is read in the reference edit program test.
TEST_F(RenderWindowCameraKeysTest, F5DropsSelectedReferencesThatAreNoLongerLoadedOrDrawn) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  QRNObjectCELL* hall = ShowHallWithBoxes(centre);
  VLTRenderWindowSelection& selection = m_window->GetSelection();
  selection.Add(HandleOf(m_box));
  selection.Add(HandleOf(m_otherBox));
  ASSERT_EQ(selection.GetCount(), 2u);
  // The other box leaves the hall: nothing loads it again.
  ASSERT_TRUE(hall->RemoveReference(m_otherBox));
  Key(VK_F5);
  EXPECT_EQ(QRN::GetSingleton()->GetCurrentInteriorCell(), hall);
  // The first box is still in the hall, but its 3D was made by hand. The reload has no base object
  // to build it from, so the reference ends without 3D and leaves the selection for that reason,
  // while the other one leaves because its cell no longer holds it.
  EXPECT_EQ(m_box->Get3D(), nullptr);
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
  hall->AddReference(m_otherBox);
}

TEST_F(RenderWindowCameraKeysTest, AReleasedKeyReachesTheActiveModuleOnlyWhileInputIsOn) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  EditModuleFactoryScope registered(g_keyUpCountingFactory, "KeyUpCountingEditModule");
  ASSERT_EQ(VLTRenderWindowEditModuleManager::FindFactory("KeyUpCountingEditModule"), &g_keyUpCountingFactory);
  ASSERT_TRUE(VLTRenderWindowEditModuleManager::Get().SelectModule("KeyUpCountingEditModule"));
  // The manager hands out the base class. The cast both reaches the key list and proves that the
  // module now active is the counting one.
  auto* module = dynamic_cast<KeyUpCountingModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  SendMessageA(m_window->GetWindow(), WM_KEYUP, VK_SHIFT, 1);
  m_window->SetFlag(VLTRenderWindow::kFlagInput, false);
  SendMessageA(m_window->GetWindow(), WM_KEYUP, 'Q', 1);
  m_window->SetFlag(VLTRenderWindow::kFlagInput, true);
  SendMessageA(m_window->GetWindow(), WM_KEYUP, 'S', 1);
  // 'Q' was released while the input flag was off and has to be absent, while 'S' shows that the
  // keys come through again once the flag is back.
  EXPECT_EQ(module->keys, (std::vector<uint32_t>{VK_SHIFT, 'S'}));
}

TEST_F(RenderWindowCameraKeysTest, TheCaptionShowsTheSelectionsMemoryShareWhenItIsMeasured) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiPoint3 centre;
  ShowHallWithBoxes(centre);
  Setting* perSelection = INISettingCollection::GetSingleton()->Find("bUpdateMNumberForSelected:General");
  ASSERT_NE(perSelection, nullptr);
  const bool saved = perSelection->GetBool();
  const auto caption = [this]() {
    char text[512] = "";
    GetWindowTextA(m_window->GetWindow(), text, sizeof(text));
    return std::string(text);
  };
  // First with the setting off: a selection must leave the caption without the selected share.
  perSelection->SetBool(false);
  m_window->UpdateMemoryStats(false);
  m_window->SelectReference(HandleOf(m_box), true);
  EXPECT_EQ(caption().find("Selected M#:"), std::string::npos) << caption();
  m_window->ClearSelection(true);

  perSelection->SetBool(true);
  m_window->UpdateMemoryStats(false);
  EXPECT_EQ(m_window->GetMemorySelected(), 0u);
  m_window->SelectReference(HandleOf(m_box), true);
  // The box's geometry and its texture, "textures/box.dds", once.
  const uint64_t geometry = VLTSceneInfo::MeasureGeometryMemory(m_box->Get3D());
  ASSERT_GT(geometry, 0u);
  const NiTexture* texture = nullptr;
  // A lambda can't name itself, so it is kept in a std::function and reaches that by reference.
  // The walk accepts null, because a node's child array may have empty slots, and keeps the last
  // texture found; the box has a single shape.
  const std::function<void(NiAVObject*)> findTexture = [&](NiAVObject* object) {
    if (NiGeometry* shape = object != nullptr ? object->IsGeometry() : nullptr) {
      auto* shader = NiDynamicCast<QXShaderProperty>(shape->GetShaderProperty());
      if (shader != nullptr && shader->GetBaseTexture() != nullptr) texture = shader->GetBaseTexture();
    }
    NiNode* node = object != nullptr ? object->IsNode() : nullptr;
    for (uint32_t i = 0; node != nullptr && i < node->GetArrayCount(); ++i) findTexture(node->GetAt(i));
  };
  findTexture(m_box->Get3D());
  ASSERT_NE(texture, nullptr);
  const uint64_t box = geometry + VLTSceneInfo::ComputeTextureSize(texture);
  // The texture has to add something, or the next check could not tell whether it was counted.
  ASSERT_GT(box, geometry);
  EXPECT_EQ(m_window->GetMemorySelected(), box);
  char share[128] = "";
  VLTSceneInfo::FormatMemoryUsage(box, share, sizeof(share), false);
  EXPECT_NE(caption().find(std::string("Hall [Free camera, perspective] - M#: ")), std::string::npos) << caption();
  // The same formatter makes the expected text, so the comparison holds whatever unit it picks for
  // the size.
  EXPECT_NE(caption().find(std::string("     Selected M#: ") + share + "      Without selected M#: "), std::string::npos)
      << caption();
  m_window->ClearSelection(true);
  EXPECT_EQ(m_window->GetMemorySelected(), 0u);
  perSelection->SetBool(saved);
}

namespace {

// Fixture for keys that need no dialog: a window object is built but not shown, and key presses go
// straight to the hotkey dispatch instead of through window messages.
class RenderWindowKeyRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = std::make_unique<VLTRenderWindow>();
    InstallRenderWindowHotkeys();
  }
  void TearDown() override {
    HoldModifiers(false, false, false);
    // Exactly the active module's rows, as a module switch leaves them.
    UnregisterAllHotkeys();
    if (VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule())
      active->RegisterHotkeys();
    m_window.reset();
  }
  static VLTRenderWindowEditModule* Module() {
    // With no active module in the manager, the keys act on the module that the hotkey rows use,
    // so the tests look at that one.
    VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
    return active != nullptr ? active : GetHotkeyModule();
  }
  static void Press(uint32_t key, bool shift, bool ctrl, bool alt) {
    HoldModifiers(shift, ctrl, alt);
    DispatchRenderWindowKey(key);
    HoldModifiers(false, false, false);
  }
  std::unique_ptr<VLTRenderWindow> m_window;
};

}  // namespace

TEST_F(RenderWindowKeyRowsTest, TheFourScalingKeysNameWhatAScalingDragChanges) {
  struct Case {
    uint32_t key;
    bool ctrl, alt;
    int32_t target;
  } const cases[] = {{'S', false, false, 1}, {'S', true, true, 2}, {'S', false, true, 3}, {'B', false, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // 0 is none of the four expected targets, so a key that does nothing can't pass on the value
    // of the case before it.
    Module()->SetScalingTarget(0);
    Press(c.key, false, c.ctrl, c.alt);
    EXPECT_EQ(Module()->GetScalingTarget(), c.target);
  }
  Module()->SetScalingTarget(0);
}

TEST_F(RenderWindowKeyRowsTest, DeletePasteAndPasteInPlaceAskForTheRedraw) {
  struct Case {
    uint32_t key;
    bool shift, ctrl;
  } const cases[] = {{VK_DELETE, false, false}, {'V', false, true}, {'V', true, true}, {'D', false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The flag is cleared before every press, so each key has to raise it by itself. The window is
    // new and nothing was selected in it, so the flag is asked for even when there is nothing to
    // delete.
    m_window->SetFlag(VLTRenderWindow::kFlagMemory, false);
    Press(c.key, c.shift, c.ctrl, false);
    EXPECT_NE(m_window->GetFlags() & VLTRenderWindow::kFlagMemory, 0u);
  }
}

TEST_F(RenderWindowKeyRowsTest, ShiftCCullsAllButLandWithTheMarkerCategoriesAndComesBack) {
  ReportCapture capture;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(world, nullptr);
  const ShowHideOptions::Category markers[] = {ShowHideOptions::kMarkers, ShowHideOptions::kWater,
                                               ShowHideOptions::kStatics, ShowHideOptions::kActors};
  // The key is a toggle: the first press hides and the second brings everything back, so the loop
  // relies on starting with nothing culled.
  for (bool culled : {true, false}) {
    SCOPED_TRACE(culled);
    Press('C', true, false, false);
    // Each node type is one bit of the mask. Bit 4, value 16, follows the key, while bit 2, value
    // 4, stays clear in both passes.
    EXPECT_EQ((QRN::GetHiddenNodeTypeMask() & (1u << 4)) != 0, culled);
    EXPECT_EQ((QRN::GetHiddenNodeTypeMask() & (1u << 2)) != 0, false);  // land stays
    EXPECT_EQ(QXCullingProcess::IsNonLandCulled(), culled);
    for (ShowHideOptions::Category category : markers) EXPECT_EQ(ShowHideOptions::IsShown(category), !culled);
  }
  QRN::Destroy();
}

// The brush the user left is the brush of the next run: the five landscape
// preferences are read at start-up and kept on every change of the brush.
TEST(LandscapeBrushPreferences, TheBrushIsReadFromThePreferencesFileAndWrittenBackAfterAnEdit) {
  VLTLandscapeColorState fresh;
  EXPECT_EQ(fresh.falloffPercent, 75);
  EXPECT_FLOAT_EQ(fresh.targetHeight, 10.0f);
  EXPECT_EQ(fresh.brushRadius, 5);
  EXPECT_EQ(fresh.maxOpacity, 100);
  EXPECT_EQ(fresh.flags, 1u);

  TemporaryWorkingFolder folder;
  // The state is shared by all windows and held here by reference, so the copy on the next line
  // has to be taken before the file is read.
  VLTLandscapeColorState& state = VLTRenderWindow::GetLandscapeColors();
  const VLTLandscapeColorState savedState = state;
  LandscapeBrushSettings& brush = EditorPreferences::Get().landscapeBrush;
  const int32_t saved[4] = {brush.iRadius.GetInt(), brush.iFalloff.GetInt(), brush.iOpacity.GetInt(),
                            brush.iFlags.GetInt()};
  const float savedHeight = brush.fDrawHeight.GetFloat();
  const bool savedMaximize = EditorPreferences::Get().bMaximizeEditor.GetBool();
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before it is read. None of the five values is a default, so each check fails if its key was
  // not read.
  std::ofstream(kEditorPrefsINIFile) << "[Landscape]\niRadius=7\niFalloff=40\niOpacity=60\nfDrawHeight=25.5\niFlags=3\n";
  ReadEditorSettingFiles();
  EXPECT_EQ(state.brushRadius, 7);
  EXPECT_EQ(state.falloffPercent, 40);
  EXPECT_EQ(state.maxOpacity, 60);
  EXPECT_FLOAT_EQ(state.targetHeight, 25.5f);
  EXPECT_EQ(state.flags, 3u);

  // The falloff edited in the landscape window is what the file keeps at exit.
  RegisterDialogClassClone("LandClass");
  HWND dialog = LandscapeEditDialog::Create(nullptr);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, 1002, "33");
  // The change notice is sent directly, so the dialog has handled the new text by the time the
  // state is checked.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1002)));
  EXPECT_EQ(state.falloffPercent, 33);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  UnregisterClassA("LandClass", nullptr);
  SaveEditorPreferences(false, false);
  EXPECT_EQ(GetPrivateProfileIntA("Landscape", "iFalloff", 0, kEditorPrefsINIFile), 33);
  // The radius that came from the file has to survive the save unchanged, next to the edited
  // falloff.
  EXPECT_EQ(GetPrivateProfileIntA("Landscape", "iRadius", 0, kEditorPrefsINIFile), 7);

  // Both the brush state and the preferences behind it are restored, since restoring one alone
  // would leave the two disagreeing for later tests.
  state = savedState;
  brush.iRadius.SetInt(saved[0]);
  brush.iFalloff.SetInt(saved[1]);
  brush.iOpacity.SetInt(saved[2]);
  brush.iFlags.SetInt(saved[3]);
  brush.fDrawHeight.SetFloat(savedHeight);
  EditorPreferences::Get().bMaximizeEditor.SetBool(savedMaximize);
}

// The batch-action window's list follows every change of the selection.
TEST(RenderWindowSelectionLists, AddingRemovingAndClearingRefillTheBatchActionList) {
  ASSERT_TRUE(RegisterEditorResources());
  VLTRenderWindow window;
  // The base object is a local shared by all three references, so they are released at the end of
  // the test, before it goes out of scope.
  QRNObjectSTAT rock;
  std::vector<QRNObjectREFR*> references;
  for (int i = 0; i < 3; ++i) {
    references.push_back(new QRNObjectREFR());
    references.back()->SetBaseObject(&rock);
  }
  VLTRefBatchActionDialog& batch = VLTRefBatchActionDialog::GetInstance();
  // The dialog is a single instance and Toggle switches it: this call opens it and the one near
  // the end closes it, which the null window confirms.
  batch.Toggle(nullptr);
  ASSERT_NE(batch.GetWindow(), nullptr);
  // The list box is asked anew on each call, so the count is what the window shows and not a
  // number kept by the test.
  const auto rows = [&batch]() { return SendDlgItemMessageA(batch.GetWindow(), 1018, LB_GETCOUNT, 0, 0); };
  VLTRenderWindowSelection& selection = window.GetSelection();
  for (QRNObjectREFR* reference : references) selection.Add(HandleOf(reference));
  EXPECT_EQ(rows(), 3);
  EXPECT_TRUE(selection.Remove(HandleOf(references[1])));
  EXPECT_EQ(rows(), 2);
  selection.Clear(true);
  EXPECT_EQ(rows(), 0);
  batch.Toggle(nullptr);
  EXPECT_EQ(batch.GetWindow(), nullptr);
  for (QRNObjectREFR* reference : references) QRNObjectREFR::Release(reference);
}

// The dialog without a renderer: its first placement, the menu item that
// follows its size, the focus byte, the repaint when files close or load,
// and the go-to of a world position.
TEST(RenderWindowDialog, ItOpensInTheMainWindowsUpperRightQuarterAndAnswersItsShellMessages) {
  TemporaryWorkingFolder folder;  // no stored placement
  HandlerTestScope handler;
  RegisterDialogClassClone("MonitorClass");
  const bool noRenderer = EditorShellSettings::bNoRenderer.GetBool();
  EditorShellSettings::bNoRenderer.SetBool(true);
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 100, 80, 800, 600, nullptr, nullptr, nullptr,
                              nullptr);
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, 40423, "Render window");
  SetMenu(main, menu);
  HWND previousMain = EditorStartupState::GetMainWindow();
  EditorStartupState::SetMainWindow(main);
  {
    // The inner block ends the render window's life before the main window it was shown with is
    // destroyed and the renderer setting is put back.
    VLTRenderWindow window;
    window.Show(main, nullptr);
    HWND dialog = window.GetWindow();
    ASSERT_NE(dialog, nullptr);
    RECT area{};
    GetClientRect(main, &area);
    // The expected place is worked out in screen coordinates, as GetWindowRect reports them: the
    // main window's client area, less one border on each side, then its right half and upper half.
    // An inner area 782 by 559 gives a dialog 391 wide and 279 high, starting 391 from its left.
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    POINT corner{area.left + bx, area.top + by};
    ClientToScreen(main, &corner);
    const int width = area.right - area.left - 2 * bx, height = area.bottom - area.top - 2 * by;
    RECT placed{};
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, corner.x + width / 2);
    EXPECT_EQ(placed.top, corner.y);
    EXPECT_EQ(placed.right - placed.left, width / 2);
    EXPECT_EQ(placed.bottom - placed.top, height / 2);

    // The size messages are sent by hand, so only the dialog's answer to them is tested, which is
    // the check mark in the main window's menu.
    SendMessageA(dialog, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(GetMenuState(menu, 40423, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    EXPECT_TRUE(GetMenuState(menu, 40423, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(dialog, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(VLTRenderWindow::HasLostFocus());
    SendMessageA(dialog, WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(VLTRenderWindow::HasLostFocus());

    // Files closed or loaded: the whole dialog is painted again.
    window.ListenToDataHandler();
    // WM_PAINT is reported for as long as part of the window is invalid, so each one is dispatched
    // until none is left. Otherwise a repaint still due from opening the dialog would pass for the
    // one that the event has to cause.
    MSG paint{};
    while (PeekMessageA(&paint, dialog, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&paint);
    handler->SendEditorEvent(QRNDataHandlerEditorEvent::kFilesClosed);
    EXPECT_TRUE(PeekMessageA(&paint, dialog, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    // A world position: the camera looks at it from the module's framing factor.
    window.GoToPosition(NiPoint3(500.0f, -300.0f, 40.0f));
    // A bare position has no radius to multiply, so the camera stands at the framing factor
    // itself, whereas a selection is framed at the factor times its radius.
    const NiPoint3 camera = window.GetCameraRig()->GetPosition();
    const NiPoint3 away = camera - NiPoint3(500.0f, -300.0f, 40.0f);
    EXPECT_NEAR(std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z), window.GetFramingDistanceFactor(),
                1e-3f);
    EXPECT_FLOAT_EQ(window.GetCameraPosition()[0], camera.x);
    EXPECT_EQ(window.GetState(), VLTRenderWindow::kActive);
  }
  EditorStartupState::SetMainWindow(previousMain);
  DestroyWindow(main);
  EditorShellSettings::bNoRenderer.SetBool(noRenderer);
  UnregisterClassA("MonitorClass", nullptr);
}
