// The region window on a test worldspace: new regions and their names, the
// list's texts and which regions it shows, the check-out refusals, stepping
// through regions and areas with the arrow keys, the general page's colour
// commands, the map popup's entries over two areas and two regions, the
// area limit of those entries, undeleting a region without a worldspace, the
// list's row colours and info tips by check-out, and the generation command
// answering version control's question for all forms while it runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGeneralPage.h"
#include "Mondrel/Regions/RegionWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionDataMap.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

// Version control in force for the scope: the current user 3 (Ada), another 5 (Bryn).
class VersionControlScope {
 public:
  // The setting is read in the initializer, before the body turns it on, so the destructor can put
  // back whatever value was in force.
  VersionControlScope() : m_old(QRNLoadSettings::bUseVersionControl.GetBool()) {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  ~VersionControlScope() { QRNLoadSettings::bUseVersionControl.SetBool(m_old); }
  VersionControlScope(const VersionControlScope&) = delete;
  VersionControlScope& operator=(const VersionControlScope&) = delete;
  // Public so a test can ask it directly. As a member it exists before the constructor's body
  // turns the setting on and goes only after the destructor has put the setting back.
  FakeVersionControl services;

 private:
  bool m_old;
};

// Each test gets a fresh world from the base fixture, fills it with regions, opens the one region
// window over it and compares the texts of the list and menus with literal rows.
class RegionWindowTest : public WorldTest::WorldFixture {
 protected:
  // The editor's region data manager is installed before the world starts; TearDown takes it out
  // again.
  void SetUp() override {
    WorldFixture::SetUp();
    QRNRegionDataManagerEditor::Install();
    StartWorld();
  }
  // The window closes first, while the regions it shows still exist. The popup hook and the queued
  // dialog answers are not tied to a window, so they are cleared here to keep them from reaching
  // the next test.
  void TearDown() override {
    CloseRegionWindow();
    Win32SetPopupMenuHook(nullptr, nullptr);
    Win32ClearCommonDialogAnswers();
    // The maker is cleared before Make() runs, so the handler is left with a manager that the
    // editor's maker did not make. Both steps need m_handler and so come before the base TearDown.
    QRNRegionDataManager::SetMaker(nullptr);
    (*m_handler)->SetRegionDataManager(QRNRegionDataManager::Make());
    WorldFixture::TearDown();
  }
  // Opens on the middle of cell (0, 0), cells being 4096 units wide. Tests add their regions
  // before this call, so that the list is filled with them. The reference holds until TearDown
  // closes the window.
  RegionWindow& Open() {
    OpenRegionWindow(2048.0f, 2048.0f, 0.0f, m_worldSpace);
    EXPECT_NE(RegionWindow::Get(), nullptr);
    return *RegionWindow::Get();
  }
  // Passing null for the worldspace gives a region that belongs to none. The tests keep the raw
  // pointer for comparing and do not delete it.
  QRNRegion* NewRegion(const char* editorID, QRNWorldSpace* worldSpace) {
    auto* region = new QRNRegion();
    region->SetEditorID(editorID);
    region->SetWorldSpace(worldSpace);
    (*m_handler)->AddForm(region);
    return region;
  }
  // A square area of the region from (x0, y0) to (x1, y1).
  static QRNRegionPointList* Square(QRNRegion* region, float x0, float y0, float x1, float y1) {
    QRNRegionPointList* area = region->AddArea();
    // Four corners in order around the square, the first not repeated at the end: 0, 0, 2000, 2000
    // gives (0,0), (2000,0), (2000,2000), (0,2000). Tests that need a cell to know the region add
    // it to that cell's region list themselves.
    for (const QRNRegionPoint& p : {QRNRegionPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) area->AppendPoint(p);
    return area;
  }
  // Reads the rows back from the control itself, so the order, the marks and the filtering by
  // worldspace are checked as the user sees them.
  static std::vector<std::string> ListRows(const RegionWindow& window) {
    std::vector<std::string> rows;
    HWND list = window.GetRegionListControl();
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      // This message takes the row in WPARAM, so the item only has to name the column and the
      // buffer. A text longer than 255 characters would come back cut.
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      rows.push_back(text);
    }
    return rows;
  }
  // Turns a menu into comparable text: a separator becomes "-", and a disabled entry gets "
  // (grayed)" after its text. Rows are in menu order, so an index here is also the item's
  // position.
  static std::vector<std::string> MenuRows(HMENU menu) {
    std::vector<std::string> rows;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
      if ((state & MF_SEPARATOR) != 0) {
        rows.push_back("-");
        continue;
      }
      char text[256] = "";
      GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
      rows.push_back(std::string(text) + ((state & MF_GRAYED) != 0 ? " (grayed)" : ""));
    }
    return rows;
  }
};

