/*
 * Culls and draws scenes through an accumulator, builds hulls and culling planes, edits shader
 * properties over whole subtrees, converts and captures textures, and does small camera, matrix
 * and vertex-data jobs. The subtree functions share one depth-first walk and differ in what their
 * visitor does at each object. State that outlives a call includes the attached-object table and
 * the alpha-test nesting count, and the code here puts no lock around either. QXShaderSDM creates
 * the texture names at start-up and drops them, with the table, at shut-down. Attached objects
 * follow their sources only as often as RefreshAttachedObjects is called.
 */
#include "QXShader/QXShaderUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXPortalGraph.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLeafAnimNode.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

#define QX_SHADER_UTIL_FILE "QXShader\\QXShaderUtil"

namespace QXShaderUtil {

namespace {

// Both object flags are negative: a set bit means the object does not receive, or does not cast.
// UpdateShadowFlags therefore clears a bit to allow shadows.
constexpr uint32_t kNoReceiveFlag = 0x800000u;
constexpr uint32_t kNoCastFlag = 0x20000000u;
// Marks the alpha properties that SetEditorAlphaTestRef and GetEditorAlphaTestRef may touch; they
// pass over those without it.
constexpr uint16_t kEditorAlphaBit = 0x8000u;
// At most five side planes are kept, at indices 0 to 4, which leaves index 5 for the plane
// BuildHullPlanes puts through the deepest point.
constexpr uint32_t kMaxHullPlanes = 5;

NiFixedString s_convertedName;
NiFixedString s_backgroundName;
// Sum of the nestDelta values given to SetAlphaTestFunction. While it is not 0, that function
// leaves the device's alpha-test states alone.
int32_t s_alphaTestNesting = 0;

// Both members hold references, so the attached object and the handle live at least as long as the
// entry. The map's key is a plain pointer and keeps nothing alive: an entry has to be removed
// before its source goes away.
struct AttachedEntry {
  NiPointer<NiAVObject> m_attached;
  // Stands for the outside interest in the attachment. Once the table's own reference is the last
  // one, RefreshAttachedObjects drops the entry.
  NiPointer<NiRefObject> m_handle;
};
std::unordered_map<NiAVObject*, AttachedEntry>& AttachedTable() {
  static std::unordered_map<NiAVObject*, AttachedEntry> table;
  return table;
}

// Visits object and its node children depth first; visit answers true to stop.
template <class Visit>
bool Walk(NiAVObject* object, Visit& visit) {
  // Null ends this branch without stopping the walk, so empty child slots need no check in the
  // loop below.
  if (object == nullptr) return false;
  if (visit(object)) return true;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      // A true answer is passed up through every level, so no sibling or cousin is visited after
      // it. GetEditorAlphaTestRef relies on this to keep the first match.
      if (Walk(node->GetAt(i), visit)) return true;
    }
  }
  return false;
}

// Visits every geometry's shader property below object.
template <class Visit>
void WalkProperties(NiAVObject* object, Visit visit) {
  // Answers false on every path, so a geometry without a QXShaderProperty is passed over and the
  // walk still covers the whole subtree.
  auto onObject = [&](NiAVObject* at) {
    NiGeometry* geometry = at->IsGeometry();
    if (geometry == nullptr) return false;
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) visit(geometry, property);
    return false;
  };
  Walk(object, onObject);
}

// Twice the signed area of triangle a, b, p: positive when p lies left of a -> b with y pointing
// up, negative when right, 0 when on the line. For a (0,0), b (4,0), p (2,3) it is 4 * 3 - 0 * 2 =
// 12. The coordinates are widened before subtracting, and the result fits as long as the
// coordinate differences stay below 2^31.
int64_t Cross(const int32_t* points, uint32_t a, uint32_t b, uint32_t p) {
  const int64_t ax = points[2 * a], ay = points[2 * a + 1];
  const int64_t bx = points[2 * b], by = points[2 * b + 1];
  const int64_t px = points[2 * p], py = points[2 * p + 1];
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

using ScrapIndices = QXTArray<uint32_t, QXScrapArrayAllocator>;

// Adds to out, in order from a to b, the hull points of set (all strictly to the right of a -> b).
void FindHull(const int32_t* points, const ScrapIndices& set, uint32_t a, uint32_t b, uint32_t* out,
              uint32_t& outCount) {
  if (set.IsEmpty()) return;
  // The point farthest from a -> b must be on the hull. The cross product grows with the distance
  // because a and b are fixed, so no square root is needed. Cross is negative on the right-hand
  // side, hence the minus sign. On a tie the earlier point in the set wins.
  uint32_t farthest = set[0];
  int64_t best = -Cross(points, a, b, farthest);
  for (uint32_t i = 1; i < set.GetSize(); ++i) {
    const int64_t distance = -Cross(points, a, b, set[i]);
    if (distance > best) {
      best = distance;
      farthest = set[i];
    }
  }
  ScrapIndices first(set.GetSize());
  ScrapIndices second(set.GetSize());
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    const uint32_t p = set[i];
    if (p == farthest) continue;
    // What is left splits into the points outside a -> farthest and those outside farthest -> b.
    // Points inside the triangle or on its two new edges, duplicates of farthest included, join
    // neither list and are dropped for good.
    if (Cross(points, a, farthest, p) < 0) {
      first.Add(p);
    } else if (Cross(points, farthest, b, p) < 0) {
      second.Add(p);
    }
  }
  // The farthest point is written between the two recursive calls, and this is what keeps out in
  // outline order. Each level removes at least one point from the set, so the recursion ends.
  FindHull(points, first, a, farthest, out, outCount);
  out[outCount++] = farthest;
  FindHull(points, second, farthest, b, out, outCount);
}

NiDX9Renderer* Renderer() { return NiDX9Renderer::GetRenderer(); }

// Null for a missing texture, for one without DX9 renderer data, and for cube or volume textures,
// so callers need just one check before using the 2D interface.
IDirect3DTexture9* D3DTextureOf(NiTexture* texture) {
  auto* data = texture != nullptr ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  IDirect3DBaseTexture9* base = data != nullptr ? data->GetD3DTexture() : nullptr;
  return base != nullptr && base->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(base) : nullptr;
}

