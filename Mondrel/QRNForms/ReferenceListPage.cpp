/*
 * Runs the list pages of the reference dialog, with one set of functions switched by page number.
 * Fill rebuilds the rows from the relations; a row carries only a handle value, a keyword or an
 * entry pointer, and its text is produced when the list asks for it. HandleMessage turns keys,
 * menu commands, double clicks and drops into Insert, Edit, Delete or Drop, which change the
 * relations and call Fill again. Two references run through the code: the working copy, which
 * holds the dialog's own lists, and the edited reference, which other references point at. Mixing
 * them up would tie other forms to the copy.
 */
#include "Mondrel/QRNForms/ReferenceListPage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/ActivateParentDialog.h"
#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/SelectLinkedReferenceDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraLinkedRefChildren.h"
#include "QRNShared/ExtraData/ExtraLitWaterRefs.h"
#include "QRNShared/ExtraData/ExtraReflectedRefs.h"
#include "QRNShared/ExtraData/ExtraReflectorRefs.h"
#include "QRNShared/ExtraData/ExtraWaterLightRefs.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXMain/MessageHandler.h"

namespace {

using L = ReferenceListPage;
using R = ReferenceDialog;
using namespace ReferencePageControls;
using Handle = QXPointerHandle<QRNObjectREFR>;

constexpr uint8_t kFormTypeReference = 61;
// Load state a grid cell must have for its references to be listed on the bound contents page.
constexpr uint8_t kCellAttached = 7;
// Dropping takes two messages: the query asks whether the list would accept a form type, and the
// drop message then adds the render window's selection.
constexpr UINT kDropMessage = WM_USER + 7;
constexpr UINT kDropQueryMessage = WM_USER + 8;

HWND List(HWND window) { return Item(window, L::kList); }

// Rows keep handle values instead of pointers, so that a reference which goes away while the
// dialog is open is found missing by Resolve.
uint32_t ValueOf(QRNObjectREFR* reference) {
  Handle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle.GetValue();
}

// Null for the value 0 and for a handle that no longer leads to a reference, so callers must test
// the result each time. They look the reference up anew from the row instead of keeping the
// pointer.
QRNObjectREFR* Resolve(uint32_t value) {
  return value == 0 ? nullptr : MakeReferencePointerFromConstHandle(Handle(value)).Get();
}

// Packs a 32-bit handle value into the row's pointer-sized data; readers undo it with
// uint32_t(data). Only for pages whose rows are handles, since linked and activate-parent rows
// hold real pointers.
void* RowData(uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); }

// A reference is a water reference when its base object carries water.
bool IsWater(const QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr && base->HasWaterType();
}

bool IsLight(const QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr && base->GetFormType() == kFormTypeLIGH;
}

// The reference whose dialog this is; the other references point at it, not at its working copy.
QRNObjectREFR* Edited(HWND window, QRNObjectREFR* copy) {
  // Falls back to the working copy when the dialog has no form or its form is no reference, so the
  // result is null only if the copy is.
  QRNForm* form = QRNDialog::GetDialogForm(window);
  QRNObjectREFR* edited = form != nullptr ? form->AsReference() : nullptr;
  return edited != nullptr ? edited : copy;
}

bool SortsBefore(const QRNForm* first, const QRNForm* second) { return CompareFormsByEditorID(first, second) < 0; }

// ---- columns and rows ---------------------------------------------------------------

