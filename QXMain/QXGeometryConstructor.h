#pragma once
// QXGeometryConstructor: the entry through which editor tools and debug
// displays build coloured triangles and lines under a scene-graph node:
// axes, boxes, spheres, cylinders, arrows, circles at a position and a
// rotation, and loose triangles and lines. Triangles go to a
// QXNiTriShapeConstructor, lines to a QXNiLinesConstructor, both on the
// parent node; each starts a new geometry by itself when the current one
// would pass its limits. Made for one build (usually on the stack), fed,
// finished with FinishGeometry and destroyed; the geometry stays under the
// parent. One thread (the shapes are built on its scrap heap).

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXNiLinesConstructor.h"
#include "QXMain/QXNiTriShapeConstructor.h"

class QXShapeConstructor;

class QXGeometryConstructor {
 public:
  // Holds a reference on parent for its life.
  explicit QXGeometryConstructor(NiNode* parent);
  ~QXGeometryConstructor();
  QXGeometryConstructor(const QXGeometryConstructor&) = delete;
  QXGeometryConstructor& operator=(const QXGeometryConstructor&) = delete;

  // One segment, both ends in colour.
  void AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour);
  // One triangle in colour.
  void AddTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiColorA& colour);

  // The shape's triangles turned by rotation (matrix x column vector), moved
  // by translation, in colour. A shape that builds no triangles is warned
  // about and adds nothing.
  void AddShape(QXShapeConstructor& shape, const NiPoint3& translation, const NiColorA& colour,
                const NiMatrix3& rotation);
  // The same with the shape's lines.
  void AddWireShape(QXShapeConstructor& shape, const NiPoint3& translation, const NiColorA& colour,
                    const NiMatrix3& rotation);

  // Convenience adders over the shape constructors (10 segments for the round ones).
  void AddWireSphere(float radius, const NiPoint3& translation, const NiColorA& colour, const NiMatrix3& rotation,
                     uint32_t subdivisions);
  void AddCylinder(float radius, float height, const NiPoint3& translation, const NiColorA& colour,
                   const NiMatrix3& rotation);
  void AddCylinder(float topRadius, float bottomRadius, float height, const NiPoint3& translation,
                   const NiColorA& colour, const NiMatrix3& rotation);
  void AddBox(const NiPoint3& size, const NiPoint3& translation, const NiColorA& colour, const NiMatrix3& rotation);
  void AddWireBox(const NiPoint3& size, const NiPoint3& translation, const NiColorA& colour,
                  const NiMatrix3& rotation);
  void AddArrow(float thickness, const NiPoint3& vector, const NiPoint3& translation, const NiColorA& colour,
                const NiMatrix3& rotation);
  void AddWireCircle(float radius, const NiPoint3& translation, const NiColorA& colour, const NiMatrix3& rotation);

  // Three axis lines of length 3 * size from origin with their letters X, Y,
  // Z drawn beyond the ends, in red, green (alpha 0) and blue.
  void AddAxes(const NiPoint3& origin, float size);

  // Finishes the current triangles, then the current lines; with withShader
  // each gets an effect shader property and is prepared for drawing.
  void FinishGeometry(bool withShader);

  NiNode* GetParent() const { return m_spParent; }

 private:
  QXNiTriShapeConstructor m_triangles;
  QXNiLinesConstructor m_lines;
  NiNodePtr m_spParent;
};
