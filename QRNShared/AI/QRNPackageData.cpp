#include "QRNShared/AI/QRNPackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QXCore/QXString.h"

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
  return location == nullptr || location->CheckFormsValid(owner, list);
}

void QRNPackageData::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  if (PackageLocation* location = GetLocation()) location->DescribeInvalidForms(owner, list, text);
}

void QRNPackageData::CopyLocation(std::unique_ptr<PackageLocation>& to, const PackageLocation* from) {
  to.reset();
  if (from == nullptr) return;
  to = std::make_unique<PackageLocation>();
  to->CopyFrom(from, true);
  to->SetOptions(from->GetOptions());
}

bool QRNPackageData::LocationsDiffer(const PackageLocation* a, const PackageLocation* b) {
  if ((a == nullptr) != (b == nullptr)) return true;
  return a != nullptr && a->IsDifferent(b);
}

void QRNPackageData::SaveLocation(const PackageLocation* location) {
  if (location != nullptr) location->Save(MakeChunkID("PLD2"));
}
