/*
 * Runs the page on which a quest's objectives and their targets are edited. Setup prepares the
 * controls and shows the first objective; HandleMessage then passes messages down from the
 * objective list and fields to the target panel and at last to the conditions panel, and Close
 * writes back what is still in the target's controls. The selected rows are the only record of
 * what is being edited, so alias and compass values must be stored before a refill or another
 * objective replaces them. Menu commands for new and delete are replayed as key presses, which
 * gives both one path.
 */
#include "Mondrel/QRNForms/Quests/QuestObjectivesPage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_objectives_page {

using Page = QuestObjectivesPage;

// New and delete serve the menus of both lists; the control that opened the menu tells them apart.
constexpr int kNewCommand = 249;
constexpr int kDeleteCommand = 251;
constexpr int kCopyCommand = 40410;
constexpr int kPasteCommand = 40613;

// The page's data: the target remembered by Copy (word 0); forgotten when
// it is deleted, with its objective, or when the page closes.
DialogExtraQuestStageData* PageData(HWND dialog) {
  // Null before Setup has added the data and after Close has removed it; the helpers below then do
  // nothing.
  return static_cast<DialogExtraQuestStageData*>(QRNDialog::GetExtraData(dialog, kDialogExtraQuestStageData));
}
QRNQuestTarget* CopiedTarget(HWND dialog) {
  const DialogExtraQuestStageData* data = PageData(dialog);
  return data != nullptr ? reinterpret_cast<QRNQuestTarget*>(data->m_words[0]) : nullptr;
}
void SetCopiedTarget(HWND dialog, QRNQuestTarget* target) {
  if (DialogExtraQuestStageData* data = PageData(dialog)) data->m_words[0] = reinterpret_cast<uintptr_t>(target);
}
void ForgetCopiedTargetOf(HWND dialog, const QRNQuestObjective* objective) {
  // Must run while the objective still has its targets, as it compares their pointers with the
  // copied one.
  const QRNQuestTarget* copied = CopiedTarget(dialog);
  if (copied == nullptr || objective == nullptr) return;
  for (uint32_t i = 0; i < objective->GetTargetCount(); ++i) {
    if (objective->GetTarget(i) == copied) SetCopiedTarget(dialog, nullptr);
  }
}

HWND PageItem(HWND dialog, int id) { return GetDlgItem(dialog, id); }
// The panel may be missing when Setup could not create it; its list stands for the whole panel.
bool HasConditionsPanel(HWND dialog) { return PageItem(dialog, kConditionsPanelList) != nullptr; }

QRNQuestTarget* SelectedTarget(HWND dialog) {
  return static_cast<QRNQuestTarget*>(ListViewGetSelectedData(PageItem(dialog, Page::kTargetList)));
}

void RefillTargets(HWND dialog, QRNQuestObjective* objective, QRNQuestTarget* selected) {
  HWND list = PageItem(dialog, Page::kTargetList);
  if (list == nullptr) return;
  // The scroll position is saved because emptying the list loses it.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Returns before ShowTarget, so callers with no objective must reset the panel themselves, as
  // ShowObjective does.
  if (objective == nullptr) return;
  for (uint32_t i = 0; i < objective->GetTargetCount(); ++i) ListViewInsertCallbackRow(list, objective->GetTarget(i), 2, -1);
  if (top > 0) ListViewScrollToItem(list, top);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
  // Called directly, as no row gets selected when selected is null and the panel would keep the
  // old target.
  Page::ShowTarget(dialog, selected);
}