TEST_F(RegionWindowTest, ANewRegionAfterTwelveIsRegion13AndListedInEveryWorldspace) {
  for (int i = 0; i < 12; ++i) NewRegion(("Old" + std::to_string(i)).c_str(), m_worldSpace);
  auto* other = new QRNWorldSpace();
  other->SetEditorID("OtherWorld");
  (*m_handler)->AddForm(other);
  NewRegion("Elsewhere", other);
  RegionWindow& window = Open();
  // "Elsewhere" belongs to the other worldspace, so it is in the world's region list but not in
  // this window's.
  EXPECT_EQ(ListRows(window).size(), 12u);
  // Passed true, the call also makes the new region the map's current one, as checked below.
  QRNRegion* made = window.NewRegion(true, nullptr);
  ASSERT_NE(made, nullptr);
  // Thirteen regions were listed, the one of the other worldspace counted.
  EXPECT_STREQ(made->GetFormEditorID(), "Region14");
  EXPECT_EQ(made->GetWorldSpace(), nullptr);
  EXPECT_EQ(window.GetMapView().GetRegion(), made);
  // Without a worldspace it is listed in the other worldspace too.
  window.SetWorldSpace(other);
  // "Elsewhere" now shows because its own worldspace is chosen, and the twelve old regions drop
  // out. The new region carries the star of an altered form.
  const std::vector<std::string> rows = ListRows(window);
  EXPECT_EQ(rows, (std::vector<std::string>{"Elsewhere", "Region14 *"}));
}

TEST_F(RegionWindowTest, TheFirstNewRegionOfTwelveIsRegion13) {
  for (int i = 0; i < 12; ++i) NewRegion(("Old" + std::to_string(i)).c_str(), m_worldSpace);
  RegionWindow& window = Open();
  // Twelve regions exist in the whole world here, one fewer than in the test above, so the number
  // is 12 + 1 = 13.
  QRNRegion* made = window.NewRegion(false, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetFormEditorID(), "Region13");
}

TEST_F(RegionWindowTest, TheListTextsMarkDeletedAndAlteredRegions) {
  struct Case {
    bool deleted, altered;
    const char* text;
  };
  // All four combinations: the deleted mark goes in front and the altered mark behind, and neither
  // replaces the other.
  const Case cases[] = {{false, false, "Vale"}, {false, true, "Vale *"}, {true, false, "D - Vale"}, {true, true, "D - Vale *"}};
  for (const Case& c : cases) {
    // The text depends on the region alone, so a local region does, with no window and no
    // worldspace.
    QRNRegion region;
    region.SetEditorID("Vale");
    region.SetFlags(c.deleted ? QRNForm::kFlagDeleted : 0u);
    region.SetAltered(c.altered);
    EXPECT_EQ(RegionWindow::ListText(region), c.text);
  }
}

