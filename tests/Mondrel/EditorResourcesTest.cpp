// The editor's resources compiled from Mondrel/Resources/*.rc: a dialog and
// menus with popups are the ones the editor built by hand before, and every
// toolbar button shows a drawn image of its own.

#include "ResourceDescriptions.h"

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The leveled actor list dialog as the editor built it by hand, with the list's model controls.
Win32DialogTemplate HandBuiltDialog168() {
  // A combo box's height in a dialog template is measured with its list dropped down, so the combo
  // rows below use 90 to 140 wide by 160 high although the closed box is one line tall.
  constexpr DWORD kCombo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  // No border bit here: the sunken frame of the edits comes from WS_EX_CLIENTEDGE in the extended
  // style column of each row. Number fields add ES_NUMBER where they are listed.
  constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // SS_LEFT is 0, so a visible Static with no other style is already a left-aligned label.
  constexpr DWORD kLabel = WS_VISIBLE;
  Win32DialogTemplate t;
  t.caption = "可升级生物";
  // Unlike the preview window's template further down, this one has neither WS_VISIBLE nor a
  // sizing frame. The two style words are part of what is being reproduced, so they should not be
  // made alike.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // The right column ends at 290 + 124 = 414 and the bottom buttons at 270 + 14 = 284, so 420 by
  // 290 leaves a small margin. Only the dropped height of the combos reaches further down.
  t.cx = 420;
  t.cy = 290;
  // Each row holds the id, window class, text, style, extended style, then x, y, width and height.
  // Labels share the id 0xFFFF because no code needs to address them one by one. The order of the
  // rows matters: Win32 creates dialog controls in template order, and the Tab key follows it.
  t.items = {
      {0xFFFF, "Static", "ID", kLabel, 0, 7, 9, 20, 8},
      {5500, "Edit", "", kEdit, WS_EX_CLIENTEDGE, 30, 7, 150, 12},
      {2036, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
       WS_EX_CLIENTEDGE, 7, 24, 270, 170},
      {0xFFFF, "Static", "对象", kLabel, 0, 7, 200, 30, 8},
      {1021, "ComboBox", "", kCombo, 0, 40, 198, 140, 160},
      {0xFFFF, "Static", "等级", kLabel, 0, 186, 200, 20, 8},
      {1063, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 208, 198, 30, 12},
      {0xFFFF, "Static", "数量", kLabel, 0, 242, 200, 20, 8},
      {5052, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 262, 198, 30, 12},
      {0xFFFF, "Static", "物主 NPC", kLabel, 0, 7, 218, 40, 8},
      {4028, "ComboBox", "", kCombo, 0, 50, 216, 100, 160},
      {0xFFFF, "Static", "全局", kLabel, 0, 156, 218, 20, 8},
      {4029, "ComboBox", "", kCombo, 0, 178, 216, 100, 160},
      {0xFFFF, "Static", "物主派系", kLabel, 0, 7, 234, 40, 8},
      {4030, "ComboBox", "", kCombo, 0, 50, 232, 100, 160},
      {0xFFFF, "Static", "等级要求", kLabel, 0, 156, 234, 30, 8},
      {4031, "ComboBox", "", kCombo, 0, 188, 232, 90, 160},
      {0xFFFF, "Static", "健康度％", kLabel, 0, 7, 250, 40, 8},
      {4035, "Edit", "", kEdit, WS_EX_CLIENTEDGE, 50, 248, 40, 12},
      {1007, "Button", "从所有等级计算", kCheck, 0, 290, 60, 124, 10},
      {1006, "Button", "为每件物品计算", kCheck, 0, 290, 74, 124, 10},
      {0xFFFF, "Static", "等级", kLabel, 0, 290, 130, 40, 8},
      {1405, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 334, 128, 40, 12},
      {0xFFFF, "Static", "数量", kLabel, 0, 290, 146, 40, 8},
      {1065, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 334, 144, 40, 12},
      {2331, "Button", "计算结果预览", WS_VISIBLE | WS_TABSTOP, 0, 290, 162, 124, 14},
      {2420, "Button", "模型", WS_VISIBLE | WS_TABSTOP, 0, 7, 266, 40, 14},
      {2421, "Static", "", WS_VISIBLE | SS_LEFT | SS_SUNKEN, 0, 52, 268, 230, 10},
      {IDOK, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 300, 270, 50, 14},
      {IDCANCEL, "Button", "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 362, 270, 50, 14},
  };
  return t;
}

// The script's dialog 168 and the hand-built copy are registered side by side under different ids,
// turned into descriptions by the same helper and compared as a whole. A deliberate change to the
// script's dialog therefore has to be repeated in the rows above.
TEST(EditorResources, TheLeveledListDialogIsTheHandBuiltOne) {
  ASSERT_TRUE(RegisterEditorResources());  // again: registering replaces, it does not add
  // The copy's id is the script's id plus 64000. That keeps the two apart, so the copy does not
  // replace what it is compared with, and 64168 still fits the 16 bits that MAKEINTRESOURCEA can
  // carry.
  ASSERT_TRUE(Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64168), HandBuiltDialog168()));
  const auto [fromScript, byHand] = DescribeDialogPair(MAKEINTRESOURCEA(168), MAKEINTRESOURCEA(64168), 5500);
  EXPECT_EQ(fromScript, byHand);
  // Two empty descriptions would also compare equal, so the size is checked separately. The
  // template above lists exactly 30 items.
  EXPECT_GE(fromScript.size(), 30u);
}

