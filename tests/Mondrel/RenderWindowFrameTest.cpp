// The render window's frames in process: its dialog makes the renderer
// (llvmpipe over EGL), the second half of start-up gives it the scene roots,
// ShowCell puts the camera above an interior and one WM_TIMER draws a frame,
// read back as the dialog paints it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "Mondrel/misc/Previews/QRNRenderControl.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/Regions/RegionWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowBorder.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/EditModuleFactoryScope.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Profile.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/D3D9TestSupport.h"
#include "QXShader/LightTestSupport.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QXShader/QXRenderer.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "tests/Mondrel/Pathfinding/NavMeshCellFixtures.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXFadeNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QRNShared/Sky/Sun.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXResource/ResourceTestSupport.h"
#include "QXCore/FrameTimer.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "bench/LitSceneBenchSupport.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// The colour the dialog's own painting gives client point (x, y), 0xRRGGBB; -1 when nothing covers it.
int64_t PaintedColour(HWND window, int x, int y) {
  std::vector<Win32PaintOperation> operations;
  if (!Win32PaintAndRecord(window, &operations)) return -1;
  int64_t colour = -1;
  for (const Win32PaintOperation& op : operations) {
    if (op.kind != Win32PaintOperation::Kind::Image || x < op.rect.left || y < op.rect.top || x >= op.rect.right ||
        y >= op.rect.bottom)
      continue;
    const long u = (x - op.rect.left) * op.imageWidth / (op.rect.right - op.rect.left);
    const long v = (y - op.rect.top) * op.imageHeight / (op.rect.bottom - op.rect.top);
    colour = op.pixels[static_cast<size_t>(v) * static_cast<size_t>(op.imageWidth) + u] & 0xFFFFFFu;
  }
  return colour;
}

// Directional ambient light of the given grey from every side.
void SetGreyAmbient(float grey) {
  float ambient[18];
  for (float& value : ambient) value = grey;
  const float tint[3] = {0.0f, 0.0f, 0.0f};
  QXShaderManager::SetDirectionalAmbient(ambient, tint, 1.0f);
}

// The preview's host: a dialog whose owner-drawn item the render control draws into.
constexpr int kPreviewItem = 2175;
QRNRenderControl* g_previewControl = nullptr;

INT_PTR CALLBACK PreviewHostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  INT_PTR result = 0;
  if (g_previewControl != nullptr && g_previewControl->HandleMessage(dialog, message, wParam, lParam, &result))
    return result;
  return FALSE;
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
  box->Update(0.0f);
  if (auto* shared = dynamic_cast<QXLightingShaderMaterial*>(property->GetMaterial()))
    shared->OnLoadTextureSet(nullptr, nullptr, false);
  QXShaderManager::PrepareObject(box, 0, 0);
  return box;
}

// The image-space shader package, built once from the FX sources.
const std::vector<uint8_t>& ImageSpacePackage() {
  static std::vector<uint8_t> s_bytes;
  if (s_bytes.empty()) {
    std::string error;
    EXPECT_TRUE(FxpPack::BuildImageSpaceShaders(TARNWICK_SOURCE_DIR "/QXShader/Shaders/ImageSpace", &s_bytes, &error))
        << error;
  }
  return s_bytes;
}

int64_t Brightness(int64_t colour) { return ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF); }

class RenderWindowFrameTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    const std::vector<uint8_t> texture = LitSceneBench::Texture();
    m_folder.Write("textures/box.dds", std::string(texture.begin(), texture.end()));
    // The lighting programs compile from the FX source on first use.
    std::filesystem::create_directories("data/shaders");
    std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
    std::ofstream("data/shaders/Lighting.fx", std::ios::binary) << source.rdbuf();
    // The image-space chain the scene goes through on its way to the window.
    const std::vector<uint8_t>& imageSpace = ImageSpacePackage();
    std::filesystem::create_directories("data/SHADERSFX");
    std::ofstream("data/SHADERSFX/Imagespace002.fxp", std::ios::binary)
        .write(reinterpret_cast<const char*>(imageSpace.data()), static_cast<std::streamsize>(imageSpace.size()));
    // What start-up sets up before the render window: the shaders' static data.
    QXShaderSDM::Startup();
    RegisterDialogClassClone("MonitorClass");
    // A smaller shadow mask left by an earlier run; the dialog's creation
    // sets it back to full size.
    if (Setting* quarter = INIPrefSettingCollection::GetSingleton()->Find("iShadowMaskQuarter:Display")) quarter->SetInt(2);
    // The scenes here are laid out for a shown cell seen from 1000 units above.
    m_cellCameraDistance = INIPrefSettingCollection::GetSingleton()->Find("fCellCameraInitialDistance:General");
    if (m_cellCameraDistance != nullptr) {
      m_savedCellCameraDistance = m_cellCameraDistance->GetFloat();
      m_cellCameraDistance->SetFloat(1000.0f);
    }
    // The tree manager, made at start-up before the render window.
    if (QXTreeManager::GetSingleton() == nullptr) m_trees.reset(QXTreeManager::Create());
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    m_hasRenderer = QXRendererSetup::GetRenderer() != nullptr;
    QXShader::SetCompileOnDemand(true);
    CreateEditorSceneRoots(m_roots);
    m_window->SetSceneRoots(&m_roots);
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
  }

  void TearDown() override {
    m_window->SetSceneRoots(nullptr);
    if (QRN::GetSingletonOrNull() != nullptr) QRN::Destroy();
    m_window.reset();
    if (m_trees != nullptr) {
      m_trees->Shutdown();
      m_trees.reset();
    }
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
    if (m_cellCameraDistance != nullptr) m_cellCameraDistance->SetFloat(m_savedCellCameraDistance);
    // The placement the window saved on closing or moving leaves the preferences file again.
    char preferences[300];
    std::snprintf(preferences, sizeof(preferences), ".\\%s", EditorStartupState::GetApplicationName(4));
    for (const char* part : {"X", "Y", "W", "H"}) {
      WritePrivateProfileStringA("常规", (std::string(VLTRenderWindow::kCaption) + " " + part).c_str(), nullptr,
                                 preferences);
    }
    ResourceSystemTest::TearDown();
  }

  // A worldspace of the handler's, null when the handler refuses it.
  QRNWorldSpace* AddWorldSpace(uint32_t formID, const char* editorID) {
    auto* space = new QRNWorldSpace();
    space->SetFormID(formID, false);
    space->SetEditorID(editorID);
    return (*m_handler)->AddForm(space) ? space : nullptr;
  }

  // A textured, lit box of half-size 32 at position under the object root.
  void AddBox(const NiPoint3& position) {
    m_roots.m_objectRoot->AttachChild(MakeBox(position));
    m_roots.m_sceneRoot->Update(0.0f);
  }

  // A reference of cell at position whose 3D is a drawn box (a fade node it owns) under the object root.
  QRNObjectREFR* AddDrawnReference(QRNObjectCELL* cell, uint32_t formID, const NiPoint3& position) {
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
    m_roots.m_sceneRoot->Update(0.0f);
    return reference;
  }

  std::unique_ptr<HandlerTestScope> m_handler = std::make_unique<HandlerTestScope>();
  std::unique_ptr<VLTRenderWindow> m_window;
  std::unique_ptr<QXTreeManager> m_trees;
  EditorSceneRoots m_roots;
  Setting* m_cellCameraDistance = nullptr;
  float m_savedCellCameraDistance = 256.0f;
  bool m_hasRenderer = false;
};

}  // namespace

TEST_F(RenderWindowFrameTest, OneTimerTickDrawsTheShownInteriorWithTheBoxAtItsProjectedCentre) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(m_window->GetViewport(), nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  // The camera is 256 units above the cell's centre point, looking down.
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  const NiPoint3 camera = m_window->GetCameraRig()->GetPosition();
  EXPECT_FLOAT_EQ(camera.x, centre.x);
  EXPECT_FLOAT_EQ(camera.y, centre.y);
  const Setting* distance = INIPrefSettingCollection::GetSingleton()->Find("fCellCameraInitialDistance:General");
  ASSERT_NE(distance, nullptr);
  EXPECT_FLOAT_EQ(camera.z, centre.z + distance->GetFloat());
  AddBox(NiPoint3(centre.x + 40.0f, centre.y, centre.z));
  // The interior's light: an even grey ambient from every direction.
  SetGreyAmbient(0.6f);
  const uint32_t frames = m_window->GetViewport()->GetFramesDrawn();
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  ASSERT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames + 1);
  // Where the box's top projects to in the client area.
  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
      NiPoint3(centre.x + 40.0f, centre.y, centre.z + 32.0f), u, v));
  const int x = static_cast<int>(u * static_cast<float>(client.right)),
            y = static_cast<int>((1.0f - v) * static_cast<float>(client.bottom));
  const int64_t boxColour = PaintedColour(dialog, x, y);
  const int64_t cornerColour = PaintedColour(dialog, 2, 2);
  EXPECT_EQ(cornerColour, 0x000000) << std::hex << cornerColour;
  ASSERT_GE(boxColour, 0);
  // The box's texture under the lighting: clearly lit, not the background.
  EXPECT_GT(Brightness(boxColour), 60) << std::hex << boxColour;
}

// The hall's image space with no cinematic saturation, with the
// image-space effects on and off: the box drawn grey only through the chain.
TEST_F(RenderWindowFrameTest, TheScenePassesThroughTheCellsImageSpaceSoNoSaturationTurnsTheBoxGrey) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  auto* imageSpace = new QRNImageSpace();
  imageSpace->SetFormID(0x941, false);
  imageSpace->SetValue(QRNImageSpace::kSaturation, 0.0f);
  (*m_handler)->AddForm(imageSpace);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  hall->SetImageSpaceForm(imageSpace);
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  AddBox(NiPoint3(centre.x, centre.y, centre.z));
  SetGreyAmbient(0.6f);
  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
      NiPoint3(centre.x, centre.y + 16.0f, centre.z + 32.0f), u, v));
  const int x = static_cast<int>(u * static_cast<float>(client.right)),
            y = static_cast<int>((1.0f - v) * static_cast<float>(client.bottom));
  struct Case {
    bool effects;
    bool grey;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    ImageSpaceManager::SetEffectsSwitch(c.effects);
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    const int64_t colour = PaintedColour(dialog, x, y);
    ASSERT_GE(colour, 0);
    const int red = int(colour >> 16) & 0xFF, green = int(colour >> 8) & 0xFF, blue = int(colour) & 0xFF;
    const int spread = std::max({red, green, blue}) - std::min({red, green, blue});
    EXPECT_GT(Brightness(colour), 60) << c.effects << std::hex << " " << colour;
    if (c.grey) {
      EXPECT_LE(spread, 3) << std::hex << colour;
    } else {
      EXPECT_GE(spread, 40) << std::hex << colour;
    }
  }
  ImageSpaceManager::SetEffectsSwitch(true);
}

// The hall has no image space of its own: the engine's defaults. The lit box
// on the dark background keeps its exposure frame after frame and comes out
// as the tone map and cinematic values of the defaults make its colour.
TEST_F(RenderWindowFrameTest, ManyFramesUnderTheDefaultImageSpaceKeepTheLitBoxAtItsToneMappedColour) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  // The sky lights an interior with the cell's directional ambient: a mid grey.
  ASSERT_NE(hall->GetLightingData(), nullptr);
  for (uint32_t& colour : hall->GetLightingData()->m_directionalAmbient.m_colors) colour = 0x808080;
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  AddBox(NiPoint3(centre.x, centre.y, centre.z));
  SetGreyAmbient(0.5f);
  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
      NiPoint3(centre.x, centre.y + 16.0f, centre.z + 32.0f), u, v));
  const int x = static_cast<int>(u * static_cast<float>(client.right)),
            y = static_cast<int>((1.0f - v) * static_cast<float>(client.bottom));
  // The box as lit, without the chain.
  ImageSpaceManager::SetEffectsSwitch(false);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  const int64_t raw = PaintedColour(dialog, x, y);
  ImageSpaceManager::SetEffectsSwitch(true);
  ASSERT_GE(raw, 0);
  float lit[3];
  for (int k = 0; k < 3; ++k) lit[k] = float((raw >> (16 - 8 * k)) & 0xFF) / 255.0f;
  ASSERT_GT(Brightness(raw), 60) << std::hex << raw;
  ASSERT_LT(*std::max_element(lit, lit + 3), 0.6f) << std::hex << raw;  // below the bloom threshold
  // What the defaults make of it: Reinhard's operator keeping 0.15 squared of
  // the highlights, saturation 0.9, brightness 1.5, contrast 1.1.
  const ImageSpaceData defaults;
  const float* w = defaults.m_afData;
  float mapped[3];
  for (int k = 0; k < 3; ++k) mapped[k] = lit[k] * (1.0f + w[5] * w[5] * lit[k]) / (1.0f + lit[k]);
  const float grey = 0.2125f * mapped[0] + 0.7154f * mapped[1] + 0.0721f * mapped[2];
  int expected[3];
  for (int k = 0; k < 3; ++k) {
    const float c = ((grey + (mapped[k] - grey) * w[9]) * w[10] - 0.5f) * w[11] + 0.5f;
    expected[k] = static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  }
  for (int frame = 1; frame <= 60; ++frame) {
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    if (frame != 1 && frame != 60) continue;
    const int64_t colour = PaintedColour(dialog, x, y);
    ASSERT_GE(colour, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(int((colour >> (16 - 8 * k)) & 0xFF), expected[k], 4)
          << "frame " << frame << " channel " << k << std::hex << " lit " << raw << " drawn " << colour;
    }
  }
  EXPECT_EQ(PaintedColour(dialog, 2, 2), 0x000000);
}

