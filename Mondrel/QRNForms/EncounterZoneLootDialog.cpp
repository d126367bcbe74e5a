/*
 * Shows a container's entries in a modal list with their total value, sorts them by column and
 * exports them to a text file. Show keeps a Parameter on its stack for the length of the modal
 * call, and DialogProc holds its address in g_parameter meanwhile. Rows carry pointers to the
 * container's entries, and GetRowText builds a cell's text on request, for the display as well as
 * for sorting. The container must therefore keep its entries while the dialog is open.
 */
#include "Mondrel/QRNForms/EncounterZoneLootDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"

namespace {

using D = EncounterZoneLootDialog;

// A relative path, so the folder lies in the current directory. GetExportPath appends the file
// name directly and needs the trailing backslash.
constexpr const char* kExportFolder = "EncounterZoneExport\\";
// Size of the sort's text buffers: texts that differ only after 259 characters compare as equal.
constexpr uint32_t kTextSize = 260;

// The list open at the moment (the dialog is modal: one at a time).
const D::Parameter* g_parameter = nullptr;

const ContainerObject* EntryOf(const void* entry) { return static_cast<const ContainerObject*>(entry); }

// Value of a single piece; the callers multiply by the count.
int32_t ValueOf(const ContainerObject& entry) { return GetFormValue(entry.m_item); }

void SetupColumns(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  // The scroll bar's width is taken off first, and the column shares add up to 0.98, so the
  // columns fit beside a vertical scroll bar.
  const float w = float(int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
  // The column numbers are the ones GetRowText switches on and CompareEntries tests, so a change
  // of order has to be made in all three.
  ListViewInsertColumn(list, 0, "数量", int(0.15f * w), LVCFMT_CENTER);
  ListViewInsertColumn(list, 1, "物件ID", int(0.41f * w), LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "物主", int(0.14f * w), LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "生命值", int(0.14f * w), LVCFMT_CENTER);
  ListViewInsertColumn(list, 4, "价值", int(0.14f * w), LVCFMT_CENTER);
}

// Column texts compared without case; the count and value columns by number.
int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM key) {
  // The key is the column plus one, negative for descending order: -3 means column 2, descending.
  // Without the added one, column 0 could not carry a sign.
  const int column = std::abs(int(key)) - 1;
  const ContainerObject* a = EntryOf(reinterpret_cast<const void*>(first));
  const ContainerObject* b = EntryOf(reinterpret_cast<const void*>(second));
  int order = 0;
  // As text, "10" would sort before "9". Column 4 compares value times count, the same figure the
  // cell shows. A null entry takes the text path, where it counts as empty.
  if (a != nullptr && b != nullptr && (column == 0 || column == 4)) {
    const int64_t x = column == 0 ? a->m_count : int64_t(ValueOf(*a)) * a->m_count;
    const int64_t y = column == 0 ? b->m_count : int64_t(ValueOf(*b)) * b->m_count;
    order = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    char textA[kTextSize] = "";
    char textB[kTextSize] = "";
    D::GetRowText(a, column, textA, kTextSize);
    D::GetRowText(b, column, textB, kTextSize);
    const int compared = strcasecmp(textA, textB);
    order = compared < 0 ? -1 : (compared > 0 ? 1 : 0);
  }
  return key < 0 ? -order : order;
}

void SortBy(HWND list, int key) {
  // The list view passes the key on as the third argument of CompareEntries, with the two rows'
  // data as the first two.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(key), reinterpret_cast<LPARAM>(&CompareEntries));
  // Remembered so that the next click on a header can tell whether it hits the same column.
  SetWindowLongPtrA(list, GWLP_USERDATA, key);
}

void Fill(HWND window, const D::Parameter& parameter) {
  HWND list = GetDlgItem(window, D::kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SetupColumns(list);
  for (uint32_t i = 0; i < parameter.m_collection->GetCount(); ++i) {
    if (ContainerObject* entry = parameter.m_collection->GetEntry(i)) ListViewInsertCallbackRow(list, entry, 5, -1);
  }
  char total[64];
  std::snprintf(total, sizeof(total), "Total value: %d caps", int(D::GetTotalValue(*parameter.m_collection)));
  SetDlgItemTextA(window, D::kTotalText, total);
  // Key 1 is the count column, ascending.
  SortBy(list, 1);
  char title[512];
  std::snprintf(title, sizeof(title), "Loot list for %s at level %d",
                parameter.m_zone != nullptr ? parameter.m_zone->GetFormEditorID() : "", int(parameter.m_level));
  SetWindowTextA(window, title);
  ShowWindow(window, SW_SHOW);
}

bool WriteText(HANDLE file, const char* text) {
  const DWORD length = DWORD(std::strlen(text));
  DWORD written = 0;
  // A write that stores fewer bytes than asked counts as a failure, even if WriteFile reports
  // success.
  return WriteFile(file, text, length, &written, nullptr) != FALSE && written == length;
}

}  // namespace

void EncounterZoneLootDialog::Install() { VLTEncounterZone::SetShowLootFunction(&Show); }

void EncounterZoneLootDialog::Show(VLTEncounterZone* zone, HWND owner, uint16_t level, QRNContainer* collection) {
  // May live on the stack because DialogBoxParamA returns only after the dialog has ended. A null
  // collection is sent as 0, which makes DialogProc end the dialog at once.
  Parameter parameter{zone, level, collection};
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &DialogProc,
                  collection != nullptr ? reinterpret_cast<LPARAM>(&parameter) : 0);
}

