// Filing and unfiling forms, the addon-node index table and single-form writes.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include "QRNShared/AI/QRNCondition.h"

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {

// Types 63 to 70 count as placed references along with REFR. Actors, type 62, fall outside the
// range, so AddForm files them in their type array instead of a cell.
bool IsPlacedReferenceType(uint8_t formType) {
  return formType == kFormTypeREFR || (formType >= 63 && formType <= 70);
}

// Where AddForm puts a reference: its interior parent cell, else the exterior
// cell under it in the current worldspace (made on demand), except that a
// reference without a parent goes into the current interior cell when one is open.
QRNObjectCELL* FindTargetCell(QRNDataHandler* handler, QRNObjectREFR* reference) {
  // Only an interior parent is kept. With an exterior parent the open interior cell is skipped
  // too, and the cell is looked up again from the reference's position in the current worldspace.
  QRNObjectCELL* parent = reference->GetParentCell();
  if (parent != nullptr && parent->IsInterior()) {
    return parent;
  }
  QRN* world = QRN::GetSingletonOrNull();
  if (parent == nullptr && world != nullptr && world->GetCurrentInteriorCell() != nullptr) {
    return world->GetCurrentInteriorCell();
  }
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  // Without a current worldspace there is no grid to look the position up in. AddForm then leaves
  // the reference unfiled.
  if (worldSpace == nullptr) {
    return nullptr;
  }
  const QRNPoint3& position = reference->GetPosition();
  return handler->GetCellAtPosition(position.x, position.y, worldSpace, true);
}

}  // namespace

// False means a null form or a type outside the table. True does not prove the form was filed:
// exterior cells, and references for which no cell is found, also reach the end.
bool QRNDataHandler::AddForm(QRNForm* form) {
  if (form == nullptr) {
    return false;
  }
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  const uint8_t formType = form->GetFormType();
  if (formType >= kFormTypeCount) {
    return false;
  }
  switch (formType) {
    case kFormTypeMGEF:
      // An effect is held twice, in its type array and in the effect setting list.
      // RemoveFormFromLists has to take it out of both.
      m_formsByType[formType].Add(form);
      AddEffectSettingToList(dynamic_cast<EffectSetting*>(form));
      break;
    case kFormTypeREGN:
      m_regionList->AddFront(form);
      m_formsByType[formType].Add(form);
      break;
    case kFormTypeCELL:
      // Only interior cells are filed here. The Contains test keeps a cell added twice from
      // standing in the list twice, and reference use counting is switched on with the first
      // filing.
      if (auto* cell = dynamic_cast<QRNObjectCELL*>(form); cell != nullptr && cell->IsInterior()) {
        if (!m_interiorCells.Contains(cell)) {
          m_interiorCells.Add(cell);
          cell->SetCountsReferenceUses(true);
        }
      }
      break;
    case kFormTypeWRLD:
      // Inserting at 0 puts the newest worldspace first. LoadFiles therefore calls
      // InsertDefaultWorld after all records are read, to get DefaultWorld back to the front.
      m_formsByType[formType].InsertAt(0, form);
      if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) worldSpace->SetCountsReferenceUses(true);
      // LoadFiles keeps m_busy set while it runs, so worldspaces read from files do not notify the
      // editor one by one.
      if (!FormThreadMarks::Get().m_busy) DataHandlerEditorHooks::NotifyWorldSpaceAdded();
      break;
    case kFormTypeADDN:
      if (auto* node = dynamic_cast<VLTAddonNode*>(form)) {
        // Registration may give the node a new index, so the index read from the form before this
        // call need not be the one it ends up with.
        RegisterAddonNode(node);
      }
      m_formsByType[formType].Add(form);
      break;
    case kFormTypeDIAL:
      // A new topic goes in front; the dialogue panel sorts the topics itself.
      m_formsByType[formType].InsertAt(0, form);
      break;
    default:
      if (IsPlacedReferenceType(formType)) {
        QRNObjectREFR* reference = form->AsReference();
        if (reference == nullptr) {
          break;
        }
        QRNObjectCELL* cell = FindTargetCell(this, reference);
        if (cell == nullptr) {
          break;
        }
        cell->AddReference(reference);
        // Both marks are only ever raised here. A reference that already has one keeps it, even
        // when the test is false.
        if (reference->RequiresPersistence(false)) {
          reference->SetPersistent(true);
        }
        if (reference->BaseObjectHasDistantLOD()) {
          reference->SetHasDistantLOD(true);
        }
        break;
      }
      m_formsByType[formType].Add(form);
      break;
  }
  // A form the Object Windows list is announced once it is initialised.
  const IFormFactory* factory = IFormFactory::GetFormFactory(formType);
  // A type without a factory is treated like one the Object Windows do not list, so nothing is
  // announced for it.
  const uint32_t category = factory != nullptr ? factory->GetObjectCategory() : kObjectCategoryNotListed;
  if (category != kObjectCategoryNotListed && !FormThreadMarks::Get().m_busy && form->IsInitialized()) {
    DataHandlerEditorHooks::NotifyObjectAdded(form, category);
  }
  return true;
}

