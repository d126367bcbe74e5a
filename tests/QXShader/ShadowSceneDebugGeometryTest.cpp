// The shadow scene node's debug geometry: camera frustums and multibounds as
// translucent "Lines" and "Shape" geometry under the hidden debug node,
// reused from draw to draw, their properties, a detached camera's frustum
// read back from a camera moved behind it, and the shadow debug view's
// second draw from above into a corner.

#include "EffectReadBackSupport.h"

#include <cmath>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiLinesData.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

using namespace ReadBackTest;

namespace {

class DebugGeometryTest : public EffectReadBackFixture {
 protected:
  void TearDown() override {
    QXShaderManager::SetCameraDetach(false);
    QXShaderManager::SetShadowDebugView(false);
    EffectReadBackFixture::TearDown();
  }
  NiNode* Entry(const char* name) {
    return NiDynamicCast<NiNode>(m_node->GetDebugGeometry()->GetObjectByName(NiFixedString(name)));
  }
  template <class T>
  static T* Child(NiNode* entry, const char* name) {
    return NiDynamicCast<T>(entry->GetObjectByName(NiFixedString(name)));
  }
};

}  // namespace

TEST_F(DebugGeometryTest, AFrustumEntryHas24LineAnd36TriangleVerticesAndDrawingItAgainReusesItsObjects) {
  NiPointer<NiCamera> camera = ForwardCamera(NiPoint3(0, 0, 0));
  m_node->DrawCameraFrustum(camera, "Main Camera Frustum");
  NiNode* entry = Entry("Main Camera Frustum");
  ASSERT_NE(entry, nullptr);
  auto* lines = Child<NiLines>(entry, "Lines");
  auto* shape = Child<NiTriShape>(entry, "Shape");
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(shape, nullptr);
  NiGeometryData* lineData = lines->GetModelData();
  NiGeometryData* shapeData = shape->GetModelData();
  EXPECT_EQ(lineData->GetVertexCount(), 24u);
  EXPECT_EQ(shapeData->GetVertexCount(), 36u);
  EXPECT_EQ(static_cast<NiTriShapeData*>(shapeData)->GetTriangleCount(), 12u);
  // Edge 0-1 of the near rectangle: top left to top right at distance 1.
  EXPECT_FLOAT_EQ(lineData->GetVertices()[0].x, 1.0f);
  EXPECT_FLOAT_EQ(lineData->GetVertices()[0].y, 1.0f);
  EXPECT_FLOAT_EQ(lineData->GetVertices()[0].z, -1.0f);
  EXPECT_FLOAT_EQ(lineData->GetColors()[5].g, 0.8f);
  EXPECT_FLOAT_EQ(shapeData->GetColors()[35].a, 0.8f);
  const uint8_t* connect = static_cast<NiLinesData*>(lineData)->GetFlags();
  EXPECT_EQ(connect[0], 1);
  EXPECT_EQ(connect[1], 0);
  // The camera moves; the same two objects and data only move their vertices.
  camera->SetTranslate(NiPoint3(0, 0, 50));
  camera->Update(0.0f);
  m_node->DrawCameraFrustum(camera, "Main Camera Frustum");
  EXPECT_EQ(Entry("Main Camera Frustum"), entry);
  EXPECT_EQ(entry->GetArrayCount(), 2u);
  EXPECT_EQ(Child<NiLines>(entry, "Lines"), lines);
  EXPECT_EQ(Child<NiTriShape>(entry, "Shape"), shape);
  EXPECT_EQ(lines->GetModelData(), lineData);
  EXPECT_EQ(shape->GetModelData(), shapeData);
  EXPECT_FLOAT_EQ(lineData->GetVertices()[0].z, 49.0f);
  EXPECT_EQ(m_node->GetDebugGeometry()->GetArrayCount(), 1u);
}

