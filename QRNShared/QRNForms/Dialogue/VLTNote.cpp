/*
 * Keeps a note whose content depends on its type: a sound, a text, an image, or a voice topic with
 * a speaker. SetNoteType decides which content exists, and loading, saving, copying and comparing
 * all branch on that type. Load stores references as raw IDs, InitItem turns them into forms, and
 * SaveData uses whichever of the two is present. References to other forms are set through methods
 * that also record the note as a user of the form. At the end, note texts are exported to one file
 * per editor ID and read back from those files.
 */
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/QXSystemFile.h"

namespace {

bool NoteOwnerFits(const QRNForm* form) { return form->GetFormType() == kFormTypeQUST; }
bool NoteSoundFits(const QRNForm* form) { return form->GetFormType() == kFormTypeSNDR; }
bool NoteTopicFits(const QRNForm* form) { return form->GetFormType() == kFormTypeDIAL; }
// A cast and not a type test, so a form of any class derived from QRNActorBase fits as speaker.
bool NoteSpeakerFits(const QRNForm* form) { return dynamic_cast<const QRNActorBase*>(form) != nullptr; }

// A 4-byte sub-record's value; false (nothing read) for any other size.
bool ReadNoteFormID(QRNFile* file, uint32_t& id) { return file->GetChunkSize() == 4 && file->GetChunkDataUInt32(&id); }

void AppendNoteReference(QXString& message, const char* kind, const QRNForm* form) {
  char piece[640];
  // A piece too long for the buffer is cut, not overrun. Each piece ends in a comma and a space so
  // that the next can follow directly.
  std::snprintf(piece, sizeof piece, "%s (%08X) '%s', ", kind, form->GetFormID(), form->GetFormEditorID());
  message.Append(piece);
}

constexpr const char* kNoteExportFolder = "NoteExport\\";
// Lies beside the export folder and not in it, so ImportNoteText, which searches the folder, does
// not take it for a note.
constexpr const char* kNoteFullTextFile = "NoteExport - Full Text.txt";
constexpr size_t kNotePathLimit = 260;

}  // namespace

