/*
 * Carries an activator's data through load, link resolution, save, copy and compare. A link to
 * another form is held as two halves, a pointer and a file ID: loading stores the ID and empties
 * the pointer, and InitItem later turns the ID into a pointer and clears it. Code that needs an ID
 * passes both halves to IDOf, so it works before and after that step. The public overrides are
 * thin shells around protected methods, which lets a derived class run the same steps inside its
 * own record.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

namespace {

// Indexed by Sound, for reading and writing alike: a code's position in the array is the sound it
// belongs to, so VNAM at position 1 is kActivationSound. The two message arrays below follow the
// same order.
constexpr uint32_t kActivatorSoundCodes[QRNObjectACTI::kSoundCount] = {kSNAM, MakeChunkID("VNAM")};
constexpr uint32_t kActivatorKNAM = MakeChunkID("KNAM");
constexpr const char* kActivatorSoundMissing[QRNObjectACTI::kSoundCount] = {
    "Could not find looping sound (%08X) for activator '%s' (%08X).",
    "Could not find activate sound (%08X) for activator '%s' (%08X)."};
constexpr const char* kActivatorSoundReport[QRNObjectACTI::kSoundCount] = {"LoopingSound (%08X) '%s', ",
                                                                           "ActivateSound (%08X) '%s', "};
constexpr float kDefaultMarkerColor[4] = {0.8f, 0.3f, 0.2f, 0.15f};

// The low 8 bits of a colour component times 255, truncated toward zero.
uint32_t ActivatorColorByte(float component) { return uint32_t(int32_t(component * 255.0f)) & 0xFF; }

}  // namespace

// A new form counts as initialized, so InitItem does nothing on it until Load has cleared the
// mark.
QRNObjectACTI::QRNObjectACTI() : QRNBoundAnimObject(kFormTypeACTI) {
  QRNFullName::InitComponent();
  QRNModelTextureSwap::InitComponent();
  InitFormData();
  SetInitialized(true);
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNObjectACTI::~QRNObjectACTI() = default;

// The setters are used instead of plain nulls because they also move the user record and zero the
// file ID.
void QRNObjectACTI::InitFormData() {
  for (uint32_t i = 0; i < kSoundCount; ++i) SetSound(Sound(i), nullptr);
  SetWaterForm(nullptr);
  SetInteractionKeyword(nullptr);
  m_activatorFlags = 0;
  std::memcpy(m_markerColor, kDefaultMarkerColor, sizeof m_markerColor);
}

bool QRNObjectACTI::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Must be cleared, or InitItem would return at once and the IDs read below would stay
  // unresolved.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // The result is ignored here, so unknown sub-records are skipped.
    LoadActivatorChunk(file, code);
  }
  return true;
}

// False means that the code is not one of the activator's. A known sub-record whose value cannot
// be read still gives true and leaves the old link in place.
bool QRNObjectACTI::LoadActivatorChunk(QRNFile* file, uint32_t code) {
  const auto sound = std::find(std::begin(kActivatorSoundCodes), std::end(kActivatorSoundCodes), code);
  uint32_t id = 0;
  if (code == kEDID) {
    LoadEditorIDChunk(file);
  } else if (code == kVMAD) {
    LoadScriptData(file);
  } else if (code == kOBND) {
    LoadObjectBounds(file);
  } else if (code == kFULL) {
    LoadFullName(file);
  } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
    QRNModelTextureSwap::LoadChunk(file);
  } else if (code == kDEST || code == kDSTD) {
    VLTDestructibleObjectForm::LoadChunk(file);
  } else if (code == kKSIZ) {
    LoadKeywordsReportingWarnings(file);
  } else if (code == kPNAM) {
    uint32_t color = 0;
    file->GetChunkDataUInt32(&color);
    // Red is the lowest byte. 0x003366CC gives red 204/255 = 0.8, green 102/255 = 0.4 and blue
    // 51/255 = 0.2. The fourth component is not in the file and keeps its value.
    for (uint32_t i = 0; i < 3; ++i) m_markerColor[i] = float((color >> (8 * i)) & 0xFF) / 255.0f;
  } else if (code == kRNAM) {
    m_activateText.Load(file);
  } else if (sound != std::end(kActivatorSoundCodes)) {
    if (file->GetChunkDataUInt32(&id)) {
      const auto which = Sound(sound - std::begin(kActivatorSoundCodes));
      // The order matters: SetSound zeroes the stored ID, so the new ID has to be written after
      // it. The call also lets go of a form left from an earlier load.
      SetSound(which, nullptr);
      m_soundIDs[which] = id;
    }
  } else if (code == kWNAM) {
    if (file->GetChunkDataUInt32(&id)) {
      // As for the sounds, first the setter, which zeroes the ID, then the new ID.
      SetWaterForm(nullptr);
      m_waterFormID = id;
    }
  } else if (code == kActivatorKNAM) {
    if (file->GetChunkDataUInt32(&id)) {
      SetInteractionKeyword(nullptr);
      m_interactionKeywordID = id;
    }
  } else if (code == kFNAM) {
    uint16_t flags = 0;
    file->ReadUInt16(&flags);  // a short FNAM gives 0 in its missing byte
    m_activatorFlags = flags;
  } else {
    return false;
  }
  return true;
}

void QRNObjectACTI::SaveData() {
  BeginRecord();
  SaveActivatorChunks();
  EndRecord();
}

// Writes between the caller's BeginRecord and EndRecord and closes nothing itself, so that a
// derived class can append its own sub-records.
void QRNObjectACTI::SaveActivatorChunks() {
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  VLTDestructibleObjectForm::SaveChunks();
  SaveKeywords();
  // The default colour 0.8, 0.3, 0.2 gives the bytes 204, 76 (from 76.5) and 51, packed as
  // 0x00334CCC.
  const uint32_t color = ActivatorColorByte(m_markerColor[0]) | ActivatorColorByte(m_markerColor[1]) << 8 |
                         ActivatorColorByte(m_markerColor[2]) << 16;
  AddUInt32Chunk(kPNAM, color, false);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    // Between Load and InitItem just the ID is set, afterwards just the pointer; GetSoundID covers
    // both.
    const uint32_t id = GetSoundID(Sound(i));
    if (id != 0) AddUInt32Chunk(kActivatorSoundCodes[i], id, false);
  }
  const uint32_t water = ObjectFormLinks::IDOf(m_waterForm, m_waterFormID);
  if (water != 0) AddUInt32Chunk(kWNAM, water, false);
  m_activateText.Save(kRNAM, false, false);
  AddShortChunk(kFNAM, m_activatorFlags, false);
  const uint32_t keyword = ObjectFormLinks::IDOf(m_interactionKeyword, m_interactionKeywordID);
  if (keyword != 0) AddUInt32Chunk(kActivatorKNAM, keyword, false);
}

void QRNObjectACTI::InitItem() {
  if (IsInitialized()) return;
  InitActivatorReferences();
  SetInitialized(true);
}

// Leaves the initialized mark to the caller, so a derived class can resolve further links before
// setting it.
void QRNObjectACTI::InitActivatorReferences() {
  // 1. Components.
  AddFormUses(this);
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  InitScriptsPanel(this);
  uint32_t id = 0;
  // 2. Sounds.
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    // Skips a sound that already has its form and one that names none.
    if (m_sounds[i] != nullptr || m_soundIDs[i] == 0) continue;
    m_sounds[i] = ObjectFormLinks::Resolve(this, m_soundIDs[i], 0, id);
    if (m_sounds[i] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, kActivatorSoundMissing[i], id, GetFormEditorID(), GetFormID());
    }
    // Cleared also when the form was not found: the link is then empty, and a later save has no ID
    // left to write for it.
    m_soundIDs[i] = 0;
  }
  // 3. The water form: only a water type is taken.
  ObjectFormLinks::ResolveSlot(this, m_waterForm, m_waterFormID, kFormTypeWATR,
      "Could not find water form (%08X) for activator '%s' (%08X).");
  // 4. The interaction keyword.
  ObjectFormLinks::ResolveSlot(this, m_interactionKeyword, m_interactionKeywordID, kFormTypeKYWD,
      "Could not find interaction keyword (%08X) for activator '%s' (%08X).");
}

uint32_t QRNObjectACTI::GetSoundID(Sound which) const {
  if (which >= kSoundCount) return 0;
  return ObjectFormLinks::IDOf(m_sounds[which], m_soundIDs[which]);
}

void QRNObjectACTI::SetSound(Sound which, QRNForm* sound) {
  if (which >= kSoundCount) return;
  ObjectFormLinks::Replace(m_sounds[which], sound, this);
  // Without this a file ID still waiting would be resolved by InitItem when the sound was set to
  // null.
  m_soundIDs[which] = 0;
}

void QRNObjectACTI::SetWaterForm(QRNForm* water) {
  ObjectFormLinks::Replace(m_waterForm, water, this);
  m_waterFormID = 0;
}

void QRNObjectACTI::SetInteractionKeyword(QRNForm* keyword) {
  ObjectFormLinks::Replace(m_interactionKeyword, keyword, this);
  m_interactionKeywordID = 0;
}

// Null counts as empty text. "Open \t" becomes "Open", and a text of blanks alone becomes empty;
// leading blanks stay.
void QRNObjectACTI::SetActivateText(const char* text) {
  std::string trimmed = text != nullptr ? text : "";
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
  m_activateText.SetText(trimmed.c_str());
}

void QRNObjectACTI::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectACTI*>(source);
  // Another form type, null and the form itself are ignored.
  if (other == nullptr || other == this) return;
  CopyActivator(other);
}

// Both halves of a link are copied, so a link the source has not resolved stays an ID in the copy.
// The IDs are assigned directly because the setters would zero them.
void QRNObjectACTI::CopyActivator(QRNObjectACTI* other) {
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::Replace(m_sounds[i], other->m_sounds[i], this);
    m_soundIDs[i] = other->m_soundIDs[i];
  }
  ObjectFormLinks::Replace(m_waterForm, other->m_waterForm, this);
  m_waterFormID = other->m_waterFormID;
  ObjectFormLinks::Replace(m_interactionKeyword, other->m_interactionKeyword, this);
  m_interactionKeywordID = other->m_interactionKeywordID;
  std::memcpy(m_markerColor, other->m_markerColor, sizeof m_markerColor);
  m_activateText.Assign(other->m_activateText);
  m_activatorFlags = other->m_activatorFlags;
  CopyComponents(other);
  CopyScriptsFrom(this, other);
}

bool QRNObjectACTI::IsDifferentForm(QRNForm* other) {
  // A form of another type becomes null in the cast and so counts as different.
  return IsDifferentActivator(dynamic_cast<QRNObjectACTI*>(other));
}

// Links are compared by ID and not by pointer, so that a resolved link and a waiting one to the
// same form can match.
bool QRNObjectACTI::IsDifferentActivator(QRNObjectACTI* other) {
  if (other == nullptr || ScriptsDiffer(this, other)) return true;
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    if (GetSoundID(Sound(i)) != other->GetSoundID(Sound(i))) return true;
  }
  if (ObjectFormLinks::IDOf(m_waterForm, m_waterFormID) !=
          ObjectFormLinks::IDOf(other->m_waterForm, other->m_waterFormID) ||
      ObjectFormLinks::IDOf(m_interactionKeyword, m_interactionKeywordID) !=
          ObjectFormLinks::IDOf(other->m_interactionKeyword, other->m_interactionKeywordID) ||
      m_activatorFlags != other->m_activatorFlags || CompareComponents(other)) {
    return true;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    // Exact comparison, finer than the file: green 0.300 and 0.301 are both saved as 76 but count
    // as different here. The fourth component, which is not saved, takes part too.
    if (m_markerColor[i] != other->m_markerColor[i]) return true;
  }
  return !m_activateText.IsEqual(other->m_activateText);
}

// The pointers are cleared directly, without a call on the form that is going. One form may stand
// in several links, so each is tested on its own.
void QRNObjectACTI::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    for (QRNForm*& sound : m_sounds) {
      if (sound == deletedForm) sound = nullptr;
    }
    if (m_waterForm == deletedForm) m_waterForm = nullptr;
    if (m_interactionKeyword == deletedForm) m_interactionKeyword = nullptr;
  }
  QRNBoundAnimObject::RemoveFormReferences(deletedForm);
}

// Stops at the first link that fails. Links that are still bare IDs are not looked at.
bool QRNObjectACTI::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundAnimObject::CheckFormReferences(list)) return false;
  for (QRNForm* form : {m_sounds[0], m_sounds[1], m_waterForm, m_interactionKeyword}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNObjectACTI::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundAnimObject::ReportFormReferences(list, message);
  // Goes through the links CheckFormReferences tests, but without stopping at the first failure,
  // so the message can name several.
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::AppendFailing(m_sounds[i], this, list, kActivatorSoundReport[i], message);
  }
  ObjectFormLinks::AppendFailing(m_waterForm, this, list, "WaterForm (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_interactionKeyword, this, list, "Keyword (%08X) '%s', ", message);
}
