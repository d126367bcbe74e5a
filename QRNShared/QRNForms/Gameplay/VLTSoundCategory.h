#pragma once
// VLTSoundCategory: a sound category (form type 130, record SNCT), a node of
// the tree of categories that the audio engine's volume, frequency and
// attenuation controls walk (QXISoundCategory, read on the audio thread).
// A category on the game's audio menu is bound to one of eight preference
// slots (uIDn:AudioMenu, fValn:AudioMenu) that keep its slider value.
//
// Record: EDID, FULL, FNAM (flags), PNAM (parent, when set), VNAM (static
// volume, fraction x 65535), UNAM (default menu value, on the menu only).
// Older records: SNAM (static volume as a float fraction).

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXISoundCategory.h"

class VLTSoundCategory : public QRNForm, public QRNFullName, public QXISoundCategory {
 public:
  static constexpr uint32_t kFlagMuteWhenSubmerged = 0x1;
  static constexpr uint32_t kFlagOnMenu = 0x2;
  static constexpr uint16_t kRuntimeFlag1 = 1;
  static constexpr uint16_t kRuntimeFlag2 = 2;
  static constexpr uint16_t kFullVolume = 65535;
  static constexpr uint16_t kMaximumAttenuation = 10000;
  static constexpr uint16_t kFlaggedAttenuation = 4000;
  static constexpr uint32_t kAudioMenuEntryCount = 8;
  // The most categories a walk up the parents visits (this one included);
  // a longer chain is cut there. Loops are refused at load and in the dialog.
  static constexpr uint32_t kMaximumChainLength = 64;

  VLTSoundCategory();
  ~VLTSoundCategory() override;

  // ---- Form slots ----
  // Flags, parent and the two stored multipliers; the run-time values stay.
  void InitFormData() override;
  // False when the current record is not an SNCT.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Cleans the audio-menu table once per run, resolves the parent and binds
  // the category to its audio-menu entry.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTSoundCategory, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- QXISoundCategory ----
  bool IsInCategory(const QXISoundCategory* category) const override;
  float GetVolumeMultiplier() const override;
  // Remembered in the category's audio-menu slot when it is on the menu.
  void SetVolumeMultiplier(float multiplier) override;
  float GetFrequencyMultiplier() const override;
  void SetFrequencyMultiplier(float multiplier) override { m_frequencyMultiplier = multiplier; }
  uint16_t GetAttenuation() const override;
  void SetAttenuation(uint16_t attenuation) override { m_attenuation = attenuation; }
  bool GetRuntimeFlag2() const override;
  void SetRuntimeFlag2(bool set) override { SetRuntimeFlag(kRuntimeFlag2, set); }
  bool GetRuntimeFlag1() const override;
  void SetRuntimeFlag1(bool set) override { SetRuntimeFlag(kRuntimeFlag1, set); }

  // ---- Fields ----
  uint32_t GetCategoryFlags() const { return m_flags; }
  void SetCategoryFlags(uint32_t flags) { m_flags = flags; }
  bool IsOnMenu() const { return (m_flags & kFlagOnMenu) != 0; }
  VLTSoundCategory* GetParent() const { return m_parent; }
  // The parent, moving this category's user record from the old one to it.
  void SetParent(VLTSoundCategory* parent);
  uint16_t GetStaticVolumeMultiplier() const { return m_staticVolume; }
  void SetStaticVolumeMultiplier(uint16_t value) { m_staticVolume = value; }
  uint16_t GetDefaultMenuValue() const { return m_defaultMenuValue; }
  void SetDefaultMenuValue(uint16_t value) { m_defaultMenuValue = value; }
  float GetOwnVolumeMultiplier() const { return m_volumeMultiplier; }
  // Whether this category may take parent without making a loop.
  bool CanTakeParent(const VLTSoundCategory* parent) const;
  // (u16) truncate(fraction x 65535), the fraction clamped to 0..1 (NaN as 0).
  static uint16_t FractionToU16(float fraction);

  // ---- The audio menu's preference slots ----
  // The slot bound to formID, or the first free one bound to it (isNew set);
  // -1 (and the assertion) when every slot holds another category.
  static int32_t FindOrAssignAudioMenuEntry(uint32_t formID, bool* isNew);
  static uint32_t GetAudioMenuEntryFormID(uint32_t index);
  static float GetAudioMenuEntryValue(uint32_t index);
  // Every slot free with value 1.0, and the once-per-run cleaning to do again.
  static void ClearAudioMenuEntries();

 private:
  static inline DialogFunctions s_dialogFunctions;
  static void CleanAudioMenuEntries();
  // This category, its parent, and so on up to the root or the chain bound:
  // fills chain (kMaximumChainLength slots) and answers how many it holds.
  uint32_t CollectChain(const VLTSoundCategory** chain) const;
  void SetRuntimeFlag(uint16_t flag, bool set) {
    m_runtimeFlags = set ? uint16_t(m_runtimeFlags | flag) : uint16_t(m_runtimeFlags & ~flag);
  }

  uint32_t m_flags = 0;
  VLTSoundCategory* m_parent = nullptr;
  uint32_t m_parentID = 0;  // PNAM as read, until InitItem
  uint16_t m_runtimeFlags = 0;
  uint16_t m_attenuation = 0;
  uint16_t m_staticVolume = kFullVolume;
  uint16_t m_defaultMenuValue = kFullVolume;
  float m_volumeMultiplier = 1.0f;
  float m_frequencyMultiplier = 1.0f;
};
