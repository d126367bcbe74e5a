// Emptying a cell's reference array when the cell is destroyed. A reference
// that another cell still holds (the persistent cell holds every persistent
// reference of its worldspace) lives on there; the others are destroyed with
// their handles.

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/misc/VLTDynamicPersistenceManager.h"

namespace {

constexpr uint32_t kPlayerRefID = 0x14;

}  // namespace

void QRNObjectCELL::RemoveDoorObstacles() {
  NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull();
  if (obstacles == nullptr) return;
  CellRefLockEnter();
  // Only doors are ever in the manager's lists, so every reference is handed
  // to it by form ID: a cell that goes may outlive its references' bases.
  for (uint32_t i = m_references.GetSize(); i-- > 0;) {
    QRNObjectREFR* reference = m_references[i];
    if (reference != nullptr) obstacles->RemoveReference(reference->GetFormID());
  }
  CellRefLockLeave();
}

void QRNObjectCELL::ClearReferences() {
  CellRefLockEnter();
  RemoveDoorObstacles();
  {
    // Cells release their references one at a time.
    ReferenceReleaseLock releasing;
    const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    const bool clearingAll = handler != nullptr && handler->IsClearing();
    const bool ordinaryExterior = !IsInterior() && !IsPersistentCell();
    while (m_references.GetSize() != 0) {
      QRNObjectREFR* reference = m_references[0];
      m_references.RemoveRange(0, 1);
      if (reference == nullptr) continue;
      CountReferenceEntry(reference, -1);
      if (reference->GetFormID() == kPlayerRefID) {
        reference->SetParentCell(nullptr);
        continue;
      }
      if (reference->IsPersistent() && ordinaryExterior) {
        // The persistent cell destroys it later; one that no persistent cell
        // holds would be lost, so it is destroyed here.
        const QRNObjectCELL* holder = reference->GetExtraDataList().GetPersistentCell();
        if (holder != nullptr && holder != this) {
          reference->SetParentCell(nullptr);
          continue;
        }
      }
      QRNObjectCELL* parent = reference->GetParentCell();
      if (reference->IsPersistent() && IsPersistentCell() && clearingAll) {
        // Its destruction takes it out of the exterior cell it stands in.
        QRNObjectREFR::Release(reference);
        continue;
      }
      // A reference of the persistent cell may stand in a loaded exterior cell
      // too: it leaves that cell's array before it is destroyed.
      if (parent != nullptr && parent != this) {
        parent->RemoveReference(reference);
      } else {
        reference->SetParentCell(nullptr);
      }
      QRNObjectREFR::Release(reference);
    }
  }
  m_references.Clear(true);
  CellRefLockLeave();
}
