#pragma once
// AnimationSetDataSingleton: every behaviour project's animation sets, read
// at start-up from the set data text files ("Meshes/AnimationSetDataSingleFile.txt"
// while "bLoadCollatedAnimTextData:Animation" is on and it opens, else the
// folder form under "Meshes/AnimationSetData/"). A set groups the
// animations a character uses under conditions on graph variables: the
// names it is asked for by, its conditions, its attack entries (an event
// and the clips that may answer it) and its bound animation files by
// folder. The race form asks for the attack entries that match variable
// values. Created and destroyed by InitAnimationSystem/ShutdownAnimationSystem;
// read-only after loading.

#include <cstdint>
#include <memory>
#include <string>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTSingleton.h"
#include "QXCore/QXTSmallArray.h"
#include "QXSystem/QXFixedString.h"

class QXhkbAnimationGraph;

struct AnimationSetCondition {
  QXFixedString m_variable;
  int32_t m_min = 0;
  int32_t m_max = 0;
};

struct AnimationSetAttack {
  QXFixedString m_event;
  // Made with the first clip; null when the entry lists none.
  std::unique_ptr<QXTSmallArray<QXFixedString, sizeof(QXFixedString)>> m_clips;
  bool m_flag = false;
};

// A set's bound animation files: folder hashes and, per folder in the same
// order, the file-name hashes of the resource IDs.
struct AnimationSetFileIDs {
  QXTSmallArray<uint32_t, sizeof(uint32_t)> m_directories;
  QXTSmallArray<QXTArray<uint32_t>, sizeof(QXTArray<uint32_t>)> m_files;
};

struct AnimationSetRecord {
  // The names the set is asked for by; the empty name when the file lists none.
  QXTSmallArray<QXFixedString, sizeof(QXFixedString)> m_names;
  QXTArray<AnimationSetCondition> m_conditions;
  AnimationSetFileIDs m_fileIDs;
  QXTArray<AnimationSetAttack*> m_attacks;  // owned
  ~AnimationSetRecord();
};

// A resource ID of a set's binding: file hash, extension word, folder hash.
struct AnimationSetBinding {
  uint32_t m_file = 0;
  uint32_t m_ext = 0;
  uint32_t m_dir = 0;
};

class AnimationSetDataSingleton : public QXTSingletonSDM<AnimationSetDataSingleton> {
 public:
  using SetList = QXTArray<AnimationSetRecord*>;  // owned records
  struct VariableOverride {
    QXFixedString m_name;
    int32_t m_value = 0;
  };
  using Overrides = QXTArray<VariableOverride>;
  using AttackList = QXTArray<AnimationSetAttack*>;

  // Whether the set is the one asked for by name under the overrides (else
  // the graph's variables).
  static bool MatchesSet(const AnimationSetRecord& set, const QXFixedString& name, const Overrides& overrides,
                         QXhkbAnimationGraph* graph);
  // The first set of the project that matches; null when none does or the
  // project is not known (setCount is written only for a known project).
  const AnimationSetRecord* FindMatchingSet(const QXFixedString& project, const QXFixedString& name,
                                            const Overrides& overrides, QXhkbAnimationGraph* graph,
                                            uint32_t* setCount) const;
  // The attack entries of the set matching the overrides under the empty
  // name; a project's only set when none matches; else null.
  const AttackList* GetAttackEntries(const QXFixedString& project, const Overrides& overrides) const;
  // The project's sets, null when the project is not known.
  const SetList* GetProjectSets(const QXFixedString& project) const;
  uint32_t GetProjectCount() const { return m_projects.GetCount(); }

  // Reads one set block from lines into set; false (set left to be removed)
  // when the block fails.
  static bool ReadSetBlock(class AnimationTextFileLines& lines, AnimationSetRecord& set);
  // Fills a set's file IDs from its kept bindings (once per set).
  static void BuildFileIDs(const QXTArray<AnimationSetBinding>& bindings, AnimationSetFileIDs& out);
  // The project key of a listed name: its file part cut at its last '.'.
  static std::string ProjectKey(const char* listedName);

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<AnimationSetDataSingleton>;
  AnimationSetDataSingleton();
  ~AnimationSetDataSingleton();
  bool ReadSingleFile();
  void ReadFolderForm();
  // Adds the project's list unless it is empty (the list is deleted then).
  void AddProject(const std::string& key, SetList* sets);

  QXTHashMap<QXFixedString, SetList*> m_projects;
};
