#pragma once
// VLTBodyPartData: how a skeleton is divided into targetable and
// dismemberable body parts (form type 93, record BPTD): the skeleton model,
// the ordered body parts and the ragdoll that goes with the skeleton. Races
// fall back to the default body part data (0x1D) when they name none.
// UI thread only.
//
// Record: EDID; MODL, MODT (skeleton); per part the sub-records of
// VLTBodyPart; RAGA 4 (ragdoll) when set. Read only: VMAD, OBND, and in
// form versions below 3 a NAM2 and NAM3 after each part's NAM1.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class NiAVObject;
class QRNDataHandler;
class VLTBodyPart;
class VLTRagdoll;

class VLTBodyPartData : public QRNForm, public QRNModel, public VLTPreloadable {
 public:
  static constexpr uint32_t kDefaultFormID = 0x1D;
  static constexpr uint32_t kPlayerFormID = 0x1C;

  VLTBodyPartData();
  ~VLTBodyPartData() override;

  void InitFormData() override;
  void FreeFormData() override;
  // False unless the current record is a BPTD; false as well when a body
  // part fails to load.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Needs a skeleton model that loads; the skeleton check then reports what
  // it finds without changing the answer.
  bool ValidateFormData() override;
  // The limb replacement models and pose matching files of every part.
  void CollectFormAssetPaths(QXTArray<QXFixedString>& paths) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { QRNForm::GetFormDialog(window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<VLTBodyPartData, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  uint32_t GetPartCount() const { return uint32_t(m_parts.size()); }
  VLTBodyPart* GetPart(uint32_t index) const { return index < m_parts.size() ? m_parts[index] : nullptr; }
  // Appends part (the form owns it then); a part type above 4 is reported and
  // refused (false: the caller keeps and destroys it).
  bool AddPart(VLTBodyPart* part) { return InsertPart(part, GetPartCount()); }
  // The same at position (the end when beyond it).
  bool InsertPart(VLTBodyPart* part, uint32_t position);
  // Unlinks part; the caller owns it afterwards.
  void RemovePart(VLTBodyPart* part);
  VLTBodyPart* FindPartByType(uint32_t type) const;
  uint32_t CountPoseMatchingParts() const;
  // Reports (MODELS, forcing the next box) the first part without a node
  // name, naming a node that root lacks, or repeating a node or a part type;
  // false then, or when root is null.
  bool CheckAgainstSkeleton(NiAVObject* root) const;

  VLTRagdoll* GetRagdoll() const { return m_ragdoll; }
  void SetRagdoll(VLTRagdoll* ragdoll);
  uint32_t GetRagdollID() const;

  // Makes 0x1D "DefaultBodyPartData" and 0x1C "PlayerBodyPartData" when
  // missing (filed with the data handler, not altered); the first becomes
  // the default body part data.
  static void EnsureBuiltInBodyPartData(QRNDataHandler* handler);
  static VLTBodyPartData* GetDefaultBodyPartData() { return s_default; }

  // The part names of every body part data for translation: per form a line
  // "FormID: %08X\t<editor ID>\r\n", then each part name with its zero byte
  // and "\r\n". status (when set) is told each form's editor ID. False
  // when the file cannot be written.
  static bool ExportPartNames(const char* path, void (*status)(const char* editorID) = nullptr);
  // Reads such a file back: name lines go to the parts of the block's form in
  // list order (from the last part with reverse); a changed name checks the
  // form out, marks it altered and is taken with one trailing space less.
  // False when the file cannot be read.
  static bool ImportPartNames(const char* path, bool reverse);
  static void SetDefaultBodyPartData(VLTBodyPartData* form) { s_default = form; }

 private:
  void DestroyParts();
  static inline DialogFunctions s_dialogFunctions;
  static inline VLTBodyPartData* s_default = nullptr;
  std::vector<VLTBodyPart*> m_parts;
  VLTRagdoll* m_ragdoll = nullptr;
  uint32_t m_ragdollID = 0;
};
