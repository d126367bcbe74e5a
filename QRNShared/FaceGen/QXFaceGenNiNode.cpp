/*
 * Drives a head's morphs from its animation data during the scene update, and binds its skins to a
 * skeleton by bone name. UpdateDownwardPass runs PreUpdate, which advances the animation or reads
 * its dirty state and calls UpdateMorphs when weights changed or an update was requested.
 * UpdateMorphs locks a child's vertex data, copies the base shape back where needed and lets
 * ApplyWeights bend it. The copy has to come before the weights, since morphs add to what the
 * vertices already hold. The bits in m_flags carry requests from one call to the next.
 */
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QXShader/QXFadeNode.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

const NiRTTI QXFaceGenNiNode::ms_RTTI("QXFaceGenNiNode", &NiNode::ms_RTTI);

namespace {

SettingT<INISettingCollection> bFacegenDisableMorphs(false, "bFacegenDisableMorphs:General");

// Visits geometries at any depth below object. Empty child slots arrive as null and are skipped.
template <class Visit>
void ForEachGeometry(NiAVObject* object, const Visit& visit) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    visit(geometry);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachGeometry(node->GetAt(i), visit);
  }
}

}  // namespace

// The setting is read once per node, so changing it later does not affect heads that already
// exist.
QXFaceGenNiNode::QXFaceGenNiNode() {
  if (bFacegenDisableMorphs.GetBool()) m_flags |= kMorphsOff;
}

// This body runs before NiNode's destructor, while the child array can still be walked.
QXFaceGenNiNode::~QXFaceGenNiNode() {
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    ForEachGeometry(GetAt(i), [](NiGeometry* geometry) {
      geometry->RemoveExtraData(QXFaceGenModelExtraData::GetBaseMorphName());
      geometry->RemoveExtraData(QXFaceGenModelExtraData::GetModelName());
    });
  }
  m_animationData = nullptr;
}

// The morphs are applied before the base class passes the update on. PreUpdate tests the culled
// state again because it can also be called directly.
void QXFaceGenNiNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (!GetAppCulled()) PreUpdate(time, flags);
  NiNode::UpdateDownwardPass(time, updateControllers, flags);
}

void QXFaceGenNiNode::PreUpdate(float time, uint32_t updateFlags) {
  // 1.
  if (GetAppCulled() || m_animationData == nullptr) return;
  // 2.
  if ((updateFlags & 1) == 0 && !m_animationData->IsNodeUpdateRequested()) return;
  // 3. The node advances the animation itself, or takes what its owner's update left.
  bool changed = false;
  if (GetFaceGenFlag(kAnimationUpdate)) {
    m_animationData->SetNodeUpdateRequested(false);
    changed = m_animationData->Update(time, true);
  } else {
    // Here time is not used: the owner has already advanced the data, and the dirty state tells
    // whether there is anything to apply.
    changed = m_animationData->IsDirty();
  }
  // 4.
  if (changed || GetFaceGenFlag(kUpdateRequested)) UpdateMorphs(changed);
  // 5.
  m_animationData->SetRefreshed(true);
}

// Handles direct children only, unlike the destructor's walk; geometries deeper down are not
// morphed. PreUpdate passes force when the weights changed.
void QXFaceGenNiNode::UpdateMorphs(bool force) {
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    // 1.
    NiAVObject* child = GetAt(i);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
    const QXFaceGenMorphDataHead* morphs = data != nullptr ? GetHeadMorphData(geometry) : nullptr;
    // LockData stands last so that a child failing an earlier test is never locked. Once the lock
    // succeeds, the rest of the loop body must reach UnlockData.
    if (morphs == nullptr || QXFaceGenBaseMorphExtraData::Find(geometry) == nullptr || !data->LockData(true)) {
      continue;
    }
    // 2.
    if (force || GetFaceGenFlag(kForceBaseMorph)) {
      QXFaceGenManager::CopyBaseToGeometry(geometry);
      SetFaceGenFlag(kForceBaseMorph, false);
    } else if (GetFaceGenFlag(kUpdateRequested)) {
      QXFaceGenManager::CopyBaseToGeometry(geometry);
    }
    // 3.-4.
    if (!GetFaceGenFlag(kMorphsOff) || GetFaceGenFlag(kUpdateRequested)) {
      // An update request applies the weights even when kMorphsOff is set.
      ApplyWeights(geometry, *morphs, false);
    } else if (m_animationData != nullptr && m_animationData->IsFrozen() &&
               m_animationData->GetModifierResult().GetValue(QXFaceGenAnimationData::kBlinkLeft) > 0.0f &&
               NiDynamicCast<QXFadeNode>(GetParent()) != nullptr) {
      // Reached with morphs switched off and no request pending: a frozen head directly under a
      // fade node still gets its modifiers while BlinkLeft is above zero, but no phonemes,
      // expressions or custom morph.
      ApplyWeights(geometry, *morphs, true);
    }
    // 5.
    data->UnlockData(true);
  }
  // Cleared after the loop, because the children all have to see the same request.
  SetFaceGenFlag(kUpdateRequested, false);
}

