// The Qt presenter of the window layer, on Qt's offscreen platform: it shows
// a sample dialog (list view, tree view, tab control, buttons, Chinese
// texts), and a person's clicks and keys reach the model as messages.

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "Platform/Win32/Win32RowScroll.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QColorDialog>
#include <QFileDialog>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kListView = 1001;
constexpr int kTreeView = 1002;
constexpr int kTab = 1003;
constexpr int kLabel = 1004;
constexpr int kCheck = 1005;
constexpr int kEdit = 1006;
constexpr int kCombo = 1007;

// Qt key values (Qt::Key) used below.
constexpr int kQtKeyA = 0x41;
constexpr int kQtKeyUnknown = 0x01ffffff;

std::unique_ptr<Win32QtPresenter> g_presenter;
std::vector<std::string> g_log;

Win32DialogTemplate SampleDialog(DWORD extraStyle) {
  Win32DialogTemplate t;
  t.caption = "数据";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle;
  t.cx = 300;
  t.cy = 200;
  t.items = {
      {kListView, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
       7, 7, 150, 80},
      {kTreeView, "SysTreeView32", "",
       WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE, 165, 7, 128, 80},
      {kTab, "SysTabControl32", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 95, 286, 50},
      {kLabel, "Static", "物件窗口 / 单元视野", WS_VISIBLE | SS_LEFT, 0, 7, 152, 140, 10},
      {kEdit, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 150, 150, 143, 12},
      {kCheck, "Button", "显示全部", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 166, 80, 10},
      {kCombo, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 7, 180, 90, 60},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 188, 180, 50, 14},
      {IDCANCEL, "Button", "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 243, 180, 50, 14},
  };
  return t;
}

void Fill(HWND dialog) {
  HWND list = GetDlgItem(dialog, kListView);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* columns[] = {"名称", "Count"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = c == 0 ? 120 : 80;
    column.pszText = (LPSTR)columns[c];
    column.iSubItem = c;
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)c, (LPARAM)&column);
  }
  const char* names[] = {"物件窗口", "单元视野", LPSTR_TEXTCALLBACKA};
  const char* counts[] = {"12", "3", "7"};
  for (int i = 0; i < 3; ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = (LPSTR)names[i];
    item.lParam = 100 + i;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = (LPSTR)counts[i];
    SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&sub);
  }
  HWND tree = GetDlgItem(dialog, kTreeView);
  auto insert = [&](HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = (LPSTR)text;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  };
  HTREEITEM root = insert(TVI_ROOT, "偏好");
  insert(root, "General");
  insert(root, "Render");
  insert(TVI_ROOT, "Data");
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
  for (const char* text : {"Alpha", "贝塔", "Gamma"})
    SendMessageA(GetDlgItem(dialog, kCombo), CB_ADDSTRING, 0, (LPARAM)text);
  SendMessageA(GetDlgItem(dialog, kCombo), CB_SETCURSEL, 0, 0);
  HWND tab = GetDlgItem(dialog, kTab);
  const char* tabs[] = {"General", "偏好", "Render"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = (LPSTR)tabs[i];
    SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)i, (LPARAM)&item);
  }
}

INT_PTR CALLBACK SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Fill(dialog);
      if (lParam == 1) SetTimer(dialog, 1, 10, nullptr);
      return TRUE;
    case WM_TIMER:
      // The modal test: a person clicks OK while the dialog's loop runs.
      KillTimer(dialog, wParam);
      g_presenter->Click(GetDlgItem(dialog, IDOK), POINT{5, 5});
      return TRUE;
    case WM_NOTIFY: {
      auto* header = (NMHDR*)lParam;
      if (header->code == LVN_GETDISPINFOA) {
        auto* info = (NMLVDISPINFOA*)lParam;
        if ((info->item.mask & LVIF_TEXT) && info->item.iSubItem == 0 && info->item.cchTextMax > 6)
          std::snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "%s", "回调");
        return TRUE;
      }
      if (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE || header->code == NM_CLICK ||
          header->code == LVN_ITEMCHANGED)
        g_log.push_back(std::to_string(header->idFrom) + ":" + std::to_string((int)header->code));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 11 : 22);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Dispatches what the presenter posted, as the program's message loop would.
void Pump() {
  g_presenter->ProcessEvents();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Share of pixels that differ from the most common colour.
double Variety(const Win32QtImage& image, std::set<std::uint32_t>* colours = nullptr) {
  std::unordered_map<std::uint32_t, size_t> counts;
  for (std::uint32_t pixel : image.pixels) ++counts[pixel];
  size_t most = 0;
  for (auto& entry : counts) {
    most = std::max(most, entry.second);
    if (colours) colours->insert(entry.first);
  }
  return image.pixels.empty() ? 0.0 : 1.0 - (double)most / (double)image.pixels.size();
}

class Win32QtPresenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test_Platform";
    static char* argv[] = {name, nullptr};
    g_presenter = std::make_unique<Win32QtPresenter>(argc, argv);
  }
  static void TearDownTestSuite() { g_presenter.reset(); }

  void SetUp() override {
    g_log.clear();
    Win32DialogTemplate t = SampleDialog(WS_VISIBLE);
    m_dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, SampleProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    Pump();
  }
  void TearDown() override {
    if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
    Pump();
  }

  HWND m_dialog = nullptr;
};

