/*
 * Moves one response of a topic info between its record and memory, and works out where its voice
 * files lie. LoadData takes the fixed TRDT block and LoadText the sub-records beside it; both
 * store form references as plain IDs, which InitItem later turns into forms once these can be
 * looked up. Save writes the same sub-records back. Finding and renaming voice files share one
 * folder builder and one name builder, so a change to either moves the paths of both.
 */
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Platform/Win32/Win32File.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueChunkIDs.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/FileFinder.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

// The four extension settings, in the order of their table.
SettingT<INISettingCollection> sFileTypeGameVoice("wav", "sFileTypeGame:Voice");
SettingT<INISettingCollection> sFileTypeSourceVoice("wav", "sFileTypeSource:Voice");
SettingT<INISettingCollection> sFileTypeLipVoice("lip", "sFileTypeLip:Voice");
SettingT<INISettingCollection> sFileTypeLTFVoice("ltf", "sFileTypeLTF:Voice");

// The emotion type saved in the record is the index into this list, so a changed order would
// rename the emotions of existing responses.
constexpr const char* kEmotionNames[QRNResponse::kEmotionCount] = {
    "Neutral", "Anger", "Disgust", "Fear", "Sad", "Happy", "Surprise", "Puzzled",
};


// An empty setting counts as missing; otherwise the voice paths would end in a bare dot.
const char* SettingText(SettingT<INISettingCollection>& setting, const char* fallback) {
  const char* text = setting.GetString();
  return text != nullptr && text[0] != '\0' ? text : fallback;
}

// The sub-record's bytes as a C string (a missing terminator is added).
void LoadCString(QRNFile* file, QXString& out) {
  // The copy is bounded by the sub-record's size and then cut at the first zero byte: the bytes
  // "ab", 0, "c" give "ab". A null pointer counts as size 0 and empties out.
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  out = text.c_str();
}

void SaveCString(uint32_t code, const QXString& text) {
  // An empty text is written as its terminator alone; editor notes stay out of byte-swapped saves.
  QRNForm::AddStringChunk(code, text.c_str(), true, true);
}

// The folder "Data\Sound\Voice\<first file>\<voice type>" of info.
void BuildVoiceFolder(char* folder, uint32_t size, const QRNTopicInfo* info, const char* voiceType) {
  // info must not be null here; callers check it first. An info without a file gets the folder
  // "NONE".
  const QRNFile* file = info->GetFile(0);
  std::snprintf(folder, size, "Data\\Sound\\Voice\\%s\\%s", file != nullptr ? file->GetFileName() : "NONE",
                voiceType != nullptr ? voiceType : "");
}

// The response's info as the voice files know it: the shared info when there is one.
const QRNTopicInfo* VoiceInfo(const QRNTopicInfo* info) {
  // Follows one step of sharing and passes null through. GetVoiceFileName makes the same switch,
  // so folder and name come from the same info.
  return info != nullptr && info->GetSharedInfo() != nullptr ? info->GetSharedInfo() : info;
}

// "Unable to find %s (%08X) in QRNResponse init for %s." with the info's description.
void ReportResponseInitError(const char* label, uint32_t formID, const QRNTopicInfo* info) {
  QXString owner;
  info->DescribeForWarning(owner);
  ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) in QRNResponse init for %s.", label, formID,
                owner.c_str());
}

bool IsTopic(const QRNForm* form) { return form->GetFormType() == kFormTypeDIAL; }
bool IsIdle(const QRNForm* form) { return form->GetFormType() == kFormTypeIDLE; }

// Resolves slot through the info; a failure is reported under label.
void ResolveReference(AliasFormSlot& slot, QRNTopicInfo* info, bool (*accept)(const QRNForm*), const char* label) {
  // A slot that already has its form is not resolved again, and ID 0 means no reference, so
  // neither is reported.
  if (slot.m_form != nullptr || slot.m_id == 0) return;
  uint32_t mapped = 0;
  if (!slot.Resolve(info, accept, &mapped)) ReportResponseInitError(label, mapped, info);
}

}  // namespace

