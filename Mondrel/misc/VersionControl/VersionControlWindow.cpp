// The version-control window (see VersionControlWindow.h).
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Mondrel/Script/VersionControl/VersionControlDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/VersionControl/CheckInLock.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GameSettingCollection.h"

namespace VersionControlWindow {

namespace {

// Set while the dialog initialises and cleared when it is destroyed; null means no window is open.
HWND g_window = nullptr;
// Counts from 1 so that the sign can carry the direction: 3 sorts the third column ascending, -3
// descending.
int g_sortColumn = 1;
MRScript::VersionControlDlg g_scriptPane;

struct Column {
  const char* caption;
  int width;
};
// The order is shared with ColumnText, which counts the columns from 0, and
// CompareVersionControlItems, which counts them from 1. Moving a column means changing all three.
constexpr Column kColumns[] = {{"Form ID", 4},       {"Deleted", 20},      {"Editor ID", 145}, {"类型", 60},
                               {"File", 75},         {"Current User", 125}, {"Last User", 125}, {"日期", 50}};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

// The 0 returned without services is also the "nobody" value of a stamp, so callers have to tell
// the two apart.
uint8_t CurrentUser() {
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  return services != nullptr ? services->GetCurrentUser() : 0;
}

// A stamp user's name: the user list's, "UNKNOWN USER" for a slot without
// one, nothing for 0.
std::string UserText(uint32_t slot) {
  if (slot == 0) return "";
  const VersionControlUser* user = VersionControlUser::GetUser(slot);
  return user != nullptr && user->GetName() != nullptr ? user->GetName() : "UNKNOWN USER";
}

// The owning master file wins; GetFile(-1) is asked only when there is none.
std::string FileText(const QRNForm* form) {
  const QRNFile* file = form->GetOwningMasterFile();
  if (file == nullptr) file = form->GetFile(-1);
  return file != nullptr ? file->GetFileName() : "None";
}

std::string DescriptionText(const QRNForm* form) {
  char text[512];
  DescribeForm(form, text, sizeof(text));
  return text;
}

// Produces the text for a cell by its column counted from 0. The two user columns come from the
// top bytes of the stamp: 0x07034B0F shows slot 7 as current and slot 3 as last user. An unknown
// column gives an empty string.
std::string ColumnText(const QRNForm* form, int column) {
  char text[512] = "";
  switch (column) {
    case 0: std::snprintf(text, sizeof(text), "%08X", form->GetFormID()); break;
    case 1: return form->IsDeleted() ? "D" : " ";
    case 2: return DescriptionText(form);
    case 3: return form->GetSignatureText();
    case 4: return FileText(form);
    case 5: return UserText(form->GetStamp() >> 24);
    case 6: return UserText((form->GetStamp() >> 16) & 0xFF);
    case 7:
      std::snprintf(text, sizeof(text), "%d/%d/%d", int(form->GetCheckOutMonth()), int(form->GetCheckOutDay()),
                    int(form->GetCheckOutYear()));
      break;
    default: break;
  }
  return text;
}

int CompareText(const std::string& left, const std::string& right) {
  const int result = strcasecmp(left.c_str(), right.c_str());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Needs only operator<, so it serves numbers, bools (false first) and the tuples of the date
// column alike.
template <typename T>
int CompareValues(const T& left, const T& right) {
  return left < right ? -1 : (right < left ? 1 : 0);
}

// The game settings with a form ID that the form-ID map does not hold (the
// map lists every other loaded form); only the altered ones when asked.
std::vector<GameSetting*> GameSettingsOutsideFormIDMap(bool alteredOnly) {
  std::vector<GameSetting*> settings;
  GameSettingCollection::GetSingleton()->ForEachSetting([&](Setting* entry) {
    auto* setting = dynamic_cast<GameSetting*>(entry);
    if (setting == nullptr || setting->GetFormID() == 0 || setting->GetFormID() == 0x14) return;
    // A setting the map already returns under its own ID would be listed twice, since the caller
    // walks the map as well.
    if (QRNForm::LookupByID(setting->GetFormID()) == setting) return;
    if (!alteredOnly || setting->IsAltered()) settings.push_back(setting);
  });
  return settings;
}

// The list view hands over the item data of two rows, which are form pointers, and the column
// given with the sort message.
int CALLBACK CompareListItems(LPARAM left, LPARAM right, LPARAM column) {
  return CompareVersionControlItems(reinterpret_cast<const QRNForm*>(left), reinterpret_cast<const QRNForm*>(right),
                                    int(column));
}

// Remembers the column first, so later refills keep the order chosen here.
void SortList(HWND list, int column) {
  g_sortColumn = column;
  SendMessageA(list, LVM_SORTITEMS, WPARAM(column), reinterpret_cast<LPARAM>(&CompareListItems));
}

// Relies on the four radio buttons having consecutive IDs from kViewChanged on; the offset is the
// view number. With none checked it falls back to view 0.
int SelectedView(HWND window) {
  for (int view = 0; view < 4; ++view) {
    if (IsDlgButtonChecked(window, kViewChanged + view) == BST_CHECKED) return view;
  }
  return 0;
}

// Installed as the check-in code's refill hook. A call for a window that is no longer the open one
// does nothing.
void Refill(HWND window) {
  if (window == nullptr || window != g_window) return;
  FillVersionControlList(GetDlgItem(window, kList), SelectedView(window));
  g_scriptPane.Refill();
}

// One unselected row is enough to mark the selection as partial: with two of five rows selected,
// forms holds two entries and partial is true. With every row selected, partial keeps its default.
VersionControlCheckIn::Selection ReadSelection(HWND window) {
  VersionControlCheckIn::Selection selection;
  HWND list = GetDlgItem(window, kList);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    const bool selected = (SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (!selected) {
      selection.partial = true;
      continue;
    }
    if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(list, row))) selection.forms.push_back(form);
  }
  selection.moveForms = IsDlgButtonChecked(window, kMoveForms) == BST_CHECKED;
  return selection;
}

void InitWindow(HWND window) {
  g_window = window;
  HWND list = GetDlgItem(window, kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int column = 0; column < kColumnCount; ++column) {
    ListViewInsertColumn(list, column, kColumns[column].caption, kColumns[column].width, LVCFMT_LEFT);
  }
  CheckRadioButton(window, kViewChanged, kViewAll, kViewChanged);
  // The rows open in the order left from the last time, but the stored column then returns to 1.
  // The next refill therefore sorts by form ID, and a first click on that header sorts descending.
  const int kept = g_sortColumn;
  FillVersionControlList(list, 0);
  SortList(list, kept);
  g_sortColumn = 1;
  if (!CanUserMerge(EditorStartupState::GetUserName())) {
    // Hiding alone would not do: ReadSelection still reads the hidden box, so it has to be
    // unchecked as well.
    CheckDlgButton(window, kMoveForms, BST_UNCHECKED);
    ShowWindow(GetDlgItem(window, kMoveForms), SW_HIDE);
  }
  if (CheckInLock::GetCheckInLockOwner() == nullptr) EnableWindow(GetDlgItem(window, kEndPendingCheckIn), FALSE);
  HWND placeholder = GetDlgItem(window, kPanePlaceholder);
  // The placeholder marks the pane's place in the dialog and stays visible if the pane can't be
  // created.
  if (g_scriptPane.Create(window, placeholder)) {
    g_scriptPane.Show(true);
    ShowWindow(placeholder, SW_HIDE);
  }
  // Comes after the list and the pane are set up, since a refill uses both. WM_DESTROY removes the
  // hook again.
  VersionControlCheckIn::SetRefillHook(&Refill);
  ShowWindow(window, SW_SHOW);
}

void EndPendingCheckIn(HWND window) {
  if (MessageBoxA(window, "Are you sure you want to cancel the current pending checkin.", "Confirm",
                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  CheckInLock::ReleaseCheckInLock();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNFile* plugin = handler != nullptr ? handler->GetActiveFile() : nullptr;
  UpdateMainWindowTitle(GetParent(window), plugin != nullptr ? plugin->GetFileName() : nullptr);
  // Asks for the owner again instead of assuming the release worked, so the button stays usable
  // while a lock remains.
  EnableWindow(GetDlgItem(window, kEndPendingCheckIn), CheckInLock::GetCheckInLockOwner() != nullptr);
}

void RunCommand(HWND window, int id) {
  HWND list = GetDlgItem(window, kList);
  switch (id) {
    case kCheckIn:
    case kUndoCheckOut:
    case kCheckOut:
      // The three button IDs double as the command codes. The selection is read before the command
      // runs, while the rows still match what the user picked.
      VersionControlCheckIn::RunVersionControlCommand(window, uint32_t(id), ReadSelection(window));
      g_scriptPane.Refill();
      break;
    case kSelectAll: {
      const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < count; ++row) ListViewSelectItem(list, row, true);
      break;
    }
    case kEndPendingCheckIn: EndPendingCheckIn(window); break;
    case kViewChanged:
    case kViewOwned:
    case kViewCheckedOut:
    // The button's offset from kViewChanged is the view number, 0 to 3, as in SelectedView.
    case kViewAll: FillVersionControlList(list, id - kViewChanged); break;
    default: break;
  }
}

INT_PTR Notify(HWND window, NMHDR* header) {
  if (header == nullptr || header->idFrom != UINT_PTR(kList)) return FALSE;
  // Rows are inserted without text and carry only their form pointer, so the list asks here for
  // each cell it needs. The forms must therefore outlive their rows.
  if (header->code == LVN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    const auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
    if ((info->item.mask & LVIF_TEXT) != 0 && form != nullptr && info->item.pszText != nullptr &&
        info->item.cchTextMax > 0) {
      const std::string text = ColumnText(form, info->item.iSubItem);
      // The buffer belongs to the control; longer text is cut to its size and still ends in a
      // null.
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
    }
    return TRUE;
  }
  if (header->code == LVN_COLUMNCLICK) {
    // The header counts from 0, the sort column from 1. A click on the column now sorted ascending
    // flips it: 3 becomes -3, and a further click gives 3 again because 3 differs from -3.
    const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
    SortList(header->hwndFrom, column == g_sortColumn ? -column : column);
    return TRUE;
  }
  if (header->code == LVN_KEYDOWN) {
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    // The high bit of GetKeyState means the key is down, so this is Ctrl+F5.
    if (key->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) ExportListViewToTextFile(header->hwndFrom);
    return TRUE;
  }
  (void)window;
  return FALSE;
}

INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitWindow(window);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (id == IDCANCEL || id == IDOK) {
        // The pane goes first, while its parent window still exists. The dialog is modeless, so it
        // ends with DestroyWindow and not with EndDialog.
        g_scriptPane.Destroy();
        DestroyWindow(window);
        return TRUE;
      }
      RunCommand(window, id);
      return TRUE;
    }
    case WM_NOTIFY: return Notify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_DESTROY:
      // Once the window is gone, the check-in code must not call Refill for it, so the handle and
      // the hook are dropped together.
      if (g_window == window) {
        g_window = nullptr;
        VersionControlCheckIn::SetRefillHook(nullptr);
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// At most one window exists: an open one is raised and returned. Otherwise g_window is set during
// the creation call, by WM_INITDIALOG.
HWND Open(HWND parent) {
  if (ModelessToolWindow::Raise(g_window)) return g_window;
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kDialog), parent, &WindowProc, 0);
}