TEST_F(RenderWindowFrameTest, TheFramesDefaultStatesCullCounterClockwiseFacesAndTestDepth) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  NiDX9RenderState* state = NiDX9Renderer::GetRenderer()->GetRenderState();
  ASSERT_NE(state, nullptr);
  state->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  state->SetRenderState(D3DRS_ZENABLE, FALSE);
  NiWindow::ResetRenderStates();
  EXPECT_EQ(state->GetRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
  EXPECT_EQ(state->GetRenderState(D3DRS_ZENABLE), uint32_t(TRUE));
  EXPECT_EQ(state->GetRenderState(D3DRS_ZFUNC), uint32_t(D3DCMP_LESSEQUAL));
}

TEST_F(RenderWindowFrameTest, APreviewDrawsThroughTheViewportIntoItsOwnItem) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ASSERT_EQ(QXRenderer::GetRendererWindow(), m_window->GetViewport());
  Win32DialogTemplate t;
  t.caption = "Preview Host";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 300;
  t.cy = 200;
  t.items.push_back({WORD(kPreviewItem), "Static", "", WS_VISIBLE | SS_OWNERDRAW, 0, 20, 10, 100, 80});
  Win32RegisterDialogTemplate("PreviewFrameHost", t);
  HWND dialog = CreateDialogParamA(nullptr, "PreviewFrameHost", nullptr, &PreviewHostProc, 0);
  ASSERT_NE(dialog, nullptr);
  QRNDialog::CreateExtraList(dialog);
  {
    const uint32_t record[3] = {uint32_t(kPreviewItem), 0, 0};
    QRNRenderControl control(dialog, record);
    g_previewControl = &control;
    ASSERT_NE(control.GetRenderTarget(), nullptr);
    // The camera 200 units south of the box, looking north.
    control.GetCamera()->SetRotate(
        NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    control.GetCameraRoot()->SetTranslate(NiPoint3(0.0f, -200.0f, 0.0f));
    control.GetCameraRoot()->Update(0.0f);
    control.AttachObject(MakeBox(NiPoint3(0.0f, 0.0f, 0.0f)));
    control.GetSceneRoot()->Update(0.0f);
    SetGreyAmbient(0.6f);
    HWND item = GetDlgItem(dialog, kPreviewItem);
    RECT client{};
    GetClientRect(item, &client);
    const int64_t centre = PaintedColour(item, client.right / 2, client.bottom / 2);
    const int64_t corner = PaintedColour(item, 1, 1);
    ASSERT_GE(centre, 0);
    EXPECT_GT(Brightness(centre), 60) << std::hex << centre;
    EXPECT_EQ(corner, 0x000000) << std::hex << corner;
    g_previewControl = nullptr;
  }
  QRNDialog::DestroyExtraList(dialog);
  DestroyWindow(dialog);
}

TEST_F(RenderWindowFrameTest, FramesRunOnlyWhileActiveOutsideAFrameAndNotForARepeatedKey) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char* what;
    void (*prepare)(VLTRenderWindow&);
    UINT message;
    LPARAM lParam;
    bool draws;
  } cases[] = {
      {"timer while active", [](VLTRenderWindow& w) { w.Activate(); }, WM_TIMER, 0, true},
      {"timer while suspended", [](VLTRenderWindow& w) { w.Suspend(); }, WM_TIMER, 0, false},
      {"timer while closed", [](VLTRenderWindow& w) { w.Deactivate(); }, WM_TIMER, 0, false},
      {"timer inside a frame", [](VLTRenderWindow& w) { w.SetFlag(VLTRenderWindow::kFlagInFrame, true); }, WM_TIMER,
       0, false},
      {"a key", [](VLTRenderWindow& w) { w.Activate(); }, WM_KEYDOWN, 1, true},
      {"a repeated key", [](VLTRenderWindow& w) { w.Activate(); }, WM_KEYDOWN, 1 | (1 << 30), false},
      {"a key with input off", [](VLTRenderWindow& w) { w.SetFlag(VLTRenderWindow::kFlagInput, false); }, WM_KEYDOWN,
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_window->Activate();
    m_window->SetFlag(VLTRenderWindow::kFlagInFrame, false);
    m_window->SetFlag(VLTRenderWindow::kFlagInput, true);
    c.prepare(*m_window);
    const uint32_t frames = m_window->GetViewport()->GetFramesDrawn();
    SendMessageA(dialog, c.message, c.message == WM_TIMER ? VLTRenderWindow::kFrameTimer : 'A', c.lParam);
    EXPECT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames + (c.draws ? 1u : 0u));
  }
  m_window->SetFlag(VLTRenderWindow::kFlagInFrame, false);
  m_window->SetFlag(VLTRenderWindow::kFlagInput, true);
  m_window->Activate();
  // The key pressed is let go: no hotkey stays held for the tests after.
  SendMessageA(dialog, WM_KEYUP, 'A', 1);
  EXPECT_EQ(GetLastHotkeyFunction(), nullptr);
}

// The fade nodes and the water's scroll step by the frame timer's step: a
// frame after a wait longer than the cap (a dialog held open) steps by the
// cap, and with a fixed step by that step however long the wait.
TEST_F(RenderWindowFrameTest, AFrameAfterALongWaitFadesAndScrollsTheWaterByTheFrameTimersStep) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  const FrameTimer savedTimer = GetFrameTimer();
  const float savedFade = QXFadeNode::GetFrameTime();
  const float savedShader = QXShaderManager::GetFrameTime();
  struct Case {
    const char* what;
    float fixedStepMs;
    int waitMs;
    float step;
  } cases[] = {
      {"real time past the cap", 0.0f, 400, FrameTimer::kMaxFrameStepMs / 1000.0f},
      {"a fixed step", 50.0f, 250, 0.05f},
  };
  m_window->Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetFrameTimer().SetFixedStep(c.fixedStepMs);
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    EXPECT_FLOAT_EQ(QXFadeNode::GetFrameTime(), c.step);
    EXPECT_FLOAT_EQ(QXShaderManager::GetFrameTime(), c.step);
  }
  GetFrameTimer() = savedTimer;
  QXFadeNode::SetFrameTime(savedFade);
  QXShaderManager::SetFrameTime(savedShader);
}

TEST_F(RenderWindowFrameTest, TheNextFrameAppliesTheShadowScenesQueuedLightAdditionAndRemoval) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ShadowSceneNode* node = ShadowSceneNode::Get(0);
  ASSERT_NE(node, nullptr);
  NiPointer<NiPointLight> point = LightTest::PointLight(500.0f);
  QXLightPtr light = node->AddLight(point, false);
  SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(node->FindLight(point), light);  // the queued addition is attached by the frame
  node->QueueLightRemoval(light);
  EXPECT_EQ(node->FindLight(point), light);
  SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(node->FindLight(point), nullptr);
}

// Ctrl+Shift+C culls the selected references' 3D; a light reference's scene
// light leaves the shadow scene with it and comes back when it shows again.
TEST_F(RenderWindowFrameTest, SelectionCullingTakesASelectedLightsSceneLightAwayAndBringsItBack) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ShadowSceneNode* node = ShadowSceneNode::Get(0);
  ASSERT_NE(node, nullptr);
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("LampHall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* lamp = AddDrawnReference(hall, 0xC61, centre);
  NiPointer<NiPointLight> point = LightTest::PointLight(500.0f, centre);
  lamp->SetLight(point);
  node->AddLight(point, false);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  ASSERT_NE(node->FindLight(point), nullptr);
  QXPointerHandle<QRNObjectREFR> handle;
  lamp->GetHandle(handle);
  m_window->SelectReference(handle, false);
  for (bool culled : {true, false}) {
    SCOPED_TRACE(culled);
    Win32SetKeyDown(VK_CONTROL, true);
    Win32SetKeyDown(VK_SHIFT, true);
    SendMessageA(dialog, WM_KEYDOWN, 'C', 0);  // its frame applies the light's change
    Win32SetKeyDown(VK_CONTROL, false);
    Win32SetKeyDown(VK_SHIFT, false);
    SendMessageA(dialog, WM_KEYUP, 'C', 0);
    EXPECT_EQ(lamp->Get3D()->GetAppCulled(), culled);
    EXPECT_EQ(node->FindLight(point) == nullptr, culled);
  }
  m_window->ClearSelection(false);
  lamp->SetLight(nullptr);
  node->RemoveLight(point);
}

TEST_F(RenderWindowFrameTest, TheInteriorStartCellOpensInTheRenderWindowWithTheCameraAboveIt) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  const uint32_t previous = EditorShellSettings::uEditorStartInteriorID.GetUnsigned();
  EditorShellSettings::uEditorStartInteriorID.SetUnsigned(hall->GetFormID());
  QRNObjectCELL* opened = nullptr;
  float position[3] = {0.0f, 0.0f, 0.0f};
  OpenStartCell(&opened, position);
  EditorShellSettings::uEditorStartInteriorID.SetUnsigned(previous);
  EXPECT_EQ(opened, hall);
  EXPECT_EQ(QRN::GetSingleton()->GetCurrentInteriorCell(), hall);
  EXPECT_EQ(m_window->GetShownCell(), hall);
  EXPECT_EQ(m_window->GetCurrentCell(), hall);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  EXPECT_FLOAT_EQ(m_window->GetCameraRig()->GetPosition().x, centre.x);
  EXPECT_GT(m_window->GetCameraRig()->GetPosition().z, centre.z);
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
}

TEST_F(RenderWindowFrameTest, AResizedDialogGetsABackBufferOfItsClientSizeWithTheNextFrame) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  NiDX9Renderer* renderer = QXRendererSetup::GetRenderer();
  RECT client{};
  GetClientRect(dialog, &client);
  // The first frame takes the dialog's client size for the back buffer.
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  ASSERT_EQ(renderer->GetDefaultRenderTargetGroup()->GetWidth(), static_cast<uint32_t>(client.right));
  SetWindowPos(dialog, nullptr, 0, 0, 420, 330, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(dialog, &client);
  ASSERT_GT(client.right, 0);
  EXPECT_EQ(renderer->GetDefaultRenderTargetGroup()->GetWidth(), static_cast<uint32_t>(client.right));
  EXPECT_EQ(renderer->GetDefaultRenderTargetGroup()->GetHeight(), static_cast<uint32_t>(client.bottom));
  EXPECT_EQ(m_window->GetViewport()->GetPresentedWidth(), static_cast<uint32_t>(client.right));
  // The pool was made again for the new size.
  EXPECT_NE(QXShaderManager::GetTextureManager(), nullptr);
  // The camera's frustum follows the new aspect.
  const NiFrustum& frustum = m_window->GetCameraRig()->GetSceneCamera()->GetViewFrustum();
  EXPECT_FLOAT_EQ(frustum.m_fTop, 0.5f * static_cast<float>(client.bottom) / static_cast<float>(client.right));
}

TEST_F(RenderWindowFrameTest, GoingToAStaleReferenceChangesNothingAndLeavesTheWindowActive) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  const NiPoint3 before = m_window->GetCameraRig()->GetPosition();
  m_window->Suspend();
  EXPECT_FALSE(m_window->GoToReference(QXPointerHandle<QRNObjectREFR>()));
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
  EXPECT_EQ(m_window->GetShownCell(), hall);
  EXPECT_FLOAT_EQ(m_window->GetCameraRig()->GetPosition().z, before.z);
}

TEST_F(RenderWindowFrameTest, ClosingTheDialogKeepsItsPlacementUnderItsFixedCaption) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  SetWindowPos(dialog, nullptr, 40, 50, 420, 330, SWP_NOZORDER);
  RECT shown{};
  GetWindowRect(dialog, &shown);
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kClosed);
  int placement[4] = {};
  ASSERT_TRUE(LoadWindowPlacement(VLTRenderWindow::kCaption, placement));
  EXPECT_EQ(placement[2], shown.right - shown.left);
  EXPECT_EQ(placement[3], shown.bottom - shown.top);
  // A closed window draws no frames until it is shown again.
  const uint32_t frames = m_window->GetViewport()->GetFramesDrawn();
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames);
  m_window->Show(nullptr, nullptr);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames + 1);
}

