/*
 * Plays a wrapped clip as one role of a scene that several characters share. Activate picks the
 * role's binding, maps its events and joins the scene; Deactivate leaves the scene and gives the
 * clip its former binding back. In between, Update reads the scene's state, steps the clip only
 * while the characters are all at their marks, and translates the clip's events. Generate relies
 * on the flags and blend fraction that Update left, so it must run after it. Generators act
 * together only when they hold the same scene object.
 */
#include "QXAnimation/QXSynchronizedClipGenerator.h"

#include <cmath>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "QXAnimation/QXSynchronizedClipGeneratorUtils.h"

namespace {

// The kit's report the wrapped clip raises when it is stepped outside a graph.
constexpr int32_t kClipOutsideGraphReport = int32_t(0xf781ab09u);

// Null both for a missing child and for a generator that is not a clip, so callers need a single
// test.
hkbClipGenerator* ClipOf(hkbGenerator* generator) { return dynamic_cast<hkbClipGenerator*>(generator); }

const hkaSkeleton* AnimationSkeletonOf(const hkbCharacter* character) {
  const hkbCharacterSetup* setup = character != nullptr ? character->GetSetup() : nullptr;
  return setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
}

// The binding a clip plays in the character's set by its index (or its own).
const hkaAnimationBinding* ClipBindingOf(const hkbClipGenerator& clip, const hkbCharacter* character) {
  // The control comes first because a clip given a role binding through its control still has its
  // old index. Only without a control does the index choose, and a negative index then gives null.
  if (clip.GetAnimationControl() != nullptr) return clip.GetAnimationControl()->GetAnimationBinding();
  const hkbCharacterSetup* setup = character != nullptr ? character->GetSetup() : nullptr;
  const hkbAnimationBindingSet* set = setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
  const hkbAnimationBindingWithTriggers* entry =
      set != nullptr && clip.m_animationBindingIndex >= 0 ? set->Get(size_t(clip.m_animationBindingIndex)) : nullptr;
  return entry != nullptr ? entry->GetBinding() : nullptr;
}

bool NearlyEqual(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

bool TransformsNearlyEqual(const hkQsTransform& a, const hkQsTransform& b, float tolerance) {
  const hkVector4& t = a.m_translation;
  const hkVector4& u = b.m_translation;
  // The rotations q and -q are one rotation.
  const float dot = a.m_rotation.x * b.m_rotation.x + a.m_rotation.y * b.m_rotation.y + a.m_rotation.z * b.m_rotation.z +
                    a.m_rotation.w * b.m_rotation.w;
  // For example, (0, 0, 0, 1) and (0, 0, 0, -1) have a dot product of -1; flipping the second
  // makes them equal.
  const float sign = dot < 0.0f ? -1.0f : 1.0f;
  // The tolerance applies to each component, not to the distance: with 0.1, an offset of 0.08 on
  // all three axes passes although its length is about 0.14. One tolerance serves positions,
  // rotations and scales alike.
  return NearlyEqual(t.x, u.x, tolerance) && NearlyEqual(t.y, u.y, tolerance) && NearlyEqual(t.z, u.z, tolerance) &&
         NearlyEqual(a.m_rotation.x, sign * b.m_rotation.x, tolerance) &&
         NearlyEqual(a.m_rotation.y, sign * b.m_rotation.y, tolerance) &&
         NearlyEqual(a.m_rotation.z, sign * b.m_rotation.z, tolerance) &&
         NearlyEqual(a.m_rotation.w, sign * b.m_rotation.w, tolerance) &&
         NearlyEqual(a.m_scale.x, b.m_scale.x, tolerance) && NearlyEqual(a.m_scale.y, b.m_scale.y, tolerance) &&
         NearlyEqual(a.m_scale.z, b.m_scale.z, tolerance);
}

}  // namespace

QXSynchronizedClipGenerator::~QXSynchronizedClipGenerator() {
  hkAssignReference<hkaAnimationBinding>(m_pLocalSyncBinding, nullptr);
  SetScene(nullptr);
}

// The event map, the role binding, the start mark and the validation all ask here, so an empty
// prefix means the same role in each of them.
std::string QXSynchronizedClipGenerator::GetPrefix() const { return m_SyncAnimPrefix.empty() ? "NPC" : m_SyncAnimPrefix; }

void QXSynchronizedClipGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_pClipGenerator = reader.Link<hkbGenerator>("pClipGenerator");
  reader.String("SyncAnimPrefix", m_SyncAnimPrefix);
  reader.Bool("bSyncClipIgnoreMarkPlacement", m_bSyncClipIgnoreMarkPlacement);
  reader.Real("fGetToMarkTime", m_fGetToMarkTime);
  reader.Real("fMarkErrorThreshold", m_fMarkErrorThreshold);
  reader.Bool("bLeadCharacter", m_bLeadCharacter);
  reader.Bool("bReorientSupportChar", m_bReorientSupportChar);
  reader.Bool("bApplyMotionFromRoot", m_bApplyMotionFromRoot);
  reader.Int16("sAnimationBindingIndex", m_sAnimationBindingIndex);
}

