// The render window's gizmos without a window: components from a model's
// children, the hover and active states with their materials, the drag axes
// and the drag direction a mouse movement gives through a camera.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXShader/QXFixedScreenSizeNode.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// A gizmo model: count children, each a small box with an effect property.
NiPointer<NiNode> GizmoTestModel(uint32_t count) {
  NiPointer<NiNode> model = new NiNode;
  for (uint32_t i = 0; i < count; ++i) {
    NiPointer<NiTriShape> shape = new NiTriShape(SampleData::BuildBoxData(0.1f));
    shape->SetShaderProperty(new QXEffectShaderProperty);
    model->AttachChild(shape);
  }
  return model;
}

// The base colour of the material on component id's geometry; alpha -1 when none.
std::string ComponentColour(const VLTRenderWindowGizmo& gizmo, int32_t id) {
  auto* shape = NiDynamicCast<NiTriShape>(gizmo.GetComponentObject(id));
  auto* property = shape != nullptr ? NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty()) : nullptr;
  const QXEffectShaderMaterial* material = property != nullptr ? property->GetEffectMaterial() : nullptr;
  if (material == nullptr) return "none";
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f %.1f %.1f %.1f", material->m_afBaseColor[0], material->m_afBaseColor[1],
                material->m_afBaseColor[2], material->m_afBaseColor[3]);
  return text;
}

class RenderWindowGizmoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QXShaderMaterialCache::HasSingleton()) {
      QXShaderMaterialCache::Startup();
      m_ownCache = true;
    }
    VLTRenderWindowGizmo::CreateGizmoMaterials();
  }
  void TearDown() override {
    VLTRenderWindowGizmo::ReleaseGizmoMaterials();
    if (m_ownCache) QXShaderMaterialCache::Shutdown();
  }

  // A camera at the origin looking along +Y with +Z up and +X to the right.
  static NiPointer<NiCamera> ForwardCamera() {
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRotate(NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    NiFrustum frustum;
    frustum.m_fLeft = -0.5f;
    frustum.m_fRight = 0.5f;
    frustum.m_fTop = 0.375f;
    frustum.m_fBottom = -0.375f;
    frustum.m_fNear = 10.0f;
    frustum.m_fFar = 10000.0f;
    camera->SetViewFrustum(frustum);
    camera->Update(0.0f);
    return camera;
  }

  // gizmo's node 500 units ahead of the camera, turned by rotation.
  static void PlaceAhead(VLTRenderWindowGizmo& gizmo, const NiMatrix3& rotation = NiMatrix3::IDENTITY) {
    gizmo.Initialize(nullptr, 125.0f);
    gizmo.GetNode()->SetTranslate(NiPoint3(0.0f, 500.0f, 0.0f));
    gizmo.GetNode()->SetRotate(rotation);
    gizmo.GetNode()->Update(0.0f);
  }

  bool m_ownCache = false;
};

}  // namespace

TEST_F(RenderWindowGizmoTest, ThePrimitiveGizmoMapsItsChildrenToFacesAndItsNegativeHandles) {
  VLTRenderWindowPrimitiveGizmo gizmo;
  NiPointer<NiNode> model = GizmoTestModel(6);
  gizmo.BuildFromModel(model);
  const int32_t expected[6] = {0, 1, 9, 7, 8, 2};  // child index -> component
  for (uint32_t child = 0; child < 6; ++child) {
    SCOPED_TRACE(child);
    EXPECT_EQ(gizmo.GetComponentOf(model->GetAt(child)), expected[child]);
    EXPECT_EQ(gizmo.GetComponentObject(expected[child]), model->GetAt(child));
  }
  const struct {
    int32_t component;
    bool negative;
  } handles[] = {{0, false}, {1, false}, {2, false}, {7, true}, {8, true}, {9, true}};
  for (const auto& handle : handles) {
    gizmo.Activate(handle.component);
    EXPECT_EQ(gizmo.IsNegativeHandleActive(), handle.negative) << handle.component;
    EXPECT_EQ(gizmo.GetActiveComponent(), handle.component);
  }
  EXPECT_EQ(gizmo.GetComponentOf(model), VLTRenderWindowGizmo::kNoComponent);
  EXPECT_EQ(gizmo.GetComponentOf(nullptr), VLTRenderWindowGizmo::kNoComponent);
}