// The dialog loads its six cursors, the program's drawn ones and the arrow;
// without an edit module a mouse move shows the arrow.
TEST_F(RenderWindowFrameTest, TheDialogHoldsItsSixCursorsAndAMouseMoveShowsTheArrow) {
  ASSERT_NE(m_window->GetWindow(), nullptr);
  const int resources[VLTRenderWindow::kCursorCount] = {186, 0, 185, 184, 276, 278};
  for (int i = 0; i < VLTRenderWindow::kCursorCount; ++i) {
    SCOPED_TRACE(i);
    HCURSOR expected = resources[i] != 0 ? LoadEditorCursor(resources[i]) : LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(m_window->GetCursorHandle(i), expected);
    Win32CursorImage image;
    EXPECT_EQ(Win32GetCursorImage(expected, &image), resources[i] != 0);
  }
  EXPECT_EQ(m_window->GetCursorHandle(VLTRenderWindow::kCursorCount), nullptr);
  SetCursor(LoadEditorCursor(184));
  SendMessageA(m_window->GetWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(RenderWindowFrameTest, TheCaptionIsFixedWithoutACellAndNamesTheShownCellsViewAndProjection) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  char caption[512] = "";
  GetWindowTextA(dialog, caption, sizeof(caption));
  EXPECT_STREQ(caption, "窗口渲染");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  GetWindowTextA(dialog, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Hall [Free camera, perspective] - M#: ");
}

TEST_F(RenderWindowFrameTest, AFrameCastsFromTheFourShadowLightsNearestTheViewAndGivesTheMaskBack) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ShadowSceneNode* node = ShadowSceneNode::Get(0);
  ASSERT_NE(node, nullptr);
  const bool shadows = EditorShellSettings::bDrawShadows.GetBool();
  EditorShellSettings::bDrawShadows.SetBool(true);
  NiWindow::SetShadowsEnabled(true);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  AddBox(centre);
  // Five shadow lights below the camera, farther off the view axis one by one.
  std::vector<NiPointer<NiPointLight>> kits;
  for (int i = 0; i < 5; ++i) {
    kits.push_back(LightTest::PointLight(100.0f, NiPoint3(centre.x + 60.0f * float(4 - i), centre.y, centre.z + 40.0f)));
    ShadowSceneNode::LightParams params;
    params.m_bCastsShadow = true;
    params.m_fFieldOfView = 4.0f;  // one parabolic map
    node->AddLight(kits.back(), params);
  }
  SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  const std::vector<QXShadowLight*>& taken = m_window->GetViewport()->GetFrameShadowLights();
  ASSERT_EQ(taken.size(), NiWindow::kMaxShadowLights);
  // Nearest the axis first, the farthest left out; each in its own mask channel.
  for (uint32_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i]->GetLight(), kits[4 - i]) << i;
    EXPECT_EQ(taken[i]->GetMaskIndex(), i);
  }
  EXPECT_EQ(node->GetDeferredShadowMask(), nullptr);
  for (NiPointer<NiPointLight>& kit : kits) node->RemoveLight(kit);
  NiWindow::SetShadowsEnabled(shadows);
  EditorShellSettings::bDrawShadows.SetBool(shadows);
}

// Depth of field and the water read the frame's depth: each frame of the
// shown cell resolves it once into the depth texture, and only that scene.
TEST_F(RenderWindowFrameTest, EachFrameOfTheShownCellResolvesItsDepthIntoTheDepthTextureOnce) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ASSERT_TRUE(QXShaderManager::IsINTZSupported());
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  AddBox(centre);
  const IDirect3DDevice9* device = NiDX9Renderer::GetRenderer()->GetD3DDevice();
  const uint32_t before = device->GetRenderStateRecord().m_counts.m_depthResolves;
  for (int frame = 1; frame <= 2; ++frame) {
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    EXPECT_EQ(device->GetRenderStateRecord().m_counts.m_depthResolves, before + uint32_t(frame));
  }
  NiTexture* depth = QXShaderManager::GetDepthTexture();
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth, QXShaderManager::GetINTZDepthTexture(0, 0));
  // Other views drawn with the main accumulator resolve nothing.
  EXPECT_FALSE(m_window->GetViewport()->GetMainAccumulator()->m_bDepthTextureOn);
}

TEST_F(RenderWindowFrameTest, EachFrameRunsTheSunsQueryOnceOnTheScenesDepth) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  Sun* sun = Sky::GetSingleton()->GetSun();
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(sun->GetQueryGeometry(), nullptr);
  QXOcclusionQuery::SetQueriesForced(true);
  for (int frame = 1; frame <= 2; ++frame) {
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    EXPECT_TRUE(sun->IsQueryActive());
    EXPECT_EQ(sun->GetAccumulator()->GetPassesRendered(), 1u);  // begun afresh each frame
  }
  QXOcclusionQuery::SetQueriesForced(false);
  EXPECT_TRUE(sun->GetQueryGeometry()->GetAppCulled());
}

TEST_F(RenderWindowFrameTest, TheDialogsCreationSetsTheShadowMaskToFullSize) {
  const Setting* quarter = INIPrefSettingCollection::GetSingleton()->Find("iShadowMaskQuarter:Display");
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->GetInt(), 4);
}

// Each test runs in a process of its own: only the dialog's creation made it.
TEST_F(RenderWindowFrameTest, TheDialogsCreationMakesThePathfindingDebugDrawing) {
  PathingDebugDraw* draw = PathingDebugDraw::GetSingletonOrNull();
  ASSERT_NE(draw, nullptr);
  EXPECT_FALSE(draw->IsDebugViewOn());
  EXPECT_EQ(draw->GetMode(), 0);
  ASSERT_NE(draw->GetDebugNode(), nullptr);
  EXPECT_STREQ(draw->GetDebugNode()->GetName().c_str(), "PathingDebugDraw");
  EXPECT_EQ(PathingDebugDraw::GetSingleton(), draw);
}

TEST(NiWindowShadowMask, ALightsScreenRectangleBecomesPixelsOfTheMask) {
  struct Case {
    int32_t quarter;
    float screen[4];
    int32_t expected[4];
  } cases[] = {
      {4, {-0.5f, 0.5f, 0.0f, 1.0f}, {250, 750, 300, 0}},
      {2, {-0.5f, 0.5f, 0.0f, 1.0f}, {125, 375, 150, 0}},
      {4, {-1.0f, 1.0f, -1.0f, 1.0f}, {0, 1000, 600, 0}},
  };
  Setting* quarter = INIPrefSettingCollection::GetSingleton()->Find("iShadowMaskQuarter:Display");
  ASSERT_NE(quarter, nullptr);
  const int32_t previous = quarter->GetInt();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quarter);
    quarter->SetInt(c.quarter);
    uint32_t width = 0, height = 0;
    NiWindow::GetShadowMaskSize(1000, 600, &width, &height);
    EXPECT_EQ(width, 1000u * uint32_t(c.quarter) / 4);
    EXPECT_EQ(height, 600u * uint32_t(c.quarter) / 4);
    int32_t rect[4];
    NiWindow::ToShadowMaskRect(c.screen, width, height, rect);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rect[i], c.expected[i]) << i;
  }
  quarter->SetInt(previous);
}

TEST(NiWindowShadowMask, TheLightsKeyIsTwiceTheDistanceOffTheViewAxisPlusTheDistanceAlongItLessTheRadius) {
  // The camera at the origin looks along +x.
  NiCamera camera;
  camera.Update(0.0f);
  struct Case {
    NiPoint3 centre;
    float radius;
    float key;
  } cases[] = {
      {NiPoint3(100, 0, 0), 10.0f, 2.0f * -10.0f + 90.0f},
      {NiPoint3(100, 50, 0), 10.0f, 2.0f * 40.0f + 90.0f},
      {NiPoint3(0, 0, 30), 40.0f, 2.0f * -10.0f - 40.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NiWindow::ShadowLightKey(c.centre, c.radius, camera), c.key);
}

// The 3 x 3 grid of a worldspace whose cells have flat land: ShowCell of
// the middle cell makes the worldspace current, moves the loaded grid to the
// cell and loads it, each cell's land built and attached under the scene.
TEST_F(RenderWindowFrameTest, AnExteriorCellShownLoadsTheGridAroundItWithItsLand) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  QRNWorldSpace* world = AddWorldSpace(0x4000, "Field");
  ASSERT_NE(world, nullptr);
  std::vector<QRNObjectCELL*> cells;
  for (int32_t y = -1; y <= 1; ++y) {
    for (int32_t x = -1; x <= 1; ++x) {
      QRNObjectCELL* cell = (*m_handler)->NewCell("", x, y, world);
      ASSERT_NE(cell, nullptr);
      QRNObjectLAND* land = cell->GetOrCreateLand();
      ASSERT_NE(land, nullptr);
      ASSERT_TRUE(land->LoadData(false, false));
      // Flat, facing up, in one green vertex colour.
      for (auto& quad : land->GetLandData()->colours)
        for (LandColour& colour : quad) colour = LandColour{0.25f, 0.5f, 0.125f, 1.0f};
      for (auto& quad : land->GetLandData()->normals)
        for (QRNPoint3& normal : quad) normal = QRNPoint3{0.0f, 0.0f, 1.0f};
      land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData | QRNObjectLAND::kFlagColours |
                         QRNObjectLAND::kFlagDataLoaded | QRNObjectLAND::kFlagSeamsSettled);
      cells.push_back(cell);
    }
  }
  m_window->ShowCell(cells[4], true);
  EXPECT_EQ(QRN::GetSingleton()->GetCurrentWorldSpace(), world);
  EXPECT_EQ(m_window->GetShownCell(), cells[4]);
  EXPECT_EQ(m_window->GetCurrentCell(), cells[4]);
  EXPECT_EQ(m_window->GetState(), VLTRenderWindow::kActive);
  for (QRNObjectCELL* cell : cells) {
    QRNObjectLAND* land = cell->GetLand();
    ASSERT_NE(land, nullptr);
    ASSERT_NE(land->GetQuadMesh(0), nullptr) << cell->GetGridX() << ", " << cell->GetGridY();
    EXPECT_NE(land->GetQuadMesh(0)->GetParent(), nullptr) << cell->GetGridX() << ", " << cell->GetGridY();
  }
  // The camera stands over the middle cell's centre, above its land.
  EXPECT_FLOAT_EQ(m_window->GetCameraRig()->GetPosition().x, 2048.0f);
  EXPECT_GT(m_window->GetCameraRig()->GetPosition().z, QRNObjectLAND::kDefaultHeight);
  world->InitItem();  // makes its distant-terrain manager
  ASSERT_NE(world->GetTerrainManager(), nullptr);
  // One frame shows the land's vertex colour below the camera: green over
  // red and blue, whatever the image space makes of its brightness.
  HWND dialog = m_window->GetWindow();
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  RECT client{};
  GetClientRect(dialog, &client);
  const int64_t colour = PaintedColour(dialog, client.right / 2, client.bottom / 2);
  ASSERT_GE(colour, 0);
  const int red = int(colour >> 16) & 0xFF, green = int(colour >> 8) & 0xFF, blue = int(colour) & 0xFF;
  // The vertex colour's green is twice its red and four times its blue.
  // The sky of a worldspace without a climate lights it white, and the tone
  // map compresses the brighter land towards grey: green still leads by half
  // again, and the land is not white.
  EXPECT_GT(green, 0x18) << std::hex << colour;
  EXPECT_LT(green, 0xF0) << std::hex << colour;
  EXPECT_GT(2 * green, 3 * red) << std::hex << colour;
  EXPECT_GT(2 * green, 3 * blue) << std::hex << colour;
  // With LOD shown, the frame's distant-terrain update makes the shown
  // worldspace's manager the current one and publishes the loaded square
  // around the grid's centre cell to the renderer.
  VLTTerrainManager::SetShowLOD(true);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(VLTTerrainManager::GetCurrent(), world->GetTerrainManager());
  float area[4] = {};
  QXRenderer::GetLoadedArea(area);
  const QRN* manager = QRN::GetSingleton();
  const float half = float(manager->GetGridDimension() / 2 * 2 + 1) * 2048.0f;
  EXPECT_FLOAT_EQ(area[0], manager->GetCentreX() * 4096.0f + 2048.0f);
  EXPECT_FLOAT_EQ(area[1], manager->GetCentreY() * 4096.0f + 2048.0f);
  EXPECT_FLOAT_EQ(area[2], half);
  EXPECT_FLOAT_EQ(area[3], half);
  VLTTerrainManager::SetShowLOD(false);
  QXRenderer::SetLoadedArea(0.0f, 0.0f, 0.0f, 0.0f);
}