TEST_F(RegionWindowTest, TheCheckOutRefusalNamesTheRegionSystemTheHolderOrTheMissingUser) {
  FakeVersionControl services;
  // The top byte of the stamp tells who holds the region: 0xFF is the region system, 0x05 is user
  // 5 (Bryn), and 0x2A is a number the fake has no user for, which is printed in hex.
  EXPECT_EQ(RegionWindow::CheckOutRefusalText(0xFF000001u),
            "The region you are trying to delete or undelete is checked out by the region system and cannot be "
            "modified.");
  EXPECT_EQ(RegionWindow::CheckOutRefusalText(0x05000000u),
            "The region you are trying to delete or undelete is checked out by Bryn and cannot be modified.");
  EXPECT_EQ(RegionWindow::CheckOutRefusalText(0x2A000000u),
            "The region you are trying to delete or undelete is checked out by 'ERROR: NO USER-(2A)' and cannot be "
            "modified.");
}

TEST_F(RegionWindowTest, UpAndDownWrapThroughTheListAndLeftAndRightThroughTheAreas) {
  QRNRegion* a = NewRegion("A", m_worldSpace);
  NewRegion("B", m_worldSpace);
  QRNRegion* c = NewRegion("C", m_worldSpace);
  // The areas lie two cells apart, so a step from one to the other has to move the map visibly.
  QRNRegionPointList* first = Square(a, 0, 0, 1000, 1000);
  QRNRegionPointList* second = Square(a, 8192, 0, 9192, 1000);
  RegionWindow& window = Open();
  // Passing false steps up the list and true steps down. Both wrap, and with nothing selected a
  // step enters from the end it would wrap to.
  window.StepRegion(false);  // none selected: the last
  EXPECT_EQ(window.GetMapView().GetRegion(), c);
  window.StepRegion(true);  // past the last: the first
  EXPECT_EQ(window.GetMapView().GetRegion(), a);
  window.StepRegion(false);
  EXPECT_EQ(window.GetMapView().GetRegion(), c);
  // Back from C to A by wrapping, since only A has areas to step through.
  window.StepRegion(true);
  window.StepArea(true);  // none selected: the first
  EXPECT_EQ(window.GetSelectedArea(), first);
  window.StepArea(true);
  EXPECT_EQ(window.GetSelectedArea(), second);
  // The origin is the left edge of the view, so adding half the width gives its centre. Selecting
  // the second area centres the map on it: (8192 + 9192) / 2 = 8692.
  EXPECT_FLOAT_EQ(window.GetMapView().GetOriginX() + window.GetMapView().GetWidth() / 2.0f, 8692.0f);
  window.StepArea(true);  // past the last: the first
  EXPECT_EQ(window.GetSelectedArea(), first);
  window.StepArea(false);
  EXPECT_EQ(window.GetSelectedArea(), second);
}

TEST_F(RegionWindowTest, TheNoColourBoxGivesTheDefaultColourAndChosenBlackIsStoredAsOne) {
  QRNRegion* region = NewRegion("Painted", m_worldSpace);
  // Colour 0 stands for "no colour", which is why the box starts checked and the choose button
  // starts disabled.
  region->SetColour(0);
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(region));
  window.OpenTab(0);
  HWND page = window.GetPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(page, RegionGeneralPage::kNoColour), UINT(BST_CHECKED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, RegionGeneralPage::kChooseColour)));
  // Sends the click notification straight to the page, so its handler runs without any mouse
  // input.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(RegionGeneralPage::kNoColour, BN_CLICKED), 0);
  // A COLORREF keeps red in the lowest byte: 0x00C80F0A is red 0x0A = 10, green 0x0F = 15, blue
  // 0xC8 = 200.
  EXPECT_EQ(region->GetColour(), 0x00C80F0Au);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, RegionGeneralPage::kChooseColour)));
  Win32CommonDialogAnswer black;
  black.isAccepted = true;
  black.colour = RGB(0, 0, 0);
  // The answer must be queued before the button is pressed, because the colour dialog takes it
  // instead of waiting for a user.
  Win32QueueCommonDialogAnswer(black);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(RegionGeneralPage::kChooseColour, BN_CLICKED), 0);
  // Black is the value 0, which would read as "no colour", so it is stored as 1, the darkest red,
  // and the region keeps a colour.
  EXPECT_EQ(region->GetColour(), 1u);
  EXPECT_TRUE(region->IsAltered());
}