// DXT2 and DXT4, the premultiplied-alpha variants, are not accepted, so ConvertTexture refuses
// them as targets.
bool IsDXT(D3DFORMAT format) { return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5; }

}  // namespace

// --- Rendering and culling -------------------------------------------------------------

void RenderAccumulatorBeforeDepthResolve(NiCamera* camera, QXShaderAccumulator* accumulator, bool drawTransparent) {
  NiDX9Renderer* renderer = Renderer();
  if (renderer == nullptr || camera == nullptr || accumulator == nullptr) return;
  // The camera and accumulator are made current before accumulation starts, because code run while
  // drawing asks the manager for them; GetTreeParams, for one, takes its distance from the
  // manager's current camera.
  renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  QXShaderManager::SetCurrentAccumulator(accumulator);
  accumulator->StartAccumulating(camera);
  accumulator->FinishBeforeDepthResolve(drawTransparent);
}

void RenderAccumulator(NiCamera* camera, QXShaderAccumulator* accumulator, int32_t) {
  if (accumulator == nullptr) return;
  // Read once before drawing, so that both halves work from the same answer even if the member
  // changes in between.
  const bool early = accumulator->m_bEarlyTransparency;
  RenderAccumulatorBeforeDepthResolve(camera, accumulator, early);
  accumulator->FinishAfterDepthResolve(early);
}

bool CullObjectList(NiCamera* camera, NiAVObject* const* objects, uint32_t count, QXCullingProcess* process,
                    bool skipHidden) {
  if (Renderer() == nullptr || camera == nullptr || objects == nullptr || count == 0 || process == nullptr) return false;
  // True until one object has been handled. That object starts the process with the caller's
  // camera, and later ones continue it. For the list null, A, B under full processing, A goes to
  // CullScene and B to Cull.
  bool first = true;
  for (uint32_t i = 0; i < count; ++i) {
    NiAVObject* object = objects[i];
    if (object == nullptr || (skipHidden && object->GetAppCulled())) continue;
    if (process->GetFullProcessing() != 0) {
      if (first) {
        process->CullScene(camera, object, nullptr);
      } else {
        process->Cull(object);
      }
    } else if (first) {
      // Without full processing each object is handed over without recursion. Later objects use
      // the camera the process holds by then, and are passed over if it has none.
      process->ProcessNonRecurse(camera, object);
    } else if (process->GetCamera() != nullptr) {
      process->ProcessNonRecurse(process->GetCamera(), object);
    }
    first = false;
  }
  // True when at least one object was neither null nor skipped as hidden. It says nothing about
  // whether anything turned out to be visible.
  return !first;
}

bool CullSceneGraph(NiCamera* camera, NiAVObject* scene, QXCullingProcess* process) {
  if (Renderer() == nullptr || camera == nullptr || scene == nullptr || process == nullptr) return false;
  if (process->GetFullProcessing() != 0) {
    process->CullScene(camera, scene, nullptr);
  } else {
    process->ProcessNonRecurse(camera, scene);
  }
  // Tells that the arguments were usable and culling ran, not that something in the scene was
  // visible.
  return true;
}

void CullCollectedGeometry(QXGeometryListCullingProcess* collected, QXCullingProcess* process) {
  if (collected != nullptr && process != nullptr) collected->CullCollectedGeometry(process);
}

// --- Hull and planes -----------------------------------------------------------------------

uint32_t ComputeConvexHull2D(uint32_t count, const int32_t* points, uint32_t* outCount, uint32_t* indices) {
  uint32_t hull = 0;
  if (points != nullptr && indices != nullptr) {
    // Up to three points are returned in input order without a turn test, so their winding is
    // whatever the caller's was. With more points the outline runs counter-clockwise when y points
    // up. The indices array needs room for count entries in either case.
    if (count <= 3) {
      for (uint32_t i = 0; i < count; ++i) indices[hull++] = i;
    } else {
      // The leftmost and rightmost points are on the hull and split the rest in two. The strict
      // comparisons keep the earliest index among equal x values.
      uint32_t left = 0, right = 0;
      for (uint32_t i = 1; i < count; ++i) {
        if (points[2 * i] < points[2 * left]) left = i;
        if (points[2 * i] > points[2 * right]) right = i;
      }
      ScrapIndices below(count);
      ScrapIndices above(count);
      for (uint32_t i = 0; i < count; ++i) {
        if (i == left || i == right) continue;
        // Points exactly on the line from left to right cannot widen the hull and go into neither
        // list.
        const int64_t side = Cross(points, left, right, i);
        if (side < 0) {
          below.Add(i);
        } else if (side > 0) {
          above.Add(i);
        }
      }
      // Writes left, the lower chain, right, then the upper chain walked back from right to left.
      // For (0,0), (4,0), (4,4), (0,4), (2,2), left is 0 and right is 1, the lower list is empty,
      // and the upper one yields 2 and 3. The result is 0, 1, 2, 3, and the centre point is
      // dropped.
      indices[hull++] = left;
      FindHull(points, below, left, right, indices, hull);
      // When all x values are equal, left and right are the same index, and it must not be listed
      // twice.
      if (right != left) indices[hull++] = right;
      FindHull(points, above, right, left, indices, hull);
    }
  }
  if (outCount != nullptr) *outCount = hull;
  return hull;
}