TEST_F(Win32QtPresenterTest, ScreenshotsOfTheSampleDialogHaveContent) {
  EXPECT_FALSE(g_presenter->IsInteractive());
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tarnwick-qt-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Shot {
    HWND window;
    const char* file;
    double minimumVariety;
  } shots[] = {
      {m_dialog, "dialog.png", 0.05},
      {GetDlgItem(m_dialog, kListView), "listview.png", 0.02},
      {GetDlgItem(m_dialog, kTreeView), "treeview.png", 0.02},
      {GetDlgItem(m_dialog, kTab), "tab.png", 0.02},
      {GetDlgItem(m_dialog, IDOK), "button.png", 0.02},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    std::filesystem::path path = folder / shot.file;
    ASSERT_TRUE(g_presenter->SaveScreenshot(shot.window, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    Win32QtImage image;
    ASSERT_TRUE(g_presenter->Grab(shot.window, &image));
    RECT bounds;
    GetWindowRect(shot.window, &bounds);
    if (shot.window != m_dialog) {
      EXPECT_EQ(image.width, bounds.right - bounds.left);
      EXPECT_EQ(image.height, bounds.bottom - bounds.top);
    }
    std::set<std::uint32_t> colours;
    EXPECT_GT(Variety(image, &colours), shot.minimumVariety);
    EXPECT_GT(colours.size(), 3u);
  }
  if (!std::getenv("TARNWICK_KEEP_SCREENSHOTS"))
    std::filesystem::remove_all(folder);
  else
    std::printf("screenshots in %s\n", folder.string().c_str());
}

TEST_F(Win32QtPresenterTest, ChineseTextsHaveAFontAndAreDrawn) {
  EXPECT_TRUE(g_presenter->CanDisplay("数据物件窗口单元视野偏好显示全部取消回调名称"));
  // The label with Chinese text draws glyphs; the same label without text is plain.
  HWND label = GetDlgItem(m_dialog, kLabel);
  Win32QtImage withText, empty;
  ASSERT_TRUE(g_presenter->Grab(label, &withText));
  SetWindowTextA(label, "");
  ASSERT_TRUE(g_presenter->Grab(label, &empty));
  EXPECT_GT(Variety(withText), 0.02);
  EXPECT_EQ(Variety(empty), 0.0);
}

TEST_F(Win32QtPresenterTest, ClicksBecomeTheControlsNotifications) {
  // A click on the second tab: TCN_SELCHANGING (-552), then TCN_SELCHANGE (-551).
  HWND tab = GetDlgItem(m_dialog, kTab);
  RECT second{};
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&second));
  ASSERT_TRUE(g_presenter->Click(tab, POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2}));
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  std::vector<std::string> tabExpected{"1003:-552", "1003:-551"};
  EXPECT_EQ(g_log, tabExpected);

  // A click on the list view's second row selects it (LVN_ITEMCHANGED) and notifies NM_CLICK.
  g_log.clear();
  HWND list = GetDlgItem(m_dialog, kListView);
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&row));
  ASSERT_TRUE(g_presenter->Click(list, POINT{row.left + 10, (row.top + row.bottom) / 2}));
  Pump();
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), "1001:-101");
  EXPECT_EQ(g_log.back(), "1001:-2");

  // A click on the check box checks it.
  ASSERT_TRUE(g_presenter->Click(GetDlgItem(m_dialog, kCheck), POINT{4, 4}));
  Pump();
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, kCheck), (UINT)BST_CHECKED);
}

TEST_F(Win32QtPresenterTest, ComboBoxListOpensBelowTheBoxAndPicksTheClickedItem) {
  HWND combo = GetDlgItem(m_dialog, kCombo);
  RECT closed;
  GetWindowRect(combo, &closed);
  int closedHeight = closed.bottom - closed.top;
  ASSERT_TRUE(g_presenter->Click(combo, POINT{5, 5}));
  Pump();
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  Win32QtImage open;
  ASSERT_TRUE(g_presenter->Grab(combo, &open));
  int itemHeight = (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_GE(open.height, closedHeight + 3 * itemHeight);
  ASSERT_TRUE(g_presenter->Click(combo, POINT{5, closedHeight + itemHeight + itemHeight / 2}));
  Pump();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  Win32QtImage shut;
  ASSERT_TRUE(g_presenter->Grab(combo, &shut));
  EXPECT_EQ(shut.height, closedHeight);
}

TEST_F(Win32QtPresenterTest, BitmapStaticsShowTheirBitmap) {
  std::vector<std::uint32_t> green(8 * 6, 0xFF00FF00u);
  ASSERT_TRUE(Win32RegisterBitmap(MAKEINTRESOURCEA(7320), 8, 6, green.data()));
  HWND picture = CreateWindowExA(0, "Static", "#7320", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 5, 20, 20, m_dialog,
                                 (HMENU)(LONG_PTR)1100, nullptr, nullptr);
  ASSERT_NE(picture, nullptr);
  Pump();
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(picture, &image));
  ASSERT_GE(image.width, 8);
  EXPECT_EQ(image.pixels[(size_t)2 * (size_t)image.width + 3] & 0xFFFFFFu, 0x00FF00u);
}

