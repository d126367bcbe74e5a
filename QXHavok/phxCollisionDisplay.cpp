/*
 * Turns kit collision geometry into coloured scene geometry, with the editor supplying material
 * colours, names and stairs checks through callbacks. BuildCollisionDisplayData makes the mesh
 * data without colours; SetupCollisionDisplay later picks the colour by display mode, paints the
 * vertices, informs the display callback and attaches the result. The mode and the callbacks are
 * process-wide state shared by all shapes, so a change affects geometry set up afterwards and does
 * not repaint what is already shown.
 */
#include "QXHavok/phxCollisionDisplay.h"

#include <atomic>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXMain/MessageHandler.h"

namespace {
// Each value is atomic by itself, but nothing ties them together: a mode and its callback set in
// two calls can be seen one without the other. Functions that call through a pointer load it once
// into a local, so the null test and the call use the same value.
std::atomic<int32_t> g_collisionDisplayMode{1};
std::atomic<phxMaterialColorCallback> g_colorCallback{nullptr};
std::atomic<phxMaterialNameCallback> g_nameCallback{nullptr};
std::atomic<phxMaterialStairsCallback> g_stairsCallback{nullptr};
std::atomic<phxCollisionDisplayCallback> g_displayCallback{nullptr};
}  // namespace

int32_t GetCollisionDisplayMode() { return g_collisionDisplayMode.load(); }
void SetCollisionDisplayMode(int32_t mode) { g_collisionDisplayMode.store(mode); }
void SetMaterialColorCallback(phxMaterialColorCallback callback) { g_colorCallback.store(callback); }
void SetMaterialNameCallback(phxMaterialNameCallback callback) { g_nameCallback.store(callback); }
void SetMaterialStairsCallback(phxMaterialStairsCallback callback) { g_stairsCallback.store(callback); }
void SetCollisionDisplayCallback(phxCollisionDisplayCallback callback) { g_displayCallback.store(callback); }

void GetMaterialColor(uint32_t material, NiColorA& colour) {
  const int32_t mode = GetCollisionDisplayMode();
  if (mode == 0) {
    phxMaterialColorCallback callback = g_colorCallback.load();
    if (callback == nullptr) {
      ReportWarning(WarningCategory::Havok, "phxShape::GetMaterialColor() callback function is NULL! ");
      return;
    }
    callback(material, colour);
  } else if (mode == 2) {
    // Without a stairs callback GetMaterialIsStairs answers false and gives no warning, so every
    // material then gets the other colour.
    colour = GetMaterialIsStairs(material) ? kStairsDisplayColour : kOtherDisplayColour;
  }
}

bool GetMaterialName(uint32_t material, std::string& name) {
  phxMaterialNameCallback callback = g_nameCallback.load();
  if (callback == nullptr) {
    ReportWarning(WarningCategory::Havok, "phxShape::GetMaterialName() callback function is NULL! ");
    return false;
  }
  return callback(material, name);
}

bool GetMaterialIsStairs(uint32_t material) {
  phxMaterialStairsCallback callback = g_stairsCallback.load();
  return callback != nullptr && callback(material);
}

namespace {
// Paints every vertex of the geometry under object in colour.
void PaintCollisionDisplay(NiAVObject* object, const NiColorA& colour) {
  // A node has no vertices of its own to paint, so the colour goes down to its children, skipping
  // empty slots.
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) PaintCollisionDisplay(child, colour);
    return;
  }
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr || data->GetVertexCount() == 0) return;
  const std::vector<NiColorA> colours(data->GetVertexCount(), colour);
  // SetData takes the whole vertex set at once, so positions and normals must be passed again
  // along with the colours. They are copied first because the pointers lead into the same data
  // object that is about to be refilled.
  const std::vector<NiPoint3> vertices(data->GetVertices(), data->GetVertices() + data->GetVertexCount());
  const NiPoint3* normals = data->GetNormals();
  const std::vector<NiPoint3> keptNormals = normals != nullptr ? std::vector<NiPoint3>(normals, normals + vertices.size())
                                                               : std::vector<NiPoint3>();
  data->SetData(uint16_t(vertices.size()), vertices.data(), keptNormals.empty() ? nullptr : keptNormals.data(),
                colours.data(), nullptr, 0);
}
}  // namespace

void SetupCollisionDisplay(NiAVObject* geometry, NiNode* parent, uint32_t material, const NiColorA& colour) {
  if (geometry == nullptr) return;
  // Starting from the caller's colour gives a fallback: in mode 0 without a colour callback,
  // GetMaterialColor leaves it as it is.
  NiColorA shown = colour;
  if (GetCollisionDisplayMode() != 1) GetMaterialColor(material, shown);
  PaintCollisionDisplay(geometry, shown);
  // The callback runs after painting and before attaching, so it sees the final colours while this
  // function has not yet given the geometry its parent.
  if (phxCollisionDisplayCallback callback = g_displayCallback.load()) callback(geometry, shown);
  if (parent != nullptr) parent->AttachChild(geometry);
}

NiTriShapeData* BuildCollisionDisplayData(const std::vector<hkVector4>& vertices, const std::vector<uint32_t>& triangles) {
  if (vertices.empty()) {
    NiAssert::Report(__FILE__, __LINE__, "Havok Geometry with 0 verts found while building Gamebryo geometry!");
    return nullptr;
  }
  // The list holds three indices per triangle, so fewer than three entries make no triangle.
  if (triangles.size() < 3) {
    NiAssert::Report(__FILE__, __LINE__, "Havok Geometry with 0 tris found while building Gamebryo geometry!");
    return nullptr;
  }
  if (vertices.size() > 0xFFFF) return nullptr;
  std::vector<NiPoint3> points;
  points.reserve(vertices.size());
  for (const hkVector4& v : vertices) {
    NiPoint3 point;
    ConvertPhysicsToWorldUnits(point, v);
    points.push_back(point);
  }
  std::vector<uint16_t> corners;
  corners.reserve(triangles.size());
  // Both windings: collision is seen from outside and from within.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    // A triangle with an index beyond the vertices is left out alone; the others are kept. The
    // test also has to precede the narrowing to 16 bits, which would otherwise wrap a large index
    // onto a valid vertex.
    if (triangles[i] >= vertices.size() || triangles[i + 1] >= vertices.size() || triangles[i + 2] >= vertices.size())
      continue;
    const uint16_t a = uint16_t(triangles[i]), b = uint16_t(triangles[i + 1]), c = uint16_t(triangles[i + 2]);
    corners.insert(corners.end(), {a, b, c, a, c, b});
  }
  // The limit applies after doubling: 32767 input triangles give 65534 and pass, 32768 give 65536
  // and return null.
  if (corners.size() / 3 > 0xFFFF) return nullptr;
  // Allocated only once the checks have passed, so the early returns have nothing to free. The
  // caller receives a new object on each successful call.
  auto* data = new NiTriShapeData();
  data->SetData(uint16_t(points.size()), points.data(), nullptr, nullptr, nullptr, 0);
  data->SetTriangles(uint16_t(corners.size() / 3), corners.data());
  return data;
}