TEST_F(DebugGeometryTest, AnOrthographicCameraGivesNearAndFarRectanglesOfOneSize) {
  NiPointer<NiCamera> camera = ForwardCamera(NiPoint3(5, 0, 0), true);
  m_node->DrawCameraFrustum(camera, "PSSM #0");
  NiNode* entry = Entry("PSSM #0");
  ASSERT_NE(entry, nullptr);
  const NiPoint3* points = Child<NiLines>(entry, "Lines")->GetModelData()->GetVertices();
  // Edge 0-1 (near, top) and edge 4-5 (far, top).
  const NiPoint3 nearEdge = points[1] - points[0], farEdge = points[9] - points[8];
  EXPECT_FLOAT_EQ(nearEdge.z, 20.0f);
  EXPECT_FLOAT_EQ(farEdge.z, 20.0f);
  EXPECT_FLOAT_EQ(points[0].x, 6.0f);
  EXPECT_FLOAT_EQ(points[8].x, 105.0f);
  EXPECT_FLOAT_EQ(points[0].y, points[8].y);
}

TEST_F(DebugGeometryTest, CreatedGeometryBlendsWithAnEffectPropertyThatTestsButDoesNotWriteDepth) {
  NiPointer<NiCamera> camera = ForwardCamera(NiPoint3(0, 0, 0));
  m_node->DrawCameraFrustum(camera, "Frustum shadow light");
  NiNode* entry = Entry("Frustum shadow light");
  ASSERT_NE(entry, nullptr);
  for (const char* name : {"Lines", "Shape"}) {
    auto* geometry = Child<NiGeometry>(entry, name);
    ASSERT_NE(geometry, nullptr) << name;
    auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr) << name;
    EXPECT_EQ(alpha->GetFlags(), 0xED);
    auto* property = NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty());
    ASSERT_NE(property, nullptr) << name;
    EXPECT_TRUE(property->GetFlag(3));
    EXPECT_TRUE(property->GetFlag(31));
    EXPECT_FALSE(property->GetFlag(32));
    EXPECT_TRUE(property->GetFlag(36));
    EXPECT_FLOAT_EQ(property->GetMaterialAlpha(), std::string(name) == "Lines" ? 0.9f : 0.6f);
  }
  // The shared default material keeps its alpha.
  EXPECT_EQ(static_cast<const QXEffectShaderMaterial*>(QXEffectShaderMaterial::GetDefault())->m_afBaseColor[3], 1.0f);
}

TEST_F(DebugGeometryTest, TheCameraMovedBehindADetachedCameraSeesItsFrustum) {
  m_node->SetDebugFlags(1);
  QXShaderManager::SetCameraDetach(true);
  NiPointer<NiCamera> first = ForwardCamera(NiPoint3(0, 0, 0));
  QXCullingProcess process(nullptr);
  Draw(first, process, 0xFF000000u);
  ASSERT_NE(m_node->GetDebugCamera(), nullptr);
  EXPECT_NE(m_node->GetDebugCamera(), first);
  // From 200 units behind, the detached camera's frustum: one face of its
  // shape over the background at 0.8 x 0.6 to the right of the centre.
  NiPointer<NiCamera> back = ForwardCamera(NiPoint3(-200, 0, 0));
  const std::vector<uint32_t> pixels = Draw(back, process, 0xFF000000u);
  const float shapeAlpha = 0.8f * 0.6f;
  const uint32_t shape = At(pixels, 56, 32);
  EXPECT_NEAR(Channel(shape, 16), 255 * 1.0f * shapeAlpha, 3);
  EXPECT_NEAR(Channel(shape, 8), 255 * 0.75f * shapeAlpha, 3);
  EXPECT_NEAR(Channel(shape, 0), 255 * 0.9f * shapeAlpha, 3);
  // A line pixel on an edge (the diagonal towards the top right): the line
  // at 0.9 x 0.9, then the shape over it.
  const float lineAlpha = 0.9f * 0.9f;
  const float expected[3] = {(0.0f * lineAlpha) * (1 - shapeAlpha) + 1.0f * shapeAlpha,
                             (0.8f * lineAlpha) * (1 - shapeAlpha) + 0.75f * shapeAlpha,
                             (1.0f * lineAlpha) * (1 - shapeAlpha) + 0.9f * shapeAlpha};
  int lineHits = 0;
  for (int step = 0; step < 20; ++step) {
    const uint32_t pixel = At(pixels, 36 + step, 28 - step);
    if (std::abs(Channel(pixel, 16) - 255 * expected[0]) <= 4 && std::abs(Channel(pixel, 8) - 255 * expected[1]) <= 4 &&
        std::abs(Channel(pixel, 0) - 255 * expected[2]) <= 4)
      ++lineHits;
  }
  EXPECT_GT(lineHits, 0);
  // The switch off: the debug camera and the entries go.
  QXShaderManager::SetCameraDetach(false);
  Draw(back, process, 0xFF000000u);
  EXPECT_EQ(m_node->GetDebugCamera(), nullptr);
}

