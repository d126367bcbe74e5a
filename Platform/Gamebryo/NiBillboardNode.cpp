/*
 * Turns a node towards a camera by replacing its world rotation, then carries the change to its
 * children and bound. Culling triggers this for the two face-center modes before the base class
 * handles visibility; QXROTATE_ABOUT_UP turns only when RotateToCamera is called directly. The
 * mode field is streamed, compared and cloned as a whole, while GetMode looks at its low three
 * bits.
 */
#include "Platform/Gamebryo/NiBillboardNode.h"

#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBillboardNode::ms_RTTI("NiBillboardNode", &NiNode::ms_RTTI);

NiObject* NiBillboardNode::CreateObject() { return new NiBillboardNode; }

namespace {

NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b) {
  return NiPoint3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// v at unit length; false for a zero vector.
bool Normalise(NiPoint3& v) {
  // Computed in double so that squaring large or tiny float components does not overflow or
  // vanish. A vector that is too short is left unchanged.
  const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  if (length < 1e-12) return false;
  v = NiPoint3(float(v.x / length), float(v.y / length), float(v.z / length));
  return true;
}

}  // namespace

void NiBillboardNode::RotateToCamera(const NiPoint3& cameraWorldPosition) {
  const FaceMode mode = GetMode();
  if (mode != QXROTATE_ABOUT_UP && mode != ALWAYS_FACE_CENTER && mode != RIGID_FACE_CENTER) return;
  // Neither the node's own rotation nor its parent's survives.
  NiTransform world = GetWorldTransform();
  world.m_Rotate.MakeIdentity();
  // A zero scale is replaced by 1 to keep the division below finite.
  const float scale = world.m_fScale != 0.0f ? world.m_fScale : 1.0f;
  NiPoint3 toCamera = (cameraWorldPosition - world.m_Translate) / scale;
  if (mode == QXROTATE_ABOUT_UP) {
    double length = std::sqrt(static_cast<double>(toCamera.x) * toCamera.x + static_cast<double>(toCamera.y) * toCamera.y);
    // With the camera straight above or below there is no horizontal direction, and the identity
    // rotation stays.
    if (length >= 1e-12) {
      float x = static_cast<float>(toCamera.x / length);
      float y = static_cast<float>(toCamera.y / length);
      // The arguments are rows. For an offset of (3, 4) x is 0.6 and y is 0.8, so the second
      // column, the local y axis, is (0.6, 0.8, 0) and points at the camera.
      world.m_Rotate = NiMatrix3(NiPoint3(-y, x, 0.0f), NiPoint3(x, y, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    }
  } else if (Normalise(toCamera)) {
    // The columns are the local axes in the world: z at the camera, y up.
    const NiPoint3 up = std::fabs(toCamera.z) > 0.999f ? NiPoint3(0.0f, 1.0f, 0.0f) : NiPoint3(0.0f, 0.0f, 1.0f);
    // The up vector was switched near the vertical because a cross product of almost parallel
    // vectors would be close to zero and give no usable x axis.
    NiPoint3 x = Cross(up, toCamera);
    Normalise(x);
    // Already unit length, as toCamera and x are perpendicular unit vectors.
    const NiPoint3 y = Cross(toCamera, x);
    world.m_Rotate = NiMatrix3(NiPoint3(x.x, y.x, toCamera.x), NiPoint3(x.y, y.y, toCamera.y), NiPoint3(x.z, y.z, toCamera.z));
  }
  // The order matters: children are updated from the new world transform, and the bound is
  // refreshed after them. Empty child slots are skipped.
  SetWorldTransform(world);
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    if (NiAVObject* child = GetAt(i)) child->UpdateDownwardPass(0.0f, false, 0);
  }
  UpdateWorldBound();
}

void NiBillboardNode::OnVisible(NiCullingProcess& process) {
  const FaceMode mode = GetMode();
  const NiCamera* camera = process.GetCamera();
  if (camera != nullptr && (mode == ALWAYS_FACE_CENTER || mode == RIGID_FACE_CENTER)) RotateToCamera(camera->GetWorldLocation());
  NiNode::OnVisible(process);
}

void NiBillboardNode::LoadBinary(NiStream& stream) {
  NiNode::LoadBinary(stream);
  uint16_t mode = 0;
  stream.Read(mode);
  // The whole 16-bit value is tested, not just the low three bits: 8 is rejected although its
  // masked mode would be 0. A rejected field is stored as 0.
  if (mode > QXROTATE_ABOUT_UP) stream.MarkReadFailed();
  m_uModeField = mode > QXROTATE_ABOUT_UP ? 0 : mode;
}

void NiBillboardNode::SaveBinary(NiStream& stream) {
  NiNode::SaveBinary(stream);
  stream.Write(m_uModeField);
}

bool NiBillboardNode::IsEqual(NiObject* other) {
  return NiNode::IsEqual(other) && m_uModeField == static_cast<NiBillboardNode*>(other)->m_uModeField;
}

void NiBillboardNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (!strings) return;
  static const char* const kFormats[] = {"%s = ALWAYS_FACE_CAMERA", "%s = ROTATE_ABOUT_UP",
                                         "%s = RIGID_FACE_CAMERA",  "%s = ALWAYS_FACE_CENTER",
                                         "%s = RIGID_FACE_CENTER",  "%s = QXROTATE_ABOUT_UP"};
  char text[64];
  // Three bits can also hold 6 and 7, which have no format string; those fall back to the first
  // entry.
  std::snprintf(text, sizeof(text), kFormats[GetMode() <= QXROTATE_ABOUT_UP ? GetMode() : 0], "m_eMode");
  strings->push_back(text);
}

NiObject* NiBillboardNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBillboardNode;
  CopyMembers(clone, process);
  clone->m_uModeField = m_uModeField;
  return clone;
}