void SetUpColumns(HWND list, const QRNObjectREFR* reference, int page) {
  // Fill runs after each change, but the columns are made once. This also keeps widths the user
  // has dragged, and fixes the water-dependent headings at the first fill.
  if (ListViewGetColumnCount(list) > 0) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(list, &client);
  // Room for the vertical scroll bar is taken off beforehand, so the columns need not shrink when
  // rows overflow. With a client width of 400 and a bar of 17, 383 remain: the bounds page gets
  // 318 and 65.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  const bool water = IsWater(reference);
  switch (page) {
    case R::kBoundContentsPage:
      ListViewInsertColumn(list, 0, "Bounds ref", width - 65, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "ID", 65, LVCFMT_LEFT);
      break;
    case R::kLinkedRefPage:
    case R::kLinkedFromPage:
      ListViewInsertColumn(list, 0, "关键字", width / 2, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "Reference", width / 2, LVCFMT_LEFT);
      ListViewInsertColumn(list, 2, "ID", 4, LVCFMT_LEFT);
      break;
    case R::kActivateParentsPage:
      ListViewInsertColumn(list, 0, "Activate Parent Ref", int(float(width) * 0.8f), LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "ID", 4, LVCFMT_LEFT);
      ListViewInsertColumn(list, 2, "Delay", int(float(width) * 0.2f), LVCFMT_LEFT);
      break;
    case R::kReflectsPage:
      ListViewInsertColumn(list, 0, water ? "Reflects ref" : "Reflected by ref", width - 65, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "ID", 65, LVCFMT_LEFT);
      break;
    case R::kWaterLightsPage:
      ListViewInsertColumn(list, 0, water ? "Reflects light ref" : "Reflected by ref", width - 65, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "ID", 65, LVCFMT_LEFT);
      break;
    default:
      break;
  }
}

// A row whose every column asks for its text.
void AddRow(HWND list, void* data) { ListViewInsertCallbackRow(list, data, ListViewGetColumnCount(list), -1); }

void AddRows(HWND list, const std::vector<void*>& rows) {
  for (void* row : rows) AddRow(list, row);
}

void AddHandleRows(HWND list, const std::vector<uint32_t>& handles) {
  for (uint32_t handle : handles) AddRow(list, RowData(handle));
}

template <uint8_t kType>
void AddReferenceListRows(HWND list, const ExtraReferenceList<kType>* extra) {
  if (extra == nullptr) return;
  // The cast serves reading only; the loop takes each reference's handle and leaves the list as it
  // is.
  for (QRNObjectREFR* reference : const_cast<ExtraReferenceList<kType>*>(extra)->GetReferences()) {
    AddRow(list, RowData(ValueOf(reference)));
  }
}

// Every reference bound to the marker: those of the working copy's cell when
// an interior is shown (or nothing else is loaded), else those of the
// attached cells of the loaded grid; within a cell from the last to the first.
void FillBoundContents(HWND list, QRNObjectREFR* copy, QRNObjectREFR* marker) {
  // Cells are gathered first so that both cases share one scan.
  std::vector<QRNObjectCELL*> cells;
  QRN* world = QRN::GetSingletonOrNull();
  GridCellArray* grid = world != nullptr ? world->GetGrid() : nullptr;
  if (world == nullptr || world->GetCurrentInterior() != nullptr || grid == nullptr) {
    if (copy->GetParentCell() != nullptr) cells.push_back(copy->GetParentCell());
  } else {
    for (uint32_t i = 0; i < grid->GetDimension(); ++i) {
      for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
        QRNObjectCELL* cell = grid->GetCell(i, j);
        if (cell != nullptr && cell->GetLoadState() == kCellAttached) cells.push_back(cell);
      }
    }
  }
  for (QRNObjectCELL* cell : cells) {
    // Counting from the total down to 1 and reading at i - 1 keeps the unsigned index from passing
    // below 0; an empty cell is skipped outright.
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* bound = cell->GetReferenceAt(i - 1);
      // The comparison is by pointer, so marker must be the edited reference: bound references
      // point at it and never at the working copy.
      if (bound != nullptr && bound != marker && bound->GetMultiBoundRef() == marker) {
        AddRow(list, RowData(ValueOf(bound)));
      }
    }
  }
}

void FillLinkedRefs(HWND list, QRNObjectREFR* copy) {
  const ExtraLinkedRef* links = copy->GetExtraDataList().Find<ExtraLinkedRef>();
  if (links == nullptr) return;
  // Sorted as a copy, so that showing the page does not reorder the stored links.
  std::vector<LinkedRefPair> pairs = links->GetLinks();
  std::stable_sort(pairs.begin(), pairs.end(), [](const LinkedRefPair& a, const LinkedRefPair& b) {
    return SortsBefore(a.m_reference, b.m_reference);
  });
  // The row's data is the keyword, which identifies a link within its reference. A null keyword is
  // a valid row: a link without one.
  for (const LinkedRefPair& pair : pairs) AddRow(list, pair.m_keyword);
}

