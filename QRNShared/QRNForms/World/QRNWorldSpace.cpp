#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

QRNWorldSpace::QRNWorldSpace() : QRNListedKeptRecordForm(kFormTypeWRLD) {}

QRNWorldSpace::~QRNWorldSpace() {
  QXTArray<QRNObjectCELL*> cells;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) {
    cells.Add(*it.GetValue());
  }
  m_cells.Clear();
  for (QRNObjectCELL* cell : cells) {
    delete cell;
  }
  delete m_persistentCell;
  m_persistentCell = nullptr;
}

bool QRNWorldSpace::AddCell(QRNObjectCELL* cell) {
  if (cell == nullptr) {
    return false;
  }
  const uint32_t key = PackCoordinates(cell->GetGridX(), cell->GetGridY());
  QRNObjectCELL* holder = GetCellAt(key);
  if (holder != nullptr && holder != cell) {
    ReportWarning(WarningCategory::Cells, "Cell (%08X) %s already exists at coord (%i, %i ).", holder->GetFormID(),
                  holder->GetFormEditorID(), cell->GetGridX(), cell->GetGridY());
    return false;
  }
  if (holder == nullptr) {
    m_cells.Insert(key, cell);
  }
  cell->SetWorldSpace(this);
  return true;
}

void QRNWorldSpace::RemoveCell(QRNObjectCELL* cell) {
  if (cell == nullptr) {
    return;
  }
  const uint32_t key = PackCoordinates(cell->GetGridX(), cell->GetGridY());
  if (GetCellAt(key) == cell) {
    m_cells.Remove(key);
  }
}

QRNObjectCELL* QRNWorldSpace::GetCellAt(uint32_t packedCoordinates) const {
  QRNObjectCELL* cell = nullptr;
  return m_cells.Lookup(packedCoordinates, cell) ? cell : nullptr;
}

QRNObjectCELL* QRNWorldSpace::GetCellByIndex(uint32_t index) const {
  uint32_t position = 0;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next(), ++position) {
    if (position == index) {
      return *it.GetValue();
    }
  }
  return nullptr;
}

bool QRNWorldSpace::FormTypeBelow(const QRNForm* other) const {
  return other != nullptr && GetFormType() < QRNObjectCELL::GetSaveOrderType(other);
}

bool QRNWorldSpace::SetPersistentCell(QRNObjectCELL* cell) {
  if (cell == nullptr || cell == m_persistentCell) {
    return cell != nullptr;
  }
  QRNObjectCELL* previous = m_persistentCell;
  if (previous != nullptr && previous->GetFormID() != 0) {
    return false;
  }
  cell->SetWorldSpace(this);
  if (previous != nullptr) {
    while (previous->GetReferenceCount() > 0) {
      cell->AddReference(previous->GetReferenceAt(previous->GetReferenceCount() - 1));
    }
    delete previous;
  }
  m_persistentCell = cell;
  return true;
}

QRNObjectCELL* QRNWorldSpace::GetOrCreatePersistentCell() {
  if (m_persistentCell == nullptr) {
    m_persistentCell = new QRNObjectCELL();
    // The flag makes it the persistent cell: it holds references without becoming their parent.
    m_persistentCell->SetFlags(m_persistentCell->GetFlags() | QRNForm::kFlagPersistent);
    m_persistentCell->AllocateCellData();
    m_persistentCell->SetWorldSpace(this);
  }
  return m_persistentCell;
}

bool QRNWorldSpace::AddPersistentReference(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->IsTemporary()) {
    return false;
  }
  GetOrCreatePersistentCell()->AddReference(reference);
  return true;
}

bool QRNWorldSpace::RemovePersistentReference(QRNObjectREFR* reference) {
  if (reference == nullptr || m_persistentCell == nullptr) return false;
  return m_persistentCell->RemoveReference(reference);
}

uint32_t QRNWorldSpace::DeleteAllDuplicates() {
  uint32_t deleted = 0;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) {
    if (QRNObjectCELL* cell = *it.GetValue()) deleted += cell->DeleteAllDuplicates();
  }
  return deleted;
}

bool QRNWorldSpace::RemoveRegionFromCells(QRNForm* region) {
  if (region == nullptr) return true;
  bool removed = true;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) {
    QRNObjectCELL* cell = *it.GetValue();
    QRNRegionList* regions = cell != nullptr ? cell->GetRegionList(false) : nullptr;
    if (regions == nullptr || !regions->Contains(region)) continue;
    if (!cell->TryCheckOut()) {
      char holder[260] = "";
      cell->GetCheckOutUserName(holder, sizeof holder);
      ReportWarning(WarningCategory::Cells,
                    "Region \"%s\" (%08X) could not be removed from cell \"%s\" (%d, %d) (%08X) (checked out by \"%s\").",
                    region->GetFormEditorID(), region->GetFormID(), cell->GetFormEditorID(), cell->GetGridX(),
                    cell->GetGridY(), cell->GetFormID(), holder);
      removed = false;
      continue;
    }
    regions->Remove(region);
    cell->SetAltered(true);
  }
  return removed;
}
