/*
 * Edits a race's table of weights, one per phoneme and target, through two lists and one edit box.
 * The selected rows of the two lists pick the weight; their indexes are read back from the
 * controls when needed, so the page keeps no state of its own. Changes go straight into the race,
 * and the lists are refilled from it. A typed weight waits in the edit until its target loses the
 * selection or GetFormDialog stores it.
 */
#include "Mondrel/QRNForms/Character/RacePhonemePage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RacePhonemeTables.h"

namespace {

std::string PhonemeWeightText(float weight) {
  // Room for any finite float: the largest has 39 digits before the point, so sign, point and six
  // decimals bring it to 47 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(weight));
  return text;
}

int PhonemePageSelection(HWND page, int list) { return ListViewGetSelectedIndex(GetDlgItem(page, list)); }

// The targets' names: the race's own, else the default names it uses.
std::string PhonemeTargetName(const QRNRace* race, uint32_t target) {
  const std::vector<std::string>& names = race->GetPhonemeTargetNames();
  // The size test also covers a race that stores no names: the vector is then empty and each index
  // falls through to the defaults.
  if (target < names.size()) return names[target];
  return RacePhonemes::GetDefaultTargetName(target);
}

// The phonemes with their weight for the selected target ("" without one).
void FillPhonemeList(const QRNRace* race, HWND page) {
  HWND list = GetDlgItem(page, RacePhonemePage::kPhonemeList);
  // Deleting the rows loses the selection, so it is read first and set again once the rows are
  // back.
  const int selected = ListViewGetSelectedIndex(list);
  const int target = PhonemePageSelection(page, RacePhonemePage::kTargetList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t phoneme = 0; phoneme < QRNRace::kPhonemeCount; ++phoneme) {
    const int row = ListViewInsertTextItem(list, RacePhonemes::GetPhonemeName(phoneme), int(phoneme), -1,
                                           reinterpret_cast<void*>(uintptr_t(phoneme)));
    if (target >= 0) ListViewSetSubItemText(list, PhonemeWeightText(race->GetPhonemeWeight(phoneme, uint32_t(target))).c_str(), row, 1);
  }
  if (selected >= 0) ListViewSelectItem(list, selected, false);
}

// The targets with their weight for the selected phoneme; disabled without one.
void FillTargetList(const QRNRace* race, HWND page, int select) {
  HWND list = GetDlgItem(page, RacePhonemePage::kTargetList);
  // The caller passes the row to select, because the old selection goes with the deleted rows.
  const int phoneme = PhonemePageSelection(page, RacePhonemePage::kPhonemeList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  EnableWindow(list, phoneme >= 0 && IsDlgButtonChecked(page, RacePhonemePage::kDefaultTargetsBox) != BST_CHECKED);
  if (phoneme < 0) return;
  const uint32_t count = race->GetPhonemeTargetCount();
  for (uint32_t target = 0; target < count; ++target) {
    const int row = ListViewInsertTextItem(list, PhonemeTargetName(race, target).c_str(), int(target), -1,
                                           reinterpret_cast<void*>(uintptr_t(target)));
    ListViewSetSubItemText(list, PhonemeWeightText(race->GetPhonemeWeight(uint32_t(phoneme), target)).c_str(), row, 1);
  }
  // After the last of five targets is deleted, select is 4 and count is 4, so row 3 is taken. With
  // no targets left it becomes -1 and nothing is selected.
  if (select >= int(count)) select = int(count) - 1;
  if (select >= 0) ListViewSelectItem(list, select, false);
}

void ShowSelectedWeight(const QRNRace* race, HWND page) {
  const int phoneme = PhonemePageSelection(page, RacePhonemePage::kPhonemeList);
  const int target = PhonemePageSelection(page, RacePhonemePage::kTargetList);
  // Without a full pair the edit is disabled but keeps its old text; StoreEditedWeight ignores
  // that text because it needs both indexes.
  EnableWindow(GetDlgItem(page, RacePhonemePage::kWeightEdit), phoneme >= 0 && target >= 0);
  if (phoneme >= 0 && target >= 0) {
    SetDlgItemTextA(page, RacePhonemePage::kWeightEdit,
                    PhonemeWeightText(race->GetPhonemeWeight(uint32_t(phoneme), uint32_t(target))).c_str());
  }
}

void StoreEditedWeight(QRNRace* race, HWND page, int target) {
  // The target comes from the caller, since a row that reports losing the selection can no longer
  // be read from the list as selected.
  const int phoneme = PhonemePageSelection(page, RacePhonemePage::kPhonemeList);
  if (phoneme < 0 || target < 0) return;
  char text[64] = {};
  GetDlgItemTextA(page, RacePhonemePage::kWeightEdit, text, sizeof text);
  // Text that starts with no number stores 0, and "0.5x" stores 0.5. The edit shows six decimals,
  // so storing an untouched weight of 1/3 leaves 0.333333.
  race->SetPhonemeWeight(uint32_t(phoneme), uint32_t(target), std::strtof(text, nullptr));
}

void EnablePhonemeLists(const QRNRace* race, HWND page) {
  const bool defaults = IsDlgButtonChecked(page, RacePhonemePage::kDefaultTargetsBox) == BST_CHECKED;
  EnableWindow(GetDlgItem(page, RacePhonemePage::kPhonemeList), !defaults);
  // FillTargetList reads the box itself to enable or disable its list, so only the phoneme list is
  // switched here.
  FillTargetList(race, page, PhonemePageSelection(page, RacePhonemePage::kTargetList));
}

void InsertPhonemeTarget(QRNRace* race, HWND page) {
  race->AddPhonemeTarget("new");
  // The count is read after the addition: with 17 targets now in the race, row 16 is selected.
  FillTargetList(race, page, int(race->GetPhonemeTargetCount()) - 1);
  ShowSelectedWeight(race, page);
}

void DeletePhonemeTarget(QRNRace* race, HWND page) {
  const int target = PhonemePageSelection(page, RacePhonemePage::kTargetList);
  if (target < 0) return;
  race->RemovePhonemeTarget(uint32_t(target));
  // Passing the deleted index selects the target that moved up into its place.
  FillTargetList(race, page, target);
  // Needed even when no target is left to select, as this is what disables the edit.
  ShowSelectedWeight(race, page);
}

void InsertPhonemeColumns(HWND page, int id, const char* first) {
  HWND list = GetDlgItem(page, id);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  // The message returns 0 once no column is left, so setting the page up again does not double the
  // columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  ListViewInsertColumn(list, 0, first, 90, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "", 70, LVCFMT_LEFT);
}

}  // namespace

void RacePhonemePage::SetFormDialog(QRNRace* race, HWND page) {
  if (race == nullptr || page == nullptr) return;
  InsertPhonemeColumns(page, kPhonemeList, "Phoneme");
  InsertPhonemeColumns(page, kTargetList, "");
  // The box is set before the lists are filled because their enabled state is read from it.
  // CheckDlgButton sends no click command, so the handler that replaces the target names does not
  // run here.
  CheckDlgButton(page, kDefaultTargetsBox, race->UsesDefaultPhonemeTargets() ? BST_CHECKED : BST_UNCHECKED);
  FillPhonemeList(race, page);
  EnablePhonemeLists(race, page);
  ShowSelectedWeight(race, page);
}

void RacePhonemePage::GetFormDialog(QRNRace* race, HWND page) {
  if (race == nullptr || page == nullptr) return;
  StoreEditedWeight(race, page, PhonemePageSelection(page, kTargetList));
}

bool RacePhonemePage::HandleMessage(QRNRace* race, HWND page, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) {
  if (race == nullptr) return false;
  INT_PTR ignored = 0;
  // Lets the code below write a result even when the caller passes no place for one.
  INT_PTR& out = result != nullptr ? *result : ignored;
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case kInsertCommand:
        InsertPhonemeTarget(race, page);
        return true;
      case kDeleteCommand:
        DeletePhonemeTarget(race, page);
        return true;
      case kDefaultWeightsButton:
        race->SetDefaultPhonemeWeights();
        // The edit takes its default first, so a store set off while the lists refill would not
        // write the old text over it.
        ShowSelectedWeight(race, page);
        FillPhonemeList(race, page);
        return true;
      case kDefaultTargetsBox:
        // Checking the box overwrites the race's target names and weights with the defaults.
        // Clearing it changes neither and only opens the lists for editing.
        if (IsDlgButtonChecked(page, kDefaultTargetsBox) == BST_CHECKED) {
          std::vector<std::string> names;
          for (uint32_t i = 0; i < RacePhonemes::kDefaultTargetCount; ++i) names.emplace_back(RacePhonemes::GetDefaultTargetName(i));
          race->SetPhonemeTargetNames(std::move(names));
          race->SetDefaultPhonemeWeights();
        }
        EnablePhonemeLists(race, page);
        ShowSelectedWeight(race, page);
        return true;
      default:
        return false;
    }
  }
  if (message != WM_NOTIFY || lParam == 0) return false;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom == UINT_PTR(kPhonemeList) && header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // The notification also comes for focus changes and for the row being left; only the row
    // gaining the selection refills the targets.
    if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) {
      // The argument is read before the refill, so the same target stays selected from one phoneme
      // to the next.
      FillTargetList(race, page, PhonemePageSelection(page, kTargetList));
      ShowSelectedWeight(race, page);
    }
    return true;
  }
  if (header->idFrom != UINT_PTR(kTargetList)) return false;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const bool was = (change->uOldState & LVIS_SELECTED) != 0, now = (change->uNewState & LVIS_SELECTED) != 0;
    // The weight shown belongs to the target losing the selection.
    if (was && !now) StoreEditedWeight(race, page, change->iItem);
    // This overwrites the edit's text, so the weight of the target being left has to be stored
    // before it.
    if (now && !was) ShowSelectedWeight(race, page);
    return true;
  }
  if (header->code == LVN_KEYDOWN) {
    const uint16_t key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
    if (key == VK_INSERT) InsertPhonemeTarget(race, page);
    if (key == VK_DELETE) DeletePhonemeTarget(race, page);
    out = 0;
    return key == VK_INSERT || key == VK_DELETE;
  }
  if (header->code == LVN_ENDLABELEDITA) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
    // A null text means the label edit was cancelled.
    if (info->item.pszText == nullptr || info->item.iItem < 0) return true;
    std::vector<std::string> names;
    // Takes the names as shown, defaults included, so that a race without names of its own gets a
    // full list and not just the renamed entry.
    for (uint32_t i = 0; i < race->GetPhonemeTargetCount(); ++i) names.push_back(PhonemeTargetName(race, i));
    if (uint32_t(info->item.iItem) >= names.size()) return true;
    // The target's old name is blanked in the race before a unique one is sought; otherwise
    // keeping "new" would clash with itself.
    names[size_t(info->item.iItem)].clear();
    race->SetPhonemeTargetNames(names);
    std::string unique;
    race->MakeUniqueTargetName(info->item.pszText, unique);
    names[size_t(info->item.iItem)] = unique;
    race->SetPhonemeTargetNames(std::move(names));
    FillTargetList(race, page, info->item.iItem);
    // FALSE stops the list from putting the typed text in the label, which the refill has already
    // set to the unique name.
    out = FALSE;
    return true;
  }
  return false;
}