int QXSynchronizedClipGenerator::GetMaxNumChildren(uint32_t flags) const {
  // This generator activates, updates, generates and deactivates the clip itself, so a walk over
  // active children is not shown it.
  return IsClone() || (flags & FLAG_ACTIVE_ONLY) != 0 ? 0 : 1;
}

void QXSynchronizedClipGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if (GetMaxNumChildren(flags) == 1 && m_pClipGenerator != nullptr) out.push_back(m_pClipGenerator);
}

void QXSynchronizedClipGenerator::BuildEventMap(const hkbContext& context) {
  // Cleared before the early return, so a character without a graph ends with an empty map and
  // Update then drops the clip's events.
  m_pEventMap.clear();
  const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  const hkbBehaviorGraphStringData* strings = graph != nullptr ? graph->GetStringData() : nullptr;
  if (strings == nullptr) return;
  const hkbSymbolIdMap* ids = graph->GetEventIdMap();
  // The map is keyed by the ids that events carry at run time; without an id map the local index
  // is that id.
  auto global = [ids](size_t local) { return ids != nullptr ? ids->GetGlobal(int32_t(local)) : int32_t(local); };
  const std::string prefix = GetPrefix();
  const std::vector<std::string>& names = strings->m_eventNames;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // Kept under its own id whatever the role, since it carries no prefix and would otherwise be
    // dropped.
    if (name == "PairEnd") {
      m_pEventMap[global(i)] = global(i);
      continue;
    }
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // With the prefix "NPC", the event "NPCHit" maps to "Hit" if the graph has an event of that
    // name. Without such a counterpart there is no entry, and Update drops the event. A name equal
    // to the bare prefix was skipped above.
    const std::string rest = name.substr(prefix.size());
    for (size_t j = 0; j < names.size(); ++j) {
      if (names[j] != rest) continue;
      m_pEventMap[global(i)] = global(j);
      break;
    }
  }
}

