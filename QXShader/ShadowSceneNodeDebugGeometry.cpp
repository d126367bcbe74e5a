// The shadow scene node's debug geometry: camera frustums, multibound shapes
// and occlusion shapes drawn as translucent lines and triangles under the
// hidden debug node (child 0), which the main accumulator draws after the scene.

#include "QXShader/ShadowSceneNode.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiLinesData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

constexpr uint16_t kBlendedAlphaFlags = 0xED;  // blending, source alpha, inverse source alpha
constexpr float kLineAlpha = 0.9f;
constexpr float kShapeAlpha = 0.6f;
const NiColorA kFrustumLineColour(0.0f, 0.8f, 1.0f, 0.9f);
const NiColorA kFrustumShapeColour(1.0f, 0.75f, 0.9f, 0.8f);
const NiColorA kOcclusionColour(0.7f, 0.0f, 0.7f, 0.6f);

// The twelve edges of a frustum over its corners (0-3 near, 4-7 far).
constexpr uint8_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Its six faces as twelve triangles.
constexpr uint8_t kFaces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                   {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};

// A debug geometry's properties: blended alpha, and an effect property with
// vertex alpha, depth test without depth writes and two sides.
void GiveDebugProperties(NiGeometry* geometry, float materialAlpha) {
  // The geometry starts without the alpha property that blending needs, so it is attached here.
  // The local pointer holds a reference while the flags are set and the geometry takes it over.
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(kBlendedAlphaFlags);
  geometry->AttachProperty(alpha);
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  property->SetFlag(3, true);
  property->SetFlag(31, true);
  property->SetFlag(32, false);
  property->SetFlag(36, true);
  property->SetMaterial(property->GetMaterial(), true);
  property->SetMaterialAlpha(materialAlpha);
  geometry->SetShaderProperty(property);
}

// The eight corners of camera's view frustum in world space.
void FrustumCorners(const NiCamera& camera, NiPoint3 corners[8]) {
  // The frustum gives side values, not corner points. Each corner is the camera position moved
  // along its world direction, up and right vectors, so rotation needs no separate matrix step.
  const NiFrustum& f = camera.GetViewFrustum();
  const NiPoint3 position = camera.GetWorldLocation();
  const NiPoint3 direction = camera.GetWorldDirection(), up = camera.GetWorldUpVector(),
                 right = camera.GetWorldRightVector();
  // The order runs round the rectangle: left top, right top, right bottom, left bottom.
  // Neighbouring indices therefore share a side, which kEdges and kFaces rely on; changing this
  // order would draw diagonals as edges.
  const float sides[4][2] = {{f.m_fLeft, f.m_fTop}, {f.m_fRight, f.m_fTop}, {f.m_fRight, f.m_fBottom},
                             {f.m_fLeft, f.m_fBottom}};
  for (int plane = 0; plane < 2; ++plane) {
    const float distance = plane == 0 ? f.m_fNear : f.m_fFar;
    // Perspective sides are measured at distance one and grow with depth, while orthographic sides
    // are already lengths. With a left side of -0.5 and a near distance of 10, the perspective
    // corner lies 5 units to the left; an orthographic one stays 0.5 to the left.
    const float scale = f.m_bOrtho ? 1.0f : distance;
    for (int i = 0; i < 4; ++i)
      corners[plane * 4 + i] =
          position + direction * distance + up * (sides[i][1] * scale) + right * (sides[i][0] * scale);
  }
}

}  // namespace

