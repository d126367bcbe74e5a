#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Mondrel/QRNForms/FormComponents/ComponentCallbackRows.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <cstdio>


void QRNReactionForm::RemoveEntry(uint32_t index) {
  if (index < m_reactions.size()) {
    m_reactions.erase(m_reactions.begin() + index);
  }
}

int32_t QRNReactionForm::GetCombatReaction(const QRNForm* form) const {
  if (form == nullptr) {
    return 0;
  }
  for (const ReactionEntry& entry : m_reactions) {
    if (entry.m_form == form) return entry.m_combatReaction;
  }
  return 0;
}

void QRNReactionForm::CopyComponent(BaseFormComponent* source) {
  const QRNReactionForm* other = dynamic_cast<QRNReactionForm*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  if (owner != nullptr) {
    for (const ReactionEntry& entry : m_reactions) {
      if (entry.m_form != nullptr) entry.m_form->RemoveFormUser(owner);
    }
  }
  m_reactions = other->m_reactions;
  if (owner != nullptr) {
    for (const ReactionEntry& entry : m_reactions) {
      if (entry.m_form != nullptr) entry.m_form->AddFormUser(owner);
    }
  }
}

bool QRNReactionForm::CompareComponent(BaseFormComponent* other) {
  const QRNReactionForm* theirs = dynamic_cast<QRNReactionForm*>(other);
  if (theirs == nullptr || theirs->m_reactions.size() != m_reactions.size()) {
    return true;
  }
  for (size_t i = 0; i < m_reactions.size(); ++i) {
    const ReactionEntry& a = m_reactions[i];
    const ReactionEntry& b = theirs->m_reactions[i];
    if (a.m_form != b.m_form || a.m_modifier != b.m_modifier || a.m_combatReaction != b.m_combatReaction) {
      return true;
    }
  }
  return false;
}

void QRNReactionForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
  std::erase_if(m_reactions, [deletedForm](const ReactionEntry& entry) { return entry.m_form == deletedForm; });
}

bool QRNReactionForm::FailsCheckIn(const QRNForm* form, const QRNFormList* list) const {
  if (form == nullptr || (form->GetFlags() & QRNForm::kFlagMasterFile) != 0) {
    return false;
  }
  const QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  const QRNFile* active = handler != nullptr ? handler->GetActiveFile() : nullptr;
  if (active == nullptr || (form->GetFormID() >> 24) != active->GetLoadIndex()) {
    return false;
  }
  return list == nullptr || !list->Contains(const_cast<QRNForm*>(form));
}

bool QRNReactionForm::CheckComponentReferences(const QRNFormList* list) {
  for (const ReactionEntry& entry : m_reactions) {
    if (FailsCheckIn(entry.m_form, list)) return false;
  }
  return true;
}

void QRNReactionForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  for (const ReactionEntry& entry : m_reactions) {
    if (FailsCheckIn(entry.m_form, list)) {
      QXString text;
      text.Format("(%08X) '%s', ", entry.m_form->GetFormID(), entry.m_form->GetEditorID().c_str());
      message.Append(text.c_str());
    }
  }
}

bool QRNReactionForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, kListControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_LIST control for QRNReactionForm form component.");
    return false;
  }
  if (GetDlgItem(window, kTargetComboControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_FACTION control for QRNReactionForm form component.");
    return false;
  }
  if (GetDlgItem(window, kModifierControl) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_REACTION_VALUE control for QRNReactionForm form component.");
    return false;
  }
  return true;
}

void QRNReactionForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kXNAM) {
    return;
  }
  uint8_t bytes[12] = {};
  if (!ReadComponentChunk(file, bytes, sizeof(bytes))) {
    return;
  }
  const bool swap = file->NeedsByteSwap();
  ReactionEntry entry;
  entry.m_form = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(bytes, swap)));
  entry.m_modifier = int32_t(QRNRecordBuffer::GetUInt32(bytes + 4, swap));
  entry.m_combatReaction = int32_t(QRNRecordBuffer::GetUInt32(bytes + 8, swap));
  m_reactions.push_back(entry);
}

