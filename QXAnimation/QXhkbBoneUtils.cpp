// QXhkbUtils' bone helpers: mapping an animation skeleton onto a model's
// scene graph and writing poses onto its nodes.

#include <algorithm>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QXAnimation/QXhkbUtils.h"

namespace QXhkbUtils {

void MapSkeletonBones(const hkaSkeleton& skeleton, NiAVObject* root, std::vector<NiAVObject*>& out) {
  out.assign(skeleton.m_bones.size(), nullptr);
  if (root == nullptr) return;
  for (size_t i = 0; i < skeleton.m_bones.size(); ++i)
    out[i] = root->GetObjectByName(NiFixedString(skeleton.m_bones[i].c_str()));
}

void CopyPoseToBones(const std::vector<hkQsTransform>& pose, size_t count, const std::vector<NiAVObject*>& bones) {
  const size_t n = std::min({count, pose.size(), bones.size()});
  for (size_t i = 0; i < n; ++i) {
    NiAVObject* bone = bones[i];
    if (bone == nullptr) continue;
    const hkQsTransform& t = pose[i];
    bone->SetTranslate(NiPoint3(t.m_translation.x, t.m_translation.y, t.m_translation.z));
    NiMatrix3 rotation;
    NiQuaternion(t.m_rotation.w, t.m_rotation.x, t.m_rotation.y, t.m_rotation.z).ToRotation(rotation);
    bone->SetRotate(rotation);
  }
}

void RemoveTransformControllers(NiAVObject* root) {
  if (root == nullptr) return;
  std::vector<NiAVObject*> pending{root};
  while (!pending.empty()) {
    NiAVObject* object = pending.back();
    pending.pop_back();
    // The pose comes from the graph: keyframed transform controllers would fight it.
    for (NiTimeController* controller = object->GetControllers(); controller != nullptr;) {
      NiTimeController* next = controller->GetNext();
      if (std::strcmp(controller->GetRTTI()->GetName(), "NiTransformController") == 0)
        object->RemoveController(controller);
      controller = next;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
      for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (NiAVObject* child = node->GetAt(i)) pending.push_back(child);
  }
}

}  // namespace QXhkbUtils
