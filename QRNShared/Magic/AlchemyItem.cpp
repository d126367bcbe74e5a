/*
 * Loads, saves, links, copies and compares the record of a consumable magic item, and fills the
 * combo box that picks its addiction. Two form links in the data block are each held either as a
 * raw ID, as ReadDataBlock leaves them, or as a pointer set by InitItem or a setter. Writing and
 * comparing go through ObjectFormLinks::IDOf, which is given both the pointer and the ID.
 * Component sub-records pass through LoadChunk and SaveComponentChunks, the data block through
 * ReadDataBlock and SaveDataChunk. The order is Load first, then InitItem to turn IDs into
 * pointers.
 */
#include "QRNShared/Magic/AlchemyItem.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Controls.h"
#include "QXCore/QXString.h"

namespace {

constexpr uint32_t kAlchemyENIT = MakeChunkID("ENIT");
constexpr uint32_t kAlchemyMODS = MakeChunkID("MODS");
constexpr uint32_t kAlchemyETYP = MakeChunkID("ETYP");
constexpr uint32_t kPotionTypeKeywordIndex = 193;  // default object "Keyword - Type Potion"

}  // namespace

AlchemyItem::AlchemyItem() : MagicItem(kFormTypeALCH) {
  QRNModelTextureSwap::InitComponent();
  QRNIcon::InitComponent();
  VLTMessageIcon::InitComponent();
  QRNWeightForm::InitComponent();
  VLTEquipType::InitComponent();
  VLTDestructibleObjectForm::InitComponent();
  VLTPickupPutdownSounds::InitComponent();
  // A virtual call inside a constructor runs this class's version, so an override in a derived
  // class would not run here.
  InitFormData();
}

AlchemyItem::~AlchemyItem() { ResetAllComponents(); }

// Assigning a fresh AlchemyItemData restores the member defaults: cost 0xFFFFFFFF, flags 0, chance
// 0 and null links. The pending IDs are cleared with them so that InitItem has no old ID left to
// resolve.
void AlchemyItem::InitFormData() {
  m_data = AlchemyItemData();
  m_addictionID = 0;
  m_soundID = 0;
}

QRNForm* AlchemyItem::GetDefaultKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kPotionTypeKeywordIndex) : nullptr;
}

uint32_t AlchemyItem::GetDataChunkType() const { return kAlchemyENIT; }

void AlchemyItem::SetAddiction(QRNForm* spell) {
  ObjectFormLinks::Replace(m_data.m_addiction, spell, this);
  // A link set by hand replaces whatever the file named, so the pending ID must go; otherwise,
  // after a null spell, InitItem would bring the file's addiction back.
  m_addictionID = 0;
}

void AlchemyItem::SetConsumptionSound(QRNForm* sound) {
  ObjectFormLinks::Replace(m_data.m_consumptionSound, sound, this);
  m_soundID = 0;
}

// ---- Data block ----

void AlchemyItem::WriteDataBlock(uint8_t* block, bool swapped) const {
  using B = QRNRecordBuffer;
  // The caller supplies at least kEnitSize bytes: five 4-byte words, the last at offset 16 and
  // ending at 20. The chance travels as its bit pattern, so 0.5 is stored as 0x3F000000 and is
  // byte-swapped like the integers.
  B::PutUInt32(block + 0, m_data.m_cost, swapped);
  B::PutUInt32(block + 4, m_data.m_flags, swapped);
  B::PutUInt32(block + 8, ObjectFormLinks::IDOf(m_data.m_addiction, m_addictionID), swapped);
  B::PutUInt32(block + 12, B::FloatBits(m_data.m_addictionChance), swapped);
  B::PutUInt32(block + 16, ObjectFormLinks::IDOf(m_data.m_consumptionSound, m_soundID), swapped);
}

void AlchemyItem::ReadDataBlock(const uint8_t* block, bool swapped) {
  using B = QRNRecordBuffer;
  m_data.m_cost = B::GetUInt32(block + 0, swapped);
  m_data.m_flags = B::GetUInt32(block + 4, swapped);
  m_data.m_addictionChance = B::BitsFloat(B::GetUInt32(block + 12, swapped));
  const uint32_t addiction = B::GetUInt32(block + 8, swapped);
  // The link is touched only when the block names another form. Reading back the same ID keeps the
  // resolved pointer and its user record; a different ID releases the form and waits as a pending
  // ID.
  if (addiction != ObjectFormLinks::IDOf(m_data.m_addiction, m_addictionID)) {
    SetAddiction(nullptr);
    // Must follow SetAddiction, which sets m_addictionID to 0.
    m_addictionID = addiction;
  }
  const uint32_t sound = B::GetUInt32(block + 16, swapped);
  if (sound != ObjectFormLinks::IDOf(m_data.m_consumptionSound, m_soundID)) {
    SetConsumptionSound(nullptr);
    m_soundID = sound;
  }
}