// Adds the current weights to one geometry, whose data the caller has locked. Nothing is changed
// without animation data or when the geometry cannot be described as a target.
void QXFaceGenNiNode::ApplyWeights(NiGeometry* geometry, const QXFaceGenMorphDataHead& morphs, bool modifiersOnly) {
  FaceGenMorphTarget target;
  if (m_animationData == nullptr || !DescribeFaceGenTarget(geometry, target)) return;
  // A type without a result counts as weight 0, which apply then skips.
  const auto weightOf = [this](uint32_t type, uint32_t index) {
    const QXFaceGenKeyframeMultiple* result = m_animationData->GetResult(type);
    return result != nullptr ? result->GetValue(index) : 0.0f;
  };
  const auto apply = [&](uint32_t category, uint32_t index, float weight) {
    // Weights outside the range are dropped, not clamped: 1.2 leaves the morph out altogether,
    // while 1.0 applies it in full.
    if (weight > 0.0f && weight <= 1.0f) morphs.ApplyMorph(category, index, target, weight);
  };
  if (!modifiersOnly) {
    for (uint32_t i = 0; i < QXFaceGenAnimationData::kPhonemeCount; ++i) {
      apply(QXFaceGenMorphDataHead::kPhonemes, i, weightOf(QXFaceGenKeyframe::kPhonemes, i));
    }
    for (uint32_t i = 0; i < QXFaceGenAnimationData::kExpressionCount; ++i) {
      apply(QXFaceGenMorphDataHead::kExpressions, i, weightOf(QXFaceGenKeyframe::kExpressions, i));
    }
  }
  // Opposite gaze modifiers cancel: only the stronger one shows, by the difference.
  constexpr uint32_t kLookDown = 8, kLookLeft = 9, kLookRight = 10, kLookUp = 11, kHeadPitch = 14;
  // The loop stops before HeadPitch, so the three head-angle modifiers, 14 to 16, are not applied
  // as morphs.
  for (uint32_t i = 0; i < kHeadPitch; ++i) {
    float weight = weightOf(QXFaceGenKeyframe::kModifiers, i);
    // With LookUp at 0.7 and LookDown at 0.5, LookUp is applied at 0.2 and LookDown at 0. Both
    // passes read the stored weights, so the order of the two does not matter.
    const auto against = [&](uint32_t other) { return std::max(0.0f, weight - weightOf(QXFaceGenKeyframe::kModifiers, other)); };
    if (i == kLookDown) weight = against(kLookUp);
    if (i == kLookUp) weight = against(kLookDown);
    if (i == kLookLeft) weight = against(kLookRight);
    if (i == kLookRight) weight = against(kLookLeft);
    apply(QXFaceGenMorphDataHead::kModifiers, i, weight);
  }
  if (modifiersOnly) return;
  // The custom morph bends the displayed vertices here: on the base shape it
  // would add up again in every update that rebuilds the face.
  const float custom = weightOf(QXFaceGenKeyframe::kCustom, 0);
  if (custom > 0.0f && custom <= 1.0f) morphs.ApplyMorphToDisplayed(QXFaceGenMorphDataHead::kCustom, 0, target, custom);
}

void QXFaceGenNiNode::ApplyMorphToChildren(uint32_t category, uint32_t index, float weight) {
  QXFaceGenManager::ApplyMorphToChildren(this, category, index, weight);
}