int32_t EncounterZoneLootDialog::GetTotalValue(const QRNContainer& collection) {
  int64_t total = 0;
  for (uint32_t i = 0; i < collection.GetCount(); ++i) {
    // Null entries are skipped. Three pieces worth 10 and two worth 25 add up to 80.
    if (const ContainerObject* entry = collection.GetEntry(i)) total += int64_t(ValueOf(*entry)) * entry->m_count;
  }
  return int32_t(total);
}

void EncounterZoneLootDialog::GetRowText(const void* row, int column, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // From here on the buffer holds a terminated string on each way out; a null row or an unknown
  // column leaves it empty.
  buffer[0] = '\0';
  const ContainerObject* entry = EntryOf(row);
  if (entry == nullptr) return;
  QXString text;
  switch (column) {
    case 0:
      std::snprintf(buffer, size, "%i", int(entry->m_count));
      return;
    case 1:
      std::snprintf(buffer, size, "%s", entry->m_item != nullptr ? entry->m_item->GetFormEditorID() : "");
      return;
    case 2:
      // An entry without extra data shows no owner. Owner and condition texts are copied to the
      // buffer after the switch.
      if (entry->m_extra) entry->m_extra->GetOwnerText(text);
      break;
    case 3:
      // Items that have no condition keep an empty cell. Those that have one but carry no extra
      // data count as undamaged.
      if (!ContainerItemExtra::HasItemCondition(entry->m_item)) return;
      if (entry->m_extra) {
        entry->m_extra->GetConditionText(text);
      } else {
        text = "100.00 %";
      }
      break;
    case 4:
      // The value of the whole stack: 5 pieces worth 20 show 100.
      std::snprintf(buffer, size, "%d", int(ValueOf(*entry) * entry->m_count));
      return;
    default:
      return;
  }
  std::snprintf(buffer, size, "%s", text.c_str());
}

void EncounterZoneLootDialog::GetExportPath(const VLTEncounterZone* zone, uint16_t level, QXString& path) {
  // The editor ID names a file in the export folder, never another folder.
  std::string name = zone != nullptr ? zone->GetFormEditorID() : "";
  // Separators and colons become underscores: "a/b:c" turns into "a_b_c".
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == ':') c = '_';
  }
  // The level is padded with a space to two places: zone "Cave" at level 5 gives "EZLootCaveLevel
  // 5.txt" in the export folder.
  path.Format("%sEZLoot%sLevel%2d.txt", kExportFolder, name.c_str(), int(level));
}

