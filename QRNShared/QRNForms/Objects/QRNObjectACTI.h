#pragma once
// QRNObjectACTI: an activator (form type 24, record ACTI): a placeable,
// animated object with a looping and an activation sound, the water form it
// stands for, an interaction keyword, a text replacing the activation prompt
// and a default marker colour.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; the destruction
// sub-records; KSIZ, KWDA; PNAM 4 (red, green, blue, 0), always; SNAM, VNAM,
// WNAM 4 (looping sound, activation sound, water form IDs) when set; RNAM
// (the activate text); FNAM 2 (flags), always; KNAM 4 (interaction keyword)
// when set. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNObjectACTI : public QRNBoundAnimObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public VLTDestructibleObjectForm,
                      public VLTOpenCloseForm,
                      public VLTKeywordForm,
                      public AttachedScriptsPanel {
 public:
  // Activator flags (FNAM).
  static constexpr uint16_t kFlagNoDisplacement = 0x1;
  static constexpr uint16_t kFlagIgnoredBySandbox = 0x2;
  // Marks of the water form's own temporary activators (never in a file).
  static constexpr uint32_t kFlagProceduralWater = 0x4;
  static constexpr uint32_t kFlagLODWater = 0x8;
  // Form flags the activator uses.
  static constexpr uint32_t kFormFlagMustUpdateAnimations = 0x100;
  static constexpr uint32_t kFormFlagDangerous = 0x20000;
  static constexpr uint32_t kFormFlagIgnoreObjectInteraction = 0x100000;
  static constexpr uint32_t kFormFlagHasMarker = 0x800000;
  static constexpr uint32_t kFormFlagCheck5067 = 0x40000000;
  enum Sound : uint32_t { kLoopingSound = 0, kActivationSound = 1, kSoundCount = 2 };

  QRNObjectACTI();
  ~QRNObjectACTI() override;

  // Sounds, water form, flags and keyword cleared, the marker colour to its
  // defaults; the activate text stays.
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Keywords, destruction data and swaps, then the sounds, the water form and
  // the interaction keyword (MASTERFILE warnings for those not found).
  void InitItem() override;
  bool IsIgnoredBySandbox() const override { return (m_activatorFlags & kFlagIgnoredBySandbox) != 0; }
  // An activator that names a water form is a water activator.
  bool HasWaterType() const override { return m_waterForm != nullptr; }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectACTI, QRNForm>;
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

  QRNForm* GetSound(Sound which) const { return which < kSoundCount ? m_sounds[which] : nullptr; }
  uint32_t GetSoundID(Sound which) const;
  // Points the sound at sound (null: none), moving the user record.
  void SetSound(Sound which, QRNForm* sound);

  // The water form the activator names (not owned); null without one.
  QRNForm* GetWaterForm() const override { return m_waterForm; }
  void SetWaterForm(QRNForm* water);
  QRNForm* GetInteractionKeyword() const { return m_interactionKeyword; }
  void SetInteractionKeyword(QRNForm* keyword);

  // The activator flags (FNAM; the water form's temporary activators carry
  // their marks 0x4 and 0x8 here too).
  uint32_t GetActivatorFlags() const { return m_activatorFlags; }
  void SetActivatorFlags(uint32_t flags) { m_activatorFlags = uint16_t(flags); }

  // Red, green, blue in 0..1 (saved as PNAM) and a fourth value that only
  // travels with copies.
  const float* GetMarkerColor() const { return m_markerColor; }
  void SetMarkerColor(float red, float green, float blue) {
    m_markerColor[0] = red;
    m_markerColor[1] = green;
    m_markerColor[2] = blue;
  }

  const VLTLocalizedString& GetActivateText() const { return m_activateText; }
  // Trailing blanks are removed.
  void SetActivateText(const char* text);

 protected:
  // The activator's reader of one sub-record; false for a sub-record it does not know.
  bool LoadActivatorChunk(QRNFile* file, uint32_t code);
  // The sub-records up to KNAM (a talking activator adds its voice type after them).
  void SaveActivatorChunks();
  // Steps 1-4 of InitItem: components, sounds, water form, interaction keyword.
  void InitActivatorReferences();
  void CopyActivator(QRNObjectACTI* other);
  bool IsDifferentActivator(QRNObjectACTI* other);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_sounds[kSoundCount] = {};
  uint32_t m_soundIDs[kSoundCount] = {};  // the file's IDs until InitItem
  QRNForm* m_waterForm = nullptr;
  uint32_t m_waterFormID = 0;
  QRNForm* m_interactionKeyword = nullptr;
  uint32_t m_interactionKeywordID = 0;
  uint16_t m_activatorFlags = 0;
  float m_markerColor[4] = {0.8f, 0.3f, 0.2f, 0.15f};
  VLTLocalizedString m_activateText;
};
