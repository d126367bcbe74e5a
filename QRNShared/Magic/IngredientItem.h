#pragma once
// IngredientItem (form type 30, record INGR): an alchemy ingredient: a magic
// item of at most four effects carried in the inventory, with a model, an
// icon, value, weight, destruction data, pick-up and put-down sounds and an
// equip slot. Over the magic item the 8-byte ENIT block {cost, flags (0x1
// cost by hand, 0x2 food)}.
//
// Record, after KWDA: MODL, MODT, MODS; ICON; the destruction sub-records;
// ETYP; YNAM, ZNAM; DATA 8 (value, weight); ENIT; the effects. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

// The ingredient's ENIT block.
struct IngredientItemData {
  uint32_t m_cost = 0xFFFFFFFFu;  // 0: used when entered by hand
  uint32_t m_flags = 0;           // 4
};

class IngredientItem : public MagicItem,
                       public AttachedScriptsPanel,
                       public QRNModelTextureSwap,
                       public QRNIcon,
                       public QRNWeightForm,
                       public VLTEquipType,
                       public VLTDestructibleObjectForm,
                       public VLTPickupPutdownSounds,
                       public QRNValueForm {
 public:
  static constexpr uint32_t kFlagFood = 0x2;
  static constexpr uint32_t kSpellTypeIngredient = 8;
  static constexpr uint32_t kMaxIngredientEffects = 4;
  static constexpr int32_t kAlchemySkill = 16;
  static constexpr uint32_t kEnitSize = 8;

  IngredientItem();
  // The forms named may be gone already when the ingredient goes: no user records are touched.
  ~IngredientItem() override;

  // The ENIT defaults.
  void InitFormData() override;
  void FreeFormData() override { ClearEffects(); }
  // The equip slot starts empty: ETYP gives the file's ID, InitItem resolves it.
  bool Load(QRNFile* file) override;
  // Destruction data, model, equip slot, sounds, then the magic item.
  void InitItem() override;
  // The default object "Keyword - Type Ingredient".
  QRNForm* GetDefaultKeyword() const override;

  // The editor's dialog code (3247), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<IngredientItem, QRNForm>;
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
  uint32_t GetSpellType() const override { return kSpellTypeIngredient; }
  uint32_t GetCastingType() const override { return 1; }
  uint32_t GetDelivery() const override { return kDeliverySelf; }
  bool IsFood() const override { return (m_data.m_flags & kFlagFood) != 0; }
  bool IsMedicine() const override { return false; }
  uint32_t GetMaxEffectCount() const override { return kMaxIngredientEffects; }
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

  const IngredientItemData& GetIngredientData() const { return m_data; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  IngredientItemData m_data;
};