// The camera flown east over the border of the shown exterior cell: past
// the hysteresis square the loaded grid re-centres on the cell below the
// camera and loads the column coming in; a move back inside the square
// leaves it; in an interior the camera's moves leave the exterior grid alone.
TEST_F(RenderWindowFrameTest, TheLoadedGridFollowsTheCameraAcrossACellBorder) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  QRNWorldSpace* space = AddWorldSpace(0x4000, "Field");
  ASSERT_NE(space, nullptr);
  QRNObjectCELL* start = (*m_handler)->NewCell("", 0, 0, space);
  ASSERT_NE(start, nullptr);
  m_window->ShowCell(start, true);
  QRN* world = QRN::GetSingleton();
  ASSERT_EQ(world->GetCentreX(), 0);
  VLTRenderWindowCamera* rig = m_window->GetCameraRig();
  const uint32_t dimension = world->GetGridDimension();
  // The threshold from the middle of the centre cell: 4096, or 3072 for a 3 x 3 grid.
  const float threshold = dimension == 3 ? 3072.0f : 4096.0f;
  const float y = rig->GetPosition().y;
  const float z = rig->GetPosition().z;

  // Just inside the square: no re-centre.
  rig->SetPosition(NiPoint3(2048.0f + threshold - 8.0f, y, z));
  EXPECT_EQ(world->GetCentreX(), 0);
  // Past it: the grid's centre is the camera's cell and the east column comes in.
  rig->SetPosition(NiPoint3(2048.0f + threshold + 8.0f, y, z));
  EXPECT_EQ(world->GetCentreX(), 1);
  EXPECT_EQ(world->GetCentreY(), 0);
  world->FinishGridLoad();
  const int32_t east = 1 + int32_t(dimension / 2);
  QRNObjectCELL* incoming = (*m_handler)->GetCellFromCellCoord(east, 0, space, false);
  ASSERT_NE(incoming, nullptr);
  EXPECT_EQ(incoming->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  EXPECT_EQ(world->GetGrid()->GetCell(dimension - 1, dimension / 2), incoming);
  EXPECT_EQ(m_window->GetCurrentCell(), (*m_handler)->GetCellFromCellCoord(1, 0, space, false));
  // Back over the border but inside the new centre's square: the grid stays.
  rig->SetPosition(NiPoint3(4096.0f - 8.0f, y, z));
  EXPECT_EQ(world->GetCentreX(), 1);
  EXPECT_EQ(m_window->GetCurrentCell(), start);

  // An interior shown: the camera flies anywhere without moving the grid.
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  ASSERT_NE(hall, nullptr);
  m_window->ShowCell(hall, true);
  ASSERT_EQ(world->GetCurrentInteriorCell(), hall);
  const int32_t savedX = world->GetCentreX();
  rig->SetPosition(NiPoint3(40000.0f, 40000.0f, z));
  EXPECT_EQ(world->GetCentreX(), savedX);
}

// The camera's water table in an interior: no cell, no water flag, the
// water above the camera, the camera at the water height, and the camera
// inside a placed water volume (a closed mesh owned by a water activator's
// reference), each as the rig tells the water system.
TEST_F(RenderWindowFrameTest, TheCameraKnowsItsWaterFromTheCellAndFromAWaterVolumeAroundIt) {
  VLTRenderWindowCamera* rig = m_window->GetCameraRig();
  ASSERT_NE(rig, nullptr);
  QRN::CreateWaterSystem();
  QRNWaterSystem* system = QRNWaterSystem::GetSingleton();
  ASSERT_NE(system, nullptr);
  // No cell shown.
  rig->SetPosition(NiPoint3(0.0f, 0.0f, 50.0f));
  rig->UpdateWaterState();
  EXPECT_EQ(system->GetCameraWaterHeight(), -FLT_MAX);
  EXPECT_FALSE(system->IsCameraUnderWater());
  auto* lake = new QRNWaterForm();
  lake->SetFormID(0x950, false);
  (*m_handler)->AddForm(lake);
  // The cell's own water, in an exterior: without the water flag none, else
  // under it only below its height.
  const bool ownsPhysics = QRNObjectCELL::GetExteriorPhysicsWorld() == nullptr;
  if (ownsPhysics) QRNObjectCELL::InitWorldPhysics();
  QRNWorldSpace* space = AddWorldSpace(0x4001, "Shore");
  ASSERT_NE(space, nullptr);
  QRNObjectCELL* shore = (*m_handler)->NewCell("", 0, 0, space);
  ASSERT_NE(shore, nullptr);
  shore->SetWaterType(lake);
  m_window->ShowCell(shore, false);
  struct Case {
    bool water;
    float z;
    float height;
    bool under;
  };
  for (const Case& c : {Case{false, 50.0f, -FLT_MAX, false}, Case{true, 50.0f, 100.0f, true},
                        Case{true, 100.0f, 100.0f, false}}) {
    // Set after the move, whose grid load gives every cell of the grid water.
    rig->SetPosition(NiPoint3(2000.0f, 2000.0f, c.z));
    shore->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, c.water);
    shore->SetWaterHeight(100.0f);
    rig->UpdateWaterState();
    EXPECT_EQ(system->GetCameraWaterHeight(), c.height) << c.water << " " << c.z;
    EXPECT_EQ(system->IsCameraUnderWater(), c.under) << c.water << " " << c.z;
    EXPECT_EQ(system->GetCameraWaterType(), c.under ? lake : nullptr) << c.water << " " << c.z;
  }
  // An interior has no water of its own: only a placed volume puts the camera under water.
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Flooded");
  hall->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  m_window->ShowCell(hall, false);
  phxWorld* world = hall->GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  // A water volume 200 units on a side around (1000, 0, 300), its reference at Z 400.
  auto* pool = new QRNWaterForm();
  pool->SetFormID(0x951, false);
  (*m_handler)->AddForm(pool);
  auto* activator = new QRNObjectACTI();
  activator->SetFormID(0x952, false);
  activator->SetWaterForm(pool);
  (*m_handler)->AddForm(activator);
  QXPointerHandle<QRNObjectREFR> handle;
  QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
  QXHandleRefPointer<QRNObjectREFR> reference;
  ASSERT_TRUE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference);
  reference->SetBaseObject(activator);
  reference->SetPosition({1000.0f, 0.0f, 400.0f});
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetOwner(reference.Get());
  NiPointer<NiNode> volumeNode = new NiNode;
  fade->AttachChild(volumeNode);
  fade->SetTranslate(NiPoint3(1000.0f, 0.0f, 300.0f));
  fade->Update(0.0f);
  hkpTriangleMeshCinfo mesh;
  const float half = 100.0f / 69.99125f;
  for (int corner = 0; corner < 8; ++corner)
    mesh.m_vertices.push_back({corner & 1 ? half : -half, corner & 2 ? half : -half, corner & 4 ? half : -half, 0.0f});
  for (uint32_t index : {0u, 1u, 3u, 0u, 3u, 2u, 4u, 7u, 5u, 4u, 6u, 7u, 0u, 5u, 1u, 0u, 4u, 5u,
                         2u, 3u, 7u, 2u, 7u, 6u, 0u, 2u, 6u, 0u, 6u, 4u, 1u, 7u, 3u, 1u, 5u, 7u})
    mesh.m_indices.push_back(index);
  hkpRigidBodyCinfo info;
  info.m_shape = std::make_shared<hkpBvTreeShape>(mesh);
  info.m_position = world->ToWorldPosition(NiPoint3(1000.0f, 0.0f, 300.0f));
  auto* volume = new phxCollisionObject(new phxRigidBody(info));
  volumeNode->SetCollisionObject(volume);
  world->AddObject(volume);
  for (int pass = 0; pass < 2; ++pass) {  // the second finds the same volume again
    rig->SetPosition(NiPoint3(1000.0f, 0.0f, 300.0f));
    rig->UpdateWaterState();
    EXPECT_EQ(rig->GetWaterVolume(), volume) << pass;
    EXPECT_EQ(system->GetCameraWaterHeight(), 400.0f) << pass;
    EXPECT_TRUE(system->IsCameraUnderWater()) << pass;
    EXPECT_EQ(system->GetCameraWaterType(), pool) << pass;
  }
  // Out of the volume.
  rig->SetPosition(NiPoint3(1000.0f, 0.0f, 600.0f));
  rig->UpdateWaterState();
  EXPECT_FALSE(system->IsCameraUnderWater());
  EXPECT_EQ(system->GetCameraWaterHeight(), -FLT_MAX);
  world->RemoveObject(volume);
  volumeNode->SetCollisionObject(nullptr);
  reference->SetBaseObject(nullptr);
  if (ownsPhysics) QRNObjectCELL::ReleaseWorldPhysics();
}

namespace {
std::vector<QRNObjectREFR*> g_walked;
QRNObjectREFR* g_walkStop = nullptr;
int32_t RecordWalkedReference(QRNObjectREFR* reference) {
  g_walked.push_back(reference);
  return reference == g_walkStop ? 5 : 1;
}
}  // namespace

// The loaded interior's references are walked from the last to the first
// until one answers other than 1; a frame asked to refresh the lights walks
// them all and clears its flag.
TEST_F(RenderWindowFrameTest, TheLoadedReferencesAreWalkedLastFirstUntilOneAnswersOtherThanOne) {
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Walked");
  std::vector<QRNObjectREFR*> placed;
  for (int i = 0; i < 3; ++i) {
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
    QXHandleRefPointer<QRNObjectREFR> reference;
    ASSERT_TRUE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) && reference);
    hall->AddReference(reference.Get());
    placed.push_back(reference.Get());
  }
  m_window->ShowCell(hall, false);
  g_walked.clear();
  g_walkStop = nullptr;
  EXPECT_EQ(VLTRenderWindow::WalkLoadedReferences(&RecordWalkedReference), 1);
  EXPECT_EQ(g_walked, (std::vector<QRNObjectREFR*>{placed[2], placed[1], placed[0]}));
  g_walked.clear();
  g_walkStop = placed[1];
  EXPECT_EQ(VLTRenderWindow::WalkLoadedReferences(&RecordWalkedReference), 5);
  EXPECT_EQ(g_walked, (std::vector<QRNObjectREFR*>{placed[2], placed[1]}));
  if (m_hasRenderer) {
    m_window->RequestLightUpdate();
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    EXPECT_EQ(m_window->GetFlags() & VLTRenderWindow::kFlagLights, 0u);
  }
}

TEST_F(RenderWindowFrameTest, TheTreeManagerCullsForTheRenderWindowsSceneCamera) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ASSERT_NE(QXTreeManager::GetSingleton(), nullptr);
  QXTreeManager::CullingCamera* culling = QXTreeManager::GetSingleton()->GetCullingCamera();
  ASSERT_NE(culling, nullptr);
  EXPECT_EQ(culling->GetCamera(), m_window->GetCameraRig()->GetSceneCamera());
}

TEST(VLTSceneInfo, AMemoryFigureIsItsShareOfTheLoadedAreasBudgetInTheLargestUnitItPasses) {
  struct Case {
    uint64_t bytes;
    const char* text;
  };
  // Without a world the budget is the whole cap, 177 MB.
  for (const Case& c : {Case{512, "0.00% (512 bytes / 177.00 MB)"}, Case{2048, "0.00% (2.00 KB / 177.00 MB)"},
                        Case{18559795, "10.00% (17.70 MB / 177.00 MB)"}}) {
    char text[128];
    VLTSceneInfo::FormatMemoryUsage(c.bytes, text, sizeof(text), false);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
  char text[128];
  VLTSceneInfo::FormatMemoryUsage(1048576 * 5, text, sizeof(text), true);
  EXPECT_STREQ(text, "50.00% (5.00 MB / 10.00 MB)");
}

// The shown interior's geometry memory goes into the caption's "M#" figure.
TEST_F(RenderWindowFrameTest, TheCaptionShowsTheLoadedAreasGeometryMemoryAgainstTheBudget) {
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  ASSERT_NE(hall->Get3D(), nullptr);
  NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(32.0f));
  hall->Get3D()->AttachChild(box);
  const NiGeometryData* data = box->GetModelData();
  const uint64_t perVertex = (data->GetVertices() != nullptr ? 12 : 0) + (data->GetColors() != nullptr ? 16 : 0) +
                             (data->GetNormals() != nullptr ? 12 : 0) + (data->GetTextureSets() != 0 ? 8 : 0);
  const uint64_t expected = perVertex * data->GetVertexCount();
  ASSERT_GT(expected, 0u);
  EXPECT_EQ(VLTSceneInfo::MeasureGeometryMemory(hall->Get3D()), expected);
  m_window->UpdateMemoryStats(false);
  EXPECT_EQ(m_window->GetMemoryTotal(), expected);
  char figure[128];
  VLTSceneInfo::FormatMemoryUsage(expected, figure, sizeof(figure), false);
  char caption[512] = "";
  GetWindowTextA(m_window->GetWindow(), caption, sizeof(caption));
  EXPECT_NE(std::string(caption).find(std::string("- M#: ") + figure), std::string::npos) << caption;
  hall->Get3D()->DetachChild(box);
}