void QRNReactionForm::SaveChunks() const {
  for (const ReactionEntry& entry : m_reactions) {
    if (entry.m_form != nullptr && entry.m_form->IsDeleted()) {
      continue;
    }
    uint8_t bytes[12];
    QRNRecordBuffer::PutUInt32(bytes, entry.m_form != nullptr ? entry.m_form->GetFormID() : 0, false);
    QRNRecordBuffer::PutUInt32(bytes + 4, uint32_t(entry.m_modifier), false);
    QRNRecordBuffer::PutUInt32(bytes + 8, uint32_t(entry.m_combatReaction), false);
    QRNRecordBuffer::AddThreeWordChunk(kXNAM, bytes, false);
  }
}

void QRNReactionForm::InitItem(QRNForm* owner) {
  for (size_t i = 0; i < m_reactions.size();) {
    ReactionEntry& entry = m_reactions[i];
    uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(entry.m_form));
    if (owner != nullptr) {
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Form (%08X) not found for reaction of pForm (%08X) '%s'.\r\n", formID,
                    owner != nullptr ? owner->GetFormID() : 0u, owner != nullptr ? owner->GetEditorID().c_str() : "");
      m_reactions.erase(m_reactions.begin() + i);
      continue;
    }
    entry.m_form = form;
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
    ++i;
  }
}

QRNForm* QRNReactionForm::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

// ---- page of the faction dialog ------------------------------------------------------

namespace {
constexpr int kReactionButtons[] = {QRNReactionForm::kNeutralButton, QRNReactionForm::kEnemyButton,
                                    QRNReactionForm::kAllyButton, QRNReactionForm::kFriendButton};
constexpr const char* kReactionNames[] = {"Neutral", "Enemy", "Ally", "Friend"};

DialogExtraReactionData* GetReactionData(HWND window) {
  return static_cast<DialogExtraReactionData*>(QRNDialog::GetExtraData(window, kDialogExtraReactionData));
}

int CompareText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : static_cast<unsigned char>(*a);
    const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : static_cast<unsigned char>(*b);
    if (ca != cb || ca == 0) return ca < cb ? -1 : ca > cb ? 1 : 0;
  }
}

void SendListKey(HWND window, int control, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(window, control);
  down.hdr.idFrom = UINT_PTR(control);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(control), LPARAM(&down));
}

void ShowReactionText(NMLVDISPINFOA* info) {
  const ReactionEntry* entry = reinterpret_cast<const ReactionEntry*>(info->item.lParam);
  if (entry == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  info->item.pszText[0] = '\0';
  if (info->item.iSubItem == 0) {
    if (entry->m_form != nullptr) std::snprintf(info->item.pszText, size, "%s", entry->m_form->GetEditorID().c_str());
  } else if (info->item.iSubItem == 1) {
    std::snprintf(info->item.pszText, size, "%i", int(entry->m_modifier));
  } else if (info->item.iSubItem == 2 && entry->m_combatReaction >= 0 && entry->m_combatReaction <= 3) {
    std::snprintf(info->item.pszText, size, "%s", kReactionNames[entry->m_combatReaction]);
  }
}
}  // namespace

int CALLBACK CompareReactionListItems(LPARAM first, LPARAM second, LPARAM key) {
  const ReactionEntry* a = reinterpret_cast<const ReactionEntry*>(first);
  const ReactionEntry* b = reinterpret_cast<const ReactionEntry*>(second);
  int answer = 1;
  const LPARAM column = key < 0 ? -key : key;
  if (a == nullptr || b == nullptr) {
    answer = 1;
  } else if (column == 1) {
    if (a->m_form == nullptr) {
      answer = 0;
    } else if (b->m_form == nullptr) {
      answer = -1;
    } else {
      answer = CompareText(a->m_form->GetEditorID().c_str(), b->m_form->GetEditorID().c_str());
    }
  } else if (column == 2) {
    answer = a->m_modifier == b->m_modifier ? 0 : a->m_modifier < b->m_modifier ? -1 : 1;
  }
  return key < 0 ? -answer : answer;
}

