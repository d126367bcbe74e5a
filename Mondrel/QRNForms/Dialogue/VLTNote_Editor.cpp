/*
 * Runs the note dialog's editor side: messages enter through HandleMessage, which offers them to
 * the owner quests' list, the drop code and the command code before the note's text, image and
 * base class. The note is the single source of truth. Handlers change it first and then rebuild
 * the list or the content controls from it. The list window keeps its own sort state in its user
 * data, and each row carries a quest pointer that is checked against the note before use. Install
 * must have run before the note class can reach this code.
 */
#include "Mondrel/QRNForms/Dialogue/VLTNote_Editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/FormEnumString.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using NoteEditor = VLTNoteEditor;

// The sort state kept in the list's user data: 1 + column, negative for descending.
int32_t SortState(HWND list) {
  // A window nothing was stored in reads 0. That is no valid state, since 1 + column starts at 1
  // and negating 0 could not reverse the order, so it counts as column 0 ascending.
  const auto value = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  return value != 0 ? value : 1;
}

// Every form of the type, for the pickers.
QXTArray<QRNForm*> FormsOfType(uint8_t formType) {
  // Stays empty when there is no data handler, which InsertOwnerQuest takes as nothing to pick
  // from.
  QXTArray<QRNForm*> forms;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(formType, [&forms](QRNForm* form) -> uint32_t {
      if (form != nullptr) forms.Add(form);
      return 1;
    });
  }
  return forms;
}

// One row per owner quest, in the list's sort order.
void FillOwnerQuestRows(const VLTNote& note, HWND list) {
  // Sorting happens in this copy, so the note keeps its own quest order whatever header was
  // clicked.
  std::vector<QRNForm*> rows;
  for (QRNForm* quest : note.GetOwnerQuests()) {
    if (quest != nullptr) rows.push_back(quest);
  }
  const int32_t state = SortState(list);
  // Stable, so quests that compare equal stay in the note's order in both directions.
  std::stable_sort(rows.begin(), rows.end(), [state](const QRNForm* a, const QRNForm* b) {
    return NoteEditor::CompareOwnerQuestItems(a, b, state) < 0;
  });
  // The rows are thrown away and made anew, which also drops the selection. Callers that want a
  // selected row must set it afterwards.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (QRNForm* quest : rows) ListViewInsertCallbackRow(list, quest, 1, -1);
}

void SetupOwnerQuestList(HWND list) {
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  // The message answers zero once no column is left, so setting up the same list again does not
  // add a second column.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is kept free, so a long list needs no horizontal one: a client
  // width of 300 with a 17 pixel bar gives a column of 283.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  ListViewInsertColumn(list, 0, "Owner Quest", width, LVCFMT_LEFT);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// The row's quest when it is still one of the note's.
QRNForm* OwnerQuestOfRow(const VLTNote& note, const void* data) {
  // The row's pointer is only compared, not followed, so a row whose quest has left the note gives
  // null instead of reaching a form that may be gone.
  for (QRNForm* quest : note.GetOwnerQuests()) {
    if (quest != nullptr && quest == data) return quest;
  }
  return nullptr;
}

void InsertOwnerQuest(VLTNote& note, HWND window, HWND list) {
  QXTArray<QRNForm*> quests = FormsOfType(kFormTypeQUST);
  if (quests.GetSize() == 0) return;
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, nullptr, &quests, nullptr, nullptr, false);
  // The three tests cover a cancelled picker, a form of another type and a quest the note already
  // has. In each case the note and the rows stay as they are.
  if (chosen == nullptr || chosen->GetFormType() != kFormTypeQUST || note.GetOwnerQuests().Contains(chosen)) return;
  note.AddOwnerQuest(chosen);
  FillOwnerQuestRows(note, list);
}