// With the memory frame on, the border shows from 0.85 of the budget in the
// warning colour and from the budget on in the over-limit colour.
TEST_F(RenderWindowFrameTest, TheMemoryBorderShowsFromEightyFivePercentAndTurnsOverLimitAtTheBudget) {
  HWND dialog = m_window->GetWindow();
  VLTRenderWindowBorder* border = m_window->GetBorder();
  ASSERT_NE(border, nullptr);
  EXPECT_TRUE(border->IsLaidOut());
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, VLTRenderWindowBorder::kTop)));
  Setting* frame = INISettingCollection::GetSingleton()->Find("bRenderWindowMemoryUsageFrame:General");
  ASSERT_NE(frame, nullptr);
  frame->SetBool(true);
  struct Case {
    uint64_t total;
    bool shown;
    COLORREF colour;
  };
  const uint64_t budget = 1000000;
  for (const Case& c : {Case{849999, false, CLR_INVALID}, Case{850000, true, RGB(128, 128, 0)},
                        Case{999999, true, RGB(128, 128, 0)}, Case{1000000, true, RGB(128, 0, 0)}}) {
    border->Paint(c.total, budget);
    EXPECT_EQ(border->IsVisible(), c.shown) << c.total;
    for (int id : {VLTRenderWindowBorder::kTop, VLTRenderWindowBorder::kBottom, VLTRenderWindowBorder::kLeft,
                   VLTRenderWindowBorder::kRight})
      EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, id)) != FALSE, c.shown) << c.total << " " << id;
    if (c.shown) {
      EXPECT_EQ(border->GetLastColour(), c.colour) << c.total;
    }
  }
  // The right strip keeps to the client's right edge.
  RECT client{}, strip{};
  GetClientRect(dialog, &client);
  GetWindowRect(GetDlgItem(dialog, VLTRenderWindowBorder::kRight), &strip);
  POINT corner{strip.right, strip.bottom};
  ScreenToClient(dialog, &corner);
  EXPECT_EQ(corner.x, client.right);
  frame->SetBool(false);
}

TEST_F(RenderWindowFrameTest, ABoxBesideAPlacedLightIsInItsLightListAndLeavesItOnceTheLightIsHidden) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  NiPointer<NiTriShape> box = MakeBox(NiPoint3(centre.x, centre.y, centre.z));
  m_roots.m_objectRoot->AttachChild(box);
  // A red light form's reference just above the box's +X edge.
  auto* lamp = new QRNObjectLIGH();
  lamp->SetEditorID("RedLamp");
  lamp->SetRadius(160);
  lamp->SetColor(255, 0, 0);
  ASSERT_TRUE((*m_handler)->AddForm(lamp));
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(lamp);
  NiPointer<QXFadeNode> node = new QXFadeNode();
  node->SetTranslate(NiPoint3(centre.x + 40.0f, centre.y, centre.z + 48.0f));
  reference->Store3D(node);
  m_roots.m_objectRoot->AttachChild(node);
  m_roots.m_sceneRoot->Update(0.0f);
  NiLight* built = QRNObjectLIGH::RebuildReferenceLight(reference);
  ASSERT_NE(built, nullptr);
  auto frame = [&] {
    const uint32_t frames = m_window->GetViewport()->GetFramesDrawn();
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    EXPECT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames + 1);
  };
  frame();  // the shadow scene takes the queued light in
  // As a reference's 3D is when its cell attaches it, after the light.
  ShadowSceneNode::Get(0)->RegisterObject(box, false);
  frame();
  frame();  // the frames keep the static box in the light's list
  QXLight* scene = ShadowSceneNode::Get(0)->FindLight(built);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->HasGeometry(box));
  EXPECT_FLOAT_EQ(scene->GetRadius(), 160.0f);
  auto* property = NiDynamicCast<QXShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  ASSERT_NE(property->GetRenderPassList(), nullptr);
  ASSERT_NE(*property->GetRenderPassList(), nullptr);
  EXPECT_EQ((*property->GetRenderPassList())->m_ucLightCount, 2u);  // the sun and the red light
  // The drawn top face: the half under the light redder than the far half.
  RECT client{};
  GetClientRect(dialog, &client);
  auto painted = [&](float x) {
    float u = 0.0f, v = 0.0f;
    EXPECT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
        NiPoint3(centre.x + x, centre.y, centre.z + 32.0f), u, v));
    return PaintedColour(dialog, static_cast<int>(u * static_cast<float>(client.right)),
                         static_cast<int>((1.0f - v) * static_cast<float>(client.bottom)));
  };
  const int64_t nearLit = painted(24.0f), farLit = painted(-24.0f);
  ASSERT_GE(nearLit, 0);
  ASSERT_GE(farLit, 0);

  // Hidden in the editor, the light leaves the scene and the box's passes.
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  SetReferenceEditorVisibility(handle, ReferenceEditorVisibility::kHidden);
  frame();
  frame();
  EXPECT_EQ(ShadowSceneNode::Get(0)->FindLight(built), nullptr);
  EXPECT_EQ((*property->GetRenderPassList())->m_ucLightCount, 1u);
  // Against the same pixels without the light: the light adds red only, and
  // far more of it on the half beneath it.
  const int64_t nearDark = painted(24.0f), farDark = painted(-24.0f);
  auto red = [](int64_t colour) { return (colour >> 16) & 0xFF; };
  EXPECT_GT(red(nearLit), red(nearDark) + 40) << std::hex << nearLit << " " << nearDark;
  EXPECT_GT(red(nearLit) - red(nearDark), red(farLit) - red(farDark) + 20)
      << std::hex << nearLit << " " << nearDark << " " << farLit << " " << farDark;
  // Green and blue stay (within the tone map's coupling of the channels
  // through the pixel's luminance).
  auto channel = [](int64_t colour, int shift) { return int((colour >> shift) & 0xFF); };
  for (int shift : {8, 0}) {
    EXPECT_NEAR(channel(nearLit, shift), channel(nearDark, shift), 3) << std::hex << nearLit << " " << nearDark;
    EXPECT_NEAR(channel(farLit, shift), channel(farDark, shift), 3) << std::hex << farLit << " " << farDark;
  }
  SetReferenceEditorVisibility(handle, ReferenceEditorVisibility::kShown);
  reference->ReleaseLight();
  m_roots.m_objectRoot->DetachChild(node);
  reference->Set3D(nullptr, false);
  QRNObjectREFR::Release(reference);
}

namespace {

QXPointerHandle<QRNObjectREFR> FrameTestHandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// A module selecting the references whose drawn 3D is picked, as the
// reference module does: a press on nothing begins a box selection.
class ReferencePickingTestModule : public VLTRenderWindowEditModule {
 public:
  explicit ReferencePickingTestModule(const char* name = "ReferencePickingTestModule") : VLTRenderWindowEditModule(name) {}
  static QRNObjectREFR* Owner(NiAVObject* object) { return object != nullptr ? QRNObjectREFR::FindForNode(object) : nullptr; }
  NiPick::Record* GetPickTarget(const NiPick::Results& results) override {
    for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
      if (NiPick::Record* record = results.GetAt(i); record != nullptr && Owner(record->GetAVObject()) != nullptr)
        return record;
    }
    return nullptr;
  }
  bool CanSelect(NiAVObject* object) override { return Owner(object) != nullptr; }
  void Select(NiAVObject* object) override {
    if (QRNObjectREFR* reference = Owner(object)) GetWindow()->SelectReference(FrameTestHandleOf(reference), true);
  }
  void Deselect(NiAVObject* object) override {
    GetWindow()->DeselectReference(FrameTestHandleOf(Owner(object)), true, true);
  }
  bool IsSelected(NiAVObject* object) override { return GetWindow()->IsSelected(FrameTestHandleOf(Owner(object))); }
  void ClearSelection(bool) override { GetWindow()->ClearSelection(true); }
  bool IsSelectionEmpty() override { return GetWindow()->IsSelectionEmpty(); }
  bool BeginBoxSelect(int, int, NiAVObject* picked) override { return picked == nullptr; }
  void SelectInBox(const RECT&, bool additive, bool) override {
    RenderWindowRubberBand* band = GetSelectionBand();
    if (band == nullptr || !band->SelectInCell(GetWindow()->GetShownCell())) return;
    if (!additive) GetWindow()->ClearSelection(true);
    band->GetSelection()->Visit(
        [](QRNObjectREFR* reference) { GetWindow()->SelectReference(FrameTestHandleOf(reference), true); });
  }
};

class ReferencePickingTestFactory : public VLTRenderWindowEditModuleFactory {
 public:
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new ReferencePickingTestModule; }
  const char* GetName() const override { return "ReferencePickingTestModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return true; }
};
const ReferencePickingTestFactory g_referencePickingTestFactory;

void SetControlDown(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  keys[VK_LCONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

}  // namespace

// The cursor tells what lies under it: cursor 186 over an unselected
// reference, 185 over a selected one and while the module drags, the arrow
// over nothing.
TEST_F(RenderWindowFrameTest, TheCursorShowsWhetherTheReferenceUnderItIsSelected) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  manager.SelectModule("ReferenceEditModule");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("CursorHall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* box = AddDrawnReference(hall, 0xC41, centre);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
      NiPoint3(centre.x, centre.y, centre.z + 32.0f), u, v));
  const POINT over{static_cast<int>(u * static_cast<float>(client.right)),
                   static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  const auto cursorAfterMoveTo = [dialog](int x, int y) {
    SetCursor(nullptr);
    SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    return GetCursor();
  };
  EXPECT_EQ(cursorAfterMoveTo(over.x, over.y), m_window->GetCursorHandle(0));
  EXPECT_EQ(cursorAfterMoveTo(2, 2), m_window->GetCursorHandle(1));
  m_window->SelectReference(FrameTestHandleOf(box), false);
  EXPECT_EQ(cursorAfterMoveTo(over.x + 1, over.y), m_window->GetCursorHandle(2));
  // A move to the same point only sets the cursor again.
  EXPECT_EQ(cursorAfterMoveTo(over.x + 1, over.y), m_window->GetCursorHandle(2));
  VLTRenderWindowEditModule* module = manager.GetActiveModule();
  ASSERT_NE(module, nullptr);
  module->SetInteractionState(VLTRenderWindowEditModule::kDragging, 1);
  SetCursor(nullptr);
  m_window->OnMouseMove(3, 3);
  EXPECT_EQ(GetCursor(), m_window->GetCursorHandle(2));
  module->SetInteractionState(VLTRenderWindowEditModule::kIdle);
  m_window->ClearSelection(false);
}

// 3 freezes the culling camera where it stands and 4 shows the debug
// geometry: the main scene culls from the frozen camera, and draws its
// frustum, while the camera moves on; switching one off clears the debug
// bits, and culling follows the camera again once both are off. Showing a
// cell ends a freeze.
TEST_F(RenderWindowFrameTest, FreezingTheCameraCullsFromWhereItStoodUntilBothDebugSwitchesAreOff) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("FrozenHall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  AddDrawnReference(hall, 0xC51, centre);
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  ASSERT_NE(scene, nullptr);
  VLTRenderWindowCamera* rig = m_window->GetCameraRig();
  const NiPoint3 frozenAt = rig->GetSceneCamera()->GetWorldTranslate();
  const auto press = [dialog](uint32_t key) {
    SendMessageA(dialog, WM_KEYDOWN, key, 0);
    SendMessageA(dialog, WM_KEYUP, key, 0);
  };
  press('3');  // the key's own frame culls once from the camera and keeps it
  EXPECT_TRUE(VLTRenderWindow::IsCameraFrozen());
  EXPECT_TRUE(QXShaderManager::GetCameraDetach());
  EXPECT_EQ(scene->GetDebugFlags(), 0x7u);
  rig->SetPosition(NiPoint3(frozenAt.x, frozenAt.y - 600.0f, frozenAt.z));
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  ASSERT_NE(scene->GetDebugCamera(), nullptr);
  const NiPoint3 culledFrom = scene->GetDebugCamera()->GetWorldTranslate();
  EXPECT_NEAR(culledFrom.y, frozenAt.y, 0.01f);
  EXPECT_NEAR(rig->GetSceneCamera()->GetWorldTranslate().y, frozenAt.y - 600.0f, 0.01f);
  ASSERT_NE(scene->GetDebugGeometry(), nullptr);
  EXPECT_NE(scene->GetDebugGeometry()->GetObjectByName("Main Camera Frustum"), nullptr);
  // Debug geometry on, the freeze off: culling stays, the bits go.
  press('4');
  press('3');
  EXPECT_FALSE(VLTRenderWindow::IsCameraFrozen());
  EXPECT_TRUE(VLTRenderWindow::IsDebugGeometryShown());
  EXPECT_TRUE(QXShaderManager::GetCameraDetach());
  EXPECT_EQ(scene->GetDebugFlags(), 0u);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_NE(scene->GetDebugCamera(), nullptr);
  press('4');
  EXPECT_FALSE(QXShaderManager::GetCameraDetach());
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(scene->GetDebugCamera(), nullptr);
  // A cell shown while frozen is culled from the camera that shows it.
  press('3');
  EXPECT_TRUE(QXShaderManager::GetCameraDetach());
  m_window->ShowCell(hall, false);
  EXPECT_FALSE(VLTRenderWindow::IsCameraFrozen());
  EXPECT_FALSE(QXShaderManager::GetCameraDetach());
  EXPECT_EQ(scene->GetDebugFlags(), 0u);
}

