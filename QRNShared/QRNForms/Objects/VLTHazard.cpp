/*
 * Holds a hazard's data and carries it between the HAZD record, the live form and the checks on
 * the forms it names. Each of the four references is a pair, a form pointer and a raw file ID:
 * Load fills the IDs, InitItem turns them into pointers and clears them, and saving takes
 * whichever is present. Loading, saving, copying and comparing share one picture of the data, the
 * ten words of GetDataWords and SetDataWords. Forms pointed to carry a user record for this
 * hazard, so a pointer must not be changed without moving that record, except when the named form
 * is itself being deleted.
 */
#include "QRNShared/QRNForms/Objects/VLTHazard.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kHazardWordCount = 10;
// Six plain values fill words 0 to 5 and the four references follow, which makes the 10 words, or
// 40 bytes, of kDataSize.
constexpr uint32_t kHazardFirstReferenceWord = 6;

// Indexed by Reference, so the texts must stay in the enum's order, not in that of
// kHazardCheckOrder. The arguments are the missing ID, then this hazard's editor ID and form ID.
constexpr const char* kHazardMissing[VLTHazard::kReferenceCount] = {
    "Could not find spell (%08X) for hazard '%s' (%08X).",
    "Could not find light (%08X) for hazard '%s' (%08X).",
    "Could not find impact data set (%08X) for ehazardxplosion '%s' (%08X).",
    "Could not find sound (%08X) for hazard '%s' (%08X)."};
constexpr const char* kHazardReport[VLTHazard::kReferenceCount] = {
    "MagicItem (%08X) '%s', ", "Light (%08X) '%s', ", "ImpactDataSet (%08X) '%s', ", "QRNSound (%08X) '%s', "};
// The order InitItem resolves the references and the report lists failing ones in.
constexpr VLTHazard::Reference kHazardCheckOrder[VLTHazard::kReferenceCount] = {
    VLTHazard::kLight, VLTHazard::kSound, VLTHazard::kSpell, VLTHazard::kImpactDataSet};

}  // namespace

// Called from a constructor, InitFormData runs this class's version even when a derived object is
// being built.
VLTHazard::VLTHazard() : QRNBoundObject(kFormTypeHAZD) {
  QRNFullName::InitComponent();
  QRNModel::InitComponent();
  QRNImageSpaceModifiableForm::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTHazard::~VLTHazard() = default;

bool VLTHazard::IsMagicItemForm(const QRNForm* form) {
  // A spell or enchantment form of another class (one made by code) counts by its form type.
  if (form == nullptr) return false;
  return dynamic_cast<const MagicItem*>(form) != nullptr || form->GetFormType() == kFormTypeSPEL ||
         form->GetFormType() == kFormTypeENCH;
}

// The fallback repeats the value in kHazardGameSettings below and the member's initializer in the
// class, so a change to one belongs in all three.
float VLTHazard::GetDefaultTargetInterval() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fHazardDefaultTargetInterval");
  return setting != nullptr ? setting->GetFloat() : 0.25f;
}

void VLTHazard::InitFormData() {
  // Goes through SetReference for each slot, so forms still pointed to lose their user record
  // before the slots empty.
  ClearReferences();
  m_limit = 0;
  m_radius = m_lifetime = m_imageSpaceRadius = 0.0f;
  m_flags = 0;
  m_targetInterval = GetDefaultTargetInterval();
}

void VLTHazard::ClearReferences() {
  for (uint32_t i = 0; i < kReferenceCount; ++i) SetReference(Reference(i), nullptr);
}

uint32_t VLTHazard::GetReferenceID(Reference which) const {
  return which < kReferenceCount ? ObjectFormLinks::IDOf(m_references[which], m_referenceIDs[which]) : 0;
}

void VLTHazard::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  ObjectFormLinks::Replace(m_references[which], form, this);
  // A slot holds a form or a pending file ID, not both. A stale ID left here would come back in
  // GetReferenceID once the form is cleared.
  m_referenceIDs[which] = 0;
}

