/*
 * Runs the debris dialog's model list and the small modal dialog that edits one entry. Each row
 * carries its model's pointer as item data, and key, mouse and menu actions turn rows back into
 * models through ModelOfRow. After an insert, delete or edit the list is rebuilt from the form's
 * sorted models, so row numbers hold only until the next refill. The entry dialog works on a draft
 * and writes to the caller's model on OK alone. List and menu messages are tried first and the
 * rest falls through to the base form.
 */
#include "Mondrel/QRNForms/Objects/VLTDebris_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = VLTDebrisEditor;

// The model the list row shows, when it is still one of the form's.
VLTDebrisModel* ModelOfRow(const VLTDebris& form, HWND list, int row) {
  // The row's pointer is only compared, not followed, until it is found among the form's models. A
  // row that outlived its model therefore yields null instead of a dangling pointer.
  auto* model = static_cast<VLTDebrisModel*>(ListViewGetItemData(list, row));
  for (VLTDebrisModel* owned : form.GetModels()) {
    if (owned == model) return model;
  }
  return nullptr;
}

void InsertNewModel(VLTDebris* form, HWND window, HWND list) {
  auto model = std::make_unique<VLTDebrisModel>();
  // The unique_ptr owns the new model through all three tests. Cancel, an entry that is not valid
  // or a refusal by the form each end with the model being freed here.
  if (Editor::EditModel(window, model.get()) && model->IsValid() && form->InsertModel(model.get())) {
    // The form has accepted the model and holds it from now on; keeping ownership here as well
    // would free it while the form's list still points to it.
    model.release();
    Editor::RefillList(form, list);
  }
}

void DeleteSelectedModels(VLTDebris* form, HWND list) {
  std::vector<int> rows;
  // LVM_GETNEXTITEM looks after the row it is given, so -1 starts at the top, and it returns -1
  // when no selected row is left. The indices are collected before any deletion because removing
  // rows shifts the ones below.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    rows.push_back(row);
  }
  if (rows.empty()) return;
  // From the last selected upwards, so that the rows still to go keep their indices.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // The model must be looked up before its row goes, since the pointer lives in the row's item
    // data. With rows 1 and 3 selected, row 3 goes first and row 1 keeps its number.
    VLTDebrisModel* model = ModelOfRow(*form, list, *row);
    SendMessageA(list, LVM_DELETEITEM, WPARAM(*row), 0);
    if (model != nullptr) form->RemoveModel(model);
  }
  Editor::RefillList(form, list);
}

// A negative row, as the list reports when nothing is selected or focused, does nothing.
void EditModelOfRow(VLTDebris* form, HWND window, HWND list, int row) {
  VLTDebrisModel* model = row >= 0 ? ModelOfRow(*form, list, row) : nullptr;
  if (model == nullptr) return;
  // The result is not needed: after Cancel the model is unchanged, and the check and refill below
  // work the same either way.
  Editor::EditModel(window, model);
  // An entry left without a percentage or a path goes.
  if (!model->IsValid()) form->RemoveModel(model);
  form->SortModels();
  Editor::RefillList(form, list);
}

// True means the notification was consumed and out holds the answer; false lets HandleMessage pass
// it on to the base form, as happens for other keys.
bool HandleListNotify(VLTDebris* form, HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        InsertNewModel(form, window, list);
      } else if (key == VK_DELETE) {
        DeleteSelectedModels(form, list);
      } else {
        return false;
      }
      out = 0;
      return true;
    }
    case NM_DBLCLK:
      EditModelOfRow(form, window, list, ListViewGetSelectedIndex(list));
      out = 0;
      return true;
    case NM_RCLICK: {
      // This only shows the menu. The chosen command is carried out by the WM_COMMAND branch of
      // HandleMessage.
      if (!QRNDialog::TrackPopupMenuAtCursor(window, Editor::kModelMenu)) return false;
      out = 0;
      return true;
    }
    default:
      return false;
  }
}

// ---- The entry dialog (323) ----

struct EntryState {
  VLTDebrisModel* m_edited = nullptr;
  VLTDebrisModel m_copy;
};

