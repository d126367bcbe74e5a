// The fragment data that follows the scripts in the attached-script data of
// topic infos (76), quests (77), packages (79), perks (92) and scenes (122):
// measured, written and read by the editor's bind policy. Every multi-byte
// field is in the storage's byte order; a counted string is a u16 length and
// its bytes. After a u8 version (2):
//   record:     u8 present, counted script name, counted function name
//   topic info: u8 flags (1 begin, 2 end), counted name, the set records
//   package:    the same with 4 change
//   perk:       counted name, u16 count, {u32 entry-point key, record}
//   scene:      u8 flags, counted name, begin, end, u16 count,
//               {u8 kind (0 action, 1 phase begin, 2 phase end), u32 key, record}
//   quest:      u16 count, counted name, {u32 stage, u32 log entry, record},
//               from version 2: u16 alias count, {8-byte alias handle, the
//               alias's attached-script data}
// Reading never fails as a whole: once a field cannot be read, nothing more
// is read and what was read is kept; no count is trusted before its entries'
// bytes are there. Data that is not read whole (cut, an entry of an unknown
// kind, bytes past the layout) is kept as read and saved back unchanged
// while the form's fragments stay as they were read.

#include <cstring>
#include <string>

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/PerkFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/Script/Fragments/SceneFragmentData.h"
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXMain/MessageHandler.h"
#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/ScriptDataCopier.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXSystem/QXMemStorage.h"
#include "QXSystem/QXStorage.h"

namespace MRScript {

namespace {

using FragmentSystem::PhaseFragments;
using FragmentSystem::StageFragments;
using ExtraFragment = FragmentScriptInfo::Pointer;

constexpr uint8_t kFlagBegin = 0x1;
constexpr uint8_t kFlagEnd = 0x2;
constexpr uint8_t kFlagChange = 0x4;
constexpr uint8_t kSceneAction = 0;
constexpr uint8_t kScenePhaseBegin = 1;
constexpr uint8_t kScenePhaseEnd = 2;
constexpr uint32_t kMaxTextLength = 0xFFFF;
constexpr uint32_t kMaxCount = 0xFFFF;

uint32_t TextLength(const std::string& text) {
  return text.size() > kMaxTextLength ? kMaxTextLength : uint32_t(text.size());
}

uint32_t RecordSize(const ExtraFragment& fragment) {
  if (!fragment) return 0;
  return 1 + 2 + TextLength(fragment->scriptName) + 2 + TextLength(fragment->functionName);
}

// Field by field into a storage sized for the data; refusals are not reported.
class FragmentDataWriter {
 public:
  explicit FragmentDataWriter(QXStorage& storage) : m_storage(storage) {}
  void U8(uint8_t value) { m_storage.Write(1, &value); }
  void U16(uint16_t value) { m_storage.WriteU16(value); }
  void U32(uint32_t value) { m_storage.WriteU32(value); }
  void Text(const std::string& text) {
    const uint32_t length = TextLength(text);
    U16(uint16_t(length));
    if (length != 0) m_storage.Write(length, text.data());
  }
  void Record(const ExtraFragment& fragment) {
    if (!fragment) return;
    U8(fragment->present != 0 ? 1 : 0);
    Text(fragment->scriptName);
    Text(fragment->functionName);
  }
  // A u16 0 whose place is returned, for the count written later.
  uint32_t CountPlace() {
    const uint32_t place = m_storage.GetPosition();
    U16(0);
    return place;
  }
  void Count(uint32_t place, uint32_t count) {
    const uint32_t end = m_storage.GetPosition();
    if (m_storage.Seek(int32_t(place), QXStorage::kBegin) != 0) return;
    U16(uint16_t(count > kMaxCount ? kMaxCount : count));
    // A storage seeks from its start only to positions before its end.
    if (end >= m_storage.GetSize()) {
      m_storage.Seek(0, QXStorage::kEnd);
    } else {
      m_storage.Seek(int32_t(end), QXStorage::kBegin);
    }
  }