void VLTHazard::GetDataWords(uint32_t (&words)[10]) const {
  words[0] = m_limit;
  words[1] = QRNRecordBuffer::FloatBits(m_radius);
  words[2] = QRNRecordBuffer::FloatBits(m_lifetime);
  words[3] = QRNRecordBuffer::FloatBits(m_imageSpaceRadius);
  words[4] = QRNRecordBuffer::FloatBits(m_targetInterval);
  words[5] = m_flags;
  // The reference with index i lands in word 6 + i: the spell in 6, the light in 7, the impact
  // data set in 8 and the sound in 9.
  for (uint32_t i = 0; i < kReferenceCount; ++i) words[kHazardFirstReferenceWord + i] = GetReferenceID(Reference(i));
}

void VLTHazard::SetDataWords(const uint32_t (&words)[10]) {
  m_limit = words[0];
  m_radius = QRNRecordBuffer::BitsFloat(words[1]);
  m_lifetime = QRNRecordBuffer::BitsFloat(words[2]);
  m_imageSpaceRadius = QRNRecordBuffer::BitsFloat(words[3]);
  m_targetInterval = QRNRecordBuffer::BitsFloat(words[4]);
  m_flags = words[5];
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    const uint32_t id = words[kHazardFirstReferenceWord + i];
    // A reference whose ID is unchanged keeps its resolved form and user record. Without this test
    // every call would turn live pointers back into raw IDs.
    if (id == GetReferenceID(Reference(i))) continue;
    SetReference(Reference(i), nullptr);
    // Must follow SetReference, which zeroes the stored ID. The new ID stays raw until InitItem
    // looks it up.
    m_referenceIDs[i] = id;
  }
}

bool VLTHazard::Load(QRNFile* file) {
  // Checked before anything is freed, so a rejected record leaves the form as it was.
  if (file == nullptr || file->GetFormType() != kFormTypeHAZD) return false;
  FreeFormData();
  ReadRecordHeader(file);
  // Lets InitItem run again; it returns at once for an initialized form and would leave the new
  // IDs unresolved.
  SetInitialized(false);
  // A chunk type of 0 ends the record. Chunks are taken in whatever order they come, and unknown
  // ones are passed over.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == MakeChunkID("MNAM")) {
      QRNImageSpaceModifiableForm::LoadChunk(file);
    } else if (code == kDATA) {
      uint32_t words[kHazardWordCount];
      // The words start from the present values, so a short chunk leaves the rest alone. With 24
      // bytes, words 0 to 5 are replaced, while 6 to 9 still hold the current IDs and SetDataWords
      // does not touch the references.
      GetDataWords(words);
      ObjectRecordWords::Overlay(words, kHazardWordCount, file->GetChunkPointer(), file->GetChunkSize(),
                                 file->NeedsByteSwap());
      SetDataWords(words);
    }
  }
  return true;
}

void VLTHazard::SaveData() {
  BeginRecord();
  SaveFullName();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  QRNImageSpaceModifiableForm::Save();
  uint32_t words[kHazardWordCount];
  // Before InitItem this yields the raw file IDs, so a form saved unresolved still writes its
  // references.
  GetDataWords(words);
  uint8_t block[kDataSize];
  ObjectRecordWords::Write(words, kHazardWordCount, block, IsByteSwappedSave());
  AddChunk(kDATA, block, kDataSize);
  EndRecord();
}

