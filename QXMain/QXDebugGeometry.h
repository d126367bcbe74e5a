#pragma once
// Debug geometry builders: free functions that build one small, self-
// contained kit object for editor and debug display (markers, gizmo rings,
// arrows, boxes, quads and lines): an NiTriShape for solids, an NiLines for
// wire shapes. Every vertex gets a colour unless noColours is set (then the
// data has no colour array). With shader set the object gets a default
// effect shader property and is prepared for drawing (QXEffectShaderStep).
// The caller owns the returned object (no reference is held); shapes meant
// to be seen from both sides list every triangle twice, once each way.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiLines;
class NiTriShape;

// An octahedron: poles at +-sqrt(2) * size on z, the middle square at +-size; 8 triangles.
NiTriShape* CreateOctahedronGeometry(float size, const NiColorA& colour, bool shader, bool noColours = false);
// One triangle from nine floats (x, y, z of each corner), both sides.
NiTriShape* CreateTriangleGeometry(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                                   float z2, const NiColorA& colour, bool shader, bool noColours = false);
// A quad of half extents w and h, both sides: axis type 1 in the y-z plane,
// 2 in the x-z plane, any other in the x-y plane.
NiTriShape* CreateAxisQuadGeometry(float w, float h, int32_t axisType, const NiColorA& colour, bool shader,
                                   bool noColours = false);
// One segment, each end in its own colour.
NiLines* CreateLineGeometry(const NiPoint3& start, const NiColorA& startColour, const NiPoint3& end,
                            const NiColorA& endColour, bool shader, bool noColours = false);
// Three great circles of a radius about centre (in the x-y, x-z and y-z
// planes), segments + 1 points each. Null for 0 segments, and for more
// than 21,844 (the point count would not fit 16 bits).
NiLines* CreateRingsGeometry(const NiPoint3& centre, const NiColorA& firstColour, const NiColorA& secondColour,
                             const NiColorA& thirdColour, float radius, uint16_t segments, bool shader,
                             bool noColours = false);
// A shaft from start to end with two arrowheads (a V through the tip in two
// planes) a tenth of the length long. The start point has the start colour,
// the rest the end colour.
NiLines* CreateArrowGeometry(const NiPoint3& start, const NiColorA& startColour, const NiPoint3& end,
                             const NiColorA& endColour, bool shader, bool noColours = false);
// The 12 edges of a box of sizes x, y, z centred on the origin (16 points).
NiLines* CreateWireBoxGeometry(float x, float y, float z, const NiColorA& colour, bool shader,
                               bool noColours = false);
// A solid box of sizes x, y, z centred on the origin, both sides (24 triangles).
NiTriShape* CreateBoxGeometry(float x, float y, float z, const NiColorA& colour, bool shader,
                              bool noColours = false);
// The same box over eight given corners (8 entries), in the corner order of
// CreateBoxGeometry: the top face (-x +y, +x +y, +x -y, -x -y), then the bottom.
NiTriShape* CreateBoxGeometryFromCorners(const NiPoint3* corners, const NiColorA& colour, bool shader,
                                         bool noColours = false);
// A quad over four corners, each in its own colour, both sides.
NiTriShape* CreateQuadGeometry(const NiPoint3& p0, const NiColorA& c0, const NiPoint3& p1, const NiColorA& c1,
                               const NiPoint3& p2, const NiColorA& c2, const NiPoint3& p3, const NiColorA& c3,
                               bool shader, bool noColours = false);

// Fillers for the debug display of shapes and occluders: lines (or
// triangles) get new data over exactly these vertices, replacing what they
// drew before. Line flags connect vertex i to i + 1 where set.
void SetDebugLineData(NiLines& lines, uint16_t vertexCount, const NiPoint3* points, const NiColorA* colours,
                      const uint8_t* flags);
void SetDebugTriangleData(NiTriShape& triangles, uint16_t vertexCount, const NiPoint3* points,
                          const NiColorA* colours, uint16_t triangleCount, const uint16_t* indices);

class NiNode;
// A sphere of a radius centred on the origin, slices around and stacks from
// pole to pole (stacks >= 2), every vertex in the colour: a node holding two
// geometries, the pole caps and the body between them (the test objects'
// sphere; callers give both geometries their shader). The caller owns the node.
NiNode* CreateSphereGeometry(float radius, uint16_t slices, uint16_t stacks, const NiColorA& colour);