TEST_F(RenderWindowFrameTest, ClicksAndBoxDragsOnDrawnReferencesSelectThemThroughTheActiveModule) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  EditModuleFactoryScope pickingModule(g_referencePickingTestFactory);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  manager.SelectModule("ReferencePickingTestModule");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  // Three boxes in a row, each the 3D of a reference of the hall.
  const float offsets[3] = {-80.0f, 0.0f, 80.0f};
  QRNObjectREFR* references[3] = {};
  POINT points[3] = {};
  RECT client{};
  GetClientRect(dialog, &client);
  for (int i = 0; i < 3; ++i) {
    const NiPoint3 position(centre.x + offsets[i], centre.y, centre.z);
    references[i] = new QRNObjectREFR();
    references[i]->SetFormID(0xC01 + i, true);
    hall->AddReference(references[i]);
    references[i]->SetPosition({position.x, position.y, position.z});
    NiPointer<QXFadeNode> fade = new QXFadeNode();
    fade->SetOwner(references[i]);
    fade->AttachChild(MakeBox(NiPoint3(0.0f, 0.0f, 0.0f)));
    fade->SetTranslate(position);
    references[i]->Store3D(fade);
    m_roots.m_objectRoot->AttachChild(fade);
    float u = 0.0f, v = 0.0f;
    ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(
        NiPoint3(position.x, position.y, position.z + 32.0f), u, v));
    points[i] = POINT{static_cast<int>(u * static_cast<float>(client.right)),
                      static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  }
  m_roots.m_sceneRoot->Update(0.0f);
  SetGreyAmbient(0.6f);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  // The boxes are drawn where they are clicked.
  for (const POINT& point : points) EXPECT_GT(Brightness(PaintedColour(dialog, point.x, point.y)), 60);

  // The base module takes no target: the answer is null and the hit point
  // the nearest hit's (a point of the box's top or bottom, as the picker
  // takes the box's faces), or the caller's over empty space.
  manager.SelectModule("LandscapeEditModule");
  NiPoint3 hit(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(m_window->PickAt(points[1], hit), nullptr);
  EXPECT_NEAR(std::fabs(hit.z - centre.z), 32.0f, 0.01f);
  EXPECT_NEAR(hit.x, centre.x, 32.0f);
  hit = NiPoint3(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(m_window->PickAt(POINT{2, 2}, hit), nullptr);
  EXPECT_FLOAT_EQ(hit.z, 3.0f);
  // The test module takes the reference's drawn box.
  manager.SelectModule("ReferencePickingTestModule");
  NiAVObject* picked = m_window->PickAt(points[1], hit);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(QRNObjectREFR::FindForNode(picked), references[1]);
  EXPECT_NEAR(std::fabs(hit.z - centre.z), 32.0f, 0.01f);

  const auto click = [dialog](POINT point) {
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  };
  const auto selected = [this, &references]() {
    std::string marks;
    for (QRNObjectREFR* reference : references) marks += m_window->IsSelected(FrameTestHandleOf(reference)) ? '1' : '0';
    return marks;
  };
  click(points[0]);
  EXPECT_EQ(selected(), "100");
  click(points[2]);
  EXPECT_EQ(selected(), "001");
  SetControlDown(true);
  click(points[0]);
  EXPECT_EQ(selected(), "101");
  click(points[2]);
  EXPECT_EQ(selected(), "100");
  SetControlDown(false);
  // A click on nothing clears.
  click(POINT{2, 2});
  EXPECT_EQ(selected(), "000");
  EXPECT_TRUE(m_window->IsSelectionEmpty());
  // A drag from empty space over the first two boxes selects them.
  const POINT start{points[0].x - 40, points[0].y - 40};
  const POINT end{(points[1].x + points[2].x) / 2, points[1].y + 40};
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((start.x + end.x) / 2, (start.y + end.y) / 2));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
  EXPECT_EQ(selected(), "110");

  m_window->ClearSelection(false);
  manager.SelectModule("ReferenceEditModule");
  for (QRNObjectREFR* reference : references) reference->Store3D(nullptr);
}

namespace {

// A reference of cell whose 3D, a box of half-size 32 at position, hangs under parent.
QRNObjectREFR* AddPickedBoxReference(QRNObjectCELL* cell, uint32_t formID, const NiPoint3& position, NiNode* parent) {
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(formID, true);
  cell->AddReference(reference);
  reference->SetPosition({position.x, position.y, position.z});
  NiPointer<QXFadeNode> fade = new QXFadeNode();
  fade->SetOwner(reference);
  fade->AttachChild(MakeBox(NiPoint3(0.0f, 0.0f, 0.0f)));
  fade->SetTranslate(position);
  reference->Store3D(fade);
  parent->AttachChild(fade);
  parent->Update(0.0f);
  return reference;
}

// Where the render window shows a world point, in client coordinates.
POINT ShownClientPoint(VLTRenderWindow& window, const NiPoint3& point) {
  RECT client{};
  GetClientRect(window.GetWindow(), &client);
  float u = -1.0f, v = -1.0f;
  // (a point behind the camera keeps u, v at -1, off the client area)
  static_cast<void>(window.GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(point, u, v));
  return POINT{static_cast<int>(u * static_cast<float>(client.right)),
               static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
}

}  // namespace

// Nodes the shown portal graph culls hang outside the scene root here: the
// pick reaches a reference under them through the graph's own passes, and
// under its shared portal geometry only while that geometry's parent is hidden.
TEST_F(RenderWindowFrameTest, ReferencesUnderThePortalGraphsNodesArePickedThoughTheSceneRootMissesThem) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  EditModuleFactoryScope pickingModule(g_referencePickingTestFactory);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  manager.SelectModule("ReferencePickingTestModule");
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  ASSERT_NE(shadow, nullptr);
  QXPortalGraph* const shown = shadow->GetPortalGraph();
  NiPointer<QXPortalGraph> graph = new QXPortalGraph();
  shadow->SetPortalGraph(graph);

  struct Case {
    const char* what;
    int place;  // 0 nowhere, 1 a cell node, 2 a static node, 3 the shared portal geometry
    bool parentHidden;
    bool picked;
  } cases[] = {
      {"a node outside the scene and the graph", 0, false, false},
      {"a cell node of the graph", 1, false, true},
      {"a static node of the graph", 2, false, true},
      {"the shared portal geometry under a hidden parent", 3, true, true},
      {"the shared portal geometry under a shown parent", 3, false, false},
  };
  uint32_t formID = 0xD01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiNode> parent = new NiNode();  // never attached under the scene root
    parent->SetAppCulled(c.parentHidden);
    NiPointer<NiNode> node = new NiNode();
    parent->AttachChild(node);
    if (c.place == 1) graph->AddCellNode(node);
    if (c.place == 2) graph->AddStaticNode(node);
    if (c.place == 3) graph->SetPortalGeometryRoot(node);
    QRNObjectREFR* reference = AddPickedBoxReference(hall, formID++, centre, node);
    parent->Update(0.0f);
    NiPoint3 hit(1.0f, 2.0f, 3.0f);
    NiAVObject* picked = m_window->PickAt(ShownClientPoint(*m_window, NiPoint3(centre.x, centre.y, centre.z + 32.0f)), hit);
    EXPECT_EQ(picked != nullptr && QRNObjectREFR::FindForNode(picked) == reference, c.picked);
    if (c.picked) {
      EXPECT_NEAR(std::fabs(hit.z - centre.z), 32.0f, 0.01f);
    }
    graph->RemoveCellNode(node);
    graph->SetPortalGeometryRoot(nullptr);
    reference->Store3D(nullptr);
  }
  shadow->SetPortalGraph(shown);
  manager.SelectModule("ReferenceEditModule");
}

namespace {

// A reference-picking module that adds one item to the context menu and
// takes the commands it is given.
class ContextMenuTestModule : public ReferencePickingTestModule {
 public:
  static constexpr UINT kOwnItem = 40990;
  ContextMenuTestModule() : ReferencePickingTestModule("ContextMenuTestModule") {}
  void AddContextMenuItems(HMENU menu, NiAVObject* picked) override {
    AppendMenuA(menu, MF_STRING, kOwnItem, "own item");
    menuPicked = picked;
  }
  bool HandleCommand(uint32_t command) override {
    commands.push_back(command);
    return true;
  }
  NiAVObject* menuPicked = nullptr;
  std::vector<uint32_t> commands;
};

class ContextMenuTestFactory : public VLTRenderWindowEditModuleFactory {
 public:
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new ContextMenuTestModule; }
  const char* GetName() const override { return "ContextMenuTestModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
};
const ContextMenuTestFactory g_contextMenuTestFactory;

// The popups shown: each one's items ("268:grey 293:on 40990:on") and the command to answer.
struct ShownContextMenus {
  std::vector<std::string> menus;
  UINT answer = 0;
  static UINT Record(HMENU menu, int, int, HWND, void* context) {
    auto* shown = static_cast<ShownContextMenus*>(context);
    std::string items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const UINT id = GetMenuItemID(menu, i);
      const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
      items += (items.empty() ? "" : " ") + std::to_string(id) + ((state & MF_GRAYED) != 0 ? ":grey" : ":on");
    }
    shown->menus.push_back(items);
    return shown->answer;
  }
};

void PumpRenderWindowMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

// In an exterior the loaded grid is nine cells: a reference drawn in the
// neighbouring cell east of the shown one is picked and a click selects it.
TEST_F(RenderWindowFrameTest, AReferenceOfANeighbouringGridCellIsPickedAndSelectedByAClick) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  EditModuleFactoryScope pickingModule(g_referencePickingTestFactory);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  manager.SelectModule("ReferencePickingTestModule");
  QRNWorldSpace* world = AddWorldSpace(0x4100, "Moor");
  ASSERT_NE(world, nullptr);
  std::vector<QRNObjectCELL*> cells;
  for (int32_t y = -1; y <= 1; ++y)
    for (int32_t x = -1; x <= 1; ++x) cells.push_back((*m_handler)->NewCell("", x, y, world));
  m_window->ShowCell(cells[4], true);
  ASSERT_EQ(m_window->GetShownCell(), cells[4]);
  QRNObjectCELL* east = cells[5];
  ASSERT_EQ(east->GetGridX(), 1);
  NiNode* east3D = east->Get3D();
  ASSERT_NE(east3D, nullptr);
  // A box 400 units into the eastern cell, the camera looking at it.
  const NiPoint3 position(4096.0f + 400.0f, 2048.0f, 0.0f);
  QRNObjectREFR* reference = AddPickedBoxReference(east, 0xD21, position, east3D);
  m_window->GetCameraRig()->LookAt(position, 600.0f);
  m_roots.m_sceneRoot->Update(0.0f);
  const POINT point = ShownClientPoint(*m_window, position);
  NiPoint3 hit(0.0f, 0.0f, 0.0f);
  NiAVObject* picked = m_window->PickAt(point, hit);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(QRNObjectREFR::FindForNode(picked), reference);
  EXPECT_GT(hit.x, 4096.0f);
  HWND dialog = m_window->GetWindow();
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  EXPECT_TRUE(m_window->IsSelected(FrameTestHandleOf(reference)));
  EXPECT_EQ(m_window->GetShownCell(), cells[4]);
  // Out here the context menu's region editor is on; it opens the region window at the reference.
  ReportCapture capture;
  ShownContextMenus shown;
  shown.answer = VLTRenderWindow::kRegionEditorCommand;
  Win32SetPopupMenuHook(&ShownContextMenus::Record, &shown);
  SendMessageA(dialog, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
  SendMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  PumpRenderWindowMessages();
  Win32SetPopupMenuHook(nullptr, nullptr);
  EXPECT_EQ(shown.menus, (std::vector<std::string>{"268:on 293:on"}));
  EXPECT_EQ(capture.Count("区域编辑器: not available yet"), 0);
  RegionWindow* regionWindow = RegionWindow::Get();
  ASSERT_NE(regionWindow, nullptr);
  EXPECT_FLOAT_EQ(regionWindow->GetMapView().GetOriginX() + regionWindow->GetMapView().GetWidth() / 2.0f,
                  position.x);
  EXPECT_EQ(regionWindow->GetMapView().GetWorldSpace(), QRN::GetSingleton()->GetWorldSpace());
  CloseRegionWindow();
  EXPECT_EQ(RegionWindow::Get(), nullptr);
  m_window->ClearSelection(false);
  manager.SelectModule("ReferenceEditModule");
  reference->Store3D(nullptr);
}