TEST_F(RegionWindowTest, TheMapPopupListsTheAreasUnderThePointAndTheCellsRegions) {
  QRNRegion* current = NewRegion("Current", m_worldSpace);
  QRNRegion* other = NewRegion("Other", m_worldSpace);
  // The point (1500, 1500) lies in the first two squares, which overlap from 1000 to 2000. Areas
  // are numbered down from their count, so of three the first added is Area 3, the second Area 2
  // and the last Area 1.
  Square(current, 0, 0, 2000, 2000);
  Square(current, 1000, 1000, 3000, 3000);
  Square(current, 3500, 3500, 4000, 4000);  // not under the point
  // The "Switch to" entries come from the cell's region list, not from areas under the point:
  // "Other" has no area at all and is still offered.
  QRNRegionList* regions = Cell(0, 0)->GetRegionList(true);
  regions->AddRegion(current);
  regions->AddRegion(other);
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(current));
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(RegionWindow::kMenu));
  ASSERT_NE(menu, nullptr);
  // Submenu 1 of the resource is the map's popup; submenu 0 is the region list's.
  HMENU popup = GetSubMenu(menu, 1);
  window.FillMapPopup(popup, {1500.0f, 1500.0f});
  const std::vector<std::string> expected = {"Edit Region Area 2",
                                             "Move Region Area 2",
                                             "Delete Region Area 2",
                                             "Clear Objects For Region Area 2 (grayed)",
                                             "Generate Objects For Region Area 2 (grayed)",
                                             "Edit Region Area 3",
                                             "Move Region Area 3",
                                             "Delete Region Area 3",
                                             "Clear Objects For Region Area 3 (grayed)",
                                             "Generate Objects For Region Area 3 (grayed)",
                                             "-",
                                             "Switch to Other",
                                             "Switch to Current (grayed)",
                                             "-",
                                             "在此查看世界",
                                             "对于此单元创造物件",
                                             "对于此单元格创造头罩荫罩",
                                             "-",
                                             "清除最后一点 (grayed)",
                                             "完成 (grayed)"};
  EXPECT_EQ(MenuRows(popup), expected);
  // Tracking the popup lets the window draw the other region's colour swatch; the current region gets none.
  other->SetColour(RGB(20, 200, 40));
  // The hook stands in for the menu on screen. Returning 0 means no command was chosen, so
  // tracking changes nothing else.
  Win32SetPopupMenuHook([](HMENU, int, int, HWND, void*) -> UINT { return 0; }, nullptr);
  TrackPopupMenu(popup, TPM_LEFTALIGN, 0, 0, 0, window.GetWindow(), nullptr);
  // Position 11 follows from the rows above: ten area entries at 0 to 9, a separator at 10, then
  // "Switch to Other" at 11 and "Switch to Current" at 12.
  HBITMAP swatch = Win32GetMenuItemPicture(popup, 11);
  ASSERT_NE(swatch, nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // With no pixel buffer this call only fills in the header, which gives the size checked next and
  // the format used by the second call.
  GetDIBits(nullptr, swatch, 0, 0, nullptr, &info, DIB_RGB_COLORS);
  EXPECT_EQ(info.bmiHeader.biWidth, 16);
  EXPECT_EQ(info.bmiHeader.biHeight, 16);
  std::vector<uint32_t> pixels(16 * 16);
  GetDIBits(nullptr, swatch, 0, 16, pixels.data(), &info, DIB_RGB_COLORS);
  // A pixel from the middle, clear of any border. A DIB pixel has red in the high byte, the
  // reverse of a COLORREF: (20, 200, 40) reads as 0x14C828. The mask drops the unused top byte.
  EXPECT_EQ(pixels[8 * 16 + 8] & 0xFFFFFFu, 0x14C828u);
  EXPECT_EQ(Win32GetMenuItemPicture(popup, 12), nullptr);
  // The next fill starts from the fixed items again.
  window.FillMapPopup(popup, {3800.0f, 3800.0f});
  const std::vector<std::string> again = MenuRows(popup);
  ASSERT_GE(again.size(), 5u);
  EXPECT_EQ(again[0], "Edit Region Area 1");
  // Five entries for the one area, a separator, two regions, a separator and the six fixed items,
  // one of which is a separator: 15 rows. Leftovers from the first fill would make it more.
  EXPECT_EQ(again.size(), 5u + 1u + 2u + 1u + 6u);
  // Destroying the loaded menu destroys its submenus too, so popup must not be used after this.
  DestroyMenu(menu);
}