void VLTHazard::InitItem() {
  if (IsInitialized()) return;
  for (Reference which : kHazardCheckOrder) {
    // Skips a slot that was given a form by code, and one that names nothing, so an empty
    // reference raises no warning.
    if (m_references[which] != nullptr || m_referenceIDs[which] == 0) continue;
    uint32_t id = 0;
    QRNForm* form = nullptr;
    if (which == kSound) {
      form = ObjectFormLinks::ResolveSound(this, m_referenceIDs[which], id);
    } else if (which == kSpell) {
      // Spells and enchantments alike: any magic item.
      form = ObjectFormLinks::Resolve(this, m_referenceIDs[which], 0, id);
      if (form != nullptr && !IsMagicItemForm(form)) {
        // Resolve has already made this hazard a user of the form, so a rejected form must have
        // that record taken back.
        form->RemoveFormUser(this);
        form = nullptr;
      }
    } else {
      // Lights and impact data sets by their form type.
      form = ObjectFormLinks::Resolve(this, m_referenceIDs[which], which == kLight ? kFormTypeLIGH : kFormTypeIPDS, id);
    }
    // Assigned directly and not through SetReference, because the user record was already added
    // while resolving.
    m_references[which] = form;
    // Cleared even when nothing was found: the reference is then empty, and a later save no longer
    // writes the missing ID.
    m_referenceIDs[which] = 0;
    if (form == nullptr) ReportWarning(WarningCategory::MasterFile, kHazardMissing[which], id, GetFormEditorID(), GetFormID());
  }
  QRNImageSpaceModifiableForm::InitItem(this);
  SetInitialized(true);
}

void VLTHazard::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTHazard*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // Has to come before SetDataWords. With the slots already copied, the IDs in the words match and
  // SetDataWords skips them; otherwise it would drop the forms and keep only their IDs.
  ObjectFormLinks::CopySlots(m_references, m_referenceIDs, other->m_references, other->m_referenceIDs, this);
  uint32_t words[kHazardWordCount];
  other->GetDataWords(words);
  SetDataWords(words);
}

// A null form or one of another class counts as different. References are compared by ID, so a
// resolved slot equals an unresolved one holding the same number.
bool VLTHazard::IsDifferentForm(QRNForm* other) {
  auto* hazard = dynamic_cast<VLTHazard*>(other);
  if (hazard == nullptr || CompareComponents(hazard)) return true;
  return ObjectFormLinks::DataWordsDiffer(*this, *hazard, &VLTHazard::GetDataWords);
}

void VLTHazard::RemoveFormReferences(QRNForm* deletedForm) {
  // No owner is passed, so the slots are emptied without touching the user records of the form
  // being deleted.
  ObjectFormLinks::ClearSlotsNaming(m_references, deletedForm);
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

bool VLTHazard::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (QRNForm* reference : m_references) {
    // Stops at the first failing form, where ReportFormReferences goes through all four. A slot
    // still waiting for InitItem has no pointer and passes.
    if (reference != nullptr && !CanCheckInReference(reference, this, list)) return false;
  }
  return true;
}

void VLTHazard::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (Reference which : kHazardCheckOrder) {
    ObjectFormLinks::AppendFailing(m_references[which], this, list, kHazardReport[which], message);
  }
}

void VLTHazard::GetModelPath(QXString& path) const { path = QRNModel::GetModelPath(); }

bool ResolveHazardReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat) {
  // Noted before the call, since ResolveSlot clears the stored ID and afterwards an empty slot
  // would look the same as a failed one. An ID of 0 gives true; an ID that names no hazard gives
  // false.
  const bool wanted = slot == nullptr && storedID != 0;
  ObjectFormLinks::ResolveSlot(owner, slot, storedID, kFormTypeHAZD, missingFormat);
  return !wanted || slot != nullptr;
}

namespace {

// The hazards' default target interval (seconds).
constexpr GameSettingTableEntry kHazardGameSettings[] = {
    FloatGameSetting("fHazardDefaultTargetInterval", 0.25f),
    FloatGameSetting("fHazardMinimumSpawnInterval", 0.1f),
};
static_assert(IsGameSettingTableSound(kHazardGameSettings));

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> HazardGameSettings() { return kHazardGameSettings; }
