/*
 * Loads each project's animation sets once, at construction, from either the single file or the
 * folder form, and then answers which set fits a name and a group of variable values. Both readers
 * pass each set through ReadSetBlock and give the finished list to AddProject, which puts it in
 * m_projects. That map owns the lists and their sets until the singleton is destroyed. Lookups go
 * through GetProjectSets and test sets in the order they were read, so file order decides between
 * several that fit.
 */
#include "QRNShared/Animation/AnimationSetDataSingleton.h"

#include <cstdlib>
#include <cstring>

#include "QRNShared/Animation/AnimationTextFileLines.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kSetDataFolder = "Meshes/AnimationSetData/";
constexpr const char* kSetDataSingleFile = "Meshes/AnimationSetDataSingleFile.txt";
// Used for counts and file or project names in the lists; lines inside a set block get the larger
// size below.
constexpr uint32_t kSetListLine = 260;
constexpr uint32_t kSetBlockLine = 512;

// Strips the end only, so leading blanks stay part of a name. strchr also finds the terminating
// zero, so trailing zero bytes are removed too.
std::string TrimSetDataLine(std::string text) {
  while (!text.empty() && std::strchr("\t\n\r ", text.back()) != nullptr) text.pop_back();
  return text;
}

// The next line of a set block; false at the end of the file.
bool NextSetLine(AnimationTextFileLines& lines, std::string& line) {
  // Testing for the end before reading lets callers tell a blank line from the end of the file.
  if (lines.AtEnd()) return false;
  lines.Next(kSetBlockLine, line);
  return true;
}

int32_t SetLineInt(const std::string& line) { return int32_t(std::atoi(line.c_str())); }

// A count line: negative counts read as none.
uint32_t SetLineCount(const std::string& line) {
  // Text without a number also reads as none, so "-3" and "abc" both give 0.
  const long value = std::atol(line.c_str());
  return value > 0 ? uint32_t(value) : 0u;
}

}  // namespace

// The record owns its attacks, including those of a set whose reading stopped half way.
AnimationSetRecord::~AnimationSetRecord() {
  for (uint32_t i = 0; i < m_attacks.GetSize(); ++i) delete m_attacks[i];
}

// Drops the folder and the extension but keeps the case: "Wolf\WolfProject.txt" gives
// "WolfProject". A null name gives an empty key.
std::string AnimationSetDataSingleton::ProjectKey(const char* listedName) {
  std::string name = listedName != nullptr ? listedName : "";
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Groups file ids by folder in two passes, one to count and one to fill. Bindings (dir 7, file 1),
// (dir 9, file 2), (dir 7, file 3) become directories 7, 9 and file lists {1, 3}, {2}. Both arrays
// share one index, so they must keep the same order. Extensions are not carried over.
void AnimationSetDataSingleton::BuildFileIDs(const QXTArray<AnimationSetBinding>& bindings, AnimationSetFileIDs& out) {
  if (!out.m_directories.IsEmpty() || !out.m_files.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "Precondition: This function should only be called once per FileIDData.");
    return;
  }
  // Bindings per folder, folders in order of first appearance.
  QXTSmallArray<uint32_t, 24 * sizeof(uint32_t)> folders, counts;
  for (uint32_t i = 0; i < bindings.GetSize(); ++i) {
    const AnimationSetBinding& binding = bindings[i];
    if (binding.m_file == 0 && binding.m_ext == 0 && binding.m_dir == 0) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "Precondition: There should be no empty bsresource id's passed in to the function.");
      continue;
    }
    uint32_t at = 0;
    while (at < folders.GetSize() && folders[at] != binding.m_dir) ++at;
    if (at == folders.GetSize()) {
      folders.Add(binding.m_dir);
      counts.Add(0);
    }
    ++counts[at];
  }
  out.m_directories.SetAllocSize(folders.GetSize());
  for (uint32_t i = 0; i < folders.GetSize(); ++i) out.m_directories.Add(folders[i]);
  out.m_files.SetSize(folders.GetSize());
  // The counts from the first pass size each list before it is filled.
  for (uint32_t i = 0; i < folders.GetSize(); ++i) out.m_files[i].SetAllocSize(counts[i]);
  for (uint32_t i = 0; i < bindings.GetSize(); ++i) {
    const AnimationSetBinding& binding = bindings[i];
    // This must skip the same bindings as the first pass, or the folder search below could miss.
    if (binding.m_file == 0 && binding.m_ext == 0 && binding.m_dir == 0) continue;
    uint32_t at = 0;
    while (at < out.m_directories.GetSize() && out.m_directories[at] != binding.m_dir) ++at;
    if (at == out.m_directories.GetSize()) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "Precondition: This directory should already have been added to the directory array.");
      continue;
    }
    out.m_files[at].Add(binding.m_file);
  }
}

