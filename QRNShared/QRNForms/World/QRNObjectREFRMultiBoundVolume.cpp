// Whether a reference lies inside a multibound volume: the quick tests of
// its bound and position, and the vertex test the multibound check task runs
// on the I/O manager's worker (see QRNObjectREFR.h).

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundShape.h"

namespace {

// The share of a geometry's vertices that must lie inside (5 per cent).
constexpr float kInsideShare = 0.05f;

// The base's bounds when they are set and not empty (all six 0).
const QRNBoundObject* BoundsOf(const QRNBoundObject* base) {
  // The first entry alone carries the unset marker, so it is tested before the six values are read
  // as numbers.
  if (base == nullptr || base->GetBound(0) == QRNBoundObject::kBoundUnset) return nullptr;
  for (uint32_t i = 0; i < 6; ++i) {
    if (base->GetBound(i) != 0) return base;
  }
  return nullptr;
}

const QXBound* BoundExtraOf(NiAVObject* node) {
  if (node == nullptr) return nullptr;
  return NiDynamicCast<QXBound>(node->FindExtraData(NiFixedString("BBX")));
}

}  // namespace

// The BBX extra on the loaded 3D wins over the base's bounds. With a centre x of 10 and an extent
// of 4 the minimum x is 6, and GetBoundMax gives 14. When false comes back, out holds zeros.
bool QRNObjectREFR::GetBoundMin(NiPoint3& out) const {
  out = NiPoint3(0.0f, 0.0f, 0.0f);
  if (const QXBound* bound = BoundExtraOf(Get3D())) {
    out = bound->GetCenter() - bound->GetExtents();
    return true;
  }
  const QRNBoundObject* base = BoundsOf(GetBoundBaseObject());
  if (base == nullptr) return false;
  out = NiPoint3(base->GetBound(0), base->GetBound(1), base->GetBound(2));
  return true;
}

// The source must be picked in the same order as in GetBoundMin, or the two corners would describe
// different boxes.
bool QRNObjectREFR::GetBoundMax(NiPoint3& out) const {
  out = NiPoint3(0.0f, 0.0f, 0.0f);
  if (const QXBound* bound = BoundExtraOf(Get3D())) {
    out = bound->GetCenter() + bound->GetExtents();
    return true;
  }
  const QRNBoundObject* base = BoundsOf(GetBoundBaseObject());
  if (base == nullptr) return false;
  out = NiPoint3(base->GetBound(3), base->GetBound(4), base->GetBound(5));
  return true;
}

bool QRNObjectREFR::IsBoundInsideVolume(const QXMultiBound& volume) const {
  NiAVObject* node = Get3D();
  const QXMultiBoundShape* shape = volume.GetShape();
  // Written as a negated greater-than, the radius test turns away NaN as well as zero and negative
  // values.
  if (node == nullptr || shape == nullptr || !(node->GetWorldBound().GetRadius() > 0.0f)) return false;
  if (shape->TestSphere(node->GetWorldBound()) == QXMultiBoundShape::INSIDE) return true;
  NiPoint3 low;
  NiPoint3 high;
  if (!GetBoundMin(low) || !GetBoundMax(high)) return false;
  const NiPoint3 at(m_position.x, m_position.y, m_position.z);
  for (uint32_t corner = 0; corner < 8; ++corner) {
    // Each bit of corner picks low or high on one axis: corner 5 (binary 101) takes high x, low y
    // and high z.
    const NiPoint3 offset((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    if (!volume.ContainsPoint(at + offset)) return false;
  }
  return true;
}

bool QRNObjectREFR::IsPositionInside(const QXMultiBound& volume) const {
  return volume.ContainsPoint(NiPoint3(m_position.x, m_position.y, m_position.z));
}

// True only when the sphere crosses the volume's border and there is geometry to test; any other
// answer of the sphere test needs no look at vertices.
bool QRNObjectREFR::NeedsDeferredMultiBoundCheck(const QXMultiBound& volume) const {
  NiAVObject* node = Get3D();
  const QXMultiBoundShape* shape = volume.GetShape();
  if (node == nullptr || shape == nullptr || !(node->GetWorldBound().GetRadius() > 0.0f)) return false;
  if (shape->TestSphere(node->GetWorldBound()) != QXMultiBoundShape::INTERSECTS) return false;
  std::vector<PlacedGeometry> geometry;
  CollectPlacedGeometry(node, geometry);
  return !geometry.empty();
}

// Each entry holds a counted pointer and a copy of the world transform, so the vertex test can run
// later without walking the scene graph again.
void QRNObjectREFR::CollectPlacedGeometry(NiAVObject* node, std::vector<PlacedGeometry>& out) {
  if (node == nullptr) return;
  if (NiGeometry* geometry = node->IsGeometry()) {
    out.push_back({NiPointer<NiGeometry>(geometry), geometry->GetWorldTransform()});
    return;
  }
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) CollectPlacedGeometry(parent->GetAt(i), out);
  }
}

// Every geometry must pass, and the first that fails ends the test. The code only ever sets result
// to true, so the caller must give it a value first; with an empty list that value is what comes
// back.
bool QRNObjectREFR::AreVerticesInsideVolume(const std::vector<PlacedGeometry>& geometry,
                                            const QXMultiBoundShape& shape, bool requireAll, bool& result) {
  for (const PlacedGeometry& placed : geometry) {
    NiGeometryData* data = placed.m_geometry != nullptr ? placed.m_geometry->GetModelData() : nullptr;
    if (data == nullptr || data->GetVertices() == nullptr || !data->LockData(false)) return false;
    const NiPoint3* vertices = data->GetVertices();
    const uint32_t count = data->GetVertexCount();
    uint32_t inside = 0;
    bool failed = false;
    for (uint32_t i = 0; i < count; ++i) {
      if (shape.ContainsPoint(placed.m_world * vertices[i])) {
        ++inside;
      } else if (requireAll) {
        // Leaving the loop instead of the method lets UnlockData run before false is returned.
        failed = true;
        break;
      }
    }
    data->UnlockData(false);
    // With 50 vertices the share is 2.5, so 3 inside pass and 2 fail. With requireAll a single
    // vertex outside has already set failed.
    if (failed || kInsideShare * static_cast<float>(count) > static_cast<float>(inside)) return false;
    result = true;
  }
  return result;
}

bool QRNObjectREFR::AreVerticesInsideVolume(NiAVObject* node, const QXMultiBound& volume, bool requireAll,
                                            bool& result) {
  const QXMultiBoundShape* shape = volume.GetShape();
  if (shape == nullptr) return false;
  std::vector<PlacedGeometry> geometry;
  CollectPlacedGeometry(node, geometry);
  return AreVerticesInsideVolume(geometry, *shape, requireAll, result);
}

// Callers share one map by reference, so their changes stay in it. The 37 is a starting bucket
// count, not a limit.
std::unordered_map<uint32_t, uint32_t>& QRNObjectREFR::GetMultiBoundTaskMap() {
  // Made on first use, gone at exit.
  static std::unordered_map<uint32_t, uint32_t> results(37);
  return results;
}