// Looks up each bone by name under the new skeleton and swaps in a complete bone list. The names
// are recorded once per skin and reused by later calls.
void QXFaceGenNiNode::BindSkinToBones(NiAVObject* skeletonRoot, bool warn) {
  for (uint32_t c = 0; c < GetArrayCount(); ++c) {
    NiAVObject* child = GetAt(c);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    NiSkinInstance* skin = geometry != nullptr ? geometry->GetSkinInstance() : nullptr;
    if (skin == nullptr || skin->GetBoneCount() == 0) continue;
    const QXFaceGenModelExtraData* model = QXFaceGenModelExtraData::Find(geometry);
    auto recorded = std::find_if(m_boneNames.begin(), m_boneNames.end(),
                                 [skin](const auto& entry) { return entry.first == skin; });
    // A recorded list of another length no longer matches the skin's bones by index, so the names
    // are read again.
    if (recorded == m_boneNames.end() || recorded->second.size() != skin->GetBoneCount()) {
      // The first bind: the skin's bones are still the head's own.
      std::vector<std::string> names(skin->GetBoneCount());
      for (uint32_t b = 0; b < skin->GetBoneCount(); ++b) {
        const NiAVObject* bone = skin->GetBone(b);
        // A missing or nameless bone keeps an empty string, which is not searched for below unless
        // the model supplies a name.
        if (bone != nullptr && bone->GetName().c_str() != nullptr) names[b] = bone->GetName().c_str();
      }
      if (recorded == m_boneNames.end()) {
        m_boneNames.emplace_back(skin, std::move(names));
        // emplace_back may move the vector's storage, so the iterator is taken anew.
        recorded = m_boneNames.end() - 1;
      } else {
        recorded->second = std::move(names);
      }
    }
    const std::vector<std::string>& boneNames = recorded->second;
    std::vector<NiAVObject*> bones(skin->GetBoneCount());
    for (uint32_t b = 0; b < skin->GetBoneCount(); ++b) {
      NiAVObject* current = skin->GetBone(b);
      // The old pointer is only copied as the fallback, never followed, since its bone may be
      // gone.
      bones[b] = current;
      const char* own = boneNames[b].c_str();
      const char* name = own;
      if (model != nullptr && model->GetBoneName(b).GetLength() > 0) name = model->GetBoneName(b).c_str();
      NiAVObject* found = skeletonRoot != nullptr && name[0] != '\0'
                              ? skeletonRoot->GetObjectByName(NiFixedString(name))
                              : nullptr;
      if (found != nullptr) {
        bones[b] = found;
      } else if (warn) {
        // The message gives the recorded name, even when the search used the model's override.
        ReportWarning(WarningCategory::FaceGen, "Could not find bone \"%s\" for the head node.", own);
      }
    }
    skin->SetBones(std::move(bones));
    skin->SetRootParent(this);
  }
}

void QXFaceGenNiNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXFaceGenNiNode");
  const struct {
    const char* name;
    uint16_t flag;
  } flags[] = {{"bForceBaseMorph", kForceBaseMorph},       {"bAnimationUpdate", kAnimationUpdate},
               {"bRotatedLastUpdate", kRotatedLastUpdate}, {"bApplyRotationToParent", kApplyRotationToParent},
               {"bIAmPlayerCharacter", kPlayerCharacter},  {"bIAmInDialogue", kInDialogue}};
  // The longest flag line, "bApplyRotationToParent = false", takes 30 characters and the
  // terminator. A longer name needs a larger buffer, or snprintf cuts the text.
  char line[32];
  for (const auto& flag : flags) {
    std::snprintf(line, sizeof line, "%s = %s", flag.name, GetFaceGenFlag(flag.flag) ? "true" : "false");
    strings->push_back(line);
  }
  std::snprintf(line, sizeof line, "fLastTime = %0.3f", static_cast<double>(m_lastTime));
  strings->push_back(line);
  // The handle's low 32 bits, as the scene viewer has room for.
  std::snprintf(line, sizeof line, "spAnimationData = %08X",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(static_cast<QXFaceGenAnimationData*>(m_animationData))));
  strings->push_back(line);
}

// The recorded bone names are not handed over, so the clone collects its own at its first bind.
NiObject* QXFaceGenNiNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXFaceGenNiNode;
  CopyMembers(clone, process);
  // Clones animate together: they share the animation data, attached under its name as here.
  clone->m_animationData = m_animationData;
  if (m_animationData != nullptr && FindExtraData(QXFaceGenAnimationData::GetExtraDataName()) == m_animationData) {
    clone->AddExtraData(m_animationData);
  }
  clone->m_baseRotation = m_baseRotation;
  // Replaces what the constructor set, so the clone follows this node's kMorphsOff bit and not the
  // current setting.
  clone->m_flags = m_flags;
  clone->m_lastTime = m_lastTime;
  return clone;
}