void FillLinkedFrom(HWND list, QRNObjectREFR* edited) {
  const ExtraLinkedRefChildren* children = edited->GetExtraDataList().Find<ExtraLinkedRefChildren>();
  if (children == nullptr) return;
  std::vector<QRNObjectREFR*> linking;
  for (const LinkedRefChild& child : children->GetChildren()) {
    QRNObjectREFR* reference = Resolve(child.m_child);
    // A reference that links here under two keywords has two child records but gets one row.
    // Children whose handles no longer resolve are left out.
    if (reference != nullptr && std::find(linking.begin(), linking.end(), reference) == linking.end()) {
      linking.push_back(reference);
    }
  }
  std::stable_sort(linking.begin(), linking.end(), SortsBefore);
  for (QRNObjectREFR* reference : linking) AddRow(list, RowData(ValueOf(reference)));
}

// ---- row texts ------------------------------------------------------------------

void WriteReference(const QRNObjectREFR* reference, int subItem, int editorIDColumn, int idColumn, char* text,
                    uint32_t size) {
  // Writes nothing for a null reference or for other columns, so the buffer must already hold an
  // empty string; HandleMessage sees to that.
  if (reference == nullptr) return;
  if (subItem == editorIDColumn) std::snprintf(text, size, "%s", reference->GetFormEditorID());
  // Eight hex digits with leading zeros: form ID 0x1A2B reads (00001A2B).
  if (subItem == idColumn) std::snprintf(text, size, "(%08X)", reference->GetFormID());
}

void WriteRowText(QRNObjectREFR* copy, QRNObjectREFR* edited, int page, LPARAM data, int subItem, char* text,
                  uint32_t size) {
  switch (page) {
    case R::kBoundContentsPage:
      WriteReference(Resolve(uint32_t(data)), subItem, 0, 1, text, size);
      break;
    case R::kLinkedRefPage: {
      const QRNForm* keyword = reinterpret_cast<const QRNForm*>(data);
      if (subItem == 0 && keyword != nullptr) std::snprintf(text, size, "%s", keyword->GetFormEditorID());
      // The linked reference is looked up by keyword in the working copy at drawing time, so the
      // row need not store it.
      WriteReference(copy->GetExtraDataList().GetLinkedRef(keyword), subItem, 1, 2, text, size);
      break;
    }
    case R::kLinkedFromPage: {
      const QRNObjectREFR* child = Resolve(uint32_t(data));
      QRNForm* keyword = nullptr;
      // Here the link belongs to the child, so its own data is searched for the keyword pointing
      // at the edited reference. The keyword column stays blank for a link without one.
      if (child != nullptr && subItem == 0 && child->GetExtraDataList().FindLinkedRefKeyword(edited, &keyword) &&
          keyword != nullptr) {
        std::snprintf(text, size, "%s", keyword->GetFormEditorID());
      }
      WriteReference(child, subItem, 1, 2, text, size);
      break;
    }
    case R::kActivateParentsPage: {
      // The row points straight into the working copy's activate-parent data, so it must not
      // outlive the entry. That is why changes to the entries are followed by a refill.
      const auto* entry = reinterpret_cast<const ActivateParentEntry*>(data);
      if (entry == nullptr) break;
      WriteReference(Resolve(entry->m_parent), subItem, 0, 1, text, size);
      if (subItem == 2) std::snprintf(text, size, "%.2f", entry->m_delay);
      break;
    }
    case R::kReflectsPage:
    case R::kWaterLightsPage: {
      const QRNObjectREFR* reference = Resolve(uint32_t(data));
      if (reference == nullptr) {
        // A handle that no longer resolves still gets a visible row, so the user can see and
        // select the stale entry.
        if (subItem == 0) std::snprintf(text, size, "--");
        break;
      }
      WriteReference(reference, subItem, 0, 1, text, size);
      break;
    }
    default:
      break;
  }
}

