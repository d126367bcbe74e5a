#pragma once
// PackageLocation: where a package, a package datum or a faction's vendor
// acts (near a reference, in a cell, near the editor location, at a quest
// alias ...), mostly with a radius. Stored as a 12-byte sub-record under the
// signature its owner chooses (PLDT, PLD2, PLVD): kind u8, three zero bytes,
// the value as a u32 (form ID, type number, alias ID or index) and the radius
// as an i32 (0 for kinds 1 and 255). In memory the value is typed by kind.
// UI thread.

#include "Platform/Win32/Win32Types.h"
#include "QRNShared/AI/IAIWorldLocationHandle.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>

class QRNFile;
class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QRNObjectCELL;
class QRNObjectREFR;
struct HWND__;
typedef HWND__* HWND;

class PackageLocation : public IAIWorldLocationHandle {
 public:
  enum Kind : uint8_t {
    kNearReference = 0,
    kInCell = 1,
    kNearPackageStart = 2,
    kNearEditorLocation = 3,
    kNearObject = 4,
    kNearObjectType = 5,
    kNearLinkedReference = 6,
    kAtPackageLocation = 7,
    kAtReferenceAlias = 8,
    kAtLocationAlias = 9,
    kInterruptReference = 10,
    kPackageDataTarget = 11,
    kNearSelf = 12,
    kNone = 255,
  };
  static constexpr uint32_t kRecordSize = 12;
  // Option word bit: the dialog offers kind 7 (at the package location).
  static constexpr uint32_t kOptionAllowPackageLocation = 0x4;
  static constexpr int32_t kInterruptEntryCount = 5;

  // Near the editor location, radius 0.
  PackageLocation() = default;
  // From a 12-byte record already in native byte order (see SetFromRecord).
  explicit PackageLocation(const uint8_t (&record)[kRecordSize]);
  ~PackageLocation() override;
  PackageLocation(const PackageLocation&) = delete;
  PackageLocation& operator=(const PackageLocation&) = delete;

  // Kind, value and radius as the kind keeps them (kind 1 radius 0, kinds 2,
  // 3, 7, 12 and unknown kinds no value, kind 11 the value's low byte).
  void SetFromRecord(const uint8_t (&record)[kRecordSize]);
  // Reads the current sub-record of file (12 bytes, a shorter one zero-filled,
  // byte-swapped when the file needs it).
  void Load(QRNFile* file);
  // Writes the sub-record under signature, in the save's byte order.
  void Save(uint32_t signature) const;
  // The 12 bytes the record holds, in file (little-endian) order.
  void WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const;

  uint8_t GetKind() const { return m_kind; }
  // Sets the kind and, when it changes, the kind's default value.
  void SetKind(uint8_t kind);
  int32_t GetRadius() const;
  void SetRadius(int32_t radius);
  uint32_t GetOptions() const { return m_options; }
  void SetOptions(uint32_t options) { m_options = options; }

  QRNObjectCELL* GetCell() const;
  void SetCell(QRNObjectCELL* cell);
  // Kind 4: the object; kind 6: the keyword (null for any).
  QRNForm* GetForm() const { return m_kind == kNearObject || m_kind == kNearLinkedReference ? m_form : nullptr; }
  void SetForm(QRNForm* form);
  // Kinds 5, 8, 9, 10, 11: the number the kind stores.
  int32_t GetNumber() const { return m_number; }
  void SetNumber(int32_t number);
  int32_t GetInterruptIndex() const { return m_kind == kInterruptReference ? m_number : -1; }
  QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const;
  QRNObjectREFR* GetReference() const;
  // Kind 0 with the reference's handle.
  void SetReference(QRNObjectREFR* reference);
  // Kind 0 with the handle as it stands.
  void SetReferenceHandle(const QXPointerHandle<QRNObjectREFR>& handle);
  // The value as the record stores it.
  uint32_t GetFileValue() const;

  // Copies kind, radius, value and option word; nothing for a null other, or
  // one of kind 255 unless force.
  void CopyFrom(const PackageLocation* other, bool force);
  bool IsDifferent(const PackageLocation* other) const;

  // Resolves the stored form IDs for owner's file (MASTERFILE warnings).
  void InitItem(QRNForm* owner);
  void AddFormUses(QRNForm* owner) const;
  void RemoveFormUses(QRNForm* owner) const;
  // A deleted reference, cell or object turns the location into kind 3.
  void ClearForm(const QRNForm* form);
  bool CheckFormsValid(QRNForm* referencing, const QRNFormList* list) const;
  void DescribeInvalidForms(QRNForm* referencing, const QRNFormList* list, QXString& text) const;

  // The location's display text; owner answers alias, interrupt and data names.
  void GetText(QXString& text, const QRNForm* owner) const;
  // The name of interrupt entry index ("" outside 0-4) and the interrupt
  // override it belongs to (0 outside 0-4).
  static const char* GetInterruptEntryName(int32_t index);
  static int32_t GetInterruptEntryOverride(int32_t index);

  // The location dialog on a working copy; true on OK (the edit copied back).
  // owner (a package, a faction, or null) decides which kinds are offered.
  bool EditInDialog(HWND parent, const QRNForm* owner = nullptr);
  // Installed by the editor at start-up; null in a program without dialogs.
  using EditHook = bool (*)(PackageLocation& location, HWND parent, const QRNForm* owner);
  static void SetEditHook(EditHook hook);
  // A package page's radius edit (2712 / second 2713) and text (2710 / 2717).
  void ShowRadiusAndText(HWND page, bool second, const QRNForm* owner) const;
  void EnableControls(HWND page, bool second, bool enable) const;

  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override;
  PackageLocation* GetPackageLocation() override { return this; }

 private:
  // The form of kinds 0 (resolved reference), 1, 4 and 6; null otherwise.
  QRNForm* GetUsedForm() const;

  uint8_t m_kind = kNearEditorLocation;
  int32_t m_radius = 0;
  uint32_t m_options = 0;
  QXPointerHandle<QRNObjectREFR> m_handle;  // kind 0
  QRNForm* m_form = nullptr;                // kinds 1, 4, 6 once resolved
  uint32_t m_formID = 0;                    // kinds 0, 1, 4, 6 as loaded, until InitItem
  int32_t m_number = 0;                     // kinds 5, 8-11
};
