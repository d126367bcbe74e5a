// Editor primitive shapes (see VLTPrimitive.h).

#include "QRNShared/misc/VLTPrimitive.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortal.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderProperty.h"

namespace {

// Read whenever a line is made or resized, so a changed setting does not reach existing lines
// until then.
SettingT<INISettingCollection> fLinePrimitiveWidth(8.0f, "fLinePrimitiveWidth:Display");

constexpr const char* kAlphaName = "primitive: alpha";
// Segments of each of a sphere outline's three circles.
constexpr int kCircleSegments = 32;

NiColorA ToColorA(const VLTPrimitive::Colour& colour) { return NiColorA(colour.r, colour.g, colour.b, colour.a); }

// Bounds are kept as half extents, which must not be negative: the inside test and the minimum and
// maximum corners rely on it.
NiPoint3 Absolute(const NiPoint3& p) { return NiPoint3(std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)); }

// Blended over the scene by the vertex alpha (source alpha, inverse source alpha).
void AttachPrimitiveAlpha(NiAVObject* geometry) {
  auto* alpha = new NiAlphaProperty();
  alpha->SetName(kAlphaName);
  alpha->SetAlphaBlending(true);
  geometry->AttachProperty(alpha);
}

// Gives null for a null object, for one that is not geometry and for geometry without data, so
// callers need a single check.
NiGeometryData* DataOf(NiAVObject* object) {
  NiGeometry* geometry = object != nullptr ? object->IsGeometry() : nullptr;
  return geometry != nullptr ? geometry->GetModelData() : nullptr;
}

// Shader flag 32, depth writes: a see-through primitive does not write the
// depth buffer, so what stands inside or behind it still draws.
constexpr uint32_t kPrimitiveClearedShaderFlag = 32;

// Does nothing unless the geometry already has a shader property, so it must run after the shader
// is assigned.
void ClearPrimitiveShaderFlag(NiAVObject* object) {
  NiGeometry* geometry = object != nullptr ? object->IsGeometry() : nullptr;
  auto* shader = geometry != nullptr ? NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()) : nullptr;
  if (shader != nullptr) shader->SetFlag(kPrimitiveClearedShaderFlag, false);
}

float Largest(const NiPoint3& p) { return std::max(p.x, std::max(p.y, p.z)); }

}  // namespace

VLTPrimitive::~VLTPrimitive() { Release3D(); }

// The bounds are half extents, but the box and plane constructors take full sizes and halve them,
// hence the doubling: a half extent of 10 goes in as 20 and is stored as 10. A sphere or line uses
// x alone. An unknown type gives null.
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

// Copies shape, bounds and colour only. The copy has no geometry until its own Build3D is called.
std::unique_ptr<VLTPrimitive> VLTPrimitive::CreateCopy(const VLTPrimitive& primitive) {
  return Create(primitive.m_shapeType, primitive.m_bounds, primitive.m_colour);
}

// The point must be relative to the primitive's centre and in its unrotated axes. Points on the
// surface count as inside.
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

// An empty m_geometry is what makes the next Build3D create new shapes instead of updating the old
// ones.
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

// Null from these three defaults means that the shape has no such form. Boxes override the first
// two, planes the last two and spheres the first.
QXMultiBoundShape* VLTPrimitive::CreateMultiBoundShape(const NiPoint3&, const NiMatrix3&) const { return nullptr; }

QXOcclusionShape* VLTPrimitive::CreateOcclusionShape(const NiPoint3&, const NiMatrix3&) const { return nullptr; }

QXPortal* VLTPrimitive::CreatePortal() const { return nullptr; }

// The colour lives in the vertices, so each one is overwritten. Geometry that is not built yet, or
// has no colour array, is left alone.
void VLTPrimitive::RecolourGeometry(NiAVObject* geometry) const {
  NiGeometryData* data = DataOf(geometry);
  NiColorA* colours = data != nullptr ? data->GetColors() : nullptr;
  if (colours == nullptr) return;
  const NiColorA colour = ToColorA(m_colour);
  std::fill(colours, colours + data->GetVertexCount(), colour);
  // Tells the renderer that the vertex data differs from what it holds; without it the old colours
  // could stay on screen.
  data->MarkAsChanged();
}