// Reads the parts in fixed order: optional version, names, conditions, attacks, bindings. The
// reader is left after the last line used, which is how blocks follow one another in the single
// file. On false the set may be partly filled and the caller deletes it.
bool AnimationSetDataSingleton::ReadSetBlock(AnimationTextFileLines& lines, AnimationSetRecord& set) {
  std::string line;
  if (!NextSetLine(lines, line) || line.empty()) return false;
  int32_t version = 0;
  // "V3" gives version 3 and the name count comes on the next line. Without a version line, this
  // first line is already the name count and version stays 0.
  if (line[0] == 'V') {
    version = SetLineInt(line.substr(1));
    if (!NextSetLine(lines, line)) return false;
  }
  const uint32_t names = SetLineCount(line);
  for (uint32_t i = 0; i < names; ++i) {
    if (!NextSetLine(lines, line)) return false;
    set.m_names.Add(QXFixedString(TrimSetDataLine(line).c_str()));
  }
  // A set without names answers to the empty name, which MatchesSet looks for when it gets neither
  // a name nor overrides.
  if (set.m_names.IsEmpty()) set.m_names.Add(QXFixedString(""));

  if (!NextSetLine(lines, line)) return false;
  const uint32_t conditions = SetLineCount(line);
  for (uint32_t i = 0; i < conditions; ++i) {
    std::string variable, low, high;
    // Leaves the loop instead of returning, so that the shortfall is warned about first.
    if (!NextSetLine(lines, variable) || !NextSetLine(lines, low) || !NextSetLine(lines, high)) break;
    AnimationSetCondition condition;
    condition.m_variable = TrimSetDataLine(variable).c_str();
    condition.m_min = SetLineInt(low);
    condition.m_max = SetLineInt(high);
    set.m_conditions.Add(condition);
  }
  if (set.m_conditions.GetSize() < conditions)
    ReportWarning(WarningCategory::Animation, "Tried to load %d variables, but only loaded %d", int(conditions),
                  int(set.m_conditions.GetSize()));
  // All conditions of a set must hold, so one with some missing would match too widely.
  if (set.m_conditions.GetSize() < conditions) return false;

  if (!NextSetLine(lines, line)) return false;
  const uint32_t attacks = SetLineCount(line);
  for (uint32_t i = 0; i < attacks; ++i) {
    std::string event, flag, count;
    if (!NextSetLine(lines, event) || !NextSetLine(lines, flag) || !NextSetLine(lines, count)) return false;
    auto* attack = new AnimationSetAttack();
    // Added before it is filled, so the set's destructor frees it if a later read fails.
    set.m_attacks.Add(attack);
    attack->m_event = TrimSetDataLine(event).c_str();
    attack->m_flag = SetLineInt(flag) > 0;
    const uint32_t clips = SetLineCount(count);
    for (uint32_t c = 0; c < clips; ++c) {
      if (!NextSetLine(lines, line)) return false;
      // Made on the first clip only; a null m_clips means the attack lists none.
      if (!attack->m_clips) attack->m_clips = std::make_unique<QXTSmallArray<QXFixedString, sizeof(QXFixedString)>>();
      attack->m_clips->Add(QXFixedString(TrimSetDataLine(line).c_str()));
    }
  }

  if (!NextSetLine(lines, line)) return false;
  const uint32_t bindings = SetLineCount(line);
  QXTArray<AnimationSetBinding> kept;
  for (uint32_t i = 0; i < bindings; ++i) {
    if (version <= 2) {
      // Older blocks give one line per binding, which is not kept.
      if (!NextSetLine(lines, line)) break;
      continue;
    }
    std::string dir, file, ext;
    if (!NextSetLine(lines, dir) || !NextSetLine(lines, file) || !NextSetLine(lines, ext)) break;
    AnimationSetBinding binding;
    // Base 0 lets the prefix choose the notation: "0x1F" and "31" both give 31, and "010" gives 8.
    binding.m_dir = uint32_t(std::strtoul(dir.c_str(), nullptr, 0));
    binding.m_file = uint32_t(std::strtoul(file.c_str(), nullptr, 0));
    binding.m_ext = uint32_t(std::strtoul(ext.c_str(), nullptr, 0));
    if (binding.m_dir == 0 && binding.m_file == 0 && binding.m_ext == 0) continue;
    kept.Add(binding);
  }
  // Skipped all-zero bindings count as not loaded. With 5 listed and one all zero this warns about
  // 4, yet the set is still accepted.
  if (kept.GetSize() < bindings)
    ReportWarning(WarningCategory::Animation, "Tried to load %d bindings, but only loaded %d", int(bindings),
                  int(kept.GetSize()));
  // At least one kept binding is required, so blocks of version 2 or lower are refused here after
  // their lines have been read past.
  if (kept.IsEmpty()) return false;
  BuildFileIDs(kept, set.m_fileIDs);
  return true;
}

