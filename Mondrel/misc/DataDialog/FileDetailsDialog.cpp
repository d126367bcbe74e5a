/*
 * Runs the modal window that lists one data file's records and carries out keyboard commands on
 * them. A single static state, filled at WM_INITDIALOG and reset on closing, is shared by the
 * notifications, the sort callback and the commands. Ctrl+Shift keys and Ctrl+Delete go through
 * RunFileDetailsCommand, which checks rights, load index and list, asks the user, opens the target
 * in the editor, runs one operation and closes everything again. Delete without Ctrl, or without
 * merge rights, bypasses the editor and writes the flag through the entry list.
 */
#include "Mondrel/misc/DataDialog/FileDetailsDialog.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/misc/DataDialog/ConsoleMasterOptimization.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

// The confirmation tails.
constexpr const char* kUndone = "be undone. \n\n";
constexpr const char* kUndoneLong = "be undone and may take a long time to complete.\n\n";
constexpr const char* kLong = "may take a long time to complete.\n\n";
constexpr const char* kCannotLong = "cannot be undone and may take a long time to complete.\n\n";
constexpr const char* kContinue = "Do you wish to continue?\n";

constexpr const char* kInvalidData = "Operation failed due to invalid selected data.";
constexpr const char* kUnknownFailure = "Operation failed for unknown reason.";
constexpr const char* kNeedsList = "A form list if required for this operation.";
// The offset is column 5, and sort values are the column index plus one, as a click on that
// column's header would give.
constexpr int kOffsetSortValue = 6;

// Everything the one open window needs. A null window means closed; a null list with a window set
// means that there are no entries, and row commands must be refused.
struct WindowState {
  HWND window = nullptr;
  QRNFile* file = nullptr;
  std::unique_ptr<FileDetailsList> list;  // null in empty-list mode
  // Looked up once when the window opens and then used for each key press.
  bool canMerge = false;
  // Column index plus one, negated for the reversed order; 0 until the first sort. The plus one is
  // needed because column 0 could not carry a sign.
  int sortValue = 0;
};

// Global because the list control calls CompareItems with nothing but two item data values and the
// sort value, so the entries have to be reached from here.
WindowState g_state;

HWND ListOf(HWND dialog) { return GetDlgItem(dialog, kFileDetailsList); }

