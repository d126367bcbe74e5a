// QXhkbUtils' bone helpers: mapping an animation skeleton onto a model's
// scene graph and writing poses onto its nodes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/SceneGraphUtilities.h"

namespace QXhkbUtils {

// Ties an animation skeleton, whose bones are known by index, to a scene graph whose nodes are
// known by name. MapSkeletonBones builds a table with one slot per skeleton bone, and
// CopyPoseToBones takes such a table and writes a pose through it slot by slot, so both must use
// the same bone order. The remaining helpers turn the model's bone LOD data into a table sorted by
// distance, find a skeleton's single root and strip keyframe controllers from a tree. Nothing is
// kept here between calls: the caller owns the tables, which hold plain node pointers.
void MapSkeletonBones(const hkaSkeleton& skeleton, NiAVObject* root, std::vector<NiAVObject*>& out) {
  // Sized before the null check, so without a root the table still has a null slot for each bone
  // and can be indexed by bone.
  out.assign(skeleton.m_bones.size(), nullptr);
  if (root == nullptr) return;
  const char* model = root->GetName().c_str() != nullptr && root->GetName().c_str()[0] != '\0' ? root->GetName().c_str()
                                                                                              : "No Name";
  for (size_t i = 0; i < skeleton.m_bones.size(); ++i) {
    const std::string& bone = skeleton.m_bones[i];
    out[i] = root->GetObjectByName(NiFixedString(bone.c_str()));
    // Bones named "x_..." are the rig's helpers, which models need not have.
    if (out[i] == nullptr && bone.compare(0, QXAnimationNames::HelperBonePrefix().GetLength(), QXAnimationNames::HelperBonePrefix().c_str()) != 0)
      ReportWarning(WarningCategory::Animation, "Unable to map bone %s on %s for Havok Behavior Controller.",
                    bone.c_str(), model);
  }
}

void BuildBoneLODTable(const hkaSkeleton& skeleton, NiAVObject* root, uint16_t boneLimit,
                       std::vector<QXhkbAnimationGraph::BoneLOD>& out) {
  out.clear();
  if (root == nullptr) return;
  const char* model = root->GetName().c_str() != nullptr ? root->GetName().c_str() : "";
  NiExtraData* extra = root->FindExtraData(QXBoneLODExtraData::GetDefaultName());
  // Null both when the data is absent and when it has another type; only the second case is also
  // reported as a failed cast.
  auto* lod = NiDynamicCast<QXBoneLODExtraData>(extra);
  if (lod == nullptr) {
    if (extra != nullptr) QX_REPORT("A dynamic cast failed; this would become a static cast and badness in release!");
    ReportWarning(WarningCategory::Animation, "Could not find QXBoneLODExtraData on skeleton '%s'.", model);
    return;
  }
  out.reserve(lod->GetEntryCount());
  for (uint32_t i = 0; i < lod->GetEntryCount(); ++i) {
    const QXBoneLODExtraData::Entry& entry = lod->GetEntry(i);
    const float distance = float(entry.m_uiDistance);
    const char* name = entry.m_kBoneName.c_str();
    const int found = name != nullptr && name[0] != '\0' ? skeleton.FindBone(name) : -1;
    // A bone count is the last bone's index plus one: a name found at index 29 means 30 bones. An
    // unknown or empty name gives -1, hence 0 bones, and the entry is refused below.
    const int bones = found + 1;
    if (distance > 0 && bones > 0) {
      // The distance is stored squared, so 200 becomes 40000. The count is capped at 65535 to fit
      // its 16 bits, but the flag compares the uncapped count with the limit.
      out.push_back({distance * distance, uint16_t(std::min(bones, 0xFFFF)), bones >= boneLimit});
    } else {
      ReportWarning(WarningCategory::Animation, "Bad bone LOD (distance %f, name '%s') on skeleton '%s'.",
                    double(distance), name != nullptr ? name : "(null)", model);
    }
  }
  // Nearest entry first; entries at equal distances come in no particular order.
  std::sort(out.begin(), out.end(), [](const QXhkbAnimationGraph::BoneLOD& a, const QXhkbAnimationGraph::BoneLOD& b) {
    return a.m_squaredDistance < b.m_squaredDistance;
  });
}

void CopyPoseToBones(const std::vector<hkQsTransform>& pose, size_t count, const std::vector<NiAVObject*>& bones) {
  // The shortest of the three lengths wins, so a count beyond the pose or the table reads nothing
  // out of range.
  const size_t n = std::min({count, pose.size(), bones.size()});
  for (size_t i = 0; i < n; ++i) {
    NiAVObject* bone = bones[i];
    if (bone == nullptr) continue;
    const hkQsTransform& t = pose[i];
    // A pose that is not finite puts the bone at its parent's origin unturned.
    const float values[] = {t.m_translation.x, t.m_translation.y, t.m_translation.z,
                            t.m_rotation.x,    t.m_rotation.y,    t.m_rotation.z, t.m_rotation.w};
    // All seven values are tested before the node is touched, so a bone never gets a good
    // translation with a bad rotation.
    if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); })) {
      bone->SetTranslate(NiPoint3(0, 0, 0));
      bone->SetRotate(NiMatrix3());
      continue;
    }
    bone->SetTranslate(NiPoint3(t.m_translation.x, t.m_translation.y, t.m_translation.z));
    // Blended poses drift off unit length: a scaled quaternion would skew the bone.
    const hkQuaternion unit = hkQuatNormalized(t.m_rotation);
    NiMatrix3 rotation;
    // The constructor is given w first, whereas the pose's values above are listed with w last.
    NiQuaternion(unit.w, unit.x, unit.y, unit.z).ToRotation(rotation);
    bone->SetRotate(rotation);
  }
}

// Succeeds only with exactly one parent of -1: {-1, 0, 0} gives index 0. With {-1, 0, -1} it
// answers false while index still holds 0, so go by the return value. An empty list gives false
// and -1.
bool FindRootBone(const std::vector<int16_t>& parentIndices, int32_t& index) {
  index = -1;
  for (size_t bone = 0; bone < parentIndices.size(); ++bone) {
    if (parentIndices[bone] != -1) continue;
    if (index != -1) return false;
    index = int32_t(bone);
  }
  return index != -1;
}

void RemoveTransformControllers(NiAVObject* root) {
  // The pose comes from the graph: keyframed transform controllers would fight it.
  struct Remover : SceneGraphVisitor {
    uint32_t Visit(NiAVObject* object) override {
      for (NiTimeController* controller = object->GetControllers(); controller != nullptr;) {
        // Read before the removal, which takes the controller out of the list being walked.
        NiTimeController* next = controller->GetNext();
        // Compares the exact class name, so controllers of a derived class stay.
        if (std::strcmp(controller->GetRTTI()->GetName(), "NiTransformController") == 0)
          object->RemoveController(controller);
        controller = next;
      }
      return kVisitContinue;
    }
  } remover;
  VisitSceneGraph(root, remover);
}

}  // namespace QXhkbUtils