void DeleteSelectedOwnerQuests(VLTNote& note, HWND list) {
  int lastRemoved = -1;
  // Each search starts after row - 1, which is the deleted row's own index, because the following
  // rows have moved up by one. With rows 2 and 4 selected, 2 goes, the old 4 is found at 3 and
  // goes too, and the next search from 3 finds nothing.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED))) {
    // The quest is fetched before its row is deleted, as the row's data goes with the row.
    QRNForm* quest = OwnerQuestOfRow(note, ListViewGetItemData(list, row));
    SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
    if (quest != nullptr) note.RemoveOwnerQuest(quest);
    lastRemoved = row;
  }
  if (lastRemoved < 0) return;
  FillOwnerQuestRows(note, list);
  // The refill cleared the selection, so the row now at the last removed index is clicked. In the
  // example of rows 2 and 4 that is index 3, the old row 5.
  ListViewClickItem(list, lastRemoved);
}

// False means the notification was not used here, and HandleMessage then passes it on to the
// note's components and base class.
bool HandleOwnerQuestNotify(VLTNote& note, HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      const QRNForm* quest = OwnerQuestOfRow(note, reinterpret_cast<const void*>(info->item.lParam));
      if (quest == nullptr) return false;
      // The list owns the text buffer and states its size. A longer editor ID is cut to fit, with
      // its terminator kept inside cchTextMax.
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", quest->GetFormEditorID());
      }
      out = 0;
      return true;
    }
    case LVN_COLUMNCLICK: {
      // The sorted column again reverses the order.
      const int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
      const int32_t state = SortState(list);
      // From state 1, a click on column 0 gives column 1, which matches, so the state becomes -1.
      // The next click matches -column and turns it back to 1.
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(state == column || state == -column ? -state : column));
      FillOwnerQuestRows(note, list);
      out = 0;
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        InsertOwnerQuest(note, window, list);
      } else if (key == VK_DELETE) {
        DeleteSelectedOwnerQuests(note, list);
      } else {
        return false;
      }
      out = 0;
      return true;
    }
    case NM_RCLICK: {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, NoteEditor::kOwnerQuestMenu);
      if (menu == nullptr) return false;
      // Marks the menu as opened over this list. HandleNoteCommand looks for the mark, because the
      // menu's command arrives later as a plain WM_COMMAND that does not tell where the menu was
      // opened.
      menu->m_reserved = uint32_t(NoteEditor::kOwnerQuestList);
      QRNDialog::TrackPopupMenuAtCursor(window, NoteEditor::kOwnerQuestMenu);
      out = 0;
      return true;
    }
    default:
      return false;
  }
}

void ShowControls(HWND window, std::initializer_list<int> ids, bool show) {
  for (int id : ids) {
    if (HWND control = GetDlgItem(window, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  }
}

// The text and image release their controls before the type changes.
void ChangeNoteType(VLTNote& note, HWND window, int8_t type) {
  if (QRNDescription* text = note.GetText()) text->CloseComponentDialog(window);
  if (QRNTexture* image = note.GetImage()) image->CloseComponentDialog(window);
  // The type must be set before the controls are shown, since ShowTypeControls reads it back from
  // the note.
  note.SetNoteType(type);
  NoteEditor::ShowTypeControls(&note, window);
}

bool HandleNoteCommand(VLTNote& note, HWND window, WPARAM wParam, LPARAM lParam) {
  const int control = LOWORD(wParam);
  const int code = HIWORD(wParam);
  HWND list = GetDlgItem(window, NoteEditor::kOwnerQuestList);
  // A menu command has a zero lParam while a control's notification carries its window handle, so
  // a control with the same ID does not get in here.
  if (lParam == 0 && (control == NoteEditor::kNewCommand || control == NoteEditor::kDeleteCommand)) {
    // Only a menu opened over the owner quests' list acts on it.
    DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, NoteEditor::kOwnerQuestMenu);
    if (menu == nullptr || menu->m_reserved != uint32_t(NoteEditor::kOwnerQuestList) || list == nullptr) return false;
    // The mark serves one command. Without clearing it, a later command with the same ID could act
    // on the list again.
    menu->m_reserved = 0;
    if (control == NoteEditor::kNewCommand) {
      InsertOwnerQuest(note, window, list);
    } else {
      DeleteSelectedOwnerQuests(note, list);
    }
    return true;
  }
  if (code == BN_CLICKED) {
    const struct {
      int radio;
      int8_t type;
    } radios[] = {{NoteEditor::kSoundRadio, VLTNote::kTypeSound},
                  {NoteEditor::kImageRadio, VLTNote::kTypeImage},
                  {NoteEditor::kTextRadio, VLTNote::kTypeText},
                  {NoteEditor::kVoiceRadio, VLTNote::kTypeVoice}};
    for (const auto& radio : radios) {
      if (control != radio.radio) continue;
      ChangeNoteType(note, window, radio.type);
      return true;
    }
    if (control == NoteEditor::kSoundButton && note.GetNoteType() == VLTNote::kTypeSound) {
      QXTArray<QRNForm*> sounds = FormsOfType(kFormTypeSNDR);
      // A cancelled picker answers no form, which clears the sound.
      QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, note.GetSound(), &sounds, nullptr, nullptr, false);
      // A form of any type but SNDR is treated like no choice.
      note.SetSound(chosen != nullptr && chosen->GetFormType() == kFormTypeSNDR ? chosen : nullptr);
      SetDlgItemToForm(note.GetSound(), window, NoteEditor::kSoundButton);
      return true;
    }
  }
  if (code == CBN_SELCHANGE && (control == NoteEditor::kTopicCombo || control == NoteEditor::kSpeakerCombo)) {
    // The combo's item data are the form pointers ShowTypeControls selects by.
    auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, control)));
    if (control == NoteEditor::kTopicCombo) {
      note.SetTopic(chosen);
    } else {
      note.SetSpeaker(chosen);
    }
    return true;
  }
  return false;
}

