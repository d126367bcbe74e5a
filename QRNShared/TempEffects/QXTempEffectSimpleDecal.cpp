/*
 * Projects a box onto an unskinned triangle shape or strip and turns the surface inside it into a
 * small mesh of its own. Build brings the box into the target's model space, AddTriangles picks
 * the triangles that face it, ClipPolygon trims them to six planes and AddPolygon collects the
 * result in shared vertex buffers. Attach must follow a successful Build: it adds materials,
 * applies the limit on temporary decals and hangs the mesh beside the target. The static lists
 * hold plain pointers, so each decal has to remove itself when it is destroyed.
 */
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

const NiRTTI QXTempEffectSimpleDecal::ms_RTTI("QXTempEffectSimpleDecal", &QXTempEffect::ms_RTTI);

namespace {

constexpr const char* kSourceFile = "QRN Shared\\TempEffects\\QXTempEffectSimpleDecal";
// Keeps the facing test strict for angles of 90 degrees or more, where the cosine would be 0 or
// negative.
constexpr float kLowestFacingThreshold = 0.01f;
constexpr uint16_t kNoDecalVertex = 0xFFFF;
// The texture set's maps by renderer texture type.
constexpr uint32_t kNormalMap = 1;
constexpr uint32_t kEnvironmentMap = 2;
constexpr uint32_t kHeightMap = 3;
constexpr uint32_t kGlowMap = 4;

// A preference: the most simple decals kept at once.
SettingT<INIPrefSettingCollection> uMaxDecals(QXTempEffectSimpleDecal::kDefaultDecalLimit, "uMaxDecals:Decals");

// The decal manager owns the debug switches; both read them.
bool DecalSwitch(const char* name) {
  // The setting is looked up on each call, so a changed value takes effect at once; an unknown
  // name counts as off.
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr && setting->GetBool();
}

NiPoint3 Column(const NiMatrix3& m, int column) {
  return NiPoint3(m.GetEntry(0, column), m.GetEntry(1, column), m.GetEntry(2, column));
}

// The inverse of m; a matrix that cannot be inverted gives a zero matrix.
NiMatrix3 Inverse(const NiMatrix3& m) {
  const auto e = [&](int r, int c) { return m.GetEntry(r, c); };
  // c00, c01 and c02 are the cofactors of the first row. They give the determinant and are used
  // again as the first column of the result.
  const float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
  const float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
  const float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
  const float determinant = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
  NiMatrix3 out;
  // A zero matrix makes a world-frame box fail cleanly: its normal axis becomes zero, no triangle
  // passes the facing test and Build reports failure.
  if (determinant == 0.0f || !std::isfinite(determinant)) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out.SetEntry(r, c, 0.0f);
    return out;
  }
  const float k = 1.0f / determinant;
  // Cofactors are written transposed, as an inverse requires: c01 goes to row 1, column 0.
  out.SetEntry(0, 0, c00 * k);
  out.SetEntry(1, 0, c01 * k);
  out.SetEntry(2, 0, c02 * k);
  out.SetEntry(0, 1, (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * k);
  out.SetEntry(1, 1, (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * k);
  out.SetEntry(2, 1, (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * k);
  out.SetEntry(0, 2, (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * k);
  out.SetEntry(1, 2, (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * k);
  out.SetEntry(2, 2, (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * k);
  return out;
}

const char* NameOf(const NiAVObject* object) {
  const char* name = object != nullptr ? static_cast<const char*>(object->GetName()) : nullptr;
  // Never returns null, so the result can go straight into a %s format.
  return name != nullptr ? name : "";
}

void ReportBadT(float t) {
  ReportWarning(WarningCategory::Rendering,
                "QXTempEffectSimpleDecal: Bad t value (%f) calculated while attempting to clip decal.  See Osgar N.",
                double(t));
}

// Sets alpha on every shader property under object that differs from it.
void SetAlphaUnder(NiAVObject* object, float alpha) {
  if (object == nullptr) return;
  // The walk is needed because a decal with two texture sets is a node over two shapes, and both
  // must fade together.
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) {
      if (property->GetMaterialAlpha() != alpha) property->SetMaterialAlpha(alpha);
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetAlphaUnder(node->GetAt(i), alpha);
  }
}

}  // namespace

QXTempEffectSimpleDecal::QXTempEffectSimpleDecal(VLTDecalNode* node, float lifetime, const DecalRequest& request)
    : QXTempEffect(lifetime, 0), m_request(request), m_node(node) {
  // The preference is read by the first decal constructed and then kept until ResetSharedState
  // puts the limit back to -1. Capping at 0x7FFFFFFF keeps a huge setting from turning negative,
  // which would mean not yet read.
  if (s_decalLimit < 0) s_decalLimit = int32_t(std::min<uint32_t>(uMaxDecals.GetUnsigned(), 0x7FFFFFFFu));
  // Each decal keeps the threshold of its own angle; a fixed-frame decal the
  // one current at its construction.
  if (!request.m_fixedFrame) {
    // The angle becomes the cosine that face normals are tested against: 60 degrees gives 0.5, and
    // 90 degrees is raised to 0.01.
    s_facingThreshold = std::max(std::cos(request.m_angleThreshold * QXMath::kPi / 180.0f), kLowestFacingThreshold);
  }
  m_facingThreshold = s_facingThreshold;
}

QXTempEffectSimpleDecal::~QXTempEffectSimpleDecal() {
  m_builtTarget = nullptr;
  // A permanent decal's mesh stays in the scene when its effect object goes.
  if (!IsPermanent() && m_geometry != nullptr && m_geometry->GetParent() != nullptr) {
    m_geometry->GetParent()->DetachChild(m_geometry);
  }
  m_geometry = nullptr;
  FreeBuildBuffers();
  // The lists do not hold their decals: a decal leaves them when it goes.
  if (m_inTemporaryList) {
    Forget(s_temporary, this);
    if (s_temporaryCount > 0) --s_temporaryCount;
  }
  // Harmless for a decal that was not listed, since Forget then finds no match.
  Forget(s_permanent, this);
  if (m_counted) {
    if (VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull()) manager->NoteDecalGone();
  }
}

// Empties the lists without touching the decals in them, and makes the next construction read the
// limit setting again.
void QXTempEffectSimpleDecal::ResetSharedState() {
  s_decalLimit = -1;
  s_facingThreshold = kDefaultFacingThreshold;
  s_temporary.Clear(true);
  s_permanent.Clear(true);
  s_temporaryCount = 0;
}

void QXTempEffectSimpleDecal::Forget(QXTArray<QXTempEffectSimpleDecal*>& list, QXTempEffectSimpleDecal* decal) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == decal) {
      // The order of the remaining entries matters: Attach takes entry 0 of the temporary list as
      // the oldest.
      list.RemoveRange(i, 1);
      return;
    }
  }
}

void QXTempEffectSimpleDecal::Initialize() {
  if (Build(m_request.m_target)) SetInitialized(true);
}

bool QXTempEffectSimpleDecal::Build(NiAVObject* object) {
  auto* target = object != nullptr && (NiDynamicCast<NiTriShape>(object) != nullptr ||
                                       NiDynamicCast<NiTriStrips>(object) != nullptr)
                     ? static_cast<NiGeometry*>(object)
                     : nullptr;
  if (target == nullptr || target->GetModelData() == nullptr) {
    m_state = kStateFailed;
    return false;
  }
  // The box frame in the target's model space.
  NiMatrix3 orientation = m_request.m_orientation;
  NiPoint3 origin = m_request.m_origin;
  // A world scale of 0 is replaced by 1 because the origin and the box sizes are divided by it.
  const float scale = target->GetWorldScale() != 0.0f ? target->GetWorldScale() : 1.0f;
  // Three kinds of request meet here. A fixed frame is used as given, a local frame has only its
  // origin turned by the target's local rotation, and otherwise both orientation and origin go
  // from world to model space. For an unrotated target at (100, 0, 0) with scale 2, a world origin
  // of (110, 0, 0) becomes (5, 0, 0).
  if (!m_request.m_fixedFrame) {
    const NiMatrix3 inverse = Inverse(m_request.m_localFrame ? target->GetRotate() : target->GetWorldRotate());
    if (!m_request.m_localFrame) {
      orientation = inverse * orientation;
      origin = inverse * ((origin - target->GetWorldTranslate()) * (1.0f / scale));
    } else {
      origin = inverse * origin;
    }
  }
  m_boxWidth = m_request.m_width / scale;
  m_boxHeight = m_request.m_height / scale;
  m_boxDepth = m_request.m_depth / scale;
  m_modelOrigin = origin;
  m_axisA = Column(orientation, 0);
  m_axisB = Column(orientation, 1);
  m_normalAxis = Column(orientation, 2);
  const NiPoint3& a = m_axisA;
  const NiPoint3& b = m_axisB;
  const NiPoint3& c = m_normalAxis;
  // A point is inside a plane when normal · p - constant is at least 0, and inside the box when
  // that holds for all six. With a · origin = 10 and width 32, the first pair keeps a · p between
  // -6 and 26.
  m_planes[0] = {a, a.Dot(origin) - m_boxWidth / 2.0f};
  m_planes[1] = {-a, -(a.Dot(origin) + m_boxWidth / 2.0f)};
  m_planes[2] = {b, b.Dot(origin) - m_boxHeight / 2.0f};
  m_planes[3] = {-b, -(b.Dot(origin) + m_boxHeight / 2.0f)};
  // Depth is not halved as width and height are: the box reaches a full m_boxDepth to either side
  // of the origin.
  m_planes[4] = {-c, -(c.Dot(origin) + m_boxDepth)};
  m_planes[5] = {c, c.Dot(origin) - m_boxDepth};

  // AddPolygon takes an empty m_remap as the sign of a new build. Indices left from an earlier
  // build would point into the wrong vertices.
  FreeBuildBuffers();
  AddTriangles(target);
  if (m_triangles.empty()) {
    m_state = kStateFailed;
    if (DecalSwitch("bDebugDecals:Decals") && DecalSwitch("bReportFailedDecals:Decals")) {
      QXFadeNode* fade = FindFadeNodeAbove(target);
      LogMessage("No Decal for : %s -> %s", fade != nullptr ? NameOf(fade) : "NoParent", NameOf(target));
    }
    FreeBuildBuffers();
    return false;
  }

  // Texture coordinates: a quadrant of a 2 x 2 atlas by index, else the whole texture.
  const uint16_t vertexCount = uint16_t(m_positions.size());
  std::vector<NiPoint2> textures(vertexCount);
  for (uint16_t i = 0; i < vertexCount; ++i) {
    const NiPoint3 d = m_positions[i] - origin;
    // The box maps to 0..0.5 on each axis, and the index then selects the quadrant by adding 0.5.
    // The box centre gives 0.25, so with index 3 it lands on (0.75, 0.75); an index outside 0 to 3
    // doubles it to 0.5, the middle of the whole texture.
    float u = (a.Dot(d) / m_boxWidth + 0.5f) * 0.5f;
    float v = (b.Dot(d) / m_boxHeight + 0.5f) * 0.5f;
    switch (m_request.m_subTexture) {
      case 0: break;
      case 1: u += 0.5f; break;
      case 2: v += 0.5f; break;
      case 3: u += 0.5f; v += 0.5f; break;
      default: u *= 2.0f; v *= 2.0f; break;
    }
    // Permanent decals are mirrored across u.
    textures[i] = NiPoint2(m_request.m_permanent ? 1.0f - u : u, v);
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(vertexCount, m_positions.data(), m_normals.data(), m_colors.data(), textures.data(), 1);
  data->SetTriangles(uint16_t(m_triangles.size() / 3), m_triangles.data());
  m_builtVertices = vertexCount;
  m_builtTriangles = uint32_t(m_triangles.size() / 3);
  m_geometry = new NiTriShape(data);
  m_builtTarget = target;
  FreeBuildBuffers();
  m_state = kStateAttach;
  return true;
}

void QXTempEffectSimpleDecal::AddTriangles(NiGeometry* target) {
  const NiGeometryData* data = target->GetModelData();
  const NiPoint3* positions = data->GetVertices();
  const NiPoint3* normals = data->GetNormals();
  const uint16_t vertexCount = data->GetVertexCount();
  if (positions == nullptr) return;
  // Normals are needed for the alpha of each vertex. Without them no triangle is added and Build
  // fails; the warning is given only when the shader property has flag 12.
  if (normals == nullptr) {
    const auto* property = NiDynamicCast<QXShaderProperty>(target->GetShaderProperty());
    if (property != nullptr && property->GetFlag(12)) {
      ReportWarning(WarningCategory::Textures,
                    "Decal Parent '%s' has model-space normals. We currently do not support placing decals on "
                    "non-skinned objects using model-space normals!",
                    NameOf(target));
    }
    return;
  }
  // The triangles as index triples, strips unrolled (every other one turned).
  std::vector<uint16_t> list;
  if (const auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    if (shape->GetTriList() != nullptr) list.assign(shape->GetTriList(), shape->GetTriList() + shape->GetTriListLength());
  } else if (const auto* strips = NiDynamicCast<NiTriStripsData>(data)) {
    const uint16_t* points = strips->GetStripLists();
    const uint32_t length = strips->GetStripLengthSum();
    for (uint32_t i = 0; points != nullptr && i + 2 < length; ++i) {
      uint16_t p = points[i], q = points[i + 1];
      const uint16_t s = points[i + 2];
      // Every second triangle of a strip has reversed winding, and swapping two corners restores
      // it. Points 0 1 2 3 give (0, 1, 2) and (2, 1, 3).
      if ((i & 1) != 0) std::swap(p, q);
      // Repeated points are how strips are joined together, and they make triangles without area.
      if (p == q || q == s || p == s) continue;
      list.insert(list.end(), {p, q, s});
    }
  }
  Polygon first, second;
  for (size_t t = 0; t + 2 < list.size(); t += 3) {
    const uint16_t i0 = list[t], i1 = list[t + 1], i2 = list[t + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;  // a bad index is no triangle
    const NiPoint3 n = (positions[i1] - positions[i0]).Cross(positions[i2] - positions[i0]);
    // Compares the cosine of the angle between face and box normal with the threshold, without
    // normalising n. A triangle with no area gives 0 < 0 and is skipped, and the negated form also
    // rejects NaN.
    if (!(n.Length() * m_facingThreshold < n.Dot(m_normalAxis))) continue;
    first = {{positions[i0], normals[i0], i0}, {positions[i1], normals[i1], i1}, {positions[i2], normals[i2], i2}};
    Polygon* in = &first;
    Polygon* out = &second;
    // The two polygons take turns as input and output, so after each swap in points at the newest
    // result. Each cut of a convex polygon adds at most one corner, so a triangle ends with nine
    // at most.
    for (const int plane : {0, 1, 2, 3, 5, 4}) {
      ClipPolygon(*in, m_planes[plane], *out);
      std::swap(in, out);
      if (in->empty()) break;
    }
    if (in->size() < 3) continue;
    // When the buffers are full the decal keeps the triangles gathered so far instead of failing.
    if (!AddPolygon(*in, vertexCount)) break;
  }
}

// Walks the edges from each previous corner u to the present corner v and writes the part on the
// plane's inner side in the same winding order. New corners get source -1, because they match no
// vertex of the target.
void QXTempEffectSimpleDecal::ClipPolygon(const Polygon& in, const Plane& plane, Polygon& out) {
  out.clear();
  const auto distance = [&](const NiPoint3& p) { return plane.m_normal.Dot(p) - plane.m_constant; };
  bool anyInside = false;
  for (const ClipVertex& v : in) anyInside = anyInside || distance(v.m_position) >= 0.0f;
  if (!anyInside) return;
  for (size_t i = 0; i < in.size(); ++i) {
    const ClipVertex& v = in[i];
    // The first corner's predecessor is the last one, which closes the polygon.
    const ClipVertex& u = in[i == 0 ? in.size() - 1 : i - 1];
    const bool vInside = distance(v.m_position) >= 0.0f;
    const bool uInside = distance(u.m_position) >= 0.0f;
    if (vInside && !uInside) {
      // Here t runs from v, which is inside, toward u. With v at distance 3 and u at -1, t is 3 /
      // 4 = 0.75.
      float t = distance(v.m_position) / plane.m_normal.Dot(v.m_position - u.m_position);
      // A cut this close to v would nearly duplicate it, so t becomes 0 and only v itself is
      // written.
      if (std::abs(t) <= 0.01f) t = 0.0f;
      if (std::abs(t - 1.0f) <= 0.01f) t = 1.0f;
      // t snapped to 1 puts the vertex on u itself, barely outside: it is
      // kept, or the polygon would lose the corner there.
      if (t > 0.0f && t <= 1.0f) {
        out.push_back({v.m_position + (u.m_position - v.m_position) * t, v.m_normal + (u.m_normal - v.m_normal) * t, -1});
      } else if (t < 0.0f || t > 1.0f || !std::isfinite(t)) {
        ReportBadT(t);
      }
      out.push_back(v);
    } else if (vInside) {
      out.push_back(v);
    } else if (uInside) {
      // Here u is the inside corner, so t is measured from u toward v. This branch always writes
      // one vertex, which is why a bad t is clamped and not just reported.
      float t = distance(u.m_position) / plane.m_normal.Dot(u.m_position - v.m_position);
      if (t > 1.0f && t <= 1.0001f) t = 1.0f;
      if (!std::isfinite(t)) {
        ReportBadT(t);
        t = 0.0f;
      } else if (t < 0.0f) {
        ReportBadT(t);
        t = 0.0f;
      } else if (t > 1.0f) {
        ReportBadT(t);
        t = 1.0f;
      }
      out.push_back({u.m_position + (v.m_position - u.m_position) * t, u.m_normal + (v.m_normal - u.m_normal) * t, -1});
    }
  }
}

// Adds a convex polygon of k corners as k - 2 triangles. The limits are tested before anything is
// stored, as if every corner were new, so a refused polygon leaves the buffers unchanged. k must
// be at least 3, since k - 2 is unsigned; AddTriangles sees to that.
bool QXTempEffectSimpleDecal::AddPolygon(const Polygon& polygon, uint32_t sourceVertices) {
  const uint32_t k = uint32_t(polygon.size());
  const uint32_t m = uint32_t(m_positions.size());
  // Both buffers are checked: the vertices' 512 and the triangles' 1,024.
  if (m + k > kMaxVertices - 1 || m_triangles.size() / 3 + (k - 2) > kMaxTriangles) return false;
  if (m_remap.empty()) {
    m_positions.reserve(kMaxVertices);
    m_normals.reserve(kMaxVertices);
    m_colors.reserve(kMaxVertices);
    m_triangles.reserve(kMaxTriangles * 3);
    // The map has one entry for each vertex of the target, so uncut corners can be looked up by
    // their source index.
    m_remap.assign(sourceVertices, kNoDecalVertex);
  }
  if (m_facingThreshold == 1.0f) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Div by zero results -- should not be settable to 1.0f in the editor.");
  }
  uint16_t resolved[kMaxVertices];
  for (uint32_t i = 0; i < k; ++i) {
    const ClipVertex& vertex = polygon[i];
    uint16_t index = kNoDecalVertex;
    if (vertex.m_source < 0) {
      // Corners made by clipping have no index to share, so they are matched by position: two
      // triangles that cut the same edge produce nearly the same point. The first record within
      // kWeldDistance on every axis wins, and its normal and colour are the ones kept.
      for (const WeldRecord& record : m_weld) {
        const NiPoint3 d = record.m_position - vertex.m_position;
        if (std::abs(d.x) <= kWeldDistance && std::abs(d.y) <= kWeldDistance && std::abs(d.z) <= kWeldDistance) {
          index = record.m_vertex;
          break;
        }
      }
    } else {
      index = m_remap[size_t(vertex.m_source)];
    }
    if (index == kNoDecalVertex) {
      index = uint16_t(m_positions.size());
      m_positions.push_back(vertex.m_position);
      m_normals.push_back(vertex.m_normal);
      if (vertex.m_source < 0) {
        m_weld.push_back({vertex.m_position, index});
      } else {
        m_remap[size_t(vertex.m_source)] = index;
      }
      const float length = vertex.m_normal.Length();
      const float spread = 1.0f - m_facingThreshold;
      float alpha = 0.0f;
      if (length > 0.0f) {
        // Alpha rises from 0 at the threshold angle to 1 where the normal lies along the box
        // normal. With threshold 0.5 and a cosine of 0.75 it is 0.25 / 0.5 = 0.5. The division by
        // length is needed because clipped normals are interpolated and not of unit length.
        alpha = spread > 0.0f ? (vertex.m_normal.Dot(m_normalAxis) / length - m_facingThreshold) / spread : 1.0f;
      }
      // Written as a negation so that NaN becomes 0 together with the negative values.
      if (!(alpha > 0.0f)) alpha = 0.0f;
      m_colors.emplace_back(m_request.m_color.r, m_request.m_color.g, m_request.m_color.b, alpha);
    }
    resolved[i] = index;
  }
  // The corners form a fan around the first one: five corners give (0, 1, 2), (0, 2, 3) and (0, 3,
  // 4).
  for (uint32_t j = 2; j < k; ++j) m_triangles.insert(m_triangles.end(), {resolved[0], resolved[j - 1], resolved[j]});
  return true;
}

// Swapping with an empty vector gives the memory back, whereas clear() would normally keep the
// capacity for the rest of the decal's life.
void QXTempEffectSimpleDecal::FreeBuildBuffers() {
  std::vector<NiPoint3>().swap(m_positions);
  std::vector<NiPoint3>().swap(m_normals);
  std::vector<NiColorA>().swap(m_colors);
  std::vector<uint16_t>().swap(m_triangles);
  std::vector<uint16_t>().swap(m_remap);
  std::vector<WeldRecord>().swap(m_weld);
}

void QXTempEffectSimpleDecal::ApplyMaterial(NiTriShape* shape, VLTTextureSet* set) {
  // Looks at the request, not at the set passed in, so both shapes of a two-texture decal get the
  // changed blend flags.
  const bool second = m_request.m_secondTextureSet != nullptr;
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  uint16_t flags = kAlphaFlags;
  if (m_request.m_alphaBlending) flags |= 0x0001;
  if (m_request.m_alphaTesting) flags |= 0x0200;
  // Replaces the three bits under 0x1C00 with 4, that is 0x1000.
  flags = uint16_t((flags & ~0x1C00) | (4u << 10));
  NiPointer<NiTexture> normalMap;
  if (set != nullptr) set->GetTexture(kNormalMap, normalMap);
  QXShaderProperty* made = nullptr;
  // A normal map decides the shader: with one the decal is lit, without one it gets the effect
  // shader with the base texture only.
  if (set != nullptr && normalMap != nullptr) {
    NiPointer<NiTexture> environment, height, glow;
    set->GetTexture(kHeightMap, height);
    set->GetTexture(kEnvironmentMap, environment);
    set->GetTexture(kGlowMap, glow);
    uint32_t feature = 0;
    // The order sets the priority when a set has several maps: height wins over environment, and
    // environment over glow.
    if (height != nullptr) {
      feature = m_request.m_parallax ? 7 : 3;
    } else if (environment != nullptr) {
      feature = 1;
    } else if (glow != nullptr) {
      feature = 2;
    }
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetFlag(36, m_request.m_shaderFlag36);
    QXLightingShaderMaterial* material = QXLightingShaderMaterial::CreateOnScrapHeap(feature);
    NiPointer<QXShaderTextureSet> textures = set->CreateShaderTextureSet();
    material->SetTextureSet(textures);
    material->m_uiClampMode = 3;
    property->SetMaterial(material, true);
    delete material;
    if (feature == 7) property->SetFlag(28, true);
    if (feature == 3) property->SetFlag(11, true);
    if (feature == 1) property->SetFlag(38, true);
    if (feature == 2) property->SetFlag(7, true);
    // The material is fetched from the property again, because the pointer used above is no longer
    // valid after the delete.
    if (QXLightingShaderMaterial* lighting = property->GetLightingMaterial()) {
      lighting->ClearTextures();
      lighting->OnLoadTextureSet(nullptr, textures, false);
      // A shininess of 1 or less leaves the material's own specular power and flag 0 as they were.
      if (m_request.m_shininess > 1.0f) {
        lighting->m_fSpecularPower = m_request.m_shininess;
        property->SetFlag(0, true);
      }
    }
    property->SetFlag(27, true);
    // Clears the bits under 0x01F0 and sets those under 0x000E; bit 0 and the bits from 0x0200
    // upward keep their values.
    if (second && m_request.m_alphaBlending) flags = uint16_t((flags & 0xFE0F) | 0x000E);
    made = property;
    shape->SetShaderProperty(property);
  } else {
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    QXEffectShaderMaterial material;
    if (set != nullptr) set->GetTexture(0, material.m_spBaseTexture);
    property->SetMaterial(&material, true);
    property->SetFlag(27, true);
    if (second && m_request.m_alphaBlending) flags = uint16_t((flags & 0xFE29) | 0x0028);
    made = property;
    shape->SetShaderProperty(property);
  }
  if (shape->GetModelData() != nullptr && shape->GetModelData()->GetColors() != nullptr) made->SetFlag(37, true);
  alpha->SetFlags(flags);
  alpha->SetTestRef(kAlphaTestReference);
  shape->AttachProperty(alpha);
  char name[512];
  // A long target name is cut off to fit the buffer.
  std::snprintf(name, sizeof(name), "%s: %s", m_request.m_permanent ? "Permanent Decal" : "Decal",
                NameOf(m_builtTarget));
  shape->SetName(name);
  made->SetupGeometry(shape);
  made->UpdateForGeometry(shape);
}

void QXTempEffectSimpleDecal::Attach() {
  auto* shape = NiDynamicCast<NiTriShape>(static_cast<NiAVObject*>(m_geometry));
  if (shape == nullptr) {
    m_state = kStateFailed;
    return;
  }
  ApplyMaterial(shape, m_request.m_textureSet);
  if (m_request.m_secondTextureSet != nullptr) {
    NiPointer<NiTriShape> copy = NiDynamicCast<NiTriShape>(shape->CloneWithDefaultProcess());
    NiPointer<NiNode> both = new NiNode;
    // shape is a plain pointer here, so the new node must hold it before m_geometry, its present
    // owner, is given the node instead.
    both->AttachChild(shape, true);
    if (copy != nullptr) {
      ApplyMaterial(copy, m_request.m_secondTextureSet);
      both->AttachChild(copy, true);
    }
    both->SetName(shape->GetName());
    m_geometry = both;
  }
  // The limit: past it the oldest temporary decal leaves the list and the scene.
  if (m_request.m_permanent) {
    s_permanent.Add(this);
  } else if (!m_request.m_exemptFromLimit) {
    s_temporary.Add(this);
    m_inTemporaryList = true;
    ++s_temporaryCount;
    // The new decal is already counted, so with a limit of 2 the third one makes the count 3 and
    // pushes out entry 0. One decal goes for each one added.
    if (s_decalLimit >= 0 && s_temporaryCount > uint32_t(s_decalLimit)) {
      // The counted reference keeps the oldest decal alive while its node and the effect table let
      // go of it. Clearing its list mark stops its destructor from lowering the count a second
      // time.
      NiPointer<QXTempEffectSimpleDecal> oldest = s_temporary[0];
      s_temporary.RemoveRange(0, 1);
      oldest->m_inTemporaryList = false;
      --s_temporaryCount;
      if (DecalSwitch("bDebugDecals:Decals")) {
        LogMessage("Reached Max Decal Limit of %d! Removing oldest decal...", int(s_decalLimit));
      }
      if (VLTDecalNode* node = oldest->m_node) {
        node->RemoveDecalAndGeometry(oldest);
        QXTempEffect::Release(oldest->GetID(), false);
      }
    }
  }
  NiAVObject* target = m_builtTarget;
  NiNode* parent = target != nullptr ? target->GetParent() : nullptr;
  if (parent == nullptr) {
    m_state = kStateFailed;
    return;
  }
  VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull();
  // Decals under the same parent share one node, and a new one is made only when the parent has
  // none.
  VLTDecalNode* node = manager != nullptr ? manager->GetDecalNode(parent, false) : nullptr;
  if (node == nullptr && manager != nullptr) node = manager->NewDecalNode(parent, false);
  if (node == nullptr) {
    m_state = kStateFailed;
    return;
  }
  m_node = node;
  node->AttachDecalGeometry(m_geometry);
  if (QXFadeNode* fade = FindFadeNodeAbove(parent)) QXShaderProperty::SetFadeNodeOnSubtree(m_geometry, fade);
  // The decal node hangs under the target's parent, and the mesh is in the target's model space,
  // so the target's local transform puts it on the surface.
  m_geometry->SetTranslate(target->GetTranslate());
  m_geometry->SetRotate(target->GetRotate());
  m_geometry->SetScale(std::abs(target->GetScale()));
  m_geometry->Update(0.0f);
  node->AddDecal(this);
  FreeBuildBuffers();
  // Only a decal that got this far reports its end to the manager from the destructor.
  m_counted = true;
  m_state = kStateFailed;  // finished: the manager's states end here
}

bool QXTempEffectSimpleDecal::Update(float seconds) {
  if (QXTempEffect::Update(seconds)) return true;
  if (m_geometry == nullptr) return false;
  // The age runs on past the lifetime and the excess drives the fade: lifetime 10 and age 10.25
  // give an alpha of 0.75. After a full second, or a step that jumps over it, the decal is
  // removed.
  const float over = GetAge() - GetLifetime();
  if (over >= 0.0f && over <= 1.0f) {
    m_alpha = 1.0f - over;
    SetAlphaUnder(m_geometry, m_alpha);
    return true;
  }
  if (VLTDecalNode* node = m_node) {
    // Both are held because removing the decal can release the node's reference to it while this
    // method is still running.
    NiPointer<VLTDecalNode> held(node);
    NiPointer<QXTempEffectSimpleDecal> self(this);
    node->RemoveDecalAndGeometry(this);
  }
  return false;
}

// True means nothing is outstanding: there was no query, or its result has just been stored. False
// asks the caller to try again later, with the query kept.
bool QXTempEffectSimpleDecal::CollectOcclusionQuery() {
  if (!m_query.HasQuery()) return true;
  uint32_t pixels = 0;
  if (!m_query.GetResult(pixels, false)) return false;
  m_queryResult = pixels;
  m_query.Release();
  return true;
}

namespace {

bool TakeFrom(QXTArray<QXTempEffectSimpleDecal*>& list, uint32_t id, NiPointer<QXTempEffectSimpleDecal>& decal) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i]->GetID() != id) continue;
    // The reference is taken before the entry is removed, and decal is left as it was when no
    // entry has the id.
    decal = list[i];
    list.RemoveRange(i, 1);
    return true;
  }
  return false;
}

}  // namespace

bool QXTempEffectSimpleDecal::TakeTemporaryDecal(uint32_t id, NiPointer<QXTempEffectSimpleDecal>& decal) {
  if (!TakeFrom(s_temporary, id, decal)) return false;
  // With the mark cleared, the destructor neither searches the temporary list nor lowers its count
  // for this decal.
  decal->m_inTemporaryList = false;  // the count stays as it was
  return true;
}

bool QXTempEffectSimpleDecal::TakePermanentDecal(uint32_t id, NiPointer<QXTempEffectSimpleDecal>& decal) {
  return TakeFrom(s_permanent, id, decal);
}
