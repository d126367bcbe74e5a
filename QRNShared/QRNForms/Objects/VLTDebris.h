#pragma once
// VLTDebris: a debris form (form type 88, record DEBR): a weighted list of
// debris models, each with the percentage it is used with, a collision flag
// and its model's texture data. The list only holds entries with a
// percentage and a path, kept sorted (percentage down, then path).
//
// Record, after EDID and VMAD: per model DATA {u8 percentage, path with its
// zero, u8 flags (0x1 collision)} then MODT (the texture data). UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"
#include "QXResource/QXResourceID.h"

struct VLTDebrisModel {
  static constexpr uint8_t kFlagCollision = 0x1;
  static constexpr uint8_t kDefaultPercentage = 10;

  uint8_t m_percentage = kDefaultPercentage;
  uint8_t m_flags = 0;
  std::string m_path;  // relative to "Meshes"
  QXTArray<QXResource::ID> m_textures;
  QXTArray<uint32_t> m_addons;

  bool IsValid() const { return m_percentage != 0 && !m_path.empty(); }
};

class VLTDebris : public QRNForm, public VLTPreloadable {
 public:
  VLTDebris();
  ~VLTDebris() override;

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Percentages, paths and flags; no texture data.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTDebris, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // Negative puts a first: the higher percentage, then the byte-wise smaller path.
  static int CompareModels(const VLTDebrisModel* a, const VLTDebrisModel* b);
  // Takes model into the list at its sorted place (before equal ones); false
  // (nothing taken) for null or an invalid model.
  bool InsertModel(VLTDebrisModel* model);
  // A new model with these values, inserted; null for an empty path or percentage 0.
  VLTDebrisModel* AddModel(uint8_t percentage, const char* path, uint8_t flags);
  // Unlinks model and frees it.
  void RemoveModel(VLTDebrisModel* model);
  // Rebuilds each model's texture data from its loaded model; a model that
  // cannot be loaded is reported (MODELS) and keeps its data. True when any
  // model's data was rebuilt. The data handler's texture-list update calls it.
  bool UpdateTextureLists();
  // Sorts the list again after its models were edited in place.
  void SortModels();

  const QXSimpleList<VLTDebrisModel*>& GetModels() const { return m_models; }
  uint32_t GetModelCount() const { return m_models.GetCount(); }
  // The index-th model in list order; null past the end.
  VLTDebrisModel* GetModel(uint32_t index) const;

 private:
  static inline DialogFunctions s_dialogFunctions;
  void LoadModelData(QRNFile* file);

  QXSimpleList<VLTDebrisModel*> m_models;
};