void QRNReactionForm::RemoveEntry(const ReactionEntry* entry) {
  if (entry == nullptr || m_reactions.empty() || entry < m_reactions.data() ||
      entry >= m_reactions.data() + m_reactions.size()) {
    return;
  }
  RemoveEntry(uint32_t(entry - m_reactions.data()));
}

void QRNReactionForm::SetupReactionListColumns(HWND list) const {
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const char* first = m_targetFormType == kFormTypeFACT ? "阵营" : m_targetFormType == kFormTypeRACE ? "种族" : "Group";
  ListViewInsertColumn(list, 0, first, int(width * 0.7), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Mod", int(width * 0.15), LVCFMT_LEFT);
  if (m_targetFormType == kFormTypeFACT) {
    ListViewInsertColumn(list, 2, "Combat", int(width * 0.7), LVCFMT_LEFT);
  }
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

void QRNReactionForm::FillReactionList(HWND list) {
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (ReactionEntry& entry : m_reactions) {
    InsertComponentCallbackRow(list, &entry, m_targetFormType == kFormTypeFACT ? 3 : 2);
  }
  SendMessageA(list, LVM_SORTITEMS, WPARAM(GetWindowLongPtrA(list, GWLP_USERDATA)), LPARAM(&CompareReactionListItems));
}

void QRNReactionForm::EnableEntryControls(HWND window, bool enable) {
  for (int id : {kTargetComboControl, kModifierControl, kNeutralButton, kEnemyButton, kAllyButton, kFriendButton}) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}

void QRNReactionForm::ShowEntry(HWND window, ReactionEntry* entry) {
  for (int id : kReactionButtons) CheckDlgButton(window, id, BST_UNCHECKED);
  HWND combo = GetDlgItem(window, kTargetComboControl);
  EnableEntryControls(window, entry != nullptr);
  if (entry == nullptr) {
    ComboBoxSetCurSel(combo, 0);
    SetDlgItemInt(window, kModifierControl, 0, TRUE);
    CheckDlgButton(window, kNeutralButton, BST_CHECKED);
    return;
  }
  ComboBoxSelectByData(combo, entry->m_form);
  SetDlgItemInt(window, kModifierControl, UINT(entry->m_modifier), TRUE);
  if (entry->m_combatReaction < 0 || entry->m_combatReaction > 3) entry->m_combatReaction = 0;
  CheckDlgButton(window, kReactionButtons[entry->m_combatReaction], BST_CHECKED);
}

void QRNReactionForm::LoadDialog(HWND window) {
  if (window == nullptr) {
    return;
  }
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  BaseExtraList* extra = QRNDialog::GetExtraList(window);
  DialogExtraReactionData* data = GetReactionData(window);
  if (data == nullptr && extra != nullptr) {
    data = static_cast<DialogExtraReactionData*>(extra->AddExtra(new DialogExtraReactionData));
  }
  AttachComponentPopupMenu(window, kPopupMenu);
  HWND list = GetDlgItem(window, kListControl);
  SetupReactionListColumns(list);
  FillReactionList(list);
  QRNDialog::FillFormComboBox(GetDlgItem(window, kTargetComboControl), m_targetFormType, true, false, nullptr,
                              nullptr, nullptr, nullptr);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  if (data != nullptr) {
    data->m_pointer = nullptr;
    data->m_index = -1;
  }
  ShowEntry(window, nullptr);
}

bool QRNReactionForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                   INT_PTR* result) {
  DialogExtraReactionData* data = GetReactionData(window);
  if (data == nullptr) {
    return false;
  }
  HWND list = GetDlgItem(window, kListControl);
  ReactionEntry* selected = static_cast<ReactionEntry*>(data->m_pointer);
  bool handled = false;
  if (message == WM_NOTIFY && lParam != 0) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kListControl)) {
      return false;
    }
    handled = true;
    switch (header->code) {
      case LVN_ITEMCHANGED: {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) {
          return false;
        }
        SetFocus(list);
        data->m_pointer = ListViewGetItemData(list, change->iItem);
        data->m_index = change->iItem;
        ShowEntry(window, static_cast<ReactionEntry*>(data->m_pointer));
        break;
      }
      case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
        if (key == VK_INSERT) {
          ReactionEntry entry;
          if (selected != nullptr) {
            entry = *selected;
          } else {
            entry.m_form = QRNDialog::GetDialogForm(window);
            if (entry.m_form == nullptr) {
              entry.m_form = static_cast<QRNForm*>(ComboBoxGetItemData(GetDlgItem(window, kTargetComboControl), 0));
            }
          }
          m_reactions.push_back(entry);
          ReactionEntry* added = &m_reactions.back();
          data->m_pointer = nullptr;
          data->m_index = -1;
          FillReactionList(list);
          SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
          ListViewClickItem(list, ListViewFindItemByData(list, added));
        } else if (key == VK_DELETE) {
          const int row = ListViewGetSelectedIndex(list);
          if (row >= 0) {
            RemoveEntry(static_cast<const ReactionEntry*>(ListViewGetItemData(list, row)));
            data->m_pointer = nullptr;
            data->m_index = -1;
            FillReactionList(list);
            SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
            const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            if (row < count) {
              ListViewClickItem(list, row);
            } else {
              ShowEntry(window, nullptr);
            }
          }
        } else {
          return false;
        }
        break;
      }
      case LVN_GETDISPINFOA:
        ShowReactionText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        break;
      case LVN_COLUMNCLICK: {
        const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
        LONG_PTR key = click->iSubItem + 1;
        if (GetWindowLongPtrA(list, GWLP_USERDATA) == key) key = -key;
        SetWindowLongPtrA(list, GWLP_USERDATA, key);
        SendMessageA(list, LVM_SORTITEMS, WPARAM(key), LPARAM(&CompareReactionListItems));
        break;
      }
      case NM_RCLICK:
        ShowComponentPopupMenu(window, kPopupMenu, kListControl);
        break;
      default:
        return false;
    }
  } else if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The menu's commands belong to the list only when it was opened over the list: the
    // same commands of other components' menus in the dialog are left to them.
    const int menuControl = GetComponentPopupMenuControl(window, kPopupMenu);
    if ((id == kListMenuNewCommand || id == kListMenuDeleteCommand) && menuControl == kListControl) {
      SendListKey(window, menuControl, id == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
      SetComponentPopupMenuControl(window, kPopupMenu, 0);
      handled = true;
    } else if (selected == nullptr) {
      return false;
    } else if (id == kModifierControl && code == EN_KILLFOCUS) {
      selected->m_modifier = int32_t(GetDlgItemInt(window, kModifierControl, nullptr, TRUE));
      const int row = ListViewFindItemByData(list, selected);
      SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      handled = true;
    } else if (code == BN_CLICKED &&
               (id == kNeutralButton || id == kEnemyButton || id == kAllyButton || id == kFriendButton)) {
      for (int position = 0; position < 4; ++position) {
        if (kReactionButtons[position] == id) {
          selected->m_combatReaction = position;
        } else {
          CheckDlgButton(window, kReactionButtons[position], BST_UNCHECKED);
        }
      }
      handled = true;
    } else if (id == kTargetComboControl && code == CBN_SELCHANGE) {
      HWND combo = GetDlgItem(window, kTargetComboControl);
      int index = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
      if (index < 0) index = 0;
      selected->m_form = static_cast<QRNForm*>(ComboBoxGetItemData(combo, index));
      const int row = ListViewFindItemByData(list, selected);
      SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      handled = true;
    }
  }
  if (handled && result != nullptr) {
    *result = 0;
  }
  return handled;
}
