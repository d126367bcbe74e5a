#pragma once
// VLTStaticCollection: a static collection (form type 35, record SCOL): for
// each static a list of placements (position, rotation in radians, scale),
// from which the editor builds one combined model. Placements arrive only
// with the record and keep their file order.
//
// Record, after EDID, VMAD and OBND: MODL, MODT, MODS; then for every static
// with placements ONAM 4 (its form ID) and DATA 28 x n (its placements, each
// seven floats). UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTStaticCollection : public QRNBoundObject, public QRNModelTextureSwap {
 public:
  // One placement, 28 bytes in the file: position, rotation (x, y, z
  // radians), uniform scale. The empty value has scale -1.
  struct REF_COL_DATA {
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_rotation[3] = {0.0f, 0.0f, 0.0f};
    float m_scale = -1.0f;
    // All 28 bytes equal (so -0.0 and 0.0 differ and a NaN equals its copy).
    bool IsSameAs(const REF_COL_DATA& other) const;
    bool IsEmpty() const;
  };
  static constexpr uint32_t kPlacementSize = 28;

  // A static and its placements in file order; the static is its raw form ID until InitItem.
  struct StaticPlacements {
    QRNForm* m_static = nullptr;
    uint32_t m_staticID = 0;
    std::vector<REF_COL_DATA> m_placements;
  };

  VLTStaticCollection();
  ~VLTStaticCollection() override;

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Texture swaps, then each static (a missing one is reported and its placements dropped).
  void InitItem() override;
  // A working copy (form flag 0x4000) takes the source's placements; then the components.
  void CopyForm(QRNForm* source) override;
  // Placements are not compared.
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted static takes its placements with it.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTStaticCollection, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

  const std::vector<StaticPlacements>& GetStatics() const { return m_statics; }
  // The placements of static; null when it has none.
  const std::vector<REF_COL_DATA>* FindPlacements(const QRNForm* staticForm) const;
  // Frees the static's placements.
  void RemoveStatic(QRNForm* staticForm);
  // 1 when every static has an LOD mesh, -1 when only some have, 0 when none
  // has or there are no statics.
  int AllStaticsHaveLODMeshes() const;
  // Builds the combined model of the placed statics (lod: of their LOD
  // meshes, without collision) and writes it to "Data\Meshes\SCOL\<EDID>.NIF"
  // (or "<EDID>_lod.NIF"); the full model becomes the collection's model.
  // False without statics or when the file could not be written
  // (VLTStaticCollectionModel.cpp).
  bool BuildCollectionModel(bool lod);

 private:
  static inline DialogFunctions s_dialogFunctions;

  std::vector<StaticPlacements> m_statics;
};