const char* GetVoiceFileTypeGame() { return SettingText(sFileTypeGameVoice, "wav"); }
const char* GetVoiceFileTypeSource() { return SettingText(sFileTypeSourceVoice, "wav"); }
const char* GetVoiceFileTypeLip() { return SettingText(sFileTypeLipVoice, "lip"); }
const char* GetVoiceFileTypeLTF() { return SettingText(sFileTypeLTFVoice, "ltf"); }

// A type past the table gives an empty text rather than null, so the result can be printed
// directly.
const char* QRNResponse::GetEmotionName(uint32_t emotionType) {
  return emotionType < kEmotionCount ? kEmotionNames[emotionType] : "";
}

bool QRNResponse::LoadData(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != DialogueChunk::kTRDT) return false;
  uint8_t bytes[kTRDTSize] = {};
  // The current emotion value and animation flag are laid down first and the file's bytes copied
  // over them. A block that ends early thus keeps these two, while a missing topic, response
  // number or sound reads as 0.
  QRNRecordBuffer::PutUInt32(bytes + 4, m_emotionValue, false);
  bytes[20] = m_useEmotionAnimation;
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  // Bytes beyond the known block size are ignored.
  std::memcpy(bytes, data, size < kTRDTSize ? size : kTRDTSize);
  const bool swapped = file->NeedsByteSwap();
  // A short block keeps the defaults past its end, in the host's order.
  const auto word = [&](uint32_t offset) {
    // A default did not come from the file, so it must not be swapped with it: 50 (0x32) would
    // turn into 0x32000000, or 838860800.
    return offset + 4 <= size ? QRNRecordBuffer::GetUInt32(bytes + offset, swapped)
                              : QRNRecordBuffer::GetUInt32(bytes + offset, false);
  };
  m_emotionType = word(0);
  m_emotionValue = word(4);
  // The ID is still the one written in the file; InitItem maps it to the loaded form.
  m_topic.SetID(word(8));
  m_responseNumber = bytes[12];
  std::memcpy(m_reserved13, bytes + 13, 3);
  m_sound.SetID(word(16));
  m_useEmotionAnimation = bytes[20];
  std::memcpy(m_reserved21, bytes + 21, 3);
  return true;
}

// False means the code is not one of the response's texts or idles, and nothing was read. TRDT is
// not handled here but in LoadData.
bool QRNResponse::LoadText(QRNFile* file, uint32_t code) {
  uint32_t value = 0;
  switch (code) {
    case kNAM1: m_text.Load(file); return true;
    case kNAM2: LoadCString(file, m_notes); return true;
    case kNAM3: LoadCString(file, m_edits); return true;
    case kSNAM:
      // value starts at 0, so if the read stores nothing the slot holds no reference.
      file->GetChunkDataUInt32(&value);
      m_speakerIdle.SetID(value);
      return true;
    case kLNAM:
      file->GetChunkDataUInt32(&value);
      m_listenerIdle.SetID(value);
      return true;
    default: return false;
  }
}