// ---- the relations ----------------------------------------------------------------

bool BoundContentsFilter(QRNObjectREFR* candidate, void*) {
  return QRNObjectREFR::IsPickableNonBoundMarker(candidate, nullptr);
}
// The context pointer is the cell to search; Insert passes the working copy's parent cell, which
// limits the choice to the water's own cell.
bool NotWaterFilter(QRNObjectREFR* candidate, void* cell) {
  return QRNObjectREFR::IsInCellAndNotWater(candidate, static_cast<QRNObjectCELL*>(cell));
}
bool WaterFilter(QRNObjectREFR* candidate, void*) { return QRNObjectREFR::IsWaterActivatorRef(candidate, nullptr); }

// Changes the bound reference itself, not a copy, and marks it altered. A null marker releases the
// binding.
void Bind(QRNObjectREFR* bound, QRNObjectREFR* marker) {
  bound->SetMultiBoundRef(marker);
  bound->SetAltered(true);
}

// Adds picked to the reflection (17) or water-light (18) relation of the
// page. The water's own list is the working copy's; the other side of a
// water's relation is changed at once, a non-water reference changes only its own list.
void AddRelation(QRNObjectREFR* copy, QRNObjectREFR* edited, int page, QRNObjectREFR* picked) {
  if (picked == nullptr || picked->GetBaseObject() == nullptr) return;
  const bool water = IsWater(copy);
  ExtraDataList& own = copy->GetExtraDataList();
  if (page == R::kReflectsPage) {
    if (water) {
      // A water takes only non-water references that have 3D loaded; anything else is ignored
      // silently, as a drop may carry a mixed selection.
      if (IsWater(picked) || picked->Get3D() == nullptr) return;
      // The other side must name the edited reference, not the working copy. The form user added
      // here is the one RemoveRelation takes away again.
      picked->GetExtraDataList().SetReflectorRef(edited, true);
      picked->AddFormUser(edited);
      picked->SetAltered(true);
      own.SetReflectedRef(picked, true);
    } else if (IsWater(picked)) {
      own.SetReflectorRef(picked, true);
    }
    return;
  }
  if (water) {
    // The picker offers anything that is not water for both relations, so this is where non-lights
    // are turned away on the water lights page.
    if (!IsLight(picked) || picked->Get3D() == nullptr) return;
    picked->GetExtraDataList().SetLitWaterRef(edited, true);
    picked->AddFormUser(edited);
    picked->SetAltered(true);
    own.SetWaterLightRef(picked, true);
  } else if (IsWater(picked)) {
    own.SetLitWaterRef(picked, true);
  }
}

void RemoveRelation(QRNObjectREFR* copy, QRNObjectREFR* edited, int page, uint32_t value) {
  const bool water = IsWater(copy);
  ExtraDataList& own = copy->GetExtraDataList();
  QRNObjectREFR* other = Resolve(value);
  if (page == R::kReflectsPage) {
    if (water) {
      if (other != nullptr) {
        // If the other reference cannot be checked out, the method stops before either side is
        // changed, so the relation stays whole and the row returns with the refill.
        if (!other->TryCheckOut()) return;
        other->GetExtraDataList().SetReflectorRef(edited, false);
        other->RemoveFormUser(edited);
        other->SetAltered(true);
      }
      // Removal goes by handle value, so an entry whose reference is gone can still be deleted
      // from a water's list.
      if (ExtraReflectedRefs* reflected = own.GetReflectedRefs()) reflected->Remove(value);
    } else if (ExtraReflectorRefs* reflectors = own.GetReflectorRefs()) {
      reflectors->Remove(value);
    }
    return;
  }
  if (water) {
    // This relation is removed by reference and not by value, so a row that no longer resolves is
    // left alone.
    if (other == nullptr || !other->TryCheckOut()) return;
    other->GetExtraDataList().SetLitWaterRef(edited, false);
    other->RemoveFormUser(edited);
    other->SetAltered(true);
    own.SetWaterLightRef(other, false);
  } else if (other != nullptr) {
    own.SetLitWaterRef(other, false);
  }
}