// The order matters: the role binding is built from the clip's own binding before the clip starts,
// the start mark is sampled once the clip has its role binding, and the scene is joined last, when
// this role is ready.
void QXSynchronizedClipGenerator::Activate(hkbContext& context) {
  hkbClipGenerator* clip = ClipOf(m_pClipGenerator);
  const hkaSkeleton* skeleton = AnimationSkeletonOf(context.m_character);
  // 1.
  BuildEventMap(context);
  // 2. Without a slot of the set, this generator's own role binding.
  if (clip != nullptr && m_sAnimationBindingIndex == -1 && m_pLocalSyncBinding == nullptr && skeleton != nullptr) {
    if (const hkaAnimationBinding* source = ClipBindingOf(*clip, context.m_character)) {
      // Deactivate does not release this, so later activations reuse it; the destructor drops the
      // reference.
      m_pLocalSyncBinding = QXSynchronizedClipGeneratorUtils::BuildRoleBinding(*skeleton, *source, GetPrefix());
    }
  }
  // 3. The clip plays the role binding: its slot of the set while active,
  // else this generator's own binding through the clip's control.
  if (clip != nullptr) {
    if (m_sAnimationBindingIndex != -1) {
      // Saved so that Deactivate can put it back. The clip must be activated after the swap, so
      // that it starts with the role's slot.
      m_clipBindingIndex = clip->m_animationBindingIndex;
      clip->m_animationBindingIndex = m_sAnimationBindingIndex;
      clip->Activate(context);
    } else {
      clip->Activate(context);
      if (m_pLocalSyncBinding != nullptr) {
        auto* control = new hkaDefaultAnimationControl(m_pLocalSyncBinding, true, -1);
        // Set after Activate so that it replaces the control the clip started with. The clip then
        // holds the control, and the creator's reference is dropped below.
        clip->SetAnimationControl(control);
        control->removeReference();
      }
    }
  }
  // 4.
  if (m_pSyncScene == nullptr) {
    // Made only when no scene was given, so a scene set beforehand is kept. A scene made here
    // stays for later activations and is passed on by Clone.
    auto* scene = new hkbDefaultSynchronizedScene();
    SetScene(scene);
    scene->removeReference();
  }
  // 5. The role's start mark: its prefix-named track at time 0.
  m_StartMarkMS = hkQsTransform();
  const hkaAnimationBinding* binding = clip != nullptr ? ClipBindingOf(*clip, context.m_character) : nullptr;
  if (binding != nullptr && binding->m_animation != nullptr) {
    const std::vector<std::string>& tracks = binding->m_annotationTrackNames;
    for (size_t track = 0; track < tracks.size(); ++track) {
      // The whole name must equal the prefix. The track's position in the name list is also its
      // index among the sampled transforms, hence the size check below.
      if (tracks[track] != GetPrefix()) continue;
      std::vector<hkQsTransform> transforms;
      std::vector<float> floats;
      binding->m_animation->SampleTracks(0.0f, transforms, floats);
      if (track < transforms.size()) m_StartMarkMS = transforms[track];
      break;
    }
  }
  // 6-8.
  const hkQsTransform here = context.m_character != nullptr ? context.m_character->m_worldFromModel : hkQsTransform();
  // Both marks begin at the character's present placement, so blending between them holds it where
  // it stands.
  m_StartMarkWS = here;
  m_EndMarkWS = here;
  // With no travel time the blend counts as finished at once, and the first Update can already
  // test for arrival.
  if (m_fGetToMarkTime == 0.0f) m_fCurrentLerp = 1.0f;
  m_pSyncScene->Join();
}

void QXSynchronizedClipGenerator::Update(hkbContext& context, float timestep) {
  // 1.
  if (m_pSyncScene != nullptr) {
    // Read once per update, so the clip step below and the following Generate work from the same
    // answer.
    m_bAllCharactersAtMarks = m_pSyncScene->AreAllCharactersAtMarks();
    m_bAllCharactersInScene = m_pSyncScene->AreAllCharactersInScene();
  }
  // 2-3.
  hkbEventQueue* queue = context.GetEventQueue();
  // Marks where the clip's events will begin. With 3 events queued and 2 added by the clip,
  // TakeFrom(3) takes just those two, and the earlier three are left alone.
  const size_t before = queue != nullptr ? queue->GetSize() : 0;
  if (hkbClipGenerator* clip = ClipOf(m_pClipGenerator); clip != nullptr && m_pSyncScene != nullptr && m_bAllCharactersAtMarks) {
    hkError* errors = hkError::getInstance();
    // The former setting is remembered and restored, so the report stays silent for this call only
    // and a report that was already disabled is not switched on.
    const bool wasEnabled = errors != nullptr && errors->isEnabled(kClipOutsideGraphReport);
    if (errors != nullptr) errors->setEnabled(kClipOutsideGraphReport, false);
    clip->Update(context, timestep);
    if (errors != nullptr) errors->setEnabled(kClipOutsideGraphReport, wasEnabled);
  }
  // 4. The clip's events become the graph's ordinary ones; others are dropped.
  if (queue != nullptr) {
    for (hkbEvent& event : queue->TakeFrom(before)) {
      const auto mapped = m_pEventMap.find(event.GetId());
      if (mapped == m_pEventMap.end()) continue;
      event.SetId(mapped->second);
      queue->Enqueue(event);
    }
  }
  // 5.
  if (m_fCurrentLerp < 1.0f) {
    // With a travel time of 0.5 s and steps of 0.1 s the fraction grows by 0.2, reaching the mark
    // in about five updates. The cap stops a long step from overshooting, and a zero or negative
    // time finishes at once instead of dividing.
    m_fCurrentLerp = m_fGetToMarkTime > 0.0f ? std::min(m_fCurrentLerp + timestep / m_fGetToMarkTime, 1.0f) : 1.0f;
  }
  // 6.
  if (m_bAtMark || m_fCurrentLerp < 1.0f || context.m_character == nullptr) return;
  const hkQsTransform& here = context.m_character->m_worldFromModel;
  // Rotation and scale count only when the character is also being turned; otherwise the position
  // alone decides. Once true, the return above ends the testing.
  if (m_bReorientSupportChar) {
    m_bAtMark = TransformsNearlyEqual(here, m_EndMarkWS, m_fMarkErrorThreshold);
  } else {
    m_bAtMark = NearlyEqual(here.m_translation.x, m_EndMarkWS.m_translation.x, m_fMarkErrorThreshold) &&
                NearlyEqual(here.m_translation.y, m_EndMarkWS.m_translation.y, m_fMarkErrorThreshold) &&
                NearlyEqual(here.m_translation.z, m_EndMarkWS.m_translation.z, m_fMarkErrorThreshold);
  }
}

void QXSynchronizedClipGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  hkbClipGenerator* clip = ClipOf(m_pClipGenerator);
  // The clip writes first, because the code below replaces its world placement and may take the
  // root's motion out of its pose.
  if (clip != nullptr) clip->Generate(context, output);
  else output.Clear();
  // 1. Moving onto the mark.
  if (m_pSyncScene != nullptr && m_bAllCharactersInScene && !m_bAtMark) {
    const float f = m_fCurrentLerp;
    if (m_bReorientSupportChar) {
      // At f = 0 this is the start mark, at 0.25 a quarter of the way and at 1 the end mark.
      const hkQsTransform moved = hkQsBlend(m_StartMarkWS, m_EndMarkWS, f);
      output.m_worldFromModel = moved;
    } else {
      // Without reorienting there is no gradual move: the position is the end mark's from the
      // first frame, while rotation and scale stay those of the start.
      output.m_worldFromModel.m_translation = m_EndMarkWS.m_translation;
      output.m_worldFromModel.m_rotation = m_StartMarkWS.m_rotation;
      output.m_worldFromModel.m_scale = m_StartMarkWS.m_scale;
    }
    // The root's motion is not moved into the world placement until the mark is reached, since
    // that would overwrite the placement just set.
    return;
  }
  // 2-4. The root bone's motion into the world placement.
  const hkaSkeleton* skeleton = AnimationSkeletonOf(context.m_character);
  if (!m_bApplyMotionFromRoot || skeleton == nullptr) return;
  for (size_t bone = 0; bone < skeleton->m_parentIndices.size(); ++bone) {
    // Only the first bone without a parent is handled; the loop returns after it.
    if (skeleton->m_parentIndices[bone] != -1) continue;
    // A pose with too few bones for the root is left as the clip produced it.
    if (int32_t(bone) >= output.m_boneCount || bone >= output.m_pose.size()) return;
    hkQsTransform& root = output.m_pose[bone];
    const hkQsTransform& mark = m_EndMarkWS;
    hkQsTransform world;
    // Places the root relative to the end mark. With the mark at (10, 0, 0) turned 90 degrees
    // about z, a root at (1, 0, 0) turns to (0, 1, 0) and lands at (10, 1, 0). The mark's scale
    // does not affect this offset.
    const hkVector4 turned = hkQuatRotate(mark.m_rotation, root.m_translation);
    world.m_translation = {turned.x + mark.m_translation.x, turned.y + mark.m_translation.y,
                           turned.z + mark.m_translation.z, 0.0f};
    world.m_rotation = hkQuatMul(mark.m_rotation, root.m_rotation);
    world.m_scale = {root.m_scale.x * mark.m_scale.x, root.m_scale.y * mark.m_scale.y, root.m_scale.z * mark.m_scale.z,
                     0.0f};
    output.m_worldFromModel = world;
    // The motion now lives in the world placement; left in the pose as well, it would be applied
    // twice.
    root = hkQsTransform();
    return;
  }
}

