#pragma once
// QRNObjectCONT: a container (form type 28, record CONT): a chest, barrel or
// sack with its item list (QRNContainer), weight, open and close sounds and
// a byte of container flags.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; COCT, then CNTO
// and COED per entry; DEST ...; DATA 5 (u8 flags, f32 weight), always; SNAM
// and QNAM (sounds) when set. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNMagicCasterForm.h"
#include "QRNShared/FormComponents/QRNMagicTargetForm.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"

class QRNObjectCONT : public QRNBoundAnimObject,
                      public QRNContainer,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNWeightForm,
                      public QRNMagicCasterForm,
                      public QRNMagicTargetForm,
                      public VLTDestructibleObjectForm,
                      public VLTOpenCloseForm,
                      public AttachedScriptsPanel {
 public:
  static constexpr uint8_t kFlagAllowSoundsWhenAnimating = 0x1;
  static constexpr uint8_t kFlagRespawns = 0x2;
  static constexpr uint8_t kFlagShowOwner = 0x4;
  static constexpr uint32_t kDataSize = 5;
  enum Sound : uint32_t { kOpenSound = 0, kCloseSound = 1, kSoundCount = 2 };

  QRNObjectCONT();
  ~QRNObjectCONT() override;

  // Flags and sounds cleared, the item list emptied (an override read into a
  // loaded container replaces its entries rather than adding to them).
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Each entry of the item list, in list order, adds itself once to collection
  // at level with the entry's extra data (the entry's count and extra are not
  // used: an item gives one of itself, a levelled list one calculation).
  void AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectCONT, QRNForm>;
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
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  uint8_t GetContainerFlags() const { return m_containerFlags; }
  void SetContainerFlags(uint8_t flags) { m_containerFlags = flags; }

  QRNForm* GetSound(Sound which) const { return which < kSoundCount ? m_sounds[which] : nullptr; }
  // The form ID written for a sound: the form's, or the raw ID until InitItem.
  uint32_t GetSoundID(Sound which) const;
  void SetSound(Sound which, QRNForm* sound);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_sounds[kSoundCount] = {};
  uint32_t m_soundIDs[kSoundCount] = {};  // the file's IDs until InitItem
  uint8_t m_containerFlags = 0;
};