// The preview window (dialog 315): the subject line of the hand-built window, now above its 3D item.
TEST(EditorResources, ThePreviewWindowIsTheHandBuiltOne) {
  // The position is set here as well, which the leveled list template leaves at its default. The
  // rows use the same column order as in that template.
  Win32DialogTemplate t;
  t.caption = "预览";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  t.x = 40;
  t.y = 40;
  // The rows keep a margin of 7 on both sides: the widest run from 7 to 7 + 246 = 253, and
  // right-aligned ones end there too, such as 203 + 50 or 133 + 120. The up-down controls have no
  // auto-buddy style, so their place beside an edit comes from the numbers alone: the edit at 28
  // is 26 wide and its arrows start at 54. Moving an edit means moving its arrows.
  t.cx = 260;
  t.cy = 478;
  // The subject line above the 3D item, the ground and physics boxes and the
  // reset button; the wind's direction and speed and the ground height below,
  // then the background colour's fields and its default button, the background
  // texture's button; last the
  // animation and text key lists, the pause button and the time slider; the LOD slider and edit; the behaviour lists and their controls.
  t.items = {{1000, "Static", "", WS_VISIBLE | SS_LEFT, 0, 7, 7, 246, 18},
             {2175, "Static", "", WS_VISIBLE | SS_OWNERDRAW, WS_EX_CLIENTEDGE, 7, 28, 246, 184},
             {1007, "Button", "地面", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 220, 50, 10},
             {1006, "Button", "物理模拟", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 62, 220, 60, 10},
             {1686, "Button", "重置", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 203, 218, 50, 14},
             {0xFFFF, "Static", "风向", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 240, 20, 8},
             {1111, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 28, 238, 28, 12},
             {0xFFFF, "Static", "风速", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 62, 240, 20, 8},
             {1117, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 83, 238, 28, 12},
             {0xFFFF, "Static", "地面高度", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 118, 240, 36, 8},
             {2543, "msctls_trackbar32", "", WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS, 0, 156, 238, 97, 14},
             {0xFFFF, "Static", "背景", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 258, 20, 8},
             {1109, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 28, 256, 26, 12},
             {1123, "msctls_updown32", "", WS_VISIBLE, 0, 54, 256, 8, 12},
             {1033, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 66, 256, 26, 12},
             {1124, "msctls_updown32", "", WS_VISIBLE, 0, 92, 256, 8, 12},
             {1110, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 104, 256, 26, 12},
             {1125, "msctls_updown32", "", WS_VISIBLE, 0, 130, 256, 8, 12},
             {1122, "Button", "...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 142, 255, 16, 14},
             {1121, "Static", "", WS_VISIBLE | SS_OWNERDRAW, WS_EX_CLIENTEDGE, 162, 255, 20, 14},
             {1019, "Button", "默认颜色", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 203, 255, 50, 14},
             {2607, "Button", "Background Texture", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 273, 246, 14},
             {2416, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0,
              7, 292, 120, 62},
             {2417, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0,
              133, 292, 120, 62},
             {1018, "Button", "暂停", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 358, 40, 14},
             {2544, "msctls_trackbar32", "", WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS | WS_DISABLED, 0, 50, 358, 203, 14},
             {0xFFFF, "Static", "LOD", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 378, 20, 8},
             {2545, "msctls_trackbar32", "", WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS, 0, 28, 376, 170, 14},
             {5406, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 203, 376, 50, 12},
             {2418, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0,
              7, 394, 120, 62},
             {2419, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0,
              133, 394, 120, 62},
             {5136, "Button", "播放", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 460, 40, 14},
             {1118, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 50, 461, 30, 12},
             {5495, "msctls_updown32", "", WS_VISIBLE, 0, 80, 461, 8, 12},
             {5137, "Button", "可移动", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 95, 462, 80, 10}};
  // Same scheme as for the other dialog: 64000 + 315 keeps the copy clear of the script's own id.
  ASSERT_TRUE(Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64315), t));
  const auto [fromScript, byHand] = DescribeDialogPair(MAKEINTRESOURCEA(315), MAKEINTRESOURCEA(64315), 1000);
  EXPECT_EQ(fromScript, byHand);
  // Guards the comparison above against passing on two empty results.
  EXPECT_FALSE(fromScript.empty());
}

