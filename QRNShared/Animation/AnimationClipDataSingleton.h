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

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXAnimation/QXLinearInterpolator.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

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

// A clip of the clip data text files: the entry's third-line value, its
// bound animation (an index into the project's bound animations, 0xFFFF for
// none) and its important events with their times.
struct AnimationClipRecord {
  struct Event {
    QXFixedString m_name;
    float m_time = 0.0f;
  };
  float m_value = 0.0f;
  uint16_t m_boundAnimIndex = 0xFFFF;
  std::vector<Event> m_events;
};

// A clip's root motion over its duration.
struct AnimationBoundAnimRecord {
  QXLinearInterpolator<NiPoint3> m_translation;
  QXLinearInterpolator<NiQuaternion> m_rotation;
  float m_duration = 0.0f;
};

// One project of the clip data text files: its file list (the root behaviour
// first), its clips by name and its bound animations.
class AnimationClipProjectRecord : public QXIntrusiveRefCounted {
 public:
  // Clip names compare without case, as the game's fixed strings do.
  struct ClipNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
      });
    }
  };
  QXTArray<QXFixedString> m_files;
  std::map<std::string, AnimationClipRecord, ClipNameLess> m_clips;  // by clip name
  std::vector<AnimationBoundAnimRecord> m_boundAnims;
};
using AnimationClipProjectRecordPtr = QXTSmartPointer<AnimationClipProjectRecord>;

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
  // ---- The clip data text files ----
  // Reads them again (the collated single file while
  // "bLoadCollatedAnimTextData:Animation" is on and it opens, else the
  // folder form under "Meshes/AnimationData/"); the creation reads them once.
  void LoadTextData();
  // The project's file list; an empty list for a project the files do not name.
  const QXTArray<QXFixedString>& GetProjectFileList(const QXFixedString& projectName) const;
  // The first file of the project's list.
  bool GetRootBehavior(const QXFixedString& projectName, QXFixedString& out) const;
  // The clip and its bound animation; false unless the project, the clip and
  // its bound animation all exist.
  bool GetClipData(const QXFixedString& projectName, const QXFixedString& clipName, const AnimationClipRecord*& clip,
                   const AnimationBoundAnimRecord*& boundAnim) const;
  // The time of the clip's first event of that name; an event name that is
  // not one of the kept (important) names is reported.
  static bool GetEventTime(const AnimationClipRecord& clip, const QXFixedString& eventName, float& out);
  // The text data's project record, or null.
  const AnimationClipProjectRecord* FindTextProject(const std::string& projectName) const;
  void SetTextProject(const std::string& key, const AnimationClipProjectRecordPtr& project);

  // The clips the event starts for the equip type; empty when the project or
  // the event is not known.
  std::vector<const AnimationClipData*> GetEventClips(const std::string& projectName, const std::string& eventName,
                                                      uint32_t equipType) const;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<AnimationClipDataSingleton>;
  AnimationClipDataSingleton();
  ~AnimationClipDataSingleton() = default;
  static std::string Key(const std::string& projectName);
  static void CollectEventClips(const hkbBehaviorGraph& graph, AnimationProjectData& data);

  std::map<std::string, AnimationProjectData> m_projects;  // by lower-case name
  std::map<std::string, AnimationClipProjectRecordPtr> m_textProjects;  // by lower-case name
  QXTArray<QXFixedString> m_defaultFileList;
};