// 2 of the page: the target panel reset, then the objective's controls and targets.
void ShowObjective(HWND dialog, QRNQuest* quest, QRNQuestObjective* objective) {
  Page::ShowTarget(dialog, nullptr);
  const bool first = quest != nullptr && quest->GetObjectiveAt(0) == objective;
  if (objective == nullptr) {
    SetDlgItemTextA(dialog, Page::kIndexEdit, "");
    SetDlgItemTextA(dialog, Page::kTextEdit, "");
    CheckDlgButton(dialog, Page::kOrBox, BST_UNCHECKED);
  } else {
    SetDlgItemInt(dialog, Page::kIndexEdit, objective->GetIndex(), FALSE);
    CheckDlgButton(dialog, Page::kOrBox, objective->IsOrWithPrevious() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(dialog, Page::kTextEdit, objective->GetDisplayText().GetText());
  }
  // The first objective has none before it to be joined with, so its OR box is disabled, as it is
  // with no objective.
  EnableWindow(PageItem(dialog, Page::kOrBox), objective != nullptr && !first ? TRUE : FALSE);
  RefillTargets(dialog, objective, nullptr);
}

void ShowObjectiveText(NMLVDISPINFOA* info) {
  const auto* objective = reinterpret_cast<const QRNQuestObjective*>(info->item.lParam);
  // The list asks for one cell at a time and lends the buffer; longer text is cut to its size.
  if (objective == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0: std::snprintf(info->item.pszText, size, "%d", int(objective->GetIndex())); break;
    case 1: std::snprintf(info->item.pszText, size, "%s", objective->IsOrWithPrevious() ? "OR" : ""); break;
    case 2: std::snprintf(info->item.pszText, size, "%s", objective->GetDisplayText().GetText()); break;
    default: info->item.pszText[0] = '\0'; break;
  }
}

void ShowTargetText(NMLVDISPINFOA* info) {
  const auto* target = reinterpret_cast<const QRNQuestTarget*>(info->item.lParam);
  if (target == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info->item.cchTextMax);
  if (info->item.iSubItem == 0) {
    // The quest is reached through the owner of the target's conditions; without one the cell
    // reads NO TARGET, which is why an inserted target gets its owner set.
    const QRNQuest* quest = target->GetConditions().GetOwner() != nullptr
                                ? dynamic_cast<const QRNQuest*>(target->GetConditions().GetOwner())
                                : nullptr;
    std::snprintf(info->item.pszText, size, "%s", Page::GetTargetAliasText(quest, target->GetAlias()));
    return;
  }
  std::string conditions;
  // Every condition is preceded by a space, so A and B give " A B".
  for (const QRNConditionItem& item : target->GetConditions().GetItems()) {
    std::string text;
    item.BuildText(text, 0xFFFFFFFFu);
    conditions += " ";
    conditions += text;
  }
  std::snprintf(info->item.pszText, size, "%s", conditions.c_str());
}

// SendMessageA returns only after the notification is handled, so the structure can live on the
// stack.
void SendKey(HWND dialog, int control, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = PageItem(dialog, control);
  down.hdr.idFrom = UINT_PTR(control);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(control), LPARAM(&down));
}

bool HandleObjectiveNotify(HWND dialog, QRNQuest* quest, const NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA: ShowObjectiveText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header))); return true;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // The list reports each state change, focus and deselection included; only a row that
      // becomes selected shows its objective.
      if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) return true;
      // 5: the target being edited is stored back before another objective is shown.
      Page::StoreTarget(dialog, SelectedTarget(dialog));
      ShowObjective(dialog, quest, reinterpret_cast<QRNQuestObjective*>(change->lParam != 0
                                                                             ? change->lParam
                                                                             : LPARAM(ListViewGetItemData(header->hwndFrom, change->iItem))));
      return true;
    }
    case LVN_KEYDOWN: {
      if (quest == nullptr) return true;
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        auto* objective = new QRNQuestObjective;
        // Handed to the quest before the refill, which reads its rows from there.
        quest->AddObjective(objective);
        Page::RefillObjectivesList(dialog, quest, objective);
      } else if (key == VK_DELETE) {
        QRNQuestObjective* shown = Page::GetShownObjective(dialog);
        if (shown == nullptr) return true;
        ForgetCopiedTargetOf(dialog, shown);
        quest->RemoveObjective(shown);
        Page::RefillObjectivesList(dialog, quest, nullptr);
      }
      return true;
    }
    case NM_RCLICK: ShowComponentPopupMenu(dialog, Page::kPopupMenu, Page::kObjectiveList); return true;
    default: return false;
  }
}

}  // namespace quest_objectives_page

