/*
 * Turns shapes, loose lines and loose triangles into coloured geometry through two builders, one
 * for triangles and one for lines. A shape first writes its points, and possibly its colours, into
 * local arrays; the points are then placed, missing colours are filled in, and the arrays go to
 * the matching builder. The box, cylinder, arrow, sphere and circle adders make a short-lived
 * shape object and pass it on to AddShape or AddWireShape. Axes and their letters are drawn as
 * single lines. FinishGeometry comes last and flushes both builders.
 */
#include "QXMain/QXGeometryConstructor.h"

#include "QXMain/MessageHandler.h"
#include "QXMain/QXShapeConstructor.h"

namespace {

constexpr uint32_t kRoundSegments = 10;

// Rotation (unless it is the identity), then translation, on every point.
void PlacePoints(QXShapeConstructor::PointArray& points, const NiPoint3& translation, const NiMatrix3& rotation) {
  // Compared once, outside the loop, so an unrotated shape costs one addition per point.
  const bool rotate = rotation != NiMatrix3::IDENTITY;
  for (NiPoint3& p : points) {
    if (rotate) p = rotation * p;
    p += translation;
  }
}

// Every point in colour, unless the shape coloured its points itself.
void ColourPoints(QXShapeConstructor::ColorArray& colours, uint32_t count, const NiColorA& colour) {
  if (colours.GetSize() == count) return;
  if (!colours.SetSize(count)) return;
  for (NiColorA& c : colours) c = colour;
}

}  // namespace

QXGeometryConstructor::QXGeometryConstructor(NiNode* parent)
    : m_triangles(parent), m_lines(parent), m_spParent(parent) {}

// Members go in reverse order: the node, the line builder, then the triangle builder.
QXGeometryConstructor::~QXGeometryConstructor() = default;

void QXGeometryConstructor::AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour) {
  m_lines.AddLine(start, end, colour);
}

void QXGeometryConstructor::AddTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c,
                                        const NiColorA& colour) {
  m_triangles.AddTriangle(a, b, c, colour);
}

// The three arrays live for this call. The shape fills them in its own space, so placing and
// colouring must be done before the builder takes them; the builder call carries no transform.
void QXGeometryConstructor::AddShape(QXShapeConstructor& shape, const NiPoint3& translation,
                                     const NiColorA& colour, const NiMatrix3& rotation) {
  QXShapeConstructor::PointArray positions;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::IndexArray indices;
  if (!shape.BuildTriangles(positions, colours, indices)) {
    ReportWarning(WarningCategory::Default,
                  "QXGeometryConstructor::AddShape was called with a shape constructor that does not construct "
                  "triangles");
    return;
  }
  PlacePoints(positions, translation, rotation);
  // The count is read after BuildTriangles has filled the points, so there is one colour for each
  // point.
  ColourPoints(colours, positions.GetSize(), colour);
  m_triangles.AddShape(positions, colours, indices);
}

// Follows the same path as AddShape, with per-point flags in place of triangle indices; they reach
// AddPolyline as the shape wrote them.
void QXGeometryConstructor::AddWireShape(QXShapeConstructor& shape, const NiPoint3& translation,
                                         const NiColorA& colour, const NiMatrix3& rotation) {
  QXShapeConstructor::PointArray points;
  QXShapeConstructor::ColorArray colours;
  QXShapeConstructor::FlagArray flags;
  if (!shape.BuildLines(points, colours, flags)) {
    ReportWarning(WarningCategory::Default,
                  "QXGeometryConstructor::AddWireShape was called with a shape constructor that does not construct "
                  "lines");
    return;
  }
  PlacePoints(points, translation, rotation);
  ColourPoints(colours, points.GetSize(), colour);
  m_lines.AddPolyline(points, colours, flags);
}

void QXGeometryConstructor::AddWireSphere(float radius, const NiPoint3& translation, const NiColorA& colour,
                                          const NiMatrix3& rotation, uint32_t subdivisions) {
  // The shape object lives on the stack and is needed only while AddWireShape runs. Here the
  // caller picks the subdivisions, so kRoundSegments plays no part.
  QXSphereConstructor sphere(radius, subdivisions);
  AddWireShape(sphere, translation, colour, rotation);
}

void QXGeometryConstructor::AddCylinder(float radius, float height, const NiPoint3& translation,
                                        const NiColorA& colour, const NiMatrix3& rotation) {
  // Equal top and bottom radii make the sides straight.
  QXCylinderConstructor cylinder(radius, radius, height, kRoundSegments);
  AddShape(cylinder, translation, colour, rotation);
}

