#pragma once
// VLTIdleMarker: a placeable idle marker (form type 47, record IDLM): a bound
// object with a model and a list of idle animations (the idle collection;
// its flag 0x10 makes the marker ignored by sandbox behaviour). A marker
// without a model shows "marker_idle.nif". UI thread only.
//
// Record, after EDID, VMAD and OBND: IDLF, IDLC, IDLT, IDLA when there are
// idles (IDLF alone when there are none and 0x10 is set, so that the flag
// survives); MODL, MODT.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTIdleMarker : public QRNBoundObject, public QRNModel, public VLTIdleCollection {
 public:
  static constexpr uint8_t kFlagIgnoredBySandbox = 0x10;
  // Set whenever the marker's dialog opens.
  static constexpr uint8_t kFlagDialogOpened = 0x08;
  static constexpr const char* kDefaultMarkerModel = "marker_idle.nif";
  // Dialog 3261.
  static constexpr int kDialogResource = 3261;
  static constexpr int kIgnoredBySandboxBox = 5132;

  VLTIdleMarker();
  ~VLTIdleMarker() override;

  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The idles resolve with the marker as owner.
  void InitItem() override;
  bool IsIgnoredBySandbox() const override { return (GetIdleFlags() & kFlagIgnoredBySandbox) != 0; }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The marker model of the model path, else "marker_idle.nif", at scale 1.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;
  // The model the marker shows: its own path, else the default marker.
  const char* GetMarkerModel() const;

  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<VLTIdleMarker, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The model comes from the model component.
  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }
  void SetIgnoredBySandbox(bool ignored) {
    SetIdleFlags(ignored ? uint8_t(GetIdleFlags() | kFlagIgnoredBySandbox)
                         : uint8_t(GetIdleFlags() & ~kFlagIgnoredBySandbox));
  }

 private:
  static inline DialogFunctions s_dialogFunctions;
};
