#pragma once
// MRScript::FragmentScriptMap: the editor's registry of script fragments.
// Per form (by form ID) it keeps the form's fragment data object (one kind
// per form type: topic info, package, perk, scene, quest) with its fragment
// script's name, and per fragment script name the parsed source file
// ("<name>.osc" in the script source folder) met so far. Form dialogs read
// and replace a form's fragments through it, ask whether the user's edits
// differ, save the source (with a backup when the data fails validation),
// test-compile edits, and copy, rename or move fragment scripts between
// forms; the attached-script data reader hands it the fragments of loaded
// forms. MondrelVM owns the one map of the editor.
//
// Every public operation holds the map's recursive lock for its whole run
// (file writes and compiler runs included). A script name that is no script
// name (letters, digits and '_', at most 259 characters) is kept as given
// but never becomes a path: its source is not read, written or deleted
// (one SCRIPTS warning when it enters the map).
//
// The operations are split by concern: entries and names
// (FragmentScriptMap.cpp), each kind's fragments and their comparison
// (FragmentScriptMapFragments.cpp), sources, version control and test
// compiles (FragmentScriptMapSource.cpp), copy, rename and remap
// (FragmentScriptMapCopy.cpp).

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"
#include "Mondrel/Script/Fragments/FragmentKeyTable.h"
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"
#include "Mondrel/Script/Fragments/PhaseFragments.h"
#include "Mondrel/Script/Fragments/StageFragments.h"
#include "QXCore/QXSpinLock.h"

class VLTBaseAlias;

namespace MRScript {

class ScriptVersionControl;

class FragmentScriptMap {
 public:
  using DataPointer = FragmentSystem::BaseObjectFragmentData::Pointer;
  using SourcePointer = FragmentSystem::FragmentSourceFile::Pointer;
  using FragmentPointer = FragmentScriptInfo::Pointer;
  // A perk's entry points or a scene's actions by key.
  using KeyedFragments = FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>;
  using PhaseTable = FragmentKeyTable<uint32_t, FragmentSystem::PhaseFragments::Pointer>;
  using StageTable = FragmentKeyTable<uint32_t, FragmentSystem::StageFragments::Pointer>;
  using QuestAliases = std::vector<const VLTBaseAlias*>;
  // Old form ID -> new form ID; old script name -> new script name.
  using FormIDTable = FragmentKeyTable<uint32_t, uint32_t>;
  using NameTable = FragmentKeyTable<std::string, std::string, SameTextEqual>;
  // The local time of a backup's stamp.
  using Clock = std::function<std::time_t()>;

  static constexpr const char* kFragmentErrorCaption = "Ostrel Fragment Error";

  FragmentScriptMap();
  FragmentScriptMap(const FragmentScriptMap&) = delete;
  FragmentScriptMap& operator=(const FragmentScriptMap&) = delete;
  ~FragmentScriptMap();

  // ---- entries and names (FragmentScriptMap.cpp) ----
  // Makes the form's entry of its kind, replacing any previous one: name, or
  // when name is empty one generated from "sDLCPrefix:Ostrel", the kind
  // prefix, the editor ID and form ID (MakeScriptName), the first attempt
  // whose name has no cached source (attempt 255 is taken regardless). out
  // receives the new data object, null for a missing form or a form type
  // without fragments.
  void CreateFragmentScript(uint32_t formID, const std::string& name, DataPointer& out);
  // The form's fragment script name, "" without an entry.
  std::string GetScriptName(uint32_t formID) const;
  bool HasEntry(uint32_t formID) const;
  // A new present fragment "Fragment_<n>" of the form's script (n is the
  // entry's next fragment index, which then counts on), its code marked as
  // loaded; the entry is made when missing. Null when no entry can be made.
  void AddFragment(uint32_t formID, FragmentPointer& out);
  // Drops the form's entry (its cached source, source and compiled files stay).
  void RemoveFormFragments(uint32_t formID);
  // Drops every entry and cached source (the data is cleared; no file is touched).
  void Clear();
  // The form's data object (shared), null without an entry.
  DataPointer GetFragmentData(uint32_t formID) const;
  // The cached source of a script name, null when none is cached.
  SourcePointer GetCachedSource(const std::string& name) const;