TEST_F(RenderWindowGizmoTest, ChildrenBeyondTheModelRegisterNothingAndAMissingModelLeavesNoComponents) {
  VLTRenderWindowPrimitiveGizmo gizmo;
  gizmo.BuildFromModel(GizmoTestModel(3));  // children 3, 4 and 5 are missing
  for (int32_t id : {0, 1, 9}) EXPECT_NE(gizmo.GetComponentObject(id), nullptr) << id;
  for (int32_t id : {7, 8, 2}) EXPECT_EQ(gizmo.GetComponentObject(id), nullptr) << id;
  // Without a model database the model cannot load: one MODELS warning names it.
  ReportCapture capture;
  VLTRenderWindowTranslationGizmo empty;
  empty.Initialize(nullptr, 125.0f);
  EXPECT_EQ(empty.GetModel(), nullptr);
  for (int32_t id = 0; id < VLTRenderWindowGizmo::kComponentCount; ++id) EXPECT_EQ(empty.GetComponentObject(id), nullptr);
  EXPECT_EQ(capture.Count("Meshes\\TranslateGizmo.NIF", int(WarningCategory::Models)), 1);
}

TEST_F(RenderWindowGizmoTest, HoverAndActivateMoveComponentsBetweenTheirStatesAndMaterials) {
  VLTRenderWindowTranslationGizmo gizmo;
  gizmo.BuildFromModel(GizmoTestModel(6));
  // The planes start in their normal colour; the axes keep the model's until forced.
  EXPECT_EQ(ComponentColour(gizmo, 3), "1.0 1.0 0.0 0.7");
  for (int32_t id : {0, 1, 2}) gizmo.SetComponentState(id, VLTRenderWindowGizmo::kStateNormal, true);
  EXPECT_EQ(ComponentColour(gizmo, 0), "1.0 0.0 0.0 1.0");
  EXPECT_EQ(ComponentColour(gizmo, 1), "0.0 1.0 0.0 1.0");
  EXPECT_EQ(ComponentColour(gizmo, 2), "0.0 0.0 1.0 1.0");
  struct Step {
    const char* action;
    int32_t id;
    int32_t state0, state1;
    const char* colour0;
    const char* colour1;
  };
  const Step steps[] = {
      {"hover", 0, 1, 0, "1.0 1.0 0.0 1.0", "0.0 1.0 0.0 1.0"},
      {"hover", 10, 0, 0, "1.0 0.0 0.0 1.0", "0.0 1.0 0.0 1.0"},  // leaving a hovered one
      {"hover", 1, 0, 1, "1.0 0.0 0.0 1.0", "1.0 1.0 0.0 1.0"},
      {"activate", 1, 0, 2, "1.0 0.0 0.0 1.0", "1.0 1.0 0.0 1.0"},
      {"hover", 1, 0, 2, "1.0 0.0 0.0 1.0", "1.0 1.0 0.0 1.0"},  // hovering the active one keeps it active
      {"hover", 0, 1, 2, "1.0 1.0 0.0 1.0", "1.0 1.0 0.0 1.0"},
      {"hover", 10, 0, 2, "1.0 0.0 0.0 1.0", "1.0 1.0 0.0 1.0"},  // the active one stays
      {"activate", 0, 2, 0, "1.0 1.0 0.0 1.0", "0.0 1.0 0.0 1.0"},  // the old active one returns to normal
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.action) + " " + std::to_string(step.id));
    if (std::string(step.action) == "hover")
      gizmo.Hover(step.id);
    else
      gizmo.Activate(step.id);
    EXPECT_EQ(gizmo.GetComponentState(0), step.state0);
    EXPECT_EQ(gizmo.GetComponentState(1), step.state1);
    EXPECT_EQ(ComponentColour(gizmo, 0), step.colour0);
    EXPECT_EQ(ComponentColour(gizmo, 1), step.colour1);
  }
  // Detaching and attaching again keeps the active component.
  NiPointer<NiNode> parent = new NiNode;
  gizmo.Initialize(nullptr, 125.0f);
  EXPECT_TRUE(gizmo.Attach(parent, nullptr));
  EXPECT_FALSE(gizmo.Attach(nullptr, nullptr));
  EXPECT_EQ(gizmo.GetParentNode(), nullptr);
  EXPECT_TRUE(gizmo.Attach(parent, nullptr));
  EXPECT_EQ(gizmo.GetParentNode(), parent);
  EXPECT_EQ(gizmo.GetActiveComponent(), 0);
  EXPECT_EQ(gizmo.GetComponentState(0), VLTRenderWindowGizmo::kStateActive);
}