// Hides the outline along with a body that is nearly transparent, and shows it again once the
// alpha reaches kHiddenAlpha.
void VLTPrimitive::ShowOutlineByAlpha() const {
  if (m_secondGeometry != nullptr) m_secondGeometry->SetAppCulled(m_colour.a < kHiddenAlpha);
}

// Needed after each change of size, since moving vertices does not change the stored bound. The
// node is updated last so that it takes up the new one. Before Build3D both steps are skipped.
void VLTPrimitive::UpdateBound(float radius) const {
  if (NiGeometryData* data = DataOf(m_geometry)) {
    NiBound bound;
    bound.SetCenterAndRadius(NiPoint3(0.0f, 0.0f, 0.0f), radius);
    data->SetBound(bound);
  }
  if (m_node != nullptr) m_node->Update(0.0f);
}

// Builds the body and outline for box, line and plane. A second call builds nothing: it runs the
// virtual setters with the current values, which brings the existing geometry up to date, and
// returns the same node.
NiNode* VLTPrimitive::BuildBox(const char* name, bool raiseOutline) {
  if (m_geometry != nullptr) {
    SetBounds(m_bounds);
    SetColour(m_colour);
    return m_node;
  }
  const NiPoint3& b = m_bounds;
  // Only the outline is raised to the minimum half size; the body keeps its true bounds. A very
  // thin box thus still shows an outline with some depth.
  const NiPoint3 outline = raiseOutline ? NiPoint3(std::max(std::fabs(b.x), kMinOutlineHalf),
                                                   std::max(std::fabs(b.y), kMinOutlineHalf),
                                                   std::max(std::fabs(b.z), kMinOutlineHalf))
                                        : b;
  // The geometry helpers take full sizes, so the half extents are doubled.
  NiPointer<NiTriShape> body = CreateBoxGeometry(2.0f * b.x, 2.0f * b.y, 2.0f * b.z, ToColorA(m_colour), true);
  NiPointer<NiLines> edges = CreateWireBoxGeometry(2.0f * outline.x, 2.0f * outline.y, 2.0f * outline.z,
                                                   NiColorA(0.0f, 0.0f, 0.0f, 1.0f), true);
  // Leaves before Set3D, so after a failure the primitive still counts as unbuilt and Build3D can
  // be tried again.
  if (body == nullptr || edges == nullptr) return nullptr;
  AttachPrimitiveAlpha(body);
  // A plane keeps this flag, so unlike the other shapes it goes on writing depth.
  if (GetShapeType() != kPlane) ClearPrimitiveShaderFlag(body);
  NiPointer<QXFadeNode> node = new QXFadeNode();
  node->SetName(name);
  node->AttachChild(body);
  node->AttachChild(edges);
  // Must come before the next two calls, which work on the stored pointers.
  Set3D(body, edges, node);
  ShowOutlineByAlpha();
  UpdateBound(Largest(Absolute(b)));
  return m_node;
}

// Resizes the built geometry in place from m_bounds, so the new bounds must be stored first. The
// raiseOutline value must match the one given to BuildBox, or the outline changes its form on the
// first resize.
void VLTPrimitive::MoveBoxVertices(bool raiseOutline) const {
  const NiPoint3& b = m_bounds;
  // The corner list fits only an eight-vertex body; data with another count is left untouched.
  if (NiGeometryData* data = DataOf(m_geometry); data != nullptr && data->GetVertexCount() == 8) {
    // The corner order of CreateBoxGeometry.
    const NiPoint3 corners[8] = {{-b.x, b.y, b.z},  {b.x, b.y, b.z},  {b.x, -b.y, b.z},  {-b.x, -b.y, b.z},
                                 {-b.x, b.y, -b.z}, {b.x, b.y, -b.z}, {b.x, -b.y, -b.z}, {-b.x, -b.y, -b.z}};
    std::copy(corners, corners + 8, data->GetVertices());
    data->MarkAsChanged();
  }
  if (NiGeometryData* data = DataOf(m_secondGeometry); data != nullptr && data->GetVertices() != nullptr) {
    const float minimum = raiseOutline ? kMinOutlineHalf : 0.0f;
    const NiPoint3 half(std::max(std::fabs(b.x), minimum), std::max(std::fabs(b.y), minimum),
                        std::max(std::fabs(b.z), minimum));
    NiPoint3* points = data->GetVertices();
    for (uint16_t i = 0; i < data->GetVertexCount(); ++i) {
      // Each outline vertex keeps its signs and takes the new sizes, so the vertex order need not
      // be known: (-5, 5, 5) with half sizes (8, 2, 3) becomes (-8, 2, 3). Even a size of 0 keeps
      // the sign, as -0.0, so a flattened outline can grow back.
      points[i] = NiPoint3(std::copysign(half.x, points[i].x), std::copysign(half.y, points[i].y),
                           std::copysign(half.z, points[i].z));
    }
    data->MarkAsChanged();
  }
  UpdateBound(Largest(Absolute(b)));
}