// Removes the relation behind one row; data must be read as the page's rows were built. Pages
// without a case, such as the linked-from page, change nothing, and the refill brings their rows
// back.
void RemoveRow(QRNObjectREFR* copy, QRNObjectREFR* edited, int page, LPARAM data) {
  ExtraDataList& own = copy->GetExtraDataList();
  switch (page) {
    case R::kBoundContentsPage:
      if (QRNObjectREFR* bound = Resolve(uint32_t(data))) Bind(bound, nullptr);
      break;
    case R::kLinkedRefPage:
      own.SetLinkedRef(nullptr, reinterpret_cast<QRNForm*>(data));
      break;
    case R::kActivateParentsPage: {
      auto* entry = reinterpret_cast<ActivateParentEntry*>(data);
      // The parent is removed by reference while it resolves; otherwise the entry pointer is the
      // only way left to name it.
      if (QRNObjectREFR* parent = Resolve(entry->m_parent)) {
        own.RemoveActivateParent(parent);
      } else if (auto* parents = own.Find<ExtraActivateRef>()) {
        parents->RemoveParent(entry);
      }
      break;
    }
    case R::kReflectsPage:
    case R::kWaterLightsPage:
      RemoveRelation(copy, edited, page, uint32_t(data));
      break;
    default:
      break;
  }
}

// The selected rows' indices, in ascending order.
std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  // The search begins after the given index, so -1 starts at the first row, and it yields -1 when
  // no selected row follows.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    rows.push_back(row);
  }
  return rows;
}

LPARAM RowParam(HWND list, int row) { return reinterpret_cast<LPARAM>(ListViewGetItemData(list, row)); }

// Stores the activate-parent entry the dialog answered: one entry per parent, with the latest delay.
void StoreActivateParent(QRNObjectREFR* copy, const ActivateParentEntry& chosen, ActivateParentEntry* edited) {
  QRNObjectREFR* parent = Resolve(chosen.m_parent);
  if (parent == nullptr) return;
  ExtraDataList& own = copy->GetExtraDataList();
  auto* parents = own.Find<ExtraActivateRef>();
  // Entries are kept by parent. If the user changed parent A to B, A's entry is removed first, or
  // both would remain; with the same parent only the delay is stored anew.
  if (edited != nullptr && parents != nullptr && edited->m_parent != chosen.m_parent) parents->RemoveParent(edited);
  own.SetActivateParent(parent, chosen.m_delay);
}

// A null entry means a new one. The dialog works on a local copy, so when it answers 0 the stored
// entry is untouched.
void EditActivateParent(QRNObjectREFR* copy, QRNObjectREFR* edited, HWND window, ActivateParentEntry* entry) {
  ActivateParentEntry chosen;
  if (entry != nullptr) chosen = *entry;
  if (ActivateParentDialog::Show(window, edited, &chosen) == 0) return;
  StoreActivateParent(copy, chosen, entry);
}

void EditLinkedRef(QRNObjectREFR* copy, HWND window, int row) {
  HWND list = List(window);
  ExtraDataList& own = copy->GetExtraDataList();
  // A row of -1 asks for a new link: no current reference and no keyword to start with.
  QRNForm* oldKeyword = row >= 0 ? reinterpret_cast<QRNForm*>(RowParam(list, row)) : nullptr;
  QRNForm* keyword = oldKeyword;
  QRNObjectREFR* current = row >= 0 ? own.GetLinkedRef(oldKeyword) : nullptr;
  QRNObjectREFR* chosen = SelectLinkedReferenceDialog::Show(window, current, &keyword);
  if (chosen == nullptr) return;
  // Links are found by keyword, so moving one from keyword A to B must drop A first; otherwise the
  // reference would stay linked under both. Cancelling has already returned by here.
  if (row >= 0 && keyword != oldKeyword) own.SetLinkedRef(nullptr, oldKeyword);
  own.SetLinkedRef(chosen, keyword);
}