void QXGeometryConstructor::AddCylinder(float topRadius, float bottomRadius, float height,
                                        const NiPoint3& translation, const NiColorA& colour,
                                        const NiMatrix3& rotation) {
  QXCylinderConstructor cylinder(topRadius, bottomRadius, height, kRoundSegments);
  AddShape(cylinder, translation, colour, rotation);
}

void QXGeometryConstructor::AddBox(const NiPoint3& size, const NiPoint3& translation, const NiColorA& colour,
                                   const NiMatrix3& rotation) {
  QXBoxConstructor box(size);
  AddShape(box, translation, colour, rotation);
}

void QXGeometryConstructor::AddWireBox(const NiPoint3& size, const NiPoint3& translation, const NiColorA& colour,
                                       const NiMatrix3& rotation) {
  QXBoxConstructor box(size);
  AddWireShape(box, translation, colour, rotation);
}

void QXGeometryConstructor::AddArrow(float thickness, const NiPoint3& vector, const NiPoint3& translation,
                                     const NiColorA& colour, const NiMatrix3& rotation) {
  QXArrowConstructor arrow(thickness, vector);
  AddShape(arrow, translation, colour, rotation);
}

void QXGeometryConstructor::AddWireCircle(float radius, const NiPoint3& translation, const NiColorA& colour,
                                          const NiMatrix3& rotation) {
  QXCircleConstructor circle(radius, kRoundSegments);
  AddWireShape(circle, translation, colour, rotation);
}

// Each axis is one line from origin followed by the strokes of its letter. All sizes scale with
// size, and end is reused for each axis in turn.
void QXGeometryConstructor::AddAxes(const NiPoint3& origin, float size) {
  // The letters' unit: three times the float 0.16667 of the size, computed once.
  static const float s_letterFactor = 0.16667f * 3.0f;
  const float length = 3.0f * size;
  // About half of size. With size 2 the axes are 6 long and a is about 1.
  const float a = size * s_letterFactor;

  const NiColorA blue(0.0f, 0.0f, 1.0f, 1.0f);
  NiPoint3 end = origin + NiPoint3(0.0f, 0.0f, length);
  AddLine(origin, end, blue);
  // The Z stands in the xz plane: lower bar, diagonal, upper bar. With a at 1 it spans 1 to either
  // side of the axis and from 1 to 3 beyond its end.
  AddLine(NiPoint3(end.x - a, end.y, end.z + a), NiPoint3(end.x + a, end.y, end.z + a), blue);
  AddLine(NiPoint3(end.x - a, end.y, end.z + a), NiPoint3(end.x + a, end.y, end.z + 3.0f * a), blue);
  AddLine(NiPoint3(end.x + a, end.y, end.z + 3.0f * a), NiPoint3(end.x - a, end.y, end.z + 3.0f * a), blue);

  const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
  end = origin + NiPoint3(length, 0.0f, 0.0f);
  AddLine(origin, end, red);
  // Two crossing strokes, also in the xz plane, between a and 2a beyond the end and a above and
  // below the axis.
  AddLine(NiPoint3(end.x + 2.0f * a, end.y, end.z + a), NiPoint3(end.x + a, end.y, end.z - a), red);
  AddLine(NiPoint3(end.x + 2.0f * a, end.y, end.z - a), NiPoint3(end.x + a, end.y, end.z + a), red);

  const NiColorA green(0.0f, 1.0f, 0.0f, 0.0f);
  end = origin + NiPoint3(0.0f, length, 0.0f);
  // The Y lies across its axis, in the plane a beyond the end. Its three strokes meet on the axis:
  // a stem of length a downwards and two arms that rise by a and spread by half of a.
  const float letterY = end.y + a;
  AddLine(origin, end, green);
  AddLine(NiPoint3(end.x, letterY, end.z), NiPoint3(end.x, letterY, end.z - a), green);
  AddLine(NiPoint3(end.x, letterY, end.z), NiPoint3(end.x - 0.5f * a, letterY, end.z + a), green);
  AddLine(NiPoint3(end.x, letterY, end.z), NiPoint3(end.x + 0.5f * a, letterY, end.z + a), green);
}

void QXGeometryConstructor::FinishGeometry(bool withShader) {
  // Points added earlier may still be waiting in the builders, so this call belongs after the last
  // adder.
  m_triangles.Flush(withShader);
  m_lines.Flush(withShader);
}