void QuestObjectivesPage::Setup(HWND dialog, QRNQuest* quest) {
  namespace page = quest_objectives_page;
  // Added only if absent, so repeated set-up keeps the copied target.
  if (page::PageData(dialog) == nullptr) {
    if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->AddExtra(new DialogExtraQuestStageData);
  }
  if (QRNDialog::FindPopupMenu(dialog, kTargetMenu) == nullptr) AttachComponentPopupMenu(dialog, kTargetMenu);
  // The range is that of the objective's 16-bit index, which HandleMessage checks again when the
  // field loses focus.
  ClampEditControl(page::PageItem(dialog, kIndexEdit), 0.0f, 65535.0f, true, 0);
  SendMessageA(page::PageItem(dialog, kTextEdit), EM_LIMITTEXT, kTextLimit, 0);
  if (HWND targets = page::PageItem(dialog, kTargetList)) {
    // A mask of 0 replaces the whole extended style instead of changing just these two bits.
    SendMessageA(targets, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListViewInsertColumn(targets, 0, "Target Ref", 200, LVCFMT_LEFT);
    ListViewInsertColumn(targets, 1, "条件", 600, LVCFMT_LEFT);
  }
  if (HWND objectives = page::PageItem(dialog, kObjectiveList)) {
    SendMessageA(objectives, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListViewInsertColumn(objectives, 0, "目标序列", 100, LVCFMT_LEFT);
    ListViewInsertColumn(objectives, 1, "", 100, LVCFMT_LEFT);
    ListViewInsertColumn(objectives, 2, "Display Text", 600, LVCFMT_LEFT);
  }
  // Without the panel the page still works for objectives and targets; HasConditionsPanel keeps
  // later calls away from it.
  HWND label = page::PageItem(dialog, kConditionsLabel);
  if (label == nullptr || !ConditionsPanel::CreateConditionsPanel(dialog, label)) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create Conditions window.");
  }
  // Targets point at the quest's reference aliases.
  QuestAliasComboBox::FillRefAliasComboBox(page::PageItem(dialog, kAliasCombo), quest, true);
  // Comes last: showing an objective resets the target panel, which selects in the alias combo box
  // and uses the conditions panel.
  RefillObjectivesList(dialog, quest, quest != nullptr ? quest->GetObjectiveAt(0) : nullptr);
}

void QuestObjectivesPage::RefillObjectivesList(HWND dialog, QRNQuest* quest, QRNQuestObjective* objective) {
  namespace page = quest_objectives_page;
  HWND list = page::PageItem(dialog, kObjectiveList);
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (quest != nullptr) {
    for (uint32_t i = 0; i < quest->GetObjectiveCount(); ++i) ListViewInsertCallbackRow(list, quest->GetObjectiveAt(i), 3, -1);
  }
  if (top > 0) ListViewScrollToItem(list, top);
  if (objective != nullptr) ListViewSelectItemByData(list, objective, false);
  // Runs with a null objective too, which clears the fields and empties the target list.
  page::ShowObjective(dialog, quest, objective);
}

// Returns null with no selection, so an objective counts as shown only as long as its row is
// selected.
QRNQuestObjective* QuestObjectivesPage::GetShownObjective(HWND dialog) {
  return static_cast<QRNQuestObjective*>(ListViewGetSelectedData(GetDlgItem(dialog, kObjectiveList)));
}

void QuestObjectivesPage::ShowTarget(HWND dialog, QRNQuestTarget* target) {
  HWND alias = GetDlgItem(dialog, kAliasCombo);
  if (alias != nullptr) {
    // With no target the kNoAlias entry is chosen and the control disabled below.
    const intptr_t id = target != nullptr ? target->GetAlias() : QRNQuestTarget::kNoAlias;
    // For a target with alias 12 and no such entry, "Alias 12" is added and chosen; otherwise
    // StoreTarget could read back another entry and change the target.
    if (ComboBoxSelectByData(alias, reinterpret_cast<void*>(id)) < 0) {
      // An alias the quest does not list stays selectable by its number.
      char text[32];
      std::snprintf(text, sizeof text, "Alias %d", int(id));
      ComboBoxAddItem(alias, text, reinterpret_cast<void*>(id), false);
      ComboBoxSelectByData(alias, reinterpret_cast<void*>(id));
    }
    EnableWindow(alias, target != nullptr ? TRUE : FALSE);
  }
  const bool ignoresLocks = target != nullptr && (target->GetFlags() & QRNQuestTarget::kFlagCompassIgnoresLocks) != 0;
  CheckDlgButton(dialog, kCompassBox, ignoresLocks ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kCompassBox), target != nullptr ? TRUE : FALSE);
  if (quest_objectives_page::HasConditionsPanel(dialog)) {
    // The panel gets the target's own conditions, not a copy, so edits there need no storing.
    ConditionsPanel::ShowConditions(dialog, target != nullptr ? &target->GetConditions() : nullptr);
  }
}