bool PointOverList(HWND window, LPARAM lParam) {
  POINT point{};
  // lParam may point to the drop position; when it is 0 the mouse position is used. Both are
  // compared with the list's window rectangle, so the point has to be in screen coordinates.
  if (lParam != 0) {
    point = *reinterpret_cast<const POINT*>(lParam);
  } else {
    GetCursorPos(&point);
  }
  RECT rect{};
  HWND list = List(window);
  return list != nullptr && GetWindowRect(list, &rect) && PtInRect(&rect, point);
}

// The popup menu for the page, or 0 for none. The linked-from page gets none, as its links belong
// to the other references.
int MenuOf(int page) {
  switch (page) {
    case R::kLinkedRefPage:
    case R::kActivateParentsPage:
      return L::kMenuWithEdit;
    case R::kBoundContentsPage:
    case R::kReflectsPage:
    case R::kWaterLightsPage:
      return L::kMenuWithoutEdit;
    default:
      return 0;
  }
}

void Insert(QRNObjectREFR* copy, QRNObjectREFR* edited, HWND window, int page) {
  HWND list = List(window);
  switch (page) {
    case R::kBoundContentsPage: {
      // Starts at 0 so that a picker which stores nothing resolves to null, and no reference is
      // bound.
      uint32_t picked = 0;
      QRNDialog::ShowSelectReferenceDialog(&picked, window, ValueOf(edited), &BoundContentsFilter, nullptr);
      if (QRNObjectREFR* bound = Resolve(picked)) Bind(bound, edited);
      L::Fill(copy, window, page);
      break;
    }
    case R::kLinkedRefPage: {
      // Taken before Fill, which deletes the rows and with them the selection. It is restored by
      // position, so after sorting it may fall on another link.
      const int selected = ListViewGetSelectedIndex(list);
      EditLinkedRef(copy, window, -1);
      L::Fill(copy, window, page);
      if (selected >= 0) ListViewClickItem(list, selected);
      break;
    }
    case R::kActivateParentsPage:
      EditActivateParent(copy, edited, window, nullptr);
      L::Fill(copy, window, page);
      break;
    case R::kReflectsPage:
    case R::kWaterLightsPage: {
      uint32_t picked = 0;
      // A water chooses what it reflects or is lit by, while any other reference chooses a water.
      if (IsWater(copy)) {
        QRNDialog::ShowSelectReferenceDialog(&picked, window, ValueOf(edited), &NotWaterFilter, copy->GetParentCell());
      } else {
        QRNDialog::ShowSelectReferenceDialog(&picked, window, ValueOf(edited), &WaterFilter, nullptr);
      }
      AddRelation(copy, edited, page, Resolve(picked));
      L::Fill(copy, window, page);
      break;
    }
    default:
      break;
  }
}

void Delete(QRNObjectREFR* copy, QRNObjectREFR* edited, HWND window, int page) {
  HWND list = List(window);
  const std::vector<int> rows = SelectedRows(list);
  if (rows.empty()) return;
  // From the last row to the first, so that the remaining indices stay right. With rows 1 and 3
  // selected, deleting 1 first would turn 3 into 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // The data is read before the row goes, and the row goes before its relation, so the list
    // cannot ask for the text of a freed entry.
    const LPARAM data = RowParam(list, *row);
    SendMessageA(list, LVM_DELETEITEM, WPARAM(*row), 0);
    RemoveRow(copy, edited, page, data);
  }
  L::Fill(copy, window, page);
  if (page == R::kBoundContentsPage || page == R::kReflectsPage || page == R::kWaterLightsPage) {
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Selects the row that took the place of the first deleted one, or the last row. Deleting row
    // 3 of 0 to 3 leaves three rows, and min(3, 2) selects 2.
    ListViewClickItem(list, std::min(rows.front(), count - 1));
  }
}

