#pragma once
// Free functions over the scene graph that the model database offers the
// rest of the engine: rotations from a direction, the mirror image of a
// camera, bulk transforms of points and normals, the search for a named
// object in a loaded model, texture file names, the morph-controller test and
// the Direct3D matrix of an inverse transform. They keep no state; the
// functions that take a scene graph belong to the thread that owns it.

#include <cstdint>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkQsTransform.h"

class NiAVObject;

class NiAVObject;
class NiCamera;
class NiObjectNET;
class NiTexture;

// A rotation whose rows are two perpendicular unit axes and the normalised
// direction (f, s, v); a zero direction gives an all-zero matrix.
void MakeRotationRowsFromDirection(const NiPoint3& direction, NiMatrix3& rotation);
// The same three vectors as columns (the transpose).
void MakeRotationColumnsFromDirection(const NiPoint3& direction, NiMatrix3& rotation);

// Sets target's local transform and view frustum to the mirror image of
// source in plane (unit normal), then updates target at time 0.
void ReflectCamera(const NiCamera& source, const NiPlane& plane, NiCamera& target);

// For each of count entries: pointsOut[i] = R * pointsIn[i] * s + t and
// normalsOut[i] = R * normalsIn[i] (not normalised). A null output skips
// its half; its input may then be null too.
void TransformPointsAndNormals(const NiTransform& transform, uint32_t count, const NiPoint3* pointsIn,
                               NiPoint3* pointsOut, const NiPoint3* normalsIn, NiPoint3* normalsOut);

// Visits node, then its children depth first, as long as the visitor
// answers kVisitContinue; kVisitSkipChildren passes over the node's
// children, kVisitStop ends the walk. Whether the walk was stopped.
class SceneGraphVisitor {
 public:
  enum : uint32_t { kVisitContinue = 0, kVisitStop = 1, kVisitSkipChildren = 2 };
  virtual ~SceneGraphVisitor() = default;
  virtual uint32_t Visit(NiAVObject* object) = 0;
};
bool VisitSceneGraph(NiAVObject* node, SceneGraphVisitor& visitor);
// The scene transform of a physics-kit transform: the normalised rotation
// as a matrix, the translation, and the x scale (a scale that is not
// uniform warns "phxConvert:: HK2NINS() - Conversion assumes uniform scale.").
void HavokToSceneTransform(const hkQsTransform& in, NiTransform& out);

// The object named name in the model below root: through root's bone map
// ("BOM") when it knows the name; else root's whole-tree search when
// searchWholeTree is set; else a bone of a flattened bone tree root (made on
// demand). Null for a null root, an empty name or no match.
NiAVObject* FindObjectByName(NiAVObject* root, const NiFixedString& name, bool searchWholeTree);

// The file name of a source texture; the null name for other textures and null.
NiFixedString GetSourceTextureFileName(const NiTexture* texture);

// Whether object or anything below it carries a geometry morph controller.
bool HasGeomMorpherController(const NiObjectNET* object);

// The row-vector Direct3D matrix that takes world space to transform's
// space. With useRendererOffset the transform is not read: the matrix
// undoes the renderer's world position offset instead.
void MakeInverseTransformMatrix(const NiTransform& transform, bool useRendererOffset, D3DXMATRIX& out);
