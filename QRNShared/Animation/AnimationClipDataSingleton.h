#pragma once
// AnimationClipDataSingleton: what the editor knows of each behaviour
// project's animations, keyed by the project's name (compared without case):
// the project's animation event names and, per event, the clips the event
// starts with the equip types they play for, each clip's hit-frame time and
// its root translation over time. The attack data page reads it.
//
// LoadProject reads a project's behaviour files (through the .hkx file
// database) the first time it is asked for; SetProject stores data directly.
// Clips carry no hit frames or root translation yet (animation files hold no
// tracks). Created at start-up and destroyed at shutdown
// (InitAnimationSystem). UI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTSingleton.h"

class hkbBehaviorGraph;

// One clip an animation event starts.
struct AnimationClipData {
  std::string m_name;
  // The equip types (0 to 11) the clip plays for.
  std::vector<uint32_t> m_equipTypes;
  // False when the clip's data cannot be returned (its animation is missing).
  bool m_hasData = true;
  // The "HitFrame" annotation's time, when the clip has one.
  bool m_hasHitFrame = false;
  float m_hitFrameTime = 0.0f;
  float m_duration = 0.0f;
  // Root translation keys (time, translation) sorted by time; an implicit key
  // at time 0 holds no translation.
  std::vector<std::pair<float, NiPoint3>> m_translation;

  // The root translation at time (clamped into 0 .. the last key), linear between keys.
  NiPoint3 GetTranslationAt(float time) const;
  // The translation at the end of the animation.
  NiPoint3 GetTotalTranslation() const;
  bool PlaysFor(uint32_t equipType) const;
};

// One behaviour project's animation data.
struct AnimationProjectData {
  // Every animation event name of the project's graph, in graph order.
  std::vector<std::string> m_eventNames;
  // Per event name (exact), the clips the event starts.
  std::map<std::string, std::vector<AnimationClipData>> m_eventClips;
};

class AnimationClipDataSingleton : public QXTSingletonSDM<AnimationClipDataSingleton> {
 public:
  // The project name of a behaviour graph path: the file name after the last
  // '\\' or '/', cut at its last '.'; empty for an empty path.
  static std::string GetProjectName(const char* path);

  // Stores (replaces) the data of a project.
  void SetProject(const std::string& projectName, AnimationProjectData data);
  // Forgets every project.
  void Clear();
  // True when the project at path (under the data folder's meshes) is known
  // or now read; false (the reasons warned) when it cannot be read.
  bool LoadProject(const char* path);
  // The project's data, or null when it is not known.
  const AnimationProjectData* FindProject(const std::string& projectName) const;
  // The clips the event starts for the equip type; empty when the project or
  // the event is not known.
  std::vector<const AnimationClipData*> GetEventClips(const std::string& projectName, const std::string& eventName,
                                                      uint32_t equipType) const;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<AnimationClipDataSingleton>;
  AnimationClipDataSingleton() = default;
  ~AnimationClipDataSingleton() = default;
  static std::string Key(const std::string& projectName);
  static void CollectEventClips(const hkbBehaviorGraph& graph, AnimationProjectData& data);

  std::map<std::string, AnimationProjectData> m_projects;  // by lower-case name
};