 private:
  QXStorage& m_storage;
};

// Field by field; the first field that cannot be read ends the reading: it
// and every later field keep the value they had.
class FragmentDataReader {
 public:
  explicit FragmentDataReader(QXStorage& storage) : m_storage(storage) {}
  bool IsCut() const { return m_cut; }
  bool U8(uint8_t& value) {
    if (!m_cut && m_storage.Read(1, &value) != 0) m_cut = true;
    return !m_cut;
  }
  bool U16(uint16_t& value) {
    if (!m_cut && m_storage.ReadU16(value) != 0) m_cut = true;
    return !m_cut;
  }
  bool U32(uint32_t& value) {
    if (!m_cut && m_storage.ReadU32(value) != 0) m_cut = true;
    return !m_cut;
  }
  // A text that is not there whole reads as the empty string.
  std::string Text() {
    uint16_t length = 0;
    if (!U16(length) || length == 0) return std::string();
    if (length > QXScript::GetBytesLeft(m_storage)) {
      m_cut = true;
      return std::string();
    }
    std::string text(length, '\0');
    if (m_storage.Read(length, text.data()) != 0) {
      m_cut = true;
      return std::string();
    }
    return text;
  }
  // A record whose present byte is there; a present one holds the stand-in code.
  ExtraFragment Record() {
    uint8_t present = 0;
    if (!U8(present)) return nullptr;
    std::string scriptName = Text();
    std::string functionName = Text();
    ExtraFragment fragment(new FragmentScriptInfo(std::move(scriptName), std::move(functionName), present != 0));
    if (present != 0) fragment->SetCode(ObjectBindPolicy::kCodeNotLoaded);
    return fragment;
  }
  // An object value of the enclosing data's handle format: format 2 and up
  // through the reader-writer, older ones as a raw u64.
  bool Handle(uint32_t handleFormat, QXScript::IHandleReaderWriter& readerWriter, QXScript::ObjectHandle& handle) {
    if (m_cut) return false;
    if (handleFormat >= 2) {
      if (!readerWriter.ReadHandle(m_storage, handle)) m_cut = true;
    } else {
      uint64_t raw = 0;
      if (m_storage.ReadU64(raw) != 0) {
        m_cut = true;
      } else {
        handle = raw;
      }
    }
    return !m_cut;
  }