uint32_t BuildHullPlanes(NiFrustumPlanes& planes, const NiPoint3* points, const uint32_t* hull, uint32_t hullCount,
                         const NiPoint3& direction, const NiPoint3& offset, uint32_t deepest) {
  if (points == nullptr || hull == nullptr) return 0;
  // Picks the edges that get a plane. An outline with more than five edges loses its shortest
  // ones; leaving out a side plane can only make the enclosed volume larger, never cut into it.
  uint32_t kept[kMaxHullPlanes] = {};
  float keptLength[kMaxHullPlanes] = {};
  uint32_t keptCount = 0;
  for (uint32_t i = 0; i < hullCount; ++i) {
    const NiPoint3& a = points[hull[i]];
    const NiPoint3& b = points[hull[(i + 1) % hullCount]];
    const float length = (b - a).Length();
    if (keptCount < kMaxHullPlanes) {
      kept[keptCount] = i;
      keptLength[keptCount++] = length;
      continue;
    }
    uint32_t shortest = 0;
    for (uint32_t k = 1; k < kMaxHullPlanes; ++k) {
      if (keptLength[k] < keptLength[shortest]) shortest = k;
    }
    // With kept lengths 4, 2, 5, 3, 6 and a new edge of length 4, the 2 is removed, the later ones
    // move down, and the list becomes 4, 5, 3, 6, 4. An edge no longer than the shortest kept one
    // is ignored.
    if (length > keptLength[shortest]) {
      // The retained edges stay in outline order.
      for (uint32_t k = shortest; k + 1 < kMaxHullPlanes; ++k) {
        kept[k] = kept[k + 1];
        keptLength[k] = keptLength[k + 1];
      }
      kept[kMaxHullPlanes - 1] = i;
      keptLength[kMaxHullPlanes - 1] = length;
    }
  }
  uint32_t mask = 0;
  for (uint32_t k = 0; k < keptCount; ++k) {
    // The kept value is an edge's index in the full outline, so its end point is the next outline
    // point, not the next kept edge. The modulo joins the last edge back to the first point.
    const NiPoint3 a = points[hull[kept[k]]] + offset;
    const NiPoint3 b = points[hull[(kept[k] + 1) % hullCount]] + offset;
    // The third point is a moved against direction, so the plane contains the edge and runs
    // parallel to direction.
    planes.SetPlane(k, NiPlane(a, b, a - direction));
    mask |= 1u << k;
  }
  // The closing plane takes the index after the side planes. Four hull points give sides 0 to 3,
  // the closing plane at 4 and mask 0x1F; eight give sides 0 to 4, the closing plane at 5 and mask
  // 0x3F.
  const uint32_t last = hullCount < kMaxHullPlanes ? hullCount : kMaxHullPlanes;
  const NiPoint3 normal = -direction;
  // deepest indexes points directly, not through hull, and is used unchecked, so it must be a
  // valid index even when the hull is empty.
  planes.SetPlane(last, NiPlane(normal, points[deepest] + offset));
  mask |= 1u << last;
  return mask;
}

void TransformPlanesToClipSpace(const D3DXMATRIX& view, const D3DXMATRIX& projection, NiFrustumPlanes& planes) {
  // The view's translation row is rebuilt from the camera offset: the result first moves a point
  // by minus the offset and then applies the view's 3x3 part. Whatever translation the given view
  // held is not used.
  D3DXMATRIX placed = view;
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  for (int column = 0; column < 3; ++column) {
    placed.m[3][column] =
        -(offset.x * view.m[0][column] + offset.y * view.m[1][column] + offset.z * view.m[2][column]);
  }
  D3DXMATRIX combined{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += placed.m[r][k] * projection.m[k][c];
      combined.m[r][c] = sum;
    }
  D3DXMATRIX inverse{};
  // D3DXMatrixInverse answers null for a singular matrix. The planes are then left exactly as they
  // came in.
  if (D3DXMatrixInverse(&inverse, nullptr, &combined) == nullptr) return;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!planes.IsPlaneActive(i)) continue;
    const NiPlane& plane = planes.GetPlane(i);
    // NiPlane stores the constant so that normal dot point equals it on the plane. The
    // four-component form needs the sum to be 0, hence the minus sign here and again when the
    // result is stored.
    float p[4] = {plane.GetNormal().x, plane.GetNormal().y, plane.GetNormal().z, -plane.GetConstant()};
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length > 0.0f)
      for (float& v : p) v /= length;
    // Row vector times the transpose of the inverse.
    float q[4] = {};
    // Points go to clip space as row vectors times the combined matrix, so a plane has to go
    // through the inverse, with the sums taken along the inverse's rows. Using the combined matrix
    // itself would detach the planes from their points.
    for (int c = 0; c < 4; ++c) q[c] = p[0] * inverse.m[c][0] + p[1] * inverse.m[c][1] + p[2] * inverse.m[c][2] + p[3] * inverse.m[c][3];
    const float normalLength = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    // The projection changes the normal's length. Dividing all four components by it gives a unit
    // normal without moving the plane.
    if (normalLength > 0.0f)
      for (float& v : q) v /= normalLength;
    planes.SetPlane(i, NiPlane(NiPoint3(q[0], q[1], q[2]), -q[3]));
  }
}

// --- Walks over shader properties -----------------------------------------------------------

void SetMaterialFloatRecursive(NiAVObject* object, float value, bool onlyLower) {
  // An object whose world bound has zero radius is left untouched, together with everything below
  // it.
  if (object == nullptr || object->GetWorldBound().GetRadius() == 0.0f) return;
  WalkProperties(object, [&](NiGeometry*, QXShaderProperty* property) {
    // With onlyLower the value acts as a ceiling: for 0.8, an alpha of 1.0 becomes 0.8 and an
    // alpha of 0.5 stays.
    if (onlyLower && !(property->GetMaterialAlpha() > value)) return;
    QXShaderMaterial* material = property->GetMaterial();
    // A material with other holders is passed through SetMaterial with true before the alpha is
    // written. One held by a single reference skips that step.
    if (material != nullptr && material->GetRefCount() > 1) property->SetMaterial(material, true);
    property->SetMaterialAlpha(value);
  });
}

void CollectTechniquesRecursive(NiAVObject* object, void* lists, void* techniques, void* flags, void* extra) {
  WalkProperties(object, [&](NiGeometry* geometry, QXShaderProperty* property) {
    property->CollectTechniques(lists, techniques, flags, geometry, geometry->GetProperty(NiProperty::ALPHA), extra);
  });
}