// Takes the form out of the handler's lists without deleting it. The clipboard is cleared before
// the type is checked, so that happens even for a type outside the table.
void QRNDataHandler::RemoveFormFromLists(QRNForm* form) {
  if (form == nullptr) {
    return;
  }
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  // The condition clipboard must not keep the form.
  QRNCondition::DropClipboardForm(form);
  const uint8_t formType = form->GetFormType();
  if (formType >= kFormTypeCount) {
    return;
  }
  switch (formType) {
    case kFormTypeMGEF:
      RemoveEffectSettingFromList(dynamic_cast<EffectSetting*>(form));
      RemoveForm(formType, form);
      break;
    case kFormTypeCELL:
      if (auto* cell = dynamic_cast<QRNObjectCELL*>(form)) {
        if (cell->IsInterior()) {
          const uint32_t index = m_interiorCells.IndexOf(cell);
          if (index != QXTArrayBase::kInvalidIndex) {
            // The slot is emptied first and CompactInteriorCells closes the gap afterwards, also
            // when the cell was not found. Use counting ends here, mirroring AddForm.
            m_interiorCells[index] = nullptr;
            cell->SetCountsReferenceUses(false);
          }
          CompactInteriorCells();
        } else if (QRNWorldSpace* worldSpace = cell->GetWorldSpace()) {
          // Exterior cells are held by their worldspace, not by m_interiorCells; one without a
          // worldspace needs no unfiling.
          worldSpace->RemoveCell(cell);
        }
      }
      break;
    case kFormTypeINFO:
      // Topic infos are taken out of their topics by the dialogue forms.
    case kFormTypeREFR:
    case kFormTypeLAND:
    case kFormTypeNAVM:
    case 78:
    case 97:
      // Held by their cells. A form of these types that AddForm filed into its
      // array (there is no cell for it) must not stay there once destroyed.
      RemoveForm(formType, form);
      break;
    case kFormTypeADDN:
      if (auto* node = dynamic_cast<VLTAddonNode*>(form)) {
        RemoveAddonNode(node);
      }
      RemoveForm(formType, form);
      break;
    default:
      RemoveForm(formType, form);
      break;
  }
}

// ---- Addon nodes -----------------------------------------------------------

VLTAddonNode* QRNDataHandler::GetAddonNode(uint32_t index) const {
  // The lock covers both the bounds test and the read, since registering or removing a node can
  // resize the table in between. Null means either a gap or an index past the end.
  QXSpinLockGuard guard(&m_addonNodeLock);
  return index < m_addonNodes.GetSize() ? m_addonNodes[index] : nullptr;
}

uint32_t QRNDataHandler::GetAddonNodeTableSize() const {
  // The size counts gaps too, so it is a bound for indexes and not the number of nodes. It can
  // change as soon as the lock is released.
  QXSpinLockGuard guard(&m_addonNodeLock);
  return m_addonNodes.GetSize();
}

