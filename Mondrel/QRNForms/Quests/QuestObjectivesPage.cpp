#include "Mondrel/QRNForms/Quests/QuestObjectivesPage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_objectives_page {

using Page = QuestObjectivesPage;

constexpr int kNewCommand = 249;
constexpr int kDeleteCommand = 251;

HWND PageItem(HWND dialog, int id) { return GetDlgItem(dialog, id); }

QRNQuestTarget* SelectedTarget(HWND dialog) {
  return static_cast<QRNQuestTarget*>(ListViewGetSelectedData(PageItem(dialog, Page::kTargetList)));
}

void RefillTargets(HWND dialog, QRNQuestObjective* objective, QRNQuestTarget* selected) {
  HWND list = PageItem(dialog, Page::kTargetList);
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (objective == nullptr) return;
  for (uint32_t i = 0; i < objective->GetTargetCount(); ++i) ListViewInsertCallbackRow(list, objective->GetTarget(i), 2, -1);
  if (top > 0) ListViewScrollToItem(list, top);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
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
  EnableWindow(PageItem(dialog, Page::kOrBox), objective != nullptr && !first ? TRUE : FALSE);
  RefillTargets(dialog, objective, nullptr);
}

void ShowObjectiveText(NMLVDISPINFOA* info) {
  const auto* objective = reinterpret_cast<const QRNQuestObjective*>(info->item.lParam);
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
    // The alias's name; an alias the quest does not have by its number.
    const QRNQuest* quest = target->GetConditions().GetOwner() != nullptr
                                ? dynamic_cast<const QRNQuest*>(target->GetConditions().GetOwner())
                                : nullptr;
    const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(target->GetAlias()) : nullptr;
    if (target->GetAlias() == QRNQuestTarget::kNoAlias) {
      std::snprintf(info->item.pszText, size, "%s", "NONE");
    } else if (alias != nullptr && alias->GetName().c_str() != nullptr && alias->GetName().c_str()[0] != '\0') {
      std::snprintf(info->item.pszText, size, "%s", alias->GetName().c_str());
    } else {
      std::snprintf(info->item.pszText, size, "Alias %d", int(target->GetAlias()));
    }
    return;
  }
  std::string conditions;
  for (const QRNConditionItem& item : target->GetConditions().GetItems()) {
    std::string text;
    item.BuildText(text, 0xFFFFFFFFu);
    if (!conditions.empty()) conditions += "; ";
    conditions += text;
  }
  std::snprintf(info->item.pszText, size, "%s", conditions.c_str());
}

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
        quest->AddObjective(objective);
        Page::RefillObjectivesList(dialog, quest, objective);
      } else if (key == VK_DELETE) {
        QRNQuestObjective* shown = Page::GetShownObjective(dialog);
        if (shown == nullptr) return true;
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
  ClampEditControl(page::PageItem(dialog, kIndexEdit), 0.0f, 65535.0f, true, 0);
  SendMessageA(page::PageItem(dialog, kTextEdit), EM_LIMITTEXT, kTextLimit, 0);
  if (HWND targets = page::PageItem(dialog, kTargetList)) {
    SendMessageA(targets, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListViewInsertColumn(targets, 0, "Target Ref", 200, LVCFMT_LEFT);
    ListViewInsertColumn(targets, 1, "条件", 600, LVCFMT_LEFT);
  }
  if (HWND objectives = page::PageItem(dialog, kObjectiveList)) {
    SendMessageA(objectives, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListViewInsertColumn(objectives, 0, "Index", 50, LVCFMT_LEFT);
    ListViewInsertColumn(objectives, 1, "OR", 30, LVCFMT_LEFT);
    ListViewInsertColumn(objectives, 2, "Display Text", 500, LVCFMT_LEFT);
  }
  // Targets point at the quest's reference aliases.
  QuestAliasComboBox::FillRefAliasComboBox(page::PageItem(dialog, kAliasCombo), quest, true);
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
  page::ShowObjective(dialog, quest, objective);
}

QRNQuestObjective* QuestObjectivesPage::GetShownObjective(HWND dialog) {
  return static_cast<QRNQuestObjective*>(ListViewGetSelectedData(GetDlgItem(dialog, kObjectiveList)));
}

void QuestObjectivesPage::ShowTarget(HWND dialog, QRNQuestTarget* target) {
  HWND alias = GetDlgItem(dialog, kAliasCombo);
  if (alias != nullptr) {
    const intptr_t id = target != nullptr ? target->GetAlias() : QRNQuestTarget::kNoAlias;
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
}

void QuestObjectivesPage::StoreTarget(HWND dialog, QRNQuestTarget* target) {
  if (target == nullptr) return;
  if (HWND alias = GetDlgItem(dialog, kAliasCombo)) {
    target->SetAlias(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(alias))));
  }
  target->SetCompassMarkerIgnoresLocks(IsDlgButtonChecked(dialog, kCompassBox) == BST_CHECKED);
}

bool QuestObjectivesPage::HandleTargetPanel(HWND dialog, QRNQuest* quest, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result) {
  namespace page = quest_objectives_page;
  QRNQuestObjective* objective = GetShownObjective(dialog);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kTargetList)) return false;
    if (header->code == LVN_GETDISPINFOA) {
      page::ShowTargetText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
    } else if (header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) {
        ShowTarget(dialog, reinterpret_cast<QRNQuestTarget*>(
                               change->lParam != 0 ? change->lParam : LPARAM(ListViewGetItemData(header->hwndFrom, change->iItem))));
      }
    } else if (header->code == LVN_KEYDOWN && objective != nullptr) {
      QRNQuestTarget* selected = page::SelectedTarget(dialog);
      StoreTarget(dialog, selected);
      switch (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey) {
        case VK_LEFT: objective->MoveTargetUp(selected); break;
        case VK_RIGHT: objective->MoveTargetDown(selected); break;
        case VK_INSERT: {
          selected = objective->InsertTargetAfter(selected);
          selected->GetConditions().SetOwner(quest);
          break;
        }
        case VK_DELETE:
          objective->RemoveTarget(selected);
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
    if ((id == kCompassBox && code == BN_CLICKED) || (id == kAliasCombo && code == CBN_SELCHANGE)) {
      StoreTarget(dialog, page::SelectedTarget(dialog));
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
      if (text[0] != '\0' && end != nullptr && *end == '\0' && value >= 0 && value <= 65535) {
        objective->SetIndex(uint16_t(value));
        RefillObjectivesList(dialog, quest, objective);
      }
      return true;
    }
    if (id == kTextEdit && code == EN_KILLFOCUS && objective != nullptr) {
      char text[kTextLimit + 1] = "";
      GetDlgItemTextA(dialog, kTextEdit, text, sizeof text);
      objective->GetDisplayText().SetText(text);
      HWND list = GetDlgItem(dialog, kObjectiveList);
      const int row = ListViewGetSelectedIndex(list);
      if (row >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
      return true;
    }
    if (id == kOrBox && code == BN_CLICKED && objective != nullptr) {
      objective->SetOrWithPrevious(IsDlgButtonChecked(dialog, kOrBox) == BST_CHECKED);
      RefillObjectivesList(dialog, quest, objective);
      return true;
    }
  }
  // 8: everything else goes to the target panel.
  return HandleTargetPanel(dialog, quest, message, wParam, lParam, result);
}