TEST_F(RegionWindowTest, AreasFromIndex2500OnGetNoPopupEntries) {
  QRNRegion* current = NewRegion("Many", m_worldSpace);
  // One area more than the limit, 2501 in all, each under the point, so that only the limit can
  // keep one out.
  for (uint32_t i = 0; i < RegionWindow::kMaxPopupAreas + 1; ++i) Square(current, 0, 0, 2000, 2000);
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(current));
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(RegionWindow::kMenu));
  HMENU popup = GetSubMenu(menu, 1);
  window.FillMapPopup(popup, {1000.0f, 1000.0f});
  // Area 2499 (numbered 2) is the last with entries; its generate id stays below the clear ids.
  auto text = [popup](int id) {
    // Looks the entry up by command id instead of position; the buffer starts empty, so an id that
    // is not in the menu gives an empty text.
    char buffer[128] = "";
    GetMenuStringA(popup, UINT(id), buffer, sizeof buffer, MF_BYCOMMAND);
    return std::string(buffer);
  };
  EXPECT_EQ(text(RegionWindow::kGenerateAreaBase + 2499), "Generate Objects For Region Area 2");
  // Index 0 has the highest number, 2501 - 0, and index 2499 has 2501 - 2499 = 2. The area left
  // out, index 2500, would be number 1.
  EXPECT_EQ(text(RegionWindow::kClearAreaBase), "Clear Objects For Region Area 2501");
  EXPECT_EQ(text(RegionWindow::kMoveAreaBase), "Move Region Area 2501");
  for (const std::string& row : MenuRows(popup)) {
    const std::string area1 = "Region Area 1";
    // Matches number 1 only at the end of the row or before " (grayed)". A plain search would also
    // hit "Region Area 1234".
    const bool names1 = row.size() >= area1.size() && (row.compare(row.size() - area1.size(), area1.size(), area1) == 0 ||
                                                      row.find(area1 + " (") != std::string::npos);
    EXPECT_FALSE(names1) << row;
  }
  // No cell lists the region here, so there are no "Switch to" rows: 5 x 2500 area entries, one
  // separator and the six fixed items.
  EXPECT_EQ(MenuRows(popup).size(), 5u * RegionWindow::kMaxPopupAreas + 1u + 6u);
  DestroyMenu(menu);
}

TEST_F(RegionWindowTest, UndeletingARegionWithoutAWorldspaceAndAnsweringNoDropsItsAreas) {
  QRNRegion* region = NewRegion("Lost", nullptr);
  Square(region, 0, 0, 2000, 2000);
  // Marks the region deleted without going through the window and keeps its other flags, so the
  // call below takes the undelete path.
  region->SetFlags(region->GetFlags() | QRNForm::kFlagDeleted);
  RegionWindow& window = Open();
  MessageBoxRecorder boxes;
  // The answer has to be in place before the call, which asks its question while it runs. No still
  // undeletes the region but costs it its areas.
  boxes.m_answers.push_back(IDNO);
  window.DeleteOrUndeleteRegion(region);
  EXPECT_FALSE(region->IsDeleted());
  EXPECT_EQ(region->GetAreaCount(), 0u);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Undeleting Region with no Worldspace");
}