void Edit(QRNObjectREFR* copy, QRNObjectREFR* edited, HWND window, int page) {
  HWND list = List(window);
  const int row = ListViewGetSelectedIndex(list);
  if (page == R::kLinkedRefPage) {
    // With nothing selected on the linked page, editing becomes adding; on the activate parents
    // page it does nothing.
    if (row < 0) {
      Insert(copy, edited, window, page);
      return;
    }
    EditLinkedRef(copy, window, row);
    L::Fill(copy, window, page);
  } else if (page == R::kActivateParentsPage && row >= 0) {
    EditActivateParent(copy, edited, window, reinterpret_cast<ActivateParentEntry*>(RowParam(list, row)));
    L::Fill(copy, window, page);
  }
}

void Drop(QRNObjectREFR* copy, QRNObjectREFR* edited, HWND window, int page) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr) {
    renderWindow->GetSelection().Visit([&](QRNObjectREFR* selected) {
      // Relations go through AddRelation, which sorts out unsuitable references. A binding writes
      // to the selected reference itself, so that must be checked out first; a refusal is reported
      // and the rest of the selection goes on.
      if (page != R::kBoundContentsPage) {
        AddRelation(copy, edited, page, selected);
      } else if (!selected->TryCheckOut()) {
        ReportWarning(WarningCategory::Forms, "Could not checkout form %08X.", selected->GetFormID());
      } else {
        Bind(selected, edited);
      }
    });
  }
  L::Fill(copy, window, page);
}

bool Done(INT_PTR* result, INT_PTR value) {
  if (result != nullptr) *result = value;
  return true;
}

}  // namespace

void ReferenceListPage::Fill(QRNObjectREFR* reference, HWND window, int page) {
  HWND list = List(window);
  if (list == nullptr) return;
  const bool water = IsWater(reference);
  // A water has no bound contents; HandleMessage turns that page away by the same test, so the two
  // must agree.
  if (page == R::kBoundContentsPage && water) return;
  SetUpColumns(list, reference, page);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Bound contents and linked-from rows are found through references that point at the edited one;
  // the other pages read the working copy's own data.
  QRNObjectREFR* edited = Edited(window, reference);
  const ExtraDataList& own = reference->GetExtraDataList();
  switch (page) {
    case R::kBoundContentsPage:
      FillBoundContents(list, reference, edited);
      break;
    case R::kLinkedRefPage:
      FillLinkedRefs(list, reference);
      break;
    case R::kLinkedFromPage:
      FillLinkedFrom(list, edited);
      break;
    case R::kActivateParentsPage: {
      std::vector<void*> rows;
      if (const auto* parents = own.GetActivateParents()) {
        // The rows are the stored entries themselves, so an edit or delete reaches the entry
        // without a search.
        for (ActivateParentEntry* entry : *parents) rows.push_back(entry);
      }
      AddRows(list, rows);
      Check(window, kActivateOnlyBox, own.IsActivateParentFlagSet());
      break;
    }
    case R::kReflectsPage:
      if (water) {
        if (const ExtraReflectedRefs* reflected = own.GetReflectedRefs()) AddHandleRows(list, reflected->GetHandles());
      } else if (const ExtraReflectorRefs* reflectors = own.GetReflectorRefs()) {
        AddHandleRows(list, reflectors->GetHandles());
      }
      break;
    case R::kWaterLightsPage:
      if (water) {
        AddReferenceListRows(list, own.GetWaterLightRefs());
      } else {
        AddReferenceListRows(list, own.GetLitWaterRefs());
      }
      break;
    default:
      break;
  }
  // Fill runs many times for one window, so the menu is added only when it is not there yet.
  if (const int menu = MenuOf(page); menu != 0 && QRNDialog::FindPopupMenu(window, uint32_t(menu)) == nullptr) {
    QRNDialog::AddPopupMenu(window, uint32_t(menu));
  }
}

