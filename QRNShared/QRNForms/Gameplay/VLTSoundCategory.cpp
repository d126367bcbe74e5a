/*
 * Loads, saves and links sound categories, and answers the audio engine's questions by combining a
 * category's values with those of its parents. Load keeps the parent only as an ID, and InitItem
 * later turns it into a pointer, once the categories can be looked up. Every inherited value goes
 * through CollectChain, whose bound keeps a walk finite. Categories on the audio menu also share
 * the s_audioMenu table, which FindOrAssignAudioMenuEntry hands out slot by slot and which
 * InitItem cleans before the first binding.
 */
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

// One audio-menu slot: the form ID of the category bound to it (0 = free)
// and its slider value, both kept in the preference file between runs.
struct AudioMenuEntry {
  AudioMenuEntry(const char* idName, const char* valueName) : m_formID(0u, idName), m_value(1.0f, valueName) {
    // The count is tested before it is raised, so eight entries pass and a ninth would report.
    if (s_built++ >= VLTSoundCategory::kAudioMenuEntryCount) QX_REPORT("Too many Audio Categories set to display on menu.");
  }
  SettingT<INIPrefSettingCollection> m_formID;
  SettingT<INIPrefSettingCollection> m_value;
  static inline uint32_t s_built = 0;
};

// clang-format off
AudioMenuEntry s_audioMenu[VLTSoundCategory::kAudioMenuEntryCount] = {
    {"uID0:AudioMenu", "fVal0:AudioMenu"}, {"uID1:AudioMenu", "fVal1:AudioMenu"},
    {"uID2:AudioMenu", "fVal2:AudioMenu"}, {"uID3:AudioMenu", "fVal3:AudioMenu"},
    {"uID4:AudioMenu", "fVal4:AudioMenu"}, {"uID5:AudioMenu", "fVal5:AudioMenu"},
    {"uID6:AudioMenu", "fVal6:AudioMenu"}, {"uID7:AudioMenu", "fVal7:AudioMenu"},
};
// clang-format on

bool s_audioMenuCleaned = false;

}  // namespace

VLTSoundCategory::VLTSoundCategory() {
  // The virtual InitFormData called from a constructor runs this class's version, even if a class
  // derived from this one overrides it.
  SetFormType(kFormTypeSNCT);
  QRNFullName::InitComponent();
  InitFormData();
}

VLTSoundCategory::~VLTSoundCategory() = default;

void VLTSoundCategory::InitFormData() {
  m_flags = 0;
  m_parent = nullptr;
  m_parentID = 0;
  m_staticVolume = kFullVolume;
  m_defaultMenuValue = kFullVolume;
}

// Example: 0.5 x 65535 is 32767.5, which truncates to 32767.
uint16_t VLTSoundCategory::FractionToU16(float fraction) {
  // A value outside 0..1 (or NaN) would not fit the u16.
  if (!(fraction > 0.0f)) return 0;
  if (fraction >= 1.0f) return kFullVolume;
  return uint16_t(fraction * 65535.0f);
}

// Sub-records that are absent leave their fields as they were; only the ones found are
// overwritten. A matching record type is enough for success, even when the record holds none of
// the fields.
bool VLTSoundCategory::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSNCT) return false;
  ReadRecordHeader(file);
  // InitItem returns at once for an initialized form, so without this a newly read parent ID would
  // stay unresolved.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kFNAM && size >= 4) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kPNAM && size >= 4) {
      m_parentID = QRNRecordBuffer::GetUInt32(data, swapped);
      // The old pointer has to go, because InitItem resolves m_parentID only while m_parent is
      // null.
      m_parent = nullptr;
    } else if (code == kVNAM && size >= 2) {
      m_staticVolume = QRNRecordBuffer::GetUInt16(data, swapped);
    } else if (code == kSNAM && size >= 4) {
      // The older float form ends up in the same field as VNAM. If a record has both, the later
      // one wins.
      m_staticVolume = FractionToU16(QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped)));
    } else if (code == kUNAM && size >= 2) {
      m_defaultMenuValue = QRNRecordBuffer::GetUInt16(data, swapped);
    }
  }
  return true;
}