void SetProjectedUVRecursive(NiAVObject* object, const float* parameters, const float* colour) {
  WalkProperties(object, [&](NiGeometry* geometry, QXShaderProperty* property) {
    auto* lighting = NiDynamicCast<QXLightingShaderProperty>(property);
    if (lighting == nullptr) return;
    lighting->SetFlag(23, true);
    // Each pointer must give four floats. A null one leaves the property's present values in
    // place, so either set can be changed alone.
    if (parameters != nullptr) std::memcpy(lighting->m_afProjectedUVValues, parameters, sizeof(float) * 4);
    if (colour != nullptr) std::memcpy(lighting->m_afProjectedUVColor, colour, sizeof(float) * 4);
    // Called last, after the flag and values are in place, so that the setup works from the new
    // ones.
    lighting->SetupGeometry(geometry);
  });
}

void SetProjectedUVFlagRecursive(NiAVObject* object) {
  WalkProperties(object, [](NiGeometry*, QXShaderProperty* property) {
    if (auto* lighting = NiDynamicCast<QXLightingShaderProperty>(property)) lighting->SetFlag(23, true);
  });
}

void InvalidatePassesRecursive(NiAVObject* object) {
  WalkProperties(object, [](NiGeometry*, QXShaderProperty* property) {
    property->SetLastRenderPassState(QXShaderProperty::kNoRenderPassState);
  });
}

void ClearRenderPassesRecursive(NiAVObject* object) {
  WalkProperties(object, [](NiGeometry*, QXShaderProperty* property) { property->ClearRenderPasses(); });
}

void UpdateShadowFlags(NiAVObject* geometry) {
  if (geometry == nullptr) return;
  // Both start false, so an object without any shader property ends up neither receiving nor
  // casting. One property that qualifies is enough to decide for the whole object.
  bool receives = false;
  bool casts = false;
  WalkProperties(geometry, [&](NiGeometry*, QXShaderProperty* property) {
    if (property->GetFlag(8)) receives = true;
    // Property flag 9 counts towards casting only while flags 26 and 27 are both clear on the same
    // property.
    if (property->GetFlag(9) && !property->GetFlag(26) && !property->GetFlag(27)) casts = true;
  });
  // The other object flags are carried over; just the two shadow bits are rewritten.
  uint32_t flags = geometry->GetFlags();
  flags = receives ? (flags & ~kNoReceiveFlag) : (flags | kNoReceiveFlag);
  flags = casts ? (flags & ~kNoCastFlag) : (flags | kNoCastFlag);
  geometry->SetFlags(flags);
}

void SetEditorAlphaTestRef(NiAVObject* object, uint16_t reference) {
  if (reference >= 256) {
    // The reference is a byte: a larger one would be cut short.
    ReportAssertionFailure(QX_SHADER_UTIL_FILE, __LINE__, "SetEditorAlphaTestRef ausTestRef is out of range.");
    return;
  }
  auto visit = [&](NiAVObject* at) {
    auto* alpha = static_cast<NiAlphaProperty*>(at->GetProperty(NiProperty::ALPHA));
    // The walk goes on after a match, so each marked alpha property below the object gets the
    // reference.
    if (alpha != nullptr && (alpha->GetFlags() & kEditorAlphaBit) != 0) alpha->SetTestRef(static_cast<uint8_t>(reference));
    return false;
  };
  Walk(object, visit);
}

uint16_t GetEditorAlphaTestRef(NiAVObject* object) {
  // Returned when no marked alpha property is found. It lies outside the byte range, and
  // SetEditorAlphaTestRef would refuse it, so it cannot be mistaken for a stored reference.
  uint16_t found = 0xFFFF;
  auto visit = [&](NiAVObject* at) {
    auto* alpha = static_cast<NiAlphaProperty*>(at->GetProperty(NiProperty::ALPHA));
    if (alpha == nullptr || (alpha->GetFlags() & kEditorAlphaBit) == 0) return false;
    found = alpha->GetTestRef();
    return true;
  };
  Walk(object, visit);
  return found;
}

// --- Textures ----------------------------------------------------------------------------------

void CreateConvertedTextureNames() {
  s_convertedName = NiFixedString("ConvertedTexture");
  s_backgroundName = NiFixedString("BackgroundConvertedTexture");
}

void ReleaseConvertedTextureNames() {
  s_convertedName = NiFixedString();
  s_backgroundName = NiFixedString();
}

