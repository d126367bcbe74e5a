/*
 * Gives a magic item its ingredient parts: the 8-byte cost and flags block, the component
 * sub-records and the ingredient game settings. The base class drives the work: its load loop
 * hands sub-records to LoadChunk and overlays ENIT through WriteDataBlock and ReadDataBlock, and
 * its save calls SaveComponentChunks, then SaveDataChunk. InitItem must follow Load, because the
 * equip slot's ID is resolved there. Copying and comparing cover the block and the scripts here,
 * while the base handles the effects.
 */
#include "QRNShared/Magic/IngredientItem.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kIngredientENIT = MakeChunkID("ENIT");
constexpr uint32_t kIngredientMODS = MakeChunkID("MODS");
constexpr uint32_t kIngredientETYP = MakeChunkID("ETYP");
constexpr uint32_t kIngredientTypeKeywordIndex = 188;  // default object "Keyword - Type Ingredient"

}  // namespace

IngredientItem::IngredientItem() : MagicItem(kFormTypeINGR) {
  QRNModelTextureSwap::InitComponent();
  QRNIcon::InitComponent();
  QRNWeightForm::InitComponent();
  VLTEquipType::InitComponent();
  VLTDestructibleObjectForm::InitComponent();
  VLTPickupPutdownSounds::InitComponent();
  QRNValueForm::InitComponent();
  InitFormData();
}

// Base destructors run after this body, so the components are still whole while they are reset.
IngredientItem::~IngredientItem() { ResetAllComponents(); }

void IngredientItem::InitFormData() { m_data = IngredientItemData(); }

QRNForm* IngredientItem::GetDefaultKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kIngredientTypeKeywordIndex) : nullptr;
}

uint32_t IngredientItem::GetDataChunkType() const { return kIngredientENIT; }

// Load also uses this to lay down the current values before the file's bytes go over them, so
// offsets and byte order must match ReadDataBlock.
void IngredientItem::WriteDataBlock(uint8_t* block, bool swapped) const {
  QRNRecordBuffer::PutUInt32(block + 0, m_data.m_cost, swapped);
  QRNRecordBuffer::PutUInt32(block + 4, m_data.m_flags, swapped);
}

void IngredientItem::ReadDataBlock(const uint8_t* block, bool swapped) {
  m_data.m_cost = QRNRecordBuffer::GetUInt32(block + 0, swapped);
  m_data.m_flags = QRNRecordBuffer::GetUInt32(block + 4, swapped);
}

void IngredientItem::SaveDataChunk() {
  uint8_t block[kEnitSize];
  WriteDataBlock(block, IsByteSwappedSave());
  AddChunk(kIngredientENIT, block, kEnitSize);
}

bool IngredientItem::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != GetFormType()) return false;
  // Cleared before the read, as a record without ETYP would otherwise keep the slot from an
  // earlier load. A file of another form type leaves it untouched.
  SetEquipSlot(nullptr);
  return MagicItem::Load(file);
}

void IngredientItem::LoadChunk(QRNFile* file, uint32_t code) {
  if (code == kDATA) {
    LoadDataChunk(file, nullptr, 0);
  } else if (QRNModel::IsModelChunk(code) || code == kIngredientMODS) {
    QRNModelTextureSwap::LoadChunk(file);
  } else if (code == kDEST || code == kDSTD) {
    VLTDestructibleObjectForm::LoadChunk(file);
  } else if (code == kICON) {
    QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
  } else if (code == kIngredientETYP) {
    VLTEquipType::LoadChunk(file);
  } else {
    // ENIT, EDID and other codes that the base loop handles itself arrive here too.
    VLTPickupPutdownSounds::LoadChunk(file);  // YNAM, ZNAM
  }
}

void IngredientItem::SaveComponentChunks() {
  SaveModelChunks(kMODL, kMODT, kIngredientMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTDestructibleObjectForm::SaveChunks();
  VLTEquipType::SaveChunk();
  SaveSounds();
  // DATA takes no bytes from this class, whose own fields go out in ENIT right after.
  QRNForm::SaveDataChunk(nullptr, 0);
}

void IngredientItem::InitItem() {
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  VLTEquipType::InitItem(this);
  VLTPickupPutdownSounds::InitItem(this);
  // Comes last since it sets the initialized flag, which keeps a second call from recording the
  // form uses again.
  InitMagicItem();
}

void IngredientItem::CopyData(const MagicItem* source) {
  const auto* other = dynamic_cast<const IngredientItem*>(source);
  // A source of another type leaves the block and the scripts as they are.
  if (other == nullptr || other->GetFormType() != GetFormType()) return;
  m_data = other->m_data;
  CopyScriptsFrom(this, const_cast<IngredientItem*>(other));
}

bool IngredientItem::IsDataDifferent(const MagicItem* other) const {
  const auto* item = dynamic_cast<const IngredientItem*>(other);
  if (item == nullptr || item->GetFormType() != GetFormType()) return true;
  if (ScriptsDiffer(const_cast<IngredientItem*>(this), const_cast<IngredientItem*>(item))) return true;
  return m_data.m_cost != item->m_data.m_cost || m_data.m_flags != item->m_data.m_flags;
}

namespace {

// How many uses reveal an ingredient's effects, and its skill use.
constexpr GameSettingTableEntry kIngredientGameSettings[] = {
    IntGameSetting("iIngredientUseEffectThreshold", 50),
    IntGameSetting("iIngredientAlchemyUses", 0),
    IntGameSetting("iIngredientWortcraftUses", 0),
    FloatGameSetting("fDefaultIngredientSkillUseModifier", 1.0f),
};
static_assert(IsGameSettingTableSound(kIngredientGameSettings));

}  // namespace

// The span views a table with static lifetime, so callers may keep it.
std::span<const GameSettingTableEntry> IngredientGameSettings() { return kIngredientGameSettings; }
