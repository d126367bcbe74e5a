/*
 * Keeps the selected references as an ordered list of handle values, in step with the object list
 * of the base group. Adds and removals change both lists together, so that an index means the same
 * member in each. A handle is resolved again whenever its reference is needed, and most readers
 * first drop the entries that no longer resolve. Centre and radius follow each change unless
 * automatic updating is off, in which case the caller measures once at the end. The version
 * control pass walks the selection several times and removes what cannot be checked out.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"

#include <algorithm>
#include <cmath>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// The editor flag of a reference the selection works on.
constexpr uint32_t kSelectionEditorFlag = 1u << 1;

bool IsLive(uint32_t value) {
  QXHandleRefPointer<QRNObjectREFR> reference =
      MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value));
  return bool(reference);
}

}  // namespace

void VLTRenderWindowSelection::EraseEntry(uint32_t index) {
  // An index past the end is ignored; RemoveAtIndex passes its index on unchecked and relies on
  // this.
  if (index >= m_handles.size()) return;
  m_handles.erase(m_handles.begin() + index);
  // The group's list must lose the same index as m_handles, or every later handle would be paired
  // with the wrong member.
  EraseAt(index);
}

void VLTRenderWindowSelection::DropStale() {
  // Walks backwards, so that an erase shifts only entries already checked. The test comes before
  // the decrement takes effect: three entries give 2, 1, 0, and an empty list ends at once without
  // the unsigned index wrapping.
  for (uint32_t i = static_cast<uint32_t>(m_handles.size()); i-- > 0;) {
    if (!IsLive(m_handles[i])) EraseEntry(i);
  }
}

void VLTRenderWindowSelection::AddReference(const Handle& handle, bool) {
  if (handle.IsNull() || Contains(handle)) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference) return;
  // Both lists grow by one entry at the end, which keeps their indices equal.
  m_handles.push_back(handle.GetValue());
  AppendObject(reference.Get());
  if (!m_paused) RefreshDisplay();
}

// Compares raw handle values without resolving them, so a stale handle can be taken out as well.
// Bounds, link lines and display are left alone, unlike in Remove.
void VLTRenderWindowSelection::RemoveReference(const Handle& handle) {
  for (uint32_t i = static_cast<uint32_t>(m_handles.size()); i-- > 0;) {
    if (m_handles[i] == handle.GetValue()) EraseEntry(i);
  }
}

void VLTRenderWindowSelection::Clear(bool undoEffects) {
  // Deleted members go first, so that the group's own Clear does not meet them.
  DropStale();
  if (undoEffects) {
    for (uint32_t value : m_handles) {
      QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
      if (reference) reference->GetExtraDataList().SetEditorFlags(kSelectionEditorFlag, false);
    }
  }
  // The handles go first: the group's notice reads the selection as it is now.
  m_handles.clear();
  // The qualified name is needed: a plain Clear would call this function again without end.
  QRNObjectGroup::Clear(undoEffects);
  // Set directly, whatever m_autoUpdateBounds says, since an empty selection needs no measuring.
  m_centre = NiPoint3(0.0f, 0.0f, 0.0f);
  m_radius = 0.0f;
}

// There is no test for duplicates here; refusing one is left to AddObject. The handle is then
// listed twice for a moment, until the failed add takes the second entry off again.
bool VLTRenderWindowSelection::Add(const Handle& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference) return false;
  // The group measures its members: none of them may be a deleted one.
  DropStale();
  // Listed first, so that the group's notice sees the new member.
  m_handles.push_back(handle.GetValue());
  if (!AddObject(reference.Get(), true)) {
    // Takes off the entry pushed just above, which works only while nothing called by AddObject
    // appends to m_handles.
    m_handles.pop_back();
    return false;
  }
  // With updating off the caller has to call RecomputeBounds itself when it is done, as
  // ClearSelection does.
  if (m_autoUpdateBounds) {
    RecomputeBounds();
    reference->UpdateLinkLines(true);
  }
  return true;
}

bool VLTRenderWindowSelection::Remove(const Handle& handle) {
  // Once stale entries are gone, a handle still found in the list resolves, which is why the
  // reference is used below without a null test.
  DropStale();
  const auto at = std::find(m_handles.begin(), m_handles.end(), handle.GetValue());
  if (handle.IsNull() || at == m_handles.end()) return false;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  // Erased before RemoveObject, so that whatever the group notifies already sees the selection
  // without this reference.
  m_handles.erase(at);
  reference->RedrawLinkLines(false);
  RemoveObject(reference.Get(), true);
  // The bounds no longer hold the removed reference.
  if (m_autoUpdateBounds) RecomputeBounds();
  return true;
}

// A stale entry is erased without moving the iterator, because the next entry slides into its
// place. With A, a stale entry and C at iterator 1, the erase puts C at index 1; C is returned and
// the iterator becomes 2.
bool VLTRenderWindowSelection::Next(uint32_t& iterator, Handle& handle) {
  while (iterator < m_handles.size()) {
    if (IsLive(m_handles[iterator])) {
      handle = Handle(m_handles[iterator++]);
      return true;
    }
    EraseEntry(iterator);
  }
  handle = Handle();
  return false;
}

void VLTRenderWindowSelection::RecomputeBounds() {
  // The centre must come first, since the radius is measured from it.
  ComputeCentre();
  ComputeRadius();
}

namespace {

// The reference whose check-out stands for reference: a water-current
// marker's linked reference, else the reference itself.
QRNObjectREFR* SelectionCheckOutStandIn(QRNObjectREFR* reference) {
  if (reference->IsBaseBuiltIn(BuiltInForm::WaterCurrentMarker)) {
    if (QRNObjectREFR* linked = reference->GetExtraDataList().GetLinkedRef(nullptr)) return linked;
  }
  return reference;
}

}  // namespace

bool VLTRenderWindowSelection::KeepOnlyEditable() {
  // A nested call leaves before it touches the window's flags, so the flags saved below are those
  // from before the outer call.
  if (m_checking) return false;
  VLTRenderWindow* window = VLTRenderWindow::Get();
  const uint32_t savedFlags = window != nullptr ? window->GetFlags() : 0;
  if (window != nullptr) {
    window->SetFlag(VLTRenderWindow::kFlagInput, false);
    window->SetFlag(VLTRenderWindow::kFlagMenuOpened, true);
  }
  // From here on the function must run to its end: an early return would leave m_checking set,
  // making later calls answer false, and would leave the window's flags changed.
  m_checking = true;
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const uint32_t user = services != nullptr ? services->GetCurrentUser() : 0;
  // 1. The shared masters under version control that hold references not yet ours.
  std::vector<QRNFile*> files;
  Visit([&](QRNObjectREFR* selected) {
    QRNObjectREFR* reference = SelectionCheckOutStandIn(selected);
    // The top byte of the stamp is compared with the user's number: a stamp of 0x05001234 matches
    // user 5. Such a reference, with the flag also set, does not put its file on the list.
    if ((reference->GetStamp() >> 24) == user && (reference->GetFlags() & 0x2) != 0) return;
    QRNFile* file = reference->GetFile(0);
    if (file != nullptr && file->GetStateFlag0() && std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  });
  // 2. Each stays when its file is not under version control or it checks out.
  Visit([&](QRNObjectREFR* selected) {
    QRNObjectREFR* reference = SelectionCheckOutStandIn(selected);
    QRNFile* file = reference->GetFile(0);
    // The order matters: a reference from a file not under version control stays without any
    // check-out attempt. One with no file at all has to check out. Removals in this step do not
    // change the function's answer; only the third step sets it to false.
    if ((file != nullptr && !file->GetStateFlag0()) || reference->TryCheckOut()) return;
    Handle handle;
    selected->GetHandle(handle);
    Remove(handle);
  });
  // 3. Within those masters, what another user holds or cannot be checked out goes.
  bool kept = true;
  for (QRNFile* file : files) {
    bool openedCheckOut = false, openedVersion = false;
    QRNBitArrayFile* checkOut =
        services != nullptr ? services->OpenSideFile(file, QRNSideFile::kCheckOut, &openedCheckOut) : nullptr;
    QRNBitArrayFile* version =
        services != nullptr ? services->OpenSideFile(file, QRNSideFile::kVersion, &openedVersion) : nullptr;
    // Without version control services both side files are null, and the pass still runs with null
    // passed to CheckOut.
    if (checkOut != nullptr || version == nullptr || !QRNVersionControlServices::IsNetworkOn()) {
      Visit([&](QRNObjectREFR* selected) {
        QRNObjectREFR* reference = SelectionCheckOutStandIn(selected);
        if (reference->GetFile(0) != file) return;
        if (reference->IsNotCheckedOutByOther() && reference->CheckOut(checkOut, version)) return;
        Handle handle;
        selected->GetHandle(handle);
        Remove(handle);
        kept = false;
      });
    }
    if (services != nullptr) {
      if (checkOut != nullptr) services->CloseSideFile(checkOut);
      if (version != nullptr) services->CloseSideFile(version);
    }
  }
  m_checking = false;
  if (window != nullptr) {
    window->SetFlag(VLTRenderWindow::kFlagInput, (savedFlags & VLTRenderWindow::kFlagInput) != 0);
    window->SetFlag(VLTRenderWindow::kFlagMenuOpened, (savedFlags & VLTRenderWindow::kFlagMenuOpened) != 0);
  }
  return kept;
}

bool HasNoOpenFormDialog(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  return reference && QRNDialog::FindFormDialog(reference.Get()) == nullptr;
}

bool VLTRenderWindowSelection::Contains(const Handle& handle) const {
  return !handle.IsNull() && std::find(m_handles.begin(), m_handles.end(), handle.GetValue()) != m_handles.end();
}

QRNObjectREFR* VLTRenderWindowSelection::GetFirstReference() {
  DropStale();
  if (m_handles.empty()) return nullptr;
  return MakeReferencePointerFromConstHandle(Handle(m_handles.front())).Get();
}

void VLTRenderWindowSelection::Visit(const std::function<void(QRNObjectREFR*)>& visit) {
  DropStale();
  // An entry that visit removes from the selection is still visited later if its reference is
  // alive, since the copy does not change. Each handle is resolved only at its turn, so one
  // deleted by an earlier visit is skipped.
  const std::vector<uint32_t> handles = m_handles;  // visit may change the selection
  for (uint32_t value : handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
    if (reference) visit(reference.Get());
  }
}

bool VLTRenderWindowSelection::GetCentreAndExtents(NiPoint3& centre, NiPoint3& extents) {
  DropStale();
  NiPoint3 low, high;
  if (!GetPositionBox(low, high)) return false;
  // Positions at x = 10 and x = 30 give a centre of 20 and an extent of 10, so a single reference
  // has zero extents. The sizes of the objects do not count.
  centre = (low + high) * 0.5f;
  extents = (high - low) * 0.5f;
  return true;
}

void VLTRenderWindowSelection::RemoveAtIndex(uint32_t index) { EraseEntry(index); }

void VLTRenderWindowSelection::FinishIteration() {
  if (!m_paused) RefreshDisplay();
}
