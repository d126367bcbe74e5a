#pragma once
// QRNPackageData: the type-specific data a package holds beside its own
// location and target: the older types' data (follow, escort, eat, use item,
// ambush, patrol, dialogue, use weapon) and the custom data of template
// packages (types 18, 19). The package owns it and saves it at the position
// of its type data. UI thread.

#include "QXCore/QXTArray.h"

#include <cstdint>
#include <memory>

class PackageLocation;
class QRNForm;
struct HWND__;
typedef HWND__* HWND;
class QXString;
using QRNFormList = QXTArray<QRNForm*>;

class QRNPackageData {
 public:
  QRNPackageData() = default;
  QRNPackageData(const QRNPackageData&) = delete;
  QRNPackageData& operator=(const QRNPackageData&) = delete;
  virtual ~QRNPackageData() = default;

  // Copies source (of the same class) for owner; another class is ignored.
  virtual void CopyData(const QRNPackageData* /*source*/, QRNForm* /*owner*/) {}
  // True when different; always for data of another class.
  virtual bool IsDifferent(const QRNPackageData* /*other*/) const { return true; }
  virtual void InitItem(QRNForm* /*owner*/) {}
  virtual void Save() const {}
  virtual void AddFormUsers(QRNForm* owner);
  virtual void RemoveFormUsers(QRNForm* owner);
  virtual void RemoveFormReferences(QRNForm* form);
  virtual bool CheckFormReferences(QRNForm* owner, const QRNFormList* list);
  virtual void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text);

  // The data location (PLD2), for the types that carry one; null otherwise.
  virtual PackageLocation* GetLocation() const { return nullptr; }
  // Replaces the data location with a copy of location (null removes it);
  // ignored by data without one.
  virtual void SetLocation(const PackageLocation* /*location*/) {}

  // The package dialog's type page: a message of the page (true when taken),
  // filling the page's own controls and reading them back. The base does nothing.
  virtual bool HandlePageMessage(HWND /*page*/, uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
    return false;
  }
  virtual void LoadDialog(HWND /*page*/) {}
  virtual void GetDialog(HWND /*page*/) {}

 protected:
  // The page edit's number; fallback when it holds none.
  static double PageNumber(HWND page, int id, double fallback);
  // Shows value in the page edit with that many decimals.
  static void SetPageNumber(HWND page, int id, double value, int decimals);
  // Helpers for the members that own a data location.
  static void CopyLocation(std::unique_ptr<PackageLocation>& to, const PackageLocation* from);
  static bool LocationsDiffer(const PackageLocation* a, const PackageLocation* b);
  // Writes PLD2 when there is a location.
  static void SaveLocation(const PackageLocation* location);
};
