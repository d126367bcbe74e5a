/*
 * Gives a synchronized clip's binding slot a binding that drives only one role's bones, with
 * triggers made from that role's annotations. PrepareRoleBinding is the entry point: it finds the
 * clip's entry and the generator's slot in the character's binding set, then has BuildRoleBinding
 * match tracks to bones by name. The new binding must be in the slot before
 * FillTriggersFromAnnotations runs, since that reads the annotations back through the slot. Event
 * names are resolved through a FindEventFunctor, so the parsing does not depend on where the ids
 * are kept.
 */
#include "QXAnimation/QXSynchronizedClipGeneratorUtils.h"

#include "Platform/Havok/hkbCharacterSetup.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"

namespace QXSynchronizedClipGeneratorUtils {

int32_t MapEventFindFunctor::FindEvent(const std::string& name) const {
  const auto found = m_events->find(name);
  return found != m_events->end() ? found->second : -1;
}

hkaAnimationBinding* BuildRoleBinding(const hkaSkeleton& skeleton, const hkaAnimationBinding& source,
                                      const std::string& prefix) {
  auto* binding = new hkaAnimationBinding();
  binding->m_originalSkeletonName = source.m_originalSkeletonName;
  binding->m_duration = source.m_duration;
  binding->m_annotationTimes = source.m_annotationTimes;
  binding->m_annotationTexts = source.m_annotationTexts;
  binding->m_annotationTrackNames = source.m_annotationTrackNames;
  binding->m_animation = source.m_animation;
  binding->m_blendHint = hkaAnimationBinding::NORMAL;
  // 1. Each bone's track: the first track named prefix + the bone's name.
  const std::vector<std::string>& tracks = source.m_annotationTrackNames;
  // Indexed by track, -1 meaning that no bone of the role claimed it. With prefix "NPC", bone
  // "Spine" claims the first track named "NPCSpine"; a later track of the same name stays at -1.
  std::vector<int32_t> boneOfTrack(tracks.size(), -1);
  bool any = false;
  for (size_t bone = 0; bone < skeleton.m_bones.size(); ++bone) {
    const std::string name = prefix + skeleton.m_bones[bone];
    for (size_t track = 0; track < tracks.size(); ++track) {
      if (tracks[track] != name) continue;
      boneOfTrack[track] = int32_t(bone);
      any = true;
      break;
    }
  }
  if (!any) return binding;
  // 2. Tracks of other roles go to a bone past the skeleton, which drives nothing.
  const size_t animationTracks = source.m_animation != nullptr ? size_t(source.m_animation->m_numberOfTransformTracks) : 0;
  // The larger count wins, so a source with an empty map and a 40-track animation still gets 40
  // entries. Named tracks past this size are dropped by the loop below, and unnamed ones keep
  // noBone.
  const size_t size = std::max(source.m_transformTrackToBoneIndices.size(), animationTracks);
  const int16_t noBone = int16_t(skeleton.m_bones.size() + 1);
  binding->m_transformTrackToBoneIndices.assign(size, noBone);
  for (size_t track = 0; track < size && track < boneOfTrack.size(); ++track)
    if (boneOfTrack[track] >= 0) binding->m_transformTrackToBoneIndices[track] = int16_t(boneOfTrack[track]);
  return binding;
}

// The whole text is tried first, so an event whose own name contains a dot wins over a split.
// Otherwise "a.b.c" looks up "a.b" with payload "c", while "a." has nothing after its dot and
// gives -1. The payload stays empty unless the split finds an event.
int32_t FindEventForAnnotation(const std::string& text, const FindEventFunctor& finder, std::string& payload) {
  payload.clear();
  const int32_t whole = finder.FindEvent(text);
  if (whole != -1) return whole;
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot + 1 >= text.size()) return -1;
  const int32_t id = finder.FindEvent(text.substr(0, dot));
  if (id != -1) payload = text.substr(dot + 1);
  return id;
}

void FillTriggersFromAnnotations(hkbAnimationBindingWithTriggers& slot, const std::string& prefix,
                                 const FindEventFunctor& finder) {
  const hkaAnimationBinding* binding = slot.GetBinding();
  if (binding == nullptr || binding->m_animation == nullptr) return;
  const std::string role = prefix.empty() ? "NPC" : prefix;
  for (size_t i = 0; i < binding->m_annotationTexts.size() && i < binding->m_annotationTimes.size(); ++i) {
    std::string text = binding->m_annotationTexts[i];
    // Only a text longer than the prefix is cut, so the name is never left empty. A text without
    // the prefix is looked up unchanged.
    if (text.size() > role.size() && text.compare(0, role.size(), role) == 0) text = text.substr(role.size());
    std::string payloadText;
    const int32_t id = FindEventForAnnotation(text, finder, payloadText);
    if (id == -1) continue;
    hkbStringEventPayload* payload = payloadText.empty() ? nullptr : new hkbStringEventPayload(payloadText);
    slot.AddTrigger(binding->m_annotationTimes[i], id, payload);
    // Drops the reference held since creation, once the trigger has been added.
    if (payload != nullptr) payload->removeReference();
  }
}

bool PrepareRoleBinding(hkbCharacter& character, QXSynchronizedClipGenerator& generator, const FindEventFunctor& finder) {
  hkbCharacterSetup* setup = character.GetSetup();
  hkbAnimationBindingSet* set = setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
  const auto* clip = dynamic_cast<const hkbClipGenerator*>(generator.m_pClipGenerator);
  const hkaSkeleton* skeleton = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  // Negative indices must be refused here, because the casts to size_t below would turn -1 into a
  // huge index.
  if (set == nullptr || clip == nullptr || clip->m_animationBindingIndex < 0 || generator.m_sAnimationBindingIndex < 0)
    return false;
  hkbAnimationBindingWithTriggers* source = set->Get(size_t(clip->m_animationBindingIndex));
  hkbAnimationBindingWithTriggers* slot = set->Get(size_t(generator.m_sAnimationBindingIndex));
  if (source == nullptr || slot == nullptr || source->GetBinding() == nullptr) return false;
  // A slot that already has a binding only takes over the clip's current animation. Its track map
  // and triggers stay, so repeated calls don't add the triggers twice.
  if (slot->GetBinding() != nullptr) {
    slot->GetBinding()->m_animation = source->GetBinding()->m_animation;
    return true;
  }
  if (skeleton == nullptr) return false;
  hkaAnimationBinding* role = BuildRoleBinding(*skeleton, *source->GetBinding(), generator.GetPrefix());
  slot->SetBinding(role);
  role->removeReference();
  FillTriggersFromAnnotations(*slot, generator.GetPrefix(), finder);
  return true;
}

}  // namespace QXSynchronizedClipGeneratorUtils
