// The render window's gizmos in process: the dialog makes the renderer
// (llvmpipe over EGL) and the four gizmos from their model files; a module
// attaches the translation gizmo to a box, and frames drawn from two camera
// distances show it over the box at the same size on screen. The module's
// scale gizmo keeps world axes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/Sky/Sky.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/Setting.h"
#include "QXResource/ResourceTestSupport.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXFixedScreenSizeNode.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "bench/LitSceneBenchSupport.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SampleGizmos.h"

namespace {

// The presented frame's pixel at client point (x, y), 0xRRGGBB; -1 outside it.
int64_t GizmoFramePixel(const NiWindow& viewport, int x, int y) {
  const uint32_t width = viewport.GetPresentedWidth(), height = viewport.GetPresentedHeight();
  if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) return -1;
  return viewport.GetPresentedPixels()[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFFu;
}

// The image-space shader package, built once from the FX sources: the scene
// goes through the image-space chain, and the gizmo is drawn over its result.
const std::vector<uint8_t>& GizmoImageSpacePackage() {
  static std::vector<uint8_t> s_bytes;
  if (s_bytes.empty()) {
    std::string error;
    EXPECT_TRUE(FxpPack::BuildImageSpaceShaders(TARNWICK_SOURCE_DIR "/QXShader/Shaders/ImageSpace", &s_bytes, &error))
        << error;
  }
  return s_bytes;
}

bool IsGizmoRed(int64_t colour) {
  return colour >= 0 && ((colour >> 16) & 0xFF) > 200 && ((colour >> 8) & 0xFF) < 60 && (colour & 0xFF) < 60;
}

class RenderWindowGizmoDrawnTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    const std::vector<uint8_t> texture = LitSceneBench::Texture();
    m_folder.Write("textures/box.dds", std::string(texture.begin(), texture.end()));
    m_folder.Write("meshes/TranslateGizmo.NIF", SampleData::TranslateGizmoModel());
    m_folder.Write("meshes/RotateGizmo.NIF", SampleData::RotateGizmoModel());
    m_folder.Write("meshes/ScaleGizmo.NIF", SampleData::ScaleGizmoModel());
    m_folder.Write("meshes/PrimitiveGizmo.NIF", SampleData::PrimitiveGizmoModel());
    std::filesystem::create_directories("data/shaders");
    for (const char* fx : {"/QXShader/Shaders/Lighting/Lighting.fx", "/QXShader/Shaders/Effect/Effect.fx"}) {
      std::ifstream source(std::string(TARNWICK_SOURCE_DIR) + fx, std::ios::binary);
      std::ofstream(std::string("data/shaders/") + std::filesystem::path(fx).filename().string(), std::ios::binary)
          << source.rdbuf();
    }
    const std::vector<uint8_t>& imageSpace = GizmoImageSpacePackage();
    std::filesystem::create_directories("data/SHADERSFX");
    std::ofstream("data/SHADERSFX/Imagespace002.fxp", std::ios::binary)
        .write(reinterpret_cast<const char*>(imageSpace.data()), static_cast<std::streamsize>(imageSpace.size()));
    QXShaderSDM::Startup();
    QXModelDB::SetByName(true);
    QXModelDB::Initialize();
    RegisterDialogClassClone("MonitorClass");
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    m_hasRenderer = QXRendererSetup::GetRenderer() != nullptr;
    QXShader::SetCompileOnDemand(true);
    CreateEditorSceneRoots(m_roots);
    m_window->SetSceneRoots(&m_roots);
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  }

  void TearDown() override {
    m_window->SetSceneRoots(nullptr);
    if (QRN::GetSingletonOrNull() != nullptr) QRN::Destroy();
    m_window.reset();
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    ReleaseShadowSceneChildNode();
    ReleaseEditorSceneRoots(m_roots);
    ShadowSceneNode::DestroyMain();
    Sky::DestroySingleton();
    ImageSpaceManager::SetEffectsSwitch(true);
    QXShaderManager::Shutdown(true);
    QXShaderSDM::Shutdown();
    (*m_handler)->ClearData();
    std::filesystem::remove_all("data");
    UnregisterClassA("MonitorClass", nullptr);
    ResourceSystemTest::TearDown();
  }

  // A lit, textured box of half-size 32 at position under the object root.
  NiTriShape* AddBox(const NiPoint3& position) {
    NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(32.0f));
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    QXLightingShaderMaterial material;
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\box.dds");
    material.SetTextureSet(set);
    property->SetMaterial(&material, true);
    box->SetShaderProperty(property);
    box->SetTranslate(position);
    if (auto* shared = dynamic_cast<QXLightingShaderMaterial*>(property->GetMaterial()))
      shared->OnLoadTextureSet(nullptr, nullptr, false);
    QXShaderManager::PrepareObject(box, 0, 0);
    m_roots.m_objectRoot->AttachChild(box);
    m_roots.m_sceneRoot->Update(0.0f);
    return box;
  }

  // Draws a frame and measures the red X arrow of the gizmo centred on
  // centre: from the centre's pixel outward along the arrow's screen
  // direction, the first and last red pixels (distance in pixels; -1 when none).
  void MeasureArrow(const NiPoint3& centre, int* first, int* last, int64_t* firstColour) {
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    const NiWindow& viewport = *m_window->GetViewport();
    const NiCamera* camera = m_window->GetCameraRig()->GetSceneCamera();
    const float width = static_cast<float>(viewport.GetPresentedWidth());
    const float height = static_cast<float>(viewport.GetPresentedHeight());
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    ASSERT_TRUE(camera->WorldPtToScreenPt(centre, u0, v0, 0.00001f));
    ASSERT_TRUE(camera->WorldPtToScreenPt(centre + NiPoint3(1.0f, 0.0f, 0.0f), u1, v1, 0.00001f));
    float dx = (u1 - u0) * width, dy = -(v1 - v0) * height;
    const float length = std::sqrt(dx * dx + dy * dy);
    ASSERT_GT(length, 0.0f);
    dx /= length;
    dy /= length;
    *first = *last = -1;
    for (int step = 0; step < 400; ++step) {
      const int x = static_cast<int>(u0 * width + dx * static_cast<float>(step));
      const int y = static_cast<int>((1.0f - v0) * height + dy * static_cast<float>(step));
      const int64_t colour = GizmoFramePixel(viewport, x, y);
      if (!IsGizmoRed(colour)) continue;
      if (*first < 0) {
        *first = step;
        *firstColour = colour;
      }
      *last = step;
    }
  }

  std::unique_ptr<HandlerTestScope> m_handler = std::make_unique<HandlerTestScope>();
  std::unique_ptr<VLTRenderWindow> m_window;
  EditorSceneRoots m_roots;
  bool m_hasRenderer = false;
};

}  // namespace

