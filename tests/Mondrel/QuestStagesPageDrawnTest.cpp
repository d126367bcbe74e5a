// The quest window's stages page as the desktop presenter draws it (Qt
// offscreen): the stage-fragment pane's code box and the conditions panel's
// "新建" button lie inside the tab and show their own pixels, not covered by
// another control.

#include <gtest/gtest.h>

#include <cstdint>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "tests/Mondrel/OffscreenPresenter.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Checks what a user would see by comparing two pictures: the whole dialog as drawn, and each
// control drawn by itself. The test loads a one-quest plugin, opens the quest's dialog, switches
// to the stages tab and lets the presenter settle before it grabs anything. Each control's
// rectangle is then brought into dialog coordinates, which serve both the check against the tab's
// bounds and the lookup of its pixels in the whole picture.
constexpr uint32_t kDrawnQuestID = 0x8C1;
constexpr int kFragmentCodeEdit = 5463;
// Kept off the controls' rounded, blended edges.
constexpr LONG kEdge = 3;

// Searches depth first through all levels, since GetDlgItem looks only at direct children and
// these controls may sit inside nested pages. Gives the first match, or nullptr when no window
// below parent has the ID.
HWND FindDescendant(HWND parent, int id) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}

RECT RectIn(HWND window, HWND dialog) {
  RECT r{};
  GetWindowRect(window, &r);
  // Mapping two points converts both corners of the rectangle at once. With the dialog's client
  // area starting at screen 100,200, a corner at 110,220 becomes 10,20.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The pixels of the dialog's picture over control that differ from the
// control's own picture; total gets the number compared.
size_t CoveredPixels(Win32QtPresenter& presenter, const Win32QtImage& whole, HWND dialog, HWND control, size_t* total) {
  Win32QtImage own;
  *total = 0;
  // A failed grab gives the largest count instead of 0, so it cannot pass for a control that is
  // fully visible.
  if (!presenter.Grab(control, &own)) return SIZE_MAX;
  const RECT r = RectIn(control, dialog);
  size_t differing = 0;
  // Bounded by the rectangle and by the control's own picture, as the two may differ in size. A
  // control of 80 by 20 leaves 74 by 14, or 1036 pixels, after the edges are taken off.
  for (LONG y = kEdge; y < r.bottom - r.top - kEdge && y < own.height; ++y) {
    for (LONG x = kEdge; x < r.right - r.left - kEdge && x < own.width; ++x) {
      const LONG wx = r.left + x, wy = r.top + y;
      ++*total;
      // A pixel beyond the dialog's picture counts as covered. Testing this first also keeps the
      // index below within the picture.
      if (wx >= whole.width || wy >= whole.height ||
          whole.pixels[size_t(wy) * size_t(whole.width) + size_t(wx)] != own.pixels[size_t(y) * size_t(own.width) + size_t(x)]) {
        ++differing;
      }
    }
  }
  return differing;
}

TEST(QuestStagesPageDrawn, TheFragmentCodeBoxAndTheConditionsNewButtonShowInsideTheTab) {
  // Started before any window is made, so that the presenter is there when the dialog opens.
  auto presenter = StartOffscreenPresenter();
  QRNQuestEditor::Install();
  FixtureBuilder b(false);
  DataFolderScope data;
  data.WriteFile("Quests.qdp",
                 b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kDrawnQuestID, b.Text("EDID", "DrawnStages")))));
  data.Select({}, "Quests.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kDrawnQuestID));
  ASSERT_NE(quest, nullptr);
  quest->AddStage(10)->AddItem()->GetLogText().SetText("Drawn");
  // Clears the altered mark, so the stage added for the test does not count as an edit.
  quest->SetAltered(false);
  QRNDialog::OpenFormDialog(quest, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(quest);
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, QRNQuestEditor::kTabs);
  // TCM_SETCURSEL moves the tab without sending TCN_SELCHANGE, so the dialog would keep its old
  // page without the notification sent below.
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  NMHDR header = {tabs, UINT_PTR(QRNQuestEditor::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, QRNQuestEditor::kTabs, reinterpret_cast<LPARAM>(&header));
  // The pictures are taken only after the pending drawing is done; an earlier grab could still
  // show the previous page.
  SettlePresenter(*presenter);
  Win32QtImage whole;
  ASSERT_TRUE(presenter->Grab(dialog, &whole));
  const RECT tab = RectIn(tabs, dialog);
  for (int id : {kConditionsPanelNew, kFragmentCodeEdit}) {
    SCOPED_TRACE(id);
    HWND control = FindDescendant(dialog, id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsWindowVisible(control));
    const RECT r = RectIn(control, dialog);
    EXPECT_TRUE(r.left >= tab.left && r.top >= tab.top && r.right <= tab.right && r.bottom <= tab.bottom)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom << " in " << tab.right << "," << tab.bottom;
    size_t total = 0;
    EXPECT_EQ(CoveredPixels(*presenter, whole, dialog, control, &total), 0u) << "of " << total;
    // Guards the check above: a control too small to leave pixels inside its edges would give 0
    // differences out of 0.
    EXPECT_GT(total, 100u);
  }
  // The dialogs close while the presenter still runs and can process their removal; it is released
  // last.
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
}

}  // namespace