bool TakeDroppedQuests(VLTNote& note, HWND list, LPARAM lParam) {
  if (list == nullptr || lParam == 0) return false;
  RECT rect{};
  GetWindowRect(list, &rect);
  // Both the point and the rectangle are in screen coordinates. A drop outside the list is left
  // alone, with the drag group still filled for another taker.
  if (!PtInRect(&rect, *reinterpret_cast<const POINT*>(lParam))) return false;
  // A copy: the group may change while quests are added.
  const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
  ObjectWindow::GetDragGroup().Clear(false);
  for (QRNForm* form : dropped) {
    // Forms of other types in a mixed group are passed over, and the drop still counts as taken.
    if (form != nullptr && form->GetFormType() == kFormTypeQUST) note.AddOwnerQuest(form);
  }
  FillOwnerQuestRows(note, list);
  return true;
}

}  // namespace

void VLTNoteEditor::Install() {
  VLTNote::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTNote::SetDialogFunctions(functions);
}

int VLTNoteEditor::CompareOwnerQuestItems(const QRNForm* a, const QRNForm* b, int32_t sortState) {
  // Undoes the 1 + column coding: states 1 and -1 both give column 0, and the sign is applied to
  // the finished result.
  const int32_t column = (sortState < 0 ? -sortState : sortState) - 1;
  const int order = column == 0 ? strcasecmp(a->GetFormEditorID(), b->GetFormEditorID()) : 1;
  return sortState < 0 ? -order : order;
}