VLTNote::VLTNote() : QRNBoundObject(kFormTypeNOTE) {
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the note goes: no user records are touched.
VLTNote::~VLTNote() {
  m_ownerQuests.RemoveAll();
  ResetAllComponents();
}

void VLTNote::InitFormData() {
  m_noteType = kTypeSound;
  m_text.reset();
  m_image.reset();
  m_sound = m_topic = m_speaker = nullptr;
  m_soundID = m_topicID = m_speakerID = 0;
  m_flag = false;
}

void VLTNote::FreeFormData() {
  m_ownerQuests.RemoveAll();
  m_ownerQuestIDs.clear();
  m_text.reset();
  m_image.reset();
}

// The slot is passed by reference so that one method serves sound, topic and speaker. The old form
// is released before the slot is overwritten, and setting the same form again leaves the user
// records alone.
void VLTNote::SetReference(QRNForm*& slot, QRNForm* form) {
  if (slot == form) return;
  if (slot != nullptr) slot->RemoveFormUser(this);
  slot = form;
  if (form != nullptr) form->AddFormUser(this);
}

// The speaker is not cleared: it outlives a change of type, though SaveData writes it for a voice
// note only.
void VLTNote::ClearContent() {
  SetReference(m_sound, nullptr);
  SetReference(m_topic, nullptr);
  m_soundID = m_topicID = 0;
  m_text.reset();
  m_image.reset();
}

// Setting the type the note already has keeps its content; CopyForm and ImportNoteText count on
// that. Any real change drops the old content first, then creates an empty text or image if the
// new type needs one. Code that fills m_text or m_image must therefore set the type beforehand.
void VLTNote::SetNoteType(int8_t type) {
  if (type == m_noteType) return;
  ClearContent();
  m_noteType = type;
  if (type == kTypeText) m_text = std::make_unique<QRNDescription>();
  if (type == kTypeImage) m_image = std::make_unique<QRNTexture>();
}

void VLTNote::SetSound(QRNForm* sound) {
  // A sound on a note of another type would be neither saved nor compared, so it is refused. The
  // topic and speaker setters guard the voice type in the same way.
  if (m_noteType != kTypeSound) return;
  SetReference(m_sound, sound);
  m_soundID = 0;
}

void VLTNote::SetTopic(QRNForm* topic) {
  if (m_noteType != kTypeVoice) return;
  SetReference(m_topic, topic);
  m_topicID = 0;
}

void VLTNote::SetSpeaker(QRNForm* speaker) {
  if (m_noteType != kTypeVoice) return;
  SetReference(m_speaker, speaker);
  m_speakerID = 0;
}

void VLTNote::CopyTextFrom(QRNDescription* text) {
  // Does nothing unless this note has a text object of its own, which SetNoteType creates; the
  // last test keeps a text from being copied onto itself.
  if (m_text != nullptr && text != nullptr && text != m_text.get()) m_text->CopyComponent(text);
}

void VLTNote::CopyImageFrom(QRNTexture* image) {
  if (m_image != nullptr && image != nullptr && image != m_image.get()) m_image->CopyComponent(image);
}

void VLTNote::AddOwnerQuest(QRNForm* quest) {
  if (quest == nullptr || m_ownerQuests.Contains(quest)) return;
  m_ownerQuests.PushFront(quest);
  quest->AddFormUser(this);
}

void VLTNote::RemoveOwnerQuest(QRNForm* quest) {
  if (quest == nullptr || !m_ownerQuests.Contains(quest)) return;
  // InitItem adds the record's quests without looking for repeats, so one quest may be listed more
  // than once. All its entries go before the note is taken off its users.
  while (m_ownerQuests.Remove(quest)) {
  }
  quest->RemoveFormUser(this);
}

size_t VLTNote::CountOwnerQuests() const {
  size_t count = 0;
  // Empty entries in the list are not counted.
  for (QRNForm* quest : m_ownerQuests) count += quest != nullptr ? 1 : 0;
  return count;
}

bool VLTNote::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeNOTE) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again for the IDs read below.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    uint32_t id = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (QRNModel::IsModelChunk(code)) {
      QRNModel::LoadChunk(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kICON) {
      // The cast picks the note's icon component. It is separate from m_image, the picture an
      // image note shows, which XNAM fills.
      QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
    } else if (VLTPickupPutdownSounds::LoadChunk(file)) {
      // YNAM, ZNAM
    } else if (code == kDATA) {
      // DATA has to come before the content chunks, as SaveData writes it: SNAM, TNAM and XNAM are
      // read according to the type, and a change of type clears a sound or topic ID already read.
      // The byte is taken as signed, so 0xFF becomes -1 and is written back as 0xFF.
      if (file->GetChunkSize() >= 1) SetNoteType(int8_t(file->GetChunkPointer()[0]));
    } else if (code == kONAM) {
      // Each at the front: a load and save reverses their order, which nothing depends on.
      if (ReadNoteFormID(file, id) && id != 0) m_ownerQuestIDs.insert(m_ownerQuestIDs.begin(), id);
    } else if (code == kXNAM) {
      const uint32_t size = file->GetChunkSize();
      const auto* text = reinterpret_cast<const char*>(file->GetChunkPointer());
      if (m_image != nullptr && size != 0 && text != nullptr) {
        // strnlen stops at the chunk's end, so a path stored without a closing zero byte is not
        // read past its size. The null test above drops an XNAM in a note that is not an image
        // note.
        m_image->SetPath(std::string(text, strnlen(text, size)).c_str());
      }
    } else if (code == kSNAM) {
      // SNAM has two meanings: the sound of a sound note and the speaker of a voice note. Other
      // types ignore it.
      if (m_noteType == kTypeSound && ReadNoteFormID(file, id)) m_soundID = id;
      if (m_noteType == kTypeVoice && ReadNoteFormID(file, id)) m_speakerID = id;
    } else if (code == kTNAM) {
      // TNAM is the text itself in a text note but a topic's form ID in a voice note.
      if (m_noteType == kTypeText && m_text != nullptr) m_text->LoadChunk(file);
      if (m_noteType == kTypeVoice && ReadNoteFormID(file, id)) m_topicID = id;
    }
    if (!file->NextChunk()) break;
  }
  return true;
}

