#pragma once
// VLTStandardSoundDef: the standard sound definition (type hash 0x1EEF540A),
// a list of sound files of which one is picked at random per playback, with
// its category, output model, alternate sound, optional conditions and
// playback characteristics (frequency shift and variance, priority, volume
// variance, static attenuation), a loop mode and rumble strengths.
//
// Sub-records after CNAM: GNAM (category), SNAM (alternate), ANAM per file,
// ONAM (output model), CTDA items, LNAM (flags), BNAM (6 characteristics
// bytes); older records: FNAM (flags with the loop bits elsewhere).

#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptor.h"

class QRNCondition;
class VLTSoundOutput;

class VLTStandardSoundDef : public VLTSoundDescriptor {
 public:
  static constexpr uint32_t kTypeHash = 0x1EEF540A;
  static constexpr uint32_t kDialogResource = 5513;
  static constexpr uint32_t kFlagLoop = 0x800;
  static constexpr uint32_t kFlagEnvelopeFast = 0x1000;
  static constexpr uint32_t kFlagEnvelopeSlow = 0x2000;
  static constexpr uint32_t kLoopModeMask = kFlagLoop | kFlagEnvelopeFast | kFlagEnvelopeSlow;
  static constexpr uint32_t kSmallRumbleShift = 24;
  static constexpr uint32_t kLargeRumbleShift = 28;
  static constexpr uint32_t kMaximumPathLength = 260;
  static const ClassInfo kClassInfo;

  // The six BNAM bytes, as the audio engine reads them.
  class SoundPlaybackCharacteristics : public QXIPlaybackCharacteristics {
   public:
    int8_t GetFrequencyShift() const override { return m_frequencyShift; }
    uint8_t GetFrequencyVariance() const override { return m_frequencyVariance; }
    uint8_t GetPriority() const override { return m_priority; }
    uint16_t GetStaticAttenuation() const override { return m_staticAttenuation; }
    uint8_t GetDBVariance() const override { return m_dbVariance; }
    bool operator==(const SoundPlaybackCharacteristics& other) const;

    int8_t m_frequencyShift = 0;     // percent, -100..100
    uint8_t m_frequencyVariance = 0;  // percent, 0..100
    uint8_t m_priority = 128;         // 1 highest, 128 default, 255 lowest
    uint8_t m_dbVariance = 0;         // dB, 0..100
    uint16_t m_staticAttenuation = 0;  // hundredths of a dB, 0..10000
  };

  // The dialog code of the two tab pages, installed by the editor.
  struct DialogFunctions {
    bool (*m_handle)(VLTStandardSoundDef* def, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     INT_PTR* result) = nullptr;
    void (*m_get)(VLTStandardSoundDef* def, HWND window) = nullptr;
  };
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  // Registers the class with the factory registry and the editor class list (once).
  static void Register();

  VLTStandardSoundDef();
  ~VLTStandardSoundDef() override;

  // ---- QXISoundDescriptor ----
  bool FillPlayData(QXSoundPlayData& playData) override;
  bool IsWithinMaximumDistance(float distance) const override;

  // ---- VLTSoundDescriptor ----
  void InitItem(VLTSoundDescriptorForm* owner) override;
  bool Load(QRNFile* file) override;
  void CopyFrom(const VLTSoundDescriptor* other, VLTSoundDescriptorForm* owner) override;
  bool IsDifferent(const VLTSoundDescriptor* other) const override;
  void Save() const override;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  void AddConditionUses(QRNForm* form) override;
  void RemoveConditionUses(QRNForm* form) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list, QRNForm* owner) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message, QRNForm* owner) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  // The tabs "音效" and "条件" from tabIndex on (advanced by two).
  void AddDialogTabs(HWND window, int32_t* tabIndex) override;
  void GetDialog(HWND window) override;
  void RemoveDialogTabs(HWND window, int32_t* tabIndex) override;
  void SetOwner(VLTSoundDescriptorForm* owner) override;
  void SetSourceFile(const QXFixedString& text) override;
  const QXFixedString& GetSourceFile() const override { return m_sourceFile; }
  void SetPriority(const uint8_t* priority) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) const override;
  uint32_t GetTypeHash() const override { return kTypeHash; }
  float GetMaximumDistance() const override;
  VLTSoundCategory* GetCategory() const override { return m_category; }
  void SetCategory(VLTSoundCategory* category, QRNForm* owner) override;
  uint32_t GetAlternateSound() const override { return m_alternateSound; }
  void SetAlternateSound(uint32_t formID) override { m_alternateSound = formID; }

  // ---- Fields ----
  QXTArray<QXFixedString>& GetSoundFiles() { return m_soundFiles; }
  const QXTArray<QXFixedString>& GetSoundFiles() const { return m_soundFiles; }
  // Appends a file path (at most 259 bytes); false for an empty or longer one.
  bool AddSoundFile(const char* path);
  SoundPlaybackCharacteristics& GetCharacteristics() { return m_characteristics; }
  const SoundPlaybackCharacteristics& GetCharacteristics() const { return m_characteristics; }
  uint32_t GetSoundFlags() const { return m_flags; }
  void SetSoundFlags(uint32_t flags) { m_flags = flags; }
  VLTSoundOutput* GetOutputModel() const { return m_outputModel; }
  void SetOutputModel(VLTSoundOutput* model, QRNForm* owner);
  QRNCondition* GetConditions() const { return m_conditions.get(); }
  // Makes an empty list owned by the owner form (when there is none), or drops it.
  void SetHasConditions(bool has);
  VLTSoundDescriptorForm* GetOwner() const { return m_owner; }
  int32_t GetLastIndex() const { return m_lastIndex; }

  // The file path with "sound\" before it when it does not hold that folder.
  static void MakeSoundPath(const char* path, QXFixedString& out);

 private:
  static DialogFunctions s_dialogFunctions;

  VLTSoundCategory* m_category = nullptr;
  uint32_t m_categoryID = 0;  // GNAM as read, until InitItem
  uint32_t m_alternateSound = 0;
  QXTArray<QXFixedString> m_soundFiles;
  SoundPlaybackCharacteristics m_characteristics;
  std::unique_ptr<QRNCondition> m_conditions;
  VLTSoundOutput* m_outputModel = nullptr;
  uint32_t m_outputModelID = 0;  // ONAM as read, until InitItem
  uint32_t m_flags = 0;
  int32_t m_lastIndex = -1;
  VLTSoundDescriptorForm* m_owner = nullptr;
  QXFixedString m_sourceFile;  // always empty: this class ignores the text
};
