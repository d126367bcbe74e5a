#pragma once
// QRNSound: a sound marker (form type 15, record SOUN), a placeable bound
// object whose references play one sound descriptor where they stand and
// show the sound marker model in the render window. UI thread.
//
// Record: EDID, VMAD, OBND (BeginRecord), SDSC (the descriptor's form ID).

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTSoundDescriptorForm;

class QRNSound : public QRNBoundAnimObject {
 public:
  static constexpr int kDialogResource = 190;
  static constexpr const char* kMarkerModel = "marker_sound.nif";

  QRNSound();

  // ---- Form slots ----
  void InitFormData() override;
  // False when the current record is not a SOUN.
  bool Load(QRNFile* file) override;
  // Without a descriptor the record goes without SDSC (a MASTERFILE warning),
  // so the marker and the references placed of it stay in the file.
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Deleting its descriptor deletes the marker.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The marker model, scaled by the reference's scale.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNSound, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  VLTSoundDescriptorForm* GetDescriptor() const { return m_descriptor; }
  // The descriptor, moving the marker's user record along.
  void SetDescriptor(VLTSoundDescriptorForm* descriptor);

 private:
  static inline DialogFunctions s_dialogFunctions;

  VLTSoundDescriptorForm* m_descriptor = nullptr;
  uint32_t m_descriptorID = 0;  // SDSC as read, until InitItem
};
