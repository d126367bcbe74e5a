#pragma once
// AlchemyItem (form type 46, record ALCH): a potion, food or poison: a magic
// item carried in the inventory, with a model, icons, weight, destruction
// data, pick-up and put-down sounds and an equip slot. Over the magic item
// the 20-byte ENIT block {cost, flags (0x1 cost by hand, 0x2 food, 0x10000
// medicine, 0x20000 poison), addiction (a spell of type 10), f32 addiction
// chance, consumption sound}, kept as typed fields and written field by field.
//
// Record, after KWDA: MODL, MODT, MODS; ICON; MICO; the destruction
// sub-records; YNAM, ZNAM; ETYP; DATA 4 (weight); ENIT; the effects. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"


// The potion's ENIT block; the two form slots are u32 form IDs in the file.
struct AlchemyItemData {
  uint32_t m_cost = 0xFFFFFFFFu;    // 0: used when entered by hand
  uint32_t m_flags = 0;             // 4
  QRNForm* m_addiction = nullptr;   // 8: a spell of type 10
  float m_addictionChance = 0.0f;   // 12: 0 to 1
  QRNForm* m_consumptionSound = nullptr;  // 16: a sound descriptor
};

class AlchemyItem : public MagicItem,
                    public QRNModelTextureSwap,
                    public QRNIcon,
                    public VLTMessageIcon,
                    public QRNWeightForm,
                    public VLTEquipType,
                    public VLTDestructibleObjectForm,
                    public VLTPickupPutdownSounds {
 public:
  static constexpr uint32_t kFlagFood = 0x2;
  static constexpr uint32_t kFlagMedicine = 0x10000;
  static constexpr uint32_t kFlagPoison = 0x20000;
  static constexpr uint32_t kSpellTypePotion = 7;
  static constexpr uint32_t kSpellTypeAddiction = 10;
  static constexpr int32_t kAlchemySkill = 16;
  static constexpr uint32_t kEnitSize = 20;

  AlchemyItem();
  // The forms named may be gone already when the potion goes: no user records are touched.
  ~AlchemyItem() override;

  // The ENIT defaults.
  void InitFormData() override;
  void FreeFormData() override { ClearEffects(); }
  // The equip slot starts empty: ETYP gives the file's ID, InitItem resolves it.
  bool Load(QRNFile* file) override;
  // Destruction data, model, the magic item, sounds and equip slot; then the
  // addiction and the consumption sound (MASTERFILE warnings when missing).
  void InitItem() override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The default object "Keyword - Type Potion".
  QRNForm* GetDefaultKeyword() const override;

  // The editor's dialog code (165), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<AlchemyItem, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { path = QRNModelTextureSwap::GetModelPath(); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

  // ---- Magic item slots ----
  uint32_t GetSpellType() const override { return kSpellTypePotion; }
  uint32_t GetCastingType() const override { return 1; }
  uint32_t GetDelivery() const override { return kDeliverySelf; }
  bool IsFood() const override { return (m_data.m_flags & kFlagFood) != 0 && !IsPoison(); }
  bool IsPoison() const override { return (m_data.m_flags & kFlagPoison) != 0; }
  bool IsMedicine() const override { return (m_data.m_flags & kFlagMedicine) != 0; }
  int32_t GetAssociatedSkill() const override { return kAlchemySkill; }
  uint32_t GetDataChunkType() const override;
  uint32_t GetDataCost() const override { return m_data.m_cost; }
  void SetDataCost(uint32_t cost) override { m_data.m_cost = cost; }
  uint32_t GetDataFlags() const override { return m_data.m_flags; }
  void SetDataFlags(uint32_t flags) override { m_data.m_flags = flags; }
  void CopyData(const MagicItem* source) override;
  bool IsDataDifferent(const MagicItem* other) const override;
  void SaveComponentChunks() override;
  void SaveDataChunk() override;
  uint32_t GetDataSize() const override { return kEnitSize; }
  void WriteDataBlock(uint8_t* block, bool swapped) const override;
  void ReadDataBlock(const uint8_t* block, bool swapped) override;
  void LoadChunk(QRNFile* file, uint32_t code) override;
  void AddEffectFormUses() override;
  void RemoveEffectFormUses() override;

  // ---- The data block ----
  const AlchemyItemData& GetAlchemyData() const { return m_data; }
  float GetAddictionChance() const { return m_data.m_addictionChance; }
  void SetAddictionChance(float chance) { m_data.m_addictionChance = chance; }
  QRNForm* GetAddiction() const { return m_data.m_addiction; }
  QRNForm* GetConsumptionSound() const { return m_data.m_consumptionSound; }
  // The user records move from the old form to the new one.
  void SetAddiction(QRNForm* spell);
  void SetConsumptionSound(QRNForm* sound);

  // " NONE " (item data null), then every spell of type 10 with an editor ID
  // that is not deleted, under its editor ID.
  static void FillAddictionCombo(HWND comboBox);

 private:
  static inline DialogFunctions s_dialogFunctions;

  AlchemyItemData m_data;
  uint32_t m_addictionID = 0;  // the file's IDs until InitItem
  uint32_t m_soundID = 0;
};