TEST_F(RenderWindowGizmoDrawnTest, TheTranslationGizmoDrawsOverTheSelectedBoxAtOneSizeFromTwoDistances) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ASSERT_NE(VLTRenderWindow::GetTranslationGizmo(), nullptr);
  ASSERT_NE(VLTRenderWindow::GetTranslationGizmo()->GetModel(), nullptr);
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  ASSERT_NE(module, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  NiTriShape* box = AddBox(centre);
  module->AttachTranslationGizmo(box);
  ASSERT_EQ(module->GetGizmo(), VLTRenderWindow::GetTranslationGizmo());
  const NiPoint3 eye = m_window->GetCameraRig()->GetPosition();
  int nearFirst = -1, nearLast = -1, farFirst = -1, farLast = -1;
  int64_t nearColour = -1, farColour = -1;
  m_window->GetCameraRig()->SetPosition(NiPoint3(eye.x, eye.y, centre.z + 300.0f));
  MeasureArrow(centre, &nearFirst, &nearLast, &nearColour);
  // The scene went through the image-space chain; the gizmo came after it.
  ASSERT_NE(ImageSpaceManager::GetSingleton(), nullptr);
  EXPECT_TRUE(ImageSpaceManager::GetSingleton()->IsInitialized());
  // How far the box's top edge reaches from its centre on screen, in pixels.
  const NiCamera* camera = m_window->GetCameraRig()->GetSceneCamera();
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  ASSERT_TRUE(camera->WorldPtToScreenPt(NiPoint3(centre.x, centre.y, centre.z + 32.0f), u0, v0, 0.00001f));
  ASSERT_TRUE(camera->WorldPtToScreenPt(NiPoint3(centre.x + 32.0f, centre.y, centre.z + 32.0f), u1, v1, 0.00001f));
  const float boxHalf = std::fabs(u1 - u0) * static_cast<float>(m_window->GetViewport()->GetPresentedWidth());
  m_window->GetCameraRig()->SetPosition(NiPoint3(eye.x, eye.y, centre.z + 900.0f));
  MeasureArrow(centre, &farFirst, &farLast, &farColour);
  // The arrow runs from 0.15 to 1 of the gizmo's size: the same pixels from both distances.
  ASSERT_GT(nearLast, 40);
  EXPECT_NEAR(nearLast, farLast, 3);
  EXPECT_NEAR(nearFirst, farFirst, 3);
  EXPECT_NEAR(static_cast<double>(nearFirst) / nearLast, 0.15, 0.05);
  // Up close the arrow's start lies inside the box, yet it is drawn, in the gizmo's own red.
  EXPECT_LT(static_cast<float>(nearFirst), boxHalf);
  EXPECT_TRUE(IsGizmoRed(nearColour)) << std::hex << nearColour;
  // The gizmo stays pickable after the frame.
  EXPECT_FALSE(VLTRenderWindow::GetTranslationGizmo()->GetNode()->GetAppCulled());
}