void AlchemyItem::SaveDataChunk() {
  uint8_t block[kEnitSize];
  WriteDataBlock(block, IsByteSwappedSave());
  AddChunk(kAlchemyENIT, block, kEnitSize);
}

// ---- Load and save ----

bool AlchemyItem::Load(QRNFile* file) {
  // The type check comes before any change, so a refused file leaves the item as it was.
  if (file == nullptr || file->GetFormType() != GetFormType()) return false;
  // Has to precede MagicItem::Load: cleared afterwards, the slot just read from ETYP would be
  // lost.
  SetEquipSlot(nullptr);
  return MagicItem::Load(file);
}

// Hands each component sub-record to the base that owns it. The last branch takes every code not
// matched above, so a new sub-record type needs its own branch before it. ENIT has no branch here,
// as its bytes are unpacked by ReadDataBlock.
void AlchemyItem::LoadChunk(QRNFile* file, uint32_t code) {
  if (code == kDATA) {
    LoadDataChunk(file, nullptr, 0);
  } else if (QRNModel::IsModelChunk(code) || code == kAlchemyMODS) {
    QRNModelTextureSwap::LoadChunk(file);
  } else if (code == kDEST || code == kDSTD) {
    VLTDestructibleObjectForm::LoadChunk(file);
  } else if (code == kICON) {
    // The cast picks the QRNIcon part of the object, since the texture loader is a static-style
    // call that takes its target as an argument.
    QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
  } else if (code == kMICO) {
    VLTMessageIcon::LoadChunk(this, file);
  } else if (code == kAlchemyETYP) {
    VLTEquipType::LoadChunk(file);
  } else {
    VLTPickupPutdownSounds::LoadChunk(file);  // YNAM, ZNAM
  }
}

