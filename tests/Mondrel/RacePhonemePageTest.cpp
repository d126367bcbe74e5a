// The race dialog's phoneme page, driven on its own: Insert names targets
// "new" then "new0", Delete removes the selected one, a weight typed for a
// target is kept when another is selected, and the default-targets box
// takes the 16 default targets and disables both lists.

#include "Mondrel/QRNForms/Character/RacePhonemePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"

namespace {

// Carries the race into the dialog procedure, whose signature has no room for it. It must be set
// before the page is created, because WM_INITDIALOG arrives during creation.
QRNRace* g_phonemePageRace = nullptr;

// Passes each later message to the page's handler; when that reports it unhandled, FALSE leaves
// the default processing to the dialog manager.
INT_PTR CALLBACK PhonemePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    RacePhonemePage::SetFormDialog(g_phonemePageRace, page);
    return TRUE;
  }
  INT_PTR result = 0;
  return RacePhonemePage::HandleMessage(g_phonemePageRace, page, message, wParam, lParam, &result) ? result : FALSE;
}

// Reads the names from the list control, not from the race, so the checks cover what the page
// displays. Names longer than 63 characters would be cut.
std::vector<std::string> PhonemePageTargets(HWND page) {
  HWND list = GetDlgItem(page, RacePhonemePage::kTargetList);
  std::vector<std::string> names;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(&item));
    names.emplace_back(text);
  }
  return names;
}

}  // namespace

TEST(RacePhonemePage, InsertDeleteWeightsAndTheDefaultTargetsBox) {
  QRNRace race;
  g_phonemePageRace = &race;
  HWND host = CreateWindowExA(0, "STATIC", "Race", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(RacePhonemePage::kTemplate), host, PhonemePageProc, 0);
  ASSERT_NE(page, nullptr);
  HWND phonemes = GetDlgItem(page, RacePhonemePage::kPhonemeList);
  HWND targets = GetDlgItem(page, RacePhonemePage::kTargetList);
  EXPECT_EQ(SendMessageA(phonemes, LVM_GETITEMCOUNT, 0, 0), 43);
  // No phoneme selected: the target list waits.
  EXPECT_FALSE(IsWindowEnabled(targets));
  ListViewClickItem(phonemes, 0);
  EXPECT_TRUE(IsWindowEnabled(targets));

  SendMessageA(page, WM_COMMAND, RacePhonemePage::kInsertCommand, 0);
  SendMessageA(page, WM_COMMAND, RacePhonemePage::kInsertCommand, 0);
  EXPECT_EQ(PhonemePageTargets(page), (std::vector<std::string>{"new", "new0"}));
  // The second insert leaves its own row selected, so the weight typed next belongs to target 1.
  EXPECT_EQ(ListViewGetSelectedIndex(targets), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, RacePhonemePage::kWeightEdit)));
  // A weight typed for "new0" is stored when "new" is selected.
  SetDlgItemTextA(page, RacePhonemePage::kWeightEdit, "0.5");
  // Changing the selection is what stores the typed text: phoneme 0 gets 0.5 for target 1, while
  // target 0 stays at 0.
  ListViewClickItem(targets, 0);
  EXPECT_FLOAT_EQ(race.GetPhonemeWeight(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(race.GetPhonemeWeight(0, 0), 0.0f);

  // "new" is selected, so its weight goes with it: the row {0, 0.5} becomes {0.5}.
  SendMessageA(page, WM_COMMAND, RacePhonemePage::kDeleteCommand, 0);
  EXPECT_EQ(PhonemePageTargets(page), (std::vector<std::string>{"new0"}));
  EXPECT_EQ(race.GetPhonemeWeightRow(0), (std::vector<float>{0.5f}));
  // No click comes between the deletes, so the first must leave the remaining target selected.
  SendMessageA(page, WM_COMMAND, RacePhonemePage::kDeleteCommand, 0);
  EXPECT_TRUE(PhonemePageTargets(page).empty());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, RacePhonemePage::kWeightEdit)));

  // CheckDlgButton changes the box without notifying the page, so BN_CLICKED is sent by hand.
  CheckDlgButton(page, RacePhonemePage::kDefaultTargetsBox, BST_CHECKED);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(RacePhonemePage::kDefaultTargetsBox, BN_CLICKED), 0);
  EXPECT_EQ(race.GetPhonemeTargetCount(), 16u);
  EXPECT_EQ(race.GetPhonemeTargetNames().front(), "Aah");
  EXPECT_FALSE(IsWindowEnabled(phonemes));
  EXPECT_FALSE(IsWindowEnabled(targets));
  // Destroying the page still sends messages through PhonemePageProc, so the race pointer is
  // cleared only afterwards.
  DestroyWindow(page);
  DestroyWindow(host);
  g_phonemePageRace = nullptr;
}
