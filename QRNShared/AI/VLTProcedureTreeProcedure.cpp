/*
 * Wraps one owned procedure as a leaf of the tree and forwards the item's operations to it. Copy
 * and Load create the procedure by name and install it through SetProcedure, which frees the
 * previous one. The pointer stays null when the name is missing or unknown, so the forwarding
 * methods test it and then do nothing or answer false or null.
 */
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"

#include "QRNShared/AI/IProcedure.h"
#include "QRNShared/AI/IProcedureTreeVisitor.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

VLTProcedureTreeProcedure::~VLTProcedureTreeProcedure() { delete pProcedure; }

void VLTProcedureTreeProcedure::SetProcedure(IProcedure* procedure) {
  // Setting the procedure already held must change nothing, or it would be deleted and then stored
  // again.
  if (procedure == pProcedure) return;
  delete pProcedure;
  pProcedure = procedure;
}

void VLTProcedureTreeProcedure::Copy(const IProcedureTreeItem* other, QRNForm* owner) {
  VLTProcedureTreeConditionalItem::Copy(other, owner);
  const auto* item = dynamic_cast<const VLTProcedureTreeProcedure*>(other);
  if (item == nullptr) {
    ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return;
  }
  // Stays null when the source has no procedure or its kind cannot be created; SetProcedure then
  // removes the one held here instead of leaving a stale mix.
  IProcedure* copy = nullptr;
  if (item->pProcedure != nullptr) {
    copy = CreateProcedure(item->pProcedure->GetName());
    if (copy != nullptr) copy->Copy(item->pProcedure);
  }
  SetProcedure(copy);
}

void VLTProcedureTreeProcedure::InitItem(QRNForm* owner) {
  VLTProcedureTreeConditionalItem::InitItem(owner);
  if (pProcedure != nullptr) pProcedure->InitItem(owner);
}

bool VLTProcedureTreeProcedure::IsDifferent(const IProcedureTreeItem* other) const {
  if (VLTProcedureTreeConditionalItem::IsDifferent(other)) return true;
  const auto* item = dynamic_cast<const VLTProcedureTreeProcedure*>(other);
  // After this line both items have a procedure or neither has. Two items without one are equal if
  // their names and conditions match.
  if (item == nullptr || (pProcedure == nullptr) != (item->pProcedure == nullptr)) return true;
  return pProcedure != nullptr && pProcedure->IsDifferent(item->pProcedure);
}

void VLTProcedureTreeProcedure::Save() const {
  VLTProcedureTreeConditionalItem::Save();
  // Without a procedure only the name and conditions are written, which Load later treats as a
  // missing procedure.
  if (pProcedure != nullptr) pProcedure->Save();
}

void VLTProcedureTreeProcedure::Load(QRNFile* file) {
  if (file == nullptr) return;
  VLTProcedureTreeConditionalItem::Load(file);
  // Dropped before reading, so the early returns below leave the item empty rather than pairing an
  // old procedure with newly loaded conditions.
  SetProcedure(nullptr);
  // The current chunk is not consumed, since it may belong to the next item. This item stays
  // usable with its conditions alone.
  if (file->GetChunkType() != kPNAM) {
    ReportWarning(WarningCategory::MasterFile, "VLTProcedureTreeProcedure::Load:  File '%s' has package with missing procedure.",
                  file->GetFileName());
    return;
  }
  // Zero filled, so a name shorter than the buffer is terminated even if the chunk lacks the
  // terminator.
  char name[kProcedureTreeNameBufferSize] = {};
  file->GetChunkData(name, sizeof name);
  file->NextChunk();
  IProcedure* procedure = CreateProcedure(QXFixedString(name));
  if (procedure == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "VLTProcedureTreeProcedure::Load:  File '%s' contains procedure of unknown type %s.", file->GetFileName(),
                  name);
    // Nothing can read the unknown procedure's own chunks, so they are passed over; otherwise a
    // parent branch would find them where it expects the next child's ANAM.
    SkipUnreadProcedureTreeChunks(file);
    return;
  }
  // PNAM is already consumed, so the procedure starts reading at the chunk after its name.
  procedure->Load(file);
  SetProcedure(procedure);
}

bool VLTProcedureTreeProcedure::HasProcedureForRuntime() const {
  if (pProcedure != nullptr) return true;
  ReportAssertionFailure(kProcedureTreeSource, __LINE__, "VLTProcedureTreeProcedure without a valid pProcedure!");
  return false;
}

void VLTProcedureTreeProcedure::ItemRuntimeHook(ProcedureRunContext* /*context*/) {
  // The package runtime that would run the procedure is not part of this program.
  HasProcedureForRuntime();
}

bool VLTProcedureTreeProcedure::ItemRuntimeQuery(ProcedureRunContext* context) {
  // The check comes first because it guards the dereference. A missing procedure is reported here,
  // unlike in the plain forwarders below.
  return HasProcedureForRuntime() && pProcedure->RuntimeQueryA(context);
}

void VLTProcedureTreeProcedure::SetPointerMode(const VLTPackageDataList& list, bool on) {
  if (pProcedure != nullptr) pProcedure->SetPointerMode(list, on);
}

// Replaces the base's creation by item name: the state comes from the procedure, and IsExecStateOf
// likewise asks the procedure instead of comparing the item's name.
IProcedureTreeExecState* VLTProcedureTreeProcedure::CreateExecState() const {
  return pProcedure != nullptr ? pProcedure->CreateExecState() : nullptr;
}

bool VLTProcedureTreeProcedure::GetSuccessCompletesPackage() const {
  return pProcedure != nullptr && pProcedure->GetSuccessCompletesPackage();
}

bool VLTProcedureTreeProcedure::RuntimeTraitC() const { return pProcedure != nullptr && pProcedure->RuntimeTraitC(); }

bool VLTProcedureTreeProcedure::OffersSuccessCompletesPackage() const {
  return pProcedure != nullptr && pProcedure->OffersSuccessCompletesPackage();
}

void VLTProcedureTreeProcedure::Visit(IProcedureTreeVisitor& visitor) {
  visitor.VisitItem(this);
  // The item comes before its procedure, and ShouldStop is not consulted between the two, so a
  // stop requested at the item takes effect only after the procedure.
  if (pProcedure != nullptr) visitor.VisitProcedure(pProcedure);
}

const PackageFlagOverride* VLTProcedureTreeProcedure::GetFlagOverride() const {
  return pProcedure != nullptr ? pProcedure->GetFlagOverride() : nullptr;
}

void VLTProcedureTreeProcedure::SetFlagOverride(PackageFlagOverride* record) {
  if (pProcedure != nullptr) {
    pProcedure->SetFlagOverride(record);
  } else {
    // Ownership of record passes to this method in either case, so with no procedure to take it
    // the record is freed here.
    delete record;
  }
}

bool VLTProcedureTreeProcedure::IsExecStateOf(const IProcedureTreeExecState* execState) const {
  return pProcedure != nullptr && pProcedure->IsExecStateOf(execState);
}

void VLTProcedureTreeProcedure::SetSuccessCompletesPackage(bool on) {
  // Without a procedure the setting is not remembered, and GetSuccessCompletesPackage keeps
  // answering false.
  if (pProcedure != nullptr) pProcedure->SetSuccessCompletesPackage(on);
}