void QXSynchronizedClipGenerator::Deactivate(hkbContext& context) {
  if (hkbClipGenerator* clip = ClipOf(m_pClipGenerator)) {
    // Leaving before a fifth of the animation is an early exit.
    const float duration = clip->GetDuration(context);
    // A 5 s clip left before 1 s counts as early. This is told to the scene before Leave, while
    // the character still belongs to it.
    if (m_pSyncScene != nullptr && clip->m_localTime < 0.2f * duration) m_pSyncScene->EarlyExit(context.m_character);
    const uint32_t userData = clip->m_userData;
    // The clip deactivates with its user data at zero and gets the value back afterwards, so the
    // next activation finds it unchanged.
    clip->m_userData = 0;
    clip->Deactivate(context);
    clip->m_userData = userData;
    // Undoes what Activate changed, and only after the clip has deactivated with the binding it
    // was playing. Dropping the control also makes ClipBindingOf go by the index again.
    if (m_sAnimationBindingIndex != -1) clip->m_animationBindingIndex = m_clipBindingIndex;
    else clip->SetAnimationControl(nullptr);
  }
  // Outside the clip test because Activate joins even without a valid clip; each Join needs its
  // Leave.
  if (m_pSyncScene != nullptr) m_pSyncScene->Leave();
}

float QXSynchronizedClipGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  // The largest float stands for no event, so a missing child never looks like one with an event
  // close at hand.
  return m_pClipGenerator != nullptr ? m_pClipGenerator->GetTimeUntilEvent(context) : 3.4028235e38f;
}

bool QXSynchronizedClipGenerator::IsValid(const hkbCharacter* character, std::string& error) const {
  const hkbClipGenerator* clip = dynamic_cast<const hkbClipGenerator*>(m_pClipGenerator);
  bool prefixFound = false;
  if (clip != nullptr) {
    if (const hkaAnimationBinding* binding = ClipBindingOf(*clip, character)) {
      const std::string prefix = GetPrefix();
      for (const std::string& track : binding->m_annotationTrackNames)
        prefixFound |= track.compare(0, prefix.size(), prefix) == 0;
    }
  }
  // A prefix that matches no track only leaves a message: the result is still true when there is a
  // clip. Without a clip, the text below replaces this one and the check fails.
  if (!prefixFound)
    error = "The role prefix selected does not match one in the currently selected scene clip generator.  Please refer "
            "to the animation for proper role names.";
  if (clip != nullptr) return true;
  error = "The clip generator selected is invalid.  Is the node selected a clip generator?";
  return false;
}

hkbNode* QXSynchronizedClipGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXSynchronizedClipGenerator();
  cloner.Own(copy);
  // The event map, the local binding and the saved clip index are not copied, because Activate
  // sets up those the new node needs.
  copy->CopyNodeBase(*this);
  copy->m_pClipGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(m_pClipGenerator));
  copy->m_SyncAnimPrefix = m_SyncAnimPrefix;
  copy->m_bSyncClipIgnoreMarkPlacement = m_bSyncClipIgnoreMarkPlacement;
  copy->m_fGetToMarkTime = m_fGetToMarkTime;
  copy->m_fMarkErrorThreshold = m_fMarkErrorThreshold;
  copy->m_bLeadCharacter = m_bLeadCharacter;
  copy->m_bReorientSupportChar = m_bReorientSupportChar;
  copy->m_bApplyMotionFromRoot = m_bApplyMotionFromRoot;
  // Shares the scene instead of copying it, so the clone and its source take part in the same one.
  copy->SetScene(m_pSyncScene);
  copy->m_StartMarkWS = m_StartMarkWS;
  copy->m_EndMarkWS = m_EndMarkWS;
  copy->m_StartMarkMS = m_StartMarkMS;
  copy->m_fCurrentLerp = m_fCurrentLerp;
  copy->m_sAnimationBindingIndex = m_sAnimationBindingIndex;
  copy->m_bAtMark = m_bAtMark;
  copy->m_bAllCharactersInScene = m_bAllCharactersInScene;
  copy->m_bAllCharactersAtMarks = m_bAllCharactersAtMarks;
  return copy;
}

hkbNode::BoundMember QXSynchronizedClipGenerator::FindBoundMember(const std::string& path) {
  // Read afresh in each update, so a changed time alters the pace from there on: at a fraction of
  // 0.5, a new time of 2 s leaves 1 s to go.
  if (path == "fGetToMarkTime") return {&m_fGetToMarkTime, BoundMember::REAL, false};
  if (path == "fMarkErrorThreshold") return {&m_fMarkErrorThreshold, BoundMember::REAL, false};
  if (path == "bApplyMotionFromRoot") return {&m_bApplyMotionFromRoot, BoundMember::BOOL, false};
  return {};
}
