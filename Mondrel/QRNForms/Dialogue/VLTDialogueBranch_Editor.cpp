// The dialogue branch's page and picker (see VLTDialogueBranch_Editor.h).

#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"

#include <cstdio>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// Windows reserves 1 and 2 for IDOK and IDCANCEL, so Enter and Esc in the dialog also arrive as
// these commands.
constexpr int kBranchPickerOK = 1;
constexpr int kBranchPickerCancel = 2;
// The topic picker's filters that the branch picker does not use.
constexpr int kUnusedTopLevelBox = 5061;
constexpr int kUnusedCategoryBox = 5063;

using Editor = VLTDialogueBranchEditor;

// Never returns null: a null form or one without an editor ID gives an empty string, so the result
// can go straight to a %s format.
const char* BranchEditorID(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

bool IsBoxChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void SetBox(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }

// Gets back the caller's record from the address WM_INITDIALOG stored in the window's working
// data. Returns null when the window has no such data, so callers test the result.
BranchPickerRecord* PickerRecord(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<BranchPickerRecord*>(data->m_first) : nullptr;
}

// The quest whose branches the picker lists with 5062 checked: the scope
// form's (a dialogue view's, or the form when it is a quest), else the topic's.
QRNForm* RecordQuest(const BranchPickerRecord& record) {
  // A view settles the answer even when its quest is null; the topic is not asked then. A scope
  // form that is neither a view nor a quest falls through to the topic.
  if (record.m_scopeForm != nullptr) {
    if (const auto* view = dynamic_cast<const VLTDialogueView*>(record.m_scopeForm)) return view->GetQuest();
    if (record.m_scopeForm->GetFormType() == kFormTypeQUST) return record.m_scopeForm;
  }
  if (const auto* topic = dynamic_cast<const QRNTopic*>(record.m_topic)) return topic->GetQuest();
  return nullptr;
}

// Appends a row for every branch of the quest and category, in data handler order.
void AddBranchRows(HWND list, const QRNForm* quest, uint32_t category) {
  // Without a data handler or a quest no row is added. The early return on a null quest also keeps
  // branches that have no quest from matching it.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || quest == nullptr) return;
  handler->ForEachFormOfType(kFormTypeDLBR, [&](QRNForm* form) -> uint32_t {
    const auto* branch = dynamic_cast<const VLTDialogueBranch*>(form);
    if (branch != nullptr && branch->GetQuest() == quest && branch->GetCategory() == category) {
      // The row carries the form itself as its data and no text; ShowBranchCell supplies the text
      // of the four columns when the list asks for it.
      ListViewInsertCallbackRow(list, form, 4, -1);
    }
    return 1;
  });
}

// Answers the list's request for one cell's text. The row's data is the branch, so the cell shows
// the branch's present values each time it is drawn.
void ShowBranchCell(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto* branch = reinterpret_cast<const VLTDialogueBranch*>(info->item.lParam);
  char* out = info->item.pszText;
  const size_t size = size_t(info->item.cchTextMax);
  // Ending the buffer first leaves a blank cell for a row without a branch or a column outside 0
  // to 3.
  out[0] = '\0';
  if (branch == nullptr) return;
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(out, size, "%s", BranchEditorID(branch->GetQuest()));
      break;
    case 1: {
      const char* id = BranchEditorID(branch);
      std::snprintf(out, size, "%s", id[0] != '\0' ? id : "--");
      break;
    }
    case 2:
      // Eight hex digits padded with zeros, so 0x1A2B shows as 00001A2B.
      std::snprintf(out, size, "%08X", branch->GetFormID());
      break;
    case 3: {
      // Room for the three letters T, B and E and the terminator; a further flag letter needs a
      // larger array.
      char flags[4] = "";
      Editor::GetFlagsText(branch, flags, sizeof flags);
      std::snprintf(out, size, "%s", flags);
      break;
    }
    default:
      break;
  }
}