NiSourceTexture* ConvertTexture(NiTexture* source, uint32_t format) {
  NiDX9Renderer* renderer = Renderer();
  if (source == nullptr || renderer == nullptr) return nullptr;
  // 32 is accepted as another way to ask for uncompressed 32-bit colour. After this, only A8R8G8B8
  // and the three DXT formats pass.
  if (format == 32) format = D3DFMT_A8R8G8B8;
  const auto target = static_cast<D3DFORMAT>(format);
  if (target != D3DFMT_A8R8G8B8 && !IsDXT(target)) return nullptr;
  IDirect3DTexture9* texture = D3DTextureOf(source);
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  if (texture == nullptr || device == nullptr) return nullptr;
  const uint32_t levels = texture->GetLevelCount();
  if (levels == 0) {
    // A texture without levels has nothing to convert.
    ReportAssertionFailure(QX_SHADER_UTIL_FILE, __LINE__, nullptr);
    return nullptr;
  }
  D3DSURFACE_DESC top{};
  if (FAILED(texture->GetLevelDesc(0, &top))) return nullptr;
  IDirect3DTexture9* copy = nullptr;
  // The copy lives in system memory because its levels are locked for reading below. It is created
  // in the target format, so the D3DX call in the loop does the conversion, compression included.
  if (FAILED(device->CreateTexture(top.Width, top.Height, levels, 0, target, D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
      copy == nullptr)
    return nullptr;
  // Uncompressed pixels are stored as RGBA and not in Direct3D's byte order; the loop below swaps
  // the bytes to match. DXT blocks are stored unchanged.
  const D3DFORMAT stored = target == D3DFMT_A8R8G8B8 ? NiPixelData::kRGBA32 : target;
  NiPixelDataPtr pixels = new NiPixelData(top.Width, top.Height, stored, levels);
  bool ok = pixels->IsValid() && pixels->GetNumMipmapLevels() == levels;
  for (uint32_t level = 0; ok && level < levels; ++level) {
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    // Stops at the first call that fails. Surfaces already obtained are released at the end of the
    // pass, which is why both pointers start as null.
    ok = SUCCEEDED(texture->GetSurfaceLevel(level, &from)) && SUCCEEDED(copy->GetSurfaceLevel(level, &to)) &&
         SUCCEEDED(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_DEFAULT, 0));
    D3DLOCKED_RECT locked{};
    if (ok) ok = SUCCEEDED(copy->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
    if (ok) {
      const uint32_t width = pixels->GetWidth(level);
      const uint32_t height = pixels->GetHeight(level);
      uint8_t* out = pixels->GetPixels(level);
      const auto* in = static_cast<const uint8_t*>(locked.pBits);
      if (target == D3DFMT_A8R8G8B8) {
        for (uint32_t y = 0; y < height; ++y) {
          // The locked rows are Pitch bytes apart, which may be more than width * 4, while the
          // destination rows are packed tightly.
          const uint8_t* row = in + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
          for (uint32_t x = 0; x < width; ++x) {
            uint8_t* texel = out + (static_cast<size_t>(y) * width + x) * 4;
            std::memcpy(texel, row + x * 4, 4);
            // A8R8G8B8 lies in memory as blue, green, red, alpha. Exchanging bytes 0 and 2 gives
            // red, green, blue, alpha.
            std::swap(texel[0], texel[2]);
          }
        }
      } else {
        // Block rows: max(height, 4) / 4 rows of blocks at the locked pitch.
        const size_t bytes = static_cast<size_t>(height < 4 ? 4 : height) * static_cast<size_t>(locked.Pitch) / 4;
        // Copies the smaller of the locked size and the destination level's size, so neither
        // buffer is overrun. A level 2 texels high still counts as one full row of blocks.
        std::memcpy(out, in, bytes < pixels->GetSizeInBytes(level) ? bytes : pixels->GetSizeInBytes(level));
      }
      copy->UnlockRect(level);
    }
    if (from != nullptr) from->Release();
    if (to != nullptr) to->Release();
  }
  copy->Release();
  if (!ok) return nullptr;
  NiTexture::FormatPrefs prefs = NiTexture::GetDefaultFormatPrefs();
  NiSourceTexture* result = NiSourceTexture::CreateFromPixelData(pixels, "ConvertedTexture", prefs);
  if (result != nullptr) {
    // The mipmap preference follows the source: a texture with one level is marked as having none.
    prefs.m_eMipMapped = levels > 1 ? NiTexture::FormatPrefs::YES : NiTexture::FormatPrefs::NO;
    result->SetFormatPreferences(prefs);
  }
  return result;
}

NiSourceTexture* CaptureRenderTarget(QXRenderTargetGroup* target, bool keepAlpha) {
  NiDX9Renderer* renderer = Renderer();
  if (target == nullptr || renderer == nullptr || renderer->GetD3DDevice() == nullptr) return nullptr;
  NiRenderTargetGroup* buffer = target->GetCurrentBuffer();
  IDirect3DSurface9* surface = buffer != nullptr ? buffer->GetColourSurface() : nullptr;
  if (surface == nullptr || buffer->GetWidth() == 0 || buffer->GetHeight() == 0) return nullptr;
  D3DSURFACE_DESC description{};
  if (FAILED(surface->GetDesc(&description))) return nullptr;
  // The copy reads four bytes a pixel.
  const D3D9FormatInfo* info = D3D9Format::Find(description.Format);
  if (info == nullptr || info->bitsPerPixel != 32 || info->blockBytes != 0) return nullptr;
  IDirect3DSurface9* copy = nullptr;
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  // GetRenderTargetData requires a system-memory surface of the same size and format as the
  // target, so the description is copied exactly.
  if (FAILED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
      copy == nullptr)
    return nullptr;
  NiPixelDataPtr pixels;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(surface, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    const uint32_t width = description.Width;
    const uint32_t height = description.Height;
    // With alpha the surface's own format is kept and rows are copied whole. Without it the first
    // three bytes of each pixel are kept, so a row of 100 pixels shrinks from 400 bytes to 300.
    pixels = new NiPixelData(width, height, keepAlpha ? description.Format : D3DFMT_R8G8B8, 1);
    if (pixels->IsValid()) {
      uint8_t* out = pixels->GetPixels(0);
      const uint32_t size = keepAlpha ? 4 : 3;
      for (uint32_t y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
        if (keepAlpha) {
          std::memcpy(out + static_cast<size_t>(y) * width * 4, row, static_cast<size_t>(width) * 4);
          continue;
        }
        for (uint32_t x = 0; x < width; ++x) std::memcpy(out + (static_cast<size_t>(y) * width + x) * size, row + x * 4, 3);
      }
    } else {
      // Dropping the buffer lets the unlock and release below still run; the null check after them
      // then reports the failure.
      pixels = nullptr;
    }
    copy->UnlockRect();
  }
  copy->Release();
  if (pixels == nullptr) return nullptr;
  return NiSourceTexture::CreateFromPixelData(pixels, "BackgroundConvertedTexture", NiTexture::GetDefaultFormatPrefs());
}

// --- Other ---------------------------------------------------------------------------------------

bool WriteTechniqueList(const uint32_t* ids, uint32_t count, const char* fileName) {
  if (fileName == nullptr || (ids == nullptr && count != 0)) return false;
  static std::unique_ptr<QXResource::LooseFileLocation> location;
  // Created on first use and kept for later calls. File names are taken relative to this folder.
  if (location == nullptr) location = std::make_unique<QXResource::LooseFileLocation>("data\\shaders\\");
  QXResource::StreamPtr stream;
  if (location->OpenStream(fileName, stream, 1) != QXResource::kResultSuccess || stream == nullptr ||
      stream->Open() != QXResource::kResultSuccess)
    return false;
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    char line[16];
    // Ids are printed as signed numbers, so 0xFFFFFFFF is written as -1. The longest line,
    // -2147483648 with its line feed and terminator, takes 13 of the 16 bytes.
    const int length = std::snprintf(line, sizeof(line), "%d\n", static_cast<int32_t>(ids[i]));
    uint64_t written = 0;
    // A short write counts as a failure just like an error result, and it ends the loop. The
    // stream is closed either way, and the lines already written are not taken back.
    ok = stream->DoWrite(line, static_cast<uint64_t>(length), &written) == QXResource::kResultSuccess &&
         written == static_cast<uint64_t>(length);
  }
  stream->Close();
  return ok;
}

void SetAttachedObject(NiAVObject* source, NiAVObject* attached, NiRefObject* handle) {
  if (source == nullptr) return;
  // Leaving out either the object or the handle removes the source's entry, so this is also the
  // way to detach.
  if (attached == nullptr || handle == nullptr) {
    AttachedTable().erase(source);
    return;
  }
  // A source has at most one entry: a second call replaces the first and releases what it held.
  AttachedTable()[source] = AttachedEntry{attached, handle};
}

uint32_t GetAttachedObjectCount() { return static_cast<uint32_t>(AttachedTable().size()); }

// Called by QXShaderSDM::Shutdown, so the references held by the table are released at that point
// and not when the program's static objects are destroyed.
void ClearAttachedObjects() { AttachedTable().clear(); }

void RefreshAttachedObjects() {
  auto& table = AttachedTable();
  for (auto it = table.begin(); it != table.end();) {
    // A count of 1 is the table's own reference, meaning that nobody else holds the handle any
    // more. Erasing returns the next entry, so the loop must not advance a second time.
    if (it->second.m_handle == nullptr || it->second.m_handle->GetRefCount() <= 1) {
      it = table.erase(it);
      continue;
    }
    PlaceAtWorldBound(it->first, it->second.m_attached);
    ++it;
  }
}

bool IsNotOccluded(const NiPoint3& point, QXCullingProcess& process, QXMultiBoundShape& shape) {
  ShadowSceneNode* main = ShadowSceneNode::Get(0);
  QXPortalGraph* graph = main != nullptr ? main->GetPortalGraph() : nullptr;
  // Without a main scene node or a portal graph there are no occluders, so the point counts as
  // visible.
  if (graph == nullptr) return true;
  for (uint32_t i = 0; i < graph->GetOccluderCount(); ++i) {
    // One occluder for which TestOccluder answers false is enough to decide; the remaining ones
    // are not asked.
    if (!shape.TestOccluder(point, process, graph->GetOccluder(i))) return false;
  }
  return true;
}

void GetBoundDebugColor(NiColorA& colour, QXCullingProcess* process, QXMultiBoundShape* shape) {
  static const NiColorA kColours[4] = {NiColorA(0.4f, 0.4f, 0.4f, 0.1f), NiColorA(0.0f, 0.8f, 0.0f, 0.1f),
                                       NiColorA(0.0f, 0.0f, 0.7f, 0.1f), NiColorA(0.5f, 0.0f, 0.0f, 0.1f)};
  if (shape == nullptr) {
    colour = kColours[0];
    return;
  }
  // State 0 means not yet decided. The answer worked out below is stored in the shape and reused
  // until something sets it back to 0: 1 for visible (green), 2 for outside the frustum (blue), 3
  // for occluded (red).
  uint32_t state = shape->GetCullResult();
  if (state == 0) {
    bool within = true;
    if (process != nullptr) within = shape->WithinFrustum(process->GetFrustumPlanes());
    if (!within) {
      state = 2;
    } else {
      const NiCamera* camera = process != nullptr ? process->GetCamera() : nullptr;
      const NiPoint3 point = camera != nullptr ? camera->GetWorldTranslate() : NiPoint3();
      // The occlusion test runs only for shapes within the frustum. Without a process neither test
      // can be made, and the shape counts as visible.
      state = (process == nullptr || IsNotOccluded(point, *process, *shape)) ? 1 : 3;
    }
    shape->SetCullResult(state);
  }
  colour = kColours[state < 4 ? state : 0];
}

void SetAlphaTestFunction(AlphaFunction function, uint32_t reference, int32_t nestDelta) {
  // Turns the function's index into Direct3D's comparison codes, which run from 1 to 8. Indices 1
  // to 6 move up by one, while 0 becomes 8 and 7 becomes 1. An index beyond the table is treated
  // as 0.
  static constexpr uint32_t kD3DFunctions[8] = {8, 2, 3, 4, 5, 6, 7, 1};
  NiDX9Renderer* renderer = Renderer();
  NiDX9RenderState* state = renderer != nullptr ? renderer->GetRenderState() : nullptr;
  // Only the outermost call writes the states. A call with +1 at count 0 sets them and raises the
  // count to 1; inner calls then change nothing. A closing call with -1 still finds the count at
  // 1, so it writes nothing either and just lowers it. The count changes even without a renderer,
  // which keeps paired calls balanced.
  if (s_alphaTestNesting == 0 && state != nullptr) {
    const auto index = static_cast<uint32_t>(function);
    state->SetRenderState(D3DRS_ALPHAFUNC, kD3DFunctions[index < 8 ? index : 0]);
    state->SetRenderState(D3DRS_ALPHAREF, reference);
  }
  s_alphaTestNesting += nestDelta;
}

int32_t GetAlphaTestNesting() { return s_alphaTestNesting; }

void AddVertexExtraData(NiGeometry* geometry, const float* buffer) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr || buffer == nullptr) return;
  // The buffer must hold eight floats for each vertex of the model data; its length cannot be
  // checked here.
  const uint16_t vertices = data->GetVertexCount();
  std::vector<NiAdditionalGeometryData::DataStream> streams(2);
  for (uint32_t channel = 0; channel < 2; ++channel) {
    NiAdditionalGeometryData::DataStream& stream = streams[channel];
    stream.m_uiType = 0;  // float
    stream.m_uiUnitSize = 4;
    stream.m_uiStride = 16;
    stream.m_kData.resize(static_cast<size_t>(vertices) * 16);
    // Interleaved at 32 bytes a vertex: channel 0 at offset 0, channel 1 at 16.
    for (uint32_t v = 0; v < vertices; ++v) {
      // Pointer steps are in floats: vertex 2, channel 1 reads from float 2 * 8 + 4 = 20 and lands
      // at byte 32 of the second stream.
      std::memcpy(stream.m_kData.data() + static_cast<size_t>(v) * 16, buffer + v * 8 + channel * 4, 16);
    }
  }
  NiPointer<NiAdditionalGeometryData> extra = new NiAdditionalGeometryData;
  // The data is attached only if the streams are accepted. Otherwise the local pointer releases it
  // and the geometry keeps what it had.
  if (extra->SetStreams(vertices, std::move(streams))) data->SetAdditionalGeometryData(extra);
}