void VLTNote::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  SaveSounds();
  const auto type = uint8_t(m_noteType);
  AddChunk(kDATA, &type, 1);
  for (QRNForm* quest : m_ownerQuests) AddUInt32Chunk(kONAM, quest->GetFormID(), false);
  // InitItem empties this list, so a quest is not written both by pointer and by raw ID.
  for (uint32_t id : m_ownerQuestIDs) AddUInt32Chunk(kONAM, id, false);
  // The raw IDs stand in while InitItem has not run, so saving an unresolved note does not lose
  // its references.
  const uint32_t sound = m_sound != nullptr ? m_sound->GetFormID() : m_soundID;
  const uint32_t topic = m_topic != nullptr ? m_topic->GetFormID() : m_topicID;
  const uint32_t speaker = m_speaker != nullptr ? m_speaker->GetFormID() : m_speakerID;
  if (m_noteType == kTypeSound && sound != 0) {
    AddUInt32Chunk(kSNAM, sound, false);
  } else if (m_noteType == kTypeText && m_text != nullptr) {
    m_text->SaveChunkAs(kTNAM);
  } else if (m_noteType == kTypeImage) {
    // Always written: an empty path is one zero byte.
    const char* path = m_image != nullptr ? m_image->GetPath() : "";
    AddChunk(kXNAM, path, uint32_t(std::strlen(path) + 1));
  } else if (m_noteType == kTypeVoice) {
    if (topic != 0) AddUInt32Chunk(kTNAM, topic, false);
    if (speaker != 0) AddUInt32Chunk(kSNAM, speaker, false);
  }
  EndRecord();
}

// A zero ID means that nothing was named and gives null without a warning. The fits test guards
// against an ID that now belongs to a form of another kind; such a form is reported as missing.
QRNForm* VLTNote::Resolve(uint32_t rawID, bool (*fits)(const QRNForm*), const char* kind) {
  if (rawID == 0) return nullptr;
  uint32_t id = rawID;
  ResolveFormIDLoadOrder(id, GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && fits(found)) return found;
  ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) for Note '%s' (%08X).", kind, id,
                GetFormEditorID(), GetFormID());
  return nullptr;
}

void VLTNote::InitItem() {
  if (IsInitialized()) return;
  // The IDs are front first; pushing them from the back keeps that order.
  std::vector<uint32_t> ids;
  ids.swap(m_ownerQuestIDs);
  // If the record names A and then B, Load leaves the IDs as B, A. Read from the back, A is pushed
  // first and B goes in front of it, so the list is again B, A.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    QRNForm* quest = Resolve(*id, &NoteOwnerFits, "owner quest");
    if (quest == nullptr) continue;
    m_ownerQuests.PushFront(quest);
    quest->AddFormUser(this);
  }
  // A sound that is already set is kept and the ID is not looked up. A failed lookup passes null,
  // which leaves the slot empty.
  if (m_noteType == kTypeSound && m_sound == nullptr) SetSound(Resolve(m_soundID, &NoteSoundFits, "sound"));
  if (m_noteType == kTypeVoice) {
    if (m_topic == nullptr) SetTopic(Resolve(m_topicID, &NoteTopicFits, "topic"));
    if (m_speaker == nullptr) SetSpeaker(Resolve(m_speakerID, &NoteSpeakerFits, "actor base"));
  }
  // Also covers IDs that were not needed, such as one whose pointer was already set.
  m_soundID = m_topicID = m_speakerID = 0;
  VLTPickupPutdownSounds::InitItem(this);
  SetInitialized(true);
}

void VLTNote::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTNote*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // Must come before the content is copied: it clears what this note held and creates the text or
  // image object that CopyTextFrom and CopyImageFrom fill.
  SetNoteType(other->m_noteType);
  // Copied for every type, since the speaker is kept apart from the content that follows the type.
  SetReference(m_speaker, other->m_speaker);
  m_speakerID = other->m_speakerID;
  if (m_noteType == kTypeSound) {
    SetReference(m_sound, other->m_sound);
    m_soundID = other->m_soundID;
  } else if (m_noteType == kTypeText) {
    CopyTextFrom(other->m_text.get());
  } else if (m_noteType == kTypeImage) {
    CopyImageFrom(other->m_image.get());
  } else if (m_noteType == kTypeVoice) {
    SetReference(m_topic, other->m_topic);
    m_topicID = other->m_topicID;
  }
  // The users are released while the list still names the quests; after RemoveAll there would be
  // nothing left to walk.
  for (QRNForm* quest : m_ownerQuests) quest->RemoveFormUser(this);
  m_ownerQuests.RemoveAll();
  // Each quest is pushed to the front, so A, B is copied as B, A. IsDifferentForm ignores the
  // order, so this alone does not make the copy differ.
  for (QRNForm* quest : other->m_ownerQuests) AddOwnerQuest(quest);
  m_ownerQuestIDs = other->m_ownerQuestIDs;
  m_flag = other->m_flag;
}

