// FragmentScriptMap: the sources of fragment scripts: reload, save with
// backup, version control and test compiles.

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include <cstdio>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/PerkFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/Script/Fragments/SceneFragmentData.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXSystemFile.h"

namespace MRScript {

using FragmentSystem::BaseObjectFragmentData;
using FragmentSystem::FragmentSourceFile;
using FragmentSystem::PackageFragmentData;
using FragmentSystem::PerkFragmentData;
using FragmentSystem::QuestFragmentData;
using FragmentSystem::SceneFragmentData;
using FragmentSystem::TopicInfoFragmentData;

namespace {

std::string SourceFileName(const std::string& name) { return name + ".osc"; }

}  // namespace

// Replaces the time source for backup names. With an empty clock, BackUpSource falls back to
// std::time.
void FragmentScriptMap::SetClock(Clock clock) {
  QXSpinLockGuard guard(&m_lock);
  m_clock = std::move(clock);
}

void FragmentScriptMap::ReloadFragments(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  // The entry is held: its reload replaces its fragments in place.
  const DataPointer data(Find(formID));
  // Runs with the lock held and is given this map to work on, so whatever locks the map again on
  // this thread relies on m_lock allowing nested locking. A form without a record is skipped.
  if (data) data->Reload(formID, *this);
}

// Copies the source file to the Backup folder under a time-stamped name, then tells the user
// whether that worked. It returns nothing, so the save that called it goes on either way.
void FragmentScriptMap::BackUpSource(uint32_t formID, const std::string& name) {
  const std::string folder = SourceFolder() + "Backup/";
  QXSystemFile::CreateDirectoryPath(folder.c_str());
  const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64] = "";
  // The time part uses the 12-hour clock with its AM/PM mark: in the C locale, 14:05:07 becomes
  // 020507PM. Without the mark, a backup from 02:05:07 on the same day would get the same name.
  std::strftime(stamp, sizeof stamp, "%m%d%Y_%I%M%S%p", &local);
  const std::string backup = folder + name + "_BACKUP_" + stamp + ".osc";
  const std::string source = SourceFolder() + SourceFileName(name);
  const std::string form = DescribeForm(formID);
  char text[1400];
  if (QXSystemFile::Copy(source.c_str(), backup.c_str(), false) == QXFileCode::Success) {
    std::snprintf(text, sizeof text, "Fragments on %s failed validation, a backup has been made at:\n%s", form.c_str(),
                  backup.c_str());
  } else {
    std::snprintf(text, sizeof text,
                  "Fragments on %s failed validation, and a backup could NOT be made. Affected file:\n%s",
                  form.c_str(), source.c_str());
  }
  MessageBoxA(nullptr, text, kFragmentErrorCaption, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// Builds the source text from the record and writes it. With reparse set, the file is read again
// first, to pick up what it holds now; CopyAndWrite passes false because it has just put a fresh
// source in m_sourceCache. False means no record, no source or a failed write.
bool FragmentScriptMap::SaveFragmentScript(uint32_t formID, bool reparse) {
  QXSpinLockGuard guard(&m_lock);
  const DataPointer data(Find(formID));
  if (!data) return false;
  const SourcePointer source = SourceFor(data->scriptName, formID);
  if (!source) return false;
  if (reparse) {
    source->Parse();
    // Parse may replace the index, so the record's own value is put back after it; the order of
    // these two lines matters.
    source->nextFragmentIndex = data->nextFragmentIndex;
  }
  // The backup has to come before Write, while the file on disk still has its old content. A
  // failed validation does not stop the save.
  if (!data->Validate()) BackUpSource(formID, data->scriptName);
  data->BuildSource(*source);
  // A source folder not made yet would fail every save.
  QXSystemFile::CreateDirectoryPath(SourceFolder().c_str());
  return source->Write();
}

bool FragmentScriptMap::CanEditFragmentScript(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  const BaseObjectFragmentData* data = Find(formID);
  // A form with no record or no usable name has no source file that version control could refuse,
  // so it counts as editable. CheckOutFragmentScript returns false for the same cases, which is
  // what stops CopyAndWrite from saving them.
  if (data == nullptr || data->scriptName.empty() || !IsValidScriptName(data->scriptName)) return true;
  const ScriptVersionControl* control = VersionControl();
  return control == nullptr || control->CanEdit(SourceFileName(data->scriptName).c_str());
}

bool FragmentScriptMap::CheckOutFragmentScript(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  const BaseObjectFragmentData* data = Find(formID);
  if (data == nullptr || data->scriptName.empty() || !IsValidScriptName(data->scriptName)) return false;
  // Without version control there is nothing to check out, and the call succeeds.
  if (const ScriptVersionControl* control = VersionControl()) {
    return control->CheckOutOrAdd(SourceFileName(data->scriptName).c_str());
  }
  return true;
}

// Gathers the file names first and checks them in with one call, under one description. Forms
// without a record or a valid script name are left out silently; if none remain, or there is no
// version control, the result is true.
bool FragmentScriptMap::CheckInFragmentScripts(std::vector<uint32_t> formIDs, const char* description) {
  QXSpinLockGuard guard(&m_lock);
  std::vector<std::string> names;
  for (uint32_t formID : formIDs) {
    const BaseObjectFragmentData* data = Find(formID);
    if (data != nullptr && IsValidScriptName(data->scriptName)) names.push_back(SourceFileName(data->scriptName));
  }
  formIDs.clear();
  const ScriptVersionControl* control = VersionControl();
  return names.empty() || control == nullptr || control->CheckIn(names, description);
}

bool FragmentScriptMap::RevertFragmentScript(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  const BaseObjectFragmentData* data = Find(formID);
  if (data == nullptr || data->scriptName.empty() || !IsValidScriptName(data->scriptName)) return false;
  const ScriptVersionControl* control = VersionControl();
  const bool reverted = control == nullptr || control->Revert(SourceFileName(data->scriptName).c_str());
  // The record still holds the fragments from before the revert, so it is read again from the
  // file. ReloadFragments locks m_lock a second time on this thread, so the lock must allow
  // nesting. Without version control, the call amounts to a plain reload.
  if (reverted) ReloadFragments(formID);
  return reverted;
}

// Compiles edited fragments without storing them in the form's record or writing the real source.
// fill puts the edits into a temporary source, and text receives the compiler's output or the
// reason the test could not run. The lock is held until the compiler returns.
bool FragmentScriptMap::TestCompile(uint32_t formID, uint32_t formType, const char* kindName,
                                    const std::function<void(FragmentSourceFile&)>& fill, std::string& text) {
  const std::string temporaryFolder = (SourceFolder() + "temp/").substr(0, 259);
  QXSystemFile::CreateDirectoryPath(temporaryFolder.c_str());
  QXSpinLockGuard guard(&m_lock);
  // The script name comes from the record, so a form that has none gets one here, and that entry
  // stays in the map after the test.
  const BaseObjectFragmentData* data = FindOrCreate(formID);
  if (data == nullptr || data->GetFormType() != formType) {
    text = std::string("Internal error: Form ID is not a ") + kindName + " form ID";
    return false;
  }
  const std::string name = data->scriptName;
  if (!IsValidScriptName(name)) {
    char message[400];
    std::snprintf(message, sizeof message,
                  "Fragment script name '%s' on %s is not a valid script name; its source is not used.", name.c_str(),
                  DescribeForm(formID).c_str());
    text = message;
    return false;
  }
  // Read from the source folder for the user's text around the marker block
  // and the fragment index; written into the temporary folder.
  const SourcePointer temporary(new FragmentSourceFile(name, formID));
  temporary->Parse();
  // The parsed fragments are dropped before fill runs, so the temporary source has the edited ones
  // in place of the saved ones. The folder is switched only after Parse, which reads from the
  // source folder.
  temporary->ClearFragments();
  fill(*temporary);
  temporary->folder = temporaryFolder;
  if (!temporary->Write()) {
    text = "Unable to write source to temporary location";
    return false;
  }
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  bool compiled = false;
  if (vm != nullptr) {
    compiled = vm->RunScriptCompiler(name, temporaryFolder + ";" + SourceFolder(), CompiledFolder(), text);
  } else {
    text = "Unable to launch compiler";
  }
  // Reached whether or not the compile succeeded, so the temporary source does not stay behind.
  QXSystemFile::Delete((temporaryFolder + SourceFileName(name)).c_str());
  return compiled;
}

// Puts the edits into a local record, so the stored one keeps its slots. The lambda refers to that
// local, which is fine because TestCompile calls fill before it returns.
bool FragmentScriptMap::TestCompileTopicInfoFragments(uint32_t formID, const FragmentPointer& begin,
                                                      const FragmentPointer& end, std::string& text) {
  TopicInfoFragmentData edits;
  edits.begin = begin;
  edits.end = end;
  return TestCompile(
      formID, TopicInfoFragmentData::kFormType, "topic info",
      [&edits](FragmentSourceFile& source) { edits.BuildSource(source); }, text);
}

bool FragmentScriptMap::TestCompilePackageFragments(uint32_t formID, const FragmentPointer& begin,
                                                    const FragmentPointer& end, const FragmentPointer& change,
                                                    std::string& text) {
  PackageFragmentData edits;
  edits.begin = begin;
  edits.end = end;
  edits.change = change;
  return TestCompile(
      formID, PackageFragmentData::kFormType, "package",
      [&edits](FragmentSourceFile& source) { edits.BuildSource(source); }, text);
}

bool FragmentScriptMap::TestCompileSceneFragments(uint32_t formID, const FragmentPointer& begin,
                                                  const FragmentPointer& end, const KeyedFragments& actions,
                                                  const PhaseTable& phases, std::string& text) {
  SceneFragmentData edits;
  edits.begin = begin;
  edits.end = end;
  edits.actions = actions;
  edits.phases = phases;
  return TestCompile(
      formID, SceneFragmentData::kFormType, "scene",
      [&edits](FragmentSourceFile& source) { edits.BuildSource(source); }, text);
}

bool FragmentScriptMap::TestCompilePerkFragments(uint32_t formID, const KeyedFragments& entryPoints,
                                                 std::string& text) {
  PerkFragmentData edits;
  edits.entryPoints = entryPoints;
  return TestCompile(
      formID, PerkFragmentData::kFormType, "perk",
      [&edits](FragmentSourceFile& source) { edits.BuildSource(source); }, text);
}

// The aliases are turned into aliasTypes on the local record before BuildSource runs, so the test
// uses the edited aliases and not those stored for the form.
bool FragmentScriptMap::TestCompileQuestFragments(uint32_t formID, const QuestAliases& aliases,
                                                  const StageTable& stages, std::string& text) {
  QuestFragmentData edits;
  FragmentSourceFile::BuildAliasProperties(aliases, edits.aliasTypes);
  edits.stages = stages;
  return TestCompile(
      formID, QuestFragmentData::kFormType, "quest",
      [&edits](FragmentSourceFile& source) { edits.BuildSource(source); }, text);
}

}  // namespace MRScript
