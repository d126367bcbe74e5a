#pragma once
// QXTestObjects: builders of simple geometry in the kit's objects for debug
// displays (cells, placed references, physics, pathing): a sphere, a
// cylinder of strips, a closed cylinder, a coordinate jack, an upright box
// between two points and a cube. A colour pointer may be null: with one
// every vertex gets a copy of it, without one the data has no colours.
// Solid objects get the kit's smooth normals (face normals summed at the
// vertices and normalised). The caller owns the result (no reference held).
// Limits the callers keep: stacks >= 2 for the sphere, and vertex counts
// within 16 bits ((stacks - 2) * (2 slices + 2) for the sphere body,
// stacks * (2 slices + 2) for the cylinder).

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiLines;
class NiNode;
class NiTriShape;
class NiTriStrips;

class QXTestObjects {
 public:
  // Node "QXTestObjects Sphere" with a cap tri-shape (both poles with their
  // rings; effect shader) and a body of stacks - 2 strips (no shader).
  static NiNode* CreateSphere(float radius, uint16_t slices, uint16_t stacks, const NiColorA* colour);
  // "QXTestObjects Cylinder": stacks strips from z = 0 (bottomRadius) to
  // z = height (topRadius), texture coordinates set, no shader property.
  static NiTriStrips* CreateCylinderStrips(float bottomRadius, float topRadius, float height, uint16_t slices,
                                           uint16_t stacks, const NiColorA* colour);
  // An unnamed node with the body and two cap discs (bottom turned over, top at z = height).
  static NiNode* CreateCylinder(float bottomRadius, float topRadius, float height, uint16_t slices,
                                uint16_t stacks, const NiColorA* colour);
  // "QXTestObjects Coordinate Jack": three lines of length size along +x
  // (red), +y (green) and +z (blue).
  static NiLines* CreateCoordinateJack(float size);
  // An upright box around the segment from a to b: w1 and w2 to the sides,
  // heightAbove and depthBelow along z; corners at b get colourB, at a colourA
  // (a missing colour takes the other's).
  static NiTriShape* CreateSegmentBox(const NiPoint3& a, const NiPoint3& b, float w1, float w2, float heightAbove,
                                      float depthBelow, const NiColorA* colourA, const NiColorA* colourB);
  // An axis-aligned cube of edge 2 * halfSize centred on centre.
  static NiTriShape* CreateCube(const NiPoint3& centre, float halfSize, const NiColorA* colour);
};