// A push button given a resource icon shows the icon's pixels centred in
// place of its text; the icon's transparent pixels show the button face.
TEST_F(Win32QtPresenterTest, AButtonShowsItsIconCentredAndItsFaceThroughTheTransparentPixels) {
  std::vector<std::uint32_t> pixels(8 * 8, 0x00000000u);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) pixels[(size_t)y * 8 + (size_t)x] = 0xFFFF0000u;  // an opaque red square
  ASSERT_TRUE(Win32RegisterBitmap(MAKEINTRESOURCEA(7321), 8, 8, pixels.data()));
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7321));
  ASSERT_NE(icon, nullptr);
  HWND button = CreateWindowExA(0, "Button", "View", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 40, 24, m_dialog,
                                (HMENU)(LONG_PTR)1101, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  Pump();
  Win32QtImage plain;
  ASSERT_TRUE(g_presenter->Grab(button, &plain));
  SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
  EXPECT_EQ((HICON)SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), icon);
  Pump();
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(button, &image));
  ASSERT_EQ(image.width, plain.width);
  const auto at = [](const Win32QtImage& picture, int x, int y) {
    return picture.pixels[(size_t)y * (size_t)picture.width + (size_t)x] & 0xFFFFFFu;
  };
  const int left = (image.width - 8) / 2, top = (image.height - 8) / 2;
  EXPECT_EQ(at(image, left + 3, top + 3), 0xFF0000u);
  EXPECT_EQ(at(image, left + 4, top + 4), 0xFF0000u);
  // Beside the square the icon is clear: the same face on both sides, no red.
  EXPECT_NE(at(image, left, top + 3), 0xFF0000u);
  EXPECT_EQ(at(image, left, top + 3), at(image, left + 7, top + 3));
  EXPECT_NE(at(plain, left + 3, top + 3), 0xFF0000u);
  EXPECT_TRUE(DestroyIcon(icon));
}

// The program's cursor shows over the windows as the cursor resource's own
// image with its hot spot; a system cursor as the desktop's shape; the arrow
// as the desktop's default.
TEST_F(Win32QtPresenterTest, TheCurrentCursorShowsItsResourceImage) {
  const std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
  std::vector<std::uint32_t> pixels(4 * 3, 0);
  pixels[0] = black;
  pixels[5] = white;
  ASSERT_TRUE(Win32RegisterCursor(MAKEINTRESOURCEA(7184), 4, 3, 1, 2, pixels.data()));
  HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7184));
  ASSERT_NE(cursor, nullptr);
  HCURSOR before = SetCursor(cursor);
  Pump();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  const QCursor shown = *QGuiApplication::overrideCursor();
  EXPECT_EQ(shown.hotSpot(), QPoint(1, 2));
  const QImage image = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(4, 3));
  EXPECT_EQ(image.pixel(0, 0), black);
  EXPECT_EQ(image.pixel(1, 1), white);
  EXPECT_EQ(qAlpha(image.pixel(3, 2)), 0);

  SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
  Pump();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  Pump();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetCursor(before);
}

// A toolbar shows the images of its bitmap strip: the editor's main toolbar
// strip (a PNG drawing compiled into the program), button image 38 the
// orange collision cube.
TEST_F(Win32QtPresenterTest, ToolbarButtonsShowTheImagesOfTheirStrip) {
  HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 0, 0, 120, 26, m_dialog,
                             (HMENU)(LONG_PTR)1200, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
  TBADDBITMAP strip{nullptr, 152};
  ASSERT_EQ(SendMessageA(bar, TB_ADDBITMAP, 47, (LPARAM)&strip), 0);
  TBBUTTON button{};
  button.iBitmap = 38;
  button.idCommand = 40679;
  button.fsState = TBSTATE_ENABLED;
  ASSERT_TRUE(SendMessageA(bar, TB_ADDBUTTONSA, 1, (LPARAM)&button));
  Pump();
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(bar, &image));
  size_t orange = 0, grey = 0;
  for (std::uint32_t p : image.pixels) {
    orange += (p & 0xFFFFFFu) == 0xEB8C28u;  // the cube's front, RGB(235, 140, 40)
    grey += (p & 0xFFFFFFu) == 0xC0C0C0u;    // the strip's transparent grey is not drawn
  }
  EXPECT_GE(orange, 20u);
  EXPECT_EQ(grey, 0u);
  DestroyWindow(bar);
}