// ---------------------------------------------------------------- box

VLTPrimitiveBox::VLTPrimitiveBox(const NiPoint3& size, const Colour& colour)
    : VLTPrimitive(kBox, Absolute(NiPoint3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f)), colour) {}

NiNode* VLTPrimitiveBox::Build3D() { return BuildBox("Box", true); }

void VLTPrimitiveBox::SetBounds(const NiPoint3& bounds) {
  // Callers may pass negative extents. Storing comes first because MoveBoxVertices reads the
  // stored bounds.
  StoreBounds(Absolute(bounds));
  MoveBoxVertices(true);
}

void VLTPrimitiveBox::SetColour(const Colour& colour) {
  StoreColour(colour);
  RecolourGeometry(GetGeometry());
  RecolourGeometry(GetSecondGeometry());
  ShowOutlineByAlpha();
}

// A box turned by no more than 0.01 about every axis gets the simpler axis-aligned shape, and its
// small rotation is dropped. The angles are not wrapped, so a full turn still counts as turned.
QXMultiBoundShape* VLTPrimitiveBox::CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const {
  const NiPoint3 origin(0.0f, 0.0f, 0.0f);
  constexpr float kTurned = 0.01f;
  if (std::fabs(angles.x) > kTurned || std::fabs(angles.y) > kTurned || std::fabs(angles.z) > kTurned) {
    return new QXMultiBoundOBB(origin, GetBounds(), rotation);
  }
  return new QXMultiBoundAABB(origin, GetBounds());
}

// Takes the rotation whatever its size, and ignores the angles.
QXOcclusionShape* VLTPrimitiveBox::CreateOcclusionShape(const NiPoint3&, const NiMatrix3& rotation) const {
  return new QXOcclusionBox(NiPoint3(0.0f, 0.0f, 0.0f), GetBounds(), rotation);
}

// ---------------------------------------------------------------- line

VLTPrimitiveLine::VLTPrimitiveLine(float extent, const Colour& colour)
    : VLTPrimitiveBox(kLine, NiPoint3(std::fabs(extent), GetLineWidth(), GetLineWidth()), colour) {}

float VLTPrimitiveLine::GetLineWidth() { return fLinePrimitiveWidth.GetFloat(); }

NiNode* VLTPrimitiveLine::Build3D() { return BuildBox("Box", true); }

// Only x is taken from the argument. With the default width of 8, (-50, 3, 3) is stored as (50, 8,
// 8).
void VLTPrimitiveLine::SetBounds(const NiPoint3& bounds) {
  StoreBounds(NiPoint3(std::fabs(bounds.x), GetLineWidth(), GetLineWidth()));
  MoveBoxVertices(true);
}

// ---------------------------------------------------------------- plane

VLTPrimitivePlane::VLTPrimitivePlane(float width, float height, const Colour& colour)
    : VLTPrimitive(kPlane, NiPoint3(std::fabs(width * 0.5f), 1.0f, std::fabs(height * 0.5f)), colour) {}

// The outline is not raised to a minimum, so it stays as flat as the plane.
NiNode* VLTPrimitivePlane::Build3D() { return BuildBox("Plane", false); }

// The plane spans x and z and faces along y, so the y passed in is ignored and the thickness is
// stored as 0.
void VLTPrimitivePlane::SetBounds(const NiPoint3& bounds) {
  StoreBounds(NiPoint3(std::fabs(bounds.x), 0.0f, std::fabs(bounds.z)));
  MoveBoxVertices(false);
}

