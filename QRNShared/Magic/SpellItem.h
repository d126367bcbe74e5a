#pragma once
// SpellItem (form type 22, record SPEL): a spell that actors cast: ordinary
// spells, diseases, powers, lesser powers, abilities, poisons, addictions and
// voice powers. Over the magic item: an equip slot (ETYP), a menu display
// object (MDOB), a description (DESC) and the 36-byte SPIT block {cost,
// flags, spell type, f32 charge time, casting type, delivery, f32 cast
// duration, f32 range, half-cost perk}, kept as typed fields and written
// field by field. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

// The SPIT block; the perk is a form here and a u32 form ID in the file.
struct SpellItemData {
  uint32_t m_cost = 0xFFFFFFFFu;     // 0: used when entered by hand
  uint32_t m_flags = 0;              // 4
  uint32_t m_spellType = 0;          // 8
  float m_chargeTime = 0.0f;         // 12: seconds
  uint32_t m_castingType = 3;        // 16
  uint32_t m_delivery = 5;           // 20
  float m_castDuration = 0.0f;       // 24: concentration spells
  float m_range = 0.0f;              // 28: target actor and location deliveries
  QRNForm* m_perk = nullptr;         // 32: the half-cost perk
};

class SpellItem : public MagicItem, public VLTEquipType, public VLTMenuDisplayObject, public QRNDescription {
 public:
  static constexpr uint32_t kFlagPlayerStartSpell = 0x20000;
  static constexpr uint32_t kFlagAreaIgnoresLineOfSight = 0x80000;
  static constexpr uint32_t kFlagIgnoreResistance = 0x100000;
  static constexpr uint32_t kFlagNoAbsorbReflect = 0x200000;
  static constexpr uint32_t kFlagNoDualCastModification = 0x800000;
  static constexpr uint32_t kSpellTypeVoicePower = 11;
  static constexpr uint32_t kSpellTypeScroll = 13;
  // Below this record form version SPIT's perk is dropped.
  static constexpr uint16_t kPerkVersion = 34;
  // The default object "EitherHand Equip".
  static constexpr uint32_t kEitherHandEquipIndex = 21;

  SpellItem();
  ~SpellItem() override;

  // The SPIT defaults and the "EitherHand Equip" slot.
  void InitFormData() override;
  void FreeFormData() override { ClearEffects(); }
  // The equip slot and menu display object start empty: ETYP and MDOB give
  // the file's IDs, InitItem resolves them (a form set before, the default
  // slot or a master's object, would be taken for a file ID).
  bool Load(QRNFile* file) override;
  void InitItem() override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The spell type's name followed by a backslash.
  void GetModelPath(QXString& path) const override;
  // The spell type's name (the Object Window's type column).
  const char* GetObjectTypeName() const override;

  // The editor's dialog code (279, 455), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<SpellItem, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- Magic item slots ----
  uint32_t GetSpellType() const override { return m_data.m_spellType; }
  void SetSpellType(uint32_t spellType) { m_data.m_spellType = spellType; }
  void SetCastingType(uint32_t castingType) override;
  uint32_t GetCastingType() const override { return m_data.m_castingType; }
  void SetDelivery(uint32_t delivery) override;
  uint32_t GetDelivery() const override { return m_data.m_delivery; }
  float GetCastDuration() const override;
  float GetRange() const override { return m_data.m_range; }
  bool IgnoresResistance() const override { return (m_data.m_flags & kFlagIgnoreResistance) != 0; }
  bool AreaIgnoresLineOfSight() const override;
  bool DisallowsAbsorbReflect() const override { return (m_data.m_flags & kFlagNoAbsorbReflect) != 0; }
  bool NoDualCastModification() const override { return (m_data.m_flags & kFlagNoDualCastModification) != 0; }
  float GetChargeTime() const override;
  int32_t GetAssociatedSkill() const override;
  bool UsesAllParentSlots() const override;
  uint32_t GetDataChunkType() const override;
  uint32_t GetDataCost() const override { return m_data.m_cost; }
  void SetDataCost(uint32_t cost) override { m_data.m_cost = cost; }
  uint32_t GetDataFlags() const override { return m_data.m_flags; }
  void SetDataFlags(uint32_t flags) override { m_data.m_flags = flags; }
  void CopyData(const MagicItem* source) override;
  bool IsDataDifferent(const MagicItem* other) const override;
  void SaveComponentChunks() override;
  void SaveDataChunk() override;
  void WriteDataBlock(uint8_t* block, bool swapped) const override;
  void ReadDataBlock(const uint8_t* block, bool swapped) override;
  void LoadChunk(QRNFile* file, uint32_t code) override;
  // Drops the perk of a record older than form version 34.
  void PostLoadData(QRNFile* file) override;
  void AddEffectFormUses() override;
  void RemoveEffectFormUses() override;

  // ---- The data block ----
  const SpellItemData& GetSpellData() const { return m_data; }
  void SetChargeTime(float seconds) { m_data.m_chargeTime = seconds; }
  void SetCastDuration(float seconds) { m_data.m_castDuration = seconds; }
  void SetRange(float range) { m_data.m_range = range; }
  QRNForm* GetPerk() const { return m_data.m_perk; }
  uint32_t GetPerkID() const;
  // Plain store: the user record moves with AddEffectFormUses/RemoveEffectFormUses.
  void SetPerk(QRNForm* perk);

  // Whether the spell reaches more than its caster: its delivery is known
  // (not none) and is not self. A spell whose record is not read yet keeps
  // delivery none and is not judged.
  bool TargetsMoreThanSelf() const { return m_data.m_delivery != kDeliverySelf && m_data.m_delivery != kDeliveryNone; }

 protected:
  explicit SpellItem(uint8_t formType);

 private:
  static inline DialogFunctions s_dialogFunctions;

  SpellItemData m_data;
  uint32_t m_perkID = 0;  // the file's ID until InitItem
};

// Combo filters: a spell delivered to self; a spell of that spell type; a
// cloak spell (concentration, not delivered to self).
bool IsSelfDeliveredSpell(const QRNForm* form);
bool IsSpellOfType(const QRNForm* form, uint32_t spellType);
bool IsCloakSpell(const QRNForm* form);