// Head and tail form one sentence: for 'U' the head ends with "This operation cannot " and kUndone
// goes on with "be undone." A new text has to break at a matching place. Closing the box in any
// way other than Yes counts as a refusal.
bool Confirm(HWND dialog, const char* head, const char* tail, const char* caption) {
  const std::string text = std::string(head) + tail + kContinue;
  return MessageBoxA(dialog, text.c_str(), caption, MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES;
}

void Box(HWND dialog, const char* text, const char* caption, UINT icon = 0) {
  MessageBoxA(dialog, text, caption, MB_OK | icon);
}

// Goes through the item data and not the row number, because sorting moves rows while the entries
// stay in the order they were read. Returns null in empty-list mode, for a negative row and for
// item data that matches no entry.
FileDetailsEntry* EntryOfItem(HWND dialog, int item) {
  if (g_state.list == nullptr || item < 0) return nullptr;
  return g_state.list->FindEntry(reinterpret_cast<LPARAM>(ListViewGetItemData(ListOf(dialog), item)));
}

// Starting the search at -1 includes row 0. With no focused row the control answers -1, which
// EntryOfItem turns into null.
FileDetailsEntry* FocusedEntry(HWND dialog) {
  const int item =
      static_cast<int>(SendMessageA(ListOf(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return EntryOfItem(dialog, item);
}

// The row number is good only until the list is sorted or a row is deleted; the entry pointer
// outlasts both, since neither touches the entry storage.
struct SelectedItem {
  int item;
  FileDetailsEntry* entry;
};

// The selected items in list order; from position 1 on unless withFirst.
std::vector<SelectedItem> GatherSelected(HWND dialog, bool withFirst) {
  std::vector<SelectedItem> items;
  HWND list = ListOf(dialog);
  // Each search starts after the row passed in. With rows 2 and 5 selected, -1 yields 2, 2 yields
  // 5, and 5 yields -1, which ends the loop.
  for (int item = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
       item >= 0;
       item = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED))) {
    if (item == 0 && !withFirst) continue;
    // Rows without an entry are left out, so callers can dereference the pointer without a test.
    if (FileDetailsEntry* entry = EntryOfItem(dialog, item)) items.push_back({item, entry});
  }
  return items;
}

void RedrawItem(HWND dialog, int item) { SendMessageA(ListOf(dialog), LVM_REDRAWITEMS, item, item); }

// LVM_SORTITEMS hands over item data, not row numbers, so both values can be looked up directly.
// Anything that can't be resolved compares as equal.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM sortValue) {
  if (g_state.list == nullptr) return 0;
  const FileDetailsEntry* a = g_state.list->FindEntry(first);
  const FileDetailsEntry* b = g_state.list->FindEntry(second);
  if (a == nullptr || b == nullptr) return 0;
  return CompareFileDetailsEntries(*a, *b, static_cast<int>(sortValue));
}

void SortList(HWND dialog, int sortValue) {
  // Stored so that the next header click can tell a repeat from a new column and
  // RetypeSelectedForms can apply the same order again.
  g_state.sortValue = sortValue;
  SendMessageA(ListOf(dialog), LVM_SORTITEMS, static_cast<WPARAM>(sortValue), reinterpret_cast<LPARAM>(&CompareItems));
}

// Delete without Ctrl (or without merge rights): the ignored flag of every
// selected record flips in the file.
void ToggleIgnoredOnSelection(HWND dialog) {
  if (g_state.list == nullptr) {
    Box(dialog, kNeedsList, "Failure");
    return;
  }
  if (!Confirm(dialog,
               "You have chosen to toggle the 'Ignore' flag on one or more items in the current file. Ignored objects "
               "are not loaded in from the file by the editor or game. ",
               "This means that any object marked as Ignored will be lost during any Save, including a merge to "
               "master.\n\n",
               "Mark As Ignored?")) {
    return;
  }
  // The first row takes part here, unlike in the editor commands. ToggleIgnored passes over groups
  // by itself and opens and closes the file for each entry.
  for (const SelectedItem& selected : GatherSelected(dialog, true)) {
    g_state.list->ToggleIgnored(selected.entry);
    RedrawItem(dialog, selected.item);
  }
}

// The commands that work on the selection (Ctrl+Delete, I, T); the editor is open.
void RemoveSelectedForms(HWND dialog, QRNVersionControl& editor) {
  // Rows are collected first and deleted afterwards, because deleting during the walk would shift
  // the rows still to come. Only the control's rows go; the entries remain in their vector, so the
  // item data of the other rows still points at the right elements.
  std::vector<int> removed;
  for (const SelectedItem& selected : GatherSelected(dialog, false)) {
    // A form that the editor could not remove keeps its row.
    if (editor.RemoveFormAt(*selected.entry)) removed.push_back(selected.item);
  }
  // From the last, so the earlier positions stay valid.
  for (auto item = removed.rbegin(); item != removed.rend(); ++item) {
    // With rows 2 and 5 collected, 5 goes first and 2 is untouched by it. The other way round, the
    // second target would have moved to row 4.
    SendMessageA(ListOf(dialog), LVM_DELETEITEM, static_cast<WPARAM>(*item), 0);
  }
}

void RenumberSelectedForms(HWND dialog, QRNVersionControl& editor) {
  for (const SelectedItem& selected : GatherSelected(dialog, false)) {
    const uint32_t formID = editor.ChangeFormID(*selected.entry);
    // 0 stands for no new ID; the entry and its row then stay as they were.
    if (formID == 0) continue;
    // The entry has to follow the file: ToggleIgnored later writes a whole header from the entry's
    // fields and would otherwise put the old ID back.
    selected.entry->formID = formID;
    RedrawItem(dialog, selected.item);
  }
}

void RetypeSelectedForms(HWND dialog, QRNVersionControl& editor, uint32_t code) {
  for (const SelectedItem& selected : GatherSelected(dialog, false)) {
    // As with a new form ID, the entry takes over the code only after the editor has accepted it,
    // so that a later header write from this entry carries the right type.
    if (editor.ChangeRecordType(*selected.entry, code)) selected.entry->signature = code;
  }
  // New signatures can change where rows belong when the list is sorted by type, so the current
  // order is applied again after the last change.
  SortList(dialog, g_state.sortValue);
}

// The four-character type code the user types into the string dialog; 0 when
// cancelled or when it names no form type a record can have.
uint32_t AskForTypeCode(HWND dialog) {
  // Four characters and the terminator; the same size is given to the dialog as the limit of its
  // buffer.
  char text[5] = "";
  QRNDialog::TextInputParams params;
  params.m_title = "New Form Type String";
  params.m_size = sizeof(text);
  params.m_buffer = text;
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), dialog, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) != 1) {
    return 0;
  }
  // A shorter text would leave zero bytes in the code.
  if (std::strlen(text) != 4) return 0;
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    // The first character lands in the lowest byte: "weap" becomes 57 45 41 50 in hex, giving
    // 0x50414557. The cast to unsigned char is required because toupper is undefined for negative
    // values other than EOF.
    code |= static_cast<uint32_t>(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[i])))) << (8 * i);
  }
  const uint8_t type = QRNForm::GetFormTypeFromCode(code);
  // Neither "no type" nor the group signature is a record type.
  return type == kFormTypeNONE || type == kFormTypeGRUP ? 0 : code;
}

