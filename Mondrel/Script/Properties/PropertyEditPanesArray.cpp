// The array pane: the element list ("#", value), its buttons and the
// element panes under it for the selected element.

#include <cstdio>

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/Properties/PropertiesDlg.h"
#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace MRScript {
namespace PropDlgInternal {

namespace {

constexpr const char* kElementLabel = "Array Element";

// Object elements get the policy's empty handle set explicitly, so a new element names no object
// until one is chosen. Other kinds keep what MakeFreshValue gives them.
PropertyValue FreshElement(TypeWord elementType) {
  PropertyValue element = MakeFreshValue(elementType);
  if (element.GetType() == PropertyValue::kObject) element.SetObjectHandle(HandlePolicy::kEmptyHandle);
  return element;
}

}  // namespace

// WM_INITDIALOG records the distances found in the dialog template, and Layout works from those
// numbers alone, so they have to be taken before a control is moved. Messages that end in a break,
// WM_INITDIALOG among them, go on to the base class.
INT_PTR ArrayEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = GetWindow();
  HWND list = GetItem(kElementList);
  switch (message) {
    case WM_INITDIALOG: {
      const RECT add = ControlRectInClient(window, GetItem(kAddButton));
      const RECT remove = ControlRectInClient(window, GetItem(kRemoveButton));
      const RECT listArea = ControlRectInClient(window, list);
      const RECT element = ControlRectInClient(window, GetItem(kPlaceholder));
      m_buttonWidth = add.right - add.left;
      m_buttonHeight = add.bottom - add.top;
      m_buttonGap = remove.top - add.bottom;
      m_listGap = add.left - listArea.right;
      m_elementHeight = element.bottom - element.top;
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      RECT client{};
      GetClientRect(list, &client);
      // The width of a vertical scroll bar is held back so that the two columns still fit once the
      // list grows one. With a client width of 217 and a 17 pixel bar, 200 remain and the columns
      // get 50 and 150.
      const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
      ListViewInsertColumn(list, 0, "#", width / 4, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "价值", width * 3 / 4, LVCFMT_LEFT);
      ShowWindow(GetItem(kPlaceholder), SW_HIDE);
      m_panes.Create(window, GetItem(kPlaceholder));
      break;
    }
    case WM_SIZE:
      Layout();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kElementList)) break;
      // Rows are callback rows without text of their own. The list asks here whenever it draws a
      // cell, and the answer is formatted from m_elements, so a changed element needs a redraw and
      // not a new row text.
      if (header->code == UINT(LVN_GETDISPINFOA)) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        const int index = info->item.iItem;
        if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return TRUE;
        // Array and list are not changed in the same instant: Load, for example, refills
        // m_elements before the old rows are deleted. A row without an element is therefore
        // answered with empty text.
        if (index < 0 || uint32_t(index) >= m_elements.GetSize()) {
          info->item.pszText[0] = '\0';
        } else if (info->item.iSubItem == 0) {
          std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%d", index);
        } else {
          QXFixedString text;
          FormatScriptValue(m_elements[uint32_t(index)], text);
          std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
        }
        return TRUE;
      }
      if (header->code == UINT(LVN_ITEMCHANGED)) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The exclusive or keeps only state bits that changed, so a row that merely gains or loses
        // the focus is ignored. Moving the selection between rows reports both the row that loses
        // it and the row that gains it; after the first call has stored the pane and found no
        // selected row, the second has nothing left to store.
        if ((change->uChanged & LVIF_STATE) != 0 &&
            ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) != 0) {
          OnSelectionChanged();
        }
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (LOWORD(wParam)) {
        case kAddButton: Add(); return TRUE;
        case kRemoveButton: Remove(); return TRUE;
        case kDuplicateButton: Duplicate(); return TRUE;
        case kMoveUpButton: MoveUp(); return TRUE;
        case kMoveDownButton: MoveDown(); return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

// Buttons are stacked down the right edge, the element area keeps its height at the bottom, and
// the list takes what is left. With a 300 by 200 client, 60 by 14 buttons, a button gap of 4, a
// list gap of 6 and an element height of 50, the buttons start at x 240 with tops 0, 18, 36, 54
// and 72, the element area starts at y 150, and the list is 234 by 146.
void ArrayEditPane::Layout() {
  HWND window = GetWindow();
  if (window == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  const int buttonLeft = client.right - m_buttonWidth;
  const int ids[5] = {kAddButton, kRemoveButton, kDuplicateButton, kMoveUpButton, kMoveDownButton};
  int top = 0;
  for (int id : ids) {
    MoveWindow(GetItem(id), buttonLeft, top, m_buttonWidth, m_buttonHeight, TRUE);
    top += m_buttonHeight + m_buttonGap;
  }
  const int elementTop = client.bottom - m_elementHeight;
  MoveWindow(GetItem(kPlaceholder), 0, elementTop, client.right, m_elementHeight, TRUE);
  int listWidth = buttonLeft - m_listGap;
  if (listWidth < 0) listWidth = 0;
  int listHeight = elementTop - m_buttonGap;
  if (listHeight < 0) listHeight = 0;
  MoveWindow(GetItem(kElementList), 0, 0, listWidth, listHeight, TRUE);
  m_panes.Layout();
}

void ArrayEditPane::Load(TypeWord declaredArrayType, const PropertyValue& value, QRNForm* form) {
  // Reduces an array type to its element type. Below kFirstTypeInfo the words are plain codes, and
  // array codes lie kArrayOffset above their element codes; a code that is no array stays as it
  // is. From kFirstTypeInfo on, the lowest bit marks an array, so clearing it leaves the word of
  // the element's type.
  m_elementType = declaredArrayType < QXScriptVariable::kFirstTypeInfo
                      ? (declaredArrayType >= PropertyValue::kObjectArray ? declaredArrayType - PropertyValue::kArrayOffset
                                                                          : declaredArrayType)
                      : (declaredArrayType & ~TypeWord(1));
  m_form = form;
  m_elements.Clear(false);
  value.GetArrayAsValues(m_elements);
  m_panes.SetValue(m_elementType, FreshElement(m_elementType), m_form, kElementLabel);
  Show(false);
  // Reset before the rows are deleted: a selection notice arriving meanwhile would otherwise make
  // OnSelectionChanged write the pane's value into one of the newly loaded elements.
  m_selection = -1;
  HWND list = GetItem(kElementList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < m_elements.GetSize(); ++i) ListViewInsertCallbackRow(list, nullptr, 2, -1);
  m_panes.Show(false);
}

// Edits live in the element pane until the selection moves, so they are stored in the old element
// before m_selection changes. In read-only state nothing is written back.
void ArrayEditPane::OnSelectionChanged() {
  if (m_editable && m_selection >= 0 && uint32_t(m_selection) < m_elements.GetSize()) {
    m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  }
  int selected = ListViewGetSelectedIndex(GetItem(kElementList));
  // Keeps the index inside the array: with three elements a selected row 3 becomes 2, and with
  // none the result is -1, which stands for no selection.
  if (selected >= int(m_elements.GetSize())) selected = int(m_elements.GetSize()) - 1;
  m_selection = selected;
  ShowSelection();
}

// Without a selection the panes are still loaded, with a fresh element, and then hidden, so no
// value of an earlier element remains in them. EnableEditing runs last because the state of the
// buttons depends on m_selection as well as on m_editable.
void ArrayEditPane::ShowSelection() {
  const bool any = m_selection >= 0 && uint32_t(m_selection) < m_elements.GetSize();
  const PropertyValue shown = any ? m_elements[uint32_t(m_selection)] : FreshElement(m_elementType);
  m_panes.SetValue(m_elementType, shown, m_form, kElementLabel);
  m_panes.Show(any);
  EnableEditing(m_editable);
}

void ArrayEditPane::Redraw() const {
  HWND list = GetItem(kElementList);
  const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // An empty list has no last row, and count - 1 would be -1.
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
}

// The new element goes directly below the selected one, or to the end without a selection. With
// four elements, selection 1 inserts at 2, while selection 3 or -1 inserts at 4. Afterwards the
// new element is the selected one.
void ArrayEditPane::InsertAfterSelection(const PropertyValue& element) {
  // The element being edited keeps what its pane shows.
  if (m_editable && m_selection >= 0 && uint32_t(m_selection) < m_elements.GetSize()) {
    m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  }
  const uint32_t size = m_elements.GetSize();
  uint32_t at = size;
  if (m_selection >= 0 && uint32_t(m_selection) + 1 < size) at = uint32_t(m_selection) + 1;
  m_elements.InsertAt(at, element);
  HWND list = GetItem(kElementList);
  // The row is added without regard to the insert position. Rows carry no data, so only their
  // number has to match the array, and Redraw makes them show the shifted elements.
  ListViewInsertCallbackRow(list, nullptr, 2, -1);
  m_selection = -1;  // the pane already holds the edits read above
  ListViewSelectItem(list, int(at), false);
  // Set by hand, so that the selection is right whether or not selecting the row caused a notice.
  // ShowSelection then loads the pane from the new element.
  m_selection = int(at);
  Redraw();
  ShowSelection();
}

void ArrayEditPane::Add() { InsertAfterSelection(FreshElement(m_elementType)); }

void ArrayEditPane::Duplicate() {
  if (m_selection < 0 || uint32_t(m_selection) >= m_elements.GetSize()) return;
  // The pane is read first so that the duplicate includes edits not stored yet. The copy is a
  // separate value, because InsertAfterSelection changes the array while it still uses its
  // argument.
  if (m_editable) m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  const PropertyValue copy = m_elements[uint32_t(m_selection)];
  InsertAfterSelection(copy);
}

// The pane is not read here, since its edits belong to the element being dropped. Later elements
// move down one place and the last row is deleted, whichever was selected: removing 1 from A, B, C
// leaves A, C with row 1 still selected and now showing C. If the last element was selected, its
// row goes and the selection with it.
void ArrayEditPane::Remove() {
  if (m_selection < 0 || uint32_t(m_selection) >= m_elements.GetSize()) return;
  const uint32_t size = m_elements.GetSize();
  for (uint32_t i = uint32_t(m_selection); i + 1 < size; ++i) m_elements[i] = m_elements[i + 1];
  m_elements.RemoveRange(size - 1, 1);
  // From here the index would name the element that moved into the gap, and OnSelectionChanged
  // would overwrite it with the pane's value.
  m_selection = -1;
  HWND list = GetItem(kElementList);
  SendMessageA(list, LVM_DELETEITEM, WPARAM(size - 1), 0);
  OnSelectionChanged();
  Redraw();
}

void ArrayEditPane::MoveUp() {
  // The Up button is enabled for any selected element, so the first one is stopped here, where
  // there is no neighbour to swap with.
  if (m_selection <= 0 || uint32_t(m_selection) >= m_elements.GetSize()) return;
  if (m_editable) m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  const PropertyValue moved = m_elements[uint32_t(m_selection)];
  m_elements[uint32_t(m_selection)] = m_elements[uint32_t(m_selection) - 1];
  m_elements[uint32_t(m_selection) - 1] = moved;
  m_selection -= 1;
  const int kept = m_selection;
  // While the row is being selected, m_selection is -1 so that the notice handler does not store
  // the pane into an element that has just changed places.
  m_selection = -1;
  ListViewSelectItem(GetItem(kElementList), kept, false);
  m_selection = kept;
  Redraw();
  ShowSelection();
}

void ArrayEditPane::MoveDown() {
  // Adding 1 to the index, not taking 1 from the size, keeps the unsigned comparison right for an
  // empty array.
  if (m_selection < 0 || uint32_t(m_selection) + 1 >= m_elements.GetSize()) return;
  if (m_editable) m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  const PropertyValue moved = m_elements[uint32_t(m_selection)];
  m_elements[uint32_t(m_selection)] = m_elements[uint32_t(m_selection) + 1];
  m_elements[uint32_t(m_selection) + 1] = moved;
  m_selection += 1;
  const int kept = m_selection;
  m_selection = -1;
  ListViewSelectItem(GetItem(kElementList), kept, false);
  m_selection = kept;
  Redraw();
  ShowSelection();
}

// Add depends on editability alone, because an empty array must be able to get its first element.
// The other buttons and the panes also need a selected element. The stored flag decides in the
// other methods whether the pane is written back.
void ArrayEditPane::EnableEditing(bool editable) {
  m_editable = editable;
  const bool selected = m_selection >= 0 && uint32_t(m_selection) < m_elements.GetSize();
  const BOOL element = editable && selected ? TRUE : FALSE;
  EnableWindow(GetItem(kAddButton), editable ? TRUE : FALSE);
  for (int id : {kRemoveButton, kMoveUpButton, kMoveDownButton, kDuplicateButton}) EnableWindow(GetItem(id), element);
  m_panes.EnableControls(element != FALSE);
}

// Edits still in the pane are stored before the copy is made. The target has to be another array
// than m_elements, as it is cleared before the elements are read.
void ArrayEditPane::Commit(QXTArray<PropertyValue>& elements) {
  if (m_editable && m_selection >= 0 && uint32_t(m_selection) < m_elements.GetSize()) {
    m_panes.GetValue(m_elementType, m_elements[uint32_t(m_selection)]);
  }
  elements.Clear(false);
  for (uint32_t i = 0; i < m_elements.GetSize(); ++i) elements.Add(m_elements[i]);
}

}  // namespace PropDlgInternal
}  // namespace MRScript
