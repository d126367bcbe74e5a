/*
 * Gives type data its default handling of form uses and references: each such call goes to the
 * location that the virtual GetLocation returns, and does nothing when there is none. A derived
 * class that holds other forms must handle those itself. The remaining helpers copy, compare and
 * save a location and move numbers to and from page edits.
 */
#include "QRNShared/AI/QRNPackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QXCore/QXString.h"
#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

void QRNPackageData::AddFormUsers(QRNForm* owner) {
  if (PackageLocation* location = GetLocation()) location->AddFormUses(owner);
}

void QRNPackageData::RemoveFormUsers(QRNForm* owner) {
  if (PackageLocation* location = GetLocation()) location->RemoveFormUses(owner);
}

void QRNPackageData::RemoveFormReferences(QRNForm* form) {
  if (PackageLocation* location = GetLocation()) location->ClearForm(form);
}

bool QRNPackageData::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  PackageLocation* location = GetLocation();
  // Data without a location has nothing to object to, so it passes.
  return location == nullptr || location->CheckFormsValid(owner, list);
}

void QRNPackageData::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  if (PackageLocation* location = GetLocation()) location->DescribeInvalidForms(owner, list, text);
}

void QRNPackageData::CopyLocation(std::unique_ptr<PackageLocation>& to, const PackageLocation* from) {
  // from must not be the location that to owns, since the reset frees it before the copy is made.
  to.reset();
  if (from == nullptr) return;
  to = std::make_unique<PackageLocation>();
  to->CopyFrom(from, true);
  to->SetOptions(from->GetOptions());
}

bool QRNPackageData::LocationsDiffer(const PackageLocation* a, const PackageLocation* b) {
  if ((a == nullptr) != (b == nullptr)) return true;
  // Both are null or both are set by now, so testing a covers b.
  return a != nullptr && a->IsDifferent(b);
}

void QRNPackageData::SaveLocation(const PackageLocation* location) {
  if (location != nullptr) location->Save(MakeChunkID("PLD2"));
}

double QRNPackageData::PageNumber(HWND page, int id, double fallback) {
  char text[64] = {};
  if (GetDlgItemTextA(page, id, text, int(sizeof text)) <= 0) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod stops at the first character it cannot use: "12 m" gives 12, while "abc" leaves end at
  // text and gives the fallback.
  return end == text ? fallback : value;
}

void QRNPackageData::SetPageNumber(HWND page, int id, double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  SetDlgItemTextA(page, id, text);
}