void VLTSoundCategory::SaveData() {
  BeginRecord();
  SaveFullName();
  AddUInt32Chunk(kFNAM, m_flags, false);
  // The resolved parent comes first. The raw ID is used only before InitItem has run, so a form
  // saved in that state still keeps its parent.
  if (m_parent != nullptr) {
    AddUInt32Chunk(kPNAM, m_parent->GetFormID(), false);
  } else if (m_parentID != 0) {
    AddUInt32Chunk(kPNAM, m_parentID, false);
  }
  AddShortChunk(kVNAM, m_staticVolume, false);
  // Off the menu no UNAM is written, and reading such a record into a fresh object leaves the
  // value at 65535.
  if (IsOnMenu()) AddShortChunk(kUNAM, m_defaultMenuValue, false);
  EndRecord();
}

// Frees the slots whose ID no longer leads to a category that is on the menu. Otherwise they would
// stay taken and could use up the eight slots.
void VLTSoundCategory::CleanAudioMenuEntries() {
  for (AudioMenuEntry& entry : s_audioMenu) {
    auto* category = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(entry.m_formID.GetUnsigned()));
    if (category != nullptr && category->IsOnMenu()) continue;
    entry.m_formID.SetUnsigned(0);
    entry.m_value.SetFloat(1.0f);
  }
}

// Resets the table only. Categories keep the volume multiplier they already have.
void VLTSoundCategory::ClearAudioMenuEntries() {
  for (AudioMenuEntry& entry : s_audioMenu) {
    entry.m_formID.SetUnsigned(0);
    entry.m_value.SetFloat(1.0f);
  }
  s_audioMenuCleaned = false;
}

uint32_t VLTSoundCategory::GetAudioMenuEntryFormID(uint32_t index) {
  // An index past the table answers like a free slot, here ID 0 and below value 1.0.
  return index < kAudioMenuEntryCount ? s_audioMenu[index].m_formID.GetUnsigned() : 0;
}

float VLTSoundCategory::GetAudioMenuEntryValue(uint32_t index) {
  return index < kAudioMenuEntryCount ? s_audioMenu[index].m_value.GetFloat() : 1.0f;
}

// Binding a free slot changes its ID but not its value, and isNew tells the caller that the value
// there is not this category's own. isNew may be null.
int32_t VLTSoundCategory::FindOrAssignAudioMenuEntry(uint32_t formID, bool* isNew) {
  if (isNew != nullptr) *isNew = false;
  int32_t firstFree = -1;
  for (uint32_t i = 0; i < kAudioMenuEntryCount; ++i) {
    const uint32_t bound = s_audioMenu[i].m_formID.GetUnsigned();
    if (bound == formID) return int32_t(i);
    // The search goes on past a free slot, since the category may be bound further along. With
    // slot 0 free and the ID in slot 3 the answer is 3; stopping at 0 would bind it twice.
    if (bound == 0 && firstFree < 0) firstFree = int32_t(i);
  }
  if (firstFree < 0) {
    QX_REPORT("Available audio preference settings have been exhausted. Increase uiMaxVolumeSliders in QXSoundCategory");
    return -1;
  }
  s_audioMenu[firstFree].m_formID.SetUnsigned(formID);
  if (isNew != nullptr) *isNew = true;
  return firstFree;
}