TEST_F(RenderWindowGizmoTest, AnIdOutsideTheComponentsIsReportedAndGetsTheFirstComponentsMaterial) {
  ReportCapture capture;
  EXPECT_EQ(VLTRenderWindowGizmo::GetComponentMaterial(11), VLTRenderWindowGizmo::GetComponentMaterial(0));
  EXPECT_EQ(VLTRenderWindowGizmo::GetComponentMaterial(-1), VLTRenderWindowGizmo::GetComponentMaterial(0));
  EXPECT_EQ(capture.Count("Out of bounds gizmo component material access."), 2);
  EXPECT_EQ(VLTRenderWindowGizmo::GetComponentMaterial(9), VLTRenderWindowGizmo::GetComponentMaterial(2));
  EXPECT_EQ(capture.Count("Out of bounds gizmo component material access."), 2);
}

TEST_F(RenderWindowGizmoTest, TheActiveComponentGivesTheDragAxes) {
  const struct {
    int32_t component;
    int32_t a, b, c;
    bool result;
  } cases[] = {{0, 0, 3, 3, true}, {7, 0, 3, 3, true}, {1, 1, 3, 3, true}, {8, 1, 3, 3, true},
               {2, 2, 3, 3, true}, {9, 2, 3, 3, true}, {3, 0, 1, 3, true}, {4, 0, 2, 3, true},
               {5, 1, 2, 3, true}, {6, 0, 1, 2, true}, {10, 3, 3, 3, false}};
  VLTRenderWindowScaleGizmo gizmo;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.component);
    gizmo.Activate(row.component);
    int32_t a = -1, b = -1, c = -1;
    EXPECT_EQ(gizmo.GetDragAxes(a, b, c), row.result);
    EXPECT_EQ(a, row.a);
    EXPECT_EQ(b, row.b);
    EXPECT_EQ(c, row.c);
  }
}

TEST_F(RenderWindowGizmoTest, AMouseMoveSixtyDegreesOrMoreFromTheAxisOnScreenDoesNotMoveAlongIt) {
  VLTRenderWindowTranslationGizmo gizmo;
  PlaceAhead(gizmo);
  NiPointer<NiCamera> camera = ForwardCamera();
  gizmo.Activate(0);  // the X axis points right on screen
  const struct {
    int dx, dy;
    float x;
  } cases[] = {
      {10, 0, 1.0f},     // along the axis
      {-10, 0, -1.0f},   // against it
      {10, -17, 1.0f},   // 59.5 degrees above it: still along
      {10, -18, 0.0f},   // 60.9 degrees: no motion
      {10, 18, 0.0f},    // the same below it
      {0, 10, 0.0f},     // across it
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.dx) + ", " + std::to_string(row.dy));
    NiPoint3 direction(9.0f, 9.0f, 9.0f);
    gizmo.ComputeDragDirection(direction, row.dx, row.dy, camera);
    EXPECT_NEAR(direction.x, row.x, 1e-5f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-5f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
  }
  // Without an active component or without a camera nothing moves.
  NiPoint3 direction(9.0f, 9.0f, 9.0f);
  gizmo.ComputeDragDirection(direction, 10, 0, nullptr);
  EXPECT_EQ(direction.x, 0.0f);
  gizmo.Activate(10);
  gizmo.ComputeDragDirection(direction, 10, 0, camera);
  EXPECT_EQ(direction.x + direction.y + direction.z, 0.0f);
}

