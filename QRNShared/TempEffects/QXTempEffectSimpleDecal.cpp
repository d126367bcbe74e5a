#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// A point of the decal box's frame: across (x), up (y) and along the normal (z).
using BoxPolygon = std::vector<NiPoint3>;

NiPoint3 Column(const NiMatrix3& m, int column) {
  return NiPoint3(m.GetEntry(0, column), m.GetEntry(1, column), m.GetEntry(2, column));
}

// The part of polygon with coordinate axis on the inner side of limit (sign
// +1 keeps <= limit, -1 keeps >= -limit).
BoxPolygon ClipAgainst(const BoxPolygon& polygon, int axis, float limit, float sign) {
  BoxPolygon out;
  const auto inside = [&](const NiPoint3& p) { return sign * (&p.x)[axis] <= limit; };
  for (size_t i = 0; i < polygon.size(); ++i) {
    const NiPoint3& a = polygon[i];
    const NiPoint3& b = polygon[(i + 1) % polygon.size()];
    const bool aIn = inside(a);
    const bool bIn = inside(b);
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      const float da = sign * (&a.x)[axis] - limit;
      const float db = sign * (&b.x)[axis] - limit;
      const float t = da / (da - db);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

// The triangles of geometry as vertex index triples; empty for other kinds.
std::vector<uint16_t> TriangleIndices(NiGeometry* geometry) {
  std::vector<uint16_t> indices;
  NiGeometryData* data = geometry->GetModelData();
  if (const auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    const uint16_t* list = shape->GetTriList();
    if (list != nullptr) indices.assign(list, list + shape->GetTriListLength());
  } else if (const auto* strips = NiDynamicCast<NiTriStripsData>(data)) {
    const uint16_t* lengths = strips->GetStripLengths();
    const uint16_t* points = strips->GetStripLists();
    uint32_t at = 0;
    for (uint16_t s = 0; s < strips->GetStripCount() && points != nullptr; ++s) {
      for (uint32_t i = 2; i < lengths[s]; ++i) {
        uint16_t a = points[at + i - 2], b = points[at + i - 1];
        const uint16_t c = points[at + i];
        if ((i & 1) != 0) std::swap(a, b);  // every second triangle of a strip turns the other way
        if (a != b && b != c && a != c) indices.insert(indices.end(), {a, b, c});
      }
      at += lengths[s];
    }
  }
  return indices;
}

}  // namespace

QXTempEffectSimpleDecal::QXTempEffectSimpleDecal(VLTDecalNode* node, float lifetime, const DecalRequest& request)
    : QXTempEffect(lifetime, 0), m_request(request), m_node(node) {}

QXTempEffectSimpleDecal::~QXTempEffectSimpleDecal() = default;

uint32_t QXTempEffectSimpleDecal::GetVertexCount() const {
  return m_geometry != nullptr && m_geometry->GetModelData() != nullptr ? m_geometry->GetModelData()->GetVertexCount()
                                                                        : 0;
}

NiPointer<NiTriShape> QXTempEffectSimpleDecal::BuildDecalShape(NiGeometry* geometry, const NiTransform& geometryToWorld,
                                                               const NiTransform& frameToWorld,
                                                               const DecalRequest& request) {
  if (geometry == nullptr || geometry->GetModelData() == nullptr) return nullptr;
  if (request.m_width <= 0.0f || request.m_height <= 0.0f || request.m_depth <= 0.0f) return nullptr;
  const NiGeometryData* data = geometry->GetModelData();
  const NiPoint3* vertices = data->GetVertices();
  const uint16_t vertexCount = data->GetVertexCount();
  if (vertices == nullptr) return nullptr;
  NiPoint3 across = Column(request.m_orientation, 0);
  NiPoint3 up = Column(request.m_orientation, 1);
  NiPoint3 normal = Column(request.m_orientation, 2);
  across.Unitize();
  up.Unitize();
  normal.Unitize();
  const float minFacing = std::cos(request.m_angleThreshold * kDegreesToRadians);
  const NiPoint3 half(request.m_width / 2.0f, request.m_height / 2.0f, request.m_depth / 2.0f);
  // The frame's inverse, for the decal's vertices.
  const NiMatrix3& rotate = frameToWorld.m_Rotate;
  const float inverseScale = frameToWorld.m_fScale != 0.0f ? 1.0f / frameToWorld.m_fScale : 1.0f;
  const auto toFrame = [&](const NiPoint3& world) {
    const NiPoint3 d = world - frameToWorld.m_Translate;
    return NiPoint3(rotate.GetEntry(0, 0) * d.x + rotate.GetEntry(1, 0) * d.y + rotate.GetEntry(2, 0) * d.z,
                    rotate.GetEntry(0, 1) * d.x + rotate.GetEntry(1, 1) * d.y + rotate.GetEntry(2, 1) * d.z,
                    rotate.GetEntry(0, 2) * d.x + rotate.GetEntry(1, 2) * d.y + rotate.GetEntry(2, 2) * d.z) *
           inverseScale;
  };
  // Texture quarter: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  const bool quarter = request.m_subTexture < 4;
  const float quarterU = quarter ? float(request.m_subTexture % 2) * 0.5f : 0.0f;
  const float quarterV = quarter ? float(request.m_subTexture / 2) * 0.5f : 0.0f;
  const float textureScale = quarter ? 0.5f : 1.0f;

  std::vector<NiPoint3> outVertices;
  std::vector<NiPoint3> outNormals;
  std::vector<NiPoint2> outTextures;
  std::vector<uint16_t> outTriangles;
  const std::vector<uint16_t> indices = TriangleIndices(geometry);
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount) continue;
    const NiPoint3 a = geometryToWorld * vertices[indices[t]];
    const NiPoint3 b = geometryToWorld * vertices[indices[t + 1]];
    const NiPoint3 c = geometryToWorld * vertices[indices[t + 2]];
    NiPoint3 face = (b - a).Cross(c - a);
    if (face.Unitize() == 0.0f || face.Dot(normal) <= minFacing) continue;
    BoxPolygon polygon;
    for (const NiPoint3& p : {a, b, c}) {
      const NiPoint3 d = p - request.m_origin;
      polygon.emplace_back(d.Dot(across), d.Dot(up), d.Dot(normal));
    }
    for (int axis = 0; axis < 3 && polygon.size() >= 3; ++axis) {
      polygon = ClipAgainst(polygon, axis, (&half.x)[axis], 1.0f);
      if (polygon.size() >= 3) polygon = ClipAgainst(polygon, axis, (&half.x)[axis], -1.0f);
    }
    if (polygon.size() < 3) continue;
    if (outVertices.size() + polygon.size() > 0xFFFF || outTriangles.size() / 3 + polygon.size() > 0xFFFF) break;
    const uint16_t first = uint16_t(outVertices.size());
    for (const NiPoint3& p : polygon) {
      const NiPoint3 world = request.m_origin + across * p.x + up * p.y + normal * p.z + face * kSurfaceOffset;
      outVertices.push_back(toFrame(world));
      const NiPoint3 frameNormal = toFrame(frameToWorld.m_Translate + face * frameToWorld.m_fScale);
      outNormals.push_back(frameNormal);
      const float u = p.x / request.m_width + 0.5f;
      const float v = 0.5f - p.y / request.m_height;
      outTextures.emplace_back(quarterU + u * textureScale, quarterV + v * textureScale);
    }
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
      outTriangles.insert(outTriangles.end(), {first, uint16_t(first + i), uint16_t(first + i + 1)});
    }
  }
  if (outTriangles.empty()) return nullptr;
  NiPointer<NiTriShapeData> shapeData = new NiTriShapeData;
  shapeData->SetData(uint16_t(outVertices.size()), outVertices.data(), outNormals.data(), nullptr, outTextures.data(),
                     1);
  shapeData->SetTriangles(uint16_t(outTriangles.size() / 3), outTriangles.data());
  NiPointer<NiTriShape> shape = new NiTriShape(shapeData);
  shape->SetName("Decal");
  return shape;
}