// Both menus are registered from nested tables, loaded through the same call as the script's menus
// and compared by description. Only the first title of the main menu is written out by hand, so
// changes to its other titles are not noticed here.
TEST(EditorResources, TheMainMenuAndAContextMenuAreTheHandBuiltOnes) {
  using Item = Win32MenuItemTemplate;
  // A popup entry has the id 0, the flag MF_POPUP and its entries in the fourth member; plain
  // entries and separators leave that member empty.
  const Item separator{"", 0, MF_SEPARATOR, {}};
  // The main menu's first title with its two nested submenus.
  // clang-format off
  ASSERT_TRUE(Win32RegisterMenuTemplate("HANDMAINMENU", {{"文件(&F)", 0, MF_POPUP, {
      {"数据…(&D)", 40017, MF_STRING, {}},
      {"保存(&S)", 40127, MF_STRING, {}},
      separator,
      {"版本控制(&V)", 239, MF_STRING, {}},
      separator,
      {"导出(&E)", 0, MF_POPUP, {
           {"名称", 40472, MF_STRING, {}},
           {"描述", 40494, MF_STRING, {}},
           {"游戏设定", 40490, MF_STRING, {}},
           {"书籍", 40491, MF_STRING, {}},
           {"对话", 40465, MF_STRING, {}},
           {"任务阶段", 40466, MF_STRING, {}},
           {"信息", 40733, MF_STRING, {}},
           {"话题", 40737, MF_STRING, {}},
           {"角色值", 40758, MF_STRING, {}},
           {"弹药", 40760, MF_STRING, {}},
           {"阵营地位", 40537, MF_STRING, {}},
           {"角色/语音类型", 40774, MF_STRING, {}},
           {"肢体部件数据", 40780, MF_STRING, {}},
           {"任务目的", 40771, MF_STRING, {}},
           {"笔记", 40688, MF_STRING, {}},
           {"脚本消息框", 40474, MF_STRING, {}},
           separator,
           {"导出对话…(&E)", 40413, MF_STRING, {}},
           {"导出所有对话", 40959, MF_STRING, {}},
           {"非菜单对话的声音列表", 40747, MF_STRING, {}},
           {"导出关系数据(&R)", 40852, MF_STRING, {}},
           {"导出场景脚本…", 40905, MF_STRING, {}},
       }},
      {"导入(&I)", 0, MF_POPUP, {
           {"导入名称", 40473, MF_STRING, {}},
           {"导入描述", 40493, MF_STRING, {}},
           {"导入游戏设定", 40492, MF_STRING, {}},
           {"导入书籍", 40535, MF_STRING, {}},
           {"导入对话", 40468, MF_STRING, {}},
           {"导入任务阶段", 40469, MF_STRING, {}},
           {"导入信息", 40732, MF_STRING, {}},
           {"导入话题", 40738, MF_STRING, {}},
           {"导入角色值", 40761, MF_STRING, {}},
           {"导入弹药", 40762, MF_STRING, {}},
           {"导入阵营地位", 40538, MF_STRING, {}},
           {"导入肢体部件数据", 40781, MF_STRING, {}},
           {"导入任务目的", 40772, MF_STRING, {}},
           {"导入笔记", 40687, MF_STRING, {}},
           {"导入脚本消息框", 40475, MF_STRING, {}},
       }},
      separator,
      {"创建存档", 40993, MF_STRING, {}},
      {"上传插件与存档至Steam", 40994, MF_STRING, {}},
      separator,
      {"退出(&x)", 40003, MF_STRING, {}},
  }}}));
  // clang-format on
  ASSERT_TRUE(Win32RegisterMenuTemplate(MAKEINTRESOURCEA(64131), {{"",
                                                                   0,
                                                                   MF_POPUP,
                                                                   {{"新建", 249, MF_STRING, {}},
                                                                    {"添加", 40660, MF_STRING, {}},
                                                                    {"删除", 251, MF_STRING, {}},
                                                                    separator,
                                                                    {"复制堆栈", 40915, MF_STRING, {}},
                                                                    {"粘贴堆栈", 40917, MF_STRING, {}}}}}));
  // The first pair uses text names and the second uses numbers packed into pointers. The numeric
  // ones point at no characters, so they must not be printed or compared as strings.
  const std::pair<const char*, const char*> pairs[] = {{"MAINMENU", "HANDMAINMENU"},
                                                       {MAKEINTRESOURCEA(3131), MAKEINTRESOURCEA(64131)}};
  for (const auto& [scriptName, handName] : pairs) {
    HMENU script = LoadMenuA(nullptr, scriptName);
    HMENU hand = LoadMenuA(nullptr, handName);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(hand, nullptr);
    // Comparing the pointers themselves is enough, since scriptName was copied from this very
    // table, and it also works for the numeric names. In the main menu round only the submenu at
    // position 0 has a hand-built counterpart.
    if (scriptName == pairs[0].first) {
      EXPECT_EQ(DescribeMenu(GetSubMenu(script, 0)), DescribeMenu(GetSubMenu(hand, 0)));
    } else {
      // The context menu is written out completely, so the comparison starts at the top and
      // includes the untitled popup that wraps its entries.
      EXPECT_EQ(DescribeMenu(script), DescribeMenu(hand));
    }
    // A missing submenu would give -1 and an empty one 0, so this fails for both, even if the two
    // descriptions happened to agree.
    EXPECT_GT(GetMenuItemCount(GetSubMenu(script, 0)), 1);
    // A loaded menu that is attached to no window has to be destroyed by its user. DestroyMenu
    // takes the submenus along, so the handles from GetSubMenu need no call of their own.
    DestroyMenu(script);
    DestroyMenu(hand);
  }
}

