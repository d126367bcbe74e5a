// Group boxes as the desktop presenter draws them (Qt offscreen): a frame
// with its title over the dialog's own background, so the controls inside
// each group show as they draw themselves.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/CellsWindow.h"
#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/WeatherListDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "OffscreenPresenter.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

uint32_t GroupDrawnPixel(COLORREF colour) {
  return 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Pixels at a control's edge that the style blends with what lies under it.
constexpr LONG kGroupEdge = 3;

bool IsOwnerDrawnStatic(HWND window) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == "Static" && (GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW;
}

bool IsGroupBox(HWND window) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == "Button" && (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A window's rectangle in the client coordinates of the top-level window.
RECT GroupDrawnRect(HWND window, HWND topLevel) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct ShownGroup {
  HWND group;
  std::vector<HWND> controls;  // visible siblings wholly inside the group
};

void CollectShownGroups(HWND parent, HWND topLevel, std::vector<ShownGroup>* groups) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (IsGroupBox(child)) {
      ShownGroup shown{child, {}};
      RECT frame = GroupDrawnRect(child, topLevel);
      for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
        if (sibling != child && IsWindowVisible(sibling) && !IsGroupBox(sibling) &&
            Holds(frame, GroupDrawnRect(sibling, topLevel)))
          shown.controls.push_back(sibling);
      groups->push_back(shown);
    }
    CollectShownGroups(child, topLevel, groups);
  }
}

std::string GroupTitle(HWND group) {
  char text[64] = "";
  GetWindowTextA(group, text, sizeof text);
  return text;
}

// Checks every visible group box of a top-level window without a menu bar:
// each control inside shows its own pixels, the group's frame line is drawn
// and its empty inside is the dialog's face colour. Adds the titles checked.
void ExpectGroupsShowTheirControls(Win32QtPresenter& presenter, HWND window, std::set<std::string>* titles) {
  EXPECT_EQ(GetMenu(window), nullptr);
  Win32QtImage whole;
  ASSERT_TRUE(presenter.Grab(window, &whole));
  auto at = [&](LONG x, LONG y) { return whole.pixels[size_t(y) * size_t(whole.width) + size_t(x)]; };
  const uint32_t face = GroupDrawnPixel(GetSysColor(COLOR_BTNFACE));
  std::vector<ShownGroup> groups;
  CollectShownGroups(window, window, &groups);
  for (const ShownGroup& shown : groups) {
    const std::string title = GroupTitle(shown.group);
    SCOPED_TRACE(title);
    titles->insert(title);
    RECT frame = GroupDrawnRect(shown.group, window);
    ASSERT_LE(frame.right, whole.width);
    ASSERT_LE(frame.bottom, whole.height);
    ASSERT_FALSE(shown.controls.empty());
    // The frame's left line at half height, and the first inside point no control covers.
    EXPECT_NE(at(frame.left, (frame.top + frame.bottom) / 2), face);
    bool checkedInside = false;
    for (LONG y = frame.top + 20; y < frame.bottom - 4 && !checkedInside; y += 2)
      for (LONG x = frame.left + 4; x < frame.right - 4 && !checkedInside; x += 2) {
        bool covered = false;
        for (HWND control : shown.controls) {
          RECT r = GroupDrawnRect(control, window);
          covered = covered || (x >= r.left - 1 && x <= r.right && y >= r.top - 1 && y <= r.bottom);
        }
        if (covered) continue;
        EXPECT_EQ(at(x, y), face) << x << "," << y;
        checkedInside = true;
      }
    EXPECT_TRUE(checkedInside);
    for (HWND control : shown.controls) {
      SCOPED_TRACE(GetDlgCtrlID(control));
      // An owner-drawn control whose owner draws nothing has no pixels of its own.
      if (IsOwnerDrawnStatic(control)) continue;
      Win32QtImage own;
      ASSERT_TRUE(presenter.Grab(control, &own));
      // The control's own picture within its rounded, blended edge.
      RECT r = GroupDrawnRect(control, window);
      size_t differing = 0, total = 0;
      for (LONG y = kGroupEdge; y < r.bottom - r.top - kGroupEdge && y < own.height; ++y)
        for (LONG x = kGroupEdge; x < r.right - r.left - kGroupEdge && x < own.width; ++x, ++total)
          if (at(r.left + x, r.top + y) != own.pixels[size_t(y) * size_t(own.width) + size_t(x)]) ++differing;
      EXPECT_GT(total, 0u);
      EXPECT_EQ(differing, 0u) << "of " << total;
    }
  }
}

TEST(GroupBoxDrawn, TheClimateDialogsFourGroupsShowTheirControls) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  ClimateDialog::Install();
  WeatherListDialog::Install();
  auto* climate = static_cast<QRNClimate*>(handler->CreateFormByType(kFormTypeCLMT));
  ASSERT_NE(climate, nullptr);
  climate->SetEditorID("DrawnClimate");
  climate->MakeDefault();
  handler->AddForm(climate);
  QRNDialog::OpenFormDialog(climate, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(climate);
  ASSERT_NE(dialog, nullptr);
  SettlePresenter(*presenter);
  std::set<std::string> titles;
  ExpectGroupsShowTheirControls(*presenter, dialog, &titles);
  EXPECT_EQ(titles, (std::set<std::string>{"天气", "太阳", "时间", "月亮"}));
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

TEST(GroupBoxDrawn, TheCellsWindowsWaterAndInheritGroupsShowTheirControls) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  CellDialog::Install();
  QRNObjectCELL* hall = handler->NewInteriorCell("GroupedHall");
  HWND window = OpenCellsWindow(hall);
  ASSERT_NE(window, nullptr);
  HWND tabs = GetDlgItem(window, CellDialog::kTabControl);
  std::set<std::string> titles;
  for (int tab = 0; tab < CellDialog::kTabCount; ++tab) {
    SCOPED_TRACE(tab);
    NMHDR header = {tabs, UINT_PTR(CellDialog::kTabControl), UINT(TCN_SELCHANGING)};
    SendMessageA(window, WM_NOTIFY, CellDialog::kTabControl, reinterpret_cast<LPARAM>(&header));
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    header.code = UINT(TCN_SELCHANGE);
    SendMessageA(window, WM_NOTIFY, CellDialog::kTabControl, reinterpret_cast<LPARAM>(&header));
    SettlePresenter(*presenter);
    ExpectGroupsShowTheirControls(*presenter, window, &titles);
  }
  EXPECT_EQ(titles.count("水"), 1u);
  EXPECT_EQ(titles.count("继承"), 1u);
  DestroyWindow(window);
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
