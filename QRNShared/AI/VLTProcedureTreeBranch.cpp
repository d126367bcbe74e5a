/*
 * Keeps the ordered children of a branch item and carries each tree operation down to them. Copy,
 * InitItem, IsDifferent, Save and Load run the conditional part first, then the branch's own data,
 * then the children in order. Save and Load mirror each other, except that Load begins after the
 * ANAM, which must already have been read. The branch frees the children it still holds, so an
 * item leaves alive only through TakeChild.
 */
#include "QRNShared/AI/VLTProcedureTreeBranch.h"

#include "QRNShared/AI/IProcedureTreeVisitor.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kPRCB = MakeChunkID("PRCB");
}

VLTProcedureTreeBranch::~VLTProcedureTreeBranch() {
  for (IProcedureTreeItem* child : m_children) delete child;
}

void VLTProcedureTreeBranch::AddChild(IProcedureTreeItem* item) {
  if (item != nullptr) m_children.push_back(item);
}

// Matches by address among the direct children only, so an item deeper in the tree gives false.
// Later children move down: taking B from A, B, C puts C at index 1, which matters to an exec
// state that holds an index.
bool VLTProcedureTreeBranch::TakeChild(const IProcedureTreeItem* item) {
  for (auto child = m_children.begin(); child != m_children.end(); ++child) {
    if (*child == item) {
      m_children.erase(child);
      return true;
    }
  }
  return false;
}

void VLTProcedureTreeBranch::Copy(const IProcedureTreeItem* other, QRNForm* owner) {
  VLTProcedureTreeConditionalItem::Copy(other, owner);
  const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(other);
  if (branch == nullptr) {
    ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return;
  }
  m_flags = branch->m_flags;
  // Copies are appended after whatever is already here, so the branch should start empty to end up
  // with the source's order.
  for (const IProcedureTreeItem* child : branch->m_children) {
    IProcedureTreeItem* copy = CreateProcedureTreeItem(child->GetName());
    // A kind that cannot be created is left out, so the copy can have fewer children than its
    // source.
    if (copy == nullptr) continue;
    AddChild(copy);
    copy->Copy(child, owner);
  }
  if (CanHaveFlagOverride()) {
    const PackageFlagOverride* record = branch->GetFlagOverride();
    MemoryContextTracker context(111, true, kProcedureTreeSource, 380);
    // The record is cloned because each item owns its own; passing null clears the one held here.
    SetFlagOverride(record != nullptr ? new PackageFlagOverride(*record) : nullptr);
  }
}

void VLTProcedureTreeBranch::InitItem(QRNForm* owner) {
  VLTProcedureTreeConditionalItem::InitItem(owner);
  for (IProcedureTreeItem* child : m_children) child->InitItem(owner);
}

bool VLTProcedureTreeBranch::IsDifferent(const IProcedureTreeItem* other) const {
  if (VLTProcedureTreeConditionalItem::IsDifferent(other)) return true;
  const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(other);
  if (branch == nullptr || m_flags != branch->m_flags || m_children.size() != branch->m_children.size()) return true;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i]->IsDifferent(branch->m_children[i])) return true;
  }
  const PackageFlagOverride* mine = GetFlagOverride();
  const PackageFlagOverride* theirs = branch->GetFlagOverride();
  // Past this test both records are set or both are null, so checking mine is enough before theirs
  // is dereferenced.
  if ((mine == nullptr) != (theirs == nullptr)) return true;
  return mine != nullptr && mine->IsDifferent(*theirs);
}

void VLTProcedureTreeBranch::Save() const {
  VLTProcedureTreeConditionalItem::Save();
  const bool swap = IsByteSwappedSave();
  uint8_t record[8];
  // Only direct children are counted; each child branch writes its own PRCB. Three children with
  // flags 1 are stored as the words 3 and 1.
  QRNRecordBuffer::PutUInt32(record, uint32_t(m_children.size()), swap);
  QRNRecordBuffer::PutUInt32(record + 4, m_flags, swap);
  QRNForm::AddChunk(kPRCB, record, sizeof record);
  for (const IProcedureTreeItem* child : m_children) child->Save();
}

void VLTProcedureTreeBranch::Load(QRNFile* file) {
  if (file == nullptr) return;
  VLTProcedureTreeConditionalItem::Load(file);
  // The unexpected chunk is left unread; the branch keeps its conditions but gets no flags or
  // children from the file.
  if (file->GetChunkType() != kPRCB) {
    ReportWarning(WarningCategory::MasterFile, "VLTProcedureTreeBranch: invalid chunk ID loading procedure tree item in %s",
                  file->GetFileName());
    return;
  }
  uint32_t words[2] = {};
  file->GetChunkDataTwoUInt32(words);
  m_flags = words[1];
  // Moves past PRCB so that the first child's ANAM is the current chunk when the loop tests for
  // it.
  file->NextChunk();
  // A tree nested past the bound keeps this branch, without the items below it.
  if (IsProcedureTreeLoadAtDepthLimit()) {
    SkipNestedProcedureTreeItems(file, words[0]);
    return;
  }
  for (uint32_t i = 0; i < words[0]; ++i) {
    // A child without its ANAM consumes nothing: the later ones would only
    // repeat the report (the count is not to be trusted past that point).
    if (file->GetChunkType() != kANAM) {
      LoadProcedureTreeItem(file);
      break;
    }
    // AddChild ignores null, so an item that fails to load is dropped and GetChildCount can end up
    // below the stored count.
    AddChild(LoadProcedureTreeItem(file));
  }
}

void VLTProcedureTreeBranch::SetPointerMode(const VLTPackageDataList& list, bool on) {
  for (IProcedureTreeItem* child : m_children) child->SetPointerMode(list, on);
}

bool VLTProcedureTreeBranch::OffersSuccessCompletesPackage() const {
  for (const IProcedureTreeItem* child : m_children) {
    if (child->OffersSuccessCompletesPackage()) return true;
  }
  return false;
}

void VLTProcedureTreeBranch::Visit(IProcedureTreeVisitor& visitor) {
  visitor.VisitItem(this);
  for (IProcedureTreeItem* child : m_children) {
    // Asked before each child, so a stop raised deep in the tree also ends the loops of the
    // branches above it.
    if (visitor.ShouldStop()) return;
    child->Visit(visitor);
  }
}

// The caller hands over the record, and this class has nowhere to keep it, so it is freed. A kind
// that stores one has to override this together with GetFlagOverride and CanHaveFlagOverride.
void VLTProcedureTreeBranch::SetFlagOverride(PackageFlagOverride* record) { delete record; }

bool VLTProcedureTreeBranch::IsExecStateOf(const IProcedureTreeExecState* execState) const {
  if (!VLTProcedureTreeConditionalItem::IsExecStateOf(execState)) return false;
  const auto* state = dynamic_cast<const VLTProcedureTreeOneChildExecState*>(execState);
  if (state == nullptr) {
    ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return false;
  }
  const uint32_t index = state->GetCurrentChildIndex();
  // Rejected even when the state has no child: with three children, index 3 gives false.
  if (index >= m_children.size()) return false;
  const IProcedureTreeExecState* child = state->GetChild();
  return child == nullptr || m_children[index]->IsExecStateOf(child);
}