INT_PTR CALLBACK EntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<EntryState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<EntryState*>(lParam);
      // The state pointer arrives only with WM_INITDIALOG, so it is kept in the dialog for later
      // messages. Before this the slot reads as null, which is why WM_COMMAND tests it.
      SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
      SetDlgItemInt(dialog, Editor::kPercentEdit, state->m_copy.m_percentage, FALSE);
      SetDlgItemTextA(dialog, Editor::kModelButton, state->m_copy.m_path.c_str());
      CheckDlgButton(dialog, Editor::kCollisionCheck,
                     (state->m_copy.m_flags & VLTDebrisModel::kFlagCollision) != 0 ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      if (state == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case Editor::kModelButton: {
          char path[MAX_PATH] = {};
          if (!QRNDialog::ShowModelFileDialog(dialog, "Data\\Meshes\\", path, sizeof path,
                                              state->m_copy.m_path.c_str())) {
            path[0] = '\0';
          }
          // The button's caption holds the chosen path until OK reads it back. A file dialog that
          // returns false clears the caption, so OK would then store an empty path.
          SetDlgItemTextA(dialog, Editor::kModelButton, path);
          return TRUE;
        }
        case IDOK: {
          char text[MAX_PATH] = {};
          GetDlgItemTextA(dialog, Editor::kPercentEdit, text, sizeof text);
          const long typed = std::strtol(text, nullptr, 10);
          // Clamping comes before the cast to 8 bits: 300 becomes 100, where the cast alone would
          // give 44. Empty or non-numeric text parses as 0 and becomes 1.
          state->m_copy.m_percentage = uint8_t(std::clamp<long>(typed, 1, 100));
          GetDlgItemTextA(dialog, Editor::kModelButton, text, sizeof text);
          state->m_copy.m_path = text;
          const bool collision = IsDlgButtonChecked(dialog, Editor::kCollisionCheck) == BST_CHECKED;
          state->m_copy.m_flags = uint8_t(collision ? state->m_copy.m_flags | VLTDebrisModel::kFlagCollision
                                                    : state->m_copy.m_flags & ~VLTDebrisModel::kFlagCollision);
          state->m_edited->m_percentage = state->m_copy.m_percentage;
          state->m_edited->m_path = state->m_copy.m_path;
          state->m_edited->m_flags = state->m_copy.m_flags;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

void VLTDebrisEditor::Install() {
  VLTDebris::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  VLTDebris::SetDialogFunctions(functions);
}

bool VLTDebrisEditor::EditModel(HWND parent, VLTDebrisModel* model) {
  if (model == nullptr) return false;
  EntryState state;
  state.m_edited = model;
  state.m_copy.m_percentage = model->m_percentage;
  state.m_copy.m_path = model->m_path;
  state.m_copy.m_flags = model->m_flags;
  // DialogBoxParamA returns only once the dialog has ended, so the state can live on this stack
  // frame. A dialog that could not be created returns something other than IDOK and counts as a
  // cancel.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kEntryResource), parent, &EntryProc,
                         LPARAM(&state)) == IDOK;
}

void VLTDebrisEditor::RefillList(VLTDebris* form, HWND list) {
  if (list == nullptr) return;
  // The top row has to be read before the rows are deleted, because an empty list has no scroll
  // position to restore.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  form->SortModels();
  for (VLTDebrisModel* model : form->GetModels()) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%i", int(model->m_percentage));
    // The model pointer stored with the row is what ModelOfRow reads later. The returned row
    // number places the file name on the same line.
    const int row = ListViewInsertTextItem(list, percent, -1, 0, model);
    ListViewSetItemText(list, model->m_path.c_str(), row, 1);
  }
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (top > 0 && top < count) {
    // LVM_ENSUREVISIBLE scrolls no further than needed, so the list goes to its end first and then
    // back up, which leaves the saved row at the top. With 20 rows, 8 visible and top 5, the first
    // call shows rows 12-19 and the second scrolls up until row 5 comes first.
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

void VLTDebrisEditor::SetFormDialog(VLTDebris* form, HWND window) {
  if (HWND list = GetDlgItem(window, kModelList)) {
    const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
    // Deletes the first column until the list reports none left, so filling the same window again
    // does not add a second pair.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    // Room for a vertical scroll bar is kept free. The second column takes the remainder, so
    // rounding loses nothing: 303 pixels split into 60 and 243.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
    ListViewInsertColumn(list, 0, "Percent", width / 5, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Model Filename", width - width / 5, LVCFMT_LEFT);
    RefillList(form, list);
  }
  // The menu is added once per window; a repeated fill finds it already there.
  if (QRNDialog::FindPopupMenu(window, kModelMenu) == nullptr) QRNDialog::AddPopupMenu(window, kModelMenu);
  form->QRNForm::SetFormDialog(window);
}

bool VLTDebrisEditor::HandleMessage(VLTDebris* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) {
  HWND list = GetDlgItem(window, kModelList);
  if (message == WM_NOTIFY && list != nullptr) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    INT_PTR out = 0;
    if (header != nullptr && header->hwndFrom == list && HandleListNotify(form, window, header, out)) {
      if (result != nullptr) *result = out;
      return true;
    }
  } else if (message == WM_COMMAND && lParam == 0 && list != nullptr) {
    // A zero lParam marks a menu or accelerator command; a control's notification carries its
    // window handle and goes to the base form.
    switch (LOWORD(wParam)) {
      case kNewCommand:
        InsertNewModel(form, window, list);
        return true;
      case kEditCommand:
        // The menu's edit command takes the focused row, while a double click takes the selected
        // one.
        EditModelOfRow(form, window, list, int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)));
        return true;
      case kDeleteCommand:
        DeleteSelectedModels(form, list);
        return true;
      default:
        break;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