// One confirmation: the key that triggers it and the parts that Confirm joins.
struct CommandText {
  int key;
  const char* head;
  const char* tail;
  const char* caption;
};

// Virtual-key codes of letters and digits equal their uppercase ASCII characters, so 'I' or '0'
// can be compared with the pressed key directly. 'T' and 'O' have no row, as RunFileDetailsCommand
// handles them before the lookup.
const CommandText kCommands[] = {
    {VK_DELETE,
     "You have chosen to remove one or more forms from the current file. Unlike setting the ignore flag, this "
     "operation cannot ",
     "be undone. Additionally, this will not remove any links in remaining forms to the deleted ones. Errors may be "
     "encountered on load.\n\n",
     "Confirm Delete."},
    {'I', "You have chosen to update the form ID for one or more forms from the current file. This operation cannot ",
     "be undone. Additionally, this will not remove any links in other forms to the old ID. Errors may be encountered "
     "on load.\n\n",
     "Confirm ID Update."},
    {'U', "You have chosen to update the size of the selected group. This operation cannot ", kUndone,
     "Confirm Size Update."},
    {'C', "You have chosen to update the child group of the selected form. This operation cannot ", kUndone,
     "Confirm Group Update."},
    {'F', "You have chosen to update the size of the selected form. This operation cannot ", kUndone,
     "Confirm FORM Size Update."},
    {'Z', "You have chosen to update the file version of the master file. This operation cannot ", kUndone,
     "Confirm Version Update."},
    {'S', "You have chosen to remove visible distant groups from the current file. This operation cannot ", kUndoneLong,
     "Confirm Group Removal."},
    {'G', "You have chosen to update the form groups in the current file. This operation cannot ", kUndoneLong,
     "Confirm Group Update."},
    {'V', "You have chosen to validate the loaded forms against the current file. This operation ", kLong,
     "Confirm File Validation."},
    {'0', "You have chosen to remove any empty groups in the current file. This operation ", kLong,
     "Confirm Group Removal."},
    {'B', "You have chosen to create/update the bit array files for the current file. This operation ", kCannotLong,
     "Confirm Bit Array File Update."},
    {'A', "You have chosen to validate the bit array files for the current file. This operation ", kLong,
     "Confirm Bit Array File Validation."},
    {'L', "You have chosen to create a version of the current QDM file with Ilvaris land only. This operation cannot ",
     kUndone, "Confirm QDM Conversion."},
    {'P', "You have chosen to sort all child sub groups in the file. This operation cannot ", kUndone,
     "Confirm Child Sort."},
};