// TRDT comes first, then the texts, then the idles. The offsets must match those in LoadData; only
// the four-byte values are swapped, as single bytes have no byte order.
void QRNResponse::Save() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t bytes[kTRDTSize] = {};
  QRNRecordBuffer::PutUInt32(bytes, m_emotionType, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 4, m_emotionValue, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 8, m_topic.GetFormID(), swapped);
  bytes[12] = m_responseNumber;
  // The reserved bytes go back as they were loaded, so saving a record does not alter them.
  std::memcpy(bytes + 13, m_reserved13, 3);
  QRNRecordBuffer::PutUInt32(bytes + 16, m_sound.GetFormID(), swapped);
  bytes[20] = m_useEmotionAnimation;
  std::memcpy(bytes + 21, m_reserved21, 3);
  QRNForm::AddChunk(DialogueChunk::kTRDT, bytes, kTRDTSize);
  m_text.Save(kNAM1, true, false);
  SaveCString(kNAM2, m_notes);
  SaveCString(kNAM3, m_edits);
  // An idle that is not set writes no sub-record at all, unlike the topic and sound, whose places
  // in TRDT are always written.
  if (m_speakerIdle.IsSet()) QRNForm::AddUInt32Chunk(kSNAM, m_speakerIdle.GetFormID(), false);
  if (m_listenerIdle.IsSet()) QRNForm::AddUInt32Chunk(kLNAM, m_listenerIdle.GetFormID(), false);
}

// Copies the reserved bytes too, which IsDifferent does not compare, so that the copy saves the
// same TRDT content.
void QRNResponse::CopyFrom(const QRNResponse& other) {
  m_emotionType = other.m_emotionType;
  m_emotionValue = other.m_emotionValue;
  m_topic = other.m_topic;
  m_responseNumber = other.m_responseNumber;
  std::memcpy(m_reserved13, other.m_reserved13, 3);
  m_sound = other.m_sound;
  m_useEmotionAnimation = other.m_useEmotionAnimation;
  std::memcpy(m_reserved21, other.m_reserved21, 3);
  m_text.Assign(other.m_text);
  m_notes = other.m_notes.c_str();
  m_edits = other.m_edits.c_str();
  m_speakerIdle = other.m_speakerIdle;
  m_listenerIdle = other.m_listenerIdle;
}

bool QRNResponse::IsDifferent(const QRNResponse& other) const {
  if (m_emotionType != other.m_emotionType || m_emotionValue != other.m_emotionValue || m_topic != other.m_topic ||
      m_responseNumber != other.m_responseNumber || m_sound != other.m_sound ||
      m_useEmotionAnimation != other.m_useEmotionAnimation) {
    return true;
  }
  // Comparing lengths first settles many changed notes before the response text is compared; notes
  // of equal length are compared below.
  if (std::strlen(m_notes.c_str()) != std::strlen(other.m_notes.c_str())) return true;
  if (!m_text.IsEqual(other.m_text)) return true;
  if (std::strcmp(m_notes.c_str(), other.m_notes.c_str()) != 0) return true;
  // Edits compare without regard to case, so "Hello" and "hello" count as equal here, while in the
  // notes they differ.
  if (strcasecmp(m_edits.c_str(), other.m_edits.c_str()) != 0) return true;
  return m_speakerIdle != other.m_speakerIdle || m_listenerIdle != other.m_listenerIdle;
}

// Runs after loading, when the forms that the IDs name can be found. The topic and idles share
// ResolveReference; the sound has its own path because its ID may name either a descriptor or a
// marker.
void QRNResponse::InitItem(QRNTopicInfo* info) {
  if (info == nullptr) return;
  ResolveReference(m_topic, info, &IsTopic, "QRNTopic");
  if (m_sound.m_form == nullptr && m_sound.m_id != 0) {
    uint32_t mapped = m_sound.m_id;
    // Turns the file's ID into the loaded one, judged from the info's last file; looking up the
    // unmapped ID could find another form.
    ResolveFormIDLoadOrder(mapped, info->GetLastFile());
    QRNForm* named = QRNForm::LookupByID(mapped);
    // A sound marker named in the file gives way to its descriptor.
    if (VLTSoundDescriptorForm* descriptor = named != nullptr ? GetSoundDescriptorByFormID(mapped) : nullptr) {
      m_sound.SetForm(descriptor);
      // Records the info as a user of the descriptor it now points to.
      descriptor->AddFormUser(info);
    } else if (named != nullptr && named->GetFormType() == kFormTypeSOUN) {
      // A marker without a descriptor keeps its ID rather than losing it.
      m_sound.m_id = mapped;
    } else {
      // An ID that leads to neither a descriptor nor a marker is cleared, so the next save writes
      // 0 for the sound.
      m_sound.SetID(0);
      ReportResponseInitError("音效", mapped, info);
    }
  }
  ResolveReference(m_speakerIdle, info, &IsIdle, "speaker idle");
  ResolveReference(m_listenerIdle, info, &IsIdle, "listener idle");
}

