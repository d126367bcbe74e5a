// The render window's gizmos in process: the dialog makes the renderer
// (llvmpipe over EGL) and the four gizmos from their model files; a module
// attaches the translation gizmo to a box, and frames drawn from two camera
// distances show it over the box at the same size on screen. The module's
// scale gizmo keeps world axes. The reference module puts the gizmo of its
// manipulation mode on the selection, and a drag on the translation gizmo's
// X arrow moves a drawn reference along X only, undoably. Navmesh drawings
// shown in the window take their categories' colours.

#include <gtest/gtest.h>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/Undo/MainWindowUndo.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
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
    // The scenes here are laid out for a shown cell seen from 1000 units above.
    m_cellCameraDistance = INIPrefSettingCollection::GetSingleton()->Find("fCellCameraInitialDistance:General");
    if (m_cellCameraDistance != nullptr) {
      m_savedCellCameraDistance = m_cellCameraDistance->GetFloat();
      m_cellCameraDistance->SetFloat(1000.0f);
    }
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
    m_window->ClearSelection(false);
    for (QRNObjectREFR* reference : m_references) reference->Store3D(nullptr);
    m_window->SetSceneRoots(nullptr);
    if (QRN::GetSingletonOrNull() != nullptr) QRN::Destroy();
    m_window.reset();
    // The sky gives its pending model requests back while the database lives.
    Sky::ReleaseSingleton();
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    ReleaseShadowSceneChildNode();
    ReleaseEditorSceneRoots(m_roots);
    ShadowSceneNode::DestroyMain();
    ImageSpaceManager::SetEffectsSwitch(true);
    QXShaderManager::Shutdown(true);
    QXShaderSDM::Shutdown();
    (*m_handler)->ClearData();
    std::filesystem::remove_all("data");
    UnregisterClassA("MonitorClass", nullptr);
    if (m_cellCameraDistance != nullptr) m_cellCameraDistance->SetFloat(m_savedCellCameraDistance);
    ResourceSystemTest::TearDown();
  }

  // A lit, textured box of half-size 32 at position under the object root.
  NiTriShape* AddBox(const NiPoint3& position) {
    NiTriShape* box = MakeBox(position);
    m_roots.m_objectRoot->AttachChild(box);
    m_roots.m_sceneRoot->Update(0.0f);
    return box;
  }

  // A reference of cell at position whose 3D (a fade node it owns, under the
  // object root) holds a drawn box; turned by angleZ radians about Z.
  QRNObjectREFR* AddDrawnReference(QRNObjectCELL* cell, uint32_t formID, const NiPoint3& position,
                                   float angleZ = 0.0f) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, true);
    cell->AddReference(reference);
    reference->SetPosition({position.x, position.y, position.z});
    reference->SetAngle({0.0f, 0.0f, angleZ});
    NiPointer<QXFadeNode> fade = new QXFadeNode();
    fade->SetOwner(reference);
    fade->AttachChild(MakeBox(NiPoint3(0.0f, 0.0f, 0.0f)));
    fade->SetTranslate(position);
    fade->SetRotate(reference->GetRotationMatrix());
    reference->Store3D(fade);
    m_roots.m_objectRoot->AttachChild(fade);
    m_roots.m_sceneRoot->Update(0.0f);
    m_references.push_back(reference);
    return reference;
  }

  // The window's selection holds exactly references, selected through the module.
  void SelectOnly(VLTRenderWindowEditModule* module, std::initializer_list<QRNObjectREFR*> references) {
    module->ClearSelection(false);
    for (QRNObjectREFR* reference : references) module->Select(reference->Get3D());
  }

  NiTriShape* MakeBox(const NiPoint3& position) {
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
    m_boxes.push_back(box);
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
  Setting* m_cellCameraDistance = nullptr;
  float m_savedCellCameraDistance = 256.0f;
  bool m_hasRenderer = false;
  std::vector<QRNObjectREFR*> m_references;
  std::vector<NiPointer<NiTriShape>> m_boxes;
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

// The reference module puts the gizmo of its manipulation mode on the
// selection: translate on the first reference, rotate on it (or about its
// place with world axes, about the centre of several), scale with world
// axes, the primitive gizmo on a primitive; a cleared selection takes it off.
TEST_F(RenderWindowGizmoDrawnTest, TheReferenceModulePutsItsModesGizmoOnTheSelection) {
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  QRNObjectREFR* plain = AddDrawnReference(hall, 0xC41, NiPoint3(0.0f, 0.0f, 0.0f));
  QRNObjectREFR* turned = AddDrawnReference(hall, 0xC42, NiPoint3(200.0f, 100.0f, 0.0f), 0.5f * 3.14159265f);
  QRNObjectREFR* primitive = AddDrawnReference(hall, 0xC43, NiPoint3(-300.0f, 0.0f, 0.0f));
  primitive->GetExtraDataList().AddPrimitive(
      std::make_unique<VLTPrimitiveBox>(NiPoint3(40.0f, 40.0f, 40.0f), VLTPrimitive::Colour{}));
  VLTRenderWindowGizmo* translation = VLTRenderWindow::GetTranslationGizmo();
  VLTRenderWindowGizmo* rotation = VLTRenderWindow::GetRotationGizmo();
  VLTRenderWindowGizmo* scale = VLTRenderWindow::GetScaleGizmo();
  VLTRenderWindowGizmo* primitiveGizmo = VLTRenderWindow::GetPrimitiveGizmo();
  const auto worldX = [&]() { return module->GetGizmo()->GetWorldAxis(0); };
  // The turned reference's own X axis in the world.
  const NiPoint3 turnedX = turned->Get3D()->GetWorldRotate() * NiPoint3(1.0f, 0.0f, 0.0f);
  ASSERT_NEAR(std::fabs(turnedX.y), 1.0f, 1e-5f);
  const auto at = [&]() { return module->GetGizmo()->GetNode()->GetWorldTranslate(); };

  // Select mode shows none.
  SelectOnly(module, {plain});
  EXPECT_EQ(module->GetGizmo(), nullptr);
  // Translate: on the first selected reference's 3D, following its axes.
  module->SetManipulationMode(2);
  SelectOnly(module, {turned, plain});
  ASSERT_EQ(module->GetGizmo(), translation);
  EXPECT_EQ(translation->GetTarget(), turned->Get3D());
  EXPECT_EQ(translation->GetParentNode(), m_roots.m_objectRoot);
  EXPECT_NEAR(worldX().y, turnedX.y, 1e-5f);
  EXPECT_NEAR(at().x, 200.0f, 1e-4f);
  // A cleared selection takes it off.
  module->ClearSelection(true);
  EXPECT_EQ(module->GetGizmo(), nullptr);
  EXPECT_EQ(translation->GetParentNode(), nullptr);
  // Rotate, one reference: on its 3D with its axes; with world axes about its place, without a target.
  module->SetManipulationMode(1);
  SelectOnly(module, {turned});
  ASSERT_EQ(module->GetGizmo(), rotation);
  EXPECT_EQ(rotation->GetTarget(), turned->Get3D());
  EXPECT_NEAR(worldX().y, turnedX.y, 1e-5f);
  module->SetGizmoOrientation(1);
  ASSERT_EQ(module->GetGizmo(), rotation);
  EXPECT_EQ(rotation->GetTarget(), nullptr);
  EXPECT_NEAR(worldX().x, 1.0f, 1e-5f);
  EXPECT_NEAR(at().x, 200.0f, 1e-4f);
  // Several: world axes about their centre.
  module->SetGizmoOrientation(0);
  module->Select(plain->Get3D());
  EXPECT_EQ(module->GetGizmoWorldAligned(), 1);
  ASSERT_EQ(module->GetGizmo(), rotation);
  EXPECT_NEAR(at().x, 100.0f, 1e-4f);
  EXPECT_NEAR(at().y, 50.0f, 1e-4f);
  // Deselecting one leaves the rotation gizmo on the other, at its place.
  module->Deselect(plain->Get3D());
  ASSERT_EQ(module->GetGizmo(), rotation);
  EXPECT_NEAR(at().x, 200.0f, 1e-4f);
  // Scale: the scale gizmo with world axes on a turned reference, the primitive gizmo on a primitive.
  module->SetManipulationMode(3);
  ASSERT_EQ(module->GetGizmo(), scale);
  EXPECT_EQ(scale->GetTarget(), turned->Get3D());
  EXPECT_NEAR(worldX().x, 1.0f, 1e-5f);
  SelectOnly(module, {primitive});
  ASSERT_EQ(module->GetGizmo(), primitiveGizmo);
  EXPECT_EQ(scale->GetParentNode(), nullptr);
  EXPECT_EQ(primitiveGizmo->GetTarget(), primitive->Get3D());
  // And back to a plain reference: the scale gizmo again, the primitive gizmo off.
  SelectOnly(module, {plain});
  ASSERT_EQ(module->GetGizmo(), scale);
  EXPECT_EQ(primitiveGizmo->GetParentNode(), nullptr);
  module->ClearSelection(true);
  EXPECT_EQ(module->GetGizmo(), nullptr);
  EXPECT_EQ(scale->GetParentNode(), nullptr);
  module->SetManipulationMode(0);
}

// In translate mode (E) a click on a drawn reference puts the translation
// gizmo on it; pressing its X arrow and dragging moves the reference along
// X only (its pixels go sideways with it), and Ctrl+Z puts it back.
TEST_F(RenderWindowGizmoDrawnTest, DraggingTheTranslationGizmosXArrowMovesTheReferenceAlongXOnlyAndCtrlZUndoesIt) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  HWND dialog = m_window->GetWindow();
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  UndoStack::Create();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC51, centre);
  const NiCamera* camera = m_window->GetCameraRig()->GetSceneCamera();
  const NiWindow& viewport = *m_window->GetViewport();
  const auto project = [&](const NiPoint3& point) {
    float u = 0.0f, v = 0.0f;
    EXPECT_TRUE(camera->WorldPtToScreenPt(point, u, v, 0.00001f));
    return POINT{static_cast<int>(u * static_cast<float>(viewport.GetPresentedWidth())),
                 static_cast<int>((1.0f - v) * static_cast<float>(viewport.GetPresentedHeight()))};
  };
  const auto frame = [&]() { SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0); };
  const auto brightness = [&](POINT point) {
    const int64_t colour = GizmoFramePixel(viewport, point.x, point.y);
    return colour < 0 ? -1 : ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF);
  };
  const auto key = [&](WPARAM virtualKey, bool ctrl) {
    Win32SetKeyDown(VK_CONTROL, ctrl);
    SendMessageA(dialog, WM_KEYDOWN, virtualKey, 0);
    Win32SetKeyDown(VK_CONTROL, false);
    SendMessageA(dialog, WM_KEYUP, virtualKey, 0);
  };
  // The quarter of the box's top that the gizmo (arrows and planes on the positive sides) leaves free.
  const NiPoint3 probeOffset(-16.0f, -16.0f, 32.0f);

  // E: translate mode; a click selects the box and the gizmo comes onto it.
  key('E', false);
  EXPECT_EQ(module->GetManipulationMode(), 2);
  frame();
  const POINT top = project(centre + probeOffset);
  const int64_t boxBrightness = brightness(top);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(top.x, top.y));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(top.x, top.y));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(top.x, top.y));
  QXPointerHandle<QRNObjectREFR> handle;
  crate->GetHandle(handle);
  ASSERT_TRUE(m_window->IsSelected(handle));
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetTranslationGizmo();
  ASSERT_EQ(module->GetGizmo(), gizmo);
  frame();
  // The X arrow is drawn in red beside the box, at 0.6 of the gizmo's size.
  const float size = gizmo->GetNode()->GetWorldScale();
  const POINT arrow = project(centre + NiPoint3(0.6f * size, 0.0f, 0.0f));
  EXPECT_TRUE(IsGizmoRed(GizmoFramePixel(viewport, arrow.x, arrow.y)))
      << std::hex << GizmoFramePixel(viewport, arrow.x, arrow.y);
  EXPECT_NEAR(brightness(top), boxBrightness, 6);

  // Press on the arrow: the gizmo hit wins the pick and its X component becomes active.
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(arrow.x, arrow.y));
  Win32SetKeyDown(VK_LBUTTON, true);
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
  EXPECT_TRUE(module->IsGizmoPicked());
  EXPECT_EQ(gizmo->GetActiveComponent(), 0);
  EXPECT_EQ(module->GetInteractionState(), VLTRenderWindowEditModule::kDragging);
  // Drag along the arrow's screen direction, 20 degrees off it: the move follows X alone.
  const POINT arrowEnd = project(centre + NiPoint3(size, 0.0f, 0.0f));
  const float ax = static_cast<float>(arrowEnd.x - arrow.x), ay = static_cast<float>(arrowEnd.y - arrow.y);
  const float length = std::sqrt(ax * ax + ay * ay);
  ASSERT_GT(length, 5.0f);
  const float turn = 20.0f * 0.017453292f;
  const int stepX = static_cast<int>(std::lround(8.0f * (ax * std::cos(turn) - ay * std::sin(turn)) / length));
  const int stepY = static_cast<int>(std::lround(8.0f * (ax * std::sin(turn) + ay * std::cos(turn)) / length));
  // Steps until the box has left its place (more than its width of 64).
  const int steps = static_cast<int>(std::ceil(90.0f / (9.0f * module->GetDragSpeed(true))));
  POINT mouse = arrow;
  for (int i = 0; i < steps; ++i) {
    mouse = POINT{mouse.x + stepX, mouse.y + stepY};
    SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(mouse.x, mouse.y));
  }
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(mouse.x, mouse.y));
  Win32SetKeyDown(VK_LBUTTON, false);
  EXPECT_FALSE(module->IsGizmoPicked());
  const QRNPoint3 moved = crate->GetPosition();
  EXPECT_GT(moved.x - centre.x, 64.0f);
  EXPECT_FLOAT_EQ(moved.y, centre.y);
  EXPECT_FLOAT_EQ(moved.z, centre.z);
  // The gizmo went with it.
  EXPECT_NEAR(gizmo->GetNode()->GetWorldTranslate().x, moved.x, 1e-3f);
  frame();
  const NiPoint3 shift(moved.x - centre.x, 0.0f, 0.0f);
  const POINT movedTop = project(centre + shift + probeOffset);
  // The box's pixels went along the screen's X direction: left behind dark, drawn at the new place
  // (lit from another angle there, so within a tenth of its brightness; how far the drag carried it
  // depends on the frame times of a loaded machine).
  EXPECT_NEAR(brightness(movedTop), boxBrightness, boxBrightness / 10);
  EXPECT_LT(brightness(top), boxBrightness / 2);

  // Ctrl+Z: the box and the gizmo are back.
  key('Z', true);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, centre.x);
  EXPECT_NEAR(gizmo->GetNode()->GetWorldTranslate().x, centre.x, 1e-3f);
  frame();
  EXPECT_NEAR(brightness(top), boxBrightness, 6);
  EXPECT_LT(brightness(movedTop), boxBrightness / 2);
  // Redo and undo from the main window's menu (no render-window key): the gizmo follows too.
  RouteUndoCommand(40162);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, moved.x);
  EXPECT_NEAR(gizmo->GetNode()->GetWorldTranslate().x, moved.x, 1e-3f);
  RouteUndoCommand(40097);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, centre.x);
  EXPECT_NEAR(gizmo->GetNode()->GetWorldTranslate().x, centre.x, 1e-3f);
  module->SetManipulationMode(0);
  UndoStack::Destroy();
}