// A null result also serves as the filter for unknown keys: RunFileDetailsCommand stops there
// without a message.
const CommandText* FindCommand(int key) {
  for (const CommandText& command : kCommands) {
    if (command.key == key) return &command;
  }
  return nullptr;
}

// The command's editor operation and its result box; the editor is open.
void RunOpenCommand(HWND dialog, int key, QRNVersionControl& editor) {
  switch (key) {
    case VK_DELETE:
      // GatherSelected leaves out row 0 by position. Sorting by offset first puts the entry at the
      // lowest file offset there, so that this one is kept whatever order the user had chosen. The
      // selection belongs to the items and moves with them.
      SortList(dialog, kOffsetSortValue);
      RemoveSelectedForms(dialog, editor);
      break;
    case 'I':
      RenumberSelectedForms(dialog, editor);
      break;
    case 'U': {
      FileDetailsEntry* entry = FocusedEntry(dialog);
      // Works on the focused row, not on the selection. No focus, a plain record and a group that
      // the editor can't find all end as null, so one message covers the three cases.
      uint8_t* group = entry != nullptr && entry->IsGroup() ? editor.FindRecordAt(*entry) : nullptr;
      if (group == nullptr) {
        Box(dialog, kInvalidData, "Failure");
      } else if (editor.UpdateGroupSize(group)) {
        Box(dialog, "Size change operation successful.", "Success");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    }
    case 'C': {
      FileDetailsEntry* entry = FocusedEntry(dialog);
      // The reverse test of 'U': the focused entry has to be a record, because the child group is
      // looked up from its parent form.
      uint8_t* record = entry != nullptr && !entry->IsGroup() ? editor.FindRecordAt(*entry) : nullptr;
      if (record == nullptr) {
        Box(dialog, kInvalidData, "Failure");
      } else if (editor.FixChildGroupLabels(record)) {
        Box(dialog, "Group update operation successful.", "Success");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    }
    case 'F': {
      FileDetailsEntry* entry = FocusedEntry(dialog);
      uint8_t* record = entry != nullptr && !entry->IsGroup() ? editor.FindRecordAt(*entry) : nullptr;
      if (record == nullptr) {
        Box(dialog, kInvalidData, "Failure");
      } else if (editor.UpdateFormSize(record)) {
        Box(dialog, "Size change operation successful. Please close and redisplay this dialog to see changes.",
            "Success");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    }
    case 'Z':
      if (editor.SetFileVersion()) {
        Box(dialog, "Version update operation successful.", "Success");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    case 'S':
      // Success shows no box here; only a failure is reported.
      if (!editor.RemoveDistantGroups()) Box(dialog, kUnknownFailure, "Failure");
      break;
    case 'G':
      // The rebuild reports on the status bar and through its warnings; no box follows.
      (void)editor.UpdateFormGroups();
      break;
    case 'V':
      if (editor.ValidateFile()) {
        Box(dialog, "File validation successful.", "Success");
      } else {
        Box(dialog, "Not all loaded forms form the file could be found. Check Warnings.txt for details.", "Failed",
            MB_ICONWARNING);
      }
      break;
    case '0':
      Box(dialog,
          editor.RemoveEmptyGroups() ? "Empty groups have been removed from the file. Revalidate file to verify."
                                     : "No empty groups were found in the file.",
          "Complete");
      break;
    case 'L':
      if (editor.CreateLandOnlyCopy()) {
        Box(dialog, "New file created.", "Success");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    case 'P':
      if (editor.SortChildGroups()) {
        Box(dialog, "Child groups sorted.", "Done");
      } else {
        Box(dialog, kUnknownFailure, "Failure");
      }
      break;
    default:
      break;
  }
}

bool NeedsList(int key) {
  return key == VK_DELETE || key == 'I' || key == 'T' || key == 'U' || key == 'C' || key == 'F';
}

void OnInitDialog(HWND dialog, QRNFile* file) {
  g_state.window = dialog;
  g_state.file = file;
  // Drops entries left from an earlier window before any question is asked, so an early return
  // below leaves the list empty.
  g_state.list.reset();
  g_state.sortValue = 0;
  g_state.canMerge = CanUserMerge(EditorStartupState::GetUserName());
  HWND list = ListOf(dialog);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  bool showNames = true;
  // Only users with merge rights get the two questions; for others the list is filled with names.
  if (g_state.canMerge) {
    if (MessageBoxA(dialog, "Do you want to use an empty list to save memory?", "Empty List?",
                    MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES) {
      // The list stays null from here on, which is what marks empty-list mode for the rest of the
      // code.
      return;
    }
    // Names cost time and memory, as each described record's data has to be loaded for them.
    showNames = MessageBoxA(dialog, "Do you want to display form strings?", "Strings?",
                            MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES;
  }
  if (file == nullptr) return;
  g_state.list = std::make_unique<FileDetailsList>(list);
  g_state.list->AnalyzeFile(file, showNames);
}

void OnListNotify(HWND dialog, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      if (g_state.list != nullptr) g_state.list->GetItemText(reinterpret_cast<NMLVDISPINFOA*>(header));
      break;
    case LVN_COLUMNCLICK: {
      const int value = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
      // A first click on column 5 gives 6, a second click -6, and a third 6 again, because 6 no
      // longer equals the stored -6.
      SortList(dialog, g_state.sortValue == value ? -value : value);
      break;
    }
    case LVN_KEYDOWN: {
      const int key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      // The high bit of GetKeyState tells whether the key is down; the low bit is just the toggle
      // state.
      const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // The modifiers send key-down messages of their own. Without this exit, holding Ctrl and
      // pressing Shift would already enter the command branch.
      if (key == VK_CONTROL || key == VK_SHIFT) break;
      if (key == VK_F5 && control) {
        ExportListViewToTextFile(header->hwndFrom);
      } else if (key == VK_DELETE && !(control && g_state.canMerge)) {
        ToggleIgnoredOnSelection(dialog);
      } else if ((key == VK_DELETE && control) || (control && shift)) {
        // The editor lives for this one command, so no editing state carries over to the next key
        // press.
        QRNVersionControl editor(g_state.file);
        RunFileDetailsCommand(dialog, key, editor);
      }
      break;
    }
    default:
      break;
  }
}

void CloseWindow(HWND dialog) {
  // The state is cleared while the controls still exist; a text request that arrives after this
  // finds a null list and is ignored.
  g_state.list.reset();
  g_state.window = nullptr;
  g_state.file = nullptr;
  EndDialog(dialog, 0);
}

}  // namespace

HWND GetFileDetailsWindow() { return g_state.window; }

INT_PTR ShowFileDetailsDialog(HWND owner, QRNFile* file) {
  // IsWindow guards against a stored handle whose window is already gone. A second window can't be
  // opened beside the first, because both would share the one state.
  if (g_state.window != nullptr && IsWindow(g_state.window)) {
    BringWindowForward(g_state.window);
    return 0;
  }
  // Returns only after EndDialog, so the file must stay valid for the whole time the window is
  // open.
  return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kFileDetailsDialog), owner, &FileDetailsDialogProc,
                         reinterpret_cast<LPARAM>(file));
}

void RunFileDetailsCommand(HWND dialog, int key, QRNVersionControl& editor) {
  QRNFile* file = g_state.file;
  // Checked here as well as in the key handler, because this function can be called from outside
  // with any key.
  if (!g_state.canMerge || file == nullptr) return;
  // F, Z and Delete also work on a file without a load index; the other keys are dropped without a
  // message.
  const bool needsLoadIndex = key != 'F' && key != 'Z' && key != VK_DELETE;
  if (needsLoadIndex && file->GetLoadIndex() == QRNFile::kNoLoadIndex) return;
  // Leaves before the confirmation and the open and close steps below; the optimization gets the
  // editor and a mover to work with.
  if (key == 'O') {
    MasterFileMover mover;
    OptimizeMasterFileForConsole(dialog, file, editor, mover);
    return;
  }
  // Tested before any question, so the user doesn't confirm a command that can't run.
  if (NeedsList(key) && g_state.list == nullptr) {
    Box(dialog, kNeedsList, "Failure");
    return;
  }
  uint32_t typeCode = 0;
  if (key == 'T') {
    // The typed code takes the place of a confirmation: cancelling, or entering a code that names
    // no record type, ends the command before a file is opened.
    typeCode = AskForTypeCode(dialog);
    if (typeCode == 0) return;
  } else {
    const CommandText* command = FindCommand(key);
    if (command == nullptr || !Confirm(dialog, command->head, command->tail, command->caption)) return;
  }
  // B and A work on the file directly and return before the editor is opened.
  if (key == 'B') {
    RebuildBitArrays(file);
    return;
  }
  if (key == 'A') {
    if (ValidateBitArrays(file)) {
      Box(dialog, "BitArrayFile validation successful.", "Success");
    } else {
      Box(dialog, "BitArrayFile validation failed. Check Warnings.txt for details.", "Failed");
    }
    return;
  }
  // The groups of a version-controlled master are rebuilt in its copy on the
  // share, the one every editor takes its master from (the local copy follows
  // at the next update); without one on the share, in the file itself.
  std::unique_ptr<QRNFile> network;
  // network owns the copy and target merely points at it, so network has to stay in scope until
  // the closing calls at the end.
  QRNFile* target = file;
  if (key == 'G' && file->GetStateFlag0() && QRNLoadSettings::bUseVersionControl.GetBool()) {
    network = file->OpenNetworkCopy(true);
    if (network != nullptr) target = network.get();
  }
  // Open, operate, show; the editor and the file are closed whatever happened.
  if (editor.OpenFile(target)) {
    if (key == 'T') {
      RetypeSelectedForms(dialog, editor, typeCode);
    } else {
      RunOpenCommand(dialog, key, editor);
    }
  }
  // Reached after a failed open too. The editor lets go first, then the file it worked on. For 'G'
  // on a network copy the two calls after it close different objects; otherwise target and file
  // are the same one.
  editor.CloseFile();
  target->CloseQRN();
  file->CloseQRN();
}

INT_PTR CALLBACK FileDetailsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<QRNFile*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The identifier is checked because other controls can send WM_NOTIFY to the dialog too.
      if (header->idFrom == kFileDetailsList) OnListNotify(dialog, header);
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kFileDetailsSummary) {
        if (g_state.list != nullptr) {
          g_state.list->ShowSummary();
        } else {
          Box(dialog, "This operation is not compatible with the empty list view.", "Unavailable");
        }
      } else if (LOWORD(wParam) == IDCANCEL) {
        CloseWindow(dialog);
      }
      return FALSE;
    case WM_CLOSE:
      CloseWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // Handles a window destroyed without passing through CloseWindow. After a normal close the
      // stored handle is already null, so the comparison fails and nothing is done twice.
      if (g_state.window == dialog) {
        g_state.list.reset();
        g_state.window = nullptr;
        g_state.file = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