HWND GetWindow() { return g_window; }
int GetSortColumn() { return g_sortColumn; }

// Decides by the effective user, which VersionControlCheckIn supplies, and not by the raw stamp.
// The two form IDs refused at the top stay out of every view, as they do in
// GameSettingsOutsideFormIDMap.
bool IsListedInView(const QRNForm* form, int view) {
  if (form == nullptr || form->GetFormID() == 0 || form->GetFormID() == 0x14) return false;
  const uint8_t user = VersionControlCheckIn::GetEffectiveUser(form);
  switch (view) {
    case 0: return form->IsAltered() && form->GetFormType() != kFormTypeNAVI;
    // Without the test for 0, forms held by nobody would count as owned whenever CurrentUser has
    // no services and returns 0.
    case 1: return form->IsAltered() && user != 0 && user == CurrentUser();
    case 2: return user != 0 && form->GetOwningMasterFile() != nullptr;
    case 3: return true;
    default: return false;
  }
}

// Rebuilds the rows for a view, sorts them by the stored column and scrolls back to about where
// the list stood.
void FillVersionControlList(HWND list, int view) {
  if (list == nullptr) return;
  // Has to be read before the rows are deleted, because an empty list has no scroll position to
  // keep.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  // Drawing stays off until the rows are inserted and sorted, which avoids a repaint for each
  // change.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<QRNForm*> forms;
  // Both views accept only altered forms, so the altered list is enough and the walk over the
  // whole map is saved.
  if (view == 0 || view == 1) {
    if (const QRNFormList* altered = QRNForm::GetAlteredForms()) {
      for (QRNForm* form : *altered) {
        if (IsListedInView(form, view)) forms.push_back(form);
      }
    }
  } else {
    ForEachFormInFormIDMap([&](QRNForm* form) {
      if (IsListedInView(form, view)) forms.push_back(form);
    });
    // View 2 adds just the altered settings, view 3 all of them; these bypass IsListedInView.
    for (GameSetting* setting : GameSettingsOutsideFormIDMap(view == 2)) forms.push_back(setting);
  }
  for (QRNForm* form : forms) ListViewInsertCallbackRow(list, form, kColumnCount, -1);
  SendMessageA(list, LVM_SORTITEMS, WPARAM(g_sortColumn), reinterpret_cast<LPARAM>(&CompareListItems));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  if (top > 0) {
    RECT item = {};
    // The message takes the wanted kind of rectangle in the left field and then overwrites it with
    // the result.
    item.left = LVIR_BOUNDS;
    if (SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)) != 0) {
      // The scroll distance is in pixels: with row 40 at the top and rows 17 pixels high it is
      // 680. An empty list has no row 0 to measure, so the scroll is skipped.
      SendMessageA(list, LVM_SCROLL, 0, LPARAM(top * (item.bottom - item.top)));
    }
  }
}