void ComposeOffsetMatrix(const NiAVObject* object, const NiTransform& transform, D3DXMATRIX& out) {
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  // A = transform with the offset added (row vectors: rotation rows scaled, translation last).
  D3DXMATRIX a{}, b{};
  // The entries are read with row and column exchanged, because NiMatrix3 multiplies column
  // vectors and D3DXMATRIX row vectors. The uniform scale goes into the same 3x3 part.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a.m[r][c] = transform.m_Rotate.GetEntry(c, r) * transform.m_fScale;
  a.m[3][0] = transform.m_Translate.x + offset.x;
  a.m[3][1] = transform.m_Translate.y + offset.y;
  a.m[3][2] = transform.m_Translate.z + offset.z;
  a.m[3][3] = 1.0f;
  // The object contributes its rotation only, not its scale or position. A null object counts as
  // unrotated.
  const NiMatrix3 rotation = object != nullptr ? object->GetWorldRotate() : NiMatrix3::IDENTITY;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b.m[r][c] = rotation.GetEntry(c, r);
  b.m[3][0] = offset.x;
  b.m[3][1] = offset.y;
  b.m[3][2] = offset.z;
  b.m[3][3] = 1.0f;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      // With row vectors the left matrix acts first, so a point goes through the given transform
      // and then through the object's rotation.
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
}