// Adds the selected branches to the record in list order and ends the dialog with 1, or with 0
// when nothing was added. The record's list is not emptied first, so entries the caller left there
// stay.
void ChooseBranches(HWND window) {
  BranchPickerRecord* record = PickerRecord(window);
  bool chosen = false;
  if (record != nullptr) {
    HWND list = GetDlgItem(window, Editor::kPickerList);
    int row = -1;
    // The search starts after the given row, so -1 begins at the top. With rows 2 and 5 selected
    // it yields 2, 5 and then -1, which ends the loop.
    while ((row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) {
      auto* branch = static_cast<VLTDialogueBranch*>(ListViewGetItemData(list, row));
      if (branch == nullptr) continue;
      record->m_chosen.push_back(branch);
      chosen = true;
    }
  }
  EndDialog(window, chosen ? 1 : 0);
}

void SelectPickerRow(HWND list, int row) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Row -1 addresses every row: the mask names selection and focus and the state is zero, so both
  // are cleared before one row is selected. The list would otherwise keep earlier rows selected if
  // it allows several.
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
  if (row < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

}  // namespace

// Hands the page's two functions to VLTDialogueBranch as pointers. This has to happen before that
// class uses them to show or read a page.
void VLTDialogueBranchEditor::Install() {
  VLTDialogueBranch::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTDialogueBranch::SetDialogFunctions(functions);
}

void VLTDialogueBranchEditor::SetFormDialog(VLTDialogueBranch* branch, HWND window) {
  // The qualified name calls the QRNForm version itself, which handles the common part before the
  // branch's own controls are filled.
  branch->QRNForm::SetFormDialog(window);
  // The branch passed in may differ from the form the window was opened for. Flags and starting
  // topic come from the former, the list of topics from the latter; if the window holds no branch,
  // the passed one serves for both.
  const auto* real = dynamic_cast<const VLTDialogueBranch*>(QRNDialog::GetDialogForm(window));
  FillBranchPage(branch, window, real != nullptr ? real : branch);
}

void VLTDialogueBranchEditor::GetFormDialog(VLTDialogueBranch* branch, HWND window) {
  branch->QRNForm::GetFormDialog(window);
  ReadBranchPage(branch, window);
}

void VLTDialogueBranchEditor::FillBranchPage(const VLTDialogueBranch* branch, HWND window,
                                             const VLTDialogueBranch* realBranch) {
  if (branch == nullptr) return;
  const uint32_t flags = branch->GetBranchFlags();
  SetBox(window, kTopLevelBox, (flags & VLTDialogueBranch::kFlagTopLevel) != 0);
  SetBox(window, kBlockingBox, (flags & VLTDialogueBranch::kFlagBlocking) != 0);
  SetBox(window, kExclusiveBox, (flags & VLTDialogueBranch::kFlagExclusive) != 0);
  // Normal is no flag of its own but the absence of top-level and blocking; an exclusive branch
  // can still show as normal.
  SetBox(window, kNormalBox, (flags & (VLTDialogueBranch::kFlagTopLevel | VLTDialogueBranch::kFlagBlocking)) == 0);
  HWND combo = GetDlgItem(window, kStartingTopicCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (realBranch != nullptr) {
    for (QRNTopic* topic : realBranch->GetTopics()) {
      if (topic == nullptr) continue;
      const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(topic->GetSubtype());
      char text[300];
      // A topic GreetA with a subtype named Hello reads "GreetA (Hello)"; without a known subtype
      // it reads "GreetA ()". Longer text is cut to fit the buffer.
      std::snprintf(text, sizeof text, "%s (%s)", BranchEditorID(topic), subtype != nullptr ? subtype->m_name : "");
      ComboBoxAddItem(combo, text, topic, false);
    }
  }
  const int index = ComboBoxFindData(combo, branch->GetStartingTopic());
  // Index -1 clears the selection, which ReadBranchPage takes as no change to the starting topic.
  SendMessageA(combo, CB_SETCURSEL, WPARAM(branch->GetStartingTopic() != nullptr ? index : -1), 0);
}

void VLTDialogueBranchEditor::ReadBranchPage(VLTDialogueBranch* branch, HWND window) {
  if (branch == nullptr) return;
  HWND combo = GetDlgItem(window, kStartingTopicCombo);
  // No selected entry (a starting topic the list does not hold) keeps the starting topic.
  const int selected = combo != nullptr ? int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : CB_ERR;
  if (selected != CB_ERR) {
    auto* topic = static_cast<QRNForm*>(ComboBoxGetItemData(combo, selected));
    // The setter is called only for a real change, so reading an untouched page does not set the
    // starting topic again.
    if (topic != branch->GetStartingTopic()) branch->SetStartingTopic(topic);
  }
  // Starting from the present flags keeps the bits this page has no box for; only the three
  // applied below can change. The normal box is not read, since it follows from the others.
  uint32_t flags = branch->GetBranchFlags();
  const auto apply = [&](int box, uint32_t flag) {
    flags = IsBoxChecked(window, box) ? (flags | flag) : (flags & ~flag);
  };
  apply(kTopLevelBox, VLTDialogueBranch::kFlagTopLevel);
  apply(kBlockingBox, VLTDialogueBranch::kFlagBlocking);
  apply(kExclusiveBox, VLTDialogueBranch::kFlagExclusive);
  branch->SetBranchFlags(flags);
}

// Writes the letters in the fixed order T, B, E: a top-level exclusive branch gives "TE", one
// without flags an empty string. A small buffer cuts the text but still ends it.
void VLTDialogueBranchEditor::GetFlagsText(const VLTDialogueBranch* branch, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (branch == nullptr) return;
  const uint32_t flags = branch->GetBranchFlags();
  std::snprintf(buffer, size, "%s%s%s", (flags & VLTDialogueBranch::kFlagTopLevel) != 0 ? "T" : "",
                (flags & VLTDialogueBranch::kFlagBlocking) != 0 ? "B" : "",
                (flags & VLTDialogueBranch::kFlagExclusive) != 0 ? "E" : "");
}

// Blocks until the dialog closes, so the record may live on the caller's stack. Besides 1 and 0,
// Windows returns -1 when the dialog cannot be created, so compare with 1 to detect a choice.
INT_PTR VLTDialogueBranchEditor::RunBranchPicker(HWND parent, BranchPickerRecord& record) {
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kPickerResource), parent,
                         &BranchPickerProc, reinterpret_cast<LPARAM>(&record));
}

