// FragmentScriptMap: entries, names and the source cache.

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/PerkFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/Script/Fragments/SceneFragmentData.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace MRScript {

using FragmentSystem::BaseObjectFragmentData;
using FragmentSystem::FragmentSourceFile;

// Has to cover the same form types as GetKindPrefix: CreateFragmentScript makes no entry when
// either of them answers null, so a new kind needs a case in both.
FragmentScriptMap::DataPointer FragmentScriptMap::NewData(uint32_t formType) {
  switch (formType) {
    case FragmentSystem::TopicInfoFragmentData::kFormType:
      return new FragmentSystem::TopicInfoFragmentData();
    case FragmentSystem::QuestFragmentData::kFormType:
      return new FragmentSystem::QuestFragmentData();
    case FragmentSystem::PackageFragmentData::kFormType:
      return new FragmentSystem::PackageFragmentData();
    case FragmentSystem::PerkFragmentData::kFormType:
      return new FragmentSystem::PerkFragmentData();
    case FragmentSystem::SceneFragmentData::kFormType:
      return new FragmentSystem::SceneFragmentData();
    default:
      return DataPointer();
  }
}

std::string FragmentScriptMap::SourceFolder() {
  const MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetSourceFolder() : std::string(MondrelVM::kDefaultSourceFolder);
}

std::string FragmentScriptMap::CompiledFolder() {
  const MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetCompiledFolder() : std::string(MondrelVM::kDefaultCompiledFolder);
}

// Null stands both for a missing script VM object and for version control that is switched off, so
// one test is enough for callers.
const ScriptVersionControl* FragmentScriptMap::VersionControl() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr && vm->GetScriptVersionControl().IsEnabled() ? &vm->GetScriptVersionControl() : nullptr;
}

FragmentScriptMap::FragmentScriptMap() = default;

FragmentScriptMap::~FragmentScriptMap() = default;

bool FragmentScriptMap::IsValidScriptName(const std::string& name) {
  if (name.empty() || name.size() > 259) return false;
  // Separators, dots and spaces fail here, which keeps a name inside the script folder once it
  // becomes part of a path. The ranges are spelled out so that the locale has no say in what
  // counts as a letter.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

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
  char suffix[16] = "";
  if (attempt != 0) std::snprintf(suffix, sizeof suffix, "_%u", attempt);
  // The 11 covers three underscores and the eight form ID digits. With prefix "DLC1", kind "QF"
  // and attempt 0 the editor ID gets 38 - 11 - 0 - 2 - 4 = 21 characters; attempt 12 adds "_12"
  // and leaves 18. Without a prefix one of the underscores is not written, hence the limit of 37.
  const int budget = 38 - 11 - int(std::strlen(suffix)) - int(kind.size()) - int(dlc.size());
  // A null editor ID counts as empty and leaves two underscores in a row, as in "QF__0001A2B3".
  const std::string id = std::string(editorID != nullptr ? editorID : "").substr(0, size_t(budget > 0 ? budget : 0));
  char name[260];
  if (dlc.empty()) {
    std::snprintf(name, sizeof name, "%s_%s_%08X%s", kind.c_str(), id.c_str(), formID, suffix);
  } else {
    std::snprintf(name, sizeof name, "%s_%s_%s_%08X%s", dlc.c_str(), kind.c_str(), id.c_str(), formID, suffix);
  }
  return name;
}