void VLTSoundCategory::InitItem() {
  if (IsInitialized()) return;
  if (!s_audioMenuCleaned) {
    // The cleaning looks categories up by ID and reads their flags, so they must be loaded before
    // the first InitItem call. It also has to come before the binding below, which needs the freed
    // slots.
    s_audioMenuCleaned = true;
    CleanAudioMenuEntries();
  }
  if (m_parent == nullptr && m_parentID != 0) {
    // Resolved in a copy; the raw ID is relative to the file the form came from, so both the
    // lookup and the warning use the adjusted one.
    uint32_t id = m_parentID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    // Example: A names B and B names A. A takes B, then B's InitItem finds that A already leads to
    // B and drops its own link. A category naming itself is caught too, as a chain starts with its
    // own category.
    auto* parent = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(id));
    if (parent != nullptr && parent->IsInCategory(this)) {
      // The parents read so far lead back here: the link that closes the loop is dropped.
      ReportWarning(WarningCategory::MasterFile,
                    "Parent Sound Category '%s' (%08X) of Sound Category '%s' (%08X) makes a loop. Parent removed.",
                    parent->GetFormEditorID(), parent->GetFormID(), GetFormEditorID(), GetFormID());
    } else if (parent != nullptr && !CanTakeParent(parent)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Parent Sound Category '%s' (%08X) of Sound Category '%s' (%08X) makes a chain of more than %u "
                    "categories. Parent removed.",
                    parent->GetFormEditorID(), parent->GetFormID(), GetFormEditorID(), GetFormID(),
                    kMaximumChainLength);
    } else if (parent != nullptr) {
      m_parent = parent;
      parent->AddFormUser(this);
      // m_parent is set before this call so that the loop test made further up can see the link. A
      // parent that is already initialized returns at once.
      parent->InitItem();
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Could not find parent Sound Category (%08X) for Sound Category '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared whether or not the parent was taken, so from here on m_parent alone decides what is
    // saved as PNAM.
    m_parentID = 0;
  }
  if (IsOnMenu()) {
    bool isNew = false;
    const int32_t entry = FindOrAssignAudioMenuEntry(GetFormID(), &isNew);
    // A slot from an earlier run holds the player's value, which wins over the record's default.
    if (entry >= 0 && !isNew) {
      m_volumeMultiplier = s_audioMenu[entry].m_value.GetFloat();
    } else if (entry >= 0) {
      // SetVolumeMultiplier searches the table again, now finds the slot already bound, and so
      // writes the default into it.
      SetVolumeMultiplier(float(m_defaultMenuValue) / 65535.0f);
    } else {
      // With no slot left the default applies to this object only and is not stored in the
      // preferences.
      m_volumeMultiplier = float(m_defaultMenuValue) / 65535.0f;
    }
  }
  SetInitialized(true);
}

// Makes no loop test itself, so the parent should have passed CanTakeParent. A pending ID is
// dropped even when the parent stays the same, and the early return keeps the user from being
// counted twice.
void VLTSoundCategory::SetParent(VLTSoundCategory* parent) {
  m_parentID = 0;
  if (m_parent == parent) return;
  if (m_parent != nullptr) m_parent->RemoveFormUser(this);
  m_parent = parent;
  if (m_parent != nullptr) m_parent->AddFormUser(this);
}

void VLTSoundCategory::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTSoundCategory*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_flags = other->m_flags;
  m_staticVolume = other->m_staticVolume;
  m_defaultMenuValue = other->m_defaultMenuValue;
  SetParent(other->m_parent);
  // Must follow SetParent, which sets m_parentID to 0. It carries over a parent the source has not
  // resolved yet.
  if (other->m_parent == nullptr) m_parentID = other->m_parentID;
}

bool VLTSoundCategory::IsDifferentForm(QRNForm* other) {
  auto* category = dynamic_cast<VLTSoundCategory*>(other);
  if (category == nullptr || CompareComponents(category)) return true;
  // Run-time volume, frequency, attenuation and flags are not compared, just as CopyForm does not
  // copy them.
  return m_flags != category->m_flags || m_parent != category->m_parent || m_parentID != category->m_parentID ||
         m_staticVolume != category->m_staticVolume || m_defaultMenuValue != category->m_defaultMenuValue;
}

void VLTSoundCategory::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  if (m_parent == deletedForm) m_parent = nullptr;
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTSoundCategory::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  return m_parent == nullptr || CanCheckInReference(m_parent, this, list);
}

void VLTSoundCategory::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_parent, this, list, "Parent Category (%08X) '%s', ", message);
}

// chain[0] is this category and the last entry is the root, unless the bound of 64 cuts the walk
// first.
uint32_t VLTSoundCategory::CollectChain(const VLTSoundCategory** chain) const {
  uint32_t count = 0;
  for (const VLTSoundCategory* node = this; node != nullptr && count < kMaximumChainLength; node = node->m_parent) {
    chain[count++] = node;
  }
  return count;
}