void AlchemyItem::SaveComponentChunks() {
  SaveModelChunks(kMODL, kMODT, kAlchemyMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTMessageIcon::SaveChunk(this, kMICO);
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
  VLTEquipType::SaveChunk();
  // Writes the weight's DATA. The qualification is needed because this class's own SaveDataChunk,
  // which writes ENIT, hides the inherited overload by name.
  QRNForm::SaveDataChunk(nullptr, 0);
}

// ---- InitItem ----

void AlchemyItem::InitItem() {
  // A second call does nothing, so links are resolved once.
  if (IsInitialized()) return;
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  InitMagicItem();
  VLTPickupPutdownSounds::InitItem(this);
  VLTEquipType::InitItem(this);
  // The addiction must be an addiction spell; anything else is dropped with the warning.
  if (m_data.m_addiction == nullptr && m_addictionID != 0) {
    uint32_t id = 0;
    // Resolve looks for a spell form and also hands back in id the number that the warning prints.
    QRNForm* spell = ObjectFormLinks::Resolve(this, m_addictionID, kFormTypeSPEL, id);
    if (spell == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Failed to find addiction item (%08X) for alchemy '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    m_data.m_addiction = spell;
    // Cleared on failure too, so a missing spell is reported once and not looked up again.
    m_addictionID = 0;
  }
  if (m_data.m_consumptionSound == nullptr && m_soundID != 0) {
    uint32_t id = 0;
    // Same steps as for the addiction, but only a sound descriptor is accepted.
    QRNForm* sound = ObjectFormLinks::Resolve(this, m_soundID, kFormTypeSNDR, id);
    if (sound == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Failed to find consumption sound (%08X) for alchemy '%s' (%08X).",
                    id, GetFormEditorID(), GetFormID());
    }
    m_data.m_consumptionSound = sound;
    m_soundID = 0;
  }
}

// ---- Copy and compare ----

void AlchemyItem::CopyData(const MagicItem* source) {
  const auto* other = dynamic_cast<const AlchemyItem*>(source);
  if (other == nullptr || other->GetFormType() != GetFormType()) return;
  SetAddiction(other->m_data.m_addiction);
  SetConsumptionSound(other->m_data.m_consumptionSound);
  m_data.m_cost = other->m_data.m_cost;
  m_data.m_flags = other->m_data.m_flags;
  m_data.m_addictionChance = other->m_data.m_addictionChance;
  // The pending IDs are copied last because the two setters above reset them to 0. Copied earlier,
  // a link the source has not resolved yet would be lost.
  m_addictionID = other->m_addictionID;
  m_soundID = other->m_soundID;
}

// Links are compared by ID, so a pending link and a resolved one to the same form count as equal.
// An item that is null or of another type always counts as different.
bool AlchemyItem::IsDataDifferent(const MagicItem* other) const {
  const auto* item = dynamic_cast<const AlchemyItem*>(other);
  if (item == nullptr || item->GetFormType() != GetFormType()) return true;
  const AlchemyItemData& a = m_data;
  const AlchemyItemData& b = item->m_data;
  return a.m_cost != b.m_cost || a.m_flags != b.m_flags || a.m_addictionChance != b.m_addictionChance ||
         ObjectFormLinks::IDOf(a.m_addiction, m_addictionID) != ObjectFormLinks::IDOf(b.m_addiction, item->m_addictionID) ||
         ObjectFormLinks::IDOf(a.m_consumptionSound, m_soundID) !=
             ObjectFormLinks::IDOf(b.m_consumptionSound, item->m_soundID);
}

// Must mirror RemoveEffectFormUses: a link added in one and left out of the other would unbalance
// the form's user records. Pending IDs have no form yet and so add nothing.
void AlchemyItem::AddEffectFormUses() {
  MagicItem::AddEffectFormUses();
  if (m_data.m_addiction != nullptr) m_data.m_addiction->AddFormUser(this);
  if (m_data.m_consumptionSound != nullptr) m_data.m_consumptionSound->AddFormUser(this);
}

void AlchemyItem::RemoveEffectFormUses() {
  MagicItem::RemoveEffectFormUses();
  if (m_data.m_addiction != nullptr) m_data.m_addiction->RemoveFormUser(this);
  if (m_data.m_consumptionSound != nullptr) m_data.m_consumptionSound->RemoveFormUser(this);
}

// ---- References ----

void AlchemyItem::RemoveFormReferences(QRNForm* deletedForm) {
  MagicItem::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // The pointer is nulled directly instead of through SetAddiction, which would go on to update
  // user records on the form being deleted.
  if (m_data.m_addiction == deletedForm) m_data.m_addiction = nullptr;
  if (m_data.m_consumptionSound == deletedForm) m_data.m_consumptionSound = nullptr;
}

bool AlchemyItem::CheckFormReferences(const QRNFormList* list) {
  if (!MagicItem::CheckFormReferences(list)) return false;
  // Stops at the first link that cannot be checked in; ReportFormReferences goes through both
  // links, so its message can name more than one.
  for (QRNForm* form : {m_data.m_addiction, m_data.m_consumptionSound}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void AlchemyItem::ReportFormReferences(const QRNFormList* list, QXString& message) {
  MagicItem::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_data.m_addiction, this, list, "MagicItem (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_data.m_consumptionSound, this, list, "Sound (%08X) '%s', ", message);
}

// ---- Dialog ----

void AlchemyItem::FillAddictionCombo(HWND comboBox) {
  if (comboBox == nullptr) return;
  SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
  const LRESULT none = SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
  // The index returned by CB_ADDSTRING is used because a sorted combo box may insert the text
  // anywhere, not just at the end.
  SendMessageA(comboBox, CB_SETITEMDATA, WPARAM(none), 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Without a data handler the list still offers the empty choice.
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeSPEL, [comboBox](QRNForm* form) -> uint32_t {
    const auto* spell = dynamic_cast<const SpellItem*>(form);
    const char* editorID = form != nullptr ? form->GetFormEditorID() : nullptr;
    // The null test on spell comes first and also covers a null form, since dynamic_cast of null
    // gives null; form->IsDeleted() is then reached only with a real form.
    if (spell == nullptr || editorID == nullptr || editorID[0] == '\0' || form->IsDeleted() ||
        spell->GetSpellType() != kSpellTypeAddiction) {
      return 1;
    }
    const LRESULT item = SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(editorID));
    // The item data is the QRNForm pointer, not the SpellItem one, so a reader must cast it back
    // to QRNForm*; with several base classes the two addresses can differ.
    SendMessageA(comboBox, CB_SETITEMDATA, WPARAM(item), reinterpret_cast<LPARAM>(form));
    return 1;
  });
}
