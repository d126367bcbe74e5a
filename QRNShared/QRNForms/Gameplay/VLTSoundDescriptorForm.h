#pragma once
// VLTSoundDescriptorForm: a sound descriptor (form type 128, record SNDR),
// the form everything else names when it wants a sound. It wraps one
// definition (VLTSoundDescriptor) of the class its CNAM names and hands the
// audio engine its QXISoundDescriptor. UI thread, except FillPlayData and
// IsWithinMaximumDistance, which the engine calls while it builds a sound.
//
// Record: EDID, VMAD (BeginRecord), then CNAM (the definition's type hash)
// and the definition's sub-records. A record whose CNAM names no known class
// keeps CNAM and what follows as read, and writes them back unchanged.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class VLTSoundCategory;
class VLTSoundDescriptor;

class VLTSoundDescriptorForm : public QRNForm, public QXISoundDescriptor {
 public:
  static constexpr int kDialogResource = 443;

  VLTSoundDescriptorForm();
  ~VLTSoundDescriptorForm() override;

  // ---- Form slots ----
  // Destroys the definition.
  void FreeFormData() override;
  // False for another record type or a CNAM that names no known class.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void CollectFormAssetPaths(QXTArray<QXFixedString>& paths) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTSoundDescriptorForm, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // ---- QXISoundDescriptor ----
  // The editor ID and form ID, and what the definition fills; false without one.
  bool FillPlayData(QXSoundPlayData& playData) override;
  bool IsWithinMaximumDistance(float distance) const override;

  // ---- Definition ----
  VLTSoundDescriptor* GetDefinition() const { return m_definition; }
  // Takes ownership of definition (null: none), destroying the previous one.
  void SetDefinition(VLTSoundDescriptor* definition);
  // The definition's type hash (the assertion and 0 without one).
  uint32_t GetDescriptorTypeHash() const;
  void SetCategory(VLTSoundCategory* category);
  void SetPriority(const uint8_t* priority);
  const QXFixedString& GetSourceText() const { return m_sourceText; }
  void SetSourceText(const char* text) { m_sourceText = text != nullptr ? text : ""; }
  // CNAM and what followed it, as read, of a record whose class is unknown:
  // each sub-record's code and data.
  using KeptSubRecords = std::vector<std::pair<uint32_t, std::string>>;
  const KeptSubRecords& GetUnknownDefinition() const { return m_unknownDefinition; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QXFixedString m_sourceText;
  VLTSoundDescriptor* m_definition = nullptr;
  KeptSubRecords m_unknownDefinition;  // written back as read
};

// The sound dialogs' limits: the greatest minimum and maximum distance of
// an output model's attenuation, and the folder sound files are picked from.
extern SettingT<INISettingCollection> iMaxMinDistance;
extern SettingT<INISettingCollection> iMaxMaxDistance;
extern SettingT<INISettingCollection> sDefaultLocalSoundFXPath;

// Gives a descriptor form without a definition one of the editor list's
// first class, owned by it, and hands it text (a dropped file's path).
void CreateDefaultSoundDefinition(VLTSoundDescriptorForm* form, const char* text);