bool ReferenceListPage::HandleMessage(QRNObjectREFR* reference, HWND window, int page, uint32_t message,
                                      WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (page == R::kBoundContentsPage && IsWater(reference)) return false;
  QRNObjectREFR* edited = Edited(window, reference);
  HWND list = List(window);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kList)) return false;
    if (header->code == UINT(LVN_GETDISPINFOA)) {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      // Without a text request or a buffer with room there is nothing to write; the size check
      // also guards the terminator stored below.
      if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) {
        return false;
      }
      info->item.pszText[0] = '\0';
      WriteRowText(reference, edited, page, info->item.lParam, info->item.iSubItem, info->item.pszText,
                   uint32_t(info->item.cchTextMax));
      return Done(result, 0);
    }
    if (header->code == UINT(NM_RCLICK)) {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, uint32_t(MenuOf(page)));
      if (menu == nullptr || menu->m_subMenu == nullptr) return false;
      // Marks the menu as opened from this list. The chosen item arrives later as a WM_COMMAND,
      // which is accepted only while this mark is set.
      menu->m_reserved = uint32_t(kList);
      POINT cursor{};
      GetCursorPos(&cursor);
      TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
      return Done(result, 0);
    }
    if (header->code == UINT(LVN_KEYDOWN)) {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
      if (key->wVKey == VK_INSERT) {
        Insert(reference, edited, window, page);
      } else if (key->wVKey == VK_DELETE) {
        Delete(reference, edited, window, page);
      } else if (key->wVKey == VK_F7) {
        Edit(reference, edited, window, page);
      } else {
        return false;
      }
      return Done(result, 0);
    }
    if (header->code == UINT(NM_DBLCLK)) {
      // The linked-from page has nothing to edit, so a double click moves the render window to the
      // linking reference. On the linked page, a double click with no row selected starts a new
      // link through Edit.
      if (page == R::kLinkedFromPage) {
        QRNObjectREFR* target = Resolve(uint32_t(uintptr_t(ListViewGetSelectedData(list))));
        if (target != nullptr && VLTRenderWindow::Get() != nullptr) {
          Handle handle;
          target->GetHandle(handle);
          VLTRenderWindow::Get()->GoToReference(handle);
        }
      } else if (page == R::kLinkedRefPage || page == R::kActivateParentsPage) {
        Edit(reference, edited, window, page);
      }
      return Done(result, 0);
    }
    return false;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
      (LOWORD(wParam) == kNewCommand || LOWORD(wParam) == kEditCommand || LOWORD(wParam) == kDeleteCommand)) {
    DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, uint32_t(MenuOf(page)));
    if (menu == nullptr || menu->m_reserved != uint32_t(kList)) {
      // The command came from another menu or none; the result is set to kNotHandled as well as
      // returning false.
      if (result != nullptr) *result = kNotHandled;
      return false;
    }
    // Cleared before the command runs, so one opening of the menu serves one command.
    menu->m_reserved = 0;
    if (LOWORD(wParam) == kNewCommand) Insert(reference, edited, window, page);
    if (LOWORD(wParam) == kEditCommand) Edit(reference, edited, window, page);
    if (LOWORD(wParam) == kDeleteCommand) Delete(reference, edited, window, page);
    return Done(result, 0);
  }
  if (page == R::kActivateParentsPage && IsCommand(message, wParam, kActivateOnlyBox, BN_CLICKED)) {
    const bool set = IsChecked(window, kActivateOnlyBox);
    // Clearing the box is skipped when the reference has no activate-parent data, as there is no
    // flag to take back; setting it always goes through.
    if (set || reference->GetExtraDataList().Find<ExtraActivateRef>() != nullptr) {
      reference->GetExtraDataList().SetActivateParentFlag(set);
    }
    return Done(result, 0);
  }
  const bool dropPage = page == R::kBoundContentsPage || page == R::kReflectsPage || page == R::kWaterLightsPage;
  if (dropPage && message == kDropMessage && PointOverList(window, lParam)) {
    Drop(reference, edited, window, page);
    return Done(result, 0);
  }
  if (dropPage && message == kDropQueryMessage && PointOverList(window, 0)) {
    // Over the list the query counts as handled for any form type, and the answer itself is in
    // result: TRUE for 61, FALSE for the others.
    return Done(result, wParam == kFormTypeReference ? TRUE : FALSE);
  }
  return false;
}