bool VLTNote::IsDifferentForm(QRNForm* other) {
  auto* note = dynamic_cast<VLTNote*>(other);
  if (note == nullptr || CompareComponents(note) || m_noteType != note->m_noteType) return true;
  // Only the content that belongs to the type is compared; a speaker left on a sound note, for
  // example, makes no difference.
  switch (m_noteType) {
    case kTypeSound:
      if (m_sound != note->m_sound) return true;
      break;
    case kTypeText:
      if ((m_text == nullptr) != (note->m_text == nullptr)) return true;
      if (m_text != nullptr && m_text->CompareComponent(note->m_text.get())) return true;
      break;
    case kTypeImage:
      if ((m_image == nullptr) != (note->m_image == nullptr)) return true;
      if (m_image != nullptr && m_image->CompareComponent(note->m_image.get())) return true;
      break;
    case kTypeVoice:
      if (m_topic != note->m_topic || m_speaker != note->m_speaker) return true;
      break;
    default: break;
  }
  // The owner quests as a set: the order does not matter.
  if (CountOwnerQuests() != note->CountOwnerQuests()) return true;
  // The counts are equal here, so for lists without repeats one direction is enough: A, B matches
  // B, A, while A, B against A, C fails at B.
  for (QRNForm* quest : m_ownerQuests) {
    if (!note->m_ownerQuests.Contains(quest)) return true;
  }
  return false;
}

void VLTNote::RemoveFormReferences(QRNForm* deletedForm) {
  QRNBoundObject::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (deletedForm->GetFormType() == kFormTypeQUST) RemoveOwnerQuest(deletedForm);
  // Each slot is tested by pointer on its own, and SetReference also takes the note off the
  // deleted form's users.
  if (deletedForm == m_sound) SetReference(m_sound, nullptr);
  if (deletedForm == m_topic) SetReference(m_topic, nullptr);
  if (deletedForm == m_speaker) SetReference(m_speaker, nullptr);
}

// Stops at the first reference that cannot be checked in. ReportFormReferences makes the same
// tests but goes through all of them, to name each one in the message.
bool VLTNote::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (QRNForm* quest : m_ownerQuests) {
    if (!CanCheckInReference(quest, this, list)) return false;
  }
  for (QRNForm* form : {GetSound(), GetTopic(), GetSpeaker()}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void VLTNote::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (QRNForm* quest : m_ownerQuests) {
    if (!CanCheckInReference(quest, this, list)) AppendNoteReference(message, "quest", quest);
  }
  const struct {
    QRNForm* form;
    const char* kind;
  } references[] = {{GetSound(), "sound"}, {GetTopic(), "topic"}, {GetSpeaker(), "speaker"}};
  for (const auto& reference : references) {
    if (reference.form != nullptr && !CanCheckInReference(reference.form, this, list)) {
      AppendNoteReference(message, reference.kind, reference.form);
    }
  }
}

void VLTNote::CollectFormAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNBoundObject::CollectFormAssetPaths(paths);
  // Adds the picture's paths to those the base class collects; a note without an image adds
  // nothing more.
  if (QRNTexture* image = GetImage()) image->CollectAssetPaths(paths);
}

// ---- The note text files ----

std::string VLTNote::StripNoteTags(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  bool inTag = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '<') {
      // An image tag is kept whole; any other tag is dropped up to its '>'.
      inTag = strncasecmp(c + 1, "img", 3) != 0;
      if (!inTag) out += *c;
    } else if (!inTag) {
      out += *c;
    }
    // Tested after the copying above, so the '>' of a dropped tag is still left out and copying
    // starts with the next character.
    if (*c == '>') inTag = false;
  }
  return out;
}