// A list with check boxes shows each row's box where a press toggles it, the
// checked box unlike the unchecked one, and the row's text after it.
TEST_F(Win32QtPresenterTest, ListViewCheckBoxesAreDrawnCheckedOrUnchecked) {
  HWND list = GetDlgItem(m_dialog, kListView);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVITEMA state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(2);
  ASSERT_TRUE(SendMessageA(list, LVM_SETITEMSTATE, 1, (LPARAM)&state));
  ASSERT_EQ((SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12, 1);
  Pump();
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(list, &image));
  // The box's pixels of a row (the 16 pixels at the row's left, inset by 2).
  auto box = [&](int item) {
    RECT row{};
    row.left = LVIR_BOUNDS;
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEMRECT, (WPARAM)item, (LPARAM)&row));
    RECT client{};
    GetClientRect(list, &client);
    RECT window{};
    GetWindowRect(list, &window);
    // The picture holds the frame: the client area starts after the border.
    const int border = ((window.right - window.left) - client.right) / 2;
    std::vector<std::uint32_t> pixels;
    const int top = row.top + border + ((row.bottom - row.top) - 16) / 2;
    for (int y = top; y < top + 16; ++y) {
      for (int x = row.left + border + 2; x < row.left + border + 18; ++x) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
          pixels.push_back(image.pixels[(size_t)(y * image.width + x)]);
        }
      }
    }
    return pixels;
  };
  const std::vector<std::uint32_t> unchecked = box(0), checked = box(1);
  ASSERT_EQ(unchecked.size(), 256u);
  ASSERT_EQ(checked.size(), 256u);
  // The list's background: its most common colour.
  std::unordered_map<std::uint32_t, size_t> counts;
  for (std::uint32_t p : image.pixels) ++counts[p];
  std::uint32_t background = 0;
  size_t most = 0;
  for (const auto& entry : counts) {
    if (entry.second > most) {
      most = entry.second;
      background = entry.first;
    }
  }
  auto drawn = [&](const std::vector<std::uint32_t>& pixels) {
    return (size_t)std::count_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p != background; });
  };
  EXPECT_GE(drawn(unchecked), 20u);  // the box's frame
  EXPECT_GT(drawn(checked), drawn(unchecked));  // and the check mark
  EXPECT_NE(checked, unchecked);
}

// The sample's list (3 rows) and tree (4 rows) fit their views: no bar. With
// forty rows each shows a vertical bar at the right of its client area,
// another picture than the rows' background, and its thumb moves down
// when the wheel scrolls the rows.
TEST_F(Win32QtPresenterTest, AListAndATreeWhoseRowsOverflowShowAScrollBarThatFollowsTheRows) {
  for (const int id : {kListView, kTreeView}) {
    SCOPED_TRACE(id);
    HWND control = GetDlgItem(m_dialog, id);
    RECT client{}, window{};
    GetClientRect(control, &client);
    GetWindowRect(control, &window);
    const int border = ((window.right - window.left) - client.right) / 2;
    const int top = border + (id == kListView ? 24 : 0);
    // The bar's strip of the picture, column by column from the top (the header below a list's).
    const auto strip = [&](const Win32QtImage& image) {
      std::vector<std::uint32_t> pixels;
      for (int y = top; y < border + client.bottom; ++y) {
        for (int x = border + client.right - 16; x < border + client.right; ++x) {
          pixels.push_back(image.pixels[(size_t)(y * image.width + x)]);
        }
      }
      return pixels;
    };
    const auto background = [&](const Win32QtImage& image) {
      return image.pixels[(size_t)((border + client.bottom - 2) * image.width + border + 2)];
    };
    Win32QtImage fitting;
    ASSERT_TRUE(g_presenter->Grab(control, &fitting));
    const std::vector<std::uint32_t> plain = strip(fitting);
    const auto off = [&](const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
      return std::count_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p != colour; });
    };
    EXPECT_EQ(off(plain, background(fitting)), 0);
    for (int i = 0; i < 40; ++i) {
      const std::string text = "row " + std::to_string(i);
      if (id == kListView) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = 1000;
        item.pszText = (LPSTR)text.c_str();
        SendMessageA(control, LVM_INSERTITEMA, 0, (LPARAM)&item);
      } else {
        TVINSERTSTRUCTA insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = (LPSTR)text.c_str();
        SendMessageA(control, TVM_INSERTITEMA, 0, (LPARAM)&insert);
      }
    }
    Pump();
    Win32QtImage overflowing;
    ASSERT_TRUE(g_presenter->Grab(control, &overflowing));
    const std::vector<std::uint32_t> bar = strip(overflowing);
    EXPECT_GT(off(bar, background(overflowing)), (long)bar.size() / 2);
    SendMessageA(control, WM_MOUSEWHEEL, (WPARAM)(uint32_t)(-120 << 16), 0);
    Pump();
    Win32QtImage scrolled;
    ASSERT_TRUE(g_presenter->Grab(control, &scrolled));
    EXPECT_NE(strip(scrolled), bar);  // the thumb moved
  }
}