void QuestObjectivesPage::StoreTarget(HWND dialog, QRNQuestTarget* target) {
  if (target == nullptr) return;
  if (HWND alias = GetDlgItem(dialog, kAliasCombo)) {
    // Read raw: " NONE " carries -1, which the combo wrappers take for an error (and null, alias 0).
    const LRESULT index = SendMessageA(alias, CB_GETCURSEL, 0, 0);
    // No selection gives a negative index and leaves the alias alone. The cast keeps the low 32
    // bits, so item data of -1 stays -1, and 0 stays alias 0.
    if (index >= 0) target->SetAlias(int32_t(SendMessageA(alias, CB_GETITEMDATA, WPARAM(index), 0)));
  }
  target->SetCompassMarkerIgnoresLocks(IsDlgButtonChecked(dialog, kCompassBox) == BST_CHECKED);
}

bool QuestObjectivesPage::HandleTargetPanel(HWND dialog, QRNQuest* quest, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result) {
  namespace page = quest_objectives_page;
  QRNQuestObjective* objective = GetShownObjective(dialog);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications of other controls go back unhandled, so the conditions panel can get its own.
    if (header->idFrom != UINT_PTR(kTargetList)) return false;
    if (header->code == LVN_GETDISPINFOA) {
      page::ShowTargetText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
    } else if (header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Nothing is stored here: the alias and compass controls write back when changed, and by now
      // they still show the old target while the list names the new one.
      if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) {
        ShowTarget(dialog, reinterpret_cast<QRNQuestTarget*>(
                               change->lParam != 0 ? change->lParam : LPARAM(ListViewGetItemData(header->hwndFrom, change->iItem))));
      }
    } else if (header->code == NM_RCLICK) {
      // Paste only once a target was copied on this page.
      if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(dialog, kTargetMenu)) {
        EnableMenuItem(menu->m_subMenu, page::kPasteCommand,
                       MF_BYCOMMAND | (page::CopiedTarget(dialog) != nullptr ? MF_ENABLED : MF_GRAYED));
      }
      ShowComponentPopupMenu(dialog, kTargetMenu, kTargetList);
    } else if (header->code == LVN_KEYDOWN && objective != nullptr) {
      QRNQuestTarget* selected = page::SelectedTarget(dialog);
      // Stored before the change, since the refill below overwrites the controls from the target.
      StoreTarget(dialog, selected);
      switch (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey) {
        case VK_LEFT: objective->MoveTargetUp(selected); break;
        case VK_RIGHT: objective->MoveTargetDown(selected); break;
        case VK_INSERT: {
          // The new target becomes the selection that the refill shows.
          selected = objective->InsertTargetAfter(selected);
          selected->GetConditions().SetOwner(quest);
          break;
        }
        case VK_DELETE:
          // The copied pointer is dropped before the target goes, or Paste would read a removed
          // target.
          if (selected != nullptr && selected == page::CopiedTarget(dialog)) page::SetCopiedTarget(dialog, nullptr);
          objective->RemoveTarget(selected);
          // Keeps the refill from selecting and showing the removed target.
          selected = nullptr;
          break;
        default: break;
      }
      page::RefillTargets(dialog, objective, selected);
    } else {
      return false;
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && objective != nullptr) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Code 0 marks a menu choice, and the recorded control shows that this list's menu was used.
    // The record is cleared next, so it counts for one command.
    if (code == 0 && GetComponentPopupMenuControl(dialog, kTargetMenu) == kTargetList &&
        (id == page::kNewCommand || id == page::kDeleteCommand || id == page::kCopyCommand ||
         id == page::kPasteCommand)) {
      SetComponentPopupMenuControl(dialog, kTargetMenu, 0);
      if (id == page::kCopyCommand) {
        QRNQuestTarget* selected = page::SelectedTarget(dialog);
        StoreTarget(dialog, selected);
        // Only the pointer is kept, so Paste takes the target as it is then, with edits made since
        // Copy.
        page::SetCopiedTarget(dialog, selected);
      } else if (id == page::kPasteCommand) {
        if (const QRNQuestTarget* copied = page::CopiedTarget(dialog)) {
          StoreTarget(dialog, page::SelectedTarget(dialog));
          auto* pasted = new QRNQuestTarget;
          pasted->CopyFrom(*copied, quest);
          // Goes to the objective shown now, which may differ from the one copied from.
          objective->AddTarget(pasted);
          page::RefillTargets(dialog, objective, pasted);
        }
      } else {
        page::SendKey(dialog, kTargetList, id == page::kNewCommand ? VK_INSERT : VK_DELETE);
      }
      if (result != nullptr) *result = 0;
      return true;
    }
    if ((id == kCompassBox && code == BN_CLICKED) || (id == kAliasCombo && code == CBN_SELCHANGE)) {
      StoreTarget(dialog, page::SelectedTarget(dialog));
      // The cells hold no text of their own; redrawing makes the list ask for it again.
      if (HWND list = GetDlgItem(dialog, kTargetList)) InvalidateRect(list, nullptr, TRUE);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  return false;
}