// A right click the module does not take for a rotation shows menu 267 with
// the module's items, after selecting what was clicked; Ctrl and a right drag
// with a selection show none; a right drag over an empty selection goes idle
// at its first move and its release shows the menu. The menu's commands go
// to the preferences and to the module.
TEST_F(RenderWindowFrameTest, ARightClickShowsTheContextMenuWithTheModulesItems) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  EditModuleFactoryScope contextMenuModule(g_contextMenuTestFactory);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  ASSERT_TRUE(manager.SelectModule("ContextMenuTestModule"));
  auto* module = static_cast<ContextMenuTestModule*>(manager.GetActiveModule());
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* reference = AddPickedBoxReference(hall, 0xD31, centre, m_roots.m_objectRoot);
  m_roots.m_sceneRoot->Update(0.0f);
  const POINT onBox = ShownClientPoint(*m_window, NiPoint3(centre.x, centre.y, centre.z + 32.0f));
  const POINT onNothing{2, 2};
  ShownContextMenus shown;
  Win32SetPopupMenuHook(&ShownContextMenus::Record, &shown);
  const auto rightClick = [dialog](POINT point) {
    SendMessageA(dialog, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    PumpRenderWindowMessages();
  };
  const auto rightDrag = [dialog](POINT from, POINT to) {
    SendMessageA(dialog, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(dialog, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(from.x + 3, from.y));
    SendMessageA(dialog, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PumpRenderWindowMessages();
  };
  const std::string interiorMenu = "268:grey 293:on 40990:on";

  // On the box: it is selected, then the menu shows, the region editor grey in an interior.
  shown.answer = ContextMenuTestModule::kOwnItem;
  rightClick(onBox);
  EXPECT_EQ(shown.menus, (std::vector<std::string>{interiorMenu}));
  EXPECT_TRUE(m_window->IsSelected(FrameTestHandleOf(reference)));
  ASSERT_NE(m_window->GetRightClickedObject(), nullptr);
  EXPECT_EQ(QRNObjectREFR::FindForNode(m_window->GetRightClickedObject()), reference);
  EXPECT_EQ(module->menuPicked, m_window->GetRightClickedObject());
  EXPECT_EQ(module->commands, (std::vector<uint32_t>{ContextMenuTestModule::kOwnItem}));

  // Ctrl held: no menu. A right drag with the selection rotates: no menu.
  SetControlDown(true);
  rightClick(onBox);
  SetControlDown(false);
  rightDrag(onBox, POINT{onBox.x + 30, onBox.y});
  EXPECT_EQ(shown.menus.size(), 1u);

  // The preferences from the menu, on their render-window page; while open the item is grey.
  shown.answer = VLTRenderWindow::kPreferencesCommand;
  rightClick(onNothing);
  ASSERT_EQ(shown.menus.size(), 2u);
  HWND preferences = GetPreferencesDialog();
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(GetParent(preferences), dialog);
  shown.answer = 0;
  rightClick(onNothing);
  ASSERT_EQ(shown.menus.size(), 3u);
  EXPECT_EQ(shown.menus[2], "268:grey 293:grey 40990:on");
  DestroyWindow(preferences);
  PumpRenderWindowMessages();

  // A right drag over an empty selection: idle at its first move, and its release shows the menu.
  m_window->ClearSelection(false);
  module->commands.clear();
  rightDrag(onNothing, POINT{onNothing.x + 40, onNothing.y + 20});
  ASSERT_EQ(shown.menus.size(), 4u);
  EXPECT_EQ(shown.menus[3], interiorMenu);
  EXPECT_EQ(m_window->GetRightClickedObject(), nullptr);
  EXPECT_TRUE(m_window->IsSelectionEmpty());
  EXPECT_TRUE(module->commands.empty());

  Win32SetPopupMenuHook(nullptr, nullptr);
  m_window->ClearSelection(false);
  manager.SelectModule("ReferenceEditModule");
  reference->Store3D(nullptr);
}

TEST_F(RenderWindowFrameTest, EveryMessageIsIgnoredWhileAModuleSwitchRuns) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  // A module whose creation sends the window a frame: inside the switch it draws nothing.
  struct FrameAskingFactory : VLTRenderWindowEditModuleFactory {
    VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const override {
      HWND handle = VLTRenderWindow::Get()->GetWindow();
      (void)window;
      const uint32_t frames = VLTRenderWindow::Get()->GetFrameCount();
      SendMessageA(handle, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
      framesDuringSwitch = VLTRenderWindow::Get()->GetFrameCount() - frames;
      return new VLTRenderWindowEditModule("FrameAskingModule");
    }
    const char* GetName() const override { return "FrameAskingModule"; }
    bool CanBeCurrent() const override { return true; }
    bool CanBeOverlay() const override { return false; }
    mutable uint32_t framesDuringSwitch = 99;
  };
  static FrameAskingFactory factory;
  EditModuleFactoryScope frameAskingModule(factory);
  ASSERT_TRUE(VLTRenderWindowEditModuleManager::Get().SelectModule("FrameAskingModule"));
  EXPECT_EQ(factory.framesDuringSwitch, 0u);
  const uint32_t frames = m_window->GetFrameCount();
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  EXPECT_EQ(m_window->GetFrameCount(), frames + 1);
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
}

TEST_F(RenderWindowFrameTest, AHiddenCursorDragWrapsAtTheWindowEdgesAndIgnoresTheJump) {
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  struct DraggingModule : VLTRenderWindowEditModule {
    DraggingModule() : VLTRenderWindowEditModule("DraggingModule") {}
    bool BeginDrag(int, int, NiAVObject*) override { return true; }
    bool IsSelectionEmpty() override { return false; }
    void OnMove(int, int, int, int, const NiPoint3&, bool, bool) override { ++moves; }
    int moves = 0;
  } module;
  // Mouse positions are client points: the wrap works in the client area on screen.
  RECT rect{};
  GetClientRect(dialog, &rect);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  OffsetRect(&rect, origin.x, origin.y);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const NiPoint3 point(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(module.OnLeftButtonDown(10, 10, nullptr));
  module.OnMouseMove(12, 10, 2, 0, point, nullptr, MK_LBUTTON);
  EXPECT_TRUE(module.IsCursorCaptured());
  EXPECT_EQ(module.moves, 1);
  struct Case {
    int x, y;
    POINT lands;
  } cases[] = {
      {width + 1, 10, {rect.left + 5, rect.top + 10}},
      {-1, 10, {rect.left + width - 5, rect.top + 10}},
      {10, -1, {rect.left + 10, rect.top + height - 5}},
      {10, height + 1, {rect.left + 10, rect.top + 5}},
  };
  for (const Case& c : cases) {
    module.OnMouseMove(c.x, c.y, 1, 0, point, nullptr, MK_LBUTTON);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, c.lands.x);
    EXPECT_EQ(cursor.y, c.lands.y);
    // The move the jump causes is ignored; the one after it moves.
    module.OnMouseMove(20, 20, 1, 0, point, nullptr, MK_LBUTTON);
    EXPECT_EQ(module.moves, 1);
    module.OnMouseMove(21, 20, 1, 0, point, nullptr, MK_LBUTTON);
    EXPECT_EQ(module.moves, 2);
    module.moves = 1;
  }
  // The release shows the cursor again.
  EXPECT_TRUE(module.OnLeftButtonUp(21, 20, nullptr));
  EXPECT_FALSE(module.IsCursorCaptured());
  EXPECT_GE(ShowCursor(TRUE), 1);
  ShowCursor(FALSE);
}

// The reference module on a drawn box: a click selects it, a drag moves it on
// the camera's horizontal plane with the cursor (its pixels go with it), and
// Ctrl+Z in the render window puts them back.
TEST_F(RenderWindowFrameTest, ADraggedReferenceMovesItsPixelsWithTheCursorAndCtrlZPutsThemBack) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule");
  UndoStack::Create();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC21, centre);
  SetGreyAmbient(0.6f);
  RECT client{};
  GetClientRect(dialog, &client);
  const auto project = [&](const NiPoint3& point) {
    float u = 0.0f, v = 0.0f;
    EXPECT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(point + NiPoint3(0, 0, 32.0f), u, v));
    return POINT{static_cast<int>(u * static_cast<float>(client.right)),
                 static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  };
  const auto brightnessAt = [&](POINT point) {
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    return Brightness(PaintedColour(dialog, point.x, point.y));
  };
  const POINT start = project(centre);
  ASSERT_GT(brightnessAt(start), 60);

  // A click selects it.
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
  QXPointerHandle<QRNObjectREFR> handle;
  crate->GetHandle(handle);
  ASSERT_TRUE(m_window->IsSelected(handle));

  // The drag, 100 px to the right: the point under the cursor on the
  // horizontal plane through the selection's centre goes with the cursor.
  Win32SetKeyDown(VK_LBUTTON, true);
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  const float planeZ = module->GetMoveCentre().z;
  const auto onPlane = [&](POINT cursor) {
    NiPoint3 origin, direction;
    EXPECT_TRUE(m_window->ClientPointToRay(cursor, origin, direction));
    return origin + direction * ((planeZ - origin.z) / direction.z);
  };
  const int dx = 100;
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + dx, start.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(start.x + dx, start.y));
  Win32SetKeyDown(VK_LBUTTON, false);
  const NiPoint3 expected = centre + (onPlane(POINT{start.x + dx, start.y}) - onPlane(start));
  const QRNPoint3& moved = crate->GetPosition();
  EXPECT_NEAR(moved.x, expected.x, 0.01f);
  EXPECT_NEAR(moved.y, expected.y, 0.01f);
  EXPECT_FLOAT_EQ(moved.z, centre.z);
  // On screen the box ends under the cursor.
  const POINT after = project(NiPoint3(moved.x, moved.y, moved.z));
  EXPECT_NEAR(after.x, start.x + dx, 3);
  EXPECT_NEAR(after.y, start.y, 3);
  EXPECT_GT(brightnessAt(after), 60);
  EXPECT_LT(brightnessAt(start), 30);

  // Ctrl+Z in the render window runs the undo row.
  Win32SetKeyDown(VK_CONTROL, true);
  SendMessageA(dialog, WM_KEYDOWN, 'Z', 0);
  Win32SetKeyDown(VK_CONTROL, false);
  SendMessageA(dialog, WM_KEYUP, 'Z', 0);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, centre.x);
  EXPECT_FLOAT_EQ(crate->GetPosition().y, centre.y);
  EXPECT_GT(brightnessAt(start), 60);
  EXPECT_LT(brightnessAt(after), 30);

  m_window->ClearSelection(false);
  UndoStack::Destroy();
  crate->Store3D(nullptr);
}

namespace {

// The context menu a right click shows: its items' commands, texts and
// whether each is enabled, and the command the hook chooses.
struct ContextMenuRecord {
  std::vector<std::string> items;
  UINT choose = 0;
};

UINT RecordContextMenu(HMENU menu, int, int, HWND, void* context) {
  auto* record = static_cast<ContextMenuRecord*>(context);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
    const bool enabled = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0;
    record->items.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text + (enabled ? "" : " (grayed)"));
  }
  return record->choose;
}

}  // namespace

