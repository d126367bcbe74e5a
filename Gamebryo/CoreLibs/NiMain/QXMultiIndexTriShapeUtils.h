#pragma once
// QXMultiIndexTriShapeUtils: the device side of the directional-material
// conversion: selecting the triangles of a shape that have a vertex above a
// plane into a Direct3D 9 index buffer, and the material key that names a
// selection.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class IDirect3DDevice9;
class IDirect3DIndexBuffer9;
class NiTriShape;

class QXMultiIndexTriShapeUtils {
 public:
  // The renderer's device the index buffers are made on (not owned); null: no buffers are made.
  static void SetDevice(IDirect3DDevice9* device);
  static IDirect3DDevice9* GetDevice();

  // A 16-bit index buffer of indexCount indices (write-only, managed pool),
  // filled from indices when given; null without a device or on failure
  // (reported with the device's error). The caller owns the reference.
  static IDirect3DIndexBuffer9* CreateIndexBuffer(uint32_t indexCount, const uint16_t* indices);
  // Puts every triangle of shape with at least one vertex whose position
  // dotted with the plane normal (selection's first three floats) is above
  // threshold into a new index buffer stored in buffer, and answers its index
  // count (0 when nothing was built or buffer was already set). levelCounts
  // (null or three counters) receives the triangles per detail level.
  static uint32_t BuildAdditionalTriangles(NiTriShape* shape, const float* selection, float threshold,
                                           IDirect3DIndexBuffer9*& buffer, uint32_t* levelCounts);
  // Releases a buffer no shape took (null is ignored).
  static void ReleaseIndexBuffer(IDirect3DIndexBuffer9* buffer);

  // The material key: each direction component v (-1 to 1) as
  // floor((v * 0.5 + 0.5) * 63) in six bits (x bits 0-5, y 6-11, z 12-17),
  // the angle in whole degrees from bit 18 up.
  static uint32_t PackMaterialKey(const NiPoint3& direction, uint32_t angle);
  // The key's direction (normalised) and angle.
  static void UnpackMaterialKey(uint32_t key, NiPoint3& direction, uint32_t& angle);
};