// Disabling also clears the boxes and empties the combo, so an enabled page needs FillBranchPage
// again. Do not run ReadBranchPage on a disabled page: the cleared boxes would remove the branch's
// three flags.
void EnableBranchPage(HWND window, bool enable) {
  for (int id : {Editor::kTopLevelBox, Editor::kBlockingBox, Editor::kExclusiveBox, Editor::kNormalBox,
                 Editor::kStartingTopicCombo}) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
  if (enable) return;
  for (int id : {Editor::kTopLevelBox, Editor::kBlockingBox, Editor::kExclusiveBox, Editor::kNormalBox}) {
    SetBox(window, id, false);
  }
  SendDlgItemMessageA(window, Editor::kStartingTopicCombo, CB_RESETCONTENT, 0, 0);
}

void FillBranchPickerList(HWND window, BranchPickerRecord* record, const VLTDialogueBranch* select) {
  HWND list = GetDlgItem(window, Editor::kPickerList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (record == nullptr) return;
  // A null quest here means all quests, either because the box is clear or because the record
  // leads to no quest.
  const QRNForm* quest = IsBoxChecked(window, Editor::kCurrentQuestOnlyBox) ? RecordQuest(*record) : nullptr;
  if (quest != nullptr) {
    AddBranchRows(list, quest, record->m_category);
  } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    // Rows come out grouped by quest, as each quest triggers its own pass over all branches: 100
    // quests and 500 branches make 50,000 checks. The category filter applies here too.
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* form) -> uint32_t {
      AddBranchRows(list, form, record->m_category);
      return 1;
    });
  }
  // The lookup must follow the refill, since row numbers change with the filter. A branch no
  // longer listed falls back to row 0, and an empty list selects nothing.
  const int row = select != nullptr ? ListViewFindItemByData(list, const_cast<VLTDialogueBranch*>(select)) : -1;
  if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) SelectPickerRow(list, row >= 0 ? row : 0);
}