bool QuestObjectivesPage::HandleMessage(HWND dialog, QRNQuest* quest, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  namespace page = quest_objectives_page;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A notification the objective handler turns down still reaches the panels below.
    if (header->idFrom == UINT_PTR(kObjectiveList) && page::HandleObjectiveNotify(dialog, quest, header)) {
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    QRNQuestObjective* objective = GetShownObjective(dialog);
    if (code == 0 && (id == page::kNewCommand || id == page::kDeleteCommand) &&
        GetComponentPopupMenuControl(dialog, kPopupMenu) == kObjectiveList) {
      SetComponentPopupMenuControl(dialog, kPopupMenu, 0);
      page::SendKey(dialog, kObjectiveList, id == page::kNewCommand ? VK_INSERT : VK_DELETE);
      return true;
    }
    if (id == kIndexEdit && code == EN_KILLFOCUS && objective != nullptr && quest != nullptr) {
      char text[32] = "";
      GetDlgItemTextA(dialog, kIndexEdit, text, sizeof text);
      char* end = nullptr;
      const long value = std::strtol(text, &end, 10);
      // The whole field must be a number in range: "12" is stored, while "", "12x" and "70000"
      // leave the index alone.
      if (text[0] != '\0' && end != nullptr && *end == '\0' && value >= 0 && value <= 65535) {
        objective->SetIndex(uint16_t(value));
        RefillObjectivesList(dialog, quest, objective);
      }
      return true;
    }
    if (id == kTextEdit && code == EN_KILLFOCUS && objective != nullptr) {
      // One longer than the limit Setup gives the field, for the terminator.
      char text[kTextLimit + 1] = "";
      GetDlgItemTextA(dialog, kTextEdit, text, sizeof text);
      objective->GetDisplayText().SetText(text);
      HWND list = GetDlgItem(dialog, kObjectiveList);
      const int row = ListViewGetSelectedIndex(list);
      // Redrawing one row is enough for a new text and, unlike a refill, keeps the selected
      // target.
      if (row >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      return true;
    }
    if (id == kOrBox && code == BN_CLICKED && objective != nullptr) {
      objective->SetOrWithPrevious(IsDlgButtonChecked(dialog, kOrBox) == BST_CHECKED);
      RefillObjectivesList(dialog, quest, objective);
      return true;
    }
  }
  // 8: everything else goes to the target panel, then to the target's conditions panel.
  if (HandleTargetPanel(dialog, quest, message, wParam, lParam, result)) return true;
  // Only a selected target has conditions to edit; with none, or without the panel, the message is
  // reported unhandled.
  QRNQuestTarget* target = page::SelectedTarget(dialog);
  intptr_t panelResult = 0;
  if (target == nullptr || !page::HasConditionsPanel(dialog) ||
      !target->GetConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult)) {
    return false;
  }
  // The target's row shows its conditions.
  if (HWND list = GetDlgItem(dialog, kTargetList)) InvalidateRect(list, nullptr, TRUE);
  if (result != nullptr) *result = INT_PTR(panelResult);
  return true;
}

void QuestObjectivesPage::Close(HWND dialog, QRNQuest* quest) {
  (void)quest;
  // Reads the target list and its controls, so Close must run before the window is destroyed.
  StoreTarget(dialog, quest_objectives_page::SelectedTarget(dialog));
  // The panel edited the target's conditions in place.
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  ConditionsPanel::RemoveConditionsDialogExtra(dialog);
  // Also forgets the copied target, so nothing can be pasted after this.
  if (BaseExtraList* list = QRNDialog::GetExtraList(dialog)) list->RemoveExtra(uint8_t(kDialogExtraQuestStageData));
}

// Gives NO TARGET without a quest or when no reference alias has the ID, and UNKNOWN when the
// alias has no name. A name returned belongs to the alias, so use it at once and do not keep it.
const char* QuestObjectivesPage::GetTargetAliasText(const QRNQuest* quest, int32_t aliasID) {
  const VLTRefAlias* alias = quest != nullptr ? quest->GetRefAliasByID(aliasID) : nullptr;
  if (alias == nullptr) return "NO TARGET";
  const char* name = alias->GetName().c_str();
  return name != nullptr && name[0] != '\0' ? name : "UNKNOWN";
}
