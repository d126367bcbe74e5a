/*
 * Fills and serves two separate stores, both keyed by lower-case project name. The text store is
 * read when the singleton is created and again by LoadTextData. The behaviour store grows on
 * demand: LoadProject loads a project, CollectEventClips turns its state machine transitions into
 * clips per event, and SetProject keeps the result. The lookups hand out pointers and references
 * into these stores rather than copies, so a caller must not hold them across a call that replaces
 * or clears the data.
 */
#include "QRNShared/Animation/AnimationClipDataSingleton.h"

#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbSymbolLinker.h"
#include "QRNShared/Animation/AnimationClipDataReader.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/IAssertionHandler.h"

#include <algorithm>
#include <cctype>
#include <cstring>


// Walks the keys with the previous key in hand, starting from zero translation at time 0. With
// keys (1, x=10) and (3, x=30), time 2 gives f = 0.5 and x = 20, while time 0.5 blends from the
// implicit start and gives x = 5.
NiPoint3 AnimationClipData::GetTranslationAt(float time) const {
  if (m_translation.empty()) {
    return NiPoint3{0.0f, 0.0f, 0.0f};
  }
  const float end = m_translation.back().first;
  // The inner max keeps the upper bound from dropping below 0 when the last key time is negative;
  // std::clamp requires ordered bounds.
  time = std::clamp(time, 0.0f, std::max(end, 0.0f));
  float previousTime = 0.0f;
  NiPoint3 previous{0.0f, 0.0f, 0.0f};
  for (const auto& [keyTime, value] : m_translation) {
    if (time <= keyTime) {
      const float span = keyTime - previousTime;
      // A key at time 0, or two keys at the same time, gives a span of about zero. The key's own
      // value is then taken instead of dividing by it.
      const float f = span > 1.1920929e-7f ? (time - previousTime) / span : 1.0f;
      return previous * (1.0f - f) + value * f;
    }
    previousTime = keyTime;
    previous = value;
  }
  // Reached when no key time is at or above the clamped time, for instance when all key times are
  // negative and time became 0.
  return m_translation.back().second;
}

NiPoint3 AnimationClipData::GetTotalTranslation() const {
  return m_translation.empty() ? NiPoint3{0.0f, 0.0f, 0.0f} : m_translation.back().second;
}

bool AnimationClipData::PlaysFor(uint32_t equipType) const {
  return std::find(m_equipTypes.begin(), m_equipTypes.end(), equipType) != m_equipTypes.end();
}