// Takes ownership of sets on every path: the list is either stored or deleted.
void AnimationSetDataSingleton::AddProject(const std::string& key, SetList* sets) {
  // A project without usable sets gets no entry, so a stored list holds at least one set.
  if (sets->IsEmpty()) {
    delete sets;
    return;
  }
  const QXFixedString name(key.c_str());
  SetList* earlier = nullptr;
  if (m_projects.Lookup(name, earlier)) {
    // A project listed twice keeps its first sets.
    for (uint32_t i = 0; i < sets->GetSize(); ++i) delete (*sets)[i];
    delete sets;
    return;
  }
  m_projects.Insert(name, sets);
}

// The file holds a project count, the project names, then for each project in the same order a
// file count, the file names and one block per file. False means only that the file did not open,
// and nothing was added.
bool AnimationSetDataSingleton::ReadSingleFile() {
  AnimationTextFileLines lines;
  if (!lines.Open(kSetDataSingleFile)) return false;
  std::string line;
  lines.Next(kSetListLine, line);
  // Counts are cut to 16 bits, so 65537 reads as 1.
  const uint32_t projects = uint16_t(std::atoi(line.c_str()));
  std::vector<std::string> names;
  for (uint32_t i = 0; i < projects && !lines.AtEnd(); ++i) {
    lines.Next(kSetListLine, line);
    names.push_back(TrimSetDataLine(line));
  }
  for (const std::string& project : names) {
    if (lines.AtEnd()) break;
    lines.Next(kSetListLine, line);
    const uint32_t files = uint16_t(std::atoi(line.c_str()));
    // The file names are only read past, to reach the blocks that follow them.
    for (uint32_t i = 0; i < files && !lines.AtEnd(); ++i) lines.Next(kSetListLine, line);
    auto* sets = new SetList();
    // Needs no end check of its own: at the end of the file ReadSetBlock returns false and the new
    // record is deleted.
    for (uint32_t i = 0; i < files; ++i) {
      auto* set = new AnimationSetRecord();
      if (ReadSetBlock(lines, *set))
        sets->Add(set);
      else
        delete set;
    }
    AddProject(ProjectKey(project.c_str()), sets);
  }
  return true;
}

void AnimationSetDataSingleton::ReadFolderForm() {
  AnimationTextFileLines list;
  if (!list.Open(std::string(kSetDataFolder) + "DirList.txt")) return;
  std::string line;
  while (list.Next(kSetListLine, line) != 0) {
    const std::string listed = TrimSetDataLine(line);
    AnimationTextFileLines files;
    // A blank entry or a list file that does not open skips that project only.
    if (listed.empty() || !files.Open(kSetDataFolder + listed)) continue;
    // Set files lie in the folder of their list file.
    const size_t slash = listed.find_last_of("\\/");
    // The listed name's separator is kept: "Wolf\Wolf.txt" gives the set folder followed by
    // "Wolf\".
    const std::string folder = kSetDataFolder + (slash == std::string::npos ? std::string() : listed.substr(0, slash + 1));
    auto* sets = new SetList();
    std::string setName;
    while (files.Next(kSetListLine, setName) != 0) {
      AnimationTextFileLines block;
      const std::string name = TrimSetDataLine(setName);
      if (name.empty() || !block.Open(folder + name)) continue;
      auto* set = new AnimationSetRecord();
      if (ReadSetBlock(block, *set))
        sets->Add(set);
      else
        delete set;
    }
    AddProject(ProjectKey(listed.c_str()), sets);
  }
}

