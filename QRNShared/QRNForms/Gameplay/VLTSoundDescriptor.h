#pragma once
// VLTSoundDescriptor: the data of a sound descriptor form, one object of a
// definition class chosen per form by the type hash its record stores in
// CNAM. The classes are kept in two registries: the factory registry that
// makes a definition for a type hash, and the editor's class list that the
// type selector shows (the default class first). Both are filled once from
// start-up. UI thread, except the two QXISoundDescriptor calls the audio
// engine makes while it builds a sound.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTCreateFactoryManager.h"

class QRNFile;
class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QXString;
class VLTSoundCategory;
class VLTSoundDescriptorForm;

class VLTSoundDescriptor : public QXISoundDescriptor {
 public:
  // A definition class as the editor's type selector shows it.
  struct ClassInfo {
    const char* m_name;         // the selector's text
    uint32_t m_typeHash;        // what CNAM stores
    uint32_t m_dialogResource;  // the template of its first tab page
    bool m_isDefault;           // taken for new descriptors
  };
  static constexpr uint32_t kMaximumClassCount = 8;
  using Factory = QXTCreateFactoryManager<uint32_t, VLTSoundDescriptor, kMaximumClassCount>;

  VLTSoundDescriptor() = default;
  ~VLTSoundDescriptor() override = default;
  VLTSoundDescriptor(const VLTSoundDescriptor&) = delete;
  VLTSoundDescriptor& operator=(const VLTSoundDescriptor&) = delete;

  // Resolves stored form IDs once all files are loaded.
  virtual void InitItem(VLTSoundDescriptorForm* owner) = 0;
  // Reads every sub-record after CNAM up to the end of the record.
  virtual bool Load(QRNFile* file) = 0;
  virtual void CopyFrom(const VLTSoundDescriptor* other, VLTSoundDescriptorForm* owner) = 0;
  virtual bool IsDifferent(const VLTSoundDescriptor* other) const = 0;
  // Writes the sub-records after CNAM into the open record.
  virtual void Save() const = 0;
  virtual const ClassInfo& GetClassInfo() const = 0;
  virtual void AddConditionUses(QRNForm* form) = 0;
  virtual void RemoveConditionUses(QRNForm* form) = 0;
  virtual void RemoveFormReferences(QRNForm* deletedForm) = 0;
  virtual bool CheckFormReferences(const QRNFormList* list, QRNForm* owner) = 0;
  virtual void ReportFormReferences(const QRNFormList* list, QXString& message, QRNForm* owner) = 0;
  // The definition's share of the descriptor dialog: its tab pages.
  virtual bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = 0;
  virtual void AddDialogTabs(HWND window, int32_t* tabIndex) = 0;
  virtual void GetDialog(HWND window) = 0;
  virtual void RemoveDialogTabs(HWND window, int32_t* tabIndex) = 0;
  virtual void SetOwner(VLTSoundDescriptorForm* owner) = 0;
  // A file text carried over from a dropped file or a previous definition.
  virtual void SetSourceFile(const QXFixedString& text) = 0;
  virtual const QXFixedString& GetSourceFile() const = 0;
  virtual void SetPriority(const uint8_t* priority) = 0;
  // Appends the paths of the sound files it plays.
  virtual void CollectAssetPaths(QXTArray<QXFixedString>& paths) const = 0;
  virtual uint32_t GetTypeHash() const = 0;
  // Engine units; the largest float when it never fades out.
  virtual float GetMaximumDistance() const = 0;
  // The category of its playbacks (null for none).
  virtual VLTSoundCategory* GetCategory() const = 0;
  virtual void SetCategory(VLTSoundCategory* category, QRNForm* owner) = 0;
  // Another sound descriptor's form ID (0 for none), kept as an ID.
  virtual uint32_t GetAlternateSound() const = 0;
  virtual void SetAlternateSound(uint32_t formID) = 0;

  // ---- Registries ----
  static Factory& GetFactory();
  // The classes of the editor's type selector: the default one first.
  static QXTArray<const ClassInfo*>& GetEditorClassList();
  // Appends info; a default class takes index 0 (the class there moves to
  // the end, with the assertion when that was a default too).
  static void RegisterEditorClass(const ClassInfo* info);
};
