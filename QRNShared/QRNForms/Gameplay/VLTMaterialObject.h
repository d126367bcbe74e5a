#pragma once
// VLTMaterialObject: the material object form (form type 126, record MATO),
// a directional material (snow, moss, sand) that statics point to. Its
// engine part, QXMaterialObject, holds the values the renderer reads and the
// shader and alpha properties that draw the material; the form adds the
// model those properties come from and the properties in serialised form.
// UI thread.
//
// Record: EDID, VMAD (BeginRecord); MODL, MODT; one DNAM per property (a
// model stream holding that property alone); DATA 48 (the twelve words of
// QXMaterialObject, each swapped in a big-endian file). A shorter DATA sets
// only its first bytes. The DNAMs read are kept as read and written back
// byte for byte while the properties are the ones made from them (one that
// yields no property stays in its place); properties replaced by a copy or
// by another model are written as new streams.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXShader/QXMaterialObject.h"

class VLTMaterialObject : public QRNForm, public QRNModel, public QXMaterialObject {
 public:
  static constexpr int kDialogResource = 3386;
  static constexpr uint32_t kDataSize = 48;

  VLTMaterialObject();
  ~VLTMaterialObject() override;
  VLTMaterialObject(const VLTMaterialObject&) = delete;
  VLTMaterialObject& operator=(const VLTMaterialObject&) = delete;

  QXMaterialObject& GetMaterialObject() { return *this; }
  const QXMaterialObject& GetMaterialObject() const { return *this; }

  // The DATA defaults, no properties and no blobs.
  void InitFormData() override;
  void FreeFormData() override;
  // False when the current record is not a MATO. Parses the DNAMs read and
  // marks the form initialized (there is no InitItem step).
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Only from another material object: its components, its properties (the
  // same objects, in order) and its DATA.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // Properties from the blobs when there are none yet.
  void EnsureProperties() override;
  // The properties made anew from the blobs: each blob's model stream whose
  // first object is a property adds it. A blob that yields none, or warnings
  // while reading, give one MASTERFILE warning naming the form.
  void ParsePropertyBlobs();
  // The properties become the shader and alpha properties of the first
  // geometry of "Meshes\" + the model path; none when the model does not load.
  void TakePropertiesFromModel();
  // The properties replaced (written as new streams from now on).
  void ReplaceProperties(const std::vector<NiPointer<NiProperty>>& properties);
  uint32_t GetPropertyBlobCount() const { return uint32_t(m_propertyBlobs.size()); }

  using DialogFunctions = QRNTFormDialogFunctions<VLTMaterialObject, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

 private:
  static inline DialogFunctions s_dialogFunctions;

  std::vector<std::vector<uint8_t>> m_propertyBlobs;
  // The properties are those the blobs gave: the blobs are written back.
  bool m_propertiesFromBlobs = false;
};