TEST_F(RenderWindowGizmoDrawnTest, TheScaleGizmoForcesWorldAxesAndIgnoresOrientationToggles) {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  ASSERT_NE(module, nullptr);
  NiTriShape* box = AddBox(NiPoint3(0.0f, 0.0f, 0.0f));
  // The box is turned a quarter about Z.
  box->SetRotate(NiMatrix3(NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
  m_roots.m_sceneRoot->Update(0.0f);
  module->AttachTranslationGizmo(box);
  EXPECT_EQ(module->GetGizmoWorldAligned(), 0);
  EXPECT_NEAR(module->GetGizmo()->GetWorldAxis(0).y, 1.0f, 1e-5f);  // follows the box
  module->AttachScaleGizmo(box);
  EXPECT_EQ(module->GetGizmo(), VLTRenderWindow::GetScaleGizmo());
  EXPECT_EQ(module->GetGizmoWorldAligned(), 1);
  EXPECT_FALSE(VLTRenderWindow::GetTranslationGizmo()->IsAlignedToTarget());
  for (int32_t toggle : {0, 1, 0}) {
    module->SetGizmoOrientation(toggle);
    EXPECT_EQ(module->GetGizmoWorldAligned(), 1);
    EXPECT_NEAR(module->GetGizmo()->GetWorldAxis(0).x, 1.0f, 1e-5f);
  }
  // A mode change detaches every gizmo.
  module->SetManipulationMode(2);
  EXPECT_EQ(module->GetGizmo(), nullptr);
  EXPECT_EQ(VLTRenderWindow::GetScaleGizmo()->GetParentNode(), nullptr);
  // The rotation gizmo about a point sits there with no target.
  module->SetGizmoOrientation(0);
  module->AttachRotationGizmoAt(NiPoint3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(module->GetGizmo(), VLTRenderWindow::GetRotationGizmo());
  EXPECT_EQ(VLTRenderWindow::GetRotationGizmo()->GetTarget(), nullptr);
  EXPECT_FLOAT_EQ(VLTRenderWindow::GetRotationGizmo()->GetNode()->GetWorldTranslate().z, 30.0f);
}

TEST_F(RenderWindowGizmoDrawnTest, ButtonsActivateAndMovesHoverTheAttachedGizmosComponents) {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  ASSERT_NE(module, nullptr);
  VLTRenderWindowTranslationGizmo* gizmo = VLTRenderWindow::GetTranslationGizmo();
  ASSERT_NE(gizmo->GetComponentObject(1), nullptr);
  NiTriShape* box = AddBox(NiPoint3(0.0f, 0.0f, 0.0f));
  module->AttachTranslationGizmo(box);
  const NiPoint3 point(0.0f, 0.0f, 0.0f);
  module->OnMouseMove(5, 5, 1, 1, point, gizmo->GetComponentObject(1), 0);
  EXPECT_EQ(gizmo->GetComponentState(1), VLTRenderWindowGizmo::kStateHovered);
  module->OnLeftButtonDown(5, 5, gizmo->GetComponentObject(1));
  EXPECT_EQ(gizmo->GetComponentState(1), VLTRenderWindowGizmo::kStateActive);
  module->OnMouseMove(9, 9, 4, 4, point, box, 0);
  EXPECT_EQ(gizmo->GetComponentState(1), VLTRenderWindowGizmo::kStateActive);
  EXPECT_EQ(gizmo->GetHoverComponent(), VLTRenderWindowGizmo::kNoComponent);
  // A release on another component makes that one active.
  EXPECT_FALSE(module->OnLeftButtonUp(9, 9, gizmo->GetComponentObject(0)));
  EXPECT_EQ(gizmo->GetActiveComponent(), 0);
  EXPECT_EQ(gizmo->GetComponentState(1), VLTRenderWindowGizmo::kStateNormal);
}