// A list whose two columns fill its width, the second right-aligned: with
// forty rows the bar comes beside the rows, not over them. The client area
// gives the bar its room, the columns end at its new edge, and the last
// column's text is drawn whole just left of the bar (a row without that text
// shows plain background there); hit tests and a click agree with the picture.
TEST_F(Win32QtPresenterTest, AListsScrollBarLiesBesideTheRowsAndTheirLastColumn) {
  HWND control = GetDlgItem(m_dialog, kListView);
  RECT window{}, fitting{};
  GetWindowRect(control, &window);
  GetClientRect(control, &fitting);
  const int border = ((window.right - window.left) - fitting.right) / 2;
  LVCOLUMNA first{};
  first.mask = LVCF_WIDTH;
  first.cx = fitting.right - 60;
  SendMessageA(control, LVM_SETCOLUMNA, 0, (LPARAM)&first);
  LVCOLUMNA last{};
  last.mask = LVCF_WIDTH | LVCF_FMT;
  last.cx = 60;
  last.fmt = LVCFMT_RIGHT;
  SendMessageA(control, LVM_SETCOLUMNA, 1, (LPARAM)&last);
  SendMessageA(control, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < 40; ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = (LPSTR) "row";
    SendMessageA(control, LVM_INSERTITEMA, 0, (LPARAM)&item);
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = (LPSTR)(i % 2 == 0 ? "WWWW" : "");
    SendMessageA(control, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&sub);
  }
  Pump();
  RECT client{};
  GetClientRect(control, &client);
  ASSERT_EQ(client.right, fitting.right - Win32Internal::kRowScrollBarWidth);
  EXPECT_EQ(client.bottom, fitting.bottom);
  EXPECT_EQ(SendMessageA(control, LVM_GETCOLUMNWIDTH, 0, 0) + SendMessageA(control, LVM_GETCOLUMNWIDTH, 1, 0),
            client.right);
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(control, &image));
  const auto pixel = [&](int x, int y) { return image.pixels[(size_t)((border + y) * image.width + border + x)]; };
  const std::uint32_t background = pixel(client.right - 60 - 4, client.bottom - 2);
  // Pixels of one row's strip (client x0 to x1) that are not the background.
  const auto marked = [&](int row, int x0, int x1) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageA(control, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&bounds);
    int count = 0;
    for (int y = bounds.top + 1; y < bounds.bottom - 1; ++y)
      for (int x = x0; x < x1; ++x) count += pixel(x, y) != background;
    return count;
  };
  for (const int row : {0, 2, 4}) {
    SCOPED_TRACE(row);
    // Left of the grid line at the last column's right edge.
    EXPECT_GT(marked(row, client.right - 16, client.right - 1), 10);  // the text's right end
    EXPECT_EQ(marked(row + 1, client.right - 16, client.right - 1), 0);  // an empty cell
    EXPECT_GT(marked(row + 1, client.right, client.right + Win32Internal::kRowScrollBarWidth), 0);  // the bar
  }
  // Hit tests: the last column reaches the bar, which is no row's.
  RECT second{};
  second.left = LVIR_BOUNDS;
  SendMessageA(control, LVM_GETITEMRECT, 2, (LPARAM)&second);
  LVHITTESTINFO hit{};
  hit.pt = POINT{client.right - 2, (second.top + second.bottom) / 2};
  EXPECT_EQ(SendMessageA(control, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit), 2);
  EXPECT_EQ(hit.iSubItem, 1);
  hit = LVHITTESTINFO{};
  hit.pt = POINT{client.right + 8, (second.top + second.bottom) / 2};
  EXPECT_EQ(SendMessageA(control, LVM_HITTEST, 0, (LPARAM)&hit), -1);
  // A person's click on the bar's down arrow scrolls a row and selects nothing.
  ASSERT_TRUE(g_presenter->Click(control, POINT{client.right + 8, client.bottom - 4}));
  Pump();
  EXPECT_EQ(SendMessageA(control, LVM_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessageA(control, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), -1);
  // Back to three rows: the bar goes, the client area and the last column take its room again.
  while (SendMessageA(control, LVM_GETITEMCOUNT, 0, 0) > 3) SendMessageA(control, LVM_DELETEITEM, 0, 0);
  GetClientRect(control, &client);
  EXPECT_EQ(client.right, fitting.right);
  EXPECT_EQ(SendMessageA(control, LVM_GETCOLUMNWIDTH, 1, 0), 60);
}

