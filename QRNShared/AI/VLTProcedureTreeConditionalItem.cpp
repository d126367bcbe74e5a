/*
 * Handles the name and condition list that branch and procedure items build on; their overrides
 * call these methods before doing their own part. Save writes ANAM first, but Load starts at CITC,
 * so the caller must have consumed the name already. The name also links an item to its exec
 * state, which is both created and recognised by it.
 */
#include "QRNShared/AI/VLTProcedureTreeConditionalItem.h"

#include "QRNShared/AI/IProcedureTreeExecState.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"

#include <cstring>

namespace {
constexpr uint32_t kCITC = MakeChunkID("CITC");
}

void VLTProcedureTreeConditionalItem::Copy(const IProcedureTreeItem* other, QRNForm* owner) {
  const auto* item = dynamic_cast<const VLTProcedureTreeConditionalItem*>(other);
  if (item == nullptr) {
    ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return;
  }
  m_conditions.CopyFrom(item->m_conditions, owner);
  m_conditions.SetOwner(owner);
}

void VLTProcedureTreeConditionalItem::InitItem(QRNForm* owner) {
  m_conditions.SetOwner(owner);
  m_conditions.InitItems(owner);
}

bool VLTProcedureTreeConditionalItem::IsDifferent(const IProcedureTreeItem* other) const {
  const auto* item = dynamic_cast<const VLTProcedureTreeConditionalItem*>(other);
  if (item == nullptr) {
    // Null simply counts as different; only a real item of an unrelated type is reported.
    if (other != nullptr) ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return true;
  }
  return GetName() != item->GetName() || m_conditions.IsDifferent(item->m_conditions);
}

void VLTProcedureTreeConditionalItem::Save() const {
  const char* name = GetName().c_str();
  // strlen must not see null. The terminator is saved too, so an empty name takes one byte and
  // "Sequence" takes nine.
  if (name == nullptr) name = "";
  QRNForm::AddChunk(kANAM, name, uint32_t(std::strlen(name) + 1));
  m_conditions.SaveCounted();
}

void VLTProcedureTreeConditionalItem::Load(QRNFile* file) {
  if (file == nullptr) return;
  // Only a CITC is the item's: without one the current sub-record belongs to what follows.
  if (file->GetChunkType() != kCITC) return;
  m_conditions.LoadCounted(file);
  file->NextChunk();
}

IProcedureTreeExecState* VLTProcedureTreeConditionalItem::CreateExecState() const {
  return CreateExecStateByName(GetName());
}

bool VLTProcedureTreeConditionalItem::IsExecStateOf(const IProcedureTreeExecState* execState) const {
  // Null gives false here, so the branch override can rely on a non-null state after calling this.
  return execState != nullptr && execState->GetName() == GetName();
}