void VLTPrimitivePlane::SetColour(const Colour& colour) {
  // The outline keeps its own colours.
  StoreColour(colour);
  RecolourGeometry(GetGeometry());
  ShowOutlineByAlpha();
}

QXOcclusionShape* VLTPrimitivePlane::CreateOcclusionShape(const NiPoint3&, const NiMatrix3&) const {
  // Gets the half width and half height; y is the facing direction and carries no size.
  return new QXOcclusionPlane(NiPoint3(0.0f, 0.0f, 0.0f), GetBounds().x, GetBounds().z, NiMatrix3::IDENTITY);
}

QXPortal* VLTPrimitivePlane::CreatePortal() const {
  // Uses the same half sizes as the occlusion plane, so both cover the visible rectangle.
  return new QXPortal(NiPoint3(0.0f, 0.0f, 0.0f), GetBounds().x, GetBounds().z, NiMatrix3::IDENTITY);
}

// ---------------------------------------------------------------- sphere

VLTPrimitiveSphere::VLTPrimitiveSphere(float radius, const Colour& colour)
    : VLTPrimitive(kSphere, NiPoint3(std::fabs(radius), std::fabs(radius), std::fabs(radius)), colour) {}

// Compares squares, which saves a square root. Unlike the box test it leaves out the surface: with
// radius 5, the point (3, 4, 0) gives 25 < 25 and is outside.
bool VLTPrimitiveSphere::IsPointInside(const NiPoint3& point) const {
  const float radius = GetBounds().x;
  return point.x * point.x + point.y * point.y + point.z * point.z < radius * radius;
}

// The points of a sphere of radius 1, made once on first use and kept for the life of the program.
// Build3D and SetRadius both scale them, so a resized sphere keeps the vertex order of the built
// one.
const NiPoint3* VLTPrimitiveSphere::GetUnitStrip() {
  // A helix from the south pole to the north pole around the y axis, nine
  // points a turn; the strip zigzags between one turn and the next, so
  // vertex 2k is helix point k and vertex 2k + 1 helix point k + 9.
  static const struct Table {
    NiPoint3 m_points[kStripVertexCount];
    Table() {
      constexpr int kPerTurn = 9;
      // The strip has 112 vertices, so k runs from 0 to 55 and k + 9 ends at 64.
      constexpr int kLast = kStripVertexCount / 2 - 1 + kPerTurn;  // 64: the north pole
      auto helix = [](int t) {
        const double pi = 3.14159265358979323846;
        // Rises evenly from pole to pole: t = 0 is -90 degrees, t = 32 the equator and t = 64 is
        // +90.
        const double latitude = -pi / 2.0 + pi * double(t) / double(kLast);
        const double angle = 2.0 * pi * double(t) / double(kPerTurn);
        const double ring = std::cos(latitude);
        double x = ring * std::cos(angle);
        double z = ring * std::sin(angle);
        // The cosine of a rounded right angle is not exactly 0, so the poles are set onto the axis
        // by hand.
        if (t == 0 || t == kLast) x = z = 0.0;
        return NiPoint3(float(x), float(std::sin(latitude)), float(z));
      };
      for (int k = 0; k < kStripVertexCount / 2; ++k) {
        m_points[2 * k] = helix(k);
        m_points[2 * k + 1] = helix(k + kPerTurn);
      }
    }
  } s_table;
  return s_table.m_points;
}