void InverseRotateDirection(const NiPoint3& direction, const NiMatrix3& rotation, NiPoint3& out) {
  // Multiplies by the transpose, which is the inverse as long as the matrix is a pure rotation.
  // The result is built in a local and assigned last, so out may be the same variable as
  // direction.
  NiPoint3 turned;
  turned.x = rotation.GetEntry(0, 0) * direction.x + rotation.GetEntry(1, 0) * direction.y + rotation.GetEntry(2, 0) * direction.z;
  turned.y = rotation.GetEntry(0, 1) * direction.x + rotation.GetEntry(1, 1) * direction.y + rotation.GetEntry(2, 1) * direction.z;
  turned.z = rotation.GetEntry(0, 2) * direction.x + rotation.GetEntry(1, 2) * direction.y + rotation.GetEntry(2, 2) * direction.z;
  turned.Unitize();
  out = turned;
}

void BuildScaledTransform(float out[4][3], const NiMatrix3& rotation, const NiPoint3& position, float scale) {
  // The rotation entries keep their row and column here, unlike in ComposeOffsetMatrix, which
  // exchanges them. The position goes in the fourth row, relative to the camera offset.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = rotation.GetEntry(r, c) * scale;
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  out[3][0] = position.x - offset.x;
  out[3][1] = position.y - offset.y;
  out[3][2] = position.z - offset.z;
}

void PlaceAtWorldBound(const NiAVObject* source, NiAVObject* target) {
  if (source == nullptr || target == nullptr) return;
  const NiBound& bound = source->GetWorldBound();
  // The world centre and radius are written to the target's own translate and scale, so the target
  // matches the bound when no parent transforms it. Update then carries the change to its world
  // data and its children.
  target->SetTranslate(bound.GetCenter());
  target->SetScale(std::fabs(bound.GetRadius()));
  target->Update(0.0f);
}

bool SetLandscapeLayerWeights(NiGeometry* geometry, const float* opacities, uint32_t vertexCount, uint32_t stride) {
  constexpr uint32_t kWeights = 8;
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  // stride counts floats, not bytes, and may be larger than 8 when each vertex carries more
  // values. The vertex count must match the model data exactly, since AddVertexExtraData reads
  // that many vertices from the packed array.
  if (data == nullptr || opacities == nullptr || stride < kWeights || data->GetVertexCount() != vertexCount) {
    return false;
  }
  std::vector<float> packed(size_t(vertexCount) * kWeights);
  for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
    // With a stride of 11, vertex 2 is read from float 22 and written to float 16. Values past the
    // eighth are left behind.
    std::memcpy(packed.data() + size_t(vertex) * kWeights, opacities + size_t(vertex) * stride, kWeights * sizeof(float));
  }
  AddVertexExtraData(geometry, packed.data());
  return data->GetAdditionalGeometryData() != nullptr;
}

float GetLandscapeLayerWeight(const NiGeometry* geometry, uint32_t vertex, uint32_t layer) {
  constexpr uint32_t kPerStream = 4;
  const NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  const NiAdditionalGeometryData* extra = data != nullptr ? data->GetAdditionalGeometryData() : nullptr;
  if (extra == nullptr || layer >= kLandscapeWeightStreams * kPerStream) return 0.0f;
  // Each stream holds four layers for every vertex. Layer 6 is in stream 1 at position 2, so for
  // vertex 3 the value starts at byte 3 * 16 + 2 * 4 = 56.
  const NiAdditionalGeometryData::DataStream* stream = extra->GetStream(layer / kPerStream);
  if (stream == nullptr || stream->m_uiStride != kPerStream * sizeof(float) ||
      size_t(vertex + 1) * stream->m_uiStride > stream->m_kData.size()) {
    return 0.0f;
  }
  float value;
  // Copied bytewise because the stream is raw byte storage, and reading a float through a cast
  // pointer would break the aliasing rules.
  std::memcpy(&value, stream->m_kData.data() + size_t(vertex) * stream->m_uiStride + (layer % kPerStream) * sizeof(float),
              sizeof(value));
  return value;
}

void MakeMaterialsUniqueRecursive(NiAVObject* object) {
  if (object == nullptr) return;
  WalkProperties(object, [](NiGeometry*, QXShaderProperty* property) {
    if (QXShaderMaterial* material = property->GetMaterial()) property->SetMaterial(material, true);
  });
}