// A node's index is its position in m_addonNodes, and the two must stay equal. A free index is
// honoured; a negative or taken one is replaced by the lowest free slot.
void QRNDataHandler::RegisterAddonNode(VLTAddonNode* node) {
  if (node == nullptr) {
    return;
  }
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_addonNodeLock);
  const int32_t index = node->GetNodeIndex();
  // A node already standing in its own slot is no clash, so registering it again changes nothing.
  const bool clash = index >= 0 && uint32_t(index) < m_addonNodes.GetSize() && m_addonNodes[uint32_t(index)] != nullptr &&
                     m_addonNodes[uint32_t(index)] != node;
  if (clash) {
    VLTAddonNode* holder = m_addonNodes[uint32_t(index)];
    ReportWarning(WarningCategory::Forms,
                  "Addon Node %08X \"%s\" is trying to use index %i, but Addon Node %08X \"%s\" already uses that "
                  "index.  Addon Node %08X \"%s\" will be remapped to a new index.",
                  node->GetFormID(), node->GetFormEditorID(), index, holder->GetFormID(), holder->GetFormEditorID(),
                  node->GetFormID(), node->GetFormEditorID());
  }
  if (clash || index < 0) {
    // With slots A, empty, C, a newcomer asking for index 2 clashes with C, gets slot 1 and has
    // its index set to 1. Without a gap it would be appended as 3.
    uint32_t slot = 0;
    while (slot < m_addonNodes.GetSize() && m_addonNodes[slot] != nullptr) {
      ++slot;
    }
    if (slot == m_addonNodes.GetSize()) {
      m_addonNodes.Add(node);
    } else {
      m_addonNodes[slot] = node;
    }
    node->SetNodeIndex(int32_t(slot));
    return;
  }
  if (uint32_t(index) >= m_addonNodes.GetSize()) {
    const uint32_t oldSize = m_addonNodes.GetSize();
    m_addonNodes.SetSize(uint32_t(index) + 1);
    // Slots between the old end and the new index must read as free. Index 5 in a table of 3 grows
    // it to 6, with 3 and 4 left null.
    for (uint32_t i = oldSize; i < m_addonNodes.GetSize(); ++i) {
      m_addonNodes[i] = nullptr;
    }
  }
  m_addonNodes[uint32_t(index)] = node;
}

void QRNDataHandler::RemoveAddonNode(VLTAddonNode* node) {
  if (node == nullptr) {
    return;
  }
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_addonNodeLock);
  const int32_t index = node->GetNodeIndex();
  // The identity test keeps a node that was never registered, or whose index changed since, from
  // clearing another node's slot.
  if (index < 0 || uint32_t(index) >= m_addonNodes.GetSize() || m_addonNodes[uint32_t(index)] != node) {
    return;
  }
  m_addonNodes[uint32_t(index)] = nullptr;
  // Only empty slots at the end are cut off. Gaps further in must stay, because closing them would
  // shift later nodes away from their indexes. Removing C from A, empty, C leaves just A.
  uint32_t size = m_addonNodes.GetSize();
  while (size > 0 && m_addonNodes[size - 1] == nullptr) {
    --size;
  }
  m_addonNodes.SetSize(size);
}

// ---- Single forms ------------------------------------------------------------

bool QRNDataHandler::ClearFormFromUsers(QRNForm* form, const QXTArray<QRNForm*>* users) {
  if (form == nullptr || users == nullptr) {
    return false;
  }
  bool result = false;
  for (QRNForm* user : *users) {
    if (user == nullptr) {
      continue;
    }
    // Check-out is not attempted when someone else holds the user form. A failure only warns: the
    // references are still removed in memory below, while the file may keep them.
    if (!user->IsNotCheckedOutByOther() || !user->TryCheckOut()) {
      char description[512];
      user->GetDescription(description, sizeof(description));
      char holder[128];
      user->GetCheckOutUserName(holder, sizeof(holder));
      SetForceNextWarningBox(true);
      ReportWarning(WarningCategory::Forms,
                    "Form (%08X) is checked out to %s and cannot be checked out. The file may still reference the "
                    "deleted form and give errors on load.\n\nProblem Form: %s",
                    user->GetFormID(), holder, description);
    }
    user->RemoveFormReferences(form);
    result = true;
  }
  return result;
}

bool QRNDataHandler::SaveFormToActiveFile(QRNForm* form) {
  if (m_activeFile == nullptr || form == nullptr) {
    return false;
  }
  QRNFile* last = form->GetLastFile();
  // An unaltered form is skipped if its last file is not the active one, or if the active file has
  // state flag 0, which marks masters. A form with no last file goes on.
  if (last != nullptr && !form->IsAltered() && (last != m_activeFile || m_activeFile->GetStateFlag0())) {
    return false;
  }
  // This test comes before the deleted one, so a deleted form carrying the master file flag is
  // still written through SaveForm, while other deleted forms are not written.
  if ((form->GetFlags() & QRNForm::kFlagMasterFile) != 0) {
    return form->SaveForm(m_activeFile);
  }
  if (form->IsDeleted()) {
    return false;
  }
  return form->SaveRecord(m_activeFile);
}
