#pragma once
// QXMultiIndexTriShapeUtils: the device side of the directional-material
// conversion: selecting the triangles of a shape that have a vertex above a
// plane into a Direct3D 9 index buffer, and the material key that names a
// selection.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class IDirect3DDevice9;
class NiAVObject;
class NiNode;
class NiTransform;
class QXMaterialObject;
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
  // Puts every triangle of shape with at least one vertex whose normal
  // dotted with the direction (selection's first three floats) is above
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

  // The material operations below work on the lighting shader properties and
  // the material object, so they are defined with the shader library
  // (QXShader/QXMultiIndexTriShapeMaterial.cpp); call them on the render
  // set-up's thread.

  // Where a material is projected from: a transform from world space into
  // the material's space and the node whose world transform it is relative to.
  struct MaterialProjectionSettings {
    const NiTransform* m_pkTransform = nullptr;  // null: identity
    NiAVObject* m_pkReferenceNode = nullptr;     // null: none
  };

  // Selects, in every eligible shape under node, the triangles facing the
  // material's direction (reversed, rotated into node's space by transform)
  // within angle degrees, turns the shape into a multi-index shape carrying
  // them as an additional list and swaps it into its parent. True when at
  // least one shape received a list.
  static bool ApplyDirectionalMaterial(NiNode* node, const NiTransform& transform, QXMaterialObject* material,
                                       uint32_t angle);
  // Stores in every multi-index shape under node the projection from its
  // model space into the material's space (positions relative to point), and
  // updates its directional-material property for it.
  static void ApplyMaterialProjection(NiAVObject* node, const NiPoint3& point, const MaterialProjectionSettings& settings);
  // Gives every multi-index shape under node the material's lighting
  // properties (with the nearest fade node at or above node) and its values.
  static void ApplyMaterialToShaders(NiAVObject* node, QXMaterialObject* material);
  // When on, the projection's transform is first combined with the inverse of
  // the reference node's world transform (the program's start-up turns it on).
  static void SetUseExtraTransform(bool use);
  static bool GetUseExtraTransform();
};