void GetTreeParams(const QXShaderProperty* property, const NiGeometry* geometry, float out[4]) {
  const ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  QXFadeNode* fade = property != nullptr ? property->GetFadeNode() : nullptr;
  const QXLeafAnimNode* leaves = fade != nullptr ? fade->AsLeafAnimNode() : nullptr;
  // These defaults hold for anything whose fade node is missing or is not a leaf node: no phase,
  // and 1 for both amplitude and scale. The second value depends on the scene node instead and is
  // 3 without one.
  out[0] = leaves != nullptr ? 6.0f * leaves->GetLeafPhase() : 0.0f;
  out[1] = node != nullptr ? node->GetTreeAnimationValue() : 3.0f;
  out[2] = 1.0f;
  out[3] = leaves != nullptr ? leaves->GetLeafScale1() : 1.0f;
  if (leaves == nullptr) return;
  // The sway dies out with the camera's distance between the two dampen distances.
  const float amplitude = std::sqrt(std::max(leaves->GetLeafAmplitude(), 0.0f));
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  float distance = 0.0f;
  if (camera != nullptr && geometry != nullptr) {
    const NiPoint3 between = geometry->GetWorldTranslate() - camera->GetWorldLocation();
    distance = std::sqrt(between.x * between.x + between.y * between.y + between.z * between.z);
  }
  float start = 0.0f, end = 0.0f;
  QXShaderManager::GetLeafAnimDampenDistances(start, end);
  // For an amplitude root of 2 and dampen distances of 100 and 300, a distance of 200 gives 2 * (1
  // - 0.5) = 1. If end is not beyond start there is no fading, which also avoids a division by
  // zero.
  const float faded = end > start ? amplitude * (1.0f - (distance - start) / (end - start)) : amplitude;
  // The formula goes above the amplitude before start and below 0 after end, so both sides are
  // clamped.
  out[2] = std::min(amplitude, std::max(0.0f, faded));
}

// --- Cameras ---------------------------------------------------------------------------

void MirrorCameraInPlane(NiCamera& mirror, const NiCamera& source, const NiPlane& plane) {
  const NiPoint3& n = plane.GetNormal();
  const NiPoint3 p = source.GetWorldTranslate();
  // Signed distance from the plane, which requires a unit normal. Moving back by twice that
  // distance gives the mirrored position: with normal (0,0,1), constant 10 and a camera at z 25,
  // the distance is 15 and the mirror stands at z -5.
  const float distance = n.Dot(p) - plane.GetConstant();
  mirror.SetTranslate(p - n * (2.0f * distance));
  const NiMatrix3& rotate = source.GetWorldRotate();
  NiMatrix3 mirrored;
  for (int column = 0; column < 3; ++column) {
    const NiPoint3 v(rotate.GetEntry(0, column), rotate.GetEntry(1, column), rotate.GetEntry(2, column));
    // Each axis is reflected as a direction, so the plane's constant plays no part. Reflecting all
    // three reverses the handedness of the matrix, and triangles seen through the mirror camera
    // therefore wind the other way.
    const NiPoint3 r = v - n * (2.0f * n.Dot(v));
    mirrored.SetEntry(0, column, r.x);
    mirrored.SetEntry(1, column, r.y);
    mirrored.SetEntry(2, column, r.z);
  }
  mirror.SetRotate(mirrored);
  mirror.SetViewFrustum(source.GetViewFrustum());
  mirror.SetViewPort(source.GetViewPort());
  // Comes last, because the new translation and rotation do not reach the world data and derived
  // matrices until this call.
  mirror.UpdateWorldData();
}

namespace {

// Row k is a normalised bell curve over 2k + 1 taps centred on index 7, with zeros outside.
// Because of that centre, kBlurKernelRows must not exceed 7, or the index 7 - k would go below 0.
// Row 0 is never filled and stays all zero.
struct BlurKernels {
  float m_rows[kBlurKernelRows + 1][kBlurKernelTaps] = {};
  BlurKernels() {
    for (int k = 1; k <= kBlurKernelRows; ++k) {
      float sum = 0.0f;
      for (int i = -k; i <= k; ++i) sum += std::exp(-2.0f * float(i * i) / float(k * k));
      // Dividing by the sum makes a row's weights add up to 1, so blurring keeps the brightness.
      // Row 1 has raw weights 0.135, 1, 0.135 with a sum of 1.271, which gives about 0.107, 0.787,
      // 0.107.
      for (int i = -k; i <= k; ++i) m_rows[k][7 + i] = std::exp(-2.0f * float(i * i) / float(k * k)) / sum;
    }
  }
};

// Built on first use, so that a caller from another unit's start-up finds it whole.
const BlurKernels& Kernels() {
  static const BlurKernels s_kernels;
  return s_kernels;
}
// And built when the program starts in any case.
[[maybe_unused]] const BlurKernels& s_startUpKernels = Kernels();

constexpr float kBox2x2[kBox2x2Count] = {0.25f, 0.25f, 0.25f, 0.25f};
constexpr float kBox4x4[kBox4x4Count] = {0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f,
                                         0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f};
// The numerators add up to 6.25, so the nine weights sum to 1, as those of the two boxes above do.
constexpr float kNineTap[kNineTapCount] = {0.5f / 6.25f, 0.5f / 6.25f, 0.25f / 6.25f, 1.0f / 6.25f, 1.0f / 6.25f,
                                           0.5f / 6.25f, 1.0f / 6.25f, 1.0f / 6.25f, 0.5f / 6.25f};

}  // namespace

// The row is clamped, so a value past the last row gives the widest kernel, while 0 or a negative
// one gives the all-zero row. The pointer is to static storage and must not be freed.
const float* GetBlurKernelRow(int32_t row) { return Kernels().m_rows[std::clamp(row, 0, kBlurKernelRows)]; }
const float* GetBox2x2Weights() { return kBox2x2; }
const float* GetBox4x4Weights() { return kBox4x4; }
const float* GetNineTapWeights() { return kNineTap; }

}  // namespace QXShaderUtil