  // "TIF", "QF", "PF", "PRKF", "SF" by form type; null for other types.
  static const char* GetKindPrefix(uint32_t formType);
  // "<dlc>_<kind>_<editor ID>_<form ID>[_<attempt>]" ("<kind>_..." without a
  // DLC prefix), the form ID as 8 upper-case hexadecimal digits, attempt 0
  // without a suffix; the editor ID is cut so that the name has at most 38
  // characters (37 without a prefix). A prefix over 4 characters (set by
  // hand in the INI file) is cut to 4.
  static std::string MakeScriptName(const char* dlcPrefix, const char* kindPrefix, const char* editorID,
                                    uint32_t formID, uint32_t attempt);
  // Letters, digits and '_', 1 to 259 characters: a name usable as a file name.
  static bool IsValidScriptName(const std::string& name);

  // ---- each kind's fragments (FragmentScriptMapFragments.cpp) ----
  // Get: the outputs are emptied (a scene's tables only when it has data),
  // then filled with the form's records (shared; tables copied entry by
  // entry); false when the form has no data of the kind.
  bool GetTopicInfoFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end) const;
  bool GetPackageFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                           FragmentPointer& change) const;
  bool GetPerkFragments(uint32_t formID, KeyedFragments& entryPoints) const;
  bool GetSceneFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end, KeyedFragments& actions,
                         PhaseTable& phases) const;
  bool GetQuestFragments(uint32_t formID, StageTable& stages) const;
  // Assign: finds or makes the entry and, when it is of the kind, replaces
  // its fragments by the given records (shared) without touching the source.
  void AssignTopicInfoFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end);
  void AssignPackageFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                              const FragmentPointer& change);
  void AssignPerkFragments(uint32_t formID, const KeyedFragments& entryPoints);
  void AssignSceneFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                            const KeyedFragments& actions, const PhaseTable& phases);
  void AssignQuestFragments(uint32_t formID, const StageTable& stages);
  // The quest data's alias types from the aliases (FragmentSourceFile::BuildAliasProperties).
  void AssignQuestAliases(uint32_t formID, const QuestAliases& aliases);
  // Set and reload: the entry (made of the kind when missing; another kind
  // is left alone) takes name and re-reads its source: loaded copies of the
  // given fragments with their code from the file, or, when the file cannot
  // be read, the given records as they are.
  void SetTopicInfoFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                             const FragmentPointer& end);
  void SetPackageFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                           const FragmentPointer& end, const FragmentPointer& change);
  void SetPerkFragments(uint32_t formID, const std::string& name, const KeyedFragments& entryPoints);
  void SetSceneFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                         const FragmentPointer& end, const KeyedFragments& actions, const PhaseTable& phases);
  void SetQuestFragments(uint32_t formID, const std::string& name, const StageTable& stages);
  // True when the user's fragments differ from the stored ones (without an
  // entry of the kind: when anything is given); stops at the first difference.
  bool TopicInfoFragmentsDiffer(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end) const;
  bool PackageFragmentsDiffer(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                              const FragmentPointer& change) const;
  bool SceneFragmentsDiffer(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                            const KeyedFragments& actions, const PhaseTable& phases) const;
  bool PerkFragmentsDiffer(uint32_t formID, const KeyedFragments& entryPoints) const;
  bool QuestFragmentsDiffer(uint32_t formID, const StageTable& stages) const;
  bool QuestAliasesDiffer(uint32_t formID, const QuestAliases& aliases) const;

  // ---- sources, version control, test compiles (FragmentScriptMapSource.cpp) ----
  // Re-reads the form's source into its fragments (nothing without an entry).
  void ReloadFragments(uint32_t formID);
  // Writes the form's source (reparse: read the file first, keeping the
  // user's text around the marker block). When the fragments fail
  // validation the old source is first copied to
  // "<source>Backup/<name>_BACKUP_<stamp>.osc" and a box says so. False
  // without an entry or when the write fails.
  bool SaveFragmentScript(uint32_t formID, bool reparse);
  // False only when another user has the form's source open.
  bool CanEditFragmentScript(uint32_t formID);
  // Checks the source out and locks it (or adds it); false without a script.
  bool CheckOutFragmentScript(uint32_t formID);
  // Submits the open sources of the forms in one changelist; true when none has a script.
  bool CheckInFragmentScripts(std::vector<uint32_t> formIDs, const char* description);
  // Reverts the form's source when open here and reloads its fragments; false without a script.
  bool RevertFragmentScript(uint32_t formID);
  // Compile the fragments as the user has them from "<source>temp/"
  // (imports: that folder, then the source folder) without saving the
  // form's source; text receives the compiler's messages or what failed.
  bool TestCompileTopicInfoFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                                     std::string& text);
  bool TestCompilePackageFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                                   const FragmentPointer& change, std::string& text);
  bool TestCompileSceneFragments(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                                 const KeyedFragments& actions, const PhaseTable& phases, std::string& text);
  bool TestCompilePerkFragments(uint32_t formID, const KeyedFragments& entryPoints, std::string& text);
  bool TestCompileQuestFragments(uint32_t formID, const QuestAliases& aliases, const StageTable& stages,
                                 std::string& text);
  // The clock of the backup stamps (the system clock by default; null restores it).
  void SetClock(Clock clock);

  // ---- copy, rename, remap (FragmentScriptMapCopy.cpp) ----
  // The destination gets a new entry named name (generated when empty) with
  // copies of the source's fragments and a new source that keeps the old
  // one's text around the markers, written once checked out (the caller
  // compiles it). Nothing when version control refuses the destination's script.
  void CopyFragments(uint32_t sourceID, uint32_t destinationID, const std::string& name);
  // Moves the form's fragments to a script of the new name; the old source
  // and compiled script go only once the copy happened. False for an empty
  // or invalid name, the same name, or a refused copy.
  bool RenameFragmentScript(uint32_t formID, const std::string& name);
  // For each old -> new form with an entry: the new form takes copies of
  // the fragments under a generated name, and only then the old entry, its
  // source and compiled script go; renamed gets old name -> new name.
  void RemapFragmentScripts(const FormIDTable& forms, NameTable& renamed);

 private:
  // A new, unnamed data object of the form type's kind; null for a type without fragments.
  static DataPointer NewData(uint32_t formType);
  // The entry of formID, null without one (lock held).
  FragmentSystem::BaseObjectFragmentData* Find(uint32_t formID) const;
  // The entry, made unnamed when missing (null when it cannot be made).
  FragmentSystem::BaseObjectFragmentData* FindOrCreate(uint32_t formID);
  // The cached source of name, made for formID and cached when missing;
  // null for a name that is no script name.
  SourcePointer SourceFor(const std::string& name, uint32_t formID);
  // The set-and-reload step for any kind: the entry (made of kind when
  // missing), emptied and named, with its source parsed; null when the
  // entry is of another kind. parsed tells whether the file was read.
  FragmentSystem::BaseObjectFragmentData* PrepareReload(uint32_t formID, uint32_t formType, const std::string& name,
                                                        SourcePointer& source, bool& parsed);
  // The SCRIPTS warning for an invalid name entering the map.
  static void WarnInvalidName(const std::string& name, uint32_t formID);
  // "%s (%08X)" of the form's editor ID and form ID, "<unknown form> (%08X)" without a form.
  static std::string DescribeForm(uint32_t formID);
  // Builds a temporary source of the entry's script with the fragments
  // that fill adds, writes it into "<source>temp/" and compiles it.
  bool TestCompile(uint32_t formID, uint32_t formType, const char* kindName,
                   const std::function<void(FragmentSystem::FragmentSourceFile&)>& fill, std::string& text);
  // Makes the backup of a source that failed validation and tells the user.
  void BackUpSource(uint32_t formID, const std::string& name);

  // The copy of CopyFragments; true when the new source was written (and
  // then compiled when compile is set). With restoreUnwritten the
  // destination's old entry comes back otherwise (a refused copy always puts
  // it back).
  bool CopyAndWrite(uint32_t sourceID, uint32_t destinationID, const std::string& name, bool restoreUnwritten,
                    bool compile);
  // The old script of a rename (marked for delete) or a remap (reverted when
  // open here): its cached source, source file and compiled file go.
  void DeleteScriptFiles(const std::string& name, bool revertOnly);
  // The script VM object's source and compiled folders (ending in '/'), its
  // version control while that is on (null otherwise).
  static std::string SourceFolder();
  static std::string CompiledFolder();
  static const ScriptVersionControl* VersionControl();
  // Script names key the cache ignoring case.
  static std::string CacheKey(const std::string& name);

  std::unordered_map<uint32_t, DataPointer> m_fragmentData;
  std::unordered_map<std::string, SourcePointer> m_sourceCache;
  mutable QXSpinLock m_lock;
  Clock m_clock;
};

}  // namespace MRScript
