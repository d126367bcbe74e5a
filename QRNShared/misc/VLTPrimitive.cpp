// Editor primitive shapes (see VLTPrimitive.h).

#include "QRNShared/misc/VLTPrimitive.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"

#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXPortal.h"
#include "QXShader/QXFadeNode.h"

VLTPrimitive::~VLTPrimitive() { Release3D(); }

std::unique_ptr<VLTPrimitive> VLTPrimitive::Create(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour) {
  switch (shapeType) {
    case kBox:
      return std::make_unique<VLTPrimitiveBox>(NiPoint3(bounds.x * 2.0f, bounds.y * 2.0f, bounds.z * 2.0f), colour);
    case kSphere:
      return std::make_unique<VLTPrimitiveSphere>(bounds.x, colour);
    case kPlane:
      return std::make_unique<VLTPrimitivePlane>(bounds.x * 2.0f, bounds.z * 2.0f, colour);
    case kLine:
      return std::make_unique<VLTPrimitiveLine>(bounds.x, colour);
    default:
      return nullptr;
  }
}

std::unique_ptr<VLTPrimitive> VLTPrimitive::CreateCopy(const VLTPrimitive& primitive) {
  return Create(primitive.m_shapeType, primitive.m_bounds, primitive.m_colour);
}

bool VLTPrimitive::IsPointInside(const NiPoint3& point) const {
  // Lower limits first, then upper limits, each in x, y, z order.
  if (point.x < -m_bounds.x || point.y < -m_bounds.y || point.z < -m_bounds.z) return false;
  if (point.x > m_bounds.x || point.y > m_bounds.y || point.z > m_bounds.z) return false;
  return true;
}

NiPoint3& VLTPrimitive::GetBoundMin(NiPoint3& out) const {
  out = NiPoint3(m_bounds.x * -1.0f, m_bounds.y * -1.0f, m_bounds.z * -1.0f);
  return out;
}

NiPoint3& VLTPrimitive::GetBoundMax(NiPoint3& out) const {
  out = m_bounds;
  return out;
}

void VLTPrimitive::Release3D() {
  m_geometry = nullptr;
  m_secondGeometry = nullptr;
  m_node = nullptr;
}

void VLTPrimitive::Set3D(NiAVObject* geometry, NiAVObject* secondGeometry, NiNode* node) {
  m_geometry = geometry;
  m_secondGeometry = secondGeometry;
  m_node = node;
}

namespace {

// Blended over the scene by the vertex alpha, drawn from both sides, no depth writes.
constexpr uint16_t kPrimitiveAlphaFlags = 237;

void AttachPrimitiveAlpha(NiAVObject* geometry) {
  auto* alpha = new NiAlphaProperty();
  alpha->SetFlags(kPrimitiveAlphaFlags);
  geometry->AttachProperty(alpha);
}

}  // namespace

NiNode* VLTPrimitive::Build3D() {
  const NiColorA colour(m_colour.r, m_colour.g, m_colour.b, m_colour.a);
  const NiColorA outline(m_colour.r, m_colour.g, m_colour.b, 1.0f);
  const NiPoint3& b = m_bounds;
  NiAVObject* shape = nullptr;
  NiAVObject* edges = nullptr;
  switch (m_shapeType) {
    case kBox:
      shape = CreateBoxGeometry(2.0f * b.x, 2.0f * b.y, 2.0f * b.z, colour, true);
      edges = CreateWireBoxGeometry(2.0f * b.x, 2.0f * b.y, 2.0f * b.z, outline, true);
      break;
    case kSphere: {
      NiNode* sphere = CreateSphereGeometry(std::max(b.x, 1.0f), 24, 12, colour);
      if (sphere == nullptr) return nullptr;
      for (uint32_t i = 0; i < sphere->GetArrayCount(); ++i) {
        if (NiGeometry* part = sphere->GetAt(i) != nullptr ? sphere->GetAt(i)->IsGeometry() : nullptr) {
          QXEffectShaderStep::AssignEffectShader(part);
        }
      }
      auto* alpha = new NiAlphaProperty();
      alpha->SetAlphaBlending(true);
      sphere->AttachProperty(alpha);
      QXEffectShaderStep::PrepareObject(sphere);
      shape = sphere;
      break;
    }
    case kPlane:
      shape = CreateAxisQuadGeometry(b.x, b.z, 2, colour, true);
      edges = CreateWireBoxGeometry(2.0f * b.x, 0.0f, 2.0f * b.z, outline, true);
      break;
    case kLine:
      shape = CreateLineGeometry(NiPoint3(-b.x, 0.0f, 0.0f), outline, NiPoint3(b.x, 0.0f, 0.0f), outline, true);
      break;
    default:
      return nullptr;
  }
  if (shape == nullptr) return nullptr;
  if (m_shapeType != kSphere) AttachPrimitiveAlpha(shape);
  auto* node = new QXFadeNode();
  node->SetName("Primitive");
  node->AttachChild(shape);
  if (edges != nullptr) node->AttachChild(edges);
  node->Update(0.0f);
  Set3D(shape, edges, node);
  return node;
}

VLTPrimitiveBox::VLTPrimitiveBox(const NiPoint3& size, const Colour& colour)
    : VLTPrimitive(kBox, NiPoint3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f), colour) {}

VLTPrimitiveSphere::VLTPrimitiveSphere(float radius, const Colour& colour)
    : VLTPrimitive(kSphere, NiPoint3(radius, radius, radius), colour) {}

bool VLTPrimitiveSphere::IsPointInside(const NiPoint3& point) const {
  const float radius = GetBounds().x;
  return point.x * point.x + point.y * point.y + point.z * point.z <= radius * radius;
}

VLTPrimitivePlane::VLTPrimitivePlane(float width, float height, const Colour& colour)
    : VLTPrimitive(kPlane, NiPoint3(width * 0.5f, 0.0f, height * 0.5f), colour) {}

VLTPrimitiveLine::VLTPrimitiveLine(float extent, const Colour& colour)
    : VLTPrimitive(kLine, NiPoint3(extent, 0.0f, 0.0f), colour) {}

QXMultiBoundShape* VLTPrimitive::CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const {
  const NiPoint3 origin(0.0f, 0.0f, 0.0f);
  switch (m_shapeType) {
    case kBox:
    case kLine: {
      constexpr float kTurned = 0.01f;
      if (std::fabs(angles.x) > kTurned || std::fabs(angles.y) > kTurned || std::fabs(angles.z) > kTurned) {
        return new QXMultiBoundOBB(origin, m_bounds, rotation);
      }
      return new QXMultiBoundAABB(origin, m_bounds);
    }
    case kSphere: return new QXMultiBoundSphere(origin, m_bounds.x);
    default: return nullptr;
  }
}

QXPortal* VLTPrimitive::CreatePortal() const {
  if (m_shapeType != kPlane) return nullptr;
  return new QXPortal(NiPoint3(0.0f, 0.0f, 0.0f), m_bounds.x, m_bounds.z, NiMatrix3::IDENTITY);
}
