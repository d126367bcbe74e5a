#pragma once
// EnchantmentItem (form type 21, record ENCH): the magic item that weapons,
// armour, ammunition, staffs and explosions carry. Over the magic item the
// 36-byte ENIT block {cost, flags (0x1 cost and amount by hand, 0x4 extend
// duration on recast), casting type, i32 amount, delivery, enchantment type
// (6, or 12 for staffs), f32 charge time, base enchantment, worn
// restrictions (a form list)}, kept as typed fields and written field by
// field. UI thread.

#include <cstdint>

#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

// The ENIT block; the two form slots are u32 form IDs in the file.
struct EnchantmentItemData {
  uint32_t m_cost = 0xFFFFFFFFu;        // 0: used when entered by hand
  uint32_t m_flags = 0;                 // 4
  uint32_t m_castingType = 3;           // 8
  int32_t m_amount = -1;                // 12: used when entered by hand
  uint32_t m_delivery = 5;              // 16
  uint32_t m_enchantmentType = 6;       // 20
  float m_chargeTime = 0.0f;            // 24: staff enchantments
  QRNForm* m_baseEnchantment = nullptr;  // 28
  QRNForm* m_wornRestrictions = nullptr;  // 32
};

class EnchantmentItem : public MagicItem {
 public:
  static constexpr uint32_t kEnchantmentTypeDefault = 6;
  static constexpr uint32_t kEnchantmentTypeStaff = 12;
  static constexpr uint32_t kWeaponAnimationStaff = 8;
  static constexpr uint32_t kFlagExtendDurationOnRecast = 0x4;
  static constexpr int32_t kEnchantingSkill = 23;

  EnchantmentItem();
  ~EnchantmentItem() override;

  // The ENIT defaults.
  void InitFormData() override;
  void FreeFormData() override { ClearEffects(); }
  void InitItem() override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // GetTypeName (the Object Window's type column).
  const char* GetObjectTypeName() const override { return GetTypeName(); }

  // The editor's dialog code (166), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<EnchantmentItem, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- Magic item slots ----
  uint32_t GetSpellType() const override { return m_data.m_enchantmentType; }
  void SetCastingType(uint32_t castingType) override;
  uint32_t GetCastingType() const override { return m_data.m_castingType; }
  void SetDelivery(uint32_t delivery) override;
  uint32_t GetDelivery() const override { return m_data.m_delivery; }
  // 0 unless a staff enchantment: then the effects' longest casting time
  // while calculated, else the stored one.
  float GetChargeTime() const override;
  int32_t GetAssociatedSkill() const override { return kEnchantingSkill; }
  uint32_t GetDataChunkType() const override;
  uint32_t GetDataCost() const override { return m_data.m_cost; }
  void SetDataCost(uint32_t cost) override { m_data.m_cost = cost; }
  uint32_t GetDataFlags() const override { return m_data.m_flags; }
  void SetDataFlags(uint32_t flags) override { m_data.m_flags = flags; }
  void CopyData(const MagicItem* source) override;
  bool IsDataDifferent(const MagicItem* other) const override;
  void SaveDataChunk() override;
  void WriteDataBlock(uint8_t* block, bool swapped) const override;
  void ReadDataBlock(const uint8_t* block, bool swapped) override;
  void AddEffectFormUses() override;
  void RemoveEffectFormUses() override;

  // ---- The data block ----
  const EnchantmentItemData& GetEnchantmentData() const { return m_data; }
  uint32_t GetEnchantmentType() const { return m_data.m_enchantmentType; }
  void SetEnchantmentType(uint32_t type) { m_data.m_enchantmentType = type; }
  void SetStoredAmount(int32_t amount) { m_data.m_amount = amount; }
  void SetChargeTime(float seconds) { m_data.m_chargeTime = seconds; }
  QRNForm* GetBaseEnchantment() const { return m_data.m_baseEnchantment; }
  QRNForm* GetWornRestrictions() const { return m_data.m_wornRestrictions; }
  // The user records move from the old form to the new one.
  void SetBaseEnchantment(QRNForm* enchantment);
  void SetWornRestrictions(QRNForm* list);

  // The stored amount when entered by hand, else the charge formula of the
  // cost, truncated.
  int32_t GetEnchantmentAmount() const;
  // "Staff", "Weapon", "Apparel" or "Scroll" by the game settings; "INVALID" otherwise.
  const char* GetTypeName() const;
  // The effect filter's callback: a second bound-weapon effect is refused.
  static bool AcceptsEffectSetting(EffectSetting* setting, void* enchantment);

  // True when casting type and delivery are both 1 (weapons, ammunition, NPCs).
  bool IsCastAndDeliveryOne() const { return m_data.m_castingType == 1 && m_data.m_delivery == 1; }
  // Whether the enchantment may be put on object, by its form type: armour
  // (26) casting type 0 and delivery 0; a staff (a weapon, 41, of animation
  // type 8) enchantment type 12; other weapons, ammunition (42) and NPCs (43)
  // IsCastAndDeliveryOne; explosions (87) always; anything else never.
  bool IsValidForObject(const QRNForm* object) const;
  // IsValidForObject of an enchantment form; a form of another class is not judged and stays valid.
  static bool IsValidEnchantmentFor(const QRNForm* enchantment, const QRNForm* object);

  // The weapon's animation type, answered by the weapon class; until one is
  // installed every weapon has the default type 0.
  using WeaponAnimationTypeFunction = uint32_t (*)(const QRNForm* weapon);
  static void SetWeaponAnimationTypeFunction(WeaponAnimationTypeFunction function);

 private:
  static inline DialogFunctions s_dialogFunctions;

  EnchantmentItemData m_data;
  uint32_t m_baseEnchantmentID = 0;   // the file's IDs until InitItem
  uint32_t m_wornRestrictionsID = 0;
};