void VLTNote::ExportNoteText() {
  bool mapSeen = false;
  // A first pass that only finds out whether there is a form at all. With none, no folder is made
  // and the full text file is not opened.
  ForEachFormInFormIDMap([&mapSeen](QRNForm*) { mapSeen = true; });
  if (!mapSeen) return;
  QXSystemFile::CreateDirectoryPath(kNoteExportFolder);
  std::unique_ptr<QXFile> full = OpenExportTextFile(kNoteFullTextFile);
  ForEachFormInFormIDMap([&full](QRNForm* form) {
    auto* note = dynamic_cast<VLTNote*>(form);
    if (note == nullptr) return;
    const char* editorID = note->GetFormEditorID();
    char status[600];
    std::snprintf(status, sizeof status, "Exporting note %s", editorID);
    DataHandlerEditorHooks::SetStatusBarText(0, status);
    const QRNDescription* description = note->GetText();
    // Notes of other types have no text object and get no file.
    if (description == nullptr) return;
    QXString text;
    description->GetText(text);
    if (text.c_str() == nullptr || text.c_str()[0] == '\0') return;
    // The editor ID becomes a path: one that would leave the folder or not fit is refused.
    char path[kNotePathLimit];
    const int length = std::snprintf(path, sizeof path, "%s%s.txt", kNoteExportFolder, editorID);
    // The folder takes 11 characters and ".txt" 4, so an editor ID of up to 244 fits with the
    // closing zero: 11 + 244 + 4 = 259. snprintf returns the length it needed, so a cut path shows
    // as 260 or more.
    if (!IsPlainExportFileName(editorID) || length < 0 || size_t(length) >= sizeof path) {
      ReportWarning(WarningCategory::Editor, "Note editor ID %s cannot be used as a file name.", editorID);
      return;
    }
    const std::string body = StripNoteTags(text.c_str());
    std::unique_ptr<QXFile> single = OpenExportTextFile(path);
    // A text that was nothing but dropped tags has an empty body, and nothing is written to its
    // own file.
    if (single != nullptr && !body.empty()) single->Write(body.data(), uint32_t(body.size()));
    // The two outputs are independent: if one file cannot be opened, the other still gets the
    // text.
    if (full != nullptr) {
      const std::string entry = body + "\r\n\r\n";
      full->Write(entry.data(), uint32_t(entry.size()));
    }
  });
  DataHandlerEditorHooks::SetStatusBarText(0, "Exporting notes...Done!");
}

void VLTNote::ImportNoteText() {
  const std::string pattern = std::string(kNoteExportFolder) + "*.txt";
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // In this do-while loop, continue goes to the FindNextFileA test, so a skipped entry still
      // moves the search on.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      std::string editorID = found.cFileName;
      if (editorID.size() < 4) continue;
      // Takes off ".txt": "Note01.txt" becomes "Note01". The length test above keeps the
      // subtraction from wrapping round.
      editorID.resize(editorID.size() - 4);
      auto* note = dynamic_cast<VLTNote*>(QRNForm::LookupByEditorID(editorID.c_str()));
      if (note == nullptr) {
        ReportWarning(WarningCategory::Editor, "Could not find note with editor ID %s during import", editorID.c_str());
        continue;
      }
      char status[600];
      std::snprintf(status, sizeof status, "Importing note %s", editorID.c_str());
      DataHandlerEditorHooks::SetStatusBarText(0, status);
      std::string text;
      // Read before the checkout, so a file that cannot be read leaves the note untouched.
      if (!ReadWholeTextFile((std::string(kNoteExportFolder) + found.cFileName).c_str(), text)) continue;
      // The text ends at the first zero byte.
      text.resize(std::strlen(text.c_str()));
      if (!note->TryCheckOut()) {
        ReportWarning(WarningCategory::Editor, "Could not checkout form %08X during import", note->GetFormID());
        continue;
      }
      note->SetAltered(true);
      // An empty file leaves the note's type and text as they were.
      if (text.empty()) continue;
      // Needed before the text is set: on a note of another type it drops the sound, topic or
      // image and creates m_text. A text note keeps its object, and just the text in it is
      // replaced.
      note->SetNoteType(kTypeText);
      note->m_text->SetText(text.c_str());
    } while (FindNextFileA(search, &found));
    // Reached only with a valid handle, since a search that found nothing skips the whole block.
    FindClose(search);
  }
  DataHandlerEditorHooks::SetStatusBarText(0, "Importing notes...Done!");
}