INT_PTR CALLBACK BranchPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      QRNDialog::CreateExtraList(window);
      // The record's address has to be stored before PickerRecord is called below; the fill would
      // get null and leave the list empty.
      if (DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window)) data->m_first = uintptr_t(lParam);
      QRNDialog::AddPopupMenu(window, Editor::kPickerMenu);
      ShowWindow(GetDlgItem(window, kUnusedTopLevelBox), SW_HIDE);
      ShowWindow(GetDlgItem(window, kUnusedCategoryBox), SW_HIDE);
      HWND list = GetDlgItem(window, Editor::kPickerList);
      // A zero mask sets the whole extended style, so styles not named here are turned off.
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      const int width = Editor::GetTopicEditorIDColumnWidth();
      ListViewInsertColumn(list, 0, "任务", width, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "Branch", width, LVCFMT_LEFT);
      ListViewInsertColumn(list, 2, "ID", 70, LVCFMT_LEFT);
      ListViewInsertColumn(list, 3, "标记", 40, LVCFMT_LEFT);
      // Checked before the first fill, because FillBranchPickerList reads the box to choose its
      // filter.
      SetBox(window, Editor::kCurrentQuestOnlyBox, true);
      BranchPickerRecord* record = PickerRecord(window);
      FillBranchPickerList(window, record, record != nullptr ? record->m_select : nullptr);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(Editor::kPickerList)) return FALSE;
      switch (header->code) {
        case LVN_GETDISPINFOA:
          ShowBranchCell(reinterpret_cast<NMLVDISPINFOA*>(header));
          return TRUE;
        case NM_DBLCLK:
          ChooseBranches(window);
          return TRUE;
        // A dialog procedure's TRUE only says the message was handled; the list reads its answer
        // from DWLP_MSGRESULT, where TRUE cancels the label edit.
        case LVN_BEGINLABELEDITA:
          // Branches are renamed on the dialogue panel, not here.
          SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
          return TRUE;
        case NM_RCLICK: {
          DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, Editor::kPickerMenu);
          if (menu == nullptr || menu->m_subMenu == nullptr) return TRUE;
          POINT cursor{};
          GetCursorPos(&cursor);
          QRNDialog::TrackSelectedFormPopupMenu(menu->m_subMenu, cursor, window, header->hwndFrom);
          return TRUE;
        }
        // The drawing code's result must also go through DWLP_MSGRESULT, as it tells the list
        // which drawing steps to report next.
        case NM_CUSTOMDRAW:
          SetWindowLongPtrA(window, DWLP_MSGRESULT,
                            QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
          return TRUE;
        case LVN_GETINFOTIPA:
          QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_COMMAND: {
      const uint32_t command = LOWORD(wParam);
      if (command == kBranchPickerOK) {
        ChooseBranches(window);
        return TRUE;
      }
      // Leaves the record's chosen branches untouched.
      if (command == kBranchPickerCancel) {
        EndDialog(window, 0);
        return TRUE;
      }
      if (command == uint32_t(Editor::kCurrentQuestOnlyBox)) {
        if (HIWORD(wParam) == BN_CLICKED) {
          HWND list = GetDlgItem(window, Editor::kPickerList);
          // The selected branch is read before the call empties the list, so it stays selected if
          // the new filter still shows it.
          FillBranchPickerList(window, PickerRecord(window),
                               static_cast<const VLTDialogueBranch*>(ListViewGetSelectedData(list)));
        }
        return TRUE;
      }
      if (QRNDialog::IsFormListMenuCommand(command)) {
        QRNDialog::HandleFormListMenuCommandForSelection(GetDlgItem(window, Editor::kPickerList), command);
        return TRUE;
      }
      return FALSE;
    }
    // Frees the extra data only as the window goes away, since every PickerRecord call depends on
    // it. The record itself belongs to the caller.
    case WM_DESTROY:
      QRNDialog::DestroyExtraList(window);
      return FALSE;
    default:
      return FALSE;
  }
}
