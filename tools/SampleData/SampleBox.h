#pragma once
// SampleBox: the geometry data of a box for sample models, tests and
// benchmarks: 24 vertices (four per face) with outward normals and texture
// coordinates running across each face (u) and down it (v, with +y as up
// where the face allows, else +z), 12 triangles wound counter-clockwise as
// seen from outside, (b - a) x (c - a) pointing out of the box: the front
// faces of the renderer's clockwise culling and of front-face picks.

#include <string>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

namespace SampleData {

// A box centred on the origin; halfSize is half its edge length (world units).
NiPointer<NiTriShapeData> BuildBoxData(float halfSize);
// A block around centre reaching halfExtents along each axis (world units), laid out as the box.
NiPointer<NiTriShapeData> BuildBlockData(const NiPoint3& centre, const NiPoint3& halfExtents);
// The model file of root (a .nif block stream); empty when it cannot be written.
std::string StreamModelBytes(NiObject* root);

}  // namespace SampleData