void VLTNoteEditor::ShowTypeControls(VLTNote* note, HWND window) {
  // Cleared first, so one button at most ends up checked. A type outside the four leaves them all
  // unchecked and every content control hidden.
  for (int radio : {kSoundRadio, kImageRadio, kTextRadio, kVoiceRadio}) CheckDlgButton(window, radio, BST_UNCHECKED);
  const int8_t type = note->GetNoteType();
  ShowControls(window, {kSoundButton, kSoundLabel}, type == VLTNote::kTypeSound);
  ShowControls(window, {kImagePathControl, kImageBrowseButton, kImageCaption, kImagePreview, kImageFrame},
               type == VLTNote::kTypeImage);
  ShowControls(window, {kTextEdit}, type == VLTNote::kTypeText);
  ShowControls(window, {kTopicLabel, kSpeakerLabel, kTopicCombo, kSpeakerCombo}, type == VLTNote::kTypeVoice);
  if (type == VLTNote::kTypeSound) {
    SetDlgItemToForm(note->GetSound(), window, kSoundButton);
    CheckDlgButton(window, kSoundRadio, BST_CHECKED);
  } else if (type == VLTNote::kTypeImage) {
    // Without an image an empty one fills the controls, so they show nothing.
    QRNTexture empty;
    QRNTexture* image = note->GetImage() != nullptr ? note->GetImage() : &empty;
    // The control IDs must be set before LoadDialog, which has no other way to learn which
    // controls to fill.
    image->SetControlIds(kImagePathControl, kImageBrowseButton, kImagePreview);
    image->LoadDialog(window);
    CheckDlgButton(window, kImageRadio, BST_CHECKED);
  } else if (type == VLTNote::kTypeText) {
    QRNDescription empty;
    QRNDescription* text = note->GetText() != nullptr ? note->GetText() : &empty;
    text->SetControlID(kTextEdit);
    text->LoadDialog(window);
    CheckDlgButton(window, kTextRadio, BST_CHECKED);
  } else if (type == VLTNote::kTypeVoice) {
    HWND topics = GetDlgItem(window, kTopicCombo);
    HWND speakers = GetDlgItem(window, kSpeakerCombo);
    if (topics != nullptr) {
      // Filled before selecting, since the note's topic can be found only among items already in
      // the combo.
      QRNDialog::FillFormComboBox(topics, kFormTypeDIAL, true, true, nullptr, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(topics, note->GetTopic());
    }
    if (speakers != nullptr) {
      QRNDialog::FillFormComboBox(speakers, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(speakers, note->GetSpeaker());
    }
    CheckDlgButton(window, kVoiceRadio, BST_CHECKED);
  }
}

void VLTNoteEditor::SetFormDialog(VLTNote* note, HWND window) {
  ShowTypeControls(note, window);
  if (HWND list = GetDlgItem(window, kOwnerQuestList)) {
    SetupOwnerQuestList(list);
    FillOwnerQuestRows(*note, list);
  }
  // Looked up first, so filling the same window twice adds the menu once.
  if (QRNDialog::FindPopupMenu(window, kOwnerQuestMenu) == nullptr) QRNDialog::AddPopupMenu(window, kOwnerQuestMenu);
  note->QRNBoundObject::SetFormDialog(window);
}

void VLTNoteEditor::GetFormDialog(VLTNote* note, HWND window) {
  note->QRNBoundObject::GetFormDialog(window);
  if (QRNDescription* text = note->GetText()) text->GetComponentDialog(window);
  if (QRNTexture* image = note->GetImage()) image->GetComponentDialog(window);
}

void VLTNoteEditor::CloseFormDialog(VLTNote* note, HWND window) {
  note->QRNBoundObject::CloseFormDialog(window);
  if (QRNDescription* text = note->GetText()) text->CloseComponentDialog(window);
  if (QRNTexture* image = note->GetImage()) image->CloseComponentDialog(window);
}

bool VLTNoteEditor::HandleMessage(VLTNote* note, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  INT_PTR ignored = 0;
  INT_PTR& out = result != nullptr ? *result : ignored;
  HWND list = GetDlgItem(window, kOwnerQuestList);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Compared by window handle, so notifications of other lists in the dialog go on to the
      // components below.
      if (header != nullptr && list != nullptr && header->hwndFrom == list &&
          HandleOwnerQuestNotify(*note, window, header, out)) {
        return true;
      }
      break;
    }
    case WM_COMMAND:
      if (HandleNoteCommand(*note, window, wParam, lParam)) {
        out = 0;
        return true;
      }
      break;
    case QRNDialog::kAcceptsFormDropMessage:
      // While dragging, the owner quests' list takes quests only.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        // The low byte of wParam holds the dragged form's type. The message is handled either way,
        // and the answer 1 or 0 tells whether the drop is welcome.
        out = (wParam & 0xFF) == kFormTypeQUST ? 1 : 0;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (TakeDroppedQuests(*note, list, lParam)) {
        out = 0;
        return true;
      }
      break;
    default:
      break;
  }
  // The base class comes last, so the text and then the image can claim a message before it.
  if (QRNDescription* text = note->GetText()) {
    if (text->HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  }
  if (QRNTexture* image = note->GetImage()) {
    if (image->HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  }
  return note->QRNBoundObject::HandleDialogMessage(window, message, wParam, lParam, result);
}