// Finds the entry node of that name, or makes it with its two children, so repeated draws under
// one name refill the same geometry. The alphas take effect only when a child is created; a later
// call with other values leaves the existing material as it was. The returned pointers are not
// counted, and the scene graph keeps the objects alive.
NiNode* ShadowSceneNode::FindDebugEntry(const char* name, NiLines*& lines, NiTriShape*& shape, float lineAlpha,
                                        float shapeAlpha) {
  // Both outputs are cleared before the early return, so a caller that gets null back also holds
  // null geometry pointers.
  lines = nullptr;
  shape = nullptr;
  if (m_spDebugGeometry == nullptr || name == nullptr) return nullptr;
  auto* entry = NiDynamicCast<NiNode>(m_spDebugGeometry->GetObjectByName(NiFixedString(name)));
  if (entry == nullptr) {
    entry = new NiNode;
    entry->SetName(name);
    m_spDebugGeometry->AttachChild(entry);
  }
  // The search starts at the entry, not at the debug root, because the child names "Lines" and
  // "Shape" are the same under different entries.
  lines = NiDynamicCast<NiLines>(entry->GetObjectByName(NiFixedString("Lines")));
  if (lines == nullptr) {
    // The new lines have no vertices yet; the drawing methods fill them after this call.
    lines = new NiLines(new NiLinesData(0, nullptr, nullptr, nullptr));
    lines->SetName("Lines");
    GiveDebugProperties(lines, lineAlpha);
    entry->AttachChild(lines);
  }
  shape = NiDynamicCast<NiTriShape>(entry->GetObjectByName(NiFixedString("Shape")));
  if (shape == nullptr) {
    shape = new NiTriShape(new NiTriShapeData);
    shape->SetName("Shape");
    GiveDebugProperties(shape, shapeAlpha);
    entry->AttachChild(shape);
  }
  return entry;
}

// The list holds a counted reference, so the object stays alive while it is listed. Names are not
// checked for duplicates, and a second object under the same name is simply appended.
void ShadowSceneNode::AddNamedDebugGeometry(NiAVObject* object, const char* name) {
  if (object == nullptr || name == nullptr) return;
  m_kNamedDebugGeometry.push_back({name, NiPointer<NiAVObject>(object)});
}

// A linear search in order of insertion, so the earliest object wins when a name was added twice.
// The result is a plain pointer, and no match gives null.
NiAVObject* ShadowSceneNode::FindNamedDebugGeometry(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const NamedDebugGeometry& entry : m_kNamedDebugGeometry) {
    if (entry.m_name == name) return entry.m_object;
  }
  return nullptr;
}

// Rebuilds the named entry from the camera's present frustum. The vertices are world positions,
// and no transform is set on the entry here.
void ShadowSceneNode::DrawCameraFrustum(const NiCamera* camera, const char* entryName) {
  NiLines* lines = nullptr;
  NiTriShape* shape = nullptr;
  // The camera is tested before the lookup, so a null camera does not leave an empty entry behind.
  NiNode* entry = camera != nullptr ? FindDebugEntry(entryName, lines, shape, kLineAlpha, kShapeAlpha) : nullptr;
  if (entry == nullptr) return;
  NiPoint3 corners[8];
  FrustumCorners(*camera, corners);
  // Lines: one connected pair of vertices per edge.
  NiPoint3 linePoints[24];
  NiColorA lineColours[24];
  uint8_t connect[24];
  for (int e = 0; e < 12; ++e) {
    for (int k = 0; k < 2; ++k) {
      // Edge 8 is {0, 4}, so vertices 16 and 17 receive near corner 0 and far corner 4.
      linePoints[e * 2 + k] = corners[kEdges[e][k]];
      lineColours[e * 2 + k] = kFrustumLineColour;
      // A 1 joins a vertex to the next one and a 0 ends the strip. Without the 0 on the second
      // vertex, a stray line would run from the end of one edge to the start of the next.
      connect[e * 2 + k] = k == 0 ? 1 : 0;
    }
  }
  // The cast relies on FindDebugEntry having built the lines over NiLinesData.
  auto* lineData = NiDynamicCast<NiLinesData>(lines->GetModelData());
  lineData->SetData(24, linePoints, nullptr, lineColours, nullptr, 0);
  lineData->SetFlags(connect);
  // Shape: twelve triangles, no shared vertices.
  NiPoint3 shapePoints[36];
  NiColorA shapeColours[36];
  uint16_t indices[36];
  for (int t = 0; t < 12; ++t) {
    for (int k = 0; k < 3; ++k) {
      shapePoints[t * 3 + k] = corners[kFaces[t][k]];
      shapeColours[t * 3 + k] = kFrustumShapeColour;
      // Since vertices are not shared, the index is the vertex's own number: corner 1 of triangle
      // 2 is vertex 7.
      indices[t * 3 + k] = static_cast<uint16_t>(t * 3 + k);
    }
  }
  auto* shapeData = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
  shapeData->SetData(36, shapePoints, nullptr, shapeColours, nullptr, 0);
  shapeData->SetTriangles(12, indices);
  QXShaderManager::PrepareObject(entry, 0, 0);
  // Update comes last, so the bounds and world data are computed from the new vertices.
  entry->Update(0.0f);
}