TEST_F(RenderWindowGizmoTest, TheKindsFollowRotatedOrUnitAxesAndTheRotationGizmoTurnsAcrossItsAxis) {
  // Turned half round about Z: the node's X axis points left on screen.
  NiMatrix3 halfTurn(NiPoint3(-1.0f, 0.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  NiPointer<NiCamera> camera = ForwardCamera();
  VLTRenderWindowTranslationGizmo translation;
  VLTRenderWindowPrimitiveGizmo primitive;
  VLTRenderWindowRotationGizmo rotation;
  PlaceAhead(translation, halfTurn);
  PlaceAhead(primitive, halfTurn);
  PlaceAhead(rotation);
  translation.Activate(0);
  primitive.Activate(0);
  NiPoint3 moved, resized, turned;
  translation.ComputeDragDirection(moved, 10, 0, camera);
  primitive.ComputeDragDirection(resized, 10, 0, camera);
  // Right on screen is minus the node's X: the world's +X for the translation,
  // minus the unit X for the primitive's handles.
  EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
  EXPECT_NEAR(resized.x, -1.0f, 1e-5f);
  // The Z ring: a drag to the right turns about minus Z, one upward turns nothing.
  rotation.Activate(2);
  rotation.ComputeDragDirection(turned, 10, 0, camera);
  EXPECT_NEAR(turned.z, -1.0f, 1e-5f);
  rotation.ComputeDragDirection(turned, 0, -10, camera);
  EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
}

TEST(QXFixedScreenSizeNode, TheScaleMakesTheBoundSpanTheDesiredPixelsAtAnyDistance) {
  NiPointer<NiNode> reference = new NiNode;  // x axis to the right
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetRotate(NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
  NiFrustum frustum;
  frustum.m_fLeft = -0.5f;
  frustum.m_fRight = 0.5f;
  frustum.m_fTop = 0.5f;
  frustum.m_fBottom = -0.5f;
  frustum.m_fNear = 10.0f;
  frustum.m_fFar = 10000.0f;
  camera->SetViewFrustum(frustum);
  camera->Update(0.0f);
  NiPointer<QXFixedScreenSizeNode> node = new QXFixedScreenSizeNode(reference, 100.0f);
  node->AttachChild(new NiTriShape(SampleData::BuildBoxData(1.0f)));
  for (float distance : {200.0f, 800.0f}) {
    SCOPED_TRACE(distance);
    node->SetTranslate(NiPoint3(0.0f, distance, 0.0f));
    node->Update(0.0f);
    node->ApplyScreenScale(*camera, 400);
    // The bound radius, projected: 100 of the target's 400 pixels.
    float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
    ASSERT_TRUE(camera->WorldPtToScreenPt(node->GetWorldTranslate(), x1, y, 0.00001f));
    ASSERT_TRUE(camera->WorldPtToScreenPt(
        node->GetWorldTranslate() + NiPoint3(node->GetWorldBound().GetRadius(), 0.0f, 0.0f), x2, y, 0.00001f));
    EXPECT_NEAR((x2 - x1) * 400.0f, 100.0f, 0.01f);
  }
  // Nothing to measure against (no target width): the scale stays.
  const float scale = node->GetScale();
  node->ApplyScreenScale(*camera, 0);
  EXPECT_EQ(node->GetScale(), scale);
}
