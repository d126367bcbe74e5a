/*
 * Keeps each form's fragment script in memory and moves it to and from disk. An entry has two
 * separate stores under one script name: the code fragments that BuildSource turns into source
 * text, and the kind data that the typed getters and setters exchange. Names come from
 * CreateFragmentScript or SetFragmentScript, and files are written through a temporary file and a
 * rename. Folders and version control are asked from MondrelVM at each use. Methods call one
 * another with the lock held, so it must be re-enterable by the thread that owns it.
 */
#include "Mondrel/Script/FragmentScriptMap.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Mondrel/Script/FragmentScriptInfo.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/PackageFragmentData.h"
#include "Mondrel/Script/PerkFragmentData.h"
#include "Mondrel/Script/QuestFragmentData.h"
#include "Mondrel/Script/SceneFragmentData.h"
#include "Mondrel/Script/TopicInfoFragmentData.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INIPrefSettingCollection.h"

namespace MRScript {

namespace {

namespace fs = std::filesystem;

// The folders MondrelVM names (relative ones against the working folder, the game folder).
fs::path SourceFolder() {
  // Without a VM the default folder is used, so paths can still be built.
  MondrelVM* vm = MondrelVM::GetSingleton();
  return fs::path(vm != nullptr ? vm->GetSourceFolder() : std::string(MondrelVM::kDefaultSourceFolder));
}
fs::path CompiledFolder() {
  MondrelVM* vm = MondrelVM::GetSingleton();
  return fs::path(vm != nullptr ? vm->GetCompiledFolder() : std::string(MondrelVM::kDefaultCompiledFolder));
}

// The scripts' version control when it is on, else null.
const ScriptVersionControl* VersionControl() {
  MondrelVM* vm = MondrelVM::GetSingleton();
  // Points into the VM and is fetched anew for each operation, so switching version control on or
  // off takes effect at the next call. Null stands for both no VM and version control off.
  return vm != nullptr && vm->GetScriptVersionControl().IsEnabled() ? &vm->GetScriptVersionControl() : nullptr;
}

// Writes text beside path and renames it over path, so a failed write
// leaves the old file whole.
bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code error;
  // A failure here is not tested, because opening the temporary file then fails and reports it.
  fs::create_directories(path.parent_path(), error);
  fs::path temporary = path;
  temporary += ".tmp";
  {
    // Binary mode keeps each "\n" as one byte instead of the "\r\n" that Windows text mode would
    // write.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), std::streamsize(text.size()));
    // Pushes buffered text out now, so a full disk shows in the stream state before the old file
    // is replaced.
    out.flush();
    if (!out) {
      // Windows does not delete a file that this stream still has open, so it is closed first. The
      // block around the stream does the same for the rename below.
      out.close();
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

bool FragmentScriptMap::IsValidScriptName(const std::string& name) {
  // The limit counts the bare name, without the ".osc" or ".oex" added later. 259 characters pass
  // and 260 are refused.
  if (name.empty() || name.size() > 259) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The types listed here are the ones that can have a generated script name; null makes
// CreateFragmentScript refuse the form.
const char* FragmentScriptMap::GetKindPrefix(uint32_t formType) {
  switch (formType) {
    case 76:
      return "TIF";
    case 77:
      return "QF";
    case 79:
      return "PF";
    case 92:
      return "PRKF";
    case 122:
      return "SF";
    default:
      return nullptr;
  }
}

std::string FragmentScriptMap::MakeScriptName(const char* dlcPrefix, const char* kindPrefix, const char* editorID,
                                              uint32_t formID, uint32_t attempt) {
  // The preferences allow 4 characters; a longer prefix from the INI file
  // would leave the editor ID a negative budget.
  const std::string dlc = std::string(dlcPrefix != nullptr ? dlcPrefix : "").substr(0, 4);
  const std::string kind = kindPrefix != nullptr ? kindPrefix : "";
  // Holds "_" and up to six digits. CreateFragmentScript stops at 255, so its longest suffix is
  // "_255".
  char suffix[8] = "";
  if (attempt != 0) std::snprintf(suffix, sizeof suffix, "_%u", attempt);
  // The 11 covers eight form ID digits and three underscores. With prefix "AB", kind "QF" and
  // attempt 12 the editor ID gets 38 - 11 - 3 - 2 - 2 = 20 characters, and the name comes to 38.
  // Without a prefix one underscore goes unused, hence 37 at most.
  const int budget = 38 - 11 - int(std::strlen(suffix)) - int(kind.size()) - int(dlc.size());
  const std::string id = std::string(editorID != nullptr ? editorID : "").substr(0, size_t(budget > 0 ? budget : 0));
  char name[260];
  if (dlc.empty()) {
    // Kind "QF", editor ID "MyQuest", form ID 0x1A2B and attempt 1 give "QF_MyQuest_00001A2B_1".
    std::snprintf(name, sizeof name, "%s_%s_%08X%s", kind.c_str(), id.c_str(), formID, suffix);
  } else {
    std::snprintf(name, sizeof name, "%s_%s_%s_%08X%s", dlc.c_str(), kind.c_str(), id.c_str(), formID, suffix);
  }
  return name;
}

bool FragmentScriptMap::CreateFragmentScript(uint32_t formID, const std::string& given) {
  const QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  const char* kind = form != nullptr ? GetKindPrefix(form->GetFormType()) : nullptr;
  if (kind == nullptr) return false;
  // Held from the test for an existing name until the new one is stored, so no other thread can
  // take the same name in between. GetScriptName and SetFragmentScript lock again inside it.
  QXSpinLockGuard guard(&m_lock);
  // An existing name wins over the given one and counts as success; renaming is left to
  // SetFragmentScript.
  if (!GetScriptName(formID).empty()) return true;
  std::string name = given;
  if (name.empty()) {
    const Setting* prefix = INIPrefSettingCollection::GetSingleton()->Find("sDLCPrefix:Ostrel");
    const char* dlc = prefix != nullptr && prefix->GetString() != nullptr ? prefix->GetString() : "";
    // The last attempt is taken even when its name is in use.
    for (uint32_t attempt = 0; attempt <= 255; ++attempt) {
      name = MakeScriptName(dlc, kind, form->GetFormEditorID(), formID, attempt);
      bool taken = false;
      // The form's own entry is left out, so only other forms' names can force a higher attempt.
      for (const auto& [id, entry] : m_entries) taken = taken || (id != formID && SameText(entry.m_name, name));
      if (!taken) break;
    }
  }
  // The form had no name up to here, so this only stores the name and touches no file.
  return SetFragmentScript(formID, name);
}

// Only the counter changes in the map. The new fragment is returned and not stored, so it reaches
// the entry when the caller passes a table holding it to SetFragments.
FragmentEntry FragmentScriptMap::AddFragment(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  Entry& entry = m_entries[formID];
  char name[32];
  // Numbers run from "Fragment_0" and are not reused while the entry lives, even when fragments
  // are removed from the table.
  std::snprintf(name, sizeof(name), "Fragment_%u", entry.m_counter++);
  FragmentEntry fragment;
  fragment.m_name = name;
  return fragment;
}

// SetFragmentScript calls this after storing the new name, because the file to check out is found
// through the map.
bool FragmentScriptMap::CheckOutFragmentScript(uint32_t formID) {
  const std::string name = GetScriptName(formID);
  if (name.empty() || !IsValidScriptName(name)) return false;
  const fs::path path = SourceFolder() / (name + ".osc");
  std::error_code error;
  // A source not written yet has nothing to check out.
  if (!fs::exists(path, error)) return true;
  if (const ScriptVersionControl* control = VersionControl()) return control->CheckOutOrAdd((name + ".osc").c_str());
  // Without version control the source is ours to write when it is writable.
  const fs::perms perms = fs::status(path, error).permissions();
  // On Windows the write bits follow the file's read-only attribute, so a source marked read-only
  // is refused.
  return (perms & fs::perms::owner_write) != fs::perms::none;
}

bool FragmentScriptMap::CanEditFragmentScript(uint32_t formID) {
  const std::string name = GetScriptName(formID);
  const ScriptVersionControl* control = VersionControl();
  // A form without a script, or version control being off, leaves nothing that could block
  // editing, so both give true.
  return name.empty() || control == nullptr || control->CanEdit((name + ".osc").c_str());
}

bool FragmentScriptMap::CheckInFragmentScripts(const std::vector<uint32_t>& formIDs, const char* description) {
  std::vector<std::string> names;
  for (uint32_t formID : formIDs) {
    const std::string name = GetScriptName(formID);
    // Forms without a script are left out, so they do not spoil the submission of the others.
    if (!name.empty()) names.push_back(name + ".osc");
  }
  const ScriptVersionControl* control = VersionControl();
  return names.empty() || control == nullptr || control->CheckIn(names, description);
}

bool FragmentScriptMap::RevertFragmentScript(uint32_t formID) {
  const std::string name = GetScriptName(formID);
  if (name.empty()) return false;
  const ScriptVersionControl* control = VersionControl();
  // With version control off there is nothing to undo, and the call counts as done.
  return control == nullptr || control->Revert((name + ".osc").c_str());
}

bool FragmentScriptMap::FragmentsDiffer(uint32_t formID, const FragmentTable& table) const {
  QXSpinLockGuard guard(&m_lock);
  const auto found = m_entries.find(formID);
  // A form without an entry equals an empty table, so a form that never had fragments shows no
  // change.
  if (found == m_entries.end()) return !table.empty();
  // Compares IDs, fragment names and code; the script name and the counter play no part.
  return found->second.m_fragments != table;
}

void FragmentScriptMap::GetFragments(uint32_t formID, FragmentTable& table) const {
  table.clear();
  QXSpinLockGuard guard(&m_lock);
  const auto found = m_entries.find(formID);
  if (found != m_entries.end()) table = found->second.m_fragments;
}

std::string FragmentScriptMap::GetScriptName(uint32_t formID) const {
  QXSpinLockGuard guard(&m_lock);
  const auto found = m_entries.find(formID);
  return found != m_entries.end() ? found->second.m_name : std::string();
}

// The table is ordered by ID, so equal tables give identical text. The code is inserted as it
// stands, without any check of its syntax.
std::string FragmentScriptMap::BuildSource(const std::string& scriptName, const FragmentTable& table) {
  std::string text = "ScriptName " + scriptName + "\n";
  for (const auto& [id, fragment] : table) {
    text += "; Fragment " + std::to_string(id) + " " + fragment.m_name + "\n";
    text += "Function " + fragment.m_name + "()\n";
    text += fragment.m_code;
    // Code without a final line break gets one, so that EndFunction starts its own line: "x = 1"
    // becomes "x = 1\nEndFunction\n", while code that ends in a break gains no blank line.
    if (!fragment.m_code.empty() && fragment.m_code.back() != '\n') text += "\n";
    text += "EndFunction\n";
  }
  return text;
}

bool FragmentScriptMap::SaveFragmentScript(uint32_t formID, bool keepBackup) {
  std::string name;
  FragmentTable table;
  {
    // Name and table are copied together, so the file matches one state of the entry, and this
    // guard is not held during the disk work.
    QXSpinLockGuard guard(&m_lock);
    const auto found = m_entries.find(formID);
    if (found == m_entries.end() || found->second.m_name.empty()) return false;
    name = found->second.m_name;
    table = found->second.m_fragments;
  }
  if (!IsValidScriptName(name)) return false;
  // The source is not checked out here; SetFragmentScript does that first.
  const fs::path path = SourceFolder() / (name + ".osc");
  const fs::path backup = SourceFolder() / (name + ".osc.bak");
  std::error_code error;
  const bool hadFile = fs::exists(path, error);
  // Copied rather than moved, so the source stays in place until WriteText renames the new text
  // over it.
  if (hadFile) fs::copy_file(path, backup, fs::copy_options::overwrite_existing, error);
  const bool written = WriteText(path, BuildSource(name, table));
  // The old text stays beside the new one only when asked to or when the write failed.
  if (hadFile && written && !keepBackup) fs::remove(backup, error);
  return written;
}

void FragmentScriptMap::SetFragments(uint32_t formID, const FragmentTable& table) {
  QXSpinLockGuard guard(&m_lock);
  // Replaces the whole table, so fragments missing from it are dropped. The script name, counter
  // and kind data stay.
  m_entries[formID].m_fragments = table;
}

bool FragmentScriptMap::SetFragmentScript(uint32_t formID, const std::string& name) {
  if (name.empty()) return false;
  QXSpinLockGuard guard(&m_lock);
  Entry& entry = m_entries[formID];
  // False covers an unchanged name as well as a failed move, so the result alone does not tell the
  // two apart.
  if (entry.m_name == name) return false;
  const std::string old = entry.m_name;
  // Stored before any file work, because CheckOutFragmentScript and SaveFragmentScript read the
  // name from the map. The lock stays held, so other threads do not see a name that is then taken
  // back.
  entry.m_name = name;
  // A first name has no old source to move, so no file is written until SaveFragmentScript is
  // called.
  if (old.empty()) return true;
  // The old script goes only once the new source is written, so a refused
  // check-out or a failed write keeps the form's old script.
  if (!CheckOutFragmentScript(formID) || !SaveFragmentScript(formID, false)) {
    m_entries[formID].m_name = old;
    return false;
  }
  // SetKind stores names without checking them, so the old one is tested before it becomes part of
  // a path to delete.
  if (IsValidScriptName(old)) {
    if (const ScriptVersionControl* control = VersionControl()) control->Delete((old + ".osc").c_str());
    // The error is ignored: version control may have removed the file already, and a script that
    // was never compiled has no ".oex".
    std::error_code error;
    fs::remove(SourceFolder() / (old + ".osc"), error);
    fs::remove(CompiledFolder() / (old + ".oex"), error);
  }
  return true;
}

// Compiles the table passed in, not the stored fragments, so edits can be tried before
// SetFragments. The map and the form's regular source stay as they are.
bool FragmentScriptMap::TestCompileFragments(uint32_t formID, const FragmentTable& table, std::string& message) {
  message.clear();
  const std::string name = GetScriptName(formID);
  // Also catches a form without a script, whose name is empty.
  if (!IsValidScriptName(name)) {
    message = "The form has no fragment script to compile.";
    return false;
  }
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) {
    message = "Unable to launch compiler";
    return false;
  }
  const fs::path temporary = SourceFolder() / "temp";
  const fs::path path = temporary / (name + ".osc");
  if (!WriteText(path, BuildSource(name, table))) {
    message = "Unable to write source to temporary location";
    return false;
  }
  // The temporary folder comes first, so the trial source is listed ahead of the saved one of the
  // same name. For a source folder "Scripts/Source" this gives
  // "Scripts/Source/temp/;Scripts/Source".
  const std::string imports = temporary.generic_string() + "/;" + SourceFolder().generic_string();
  const bool compiled = vm->RunScriptCompiler(name, imports, vm->GetCompiledFolder(), message);
  std::error_code error;
  // Removed whether or not it compiled; the temp folder itself stays.
  fs::remove(path, error);
  return compiled;
}

void FragmentScriptMap::CopyEntry(uint32_t sourceID, uint32_t targetID) {
  if (sourceID == targetID || targetID == 0) return;
  QXSpinLockGuard guard(&m_lock);
  const auto found = m_entries.find(sourceID);
  if (found == m_entries.end()) {
    // The target mirrors the source, so a source without an entry leaves the target without one
    // too.
    m_entries.erase(targetID);
    return;
  }
  // Takes the name, fragments and counter by value, but m_data is a pointer and would still lead
  // to the source's record.
  Entry copy = found->second;
  // The copy's fragment data is its own: later changes of one form leave the other's alone.
  if (copy.m_data) {
    FragmentSystem::BaseObjectFragmentData::Pointer data;
    switch (copy.m_data->GetFormType()) {
      case FragmentSystem::TopicInfoFragmentData::kFormType: data = new FragmentSystem::TopicInfoFragmentData(); break;
      case FragmentSystem::QuestFragmentData::kFormType: data = new FragmentSystem::QuestFragmentData(); break;
      case FragmentSystem::PackageFragmentData::kFormType: data = new FragmentSystem::PackageFragmentData(); break;
      case FragmentSystem::PerkFragmentData::kFormType: data = new FragmentSystem::PerkFragmentData(); break;
      case FragmentSystem::SceneFragmentData::kFormType: data = new FragmentSystem::SceneFragmentData(); break;
      // A type not listed leaves data null, so the target gets no kind data rather than a share in
      // the source's.
      default: break;
    }
    if (data) {
      data->scriptName = copy.m_data->scriptName;
      data->CopyFrom(*copy.m_data);
    }
    copy.m_data = data;
  }
  m_entries[targetID] = copy;
}

void FragmentScriptMap::RemoveEntry(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  // The counter goes too, so a form that gets a new entry starts again at "Fragment_0".
  m_entries.erase(formID);
}

bool FragmentScriptMap::HasEntry(uint32_t formID) const {
  QXSpinLockGuard guard(&m_lock);
  // True also for an entry made by AddFragment or SetFragments alone, whose script name is still
  // empty.
  return m_entries.count(formID) != 0;
}

// Does not lock, so the caller must hold m_lock for as long as it uses the returned pointer.
template <class Kind>
Kind* FragmentScriptMap::SetKind(uint32_t formID, const std::string& scriptName) {
  Entry& entry = m_entries[formID];
  if (!entry.m_data) entry.m_data = new Kind();
  // Tested before the names are set, so an entry of another kind keeps its name and data. The
  // static_cast below depends on this test.
  if (entry.m_data->GetFormType() != Kind::kFormType) return nullptr;
  // Sets the name directly, without the move of source files that SetFragmentScript does.
  entry.m_name = scriptName;
  entry.m_data->scriptName = scriptName;
  return static_cast<Kind*>(entry.m_data.Get());
}

// Needs the caller to hold m_lock. It searches with find, so asking about an unknown form does not
// create an entry.
template <class Kind>
const Kind* FragmentScriptMap::GetKind(uint32_t formID) const {
  const auto found = m_entries.find(formID);
  if (found == m_entries.end() || !found->second.m_data) return nullptr;
  return FragmentSystem::NarrowTo<Kind>(*found->second.m_data);
}

bool FragmentScriptMap::GetTopicInfoFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end) const {
  QXSpinLockGuard guard(&m_lock);
  // Cleared before the lookup, so a false result leaves no records from an earlier call in the
  // outputs.
  begin = nullptr;
  end = nullptr;
  const auto* data = GetKind<FragmentSystem::TopicInfoFragmentData>(formID);
  if (data == nullptr) return false;
  // Only the pointers are copied. The records stay shared with the map, and the lock no longer
  // covers them once the call returns.
  begin = data->begin;
  end = data->end;
  return true;
}

bool FragmentScriptMap::GetPackageFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                                            FragmentPointer& change) const {
  QXSpinLockGuard guard(&m_lock);
  begin = nullptr;
  end = nullptr;
  change = nullptr;
  const auto* data = GetKind<FragmentSystem::PackageFragmentData>(formID);
  if (data == nullptr) return false;
  begin = data->begin;
  end = data->end;
  change = data->change;
  return true;
}

bool FragmentScriptMap::GetPerkFragments(uint32_t formID, KeyedFragments& entryPoints) const {
  QXSpinLockGuard guard(&m_lock);
  entryPoints.Clear();
  const auto* data = GetKind<FragmentSystem::PerkFragmentData>(formID);
  if (data == nullptr) return false;
  // The table is assigned whole, replacing whatever the caller had in it.
  entryPoints = data->entryPoints;
  return true;
}

bool FragmentScriptMap::GetSceneFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                                          KeyedFragments& actions, PhaseTable& phases) const {
  QXSpinLockGuard guard(&m_lock);
  begin = nullptr;
  end = nullptr;
  const auto* data = GetKind<FragmentSystem::SceneFragmentData>(formID);
  // All four outputs are empty by now, so a form without scene data reads as a scene without
  // fragments.
  if (data == nullptr) return false;
  begin = data->begin;
  end = data->end;
  actions = data->actions;
  phases = data->phases;
  return true;
}

bool FragmentScriptMap::GetQuestFragments(uint32_t formID, StageTable& stages) const {
  QXSpinLockGuard guard(&m_lock);
  stages.Clear();
  const auto* data = GetKind<FragmentSystem::QuestFragmentData>(formID);
  if (data == nullptr) return false;
  stages = data->stages;
  return true;
}

void FragmentScriptMap::SetTopicInfoFragments(uint32_t formID, const std::string& scriptName,
                                              const FragmentPointer& begin, const FragmentPointer& end) {
  QXSpinLockGuard guard(&m_lock);
  // When the entry holds another kind nothing is stored and the caller is not told.
  if (auto* data = SetKind<FragmentSystem::TopicInfoFragmentData>(formID, scriptName)) {
    data->begin = begin;
    data->end = end;
  }
}

void FragmentScriptMap::SetPackageFragments(uint32_t formID, const std::string& scriptName,
                                            const FragmentPointer& begin, const FragmentPointer& end,
                                            const FragmentPointer& change) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = SetKind<FragmentSystem::PackageFragmentData>(formID, scriptName)) {
    // All three slots are overwritten, so a null pointer passed in clears the one stored before.
    data->begin = begin;
    data->end = end;
    data->change = change;
  }
}