AnimationSetDataSingleton::AnimationSetDataSingleton() : m_projects(16) {
  const AnimationSettings::INISetting* collated = AnimationSettings::LoadCollatedAnimTextData();
  // The setting turned off goes straight to the folder form. Turned on or missing, it tries the
  // single file first and uses the folder form only when that does not open.
  if (collated != nullptr && !collated->GetBool()) {
    ReadFolderForm();
  } else if (!ReadSingleFile()) {
    ReadFolderForm();
  }
}

// The map holds plain pointers, so lists and sets are deleted by hand; each set then frees its
// attacks.
AnimationSetDataSingleton::~AnimationSetDataSingleton() {
  for (auto it = m_projects.Begin(); !it.IsEnd(); it.Next()) {
    SetList* sets = *it.GetValue();
    for (uint32_t i = 0; i < sets->GetSize(); ++i) delete (*sets)[i];
    delete sets;
  }
}

// A given name must be among the set's names. An empty name with overrides skips the name test and
// chooses by conditions alone; an empty name without overrides needs a set that lists the empty
// name. In each case all conditions must hold as well.
bool AnimationSetDataSingleton::MatchesSet(const AnimationSetRecord& set, const QXFixedString& name,
                                           const Overrides& overrides, QXhkbAnimationGraph* graph) {
  const bool emptyName = name.c_str() == nullptr || name.c_str()[0] == '\0';
  if (!emptyName || overrides.IsEmpty()) {
    // Turns a null string into "" so that it compares with the empty name ReadSetBlock adds.
    const QXFixedString wanted = emptyName ? QXFixedString("") : name;
    bool listed = false;
    for (uint32_t i = 0; i < set.m_names.GetSize() && !listed; ++i) listed = set.m_names[i] == wanted;
    if (!listed) return false;
  } else if (set.m_conditions.IsEmpty()) {
    // Without this, a set with no conditions would match any overrides.
    return false;
  }
  for (uint32_t i = 0; i < set.m_conditions.GetSize(); ++i) {
    const AnimationSetCondition& condition = set.m_conditions[i];
    bool found = false;
    int32_t value = 0;
    for (uint32_t o = 0; o < overrides.GetSize() && !found; ++o) {
      if (overrides[o].m_name == condition.m_variable) {
        value = overrides[o].m_value;
        found = true;
      }
    }
    // An override wins over the graph's value. With neither an override nor a graph the variable
    // is unknown and the condition fails.
    if (!found && graph != nullptr) found = graph->GetVariableWord(condition.m_variable.c_str(), value);
    // Both bounds are included: with 1 to 3, the values 1 and 3 pass and 4 fails.
    if (!found || value < condition.m_min || value > condition.m_max) return false;
  }
  return true;
}

const AnimationSetDataSingleton::SetList* AnimationSetDataSingleton::GetProjectSets(const QXFixedString& project) const {
  SetList* sets = nullptr;
  return m_projects.Lookup(project, sets) ? sets : nullptr;
}

// setCount is written once the project is known, even if no set matches, and left alone for an
// unknown project.
const AnimationSetRecord* AnimationSetDataSingleton::FindMatchingSet(const QXFixedString& project,
                                                                     const QXFixedString& name,
                                                                     const Overrides& overrides,
                                                                     QXhkbAnimationGraph* graph,
                                                                     uint32_t* setCount) const {
  const SetList* sets = GetProjectSets(project);
  if (sets == nullptr) return nullptr;
  if (setCount != nullptr) *setCount = sets->GetSize();
  for (uint32_t i = 0; i < sets->GetSize(); ++i)
    if (MatchesSet(*(*sets)[i], name, overrides, graph)) return (*sets)[i];
  return nullptr;
}

// Matches without a name or a graph, so any condition can be met only by an override.
const AnimationSetDataSingleton::AttackList* AnimationSetDataSingleton::GetAttackEntries(
    const QXFixedString& project, const Overrides& overrides) const {
  uint32_t count = 0;
  if (const AnimationSetRecord* set = FindMatchingSet(project, QXFixedString(""), overrides, nullptr, &count))
    return &set->m_attacks;
  const SetList* sets = GetProjectSets(project);
  // A project's only set is used even when its conditions do not hold; with two or more sets and
  // no match the result is null.
  if (sets != nullptr && sets->GetSize() == 1) return &(*sets)[0]->m_attacks;
  return nullptr;
}