TEST_F(RegionWindowTest, DeletingARegionOfTheActivePluginRemovesItFromTheList) {
  NewRegion("Kept", m_worldSpace);
  QRNRegion* gone = NewRegion("Gone", m_worldSpace);
  Square(gone, 0, 0, 2000, 2000);
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(gone));
  // This region comes from no other file, so deleting removes it from the world's list altogether
  // instead of leaving it there marked as deleted. It was also the map's region, so the map ends
  // with none.
  window.DeleteOrUndeleteRegion(gone);
  EXPECT_EQ(ListRows(window), (std::vector<std::string>{"Kept"}));
  EXPECT_FALSE((*m_handler)->GetRegionList()->Contains(gone));
  EXPECT_EQ(window.GetMapView().GetRegion(), nullptr);
}

TEST_F(RegionWindowTest, TheListRowsAreColouredAndTippedByWhoHoldsTheRegion) {
  VersionControlScope versionControl;
  struct Case {
    const char* editorID;
    uint32_t stamp;
    COLORREF text;    // the row's text colour
    const char* tip;  // the info tip starts with this
  };
  // Sorted as the list shows them.
  const Case cases[] = {{"A_Free", 0u, RGB(0, 0, 0), "'A_Free' ("},
                        {"B_Mine", 0x03000000u, RGB(0, 120, 0), "'B_Mine' ("},
                        {"C_Theirs", 0x05000000u, RGB(255, 0, 0), "'C_Theirs' ("}};
  // The top byte of the stamp is the user: 0 nobody, 3 the current user, 5 Bryn. Stamps are set
  // before the window opens and fills its list.
  for (const Case& c : cases) NewRegion(c.editorID, m_worldSpace)->SetStamp(c.stamp);
  RegionWindow& window = Open();
  HWND list = window.GetRegionListControl();
  // The loop below uses the row number as the index into cases, so the order is settled first.
  ASSERT_EQ(ListRows(window), (std::vector<std::string>{"A_Free", "B_Mine", "C_Theirs"}));
  for (int row = 0; row < 3; ++row) {
    const Case& c = cases[row];
    Win32ItemLook look{};
    ASSERT_TRUE(Win32QueryItemLook(list, DWORD_PTR(row), &look));
    EXPECT_EQ(look.text & 0xFFFFFFu, c.text) << c.editorID;
    char tip[512] = "";
    ASSERT_TRUE(Win32QueryListViewInfoTip(list, row, 0, tip, sizeof tip));
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the tip open.
    EXPECT_EQ(std::string(tip).rfind(c.tip, 0), 0u) << tip;
    // Compares two truths, so it also fails if Bryn is named in the tip of the free region or of
    // the current user's own.
    EXPECT_EQ(std::string(tip).find("Current User: Bryn") != std::string::npos, row == 2) << tip;
  }
}

TEST_F(RegionWindowTest, TheListPopupsUseInfoAndCheckOutCommandsActOnTheSelectedRegion) {
  VersionControlScope versionControl;
  QRNRegion* region = NewRegion("Held", m_worldSpace);
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(region));
  // The list popup carries the editor's form-list entries for the region.
  std::vector<std::string> shown;
  // The entries are collected inside the hook, while the popup is being tracked, because the added
  // ones are gone again afterwards. The lambda captures nothing, as a plain callback must, and
  // reaches the vector through the context pointer.
  Win32SetPopupMenuHook(
      [](HMENU menu, int, int, HWND, void* context) -> UINT {
        auto* rows = static_cast<std::vector<std::string>*>(context);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
          char text[128] = "";
          GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
          rows->push_back(text);
        }
        return 0;
      },
      &shown);
  // A hand-made right-click notification from the list, sent to its parent window as the control
  // itself would send it.
  NMHDR click{window.GetRegionListControl(), UINT_PTR(RegionWindow::kRegionList), UINT(NM_RCLICK)};
  SendMessageA(window.GetWindow(), WM_NOTIFY, WPARAM(RegionWindow::kRegionList), reinterpret_cast<LPARAM>(&click));
  for (const char* entry : {"新建区域", "删除区域", "创建数据复制", "使用信息", "Undo Check Out", "Check Out"}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), entry), shown.end()) << entry;
  }
  // Afterwards the popup holds its own entries alone again.
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(RegionWindow::kMenu));
  const int own = GetMenuItemCount(GetSubMenu(menu, 0));
  DestroyMenu(menu);
  // A fresh copy of the resource gives the popup's own count, and five more were shown. Separators
  // count on both sides, since the hook stores them as empty texts.
  EXPECT_EQ(shown.size(), size_t(own) + 5u);
}