// Every button of the four toolbars shows an image with drawn pixels, and
// buttons of different commands show different images.
TEST(EditorResources, EveryToolbarButtonHasADrawnImageOfItsOwn) {
  // The window is created without WS_VISIBLE, so nothing appears on the screen while the test
  // runs. It serves only as the parent that the toolbars need.
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 800, 100, nullptr, nullptr, nullptr, nullptr);
  // The braced list is evaluated before the first round, so all four bars exist at once under the
  // same parent.
  for (HWND bar : {CreateMainToolbar(parent), CreateNavMeshToolbar(parent), CreateHeightmapToolbar(parent),
                   CreateScriptWindowToolbar(parent)}) {
    ASSERT_NE(bar, nullptr);
    HIMAGELIST images = (HIMAGELIST)SendMessageA(bar, TB_GETIMAGELIST, 0, 0);
    ASSERT_NE(images, nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &width, &height));
    // Both sets start empty for each bar: images must differ within one toolbar, while two
    // toolbars may show the same picture.
    std::set<std::vector<std::uint32_t>> seen;
    std::set<int> commands;
    const int count = (int)SendMessageA(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      TBBUTTON button{};
      ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&button));
      // For a separator iBitmap holds a width and not an image index, so it must not reach the
      // pixel lookup below.
      if (button.fsStyle & TBSTYLE_SEP) continue;
      // Adds the command id to any failure message below, since the loop index alone would not
      // tell which button is meant.
      SCOPED_TRACE(button.idCommand);
      std::vector<std::uint32_t> pixels((size_t)width * (size_t)height);
      ASSERT_TRUE(Win32GetImageListPixels(images, button.iBitmap, pixels.data()));
      size_t drawn = 0;
      // The top byte is taken as the pixel's opacity. An opaque black pixel 0xFF000000 counts as
      // drawn, while 0x00FFFFFF does not, whatever its colour bits say.
      for (std::uint32_t p : pixels) drawn += (p >> 24) != 0;
      EXPECT_GE(drawn, 10u);
      // insert reports whether the command is new on this bar. A second button with the same
      // command skips the uniqueness check, as it may rightly repeat the picture.
      if (commands.insert(button.idCommand).second) {
        // The set compares the pixels and not the image index, so two commands fail here even when
        // identical pictures are stored at different places in the image list.
        EXPECT_TRUE(seen.insert(pixels).second);
      }
    }
  }
  // Destroying a window also destroys its child windows, so there is no separate call for each
  // bar.
  DestroyWindow(parent);
}

}  // namespace
