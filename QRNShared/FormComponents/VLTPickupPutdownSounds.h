#pragma once
// VLTPickupPutdownSounds: the sound descriptors played when an item is
// picked up and put down. The owners load "YNAM" and "ZNAM" (u32 form IDs);
// until InitItem the fields hold the raw IDs. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTPickupPutdownSounds : public BaseFormComponent {
 public:
  static constexpr uint32_t kPickupControl = 5129;
  static constexpr uint32_t kPutdownControl = 5130;

  VLTPickupPutdownSounds() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  // Both sounds, without user bookkeeping.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // A click on 5129 or 5130 picks a sound descriptor (the button's current
  // one preselected) and writes the chosen one's editor ID into the button; handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Controls 5129 and 5130 must exist (EDITOR warnings).
  bool ValidateComponentDialog(HWND window) override;
  // Buttons 5129 and 5130 show the sounds' editor IDs ("NONE" for none).
  void LoadDialog(HWND window) override;
  // Each button's text back to a sound descriptor by editor ID; "NONE" or an unknown text gives none.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTPickupPutdownSounds>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetPickupSound() const { return m_pickupSound; }
  QRNForm* GetPutdownSound() const { return m_putdownSound; }
  void SetPickupSound(QRNForm* sound) { m_pickupSound = sound; }
  void SetPutdownSound(QRNForm* sound) { m_putdownSound = sound; }

  // "YNAM" and "ZNAM" into the raw IDs; false for any other sub-record.
  bool LoadChunk(QRNFile* file);
  // "YNAM" with a pick-up sound, "ZNAM" with a put-down sound.
  void SaveSounds() const;
  // Resolves both raw IDs to sound descriptors (type 128) and makes owner their user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_pickupSound = nullptr;
  QRNForm* m_putdownSound = nullptr;
};
