#pragma once
// VLTDestructibleObjectForm: lets an object take damage and change in
// stages: a health value and a list of destruction stages, each entered
// when health falls to a percentage, with an optional explosion, debris, a
// replacement model and behaviour flags. A form without destruction data
// holds no record.
//
// Sub-records, in the order written: "DEST" (8 bytes: health i32, stage
// count u8, flags u8, 2 zero bytes); then per stage "DSTD" (20 bytes:
// health percent, stage index, model damage stage, flags, all u8; self
// damage per second i32; explosion ID u32; debris ID u32; debris count
// i32), the replacement model as "DMDL"/"DMDT"/"DMDS" (path, texture
// data, texture swaps) and an empty "DSTF".
// UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;
class QRNModelTextureSwap;

struct DestructionStageData {
  static constexpr uint8_t kFlagCapDamage = 0x1;
  static constexpr uint8_t kFlagDisable = 0x2;
  static constexpr uint8_t kFlagDestroy = 0x4;
  static constexpr uint8_t kFlagIgnoreExternalDamage = 0x8;

  DestructionStageData();
  ~DestructionStageData();
  DestructionStageData(const DestructionStageData&) = delete;
  DestructionStageData& operator=(const DestructionStageData&) = delete;

  // Copies every field; the replacement model becomes a copy of other's (or none).
  void CopyFrom(const DestructionStageData& other);
  QRNModelTextureSwap* EnsureReplacementModel();
  // Deletes the replacement model when its path is empty.
  void DropEmptyReplacementModel();

  uint8_t m_modelDamageStage = 0;  // 0 to 8
  uint8_t m_healthPercent = 0;     // 0 to 100
  uint8_t m_flags = 0;
  int32_t m_selfDamagePerSecond = 0;
  QRNForm* m_explosion = nullptr;  // EXPL; a raw form ID (as a pointer value) until InitItem
  QRNForm* m_debris = nullptr;     // DEBR; likewise
  int32_t m_debrisCount = 0;
  std::unique_ptr<QRNModelTextureSwap> m_replacementModel;  // owned; null when none
};

struct DestructibleObjectData {
  static constexpr uint8_t kFlagKillCamLocatable = 0x1;  // the data dialog's check box 2163

  int32_t m_health = 0;
  uint8_t m_flags = 0;
  // Exactly the stage count; highest health percent first after sorting.
  std::vector<std::unique_ptr<DestructionStageData>> m_stages;
};

class VLTDestructibleObjectForm : public BaseFormComponent {
 public:
  static constexpr int kButtonControl = 2034;
  static constexpr uint32_t kMaxStages = 255;  // the count is one byte

  VLTDestructibleObjectForm();
  ~VLTDestructibleObjectForm() override;

  void InitComponent() override { m_data.reset(); }
  void ResetComponent() override { m_data.reset(); }
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // BN_CLICKED from button 2034: the data dialog (resource 321) runs with
  // this component; the caption is refreshed and the page sent WM_USER+10.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Button 2034 must exist.
  bool ValidateComponentDialog(HWND window) override;
  // The caption of button 2034: edit or add destruction data.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTDestructibleObjectForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // DEST or DSTD as the current sub-record; after a DSTD the stage's model
  // sub-records are read up to DSTF, which stays the current sub-record.
  void LoadChunk(QRNFile* file);
  void SaveChunks() const;
  // Resolves explosions and debris for owner (MASTERFILE warnings for
  // missing ones) and the replacement models' texture swaps; an NPC owner's health becomes its health actor value.
  void InitItem(QRNForm* owner);

  // An empty record (health 0, no stages, flags 0) when there is none.
  DestructibleObjectData* EnsureData();
  DestructibleObjectData* GetData() const { return m_data.get(); }
  void FreeData() { m_data.reset(); }
  // Takes ownership; inserted before the first stage with a lower health
  // percent, or appended. False (the stage is freed) when 255 stages exist.
  bool AddStage(std::unique_ptr<DestructionStageData> stage);
  // Nothing past the count; later stages move up.
  void RemoveStage(uint32_t index);
  // Highest health percent first; equal percentages keep their order.
  void SortStages();
  DestructionStageData* GetStage(uint32_t index) const;
  uint32_t GetStageCount() const { return m_data ? uint32_t(m_data->m_stages.size()) : 0; }
  // The form the component belongs to; null for a free-standing component.
  QRNForm* GetOwnerForm() { return GetOwningForm(); }

  // "Destructible Object\t" in the header row; "%i %i \t" (health, stage
  // count), "-NONE-\t" without data, "\t" without a component.
  static void WriteExportColumn(QXString& out, const VLTDestructibleObjectForm* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwningForm();
  void AddUses(QRNForm* owner);
  void RemoveUses(QRNForm* owner);
  // The model sub-records after a DSTD, up to DSTF.
  void LoadStageModel(QRNFile* file, DestructionStageData* stage);

  std::unique_ptr<DestructibleObjectData> m_data;
};

// An NPC's health actor value, installed by the actor classes; without one
// an NPC keeps the loaded health.
using ActorHealthFunction = float (*)(const QRNForm* npc);
void SetDestructibleActorHealthFunction(ActorHealthFunction function);
ActorHealthFunction GetDestructibleActorHealthFunction();
// The installed function's answer, truncated; fallback without one.
int32_t GetDestructibleActorHealth(const QRNForm* npc, int32_t fallback);

// The component of a form of the types that carry destruction data; null otherwise.
VLTDestructibleObjectForm* GetFormAsDestructibleObjectForm(QRNForm* form);