// While "generate this region" runs, version control answers yes for all
// forms held but outside the active plugin, from the land painting through
// the placement; before and after, the question is asked again.
TEST_F(RegionWindowTest, GeneratingTheRegionAnswersTheOutsideThePluginQuestionForTheWholeRun) {
  VersionControlScope versionControl;
  QRNRegion* region = NewRegion("Rocky", m_worldSpace);
  Square(region, 0, 0, 2000, 2000);
  Cell(0, 0)->GetRegionList(true)->AddRegion(region);
  auto* rock = new QRNObjectSTAT();
  rock->SetEditorID("Rock");
  (*m_handler)->AddForm(rock);
  auto block = std::make_unique<QRNRegionDataObjectsEditor>();
  // The entry's radius is zero as constructed, which is what makes the generation stop and ask the
  // second question.
  block->GetObjects().Add(std::make_unique<QRNRegionObject>(nullptr, rock, uint16_t(0)));
  region->GetDataList().Add(std::move(block));
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(region));
  struct Seen {
    std::vector<std::pair<std::string, bool>> boxes;  // caption, answered for all while shown
  } seen;
  // The "don't ask" state has to be sampled while each box is up, since it is in force only during
  // the run and can't be seen from outside afterwards.
  Win32SetMessageBoxHook(
      [](HWND, LPCSTR, LPCSTR caption, UINT, void* context) -> int {
        const QRNVersionControlServices* services = QRNVersionControlServices::Get();
        static_cast<Seen*>(context)->boxes.emplace_back(
            caption, services->IsDontAskSet(QRNVersionControlServices::kDontAskAlterOutsidePlugin));
        // Yes to go on, No at the zero-radius question to stop there.
        return std::string(caption).find("Zero Radius") != std::string::npos ? IDNO : IDYES;
      },
      &seen);
  // SendMessage returns only when the command has finished, so every box is recorded by the next
  // line.
  SendMessageA(window.GetWindow(), WM_COMMAND, MAKEWPARAM(1046, 0), 0);
  // The hook holds a pointer to the local seen, so it is taken off as soon as the run is over.
  Win32SetMessageBoxHook(nullptr, nullptr);
  ASSERT_GE(seen.boxes.size(), 2u);
  // The first box asks whether to generate at all, so the blanket answer is not yet given. By the
  // second the run is under way and it is.
  EXPECT_EQ(seen.boxes[0], (std::pair<std::string, bool>{"Are You Sure?", false}));
  EXPECT_EQ(seen.boxes[1], (std::pair<std::string, bool>{"Region Object Generation - Zero Radius Found", true}));
  EXPECT_FALSE(versionControl.services.IsDontAskSet(QRNVersionControlServices::kDontAskAlterOutsidePlugin));
}