 private:
  QXStorage& m_storage;
  bool m_cut = false;
};

// ---- the fragment script map: every read and write of a form's fragments goes through here ----

struct FormFragments {
  std::string scriptName;
  ExtraFragment begin;
  ExtraFragment end;
  ExtraFragment change;
  FragmentScriptMap::KeyedFragments entries;  // perk entry points or scene actions
  FragmentScriptMap::PhaseTable phases;
  FragmentScriptMap::StageTable stages;
};

// False when the map holds no fragments of the form's kind.
bool GetFormFragments(FragmentScriptMap& map, uint32_t formID, uint32_t formType, FormFragments& out) {
  out.scriptName = map.GetScriptName(formID);
  switch (formType) {
    case ObjectBindPolicy::kTypeTopicInfo:
      return map.GetTopicInfoFragments(formID, out.begin, out.end);
    case ObjectBindPolicy::kTypePackage:
      return map.GetPackageFragments(formID, out.begin, out.end, out.change);
    case ObjectBindPolicy::kTypePerk:
      return map.GetPerkFragments(formID, out.entries);
    case ObjectBindPolicy::kTypeScene:
      return map.GetSceneFragments(formID, out.begin, out.end, out.entries, out.phases);
    case ObjectBindPolicy::kTypeQuest:
      return map.GetQuestFragments(formID, out.stages);
    default:
      return false;
  }
}

void SetFormFragments(FragmentScriptMap& map, uint32_t formID, uint32_t formType, const FormFragments& in) {
  switch (formType) {
    case ObjectBindPolicy::kTypeTopicInfo:
      map.SetTopicInfoFragments(formID, in.scriptName, in.begin, in.end);
      break;
    case ObjectBindPolicy::kTypePackage:
      map.SetPackageFragments(formID, in.scriptName, in.begin, in.end, in.change);
      break;
    case ObjectBindPolicy::kTypePerk:
      map.SetPerkFragments(formID, in.scriptName, in.entries);
      break;
    case ObjectBindPolicy::kTypeScene:
      map.SetSceneFragments(formID, in.scriptName, in.begin, in.end, in.entries, in.phases);
      break;
    case ObjectBindPolicy::kTypeQuest:
      map.SetQuestFragments(formID, in.scriptName, in.stages);
      break;
    default:
      break;
  }
}

bool HasFragmentData(uint32_t formType) {
  return formType == ObjectBindPolicy::kTypeTopicInfo || formType == ObjectBindPolicy::kTypeQuest ||
         formType == ObjectBindPolicy::kTypePackage || formType == ObjectBindPolicy::kTypePerk ||
         formType == ObjectBindPolicy::kTypeScene;
}

uint32_t NameSize(const FormFragments& fragments) { return 2 + TextLength(fragments.scriptName); }

// The quest's aliases that have scripts bound, with their handles, in alias order.
template <class Visit>
void ForEachAliasHandle(const QRNForm& form, QXScript::IObjectHandlePolicy& handles, Visit visit) {
  const QRNQuest& quest = static_cast<const QRNQuest&>(form);
  for (uint32_t i = 0; i < quest.GetAliasCount(); ++i) {
    const VLTBaseAlias* alias = quest.GetAliasAt(i);
    if (alias != nullptr) visit(handles.GetHandleForObject(ObjectBindPolicy::kTypeAlias, alias));
  }
}

// Whether the map's fragments of the kind are stored (a quest's fragment
// part is also stored for its aliases alone).
bool StoresFragments(uint32_t type, const FormFragments& fragments) {
  switch (type) {
    case ObjectBindPolicy::kTypeTopicInfo:
    case ObjectBindPolicy::kTypePackage:
      return fragments.begin || fragments.end || fragments.change;
    case ObjectBindPolicy::kTypePerk:
      return !fragments.entries.IsEmpty();
    case ObjectBindPolicy::kTypeScene:
      return fragments.begin || fragments.end || !fragments.entries.IsEmpty() || !fragments.phases.IsEmpty();
    case ObjectBindPolicy::kTypeQuest:
      return !fragments.stages.IsEmpty();
    default:
      return false;
  }
}

// The bytes of the kind's fragment part: all of its data after the version
// byte, for a quest up to its alias count.
uint64_t FragmentPartSize(uint32_t type, const FormFragments& fragments) {
  uint64_t size = 0;
  switch (type) {
    case ObjectBindPolicy::kTypeTopicInfo:
    case ObjectBindPolicy::kTypePackage:
      size = 1 + NameSize(fragments) + RecordSize(fragments.begin) + RecordSize(fragments.end) +
             RecordSize(fragments.change);
      break;
    case ObjectBindPolicy::kTypePerk:
      size = NameSize(fragments) + 2;
      for (const auto& entry : fragments.entries) {
        if (entry.second) size += 4 + RecordSize(entry.second);
      }
      break;
    case ObjectBindPolicy::kTypeScene:
      size = 1 + NameSize(fragments) + RecordSize(fragments.begin) + RecordSize(fragments.end) + 2;
      for (const auto& entry : fragments.entries) {
        if (entry.second) size += 5 + RecordSize(entry.second);
      }
      for (const auto& phase : fragments.phases) {
        if (!phase.second) continue;
        if (phase.second->begin) size += 5 + RecordSize(phase.second->begin);
        if (phase.second->end) size += 5 + RecordSize(phase.second->end);
      }
      break;
    case ObjectBindPolicy::kTypeQuest:
      size = 2 + NameSize(fragments);
      for (const auto& stage : fragments.stages) {
        if (!stage.second) continue;
        for (const auto& entry : stage.second->logEntries) {
          if (entry.second) size += 8 + RecordSize(entry.second);
        }
      }
      break;
    default:
      break;
  }
  return size;
}

void WriteFragmentPart(FragmentDataWriter& writer, uint32_t type, const FormFragments& fragments) {
  switch (type) {
    case ObjectBindPolicy::kTypeTopicInfo:
    case ObjectBindPolicy::kTypePackage: {
      const uint8_t flags = uint8_t((fragments.begin ? kFlagBegin : 0) | (fragments.end ? kFlagEnd : 0) |
                                    (fragments.change ? kFlagChange : 0));
      writer.U8(flags);
      writer.Text(fragments.scriptName);
      writer.Record(fragments.begin);
      writer.Record(fragments.end);
      writer.Record(fragments.change);
      break;
    }
    case ObjectBindPolicy::kTypePerk: {
      writer.Text(fragments.scriptName);
      const uint32_t place = writer.CountPlace();
      uint32_t count = 0;
      for (const auto& entry : fragments.entries) {
        if (!entry.second || count == kMaxCount) continue;
        writer.U32(entry.first);
        writer.Record(entry.second);
        ++count;
      }
      writer.Count(place, count);
      break;
    }
    case ObjectBindPolicy::kTypeScene: {
      writer.U8(uint8_t((fragments.begin ? kFlagBegin : 0) | (fragments.end ? kFlagEnd : 0)));
      writer.Text(fragments.scriptName);
      writer.Record(fragments.begin);
      writer.Record(fragments.end);
      const uint32_t place = writer.CountPlace();
      uint32_t count = 0;
      auto entry = [&](uint8_t kind, uint32_t key, const ExtraFragment& fragment) {
        if (!fragment || count == kMaxCount) return;
        writer.U8(kind);
        writer.U32(key);
        writer.Record(fragment);
        ++count;
      };
      for (const auto& action : fragments.entries) entry(kSceneAction, action.first, action.second);
      for (const auto& phase : fragments.phases) {
        if (!phase.second) continue;
        entry(kScenePhaseBegin, phase.first, phase.second->begin);
        entry(kScenePhaseEnd, phase.first, phase.second->end);
      }
      writer.Count(place, count);
      break;
    }
    case ObjectBindPolicy::kTypeQuest: {
      const uint32_t place = writer.CountPlace();
      writer.Text(fragments.scriptName);
      uint32_t count = 0;
      for (const auto& stage : fragments.stages) {
        if (!stage.second) continue;
        for (const auto& logEntry : stage.second->logEntries) {
          if (!logEntry.second || count == kMaxCount) continue;
          writer.U32(stage.first);
          writer.U32(logEntry.first);
          writer.Record(logEntry.second);
          ++count;
        }
      }
      writer.Count(place, count);
      break;
    }
    default:
      break;
  }
}

}  // namespace

uint32_t ObjectBindPolicy::GetExtraDataSize(ObjectHandle handle) {
  QRNForm* form = FindForm(handle);
  if (form == nullptr || !HasFragmentData(form->GetFormType())) return 0;
  const uint32_t type = form->GetFormType();
  FormFragments fragments;
  GetFormFragments(m_fragments, form->GetFormID(), type, fragments);
  uint64_t size = 0;
  if (type == kTypeQuest) {
    uint64_t aliasSum = 0;
    ForEachAliasHandle(*form, *GetHandlePolicy(), [&](ObjectHandle aliasHandle) {
      if (!HasBoundScripts(aliasHandle)) return;
      const uint32_t aliasSize = GetScriptDataSize(aliasHandle);
      if (aliasSize != 0) aliasSum += 8 + aliasSize;
    });
    if (StoresFragments(type, fragments) || aliasSum != 0) size = FragmentPartSize(type, fragments) + 2 + aliasSum;
  } else if (StoresFragments(type, fragments)) {
    size = FragmentPartSize(type, fragments);
  }
  if (size == 0) return 0;
  size += 1;
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

void ObjectBindPolicy::SaveExtraData(ObjectHandle handle, QXScript::IHandleReaderWriter& readerWriter,
                                     QXStorage& storage) {
  QRNForm* form = FindForm(handle);
  if (form == nullptr || !HasFragmentData(form->GetFormType())) return;
  const uint32_t type = form->GetFormType();
  FormFragments fragments;
  GetFormFragments(m_fragments, form->GetFormID(), type, fragments);
  FragmentDataWriter writer(storage);
  writer.U8(kExtraDataVersion);
  WriteFragmentPart(writer, type, fragments);
  if (type != kTypeQuest) return;
  const uint32_t aliasPlace = writer.CountPlace();
  uint32_t aliases = 0;
  ForEachAliasHandle(*form, *GetHandlePolicy(), [&](ObjectHandle aliasHandle) {
    if (!HasBoundScripts(aliasHandle) || aliases == kMaxCount) return;
    readerWriter.WriteHandle(storage, aliasHandle);
    SaveScriptData(aliasHandle, readerWriter, storage);
    ++aliases;
  });
  writer.Count(aliasPlace, aliases);
}

bool ObjectBindPolicy::GetFragmentImage(ObjectHandle handle, QXTArray<uint8_t>& image) const {
  QRNForm* form = FindForm(handle);
  if (form == nullptr || !HasFragmentData(form->GetFormType())) return false;
  const uint32_t type = form->GetFormType();
  FormFragments fragments;
  const bool entry = GetFormFragments(m_fragments, form->GetFormID(), type, fragments);
  const uint64_t size = 1 + FragmentPartSize(type, fragments);
  if (size > 0x7FFFFFFFu || !image.SetSize(uint32_t(size))) return false;
  QXMemStorage storage(image.GetData(), uint32_t(size));
  FragmentDataWriter writer(storage);
  writer.U8(entry ? 1 : 0);
  WriteFragmentPart(writer, type, fragments);
  return true;
}

void ObjectBindPolicy::OnUnreadDataKept(ObjectHandle handle) {
  QXTArray<uint8_t> image;
  const bool fragments = GetFragmentImage(handle, image);
  QXSpinLockGuard guard(&m_usersLock);
  if (!fragments) {
    m_keptFragments.Remove(handle);
  } else if (QXTArray<uint8_t>* entry = m_keptFragments.GetValuePointer(handle)) {
    *entry = image;
  } else {
    m_keptFragments.Insert(handle, image);
  }
}

bool ObjectBindPolicy::KeepsUnreadData(ObjectHandle handle) {
  QXTArray<uint8_t> now;
  if (!GetFragmentImage(handle, now)) return true;
  {
    QXSpinLockGuard guard(&m_usersLock);
    const QXTArray<uint8_t>* kept = m_keptFragments.GetValuePointer(handle);
    if (kept == nullptr ||
        (kept->GetSize() == now.GetSize() && std::memcmp(kept->GetData(), now.GetData(), now.GetSize()) == 0)) {
      return true;
    }
    m_keptFragments.Remove(handle);
  }
  QXFixedString description("");
  if (QXScript::IObjectHandlePolicy* handles = GetHandlePolicy()) handles->DescribeHandle(handle, description);
  ReportWarning(WarningCategory::Scripts,
                "Attached-script data of %s could not be read whole and its fragments were changed: it is saved "
                "from the part that was read and the changes; the part that could not be read is dropped",
                description.c_str());
  return false;
}

void ObjectBindPolicy::LoadExtraData(ObjectHandle handle, uint32_t handleFormat,
                                     QXScript::IHandleReaderWriter& readerWriter, QXStorage& storage,
                                     const ScriptList&) {
  QRNForm* form = FindForm(handle);
  if (form == nullptr || !HasFragmentData(form->GetFormType())) return;
  const uint32_t type = form->GetFormType();
  const uint32_t formID = form->GetFormID();
  FragmentDataReader reader(storage);
  uint8_t version = 0;
  reader.U8(version);
  FormFragments fragments;
  switch (type) {
    case kTypeTopicInfo:
    case kTypePackage: {
      uint8_t flags = 0;
      reader.U8(flags);
      fragments.scriptName = reader.Text();
      if ((flags & kFlagBegin) != 0) fragments.begin = reader.Record();
      if ((flags & kFlagEnd) != 0) fragments.end = reader.Record();
      if (type == kTypePackage && (flags & kFlagChange) != 0) fragments.change = reader.Record();
      break;
    }
    case kTypePerk: {
      fragments.scriptName = reader.Text();
      uint16_t count = 0;
      reader.U16(count);
      uint32_t key = 0;
      for (uint32_t i = 0; i < count && reader.U32(key); ++i) {
        const ExtraFragment fragment = reader.Record();
        if (fragment) fragments.entries.Set(key, fragment);
      }
      break;
    }
    case kTypeScene: {
      uint8_t flags = 0;
      reader.U8(flags);
      fragments.scriptName = reader.Text();
      if ((flags & kFlagBegin) != 0) fragments.begin = reader.Record();
      if ((flags & kFlagEnd) != 0) fragments.end = reader.Record();
      uint16_t count = 0;
      reader.U16(count);
      uint8_t kind = 0;
      uint32_t key = 0;
      for (uint32_t i = 0; i < count && reader.U8(kind) && reader.U32(key); ++i) {
        const ExtraFragment fragment = reader.Record();
        if (!fragment) break;
        if (kind == kSceneAction) {
          fragments.entries.Set(key, fragment);
        } else if (kind == kScenePhaseBegin || kind == kScenePhaseEnd) {
          PhaseFragments::Pointer* phase = fragments.phases.Find(key);
          if (phase == nullptr || !*phase) {
            fragments.phases.Set(key, PhaseFragments::Pointer(new PhaseFragments()));
            phase = fragments.phases.Find(key);
          }
          ((kind == kScenePhaseBegin) ? (*phase)->begin : (*phase)->end) = fragment;
        } else {
          // An entry of a kind no fragment slot takes: the data is kept as read.
          MarkExtraDataUnread();
        }
      }
      break;
    }
    case kTypeQuest: {
      uint16_t count = 0;
      reader.U16(count);
      fragments.scriptName = reader.Text();
      uint32_t stageKey = 0;
      uint32_t logKey = 0;
      for (uint32_t i = 0; i < count && reader.U32(stageKey) && reader.U32(logKey); ++i) {
        const ExtraFragment fragment = reader.Record();
        if (!fragment) break;
        StageFragments::Pointer* stage = fragments.stages.Find(stageKey);
        if (stage == nullptr || !*stage) {
          fragments.stages.Set(stageKey, StageFragments::Pointer(new StageFragments()));
          stage = fragments.stages.Find(stageKey);
        }
        (*stage)->logEntries.Set(logKey, fragment);
      }
      if (!fragments.stages.IsEmpty() || !fragments.scriptName.empty()) {
        SetFormFragments(m_fragments, formID, type, fragments);
      }
      if (version < 2) return;
      uint16_t aliases = 0;
      reader.U16(aliases);
      const ObjectHandle empty = GetEmptyHandle();
      for (uint32_t i = 0; i < aliases && !reader.IsCut(); ++i) {
        ObjectHandle aliasHandle = empty;
        // An alias that names no object cannot take its data, and the data's
        // size is not stored: nothing after it can be read in step, so the
        // quest's data is kept as read.
        if (!reader.Handle(handleFormat, readerWriter, aliasHandle) || aliasHandle == empty ||
            !LoadNestedScriptData(aliasHandle, readerWriter, storage)) {
          MarkExtraDataUnread();
          break;
        }
      }
      if (reader.IsCut()) MarkExtraDataUnread();
      return;
    }
    default:
      return;
  }
  // Cut fragment data is kept as read, so a save loses none of it.
  if (reader.IsCut()) MarkExtraDataUnread();
  SetFormFragments(m_fragments, formID, type, fragments);
}

bool ObjectBindPolicy::CopyExtraData(ObjectHandle handle, uint32_t handleFormat, QXScript::ScriptDataCopier& copier) {
  QRNForm* form = FindForm(handle);
  if (form == nullptr || !HasFragmentData(form->GetFormType())) return false;
  const uint32_t type = form->GetFormType();
  auto record = [&copier]() { return copier.U8() && copier.Text() && copier.Text(); };
  uint8_t version = 0;
  uint8_t flags = 0;
  uint16_t count = 0;
  if (!copier.U8(&version)) return false;
  switch (type) {
    case kTypeTopicInfo:
    case kTypePackage: {
      if (!copier.U8(&flags) || !copier.Text()) return false;
      const uint8_t slots = type == kTypePackage ? (kFlagBegin | kFlagEnd | kFlagChange) : (kFlagBegin | kFlagEnd);
      for (uint8_t bit = kFlagBegin; bit <= kFlagChange; bit = uint8_t(bit << 1)) {
        if ((flags & slots & bit) != 0 && !record()) return false;
      }
      return true;
    }
    case kTypePerk:
      if (!copier.Text() || !copier.U16(&count)) return false;
      for (uint32_t i = 0; i < count; ++i) {
        if (!copier.U32() || !record()) return false;
      }
      return true;
    case kTypeScene:
      if (!copier.U8(&flags) || !copier.Text()) return false;
      if ((flags & kFlagBegin) != 0 && !record()) return false;
      if ((flags & kFlagEnd) != 0 && !record()) return false;
      if (!copier.U16(&count)) return false;
      for (uint32_t i = 0; i < count; ++i) {
        if (!copier.U8() || !copier.U32() || !record()) return false;
      }
      return true;
    case kTypeQuest: {
      if (!copier.U16(&count) || !copier.Text()) return false;
      for (uint32_t i = 0; i < count; ++i) {
        if (!copier.U32() || !copier.U32() || !record()) return false;
      }
      if (version < 2) return true;
      uint16_t aliases = 0;
      if (!copier.U16(&aliases)) return false;
      for (uint32_t i = 0; i < aliases; ++i) {
        // An alias's data is its scripts alone.
        uint16_t aliasVersion = 0;
        uint32_t aliasFormat = 0;
        if (!copier.Handle(handleFormat) || !copier.Scripts(aliasVersion, aliasFormat)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace MRScript