std::string AnimationClipDataSingleton::GetProjectName(const char* path) {
  if (path == nullptr || *path == 0) {
    return {};
  }
  const char* name = path;
  for (const char* c = path; *c != 0; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  std::string result(name);
  // Only the last extension goes: "Actors\Wolf.Project.hkx" gives "Wolf.Project". A name whose
  // only dot comes first, such as ".hkx", stays whole.
  const size_t dot = result.rfind('.');
  if (dot != std::string::npos && dot != 0) result.resize(dot);
  return result;
}

std::string AnimationClipDataSingleton::Key(const std::string& projectName) {
  std::string key = projectName;
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Replacing a project destroys its old clip lists, so pointers GetEventClips returned for it
// earlier are no longer valid.
void AnimationClipDataSingleton::SetProject(const std::string& projectName, AnimationProjectData data) {
  m_projects[Key(projectName)] = std::move(data);
}

// Empties the behaviour store only; the text records stay until LoadTextData runs.
void AnimationClipDataSingleton::Clear() { m_projects.clear(); }

bool AnimationClipDataSingleton::LoadProject(const char* path) {
  const std::string name = GetProjectName(path);
  // Also stops a null path before it reaches the std::string below, and a path that ends in a
  // separator.
  if (name.empty()) return false;
  // The folder is not part of the key, so a file of the same name elsewhere counts as already
  // known, as does a project stored through SetProject.
  if (FindProject(name) != nullptr) return true;
  // Read the project's behaviours: its events in link order, and per event
  // the clips that the states its transitions lead to play.
  const std::string text = path;
  const size_t slash = text.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
  const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::string projectName;
  std::vector<hkbBehaviorGraph*> graphs;
  const bool loaded =
      QXhkbUtils::LoadProject(folder.c_str(), file.c_str(), *character, entry, projectName, graphs) != nullptr;
  AnimationProjectData data;
  if (loaded) {
    hkbSymbolLinker events;
    for (const hkbBehaviorGraph* graph : graphs) {
      const hkbBehaviorGraphStringData* strings = graph->GetStringData();
      // Link is called for what it adds to the linker; the object it returns is not needed and is
      // released at once.
      if (strings != nullptr) events.Link(strings->m_eventNames)->removeReference();
    }
    for (size_t i = 0; i < events.GetNumNames(); ++i) data.m_eventNames.push_back(events.GetName(i));
    for (const hkbBehaviorGraph* graph : graphs) CollectEventClips(*graph, data);
  }
  // By now data holds only copied strings and numbers, so nothing in it depends on the character.
  character->removeReference();
  // Nothing is stored on failure, so a later call for the same path tries again.
  if (!loaded) return false;
  SetProject(name, std::move(data));
  return true;
}

void AnimationClipDataSingleton::CollectEventClips(const hkbBehaviorGraph& graph, AnimationProjectData& data) {
  const hkbBehaviorGraphStringData* strings = graph.GetStringData();
  if (strings == nullptr) return;
  QXhkbUtils::NodeWalk walk(graph.m_rootGenerator,
                            hkbNode::FLAG_GENERATORS_ONLY | hkbNode::FLAG_IGNORE_REFERENCED_BEHAVIORS);
  while (hkbNode* node = walk.Next()) {
    const auto* machine = dynamic_cast<const hkbStateMachine*>(node);
    if (machine == nullptr) continue;
    // Wildcard transitions are gathered first, then those of each state, so clips are listed in
    // that order.
    std::vector<const hkbStateMachineTransitionInfo*> transitions(machine->m_wildcardTransitions.begin(),
                                                                  machine->m_wildcardTransitions.end());
    for (const hkbStateMachineStateInfo* state : machine->m_states)
      if (state != nullptr) transitions.insert(transitions.end(), state->m_transitions.begin(), state->m_transitions.end());
    for (const hkbStateMachineTransitionInfo* transition : transitions) {
      // Event ids index this graph's own string list, not the linked list in data.m_eventNames.
      // Storing by name lets several graphs add to the same event.
      if (transition == nullptr || transition->m_eventId < 0 ||
          size_t(transition->m_eventId) >= strings->m_eventNames.size())
        continue;
      const hkbStateMachineStateInfo* target = machine->FindState(transition->m_toStateId);
      if (target == nullptr || target->m_generator == nullptr) continue;
      // The entry is made before any clip is found, so an event may have an empty list. Clips are
      // appended without a duplicate check: two transitions on one event to the same state list
      // its clips twice.
      std::vector<AnimationClipData>& clips = data.m_eventClips[strings->m_eventNames[size_t(transition->m_eventId)]];
      QXhkbUtils::NodeWalk under(target->m_generator,
                                 hkbNode::FLAG_GENERATORS_ONLY | hkbNode::FLAG_IGNORE_REFERENCED_BEHAVIORS);
      while (hkbNode* child = under.Next()) {
        const auto* clip = dynamic_cast<const hkbClipGenerator*>(child);
        if (clip == nullptr) continue;
        AnimationClipData entry;
        entry.m_name = clip->m_animationName;
        // Clips are not told apart by equip type yet: each plays for all.
        for (uint32_t type = 0; type < 12; ++type) entry.m_equipTypes.push_back(type);
        clips.push_back(std::move(entry));
      }
    }
  }
}

const AnimationProjectData* AnimationClipDataSingleton::FindProject(const std::string& projectName) const {
  const auto found = m_projects.find(Key(projectName));
  return found != m_projects.end() ? &found->second : nullptr;
}

std::vector<const AnimationClipData*> AnimationClipDataSingleton::GetEventClips(const std::string& projectName,
                                                                                const std::string& eventName,
                                                                                uint32_t equipType) const {
  std::vector<const AnimationClipData*> clips;
  const AnimationProjectData* project = FindProject(projectName);
  if (project == nullptr) {
    return clips;
  }
  const auto found = project->m_eventClips.find(eventName);
  if (found == project->m_eventClips.end()) {
    return clips;
  }
  for (const AnimationClipData& clip : found->second) {
    if (clip.PlaysFor(equipType)) clips.push_back(&clip);
  }
  return clips;
}

AnimationClipDataSingleton::AnimationClipDataSingleton() { LoadTextData(); }

void AnimationClipDataSingleton::LoadTextData() {
  // Cleared first so that projects no longer in the files disappear on a reread.
  m_textProjects.clear();
  const AnimationSettings::INISetting* collated = AnimationSettings::LoadCollatedAnimTextData();
  // A missing setting counts as on.
  AnimationClipDataReader::ReadAll(collated == nullptr || collated->GetBool(), m_textProjects);
}

const AnimationClipProjectRecord* AnimationClipDataSingleton::FindTextProject(const std::string& projectName) const {
  const auto found = m_textProjects.find(Key(projectName));
  return found != m_textProjects.end() ? found->second.Get() : nullptr;
}

void AnimationClipDataSingleton::SetTextProject(const std::string& key, const AnimationClipProjectRecordPtr& project) {
  m_textProjects[Key(key)] = project;
}

const QXTArray<QXFixedString>& AnimationClipDataSingleton::GetProjectFileList(const QXFixedString& projectName) const {
  // A fixed string may give a null pointer, from which a std::string must not be built.
  const AnimationClipProjectRecord* project = FindTextProject(projectName.c_str() != nullptr ? projectName.c_str() : "");
  // The fallback is a member, not a temporary, so the returned reference stays valid.
  return project != nullptr ? project->m_files : m_defaultFileList;
}

bool AnimationClipDataSingleton::GetRootBehavior(const QXFixedString& projectName, QXFixedString& out) const {
  const AnimationClipProjectRecord* project = FindTextProject(projectName.c_str() != nullptr ? projectName.c_str() : "");
  if (project == nullptr || project->m_files.IsEmpty()) return false;
  out = project->m_files[0];
  return true;
}

bool AnimationClipDataSingleton::GetClipData(const QXFixedString& projectName, const QXFixedString& clipName,
                                             const AnimationClipRecord*& clip,
                                             const AnimationBoundAnimRecord*& boundAnim) const {
  const AnimationClipProjectRecord* project = FindTextProject(projectName.c_str() != nullptr ? projectName.c_str() : "");
  if (project == nullptr || clipName.c_str() == nullptr) return false;
  const auto found = project->m_clips.find(clipName.c_str());
  // The size check also turns away the 0xFFFF marker: with three bound animations, index 2 passes
  // while 3 and 0xFFFF fail. Neither output is written on failure.
  if (found == project->m_clips.end() || found->second.m_boundAnimIndex >= project->m_boundAnims.size()) return false;
  clip = &found->second;
  boundAnim = &project->m_boundAnims[found->second.m_boundAnimIndex];
  return true;
}

bool AnimationClipDataSingleton::GetEventTime(const AnimationClipRecord& clip, const QXFixedString& eventName,
                                              float& out) {
  // The report does not end the call; the search below still runs, and out stays untouched when it
  // finds nothing.
  if (!AnimationClipDataReader::IsImportantEvent(eventName.c_str(), nullptr)) {
    ReportAssertionFailure(__FILE__, __LINE__,
                           "Precondition: This event should be in the list of events that we've specified as "
                           "'important'.");
  }
  for (const AnimationClipRecord::Event& event : clip.m_events) {
    if (event.m_name == eventName) {
      out = event.m_time;
      return true;
    }
  }
  return false;
}
