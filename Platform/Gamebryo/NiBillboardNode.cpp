#include "Platform/Gamebryo/NiBillboardNode.h"

#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBillboardNode::ms_RTTI("NiBillboardNode", &NiNode::ms_RTTI);

NiObject* NiBillboardNode::CreateObject() { return new NiBillboardNode; }

void NiBillboardNode::RotateToCamera(const NiPoint3& cameraWorldPosition) {
  if (GetMode() != QXROTATE_ABOUT_UP) return;
  // Neither the node's own rotation nor its parent's survives.
  NiTransform world = GetWorldTransform();
  world.m_Rotate.MakeIdentity();
  const float scale = world.m_fScale != 0.0f ? world.m_fScale : 1.0f;
  NiPoint3 toCamera = (cameraWorldPosition - world.m_Translate) / scale;
  double length = std::sqrt(static_cast<double>(toCamera.x) * toCamera.x + static_cast<double>(toCamera.y) * toCamera.y);
  if (length >= 1e-12) {
    float x = static_cast<float>(toCamera.x / length);
    float y = static_cast<float>(toCamera.y / length);
    world.m_Rotate = NiMatrix3(NiPoint3(-y, x, 0.0f), NiPoint3(x, y, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  }
  SetWorldTransform(world);
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    if (NiAVObject* child = GetAt(i)) child->UpdateDownwardPass(0.0f, false, 0);
  }
  UpdateWorldBound();
}

void NiBillboardNode::LoadBinary(NiStream& stream) {
  NiNode::LoadBinary(stream);
  uint16_t mode = 0;
  stream.Read(mode);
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
  std::snprintf(text, sizeof(text), kFormats[GetMode() <= QXROTATE_ABOUT_UP ? GetMode() : 0], "m_eMode");
  strings->push_back(text);
}

NiObject* NiBillboardNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBillboardNode;
  CopyMembers(clone, process);
  clone->m_uModeField = m_uModeField;
  return clone;
}