TEST_F(DebugGeometryTest, AMultiboundIsDrawnAsItsShapeFillsIt) {
  NiPointer<QXMultiBoundNode> holder = new QXMultiBoundNode;
  QXMultiBoundPtr bound = new QXMultiBound;
  bound->SetShape(new QXMultiBoundAABB(NiPoint3(10, 0, 0), NiPoint3(5, 5, 5)));
  holder->SetMultiBound(bound);
  const float colour[4] = {0.0f, 1.0f, 0.0f, 0.5f};
  m_node->DrawMultiBoundShape(holder, "Cell multibound", colour);
  NiNode* entry = Entry("Cell multibound");
  ASSERT_NE(entry, nullptr);
  QXMultiBoundShape* shape = bound->GetShape();
  EXPECT_EQ(Child<NiLines>(entry, "Lines")->GetModelData()->GetVertexCount(), shape->GetDebugLineVertexCount());
  EXPECT_EQ(Child<NiTriShape>(entry, "Shape")->GetModelData()->GetVertexCount(), shape->GetDebugTriangleVertexCount());
  // No holder or shape: nothing is made.
  m_node->DrawMultiBoundShape(nullptr, "Nothing", colour);
  EXPECT_EQ(Entry("Nothing"), nullptr);
}

TEST_F(DebugGeometryTest, TheShadowDebugViewAlsoDrawsTheEntriesFromAboveIntoACorner) {
  // A frustum behind the frame's camera (looking along -x, 1000 deep): out of its sight.
  NiPointer<NiCamera> behind = ForwardCamera(NiPoint3(0, 0, 0));
  behind->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, false));
  NiMatrix3 turned;
  turned.SetEntry(0, 0, -1.0f);
  turned.SetEntry(1, 1, 1.0f);
  turned.SetEntry(2, 2, -1.0f);
  behind->SetRotate(turned);
  behind->Update(0.0f);
  m_node->DrawCameraFrustum(behind, "Behind");
  NiPointer<NiCamera> camera = ForwardCamera(NiPoint3(0, 0, 0));
  QXCullingProcess process(nullptr);
  // From above (3000 units each side across 32 pixels of the corner, +x right, +y up) it lies
  // left of the corner's centre (16, 16), over x -1000 to 0 and y -1000 to 1000.
  const int kInside[2] = {12, 16};
  for (bool on : {false, true}) {
    QXShaderManager::SetShadowDebugView(on);
    const std::vector<uint32_t> pixels = Draw(camera, process, 0xFF000000u);
    const uint32_t inside = At(pixels, kInside[0], kInside[1]);
    if (on) {
      EXPECT_GT(Channel(inside, 16), 100) << std::hex << inside;
      EXPECT_GT(Channel(inside, 8), 60) << std::hex << inside;
    } else {
      EXPECT_EQ(inside, 0xFF000000u) << std::hex << inside;
    }
    // Outside the corner and for the frame's own camera nothing shows.
    for (int x : {22, 40, 56}) EXPECT_EQ(At(pixels, x, 40), 0xFF000000u) << on << " " << x;
    EXPECT_EQ(At(pixels, 2, 16), 0xFF000000u);
    // The frame's camera is the renderer's again.
    const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
    EXPECT_EQ(offset.z, 0.0f);
    EXPECT_EQ(QXShaderManager::GetCurrentCamera(), camera);
  }
}