TEST_F(Win32QtPresenterTest, TypedKeysReachTheFocusedEdit) {
  HWND edit = GetDlgItem(m_dialog, kEdit);
  SetFocus(edit);
  // One key at a time, as a person types: the loop dispatches each before the next.
  ASSERT_TRUE(g_presenter->PressKey(m_dialog, kQtKeyA, "a"));
  Pump();
  ASSERT_TRUE(g_presenter->PressKey(m_dialog, kQtKeyUnknown, "中"));
  Pump();
  char text[32] = {};
  GetWindowTextA(edit, text, (int)sizeof text);
  EXPECT_STREQ(text, "a中");
}

TEST_F(Win32QtPresenterTest, ModalDialogEndsWhenThePersonClicksOk) {
  Win32DialogTemplate t = SampleDialog(0);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, m_dialog, SampleProc, 1), 11);
}

TEST_F(Win32QtPresenterTest, DestroyedWindowsAreNoLongerPresented) {
  HWND list = GetDlgItem(m_dialog, kListView);
  Win32QtImage image;
  EXPECT_TRUE(g_presenter->Grab(list, &image));
  DestroyWindow(m_dialog);
  Pump();
  EXPECT_FALSE(g_presenter->Grab(list, &image));
  EXPECT_FALSE(g_presenter->Grab(m_dialog, &image));
}

// A list's header control (made when someone asks the list for it, as the
// UI script's rows dump does) lies over the list's header row: on screen it
// shows the same captioned sections the list draws there itself, not a
// black or bare bar.
TEST_F(Win32QtPresenterTest, AListsHeaderControlShowsTheColumnCaptionsOnScreen) {
  HWND list = GetDlgItem(m_dialog, kListView);
  Win32QtImage own;  // the list alone, drawing its header row itself
  ASSERT_TRUE(g_presenter->Grab(list, &own));
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  InvalidateRect(list, nullptr, TRUE);
  Pump();
  Win32QtImage screen;  // the dialog as shown, its children over it
  ASSERT_TRUE(g_presenter->Grab(m_dialog, &screen));
  const auto at = [](const Win32QtImage& image, int x, int y) {
    return image.pixels[(size_t)y * (size_t)image.width + (size_t)x] & 0xFFFFFFu;
  };
  // Where the list lies in the dialog's picture: its rows below the header match.
  int left = -1, top = -1;
  for (int dy = 0; dy < 60 && left < 0; ++dy) {
    for (int dx = 0; dx < 60 && left < 0; ++dx) {
      bool same = dx + own.width <= screen.width && dy + own.height <= screen.height;
      for (int y = 40; same && y < 60; ++y) {
        for (int x = 4; same && x < own.width - 20; ++x) same = at(own, x, y) == at(screen, dx + x, dy + y);
      }
      if (same) {
        left = dx;
        top = dy;
      }
    }
  }
  ASSERT_GE(left, 0) << "the list is not in the dialog's picture";
  // The header row over the first column's caption ("名称").
  size_t differing = 0, dark = 0, total = 0;
  for (int y = 5; y < 23; ++y) {
    for (int x = 5; x < 113; ++x) {
      const std::uint32_t drawn = at(own, x, y);
      const std::uint32_t shown = at(screen, left + x, top + y);
      ++total;
      // The two draw the same sections; a shade of the face may differ a little.
      const int shift = std::abs(qRed(QRgb(drawn)) - qRed(QRgb(shown))) +
                        std::abs(qGreen(QRgb(drawn)) - qGreen(QRgb(shown))) +
                        std::abs(qBlue(QRgb(drawn)) - qBlue(QRgb(shown)));
      if (shift > 48) ++differing;
      if (qGray(QRgb(shown)) < 96) ++dark;
    }
  }
  // The caption's strokes are dark, the face around them is not.
  EXPECT_GT(dark, total / 100) << "no caption shown";
  EXPECT_LT(dark, total / 3) << "a dark bar";
  EXPECT_LT(differing, total / 20) << "the header control does not show the list's header row";
}

int g_paints = 0;

LRESULT CALLBACK RedPainterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ++g_paints;
    // Asking for the next paint while painting must not make the presenter draw endlessly.
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area{10, 10, 60, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &area, red);
    DeleteObject(red);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Win32QtPresenterTest, TopLevelWindowsShowTheirMenuBarAndWhatTheyPaint) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RedPainterProc;
  windowClass.lpszClassName = "QtPresenterRedPainter";
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClassA(&windowClass);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 40001, "&Open\tCtrl-O");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
  // Chinese titles beside the Latin one: the bar is as tall as its font needs,
  // so no title is pushed into the overflow menu.
  const std::vector<std::string> titles = {"&File", "视图(&V)", "世界(&W)", "帮助(&H)"};
  for (size_t i = 1; i < titles.size(); ++i) AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), titles[i].c_str());
  HWND window = CreateWindowExA(0, "QtPresenterRedPainter", "窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                                200, nullptr, bar, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  Pump();
  Win32QtImage image;
  ASSERT_TRUE(g_presenter->Grab(window, &image));
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(image.width, client.right);
  const int menu = image.height - client.bottom;  // the menu bar above the client area
  EXPECT_GE(menu, 20);
  EXPECT_EQ(g_presenter->MenuBarTitles(window), titles);
  auto pixel = [&](int x, int y) { return image.pixels[(size_t)y * (size_t)image.width + (size_t)x] & 0xFFFFFFu; };
  EXPECT_EQ(pixel(30, menu + 25), 0xFF0000u);  // the window's own FillRect, below the menu bar
  EXPECT_NE(pixel(100, menu + 100), 0xFF0000u);
  int paints = g_paints;
  for (int i = 0; i < 5; ++i) g_presenter->ProcessEvents();
  EXPECT_LE(g_paints - paints, 1);
  DestroyWindow(window);
  UnregisterClassA("QtPresenterRedPainter", nullptr);
}

