/*
 * Supplies stateless helpers for scene graph and transform work. The two direction functions share
 * one axis builder and differ only in whether the axes become rows or columns. The searches and
 * walks recurse or defer to the root object, and treat null nodes as nothing found. The
 * conversions to and from Direct3D and Havok types write their result to an output parameter and
 * bridge differences in layout, such as row vectors and quaternion component order.
 */
#include "QXMain/SceneGraphUtilities.h"

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXFlattenedBoneTree.h"

namespace {

// The three axes (f, s, v) of a rotation built from a direction.
void DirectionAxes(const NiPoint3& direction, NiPoint3& f, NiPoint3& s, NiPoint3& v) {
  v = direction;
  v.Unitize();
  const float ax = std::fabs(v.x);
  const float ay = std::fabs(v.y);
  const float az = std::fabs(v.z);
  NiPoint3 u;
  // Crossing out the smallest component gives a u that is perpendicular to v and built from its
  // two larger components, so it cannot shrink to nearly zero for a unit v. Direction (0, 0, 2)
  // gives v = (0, 0, 1), u = (0, -1, 0), s = (-1, 0, 0) and f = (0, 1, 0).
  if (ax <= ay && ax <= az) {
    u = NiPoint3(0.0f, -v.z, v.y);
  } else if (ay <= ax && ay <= az) {
    u = NiPoint3(-v.z, 0.0f, v.x);
  } else {
    u = NiPoint3(-v.y, v.x, 0.0f);
  }
  u.Unitize();
  s = u.Cross(v);
  s.Unitize();
  // This operand order makes f x s equal v, so the three axes form a proper rotation and not a
  // mirrored one.
  f = s.Cross(v);
  f.Unitize();
}

NiPoint3 Column(const NiMatrix3& matrix, int column) {
  return {matrix.GetEntry(0, column), matrix.GetEntry(1, column), matrix.GetEntry(2, column)};
}

// Whether a run-time type record is, or derives from, the class of that name.
bool IsKindOfName(const NiRTTI* rtti, const char* name) {
  // Types are compared by name up the base chain, so derived controllers match too; a null record
  // gives false.
  for (; rtti; rtti = rtti->GetBaseRTTI()) {
    if (std::strcmp(rtti->GetName(), name) == 0) return true;
  }
  return false;
}

// The renderer's world position offset. The renderer does not render
// relative to the camera yet, so the offset is zero.
NiPoint3 GetRendererWorldOffset() { return NiPoint3(); }

}  // namespace

void MakeRotationRowsFromDirection(const NiPoint3& direction, NiMatrix3& rotation) {
  NiPoint3 f, s, v;
  DirectionAxes(direction, f, s, v);
  rotation = NiMatrix3(f, s, v);
}

void MakeRotationColumnsFromDirection(const NiPoint3& direction, NiMatrix3& rotation) {
  NiPoint3 f, s, v;
  DirectionAxes(direction, f, s, v);
  const NiPoint3 columns[3] = {f, s, v};
  for (int c = 0; c < 3; ++c) {
    rotation.SetEntry(0, c, columns[c].x);
    rotation.SetEntry(1, c, columns[c].y);
    rotation.SetEntry(2, c, columns[c].z);
  }
}

void ReflectCamera(const NiCamera& source, const NiPlane& plane, NiCamera& target) {
  const NiTransform& world = source.GetWorldTransform();
  const NiPoint3& n = plane.GetNormal();
  // The plane holds the points with n.p = d, and a point moves by twice its signed distance. With
  // n = (0, 0, 1) and d = 10, a camera at z = 25 goes to 25 - 2 * 15 = -5.
  const float d = plane.GetConstant();
  // Position.
  const NiPoint3 position = world.m_Translate - n * (2.0f * (n.Dot(world.m_Translate) - d));
  // Axes: each column normalised and reflected; the second is reversed so the result stays a rotation.
  NiMatrix3 rotation;
  for (int c = 0; c < 3; ++c) {
    NiPoint3 axis = Column(world.m_Rotate, c);
    axis.Unitize();
    axis = axis - n * (2.0f * n.Dot(axis));
    // A reflection turns a right-handed set of axes into a left-handed one; reversing one axis
    // turns it back.
    if (c == 1) axis = -axis;
    rotation.SetEntry(0, c, axis.x);
    rotation.SetEntry(1, c, axis.y);
    rotation.SetEntry(2, c, axis.z);
  }
  // Local transform.
  target.SetRotate(rotation);
  // World values go into the local transform, so they hold in world space only if target has no
  // parent that moves, turns or scales it.
  target.SetTranslate(position);
  target.SetScale(std::fabs(world.m_fScale));
  // Frustum.
  target.SetViewFrustum(source.GetViewFrustum());
  // World transform at once.
  target.Update(0.0f);
}

void TransformPointsAndNormals(const NiTransform& transform, uint32_t count, const NiPoint3* pointsIn,
                               NiPoint3* pointsOut, const NiPoint3* normalsIn, NiPoint3* normalsOut) {
  for (uint32_t i = 0; i < count; ++i) {
    // The point is scaled and rotated before the translation is added. Normals take the rotation
    // alone, as a uniform positive scale does not change their direction.
    if (pointsOut) pointsOut[i] = transform.m_Rotate * pointsIn[i] * transform.m_fScale + transform.m_Translate;
    if (normalsOut) normalsOut[i] = transform.m_Rotate * normalsIn[i];
  }
}