// Resizing a primitive through the primitive gizmo moves the dragged face
// only: on a positive handle the face opposite stays, on a negative one the
// positive face stays; the sums carry over from step to step.
TEST_F(RenderWindowGizmoDrawnTest, ResizingAPrimitiveMovesTheDraggedFaceAndKeepsTheOpposite) {
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  QRNObjectREFR* zone = AddDrawnReference(hall, 0xC61, NiPoint3(100.0f, 0.0f, 0.0f));
  zone->GetExtraDataList().AddPrimitive(
      std::make_unique<VLTPrimitiveBox>(NiPoint3(40.0f, 40.0f, 40.0f), VLTPrimitive::Colour{}));
  VLTPrimitive* primitive = zone->GetExtraDataList().GetPrimitive();
  module->SetManipulationMode(3);
  SelectOnly(module, {zone});
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetPrimitiveGizmo();
  ASSERT_EQ(module->GetGizmo(), gizmo);
  const struct {
    int32_t component;
    float direction;
    float fixedSide;  // the face that stays: -1 the negative X face, +1 the positive
  } cases[] = {{0, 1.0f, -1.0f}, {7, -1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    gizmo->Activate(c.component);
    Win32SetKeyDown(VK_LBUTTON, true);
    module->SetInteractionState(VLTRenderWindowEditModule::kDragging);
    const float startCentre = zone->GetPosition().x, startHalf = primitive->GetBounds().x;
    EXPECT_FLOAT_EQ(module->GetPrimitiveCentre().x, startCentre);
    EXPECT_FLOAT_EQ(module->GetPrimitiveHalfSize().x, startHalf);
    const NiPoint3 toCamera = m_window->GetCameraRig()->GetPosition() - NiPoint3(startCentre, 0.0f, 0.0f);
    const float h = std::sqrt(toCamera.x * toCamera.x + toCamera.y * toCamera.y + toCamera.z * toCamera.z) * 0.01f;
    module->ResizePrimitive(NiPoint3(c.direction, 0.0f, 0.0f));
    module->ResizePrimitive(NiPoint3(c.direction, 0.0f, 0.0f));
    Win32SetKeyDown(VK_LBUTTON, false);
    module->SetInteractionState(VLTRenderWindowEditModule::kIdle);
    const float centre = zone->GetPosition().x, half = primitive->GetBounds().x;
    // Two steps (each scaled by the camera's distance at the time): the box grew on the dragged side.
    EXPECT_NEAR(half, startHalf + 2.0f * h, 0.05f * h);
    EXPECT_NEAR(centre + c.fixedSide * half, startCentre + c.fixedSide * startHalf, 1e-3f);
    EXPECT_FLOAT_EQ(primitive->GetBounds().y, 20.0f);
    EXPECT_FLOAT_EQ(zone->GetPosition().y, 0.0f);
  }
  module->ClearSelection(true);
  module->SetManipulationMode(0);
}

// In rotate mode a drag across the rotation gizmo's X ring turns the
// selection about X alone, by two tenths of "fObj Rotate:Movement" per step
// whatever the drag's length; a drag along the ring's axis turns nothing.
TEST_F(RenderWindowGizmoDrawnTest, ADragAcrossTheRotationGizmosXRingTurnsTheSelectionAboutXOnly) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  MovementSettings& movement = EditorPreferences::Get().movement;
  const uint32_t savedFlags = movement.uFlags.GetUnsigned();
  const float savedRotate = movement.fObjRotate.GetFloat();
  movement.uFlags.SetUnsigned(savedFlags & ~0x2u);  // no angle snap
  movement.fObjRotate.SetFloat(1.0f);
  UndoStack::Create();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("RingHall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC71, centre);
  module->SetManipulationMode(1);
  SelectOnly(module, {crate});
  VLTRenderWindowGizmo* ring = VLTRenderWindow::GetRotationGizmo();
  ASSERT_EQ(module->GetGizmo(), ring);
  ring->Activate(0);
  // The camera looks down: world X runs across the picture, so a vertical
  // drag crosses the X ring and a horizontal one runs along its axis.
  struct Step {
    int dx, dy;
    bool turns;
  };
  float turned = 0.0f;
  for (const Step& step : {Step{0, 12, true}, Step{0, 40, true}, Step{12, 0, false}}) {
    SCOPED_TRACE(step.dy);
    const QRNPoint3 before = crate->GetAngle();
    module->OnMove(0, 0, step.dx, step.dy, NiPoint3(0.0f, 0.0f, 0.0f), false, true);
    const QRNPoint3 after = crate->GetAngle();
    EXPECT_FLOAT_EQ(after.y, 0.0f);
    EXPECT_FLOAT_EQ(after.z, 0.0f);
    // One step turns 0.2 radians one way or the other, read modulo a full turn.
    const float change = std::remainder(after.x - before.x, 2.0f * 3.14159265f);
    EXPECT_NEAR(std::fabs(change), step.turns ? 0.2f : 0.0f, 1e-4f);
    turned += change;
  }
  EXPECT_NEAR(std::fabs(turned), 0.4f, 1e-4f);  // both vertical drags turned the same way
  module->ClearSelection(true);
  module->SetManipulationMode(0);
  movement.uFlags.SetUnsigned(savedFlags);
  movement.fObjRotate.SetFloat(savedRotate);
  UndoStack::Destroy();
}

// With the scale gizmo attached a gizmo vector scales by its dominant
// component truncated to whole percent steps, ties going to the later axis:
// only a vector that lies on one axis steps the scale.
TEST_F(RenderWindowGizmoDrawnTest, TheScaleGizmosVectorStepsTheScaleByItsDominantWholeComponent) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(
      VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("ScaleHall");
  QRNObjectREFR* crate = AddDrawnReference(hall, 0xC72, NiPoint3(0.0f, 0.0f, 0.0f));
  SelectOnly(module, {crate});
  module->SetManipulationMode(3);
  module->RefreshGizmo();
  ASSERT_EQ(module->GetGizmo(), VLTRenderWindow::GetScaleGizmo());
  struct Case {
    NiPoint3 vector;
    int percent;  // the scale after the step
  };
  for (const Case& c : {Case{NiPoint3(1.0f, 0.0f, 0.0f), 101}, Case{NiPoint3(0.0f, 0.0f, 1.0f), 102},
                        Case{NiPoint3(0.3f, -1.0f, 0.2f), 101}, Case{NiPoint3(0.7f, 0.7f, 0.0f), 101},
                        Case{NiPoint3(1.0f, -1.0f, 0.0f), 100}, Case{NiPoint3(0.0f, 1.0f, -1.0f), 99}}) {
    SCOPED_TRACE(testing::Message() << c.vector.x << " " << c.vector.y << " " << c.vector.z);
    module->OnScaleByVector(c.vector);
    EXPECT_EQ(crate->GetScalePercent(), c.percent);
  }
  // Without the scale gizmo (select mode) and no scaling key, nothing scales.
  module->SetManipulationMode(0);
  module->OnScaleByVector(NiPoint3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(crate->GetScalePercent(), 99);
  module->ClearSelection(true);
}

TEST_F(RenderWindowGizmoDrawnTest, NavMeshTrianglesAndEdgesAreDrawnInTheirCategoriesColours) {
  D3D9_SKIP_WITHOUT_GL(m_hasRenderer);
  ASSERT_TRUE(NavMeshRender::HasSingleton());  // made with the window
  const bool ownsManager = !NavMeshEditingManager::HasSingleton();
  if (ownsManager) NavMeshEditingManager::Create();
  const bool ownsSet = !EditorNavMesh::HasSingleton();
  if (ownsSet) EditorNavMesh::Create();
  QRNObjectCELL* hall = (*m_handler)->NewInteriorCell("Hall");
  m_window->ShowCell(hall, true);
  NiPoint3 centre, rotation;
  hall->GetCenterPoint(centre, rotation);
  // Two large triangles side by side below the camera: water (blue) to the
  // left, ordinary (red) to the right, sharing the edge along x = centre.x.
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  const float z = centre.z;
  for (const NiPoint3& corner : {NiPoint3(-300, -300, 0), NiPoint3(0, -300, 0), NiPoint3(0, 300, 0),
                                 NiPoint3(300, -300, 0)}) {
    navMesh->AddVertex(NiPoint3(centre.x + corner.x, centre.y + corner.y, z));
  }
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(1, 3, 2);
  for (uint16_t t = 0; t < 2; ++t) navMesh->RelinkTriangle(t);
  navMesh->GetTriangle(0)->flags |= QXNavmeshTriangle::kWater;
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  EditorNavMesh::GetSingleton()->BuildFromNavMeshArray(array, true);
  m_window->GetCameraRig()->SetPosition(NiPoint3(centre.x, centre.y, centre.z + 1000.0f));
  const NiCamera* camera = m_window->GetCameraRig()->GetSceneCamera();
  const NiWindow& viewport = *m_window->GetViewport();
  auto pixelAt = [&](const NiPoint3& point) -> int64_t {
    float u = 0, v = 0;
    if (!camera->WorldPtToScreenPt(point, u, v, 0.00001f)) return -1;
    return GizmoFramePixel(viewport, int(u * float(viewport.GetPresentedWidth())),
                           int((1.0f - v) * float(viewport.GetPresentedHeight())));
  };
  const NiPoint3 waterPoint(centre.x - 150, centre.y - 100, z);
  const NiPoint3 plainPoint(centre.x + 150, centre.y - 100, z);
  auto draw = [&]() {
    m_roots.m_sceneRoot->Update(0.0f);
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
  };
  auto red = [](int64_t c) { return int((c >> 16) & 0xFF); };
  auto green = [](int64_t c) { return int((c >> 8) & 0xFF); };
  auto blue = [](int64_t c) { return int(c & 0xFF); };

  draw();
  const int64_t bareWater = pixelAt(waterPoint), barePlain = pixelAt(plainPoint);
  NavMeshRender::SetShown(true);
  draw();
  const int64_t water = pixelAt(waterPoint), plain = pixelAt(plainPoint);
  ASSERT_GE(water, 0);
  ASSERT_GE(plain, 0);
  // Each face tints what lies under it towards its category's colour.
  EXPECT_GT(blue(water), blue(bareWater) + 20) << std::hex << water << " " << bareWater;
  EXPECT_GT(blue(water), red(water) + 20) << std::hex << water;
  EXPECT_GT(red(plain), red(barePlain) + 20) << std::hex << plain << " " << barePlain;
  EXPECT_GT(red(plain), blue(plain) + 20) << std::hex << plain;
  // The shared edge (no ledge kind: category 6, yellow) crosses the row between them.
  float u = 0, v = 0;
  ASSERT_TRUE(camera->WorldPtToScreenPt(NiPoint3(centre.x, centre.y - 100, z), u, v, 0.00001f));
  const int row = int((1.0f - v) * float(viewport.GetPresentedHeight()));
  const int column = int(u * float(viewport.GetPresentedWidth()));
  bool yellow = false;
  for (int x = column - 3; x <= column + 3 && !yellow; ++x) {
    const int64_t c = GizmoFramePixel(viewport, x, row);
    yellow = c >= 0 && red(c) > 150 && green(c) > 150 && blue(c) < 100;
  }
  EXPECT_TRUE(yellow);
  // Hidden again, the window shows what lies under the navmesh.
  NavMeshRender::SetShown(false);
  EditorNavMesh::GetSingleton()->Clear(false);
  draw();
  EXPECT_EQ(pixelAt(waterPoint), bareWater);
  if (ownsSet) EditorNavMesh::Shutdown();
  if (ownsManager) NavMeshEditingManager::Destroy();
}