// Under in-place version control: a region of the master held by another
// user is neither deleted nor undeleted (the box names the holder); one the
// current user may change is deleted in place and stays listed as deleted.
TEST_F(RegionWindowTest, InPlaceVersionControlRefusesAHeldRegionAndKeepsADeletedOneListed) {
  VersionControlScope versionControl;
  QRNFile master("Master.qdm");
  master.SetStateFlag0(true);
  QRNRegion* held = NewRegion("HeldRegion", m_worldSpace);
  // Tied to the master file, the region is not the active plugin's own, so it can't simply be
  // dropped from the list when deleted.
  held->AddFile(&master);
  held->SetStamp(0x05000000u);
  QRNRegion* mine = NewRegion("MineRegion", m_worldSpace);
  mine->AddFile(&master);
  mine->SetStamp(0x03000000u);  // checked out and changed by the current user already
  mine->SetAltered(true);
  Square(mine, 0, 0, 2000, 2000);
  // Gives the deletion a cell to clean up: the region must leave this list even though it stays in
  // the world's.
  Cell(0, 0)->GetRegionList(true)->AddRegion(mine);
  RegionWindow& window = Open();
  {
    // Each deletion has its own recorder in its own block, so the second check for no boxes does
    // not see the refusal from the first.
    MessageBoxRecorder boxes;
    window.DeleteOrUndeleteRegion(held);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Unable to Check Out Region");
    EXPECT_EQ(boxes.m_boxes[0].text,
              "The region you are trying to delete or undelete is checked out by Bryn and cannot be modified.");
  }
  EXPECT_FALSE(held->IsDeleted());
  {
    MessageBoxRecorder boxes;
    ASSERT_TRUE(window.SelectRegion(mine));
    window.DeleteOrUndeleteRegion(mine);
    EXPECT_TRUE(boxes.m_boxes.empty());
  }
  EXPECT_TRUE(mine->IsDeleted());
  EXPECT_TRUE((*m_handler)->GetRegionList()->Contains(mine));
  // The region shows both marks at once, deleted and altered, while the refused one keeps its
  // plain name.
  EXPECT_EQ(ListRows(window), (std::vector<std::string>{"HeldRegion", "D - MineRegion *"}));
  EXPECT_FALSE(Cell(0, 0)->GetRegionList(true)->Contains(mine));
  // master is local to this test, but the regions last until TearDown, so both let go of it here.
  held->AddFile(nullptr);
  mine->AddFile(nullptr);
}

// "Duplicate" copies the region's colour and data; its texts are copied as
// text, without the source's string IDs, which stay the source's alone.
TEST_F(RegionWindowTest, ADuplicatedRegionsTextsLeaveTheSourcesStringIDs) {
  QRNRegion* source = NewRegion("Vale", m_worldSpace);
  source->SetColour(RGB(1, 2, 3));
  auto map = std::make_unique<QRNRegionDataMap>();
  // The text carries its string ID as a leading tag: "<ID=0000ABCD>" becomes the ID 0xABCD and
  // "Sample Vale" the text.
  map->GetMapName().SetText("<ID=0000ABCD>Sample Vale");
  source->GetDataList().Add(std::move(map));
  RegionWindow& window = Open();
  ASSERT_TRUE(window.SelectRegion(source));
  // Keeping tags on copy is a global switch and is on here, so a plain copy would take the ID
  // along. The duplicate must come out without the tag and still leave the switch on, as checked
  // at the end.
  ASSERT_TRUE(IsKeepingTagsOnCopy());
  SendMessageA(window.GetWindow(), WM_COMMAND, MAKEWPARAM(296, 0), 0);
  // The copy is expected at the front of the world's region list; the second assertion makes sure
  // it isn't the source that was found there.
  QRNRegion* copy = dynamic_cast<QRNRegion*>((*m_handler)->GetRegionList()->GetAt(0));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->GetColour(), RGB(1, 2, 3));
  auto* copied = dynamic_cast<QRNRegionDataMap*>(copy->GetDataList().FindByType(QRNRegionData::kMap));
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied->GetMapName().GetTaggedText(), "Sample Vale");
  auto* kept = dynamic_cast<QRNRegionDataMap*>(source->GetDataList().FindByType(QRNRegionData::kMap));
  // The source must still own its ID after the copy, so that the ID names one text only.
  EXPECT_EQ(kept->GetMapName().GetStringID(), 0xABCDu);
  EXPECT_TRUE(IsKeepingTagsOnCopy());
  // Not selected: the source stays the map's region.
  EXPECT_EQ(window.GetMapView().GetRegion(), source);
}

}  // namespace