NiAVObject* FindObjectByName(NiAVObject* root, const NiFixedString& name, bool searchWholeTree) {
  if (!root || !name.Exists() || name.GetLength() == 0) return nullptr;
  if (auto* boneMap = NiDynamicCast<QXBoneMap>(root->FindExtraData("BOM"))) {
    NiAVObject* found = nullptr;
    // A name the map knows but has no object for falls through to the searches below.
    if (boneMap->FindBone(name, found) && found) return found;
  }
  // The whole-tree answer is final: when it is null, the flattened bone tree is not tried.
  if (searchWholeTree) return root->GetObjectByName(name);
  if (auto* tree = NiDynamicCast<QXFlattenedBoneTree>(root)) return tree->GetBoneNodeByName(name, true);
  return nullptr;
}

NiFixedString GetSourceTextureFileName(const NiTexture* texture) {
  const auto* source = NiDynamicCast<NiSourceTexture>(texture);
  return source ? source->GetFilename() : NiFixedString();
}

bool HasGeomMorpherController(const NiObjectNET* object) {
  if (!object) return false;
  for (NiTimeController* controller = object->GetControllers(); controller; controller = controller->GetNext()) {
    if (IsKindOfName(controller->GetRTTI(), "NiGeomMorpherController")) return true;
  }
  auto* node = const_cast<NiObjectNET*>(object)->IsNode();
  if (!node) return false;
  const uint16_t count = static_cast<uint16_t>(node->GetArrayCount());
  for (uint16_t i = 0; i < count; ++i) {
    // Empty child slots arrive as null and count as no match; the first match ends the search.
    if (HasGeomMorpherController(node->GetAt(i))) return true;
  }
  return false;
}

void MakeInverseTransformMatrix(const NiTransform& transform, bool useRendererOffset, D3DXMATRIX& out) {
  if (useRendererOffset) {
    const NiPoint3 offset = GetRendererWorldOffset();
    D3DXMATRIX translation = {};
    for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
    translation.m[3][0] = offset.x;
    translation.m[3][1] = offset.y;
    translation.m[3][2] = offset.z;
    // With a zero offset the translation is the identity matrix, and so is its inverse.
    D3DXMatrixInverse(&out, nullptr, &translation);
    return;
  }
  // The scale must not be zero. For scale 2, no rotation and translation (10, 0, 0), the inverse
  // translation is -5 on x, so world x = 14 maps to 14 * 0.5 - 5 = 2, which is (14 - 10) / 2.
  const float inverseScale = 1.0f / transform.m_fScale;
  const NiMatrix3& r = transform.m_Rotate;
  // Inverse translation: -(1/s) * R^T * t.
  float inverseTranslate[3];
  for (int c = 0; c < 3; ++c) {
    const float value = r.GetEntry(0, c) * transform.m_Translate.x + r.GetEntry(1, c) * transform.m_Translate.y +
                        r.GetEntry(2, c) * transform.m_Translate.z;
    inverseTranslate[c] = -inverseScale * value;
  }
  for (int row = 0; row < 3; ++row) {
    // The rotation is copied without swapping indices: multiplying a row vector by R already
    // applies the transpose, which is R's inverse.
    for (int column = 0; column < 3; ++column) out.m[row][column] = r.GetEntry(row, column) * inverseScale;
    out.m[row][3] = 0.0f;
  }
  out.m[3][0] = inverseTranslate[0];
  out.m[3][1] = inverseTranslate[1];
  out.m[3][2] = inverseTranslate[2];
  out.m[3][3] = 1.0f;
}

bool VisitSceneGraph(NiAVObject* node, SceneGraphVisitor& visitor) {
  if (node == nullptr) return false;
  const uint32_t result = visitor.Visit(node);
  if (result == SceneGraphVisitor::kVisitStop) return true;
  // False lets the caller go on with the siblings; only a stop answers true, which unwinds every
  // level of the recursion.
  if (result == SceneGraphVisitor::kVisitSkipChildren) return false;
  if (auto* parent = NiDynamicCast<NiNode>(node))
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i)
      if (VisitSceneGraph(parent->GetAt(i), visitor)) return true;
  return false;
}

void HavokToSceneTransform(const hkQsTransform& in, NiTransform& out) {
  // NiQuaternion takes w first. The rotation is normalised next because the matrix conversion
  // expects a unit quaternion.
  NiQuaternion rotation(in.m_rotation.w, in.m_rotation.x, in.m_rotation.y, in.m_rotation.z);
  rotation.Normalize();
  rotation.ToRotation(out.m_Rotate);
  out.m_Translate = NiPoint3(in.m_translation.x, in.m_translation.y, in.m_translation.z);
  out.m_fScale = in.m_scale.x;
  // Two differences cover all three axes. A scale of (1, 1, 1.01) gives a spread of about 0.01 and
  // warns, but the output is already filled in, with scale 1.
  const float spread = std::fabs(in.m_scale.x - in.m_scale.y) + std::fabs(in.m_scale.y - in.m_scale.z);
  if (spread >= 0.001f) {
    ReportWarning(WarningCategory::Havok, "phxConvert:: HK2NINS() - Conversion assumes uniform scale.");
  }
}
