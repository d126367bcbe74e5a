#pragma once
// MRScript::FragmentScriptMap: for each form that has script fragments (a
// perk's activation choices, a package's stages, ...) the form's fragment
// script: its name and its fragments keyed by fragment ID, with a running
// counter for the names of new fragments. Kept by MondrelVM; every call
// takes the map's spin lock, so panes on other threads may ask too.
//
// The fragment script's source ("<name>.osc" in the script source folder)
// is, until the script language defines it, a plain text of the named
// fragments:
//
//   ScriptName <name>
//   ; Fragment <id> <fragment name>
//   Function <fragment name>()
//   <code>
//   EndFunction
//
// one block per fragment in ID order.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Mondrel/Script/BaseObjectFragmentData.h"
#include "Mondrel/Script/FragmentKeyTable.h"
#include "Mondrel/Script/FragmentScriptInfo.h"
#include "Mondrel/Script/PhaseFragments.h"
#include "Mondrel/Script/StageFragments.h"
#include "QXCore/QXSpinLock.h"

namespace MRScript {

struct FragmentEntry {
  std::string m_name;
  std::string m_code;
  // Stores text as the code when the fragment has a name.
  void SetCode(const std::string& text) {
    if (!m_name.empty()) m_code = text;
  }
  bool operator==(const FragmentEntry& other) const { return m_name == other.m_name && m_code == other.m_code; }
};

// Fragments by fragment ID.
using FragmentTable = std::map<uint16_t, FragmentEntry>;

class FragmentScriptMap {
 public:
  // Adds a fragment named "Fragment_%d" (the form's running counter) to the
  // form's fragment script, making the entry when missing; the new fragment.
  FragmentEntry AddFragment(uint32_t formID);
  // The source file ("<name>.osc") may be written: false without a fragment
  // script. With the scripts' version control on, an existing source is
  // checked out and locked (or added); without it, it must be writable.
  bool CheckOutFragmentScript(uint32_t formID);
  // False only when another user has the form's fragment script open.
  bool CanEditFragmentScript(uint32_t formID);
  // Submits the open fragment scripts of the forms in one changelist (true
  // when none has one).
  bool CheckInFragmentScripts(const std::vector<uint32_t>& formIDs, const char* description);
  // Reverts the form's fragment script when it is open here; false without one.
  bool RevertFragmentScript(uint32_t formID);
  bool FragmentsDiffer(uint32_t formID, const FragmentTable& table) const;
  // Copies the stored fragments (empties table first).
  void GetFragments(uint32_t formID, FragmentTable& table) const;
  // "" when the form has none.
  std::string GetScriptName(uint32_t formID) const;
  // Writes the source into the script source folder; false without a
  // fragment script or when the file cannot be written (a file that was
  // there is kept as "<name>.osc.bak" until the new one is written).
  bool SaveFragmentScript(uint32_t formID, bool keepBackup);
  // Replaces the fragments, making the entry when missing.
  void SetFragments(uint32_t formID, const FragmentTable& table);
  // Names the form's fragment script when it has none: name, or when name is
  // empty one generated from "sDLCPrefix:Ostrel", the kind prefix of the
  // form's type, its editor ID and form ID (MakeScriptName), taking the
  // first attempt whose name no other form's fragment script has. False for a
  // missing form, a type without fragments or a name that is no script name.
  bool CreateFragmentScript(uint32_t formID, const std::string& name);
  // "TIF", "QF", "PF", "PRKF", "SF" by form type; null for other types.
  static const char* GetKindPrefix(uint32_t formType);
  // "<dlc>_<kind>_<editor ID>_<form ID>[_<attempt>]" ("<kind>_..." without a
  // DLC prefix), the form ID as 8 upper-case hexadecimal digits, attempt 0
  // without a suffix; the editor ID is cut so that the name has at most 38
  // characters (37 without a prefix). A prefix over 4 characters (set by
  // hand in the INI file) is cut to 4.
  static std::string MakeScriptName(const char* dlcPrefix, const char* kindPrefix, const char* editorID,
                                    uint32_t formID, uint32_t attempt);
  // False for an empty name. Makes name the form's fragment script. When
  // the form had another one, its source moves: the new source is checked
  // out and written first, and only then are the old source (through
  // version control) and compiled script deleted; when the new one cannot
  // be written the form keeps its old script. True when the name changed.
  bool SetFragmentScript(uint32_t formID, const std::string& name);
  // Builds the source from table into "temp/" under the source folder,
  // compiles it (imports: that folder, then the source folder) and deletes
  // it; whether it compiled, with the compiler's messages.
  bool TestCompileFragments(uint32_t formID, const FragmentTable& table, std::string& message);

  // A copied or duplicated form takes the source's whole entry (nothing for
  // the same ID or 0); forgetting drops it.
  void CopyEntry(uint32_t sourceID, uint32_t targetID);
  void RemoveEntry(uint32_t formID);
  bool HasEntry(uint32_t formID) const;
  // The form's entry goes with its fragments (its source and compiled files stay).
  void RemoveFormFragments(uint32_t formID) { RemoveEntry(formID); }

  // ---- the fragments of each kind, as the attached-script data holds them ----
  using FragmentPointer = FragmentScriptInfo::Pointer;
  using KeyedFragments = FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>;
  using PhaseTable = FragmentKeyTable<uint32_t, FragmentSystem::PhaseFragments::Pointer>;
  using StageTable = FragmentKeyTable<uint32_t, FragmentSystem::StageFragments::Pointer>;
  // Empty the outputs, then hand out the form's records (shared) when it has
  // fragment data of the kind; false otherwise.
  bool GetTopicInfoFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end) const;
  bool GetPackageFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                           FragmentPointer& change) const;
  bool GetPerkFragments(uint32_t formID, KeyedFragments& entryPoints) const;
  bool GetSceneFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end, KeyedFragments& actions,
                         PhaseTable& phases) const;
  bool GetQuestFragments(uint32_t formID, StageTable& stages) const;
  // Make the form's fragment data of the kind when missing (an entry of
  // another kind is left alone) and give it the name and the records.
  void SetTopicInfoFragments(uint32_t formID, const std::string& scriptName, const FragmentPointer& begin,
                             const FragmentPointer& end);
  void SetPackageFragments(uint32_t formID, const std::string& scriptName, const FragmentPointer& begin,
                           const FragmentPointer& end, const FragmentPointer& change);
  void SetPerkFragments(uint32_t formID, const std::string& scriptName, const KeyedFragments& entryPoints);
  void SetSceneFragments(uint32_t formID, const std::string& scriptName, const FragmentPointer& begin,
                         const FragmentPointer& end, const KeyedFragments& actions, const PhaseTable& phases);
  void SetQuestFragments(uint32_t formID, const std::string& scriptName, const StageTable& stages);

  // The source text of a fragment script.
  static std::string BuildSource(const std::string& scriptName, const FragmentTable& table);
  // A name usable as a file name (letters, digits, '_'): others are refused,
  // so a script name never reaches outside the script folders.
  static bool IsValidScriptName(const std::string& name);

 private:
  struct Entry {
    std::string m_name;
    FragmentTable m_fragments;
    uint32_t m_counter = 0;
    FragmentSystem::BaseObjectFragmentData::Pointer m_data;
  };
  // The entry's data as Kind (made when the entry has none); null for another kind.
  template <class Kind>
  Kind* SetKind(uint32_t formID, const std::string& scriptName);
  template <class Kind>
  const Kind* GetKind(uint32_t formID) const;
  mutable QXSpinLock m_lock;
  std::unordered_map<uint32_t, Entry> m_entries;
};

}  // namespace MRScript