// On false, failure holds the message to show, except for a null collection, which leaves it
// untouched.
bool EncounterZoneLootDialog::Export(const Parameter& parameter, QXString& failure) {
  if (parameter.m_collection == nullptr) return false;
  // An existing folder is no error.
  if (CreateDirectoryA(kExportFolder, nullptr) == FALSE && GetLastError() != ERROR_ALREADY_EXISTS) {
    failure.Format("Could not create the folder '%s'.", kExportFolder);
    return false;
  }
  QXString path;
  GetExportPath(parameter.m_zone, parameter.m_level, path);
  // The result is not checked: on a first export there is no such file, and a file that cannot be
  // replaced makes CreateFileA fail below.
  DeleteFileA(path.c_str());
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure.Format("Could not create the file '%s'.", path.c_str());
    return false;
  }
  bool written = WriteText(file, "Count,Editor ID,Form ID,Health,Value,Total Value\n");
  // The first failed write ends the loop. The file is still closed before the failure is reported,
  // and what was written so far stays on disk.
  for (uint32_t i = 0; i < parameter.m_collection->GetCount() && written; ++i) {
    const ContainerObject* entry = parameter.m_collection->GetEntry(i);
    if (entry == nullptr) continue;
    const int32_t value = ValueOf(*entry);
    char line[600];
    // Fields follow the order of the header line. Three pieces worth 20 end in "--,20,60"; the
    // health field is "--" for every entry.
    std::snprintf(line, sizeof(line), "%d,%s,%08X,%s,%d,%d\n", int(entry->m_count),
                  entry->m_item != nullptr ? entry->m_item->GetFormEditorID() : "",
                  entry->m_item != nullptr ? entry->m_item->GetFormID() : 0u, "--", int(value),
                  int(value * entry->m_count));
    written = WriteText(file, line);
  }
  CloseHandle(file);
  if (!written) failure.Format("Could not write the file '%s'.", path.c_str());
  return written;
}

INT_PTR CALLBACK EncounterZoneLootDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (lParam == 0) {
        EndDialog(window, 0);
        return TRUE;
      }
      // Kept for the export button; cell texts come from the entry pointer in each row.
      g_parameter = reinterpret_cast<const Parameter*>(lParam);
      Fill(window, *g_parameter);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kList)) return FALSE;
      if (header->code == UINT(LVN_GETDISPINFOA)) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
        // The list view supplies the buffer and its size, so the text is written in place.
        // Requests for other item data are left unanswered.
        if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
          GetRowText(reinterpret_cast<const void*>(info->item.lParam), info->item.iSubItem, info->item.pszText,
                     uint32_t(info->item.cchTextMax));
        }
        return TRUE;
      }
      if (header->code == UINT(LVN_COLUMNCLICK)) {
        HWND list = header->hwndFrom;
        const int stored = int(GetWindowLongPtrA(list, GWLP_USERDATA));
        int key = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
        // A repeated click flips the direction: stored 3 becomes -3, then 3 again. Another column
        // starts ascending.
        if (stored == key || stored == -key) key = -stored;
        SortBy(list, key);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      // IDCANCEL also arrives from the Esc key and the window's close box.
      if (LOWORD(wParam) == kCloseButton || LOWORD(wParam) == IDCANCEL) {
        // Cleared first, because the Parameter it points to is gone once Show returns.
        g_parameter = nullptr;
        EndDialog(window, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == kExportButton && g_parameter != nullptr) {
        QXString failure;
        // The dialog stays open whether or not the export worked; only a failure is reported.
        if (!Export(*g_parameter, failure)) MessageBoxA(window, failure.c_str(), "Export", MB_OK | MB_ICONWARNING);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
