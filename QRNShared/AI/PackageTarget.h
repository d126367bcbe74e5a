#pragma once
// PackageTarget: what a package or a package datum acts on (a reference, an
// object or object type with a count, a linked reference, a quest alias, the
// interrupt's reference, self). Stored as a 12-byte sub-record under the
// owner's signature (PTDA, PT2A; the older PTDT and PTD2 are still read):
// kind u8, three zero bytes, the value as a u32, the count as an i32. In
// memory the value is typed by kind. UI thread.

#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>

class QRNFile;
class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QRNObjectREFR;
struct HWND__;
typedef HWND__* HWND;

class PackageTarget {
 public:
  enum Kind : uint8_t {
    kSpecificReference = 0,
    kObject = 1,
    kObjectType = 2,
    kLinkedReference = 3,
    kReferenceAlias = 4,
    kInterruptReference = 5,
    kSelf = 6,
  };
  static constexpr uint32_t kRecordSize = 12;
  // Option word bits: what the dialog offers.
  static constexpr uint32_t kOptionActors = 0x1;
  static constexpr uint32_t kOptionConsumables = 0x2;
  static constexpr uint32_t kOptionWeapons = 0x4;
  static constexpr uint32_t kOptionAnyReference = 0x8;
  static constexpr uint32_t kOptionLinkedReference = 0x10;
  static constexpr uint32_t kOptionSecondTargetPage = 0x20;
  static constexpr int32_t kInterruptEntryCount = 5;

  // Any object of type 0, count 0.
  PackageTarget() = default;
  PackageTarget(const PackageTarget&) = delete;
  PackageTarget& operator=(const PackageTarget&) = delete;

  // From a 12-byte record already in native byte order.
  void SetFromRecord(const uint8_t (&record)[kRecordSize]);
  // Reads the current sub-record of file (12 bytes for PTDA/PT2A, 16 for the
  // older PTDT/PTD2; shorter ones zero-filled; byte-swapped when needed).
  void Load(QRNFile* file);
  // Writes the 12-byte sub-record under signature in the save's byte order;
  // PTDT and PTD2 are asserted as deprecated and written anyway.
  void Save(uint32_t signature) const;
  void WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const;

  uint8_t GetKind() const { return m_kind; }
  void SetKind(uint8_t kind);
  int32_t GetCount() const { return m_count; }
  void SetCount(int32_t count) { m_count = count; }
  uint32_t GetOptions() const { return m_options; }
  void SetOptions(uint32_t options) { m_options = options; }
  QRNForm* GetOwningPackage() const { return m_owningPackage; }
  void SetOwningPackage(QRNForm* package) { m_owningPackage = package; }

  QRNForm* GetObject() const { return m_kind == kObject ? m_form : nullptr; }
  // Kind 1: the object; kind 3: the keyword (null for any).
  void SetForm(QRNForm* form);
  QRNForm* GetKeyword() const { return m_kind == kLinkedReference ? m_form : nullptr; }
  int32_t GetObjectType() const { return m_kind == kObjectType ? m_number : 0; }
  int32_t GetNumber() const { return m_number; }
  // Kinds 2, 4, 5: the number the kind stores.
  void SetNumber(int32_t number);
  int32_t GetInterruptIndex() const { return m_kind == kInterruptReference ? m_number : -1; }
  QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const;
  // Kind 0 only.
  void SetReferenceHandle(const QXPointerHandle<QRNObjectREFR>& handle);
  QRNObjectREFR* GetReference() const;
  // The target reference for an actor running the package (null handle for
  // kinds 1, 2 and 4).
  QXPointerHandle<QRNObjectREFR> GetTargetHandle(QRNObjectREFR* contextReference) const;
  bool IsObjectTarget() const { return m_kind == kObject || m_kind == kObjectType || m_kind == kSelf; }
  uint32_t GetFileValue() const;

  // Kind, value and count; the option word and the owning package stay.
  void CopyFrom(const PackageTarget* other);
  bool IsDifferent(const PackageTarget* other) const;

  void InitItem(QRNForm* owner);
  void AddFormUses(QRNForm* owner) const;
  void RemoveFormUses(QRNForm* owner) const;
  void ClearForm(const QRNForm* form);
  bool CheckFormsValid(QRNForm* referencing, const QRNFormList* list) const;
  void DescribeInvalidForms(QRNForm* referencing, const QRNFormList* list, QXString& text) const;

  void GetText(QXString& text, const QRNForm* owner) const;
  static const char* GetInterruptEntryName(int32_t index);
  static int32_t GetInterruptEntryOverride(int32_t index);

  // The target dialog on a working copy; datumType is the type name of the
  // package datum edited ("SingleRef" disables the object choices), or null.
  bool EditInDialog(HWND parent, const char* datumType);
  using EditHook = bool (*)(PackageTarget& target, HWND parent, const char* datumType);
  static void SetEditHook(EditHook hook);
  // The second-target page of the package dialog (option bit 5), reached
  // through the functions the editor installs at start-up: ShowOnPage fills
  // the page from the target (null: a disabled default), HandlePageMessage
  // lets the page edit it (true when the page took the message).
  struct PageFunctions {
    void (*m_show)(HWND page, PackageTarget* target) = nullptr;
    bool (*m_handle)(HWND page, PackageTarget& target, uint32_t message, uintptr_t wParam, intptr_t lParam) = nullptr;
  };
  static void SetPageFunctions(const PageFunctions& functions);
  static void ShowOnPage(HWND page, PackageTarget* target);
  bool HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam);

 private:
  QRNForm* GetUsedForm() const;

  uint8_t m_kind = kObjectType;
  int32_t m_count = 0;
  uint32_t m_options = 0;
  QRNForm* m_owningPackage = nullptr;
  QXPointerHandle<QRNObjectREFR> m_handle;  // kind 0
  QRNForm* m_form = nullptr;                // kinds 1, 3 once resolved
  uint32_t m_formID = 0;                    // kinds 0, 1, 3 as loaded, until InitItem
  int32_t m_number = 0;                     // kinds 2, 4, 5
};