// Makes the strip body and the three-circle outline, then stores them with their node. When the
// sphere is already built, only its radius and colour are applied again.
NiNode* VLTPrimitiveSphere::Build3D() {
  if (GetGeometry() != nullptr) {
    SetRadius(GetBounds().x);
    SetColour(GetColour());
    return GetNode();
  }
  const float r = GetBounds().x;
  const NiColorA colour = ToColorA(GetColour());
  NiPoint3 points[kStripVertexCount];
  NiColorA colours[kStripVertexCount];
  const NiPoint3* unit = GetUnitStrip();
  for (uint16_t i = 0; i < kStripVertexCount; ++i) {
    points[i] = unit[i] * r;
    colours[i] = colour;
  }
  uint16_t indices[kStripVertexCount];
  // The table is already in strip order, so the indices simply count up.
  for (uint16_t i = 0; i < kStripVertexCount; ++i) indices[i] = i;
  auto* data = new NiTriStripsData();
  data->SetData(kStripVertexCount, points, nullptr, colours, nullptr, 0);
  const uint16_t length = kStripVertexCount;
  data->SetStrips(1, &length, indices);
  NiPointer<NiTriStrips> body = new NiTriStrips(data);
  // Has to precede the flag clearing further down, which needs a shader property to act on.
  QXEffectShaderStep::AssignEffectShader(body);
  // Three circles in the axis planes.
  constexpr int kCirclePoints = kCircleSegments + 1;
  NiPoint3 circle[3 * kCirclePoints];
  NiColorA circleColours[3 * kCirclePoints];
  uint8_t flags[3 * kCirclePoints];
  for (int plane = 0; plane < 3; ++plane) {
    for (int i = 0; i < kCirclePoints; ++i) {
      // The remainder brings point 32 back to angle 0, so each circle ends exactly on its first
      // point.
      const double angle = 2.0 * 3.14159265358979323846 * double(i % kCircleSegments) / kCircleSegments;
      const float a = float(std::cos(angle)) * r;
      const float b = float(std::sin(angle)) * r;
      const NiPoint3 point = plane == 0 ? NiPoint3(a, b, 0.0f) : plane == 1 ? NiPoint3(a, 0.0f, b) : NiPoint3(0.0f, a, b);
      circle[plane * kCirclePoints + i] = point;
      circleColours[plane * kCirclePoints + i] = colour;
      // A 1 joins a point to the next one. The last point of each circle has 0, at indices 32, 65
      // and 98, so that no line runs from one circle to another.
      flags[plane * kCirclePoints + i] = i + 1 < kCirclePoints ? 1 : 0;
    }
  }
  // Made as a single line first; the call below replaces its data with all 99 points.
  NiPointer<NiLines> outline = CreateLineGeometry(circle[0], colour, circle[1], colour, true);
  if (outline == nullptr) return nullptr;
  SetDebugLineData(*outline, 3 * kCirclePoints, circle, circleColours, flags);
  AttachPrimitiveAlpha(body);
  AttachPrimitiveAlpha(outline);
  ClearPrimitiveShaderFlag(body);
  ClearPrimitiveShaderFlag(outline);
  NiPointer<QXFadeNode> node = new QXFadeNode();
  node->SetName("Sphere");
  node->AttachChild(body);
  node->AttachChild(outline);
  QXEffectShaderStep::PrepareObject(node);
  // Stored before UpdateBound, which finds the body and node through these pointers.
  Set3D(body, outline, node);
  UpdateBound(r);
  return GetNode();
}

void VLTPrimitiveSphere::SetColour(const Colour& colour) {
  // The outline keeps its colours.
  StoreColour(colour);
  RecolourGeometry(GetGeometry());
}

// Works from the unit table rather than the current points, so repeated changes add up no rounding
// error and a radius of 0 can be undone. A negative radius counts as positive.
void VLTPrimitiveSphere::SetRadius(float radius) {
  const float r = std::fabs(radius);
  StoreBounds(NiPoint3(r, r, r));
  // Before Build3D there is no data, so only the bounds are stored, and Build3D uses them later.
  if (NiGeometryData* data = DataOf(GetGeometry()); data != nullptr && data->GetVertexCount() == kStripVertexCount) {
    const NiPoint3* unit = GetUnitStrip();
    NiPoint3* points = data->GetVertices();
    for (uint16_t i = 0; i < kStripVertexCount; ++i) points[i] = unit[i] * r;
    data->MarkAsChanged();
  }
  UpdateBound(r);
}

// A sphere looks the same from every side, so angles and rotation are ignored. All three bounds
// hold the radius, and x is read here.
QXMultiBoundShape* VLTPrimitiveSphere::CreateMultiBoundShape(const NiPoint3&, const NiMatrix3&) const {
  return new QXMultiBoundSphere(NiPoint3(0.0f, 0.0f, 0.0f), GetBounds().x);
}
