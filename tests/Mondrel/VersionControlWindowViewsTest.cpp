// Where the version-control window's views take their rows from: the changed
// views the list of altered forms (a form that only carries the altered bit
// is not in it), the checked-out and all-forms views the form-ID map and then
// the game settings the map does not hold (the checked-out view only the
// altered ones); every form once, IDs 0 and 0x14 never.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "Platform/Win32/Win32.h"

namespace {

// The forms of the list's rows, filled for view.
std::vector<const QRNForm*> ListedForms(HWND list, int view) {
  VersionControlWindow::FillVersionControlList(list, view);
  std::vector<const QRNForm*> forms;
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) forms.push_back(static_cast<const QRNForm*>(ListViewGetItemData(list, row)));
  return forms;
}

size_t Count(const std::vector<const QRNForm*>& forms, const QRNForm* form) {
  return size_t(std::count(forms.begin(), forms.end(), form));
}

}  // namespace

TEST(VersionControlWindowViews, ChangedViewsTakeTheAlteredFormsAndTheOthersAddGameSettingsOutsideTheFormMap) {
  ReportCapture capture;
  HandlerTestScope handler;
  VersionControlUsers users;  // the current user is slot 3
  const auto make = [&handler](uint32_t id, uint32_t stamp) {
    QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
    form->SetFormID(id, false);
    form->SetStamp(stamp);
    handler->AddForm(form);
    return form;
  };
  QRNForm* changed = make(0x900, 3u << 24);
  changed->SetAltered(true);
  // The altered bit alone (as a cell made for the grid carries it): not a changed form.
  QRNForm* flagged = make(0x901, 3u << 24);
  flagged->SetFlags(flagged->GetFlags() | QRNForm::kFlagAltered);

  // A setting in the map, and two whose IDs other forms took (outside the map), one of them altered.
  GameSetting inMap("iVersionControlViewInMap", int32_t(1));
  inMap.SetFormID(0x910, false);
  GameSetting outsideChanged("iVersionControlViewOutsideChanged", int32_t(2));
  outsideChanged.SetFormID(0x911, false);
  GameSetting outsideQuiet("iVersionControlViewOutsideQuiet", int32_t(3));
  outsideQuiet.SetFormID(0x912, false);
  make(0x911, 0);
  make(0x912, 0);
  ASSERT_NE(QRNForm::LookupByID(0x911), &outsideChanged);
  ASSERT_NE(QRNForm::LookupByID(0x912), &outsideQuiet);
  outsideChanged.SetAltered(true);
  // Settings of IDs 0 and 0x14 are never listed.
  GameSetting unnumbered("iVersionControlViewUnnumbered", int32_t(4));
  unnumbered.SetFormID(0, false);
  GameSetting player("iVersionControlViewPlayer", int32_t(5));
  player.SetFormID(0x14, false);
  make(0x14, 0);
  player.SetAltered(true);

  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 600, 400, parent, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(list, nullptr);
  for (int view : {0, 1}) {
    const auto forms = ListedForms(list, view);
    EXPECT_EQ(Count(forms, changed), 1u) << view;
    EXPECT_EQ(Count(forms, flagged), 0u) << view;
    EXPECT_EQ(Count(forms, &unnumbered) + Count(forms, &player), 0u) << view;
  }
  // The altered setting outside the map is a changed form, and the user's (its change stamped it).
  ASSERT_EQ(outsideChanged.GetStamp() >> 24, 3u);
  EXPECT_EQ(Count(ListedForms(list, 0), &outsideChanged), 1u);
  EXPECT_EQ(Count(ListedForms(list, 1), &outsideChanged), 1u);
  EXPECT_EQ(Count(ListedForms(list, 1), &outsideQuiet), 0u);

  const auto checkedOut = ListedForms(list, 2);
  EXPECT_EQ(Count(checkedOut, &outsideChanged), 1u);
  EXPECT_EQ(Count(checkedOut, &outsideQuiet), 0u);
  EXPECT_EQ(Count(checkedOut, &inMap), 0u);
  const auto all = ListedForms(list, 3);
  for (const QRNForm* form : {static_cast<const QRNForm*>(&inMap), static_cast<const QRNForm*>(&outsideChanged),
                              static_cast<const QRNForm*>(&outsideQuiet), static_cast<const QRNForm*>(changed),
                              static_cast<const QRNForm*>(flagged)}) {
    EXPECT_EQ(Count(all, form), 1u) << std::hex << form->GetFormID();
  }
  EXPECT_EQ(Count(all, &unnumbered) + Count(all, &player), 0u);
  // The settings sort with the forms: by form ID, ascending.
  for (size_t row = 1; row < all.size(); ++row) EXPECT_LE(all[row - 1]->GetFormID(), all[row]->GetFormID()) << row;

  DestroyWindow(parent);
  QRNDataHandler::SetFormMapBashed(false);
  for (GameSetting* setting : {&inMap, &outsideChanged, &outsideQuiet, &unnumbered, &player}) {
    setting->SetAltered(false);
  }
  handler->ClearData();
}