void QRNResponse::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  // Both slots are tested because one idle may serve speaker and listener alike.
  if (m_speakerIdle.m_form == deletedForm) m_speakerIdle.SetForm(nullptr);
  if (m_listenerIdle.m_form == deletedForm) m_listenerIdle.SetForm(nullptr);
}

// Looks only at resolved forms: a slot with no form passes. Stops at the first form that may not
// be checked in; ReportFormReferences uses the same slots and test but goes through them all to
// name each one.
bool QRNResponse::CheckFormReferences(QRNTopicInfo* info, const QRNFormList* list) {
  for (const AliasFormSlot* slot : {&m_topic, &m_speakerIdle, &m_listenerIdle}) {
    if (slot->m_form != nullptr && !QRNForm::CanCheckInReference(slot->m_form, info, list)) return false;
  }
  return true;
}

void QRNResponse::ReportFormReferences(QRNTopicInfo* info, const QRNFormList* list, QXString& text) {
  const struct {
    const AliasFormSlot* slot;
    // Each format must take the form ID first and the editor ID second, since one snprintf below
    // serves all three.
    const char* format;
  } entries[] = {{&m_topic, "QRNTopic (%08X) '%s', "},
                 {&m_speakerIdle, "speaker idle (%08X) '%s', "},
                 {&m_listenerIdle, "listener idle (%08X) '%s', "}};
  for (const auto& entry : entries) {
    QRNForm* form = entry.slot->m_form;
    if (form == nullptr || QRNForm::CanCheckInReference(form, info, list)) continue;
    char line[600];
    std::snprintf(line, sizeof line, entry.format, form->GetFormID(), form->GetFormEditorID());
    // Appends, so what the caller already has in text stays; each entry ends with a comma and a
    // space.
    text.Append(line);
  }
}

void QRNResponse::GetVoiceFileName(const QRNTopic* topic, const QRNTopicInfo* info, QXString& out) const {
  if (info != nullptr && info->GetSharedInfo() != nullptr) {
    info = info->GetSharedInfo();
    // The topic must change with the info, or the prefix would come from one topic and the ID from
    // another.
    topic = info->GetOwnerTopic();
  }
  // Number 0 marks a response that has no number yet, so no file name can be built from it.
  if (m_responseNumber == 0) {
    out = "New Response";
    return;
  }
  char prefix[64] = "";
  if (topic != nullptr) topic->GetVoiceFilePrefix(prefix, sizeof prefix);
  // The top byte is dropped, so IDs that differ only there share a name: 0x0201A2B3 with response
  // 1 ends in "_0001A2B3_1".
  const uint32_t formID = info != nullptr ? info->GetFormID() & 0x00FFFFFF : 0;
  out.Format("%s_%08X_%u", prefix, formID, unsigned(m_responseNumber));
}