void FragmentScriptMap::SetPerkFragments(uint32_t formID, const std::string& scriptName,
                                         const KeyedFragments& entryPoints) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = SetKind<FragmentSystem::PerkFragmentData>(formID, scriptName)) data->entryPoints = entryPoints;
}

void FragmentScriptMap::SetSceneFragments(uint32_t formID, const std::string& scriptName,
                                          const FragmentPointer& begin, const FragmentPointer& end,
                                          const KeyedFragments& actions, const PhaseTable& phases) {
  QXSpinLockGuard guard(&m_lock);
  // Begin, end, actions and phases change under one lock, so GetSceneFragments does not see a mix
  // of old and new.
  if (auto* data = SetKind<FragmentSystem::SceneFragmentData>(formID, scriptName)) {
    data->begin = begin;
    data->end = end;
    data->actions = actions;
    data->phases = phases;
  }
}

void FragmentScriptMap::SetQuestFragments(uint32_t formID, const std::string& scriptName, const StageTable& stages) {
  QXSpinLockGuard guard(&m_lock);
  // Replaces the whole stage table; the code fragments in m_fragments are not touched.
  if (auto* data = SetKind<FragmentSystem::QuestFragmentData>(formID, scriptName)) data->stages = stages;
}

}  // namespace MRScript
