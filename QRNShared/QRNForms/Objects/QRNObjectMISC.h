#pragma once
// QRNObjectMISC: a miscellaneous item (form type 32, record MISC): a plain
// carriable object with a name, model, icons, value, weight, destruction
// data, pick-up sounds and keywords. Keys, soul gems and apparatus derive
// from it and reuse its record handling through the three extension
// operations below.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; ICON; MICO; the
// destruction sub-records; YNAM, ZNAM; KSIZ, KWDA; DATA 8 (value, weight);
// then what SaveExtraChunks adds. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNObjectMISC : public QRNBoundObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNIcon,
                      public QRNValueForm,
                      public QRNWeightForm,
                      public VLTDestructibleObjectForm,
                      public VLTMessageIcon,
                      public VLTPickupPutdownSounds,
                      public VLTKeywordForm,
                      public AttachedScriptsPanel {
 public:
  QRNObjectMISC() : QRNObjectMISC(kFormTypeMISC) {}
  ~QRNObjectMISC() override;

  // The record type is not tested: keys and soul gems load through it.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Its record is built from its own members and the form IDs of the forms it names.
  bool BuildsRecordOnAnyThread() const override { return true; }
  // The components' forms, then InitExtraData.
  void InitItem() override;
  // From a misc item or a subclass: the components pairwise.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // The editor's dialog code (138), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectMISC, QRNForm>;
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
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // The default object "Keyword - Type Misc".
  QRNForm* GetDefaultKeyword() const override;

  // The extension operations of the subclasses.
  // Written after DATA; nothing for a misc item.
  virtual void SaveExtraChunks() {}
  // Every sub-record Load does not know; ignored for a misc item.
  virtual void LoadExtraChunk(QRNFile* file, uint32_t code);
  // Called by InitItem after the components; nothing for a misc item.
  virtual void InitExtraData() {}

 protected:
  explicit QRNObjectMISC(uint8_t formType);
  // The sub-records every misc-like item shares (EDID to MICO, DEST, YNAM,
  // ZNAM, DATA); false for any other code.
  bool LoadCommonChunk(QRNFile* file, uint32_t code);
  // FULL to ZNAM of the record, in save order.
  void SaveCommonChunks();
  // The form-default keyword of a default-object index.
  static QRNForm* DefaultObject(uint32_t index);

 private:
  static inline DialogFunctions s_dialogFunctions;
};