// path is both input and output and needs room for kMaxPath characters. With bufferHoldsExtension
// it brings in the extension to look for; on return it holds a path. A null argument returns 0 and
// leaves path alone.
uint32_t QRNResponse::GetVoiceFilePath(char* path, const QRNForm* voiceType, const QRNTopic* topic,
                                       const QRNTopicInfo* info, bool folderOnly, bool bufferHoldsExtension) const {
  if (path == nullptr || voiceType == nullptr || topic == nullptr || info == nullptr) return 0;
  char extension[kMaxPath] = "";
  // Saved before the first lookup, which overwrites path.
  if (bufferHoldsExtension) std::snprintf(extension, sizeof extension, "%s", path);
  char folder[kMaxPath];
  BuildVoiceFolder(folder, sizeof folder, VoiceInfo(info), voiceType->GetFormEditorID());
  QXString name;
  GetVoiceFileName(topic, info, name);
  const auto lookUp = [&](const char* type) {
    std::snprintf(path, kMaxPath, "%s\\%s.%s", folder, name.c_str(), type);
    FileFinder* finder = FileFinder::GetCurrent();
    return finder != nullptr ? finder->FindFile(path, nullptr, 0, FileFinder::kAllTypes) : 0u;
  };
  uint32_t found = lookUp(bufferHoldsExtension ? extension : GetVoiceFileTypeGame());
  // The source type is tried only when the caller named no extension. When both lookups fail, path
  // keeps the source name, the last one tried.
  if (found == FileFinder::kNotFound && !bufferHoldsExtension) found = lookUp(GetVoiceFileTypeSource());
  // Done after the search, so the result still tells whether the file itself was found.
  if (folderOnly) std::snprintf(path, kMaxPath, "%s", folder);
  return found;
}

// Builds the path without searching for the file, and always with the game extension. A null info
// gives the "NONE" folder and an ID of 00000000 in the name.
void QRNResponse::GetVoiceFilePath(const QRNTopic* topic, const QRNTopicInfo* info, const char* voiceTypeEditorID,
                                   QXString& out) const {
  char folder[kMaxPath] = "Data\\Sound\\Voice\\NONE\\";
  if (info != nullptr) BuildVoiceFolder(folder, sizeof folder, VoiceInfo(info), voiceTypeEditorID);
  QXString name;
  GetVoiceFileName(topic, info, name);
  out.Format("%s\\%s.%s", folder, name.c_str(), GetVoiceFileTypeGame());
}

void QRNResponse::RenameVoiceFiles(const QRNTopicInfo* oldInfo, const QRNTopic* oldTopic, const QRNTopicInfo* newInfo,
                                   const QRNTopic* newTopic) const {
  const QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr || oldInfo == nullptr || newInfo == nullptr) return;
  QXString oldName;
  QXString newName;
  // File names do not depend on the voice type, so they are built once; the folders do, and are
  // built for each voice type below.
  GetVoiceFileName(oldTopic, oldInfo, oldName);
  GetVoiceFileName(newTopic, newInfo, newName);
  handler->ForEachFormOfType(kFormTypeVTYP, [&](QRNForm* voiceType) -> uint32_t {
    char oldFolder[kMaxPath];
    char newFolder[kMaxPath];
    BuildVoiceFolder(oldFolder, sizeof oldFolder, VoiceInfo(oldInfo), voiceType->GetFormEditorID());
    BuildVoiceFolder(newFolder, sizeof newFolder, VoiceInfo(newInfo), voiceType->GetFormEditorID());
    // With the default settings source and game are both "wav", and the second pass finds the file
    // already moved.
    for (const char* type : {GetVoiceFileTypeSource(), GetVoiceFileTypeGame(), "LIP"}) {
      char from[kMaxPath];
      char to[kMaxPath];
      std::snprintf(from, sizeof from, "%s\\%s.%s", oldFolder, oldName.c_str(), type);
      std::snprintf(to, sizeof to, "%s\\%s.%s", newFolder, newName.c_str(), type);
      // The platform's move refuses an existing target: nothing is overwritten.
      MoveFileA(from, to);
    }
    return 1u;
  });
}

namespace {

// The emotion value of a response that sets none.
constexpr GameSettingTableEntry kResponseGameSettings[] = {
    IntGameSetting("iStandardEmotionValue", 0),
};
// Checked at compile time, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kResponseGameSettings));

}  // namespace

// The span refers to an array that lives as long as the program, so callers may keep it.
std::span<const GameSettingTableEntry> ResponseGameSettings() { return kResponseGameSettings; }