// Calls answer with the presenter's common dialog once it is up, from inside
// the dialog's own loop, as a person at the desktop would answer it.
void WhenCommonDialogOpens(std::function<void(QDialog*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    answer(dialog);
  });
  timer->start();
}

TEST_F(Win32QtPresenterTest, FileDialogsAreQtsOwnWithTheCallersFiltersAndDefaultExtension) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-qt-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Bowl.nif") << "model";
  struct Case {
    bool isSave;
    const char* filter;  // with its inner and final terminators
    size_t filterSize;
    const char* title;
    const char* defaultExtension;
    const char* initialName;  // in the caller's buffer when the dialog opens
    const char* typed;        // what the person picks or types in the folder
    const char* expectedTitle;
    QStringList expectedFilters;
    const char* expectedFile;
  };
  static const char kModels[] = "NetImmerse Models (*.NIF)\0*.NIF\0";
  static const char kTexts[] = "Text File (Tab Delimited) (*.TXT)\0*.TXT\0All\0*.*\0";
  const Case cases[] = {
      {false, kModels, sizeof kModels, "Select NetImmerse Model", nullptr, "Bowl.nif", "Bowl.nif", "Select NetImmerse Model",
       {"NetImmerse Models (*.NIF *.nif)"}, "Bowl.nif"},
      {true, kTexts, sizeof kTexts, nullptr, ".txt", "", "Report", "Save As",
       {"Text File (Tab Delimited) (*.TXT *.txt)", "All (*)"}, "Report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char file[MAX_PATH] = "";
    std::snprintf(file, sizeof file, "%s", c.initialName);
    const std::string initial = folder.string();
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetDlgItem(m_dialog, kEdit);  // a control: the dialog belongs to its window
    request.lpstrFilter = c.filter;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = initial.c_str();
    request.lpstrTitle = c.title;
    request.lpstrDefExt = c.defaultExtension;
    request.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    QString title, suffix, parentTitle, directory, shownName;
    QStringList filters;
    bool isSaveMode = false, confirmsOverwrite = false, isWindowModal = false;
    WhenCommonDialogOpens([&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      title = files->windowTitle();
      filters = files->nameFilters();
      suffix = files->defaultSuffix();
      directory = files->directory().absolutePath();
      shownName = files->selectedFiles().value(0);
      parentTitle = files->parentWidget() ? files->parentWidget()->windowTitle() : QString();
      isSaveMode = files->acceptMode() == QFileDialog::AcceptSave;
      confirmsOverwrite = !files->testOption(QFileDialog::DontConfirmOverwrite);
      isWindowModal = files->windowModality() == Qt::WindowModal;
      if (QWidget* focused = files->focusWidget()) focused->clearFocus();  // a focused name field keeps its text
      files->selectFile(QString::fromStdString((folder / c.typed).string()));
      dialog->accept();
    });
    ASSERT_TRUE(c.isSave ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request));
    EXPECT_EQ(std::string(file), (folder / c.expectedFile).string());
    EXPECT_EQ(title.toStdString(), c.expectedTitle);
    EXPECT_EQ(filters, c.expectedFilters);
    EXPECT_EQ(suffix.toStdString(), c.defaultExtension ? "txt" : "");
    EXPECT_EQ(directory.toStdString(), initial);
    EXPECT_EQ(shownName.toStdString(), *c.initialName ? (folder / c.initialName).string() : initial);
    EXPECT_EQ(parentTitle.toStdString(), "数据");
    EXPECT_TRUE(isWindowModal);
    EXPECT_EQ(isSaveMode, c.isSave);
    if (c.isSave) {
      EXPECT_TRUE(confirmsOverwrite);
    }
  }
  // Cancelled, the caller hears so; a queued answer comes before the desktop.
  char file[MAX_PATH] = "";
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.lpstrFile = file;
  request.nMaxFile = sizeof file;
  WhenCommonDialogOpens([](QDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(GetOpenFileNameA(&request));
  Win32CommonDialogAnswer queued;
  queued.isAccepted = true;
  queued.paths = {"/queued/Answer.qdp"};
  Win32QueueCommonDialogAnswer(queued);
  ASSERT_TRUE(GetOpenFileNameA(&request));
  EXPECT_STREQ(file, "/queued/Answer.qdp");
  std::filesystem::remove_all(folder);
}

TEST_F(Win32QtPresenterTest, TheColourAndFolderChoosersAreQtsOwn) {
  COLORREF custom[16] = {};
  custom[3] = RGB(1, 2, 3);
  CHOOSECOLORA colour{};
  colour.lStructSize = sizeof colour;
  colour.hwndOwner = m_dialog;
  colour.rgbResult = RGB(10, 20, 30);
  colour.lpCustColors = custom;
  colour.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  QColor initial, customShown;
  WhenCommonDialogOpens([&](QDialog* dialog) {
    auto* colours = qobject_cast<QColorDialog*>(dialog);
    ASSERT_NE(colours, nullptr);
    initial = colours->currentColor();
    customShown = QColorDialog::customColor(3);
    colours->setCurrentColor(QColor(0x40, 0x50, 0x60));
    dialog->accept();
  });
  ASSERT_TRUE(ChooseColorA(&colour));
  EXPECT_EQ(initial, QColor(10, 20, 30));
  EXPECT_EQ(customShown, QColor(1, 2, 3));
  EXPECT_EQ(colour.rgbResult, RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(custom[3], RGB(1, 2, 3));

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-qt-folder-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Meshes");
  BROWSEINFOA browse{};
  browse.hwndOwner = m_dialog;
  browse.lpszTitle = "选择文件夹";
  QString title;
  WhenCommonDialogOpens([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    title = files->windowTitle();
    if (QWidget* focused = files->focusWidget()) focused->clearFocus();
    files->selectFile(QString::fromStdString((folder / "Meshes").string()));
    dialog->accept();
  });
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
  ASSERT_NE(chosen, nullptr);
  char path[MAX_PATH] = "";
  ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
  ILFree(chosen);
  EXPECT_EQ(std::string(path), (folder / "Meshes").string());
  EXPECT_EQ(title.toStdString(), "选择文件夹");
  std::filesystem::remove_all(folder);
}

TEST_F(Win32QtPresenterTest, TheChartDrawsItsItemsInZOrderAtItsZoom) {
  HWND host = GetDlgItem(m_dialog, kListView);
  Flowchart* chart = FlowchartWindow::CreateOver(host);
  ASSERT_NE(chart, nullptr);
  HWND window = FlowchartWindow::WindowOf(chart);
  // A yellow rounded box, half under a table whose one row is pink-grey.
  FlowchartBox* box = chart->CreateBox(10, 2, 110, 18);
  box->SetFillColor(0x0000FFFF);
  box->SetStyle(kFlowchartStyleRounded);
  FlowchartTable* table = chart->CreateTable(60, 0, 200, 30);
  table->SetFillColor(0x00DCDCDC);
  table->SetCaptionHeight(10);
  table->SetRowCount(1);
  table->SetRowHeight(0, 20);
  table->SetCellColor(1, 0, 0x00DCC0C0);
  Pump();
  auto colourAt = [&](int x, int y) {
    Win32QtImage image;
    EXPECT_TRUE(g_presenter->Grab(window, &image));
    if (x >= image.width || y >= image.height) return 0u;
    return image.pixels[size_t(y) * size_t(image.width) + size_t(x)] & 0xFFFFFFu;
  };
  EXPECT_EQ(colourAt(30, 10), 0xFFFF00u);   // the box
  EXPECT_EQ(colourAt(100, 20), 0xC0C0DCu);  // the table's row, over the box
  EXPECT_EQ(colourAt(100, 5), 0xDCDCDCu);   // its caption band
  EXPECT_EQ(colourAt(215, 10), 0xFFFFFFu);  // the empty chart
  // The box on top and the chart zoomed: the box covers the table and doubles.
  // (The changes themselves have the chart drawn again.)
  box->SetZIndex(1);
  chart->SetZoomFactor(200);
  Pump();
  EXPECT_EQ(colourAt(100, 20), 0xFFFF00u);
  EXPECT_EQ(colourAt(210, 20), 0xFFFF00u);
  EXPECT_EQ(colourAt(150, 45), 0xC0C0DCu);
  FlowchartWindow::DestroyOver(host);
}

TEST(Win32QtPresenterChoice, WithoutADisplayTheWindowLayerStaysHeadless) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names)
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  for (const char* name : names) unsetenv(name);
  int argc = 0;
  EXPECT_FALSE(Win32QtPresenter::IsDisplayAvailable());
  EXPECT_EQ(Win32QtPresenter::StartIfDisplayAvailable(argc, nullptr), nullptr);
  EXPECT_EQ(Win32GetWindowObserver(), nullptr);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_TRUE(Win32QtPresenter::IsDisplayAvailable());
  unsetenv("QT_QPA_PLATFORM");
  for (auto& entry : saved) setenv(entry.first.c_str(), entry.second.c_str(), 1);
}

}  // namespace