// The column counts from 1 and a negative one reverses the order. A null form goes before any
// other in both directions, because it is settled before the sign is applied.
int CompareVersionControlItems(const QRNForm* left, const QRNForm* right, int column) {
  if (left == nullptr || right == nullptr) return CompareValues(left != nullptr, right != nullptr);
  const int sign = column < 0 ? -1 : 1;
  int result = 0;
  switch (column < 0 ? -column : column) {
    case 1: result = CompareValues(left->GetFormID(), right->GetFormID()); break;
    case 2: result = CompareValues(left->IsDeleted(), right->IsDeleted()); break;
    case 3: result = CompareText(DescriptionText(left), DescriptionText(right)); break;
    case 4: result = std::strncmp(left->GetSignatureText(), right->GetSignatureText(), 4); break;
    case 5: result = CompareText(FileText(left), FileText(right)); break;
    case 6: {
      const uint32_t a = left->GetStamp() >> 24;
      const uint32_t b = right->GetStamp() >> 24;
      if (a == b) break;
      const uint32_t current = CurrentUser();
      // The current user's forms lead and the rest follow by name. With current user 7, slot 3
      // against slot 7 gives 1, so the row of slot 7 comes first; the descending order puts it
      // last.
      if (a == current || b == current) {
        result = a == current ? -1 : 1;
        break;
      }
      result = CompareText(UserText(a), UserText(b));
      break;
    }
    case 7:
      result = CompareText(UserText((left->GetStamp() >> 16) & 0xFF), UserText((right->GetStamp() >> 16) & 0xFF));
      break;
    case 8: {
      // Forms nobody holds by their day-and-month word; held forms after them.
      const auto key = [](const QRNForm* form) {
        const bool held = (form->GetStamp() >> 24) != 0;
        // The month count is the high byte, so the plain number sorts by date: 0x4B0F (month 75,
        // day 15) comes before 0x4C01 (month 76, day 1). Held forms all get 0 and tie with each
        // other.
        return std::make_tuple(held, held ? 0u : (form->GetStamp() & 0xFFFF));
      };
      result = CompareValues(key(left), key(right));
      break;
    }
    default: break;
  }
  // strncmp may return any positive or negative number, so the result is reduced to -1, 0 or 1
  // before the sign is applied.
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return result * sign;
}

