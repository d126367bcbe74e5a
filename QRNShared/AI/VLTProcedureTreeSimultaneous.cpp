/*
 * Saves, loads and owns the branch's optional flag override, and checks an exec state tree against
 * the item tree child by child.
 */
#include "QRNShared/AI/VLTProcedureTreeSimultaneous.h"

#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

VLTProcedureTreeSimultaneous::~VLTProcedureTreeSimultaneous() { delete m_flagOverride; }

void VLTProcedureTreeSimultaneous::Save() const {
  VLTProcedureTreeBranch::Save();
  if (m_flagOverride != nullptr) m_flagOverride->Save();
}

void VLTProcedureTreeSimultaneous::Load(QRNFile* file) {
  if (file == nullptr) return;
  MemoryContextTracker context(111, true, kProcedureTreeSource, 1195);
  VLTProcedureTreeBranch::Load(file);
  // The record is looked for only after the branch part has been read, matching the order in Save;
  // when there is none, the override held before stays.
  if (PackageFlagOverride* record = PackageFlagOverride::LoadNew(file)) {
    SetFlagOverride(record);
    file->NextChunk();
  }
}

void VLTProcedureTreeSimultaneous::SetFlagOverride(PackageFlagOverride* record) {
  // Setting the record already held must do nothing, or it would be deleted and then kept.
  if (record == m_flagOverride) return;
  delete m_flagOverride;
  m_flagOverride = record;
}

bool VLTProcedureTreeSimultaneous::IsExecStateOf(const IProcedureTreeExecState* execState) const {
  if (!VLTProcedureTreeConditionalItem::IsExecStateOf(execState)) return false;
  const auto* state = dynamic_cast<const VLTProcedureTreeSimultaneousExecState*>(execState);
  if (state == nullptr) {
    ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return false;
  }
  for (const VLTProcedureTreeSimultaneousExecState::Entry& entry : state->GetEntries()) {
    if (entry.m_child == nullptr) continue;
    // The index is checked before GetChild uses it: with two children, an entry for child 2 makes
    // the answer false.
    if (entry.m_childIndex >= GetChildCount()) return false;
    if (!GetChild(entry.m_childIndex)->IsExecStateOf(entry.m_child)) return false;
  }
  return true;
}