void ShadowSceneNode::DrawMultiBoundShape(QXMultiBoundNode* holder, const char* entryName, const float colour[4]) {
  DrawMultiBound(holder != nullptr ? holder->GetMultiBound() : nullptr, entryName, colour);
}

void ShadowSceneNode::DrawMultiBound(QXMultiBound* bound, const char* entryName, const float colour[4]) {
  // A missing bound or a bound without a shape ends the call before an entry is made; an entry
  // drawn earlier under the name is left untouched.
  QXMultiBoundShape* multiShape = bound != nullptr ? bound->GetShape() : nullptr;
  NiLines* lines = nullptr;
  NiTriShape* shape = nullptr;
  NiNode* entry = multiShape != nullptr ? FindDebugEntry(entryName, lines, shape, kLineAlpha, kShapeAlpha) : nullptr;
  if (entry == nullptr) return;
  multiShape->BuildDebugGeometry(*lines, *shape, NiColorA(colour[0], colour[1], colour[2], colour[3]));
  QXShaderManager::PrepareObject(entry, 0, 0);
  entry->Update(0.0f);
}

// Besides drawing, this call changes the occluder: its state is set from the test against the
// given camera.
void ShadowSceneNode::DrawOcclusionShape(const NiCamera* camera, QXOcclusionShape* occluder, const char* entryName) {
  NiLines* lines = nullptr;
  NiTriShape* shape = nullptr;
  NiNode* entry = camera != nullptr && occluder != nullptr
                      ? FindDebugEntry(entryName, lines, shape, kLineAlpha, kShapeAlpha)
                      : nullptr;
  if (entry == nullptr) return;
  const NiFrustumPlanes planes(*camera);
  // An occluder that is neither a box nor a plane keeps this value and is marked inactive.
  bool active = false;
  if (auto* box = NiDynamicCast<QXOcclusionBox>(occluder)) {
    active = box->IsActive(*camera, planes);
  } else if (auto* plane = NiDynamicCast<QXOcclusionPlane>(occluder)) {
    active = plane->ComputeEdgeFlags(planes);
  }
  occluder->SetState(active ? QXOcclusionShape::STATE_ACTIVE : QXOcclusionShape::STATE_INACTIVE);
  occluder->BuildDebugGeometry(camera->GetWorldLocation(), *lines, *shape, kOcclusionColour, false);
  QXShaderManager::PrepareObject(entry, 0, 0);
  entry->Update(0.0f);
}

void ShadowSceneNode::UpdateDebugCamera(NiCullingProcess& process) {
  const bool detach = QXShaderManager::GetCameraDetach();
  // The clone is made once, on the first call with detach on. Later calls find it present and
  // leave it alone, so it keeps the view from the moment of detaching while the culling camera
  // moves on.
  if (detach && m_spDebugCamera == nullptr && process.GetCamera() != nullptr) {
    NiCloningProcess cloning;
    const NiCamera* culling = process.GetCamera();
    m_spDebugCamera = NiDynamicCast<NiCamera>(const_cast<NiCamera*>(culling)->Clone(cloning));
    if (m_spDebugCamera != nullptr) {
      // The world pose is written as the clone's local one, since the clone is not placed under
      // the original's parent. Update then derives its world data from these values.
      m_spDebugCamera->SetRotate(culling->GetWorldRotate());
      m_spDebugCamera->SetTranslate(culling->GetWorldTranslate());
      m_spDebugCamera->Update(0.0f);
    }
  } else if (!detach && m_spDebugCamera != nullptr) {
    m_spDebugCamera = nullptr;
    if (m_spDebugGeometry != nullptr) {
      // Counting down reaches each slot even if a detach shortens the array; with three slots the
      // indices are 2, 1, 0. The next draw makes its entry again through FindDebugEntry.
      for (uint32_t i = m_spDebugGeometry->GetArrayCount(); i-- > 0;) m_spDebugGeometry->DetachChildAt(i);
    }
  }
}

void ShadowSceneNode::RestoreCullingCamera(NiCullingProcess& process) {
  if (m_spDebugCamera != nullptr && m_pSavedCullingCamera != nullptr) process.SetCamera(m_pSavedCullingCamera);
  // The saved pointer is cleared whether or not the camera was put back, so a second call changes
  // nothing.
  m_pSavedCullingCamera = nullptr;
}