// Builds the text shown in the Editor ID column and used to sort it. Cells, references, land and
// navmeshes get their own layouts, with an error text when the object does not fit its type or
// lacks what the layout needs; other forms show just their editor ID. The result is cut to size
// and always terminated, and is empty for a null form.
void DescribeForm(const QRNForm* form, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (form == nullptr) return;
  const uint8_t type = form->GetFormType();
  auto* mutableForm = const_cast<QRNForm*>(form);
  if (type == kFormTypeCELL) {
    // Interior is tested first, as only exterior cells are described by world space and grid
    // position, such as 'Name' - 'World', (3, -2).
    auto* cell = dynamic_cast<QRNObjectCELL*>(mutableForm);
    if (cell == nullptr) {
      std::snprintf(buffer, size, "CELL TYPE ERROR");
    } else if (cell->IsInterior()) {
      std::snprintf(buffer, size, "'%s' - ( Interior )", cell->GetFormEditorID());
    } else if (QRNWorldSpace* world = cell->GetWorldSpace()) {
      std::snprintf(buffer, size, "'%s' - '%s', (%i, %i)", cell->GetFormEditorID(), world->GetFormEditorID(),
                    int(cell->GetGridX()), int(cell->GetGridY()));
    } else {
      std::snprintf(buffer, size, "'%s' - UNKNOWN (%i, %i)", cell->GetFormEditorID(), int(cell->GetGridX()),
                    int(cell->GetGridY()));
    }
    return;
  }
  // Takes the whole span of type numbers from REFR to PHZD as references, so a type added between
  // them would land here too.
  if (type >= kFormTypeREFR && type <= kFormTypePHZD) {
    auto* reference = dynamic_cast<QRNObjectREFR*>(mutableForm);
    QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
    if (base == nullptr) {
      std::snprintf(buffer, size, "REFR TYPE ERROR");
      return;
    }
    // Kept in a named string because the c_str pointer below has to stay valid through the
    // formatting call.
    const std::string kind =
        std::string(reference->GetTeleportData() != nullptr ? "Teleport " : "") + base->GetTypeName();
    std::snprintf(buffer, size, "%s '%s' - Ref to '%s' (%08X)", kind.c_str(), reference->GetFormEditorID(),
                  base->GetFormEditorID(), base->GetFormID());
    return;
  }
  if (type == kFormTypeLAND) {
    auto* land = dynamic_cast<QRNObjectLAND*>(mutableForm);
    // Land has no place of its own here: name, grid position and world space all come from its
    // cell, so a missing cell is an error.
    QRNObjectCELL* cell = land != nullptr ? land->GetCell() : nullptr;
    if (cell == nullptr) {
      std::snprintf(buffer, size, "LAND TYPE ERROR");
    } else if (cell->IsInterior()) {
      std::snprintf(buffer, size, "Land - '%s' - ( Interior )", cell->GetFormEditorID());
    } else if (QRNWorldSpace* world = cell->GetWorldSpace()) {
      std::snprintf(buffer, size, "Land - '%s' - (%i, %i) in '%s'", cell->GetFormEditorID(), int(cell->GetGridX()),
                    int(cell->GetGridY()), world->GetFormEditorID());
    } else {
      std::snprintf(buffer, size, "Land - '%s' - (%i, %i) in unknown WorldSpace", cell->GetFormEditorID(),
                    int(cell->GetGridX()), int(cell->GetGridY()));
    }
    return;
  }
  if (type == kFormTypeNAVM) {
    auto* navMesh = dynamic_cast<NavMesh*>(mutableForm);
    QRNObjectCELL* cell = navMesh != nullptr ? navMesh->GetParentCell() : nullptr;
    if (cell == nullptr) {
      std::snprintf(buffer, size, "NAVMESH ERROR");
    } else {
      std::snprintf(buffer, size, "Tri %i Vert %i '%s'", int(navMesh->GetTriangleCount()),
                    int(navMesh->GetVertexCount()), cell->GetFormEditorID());
    }
    return;
  }
  std::snprintf(buffer, size, "%s", form->GetFormEditorID());
}

}  // namespace VersionControlWindow