// On a drawn box of the reference module: Alt+click with the physics
// simulation off is a plain click; a right click without a turn opens menu
// 267 with the module's seven items, whose "编辑" opens the reference's
// dialog, as a double-click does.
TEST_F(RenderWindowFrameTest, ARightClickShowsTheModulesItemsAndEditOrADoubleClickOpensTheReferencesDialog) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC31, centre);
  SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(centre + NiPoint3(0, 0, 32.0f), u, v));
  const POINT at{static_cast<int>(u * static_cast<float>(client.right)),
                 static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  QXPointerHandle<QRNObjectREFR> handle;
  crate->GetHandle(handle);

  // Alt+click with the simulation off selects.
  ASSERT_FALSE(QRNObjectREFR::IsPhysicsSimulationOn());
  Win32SetKeyDown(VK_MENU, true);
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Win32SetKeyDown(VK_MENU, false);
  EXPECT_TRUE(m_window->IsSelected(handle));

  // A right click without a turn: the menu with the module's items; "编辑" opens the dialog.
  ContextMenuRecord record;
  record.choose = VLTRenderWindowReferenceEditModule::kCommandEdit;
  Win32SetPopupMenuHook(&RecordContextMenu, &record);
  SendMessageA(dialog, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Win32SetPopupMenuHook(nullptr, nullptr);
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // The window's own two items (no region editor in an interior), then the module's.
  EXPECT_EQ(record.items, (std::vector<std::string>{"268 区域编辑器... (grayed)", "293 偏好...", "40613 粘贴 (grayed)", "41513 粘贴到地点 (grayed)", "250 编辑",
                                                    "40410 复制", "251 剪切", "40432 创建副本",
                                                    "40436 选择启用子状态  (grayed)"}));
  HWND opened = QRNDialog::FindFormDialog(crate);
  ASSERT_NE(opened, nullptr);
  DestroyWindow(opened);
  EXPECT_EQ(QRNDialog::FindFormDialog(crate), nullptr);

  // A double-click opens it too; on nothing it does nothing.
  SendMessageA(dialog, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  opened = QRNDialog::FindFormDialog(crate);
  ASSERT_NE(opened, nullptr);
  DestroyWindow(opened);
  SendMessageA(dialog, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(QRNDialog::FindFormDialog(crate), nullptr);

  m_window->ClearSelection(false);
  crate->Store3D(nullptr);
}

TEST_F(RenderWindowFrameTest, AnAltDragWithTheSimulationOnPullsADynamicBodysPixelsOnTheMouseSpring) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  auto* module =
      dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("GrabHall");
  m_window->ShowCell(hall, true);
  phxWorld* world = hall->GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  world->SetGravity({0.0f, 0.0f, 0.0f, 0.0f});
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC31, centre);
  SetGreyAmbient(0.6f);
  // The crate's 3D carries a dynamic body of its size.
  NiAVObject* crate3D = crate->Get3D();
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(32.0f, 32.0f, 32.0f));
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = 10.0f;
  crate3D->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
  world->AddTree(crate3D, hkpMotionType::MOTION_KEYFRAMED);

  RECT client{};
  GetClientRect(dialog, &client);
  const auto project = [&](const NiPoint3& point) {
    float u = 0.0f, v = 0.0f;
    EXPECT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(point + NiPoint3(0, 0, 32.0f), u, v));
    return POINT{static_cast<int>(u * static_cast<float>(client.right)),
                 static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  };
  const auto brightnessAt = [&](POINT point) {
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    return Brightness(PaintedColour(dialog, point.x, point.y));
  };
  const POINT start = project(centre);
  ASSERT_GT(brightnessAt(start), 60);

  // The crate is selected and the simulation switched on: its body moves.
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
  VLTRenderWindow::InstallSimulatedReferences();
  QRN::GetSingleton()->SetWorldFrozen(false);
  ASSERT_TRUE(QRNObjectREFR::IsPhysicsSimulationOn());
  phxCollisionObject* collision = static_cast<phxCollisionObject*>(crate3D->GetCollisionObject());
  ASSERT_EQ(collision->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);

  // Alt and the left button on the crate: a spring on its body.
  Win32SetKeyDown(VK_MENU, true);
  Win32SetKeyDown(VK_LBUTTON, true);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  ASSERT_NE(module->GetGrabSpring(), nullptr);
  QXPointerHandle<QRNObjectREFR> handle;
  crate->GetHandle(handle);
  EXPECT_EQ(module->GetGrabbedReference(), handle.GetValue());
  EXPECT_LT(module->GetGrabDistance(), VLTRenderWindowReferenceEditModule::kDefaultGrabDistance);
  // The cursor moves right; the simulation pulls the crate after it.
  const POINT target{start.x + client.right / 4, start.y};
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target.x, target.y));
  for (int i = 0; i < 180; ++i) world->Step(1.0f / 60.0f);
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(target.x, target.y));
  Win32SetKeyDown(VK_LBUTTON, false);
  Win32SetKeyDown(VK_MENU, false);
  EXPECT_EQ(module->GetGrabSpring(), nullptr);
  EXPECT_EQ(module->GetGrabbedReference(), 0u);
  EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);

  const NiPoint3 moved = crate3D->GetWorldTranslate();
  const POINT after = project(moved);
  EXPECT_GT(after.x, start.x + client.right / 8);
  EXPECT_NEAR(after.x, target.x, client.right / 16);
  EXPECT_GT(brightnessAt(after), 60);
  EXPECT_LT(brightnessAt(start), 30);
  QRN::GetSingleton()->SetWorldFrozen(true);
  QRN::SetSelectedReferencesVisitor(nullptr);
  QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
  m_window->ClearSelection(false);
  world->RemoveNodeCollision(crate3D);
  crate->Store3D(nullptr);
}

// F4 over a crate whose collision hull is larger than its drawn box: a frame
// shows the hull around the box in the display's colour; F4 again hides it
// and the next frame shows what was there before.
TEST_F(RenderWindowFrameTest, F4DrawsACratesCollisionHullAroundItsBoxAndF4AgainHidesIt) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  // The display draws through the effect programs, compiled from their source on first use.
  std::ifstream effect(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Effect/Effect.fx", std::ios::binary);
  std::ofstream("data/shaders/Effect.fx", std::ios::binary) << effect.rdbuf();
  HWND dialog = m_window->GetWindow();
  ASSERT_NE(dialog, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("HullHall");
  m_window->ShowCell(hall, true);
  phxWorld* world = hall->GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC71, centre);
  SetGreyAmbient(0.6f);
  // A hull of half size 64 (world units) around the drawn box of half size 32.
  NiPointer<phxConvexVerticesShape> hull = new phxConvexVerticesShape();
  bool created = false;
  auto* points = static_cast<phxConvexVerticesShapeCinfo*>(hull->GetCinfo(created));
  const float half = PhysicsGlue::ToPhysics(64.0f);
  for (int i = 0; i < 8; ++i) points->m_vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half, 0});
  hull->CreateHavokObject(points);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(hull);
  body->CreateHavokObject(body->GetCinfo(created));
  NiAVObject* crate3D = crate->Get3D();
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  crate3D->SetCollisionObject(collision);
  // As a reference's 3D does: the next update puts the body at the crate
  // (a moving body that was not reset would take the crate to itself).
  SetCollisionUpdateFlagInTree(crate3D, false);
  world->AddObject(collision);

  RECT client{};
  GetClientRect(dialog, &client);
  float u = 0.0f, v = 0.0f;
  // Beside the box, inside the hull's outline, as the camera sees it.
  ASSERT_TRUE(m_window->GetCameraRig()->GetSceneCamera()->WorldPtToScreenPt(centre + NiPoint3(48.0f, 0.0f, 64.0f), u, v));
  const POINT beside{static_cast<int>(u * static_cast<float>(client.right)),
                     static_cast<int>((1.0f - v) * static_cast<float>(client.bottom))};
  const auto colourAt = [&](POINT point) {
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    return PaintedColour(dialog, point.x, point.y);
  };
  const int64_t before = colourAt(beside);
  hall->RefreshCollisionGeometry(world, true);
  ASSERT_NE(phxWorld::FindDebugDisplayNode(collision), nullptr);
  const int64_t shown = colourAt(beside);
  const int64_t red = (shown >> 16) & 0xFF, green = (shown >> 8) & 0xFF, blue = shown & 0xFF;
  EXPECT_GT(green, red + 40) << std::hex << shown << " before " << before;
  EXPECT_GT(green, blue + 40) << std::hex << shown;
  hall->RefreshCollisionGeometry(world, false);
  EXPECT_EQ(colourAt(beside), before);
  world->RemoveObject(collision);
}

namespace {

// The views a render test handed over: where the camera stood, where it looked, what the frame measured.
struct RenderTestViews {
  std::vector<NiPoint3> m_positions;
  std::vector<NiPoint3> m_directions;
  std::vector<RenderTestLimits> m_measured;
};

void RecordRenderTestView(const RenderTestLimits& measured, QRNObjectCELL*, const NiPoint3& position,
                          const NiMatrix3& rotation, void* userData) {
  auto* views = static_cast<RenderTestViews*>(userData);
  views->m_positions.push_back(position);
  views->m_directions.push_back(rotation * NiPoint3(0.0f, 1.0f, 0.0f));
  views->m_measured.push_back(measured);
}

}  // namespace

// A cell's render test stands the render window's camera on each reference,
// last first, draws and measures 24 views there (pitches 45, 0, -45, each in
// eight headings from +Y towards +X), hands every view over the limits to the
// callback, and puts the camera back.
TEST_F(RenderWindowFrameTest, ACellsRenderTestDrawsTwentyFourMeasuredViewsFromEachReference) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  struct CameraScope {
    CameraScope() { VLTRenderWindow::InstallRenderTestCamera(); }
    ~CameraScope() { QRNObjectCELL::SetRenderTestCamera(RenderTestCamera()); }
  } scope;
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Tested");
  m_window->ShowCell(hall, true);
  ASSERT_NE(hall->Get3D(), nullptr);
  SetGreyAmbient(0.6f);
  NiPoint3 centre, turn;
  hall->GetCenterPoint(centre, turn);
  // The box the camera stands in is drawn in every view, the other only in the views towards it.
  AddDrawnReference(hall, 0x7001, centre);
  AddDrawnReference(hall, 0x7002, centre + NiPoint3(400.0f, 0.0f, 0.0f));
  const NiPoint3 camera = m_window->GetCameraRig()->GetPosition();
  const NiMatrix3 rotation = m_window->GetCameraRig()->GetRotation();
  const uint32_t frames = m_window->GetViewport()->GetFramesDrawn();
  // Limits of 0 fail every view: the pass count is not measured and keeps 100.
  RenderTestViews views;
  RenderTestLimits limits;
  limits.m_geometryCount = limits.m_triangleCount = limits.m_newPassCount = limits.m_activeLights = 0;
  limits.m_callback = &RecordRenderTestView;
  limits.m_userData = &views;
  EXPECT_FALSE(QRNObjectCELL::RenderTestCell(hall, &limits, false));
  EXPECT_EQ(m_window->GetViewport()->GetFramesDrawn(), frames + 48);
  ASSERT_EQ(views.m_positions.size(), 48u);
  const NiPoint3 standing[2] = {centre + NiPoint3(400.0f, 0.0f, 0.0f), centre};
  const float half = std::sqrt(0.5f);
  const struct {
    int view;
    NiPoint3 direction;
  } looks[] = {{0, {0.0f, half, half}}, {2, {half, 0.0f, half}},    {8, {0.0f, 1.0f, 0.0f}},
               {10, {1.0f, 0.0f, 0.0f}}, {14, {-1.0f, 0.0f, 0.0f}}, {20, {0.0f, -half, -half}}};
  for (int i = 0; i < 48; ++i) {
    EXPECT_LT((views.m_positions[size_t(i)] - standing[i / 24]).Length(), 0.01f) << i;
    EXPECT_EQ(views.m_measured[size_t(i)].m_newPassCount, 100u) << i;
  }
  for (const auto& look : looks) {
    EXPECT_LT((views.m_directions[size_t(look.view)] - look.direction).Length(), 0.001f) << look.view;
  }
  // From the first box, looking along +X at the second draws more than looking away.
  EXPECT_GT(views.m_measured[24 + 10].m_triangleCount, views.m_measured[24 + 14].m_triangleCount);
  EXPECT_GT(views.m_measured[24 + 10].m_geometryCount, 0u);
  EXPECT_LT((m_window->GetCameraRig()->GetPosition() - camera).Length(), 0.01f);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_FLOAT_EQ(m_window->GetCameraRig()->GetRotation().GetEntry(row, column), rotation.GetEntry(row, column));
    }
  }
}

// In navmesh mode the camera stands 118 units above the centre of every
// triangle of the cell's navmeshes, and the report counts those triangles.
TEST_F(RenderWindowFrameTest, ACellsNavMeshRenderTestStandsAboveEachTrianglesCentre) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  struct CameraScope {
    CameraScope() { VLTRenderWindow::InstallRenderTestCamera(); }
    ~CameraScope() { QRNObjectCELL::SetRenderTestCamera(RenderTestCamera()); }
  } scope;
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("NavTested");
  m_window->ShowCell(hall, true);
  ASSERT_NE(hall->Get3D(), nullptr);
  QXTSmartPointer<NavMesh> navMesh = NavMeshCellFixtures::SquareNavMesh(*hall, 0x7101);
  struct Release {
    QRNObjectCELL* cell;
    ~Release() { NavMeshCellFixtures::ReleaseNavMeshes(*cell); }
  } release{hall};
  ReportCapture capture;
  RenderTestViews views;
  RenderTestLimits limits;
  limits.m_geometryCount = limits.m_triangleCount = limits.m_newPassCount = limits.m_activeLights = 0;
  limits.m_callback = &RecordRenderTestView;
  limits.m_userData = &views;
  EXPECT_FALSE(QRNObjectCELL::RenderTestCell(hall, &limits, true));
  EXPECT_EQ(capture.Count("Testing 2 NavMesh triangles."), 1);
  ASSERT_EQ(views.m_positions.size(), 48u);
  for (int i = 0; i < 48; ++i) {
    const NiPoint3 expected = navMesh->GetTriangleCenter(uint32_t(i / 24)) + NiPoint3(0.0f, 0.0f, 118.0f);
    EXPECT_LT((views.m_positions[size_t(i)] - expected).Length(), 0.01f) << i;
  }
}