std::string FragmentScriptMap::CacheKey(const std::string& name) {
  std::string key = name;
  // The cast matters because tolower is undefined for negative values other than EOF, and
  // GetCachedSource passes names here without validating them.
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::string FragmentScriptMap::DescribeForm(uint32_t formID) {
  const QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  char text[300];
  if (form != nullptr) {
    const char* editorID = form->GetFormEditorID();
    std::snprintf(text, sizeof text, "%s (%08X)", editorID != nullptr ? editorID : "", formID);
  } else {
    std::snprintf(text, sizeof text, "<unknown form> (%08X)", formID);
  }
  return text;
}

void FragmentScriptMap::WarnInvalidName(const std::string& name, uint32_t formID) {
  ReportWarning(WarningCategory::Scripts,
                "Fragment script name '%s' on %s is not a valid script name; its source is not used.", name.c_str(),
                DescribeForm(formID).c_str());
}

// Takes no lock and returns a borrowed pointer: it is good only while the caller holds m_lock and
// the entry is neither replaced nor removed.
BaseObjectFragmentData* FragmentScriptMap::Find(uint32_t formID) const {
  const auto found = m_fragmentData.find(formID);
  return found != m_fragmentData.end() ? found->second.Get() : nullptr;
}

BaseObjectFragmentData* FragmentScriptMap::FindOrCreate(uint32_t formID) {
  if (BaseObjectFragmentData* data = Find(formID)) return data;
  DataPointer created;
  // The empty name asks for a generated one. This call takes m_lock again although AddFragment
  // already holds it, which works only because the lock is recursive. The entry outlives created,
  // since m_fragmentData keeps its own reference.
  CreateFragmentScript(formID, std::string(), created);
  return created.Get();
}

FragmentScriptMap::SourcePointer FragmentScriptMap::SourceFor(const std::string& name, uint32_t formID) {
  // Has to come before the cache access, because operator[] inserts a slot for a name it does not
  // find.
  if (!IsValidScriptName(name)) return SourcePointer();
  SourcePointer& cached = m_sourceCache[CacheKey(name)];
  // formID counts only for the first request; a later one for the same name, in whatever letter
  // case, shares the source made then.
  if (!cached) cached = SourcePointer(new FragmentSourceFile(name, formID));
  return cached;
}

FragmentScriptMap::SourcePointer FragmentScriptMap::GetCachedSource(const std::string& name) const {
  QXSpinLockGuard guard(&m_lock);
  const auto found = m_sourceCache.find(CacheKey(name));
  return found != m_sourceCache.end() ? found->second : SourcePointer();
}

void FragmentScriptMap::CreateFragmentScript(uint32_t formID, const std::string& given, DataPointer& out) {
  QXSpinLockGuard guard(&m_lock);
  // Cleared first so that the early returns below leave it null. They also leave the form's
  // previous entry in place, as the map is written only at the end.
  out = nullptr;
  const QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  if (form == nullptr) return;
  const char* kind = GetKindPrefix(form->GetFormType());
  DataPointer data = NewData(form->GetFormType());
  if (kind == nullptr || !data) return;
  std::string name = given;
  if (name.empty()) {
    const Setting* prefix = INIPrefSettingCollection::GetSingleton() != nullptr
                                ? INIPrefSettingCollection::GetSingleton()->Find("sDLCPrefix:Ostrel")
                                : nullptr;
    const char* dlc = prefix != nullptr && prefix->GetString() != nullptr ? prefix->GetString() : "";
    // A name whose source is cached belongs to another script; the last
    // attempt is taken even then.
    for (uint32_t attempt = 0; attempt <= 255; ++attempt) {
      // If the plain name and the one ending in "_1" are both cached, the third pass settles on
      // "_2". The test consults m_sourceCache alone, not the names of entries or the files on
      // disk.
      name = MakeScriptName(dlc, kind, form->GetFormEditorID(), formID, attempt);
      if (m_sourceCache.count(CacheKey(name)) == 0) break;
    }
  }
  // Only a warning: the entry is still made under this name, while SourceFor refuses it a source.
  // A generated name can land here too, when the prefix or editor ID holds a character outside the
  // allowed set.
  if (!IsValidScriptName(name)) WarnInvalidName(name, formID);
  data->scriptName = name;
  // Replaces any former entry. Whoever still holds the old data object through a counted pointer
  // keeps it, but it no longer belongs to the map.
  m_fragmentData[formID] = data;
  out = data;
}

std::string FragmentScriptMap::GetScriptName(uint32_t formID) const {
  QXSpinLockGuard guard(&m_lock);
  const BaseObjectFragmentData* data = Find(formID);
  return data != nullptr ? data->scriptName : std::string();
}

bool FragmentScriptMap::HasEntry(uint32_t formID) const {
  QXSpinLockGuard guard(&m_lock);
  return Find(formID) != nullptr;
}

FragmentScriptMap::DataPointer FragmentScriptMap::GetFragmentData(uint32_t formID) const {
  QXSpinLockGuard guard(&m_lock);
  // The counted pointer is made while the lock is held, so a removal on another thread cannot free
  // the data before the caller has its own reference.
  return DataPointer(Find(formID));
}

// Hands out a record without storing it in the entry; only the index moves on. With
// nextFragmentIndex at 7 the caller gets "Fragment_7" and the next call "Fragment_8", even if the
// first record is thrown away.
void FragmentScriptMap::AddFragment(uint32_t formID, FragmentPointer& out) {
  QXSpinLockGuard guard(&m_lock);
  out = nullptr;
  BaseObjectFragmentData* data = FindOrCreate(formID);
  if (data == nullptr) return;
  char function[32];
  std::snprintf(function, sizeof function, "Fragment_%u", data->nextFragmentIndex);
  ++data->nextFragmentIndex;
  out = FragmentPointer(new FragmentScriptInfo(data->scriptName, function, true));
  // Without this mark IsHealthy would reject the new fragment, and its code would count as a
  // warning text.
  out->sourceLoaded = 1;
}

void FragmentScriptMap::Clear() {
  QXSpinLockGuard guard(&m_lock);
  m_fragmentData.clear();
  // Emptying the cache also makes its names available again to CreateFragmentScript.
  m_sourceCache.clear();
}

void FragmentScriptMap::RemoveFormFragments(uint32_t formID) {
  QXSpinLockGuard guard(&m_lock);
  // An unknown form ID changes nothing. As the source stays cached, the script's name still counts
  // as taken when a new one is generated.
  m_fragmentData.erase(formID);
}

}  // namespace MRScript