// A category counts as being in itself. Null matches nothing and gives false.
bool VLTSoundCategory::IsInCategory(const QXISoundCategory* category) const {
  const VLTSoundCategory* chain[kMaximumChainLength];
  const uint32_t count = CollectChain(chain);
  for (uint32_t i = 0; i < count; ++i) {
    // Compared as the interface type, since with several base classes that part of the object can
    // have another address than the object itself.
    if (static_cast<const QXISoundCategory*>(chain[i]) == category) return true;
  }
  return false;
}

float VLTSoundCategory::GetVolumeMultiplier() const {
  // Folded from the root down, each level as own x static x parent's.
  const VLTSoundCategory* chain[kMaximumChainLength];
  float value = 1.0f;
  // Testing before decrementing lets the unsigned index run down to 0 and stop. Example: a root at
  // 0.5 and a child at 0.5, both with full static volume, give 0.25.
  for (uint32_t i = CollectChain(chain); i-- > 0;) {
    value = chain[i]->m_volumeMultiplier * (float(chain[i]->m_staticVolume) / 65535.0f) * value;
  }
  return value;
}

void VLTSoundCategory::SetVolumeMultiplier(float multiplier) {
  m_volumeMultiplier = multiplier;
  if (!IsOnMenu()) return;
  bool isNew = false;
  const int32_t entry = FindOrAssignAudioMenuEntry(GetFormID(), &isNew);
  if (entry >= 0 && !isNew) s_audioMenu[entry].m_value.SetFloat(multiplier);
}

float VLTSoundCategory::GetFrequencyMultiplier() const {
  const VLTSoundCategory* chain[kMaximumChainLength];
  float value = 1.0f;
  for (uint32_t i = CollectChain(chain); i-- > 0;) value = chain[i]->m_frequencyMultiplier * value;
  return value;
}

uint16_t VLTSoundCategory::GetAttenuation() const {
  // A flagged category counts the flagged attenuation in place of its own and its parents'.
  const VLTSoundCategory* chain[kMaximumChainLength];
  const uint32_t count = CollectChain(chain);
  uint32_t sum = 0;
  // Walks from this category upward and stops at the first one with either run-time flag. An own
  // value of 300 under a flagged parent gives 300 + 4000 = 4300, whatever lies above. The 32-bit
  // sum can't overflow with 64 terms, and the result is capped at 10000 before narrowing.
  for (uint32_t i = 0; i < count; ++i) {
    if (chain[i]->m_runtimeFlags != 0) {
      sum += kFlaggedAttenuation;
      break;
    }
    sum += chain[i]->m_attenuation;
  }
  return uint16_t(std::min<uint32_t>(sum, kMaximumAttenuation));
}

// A flag set on a parent shows in each category below it, while the setter changes only the
// category it is called on.
bool VLTSoundCategory::GetRuntimeFlag2() const {
  const VLTSoundCategory* chain[kMaximumChainLength];
  const uint32_t count = CollectChain(chain);
  for (uint32_t i = 0; i < count; ++i) {
    if ((chain[i]->m_runtimeFlags & kRuntimeFlag2) != 0) return true;
  }
  return false;
}

bool VLTSoundCategory::GetRuntimeFlag1() const {
  const VLTSoundCategory* chain[kMaximumChainLength];
  const uint32_t count = CollectChain(chain);
  for (uint32_t i = 0; i < count; ++i) {
    if ((chain[i]->m_runtimeFlags & kRuntimeFlag1) != 0) return true;
  }
  return false;
}

bool VLTSoundCategory::CanTakeParent(const VLTSoundCategory* parent) const {
  if (parent == nullptr) return true;
  const VLTSoundCategory* chain[kMaximumChainLength];
  const uint32_t count = parent->CollectChain(chain);
  for (uint32_t i = 0; i < count; ++i) {
    if (chain[i] == this) return false;
  }
  // Nor is a parent taken whose chain leaves this one no room under the bound.
  return count < kMaximumChainLength;
}
