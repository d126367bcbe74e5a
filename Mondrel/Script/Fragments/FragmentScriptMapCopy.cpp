// FragmentScriptMap: copying fragments to another form or script name,
// renaming a form's fragment script and moving fragments to new forms.
//
// The old script goes only once its fragments are in a written new source:
// a copy that version control refuses, or whose source cannot be checked
// out or written, deletes and removes nothing, and a rename then puts the
// form's old entry back.

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "QXSystem/QXSystemFile.h"

namespace MRScript {

using FragmentSystem::BaseObjectFragmentData;
using FragmentSystem::FragmentSourceFile;

bool FragmentScriptMap::CopyAndWrite(uint32_t sourceID, uint32_t destinationID, const std::string& name,
                                     bool restoreUnwritten, bool compile) {
  if (sourceID == destinationID && name.empty()) return false;
  const DataPointer source(Find(sourceID));
  if (!source) return false;
  if (!name.empty() && SameText(name, source->scriptName)) return false;
  // The destination's entry as it was, put back when the copy does not happen.
  const DataPointer previous(Find(destinationID));
  const auto restore = [&] {
    if (previous) {
      m_fragmentData[destinationID] = previous;
    } else {
      m_fragmentData.erase(destinationID);
    }
  };
  DataPointer created;
  CreateFragmentScript(destinationID, name, created);
  if (!created) return false;
  if (!CanEditFragmentScript(destinationID)) {
    restore();
    return false;
  }
  created->CopyFrom(*source);
  // The new source keeps the user's text around the marker block.
  const auto cached = m_sourceCache.find(CacheKey(source->scriptName));
  if (cached != m_sourceCache.end() && IsValidScriptName(created->scriptName)) {
    const SourcePointer fresh(new FragmentSourceFile(created->scriptName, destinationID));
    fresh->textBefore = cached->second->textBefore;
    fresh->textAfter = cached->second->textAfter;
    fresh->nextFragmentIndex = cached->second->nextFragmentIndex;
    m_sourceCache[CacheKey(created->scriptName)] = fresh;
  }
  bool written = false;
  if (CheckOutFragmentScript(destinationID)) {
    written = SaveFragmentScript(destinationID, false);
    MondrelVM* vm = MondrelVM::GetSingletonOrNull();
    std::string discarded;
    if (written && compile && vm != nullptr) {
      vm->RunScriptCompiler(created->scriptName, SourceFolder(), CompiledFolder(), discarded);
    }
  }
  if (!written && restoreUnwritten) restore();
  return written;
}

void FragmentScriptMap::CopyFragments(uint32_t sourceID, uint32_t destinationID, const std::string& name) {
  QXSpinLockGuard guard(&m_lock);
  // The form copy compiles the new script itself, once the bound scripts are copied too.
  CopyAndWrite(sourceID, destinationID, name, false, false);
}

void FragmentScriptMap::DeleteScriptFiles(const std::string& name, bool revertOnly) {
  m_sourceCache.erase(CacheKey(name));
  if (!IsValidScriptName(name)) return;
  const std::string file = name + ".osc";
  if (const ScriptVersionControl* control = VersionControl()) {
    if (revertOnly) {
      control->Revert(file.c_str());
    } else {
      control->Delete(file.c_str());
    }
  }
  QXSystemFile::Delete((SourceFolder() + file).c_str());
  QXSystemFile::Delete((CompiledFolder() + name + ".oex").c_str());
}

bool FragmentScriptMap::RenameFragmentScript(uint32_t formID, const std::string& name) {
  if (name.empty()) return false;
  QXSpinLockGuard guard(&m_lock);
  const BaseObjectFragmentData* data = Find(formID);
  if (data == nullptr) return false;
  if (!IsValidScriptName(name)) {
    WarnInvalidName(name, formID);
    return false;
  }
  const std::string old = data->scriptName;
  if (!CopyAndWrite(formID, formID, name, true, true)) return false;
  const BaseObjectFragmentData* renamed = Find(formID);
  if (renamed == nullptr || renamed->scriptName == old) return false;
  DeleteScriptFiles(old, false);
  return true;
}

void FragmentScriptMap::RemapFragmentScripts(const FormIDTable& forms, NameTable& renamed) {
  renamed.Clear();
  QXSpinLockGuard guard(&m_lock);
  for (const auto& [oldID, newID] : forms) {
    const BaseObjectFragmentData* data = Find(oldID);
    if (data == nullptr || oldID == newID) continue;
    const std::string old = data->scriptName;
    if (!CopyAndWrite(oldID, newID, std::string(), false, true)) continue;
    const BaseObjectFragmentData* moved = Find(newID);
    if (moved == nullptr) continue;
    const std::string name = moved->scriptName;
    m_fragmentData.erase(oldID);
    DeleteScriptFiles(old, true);
    renamed.Set(old, name);
  }
}

}  // namespace MRScript