void QXTempEffectSimpleDecal::ApplyTextures(NiTriShape* shape, const DecalRequest& request) {
  if (shape == nullptr || request.m_textureSet == nullptr) return;
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> textures = request.m_textureSet->CreateShaderTextureSet();
  material.SetTextureSet(textures);
  property->SetMaterial(&material, true);
  shape->SetShaderProperty(property);
  if (QXLightingShaderMaterial* lighting = property->GetLightingMaterial()) {
    lighting->ClearTextures();
    lighting->OnLoadTextureSet(nullptr, textures, false);
  }
  if (request.m_alphaBlending || request.m_alphaTesting) {
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(request.m_alphaBlending);
    if (request.m_alphaTesting) alpha->SetFlags(uint16_t(alpha->GetFlags() | 0x200));
    shape->AttachProperty(alpha);
  }
  property->SetupGeometry(shape);
  property->UpdateForGeometry(shape);
}

void QXTempEffectSimpleDecal::Initialize() {
  NiAVObject* target = m_request.m_target;
  auto* geometry = target != nullptr ? NiDynamicCast<NiGeometry>(target) : nullptr;
  NiNode* parent = target != nullptr ? target->GetParent() : nullptr;
  if (geometry != nullptr && parent != nullptr) {
    m_geometry = BuildDecalShape(geometry, geometry->GetWorldTransform(), parent->GetWorldTransform(), m_request);
    ApplyTextures(m_geometry, m_request);
  }
  SetInitialized(true);
}

void QXTempEffectSimpleDecal::Attach() {
  NiAVObject* target = m_request.m_target;
  NiNode* parent = target != nullptr ? target->GetParent() : nullptr;
  if (m_geometry == nullptr || parent == nullptr) return;
  VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull();
  if (m_node == nullptr && manager != nullptr) {
    m_node = manager->GetDecalNode(parent, false);
    if (m_node == nullptr) m_node = manager->NewDecalNode(parent, false);
  }
  if (m_node == nullptr) return;
  m_node->AddDecal(this);
  m_node->AttachDecalGeometry(m_geometry);
  m_geometry->Update(0.0f);
}
