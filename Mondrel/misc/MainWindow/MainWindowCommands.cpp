/*
 * Turns a main window command number into an action. RunMainWindowCommand looks the number up in
 * the command table and refuses unknown ones; a switch then handles a large share directly, and
 * what is left goes through RunByOwner to the function of the subsystem named in the row. Most
 * toggles keep no variable of their own: the menu check mark is the state, and ShowToggle writes
 * it together with the matching toolbar button. World, data handler and render window can each be
 * absent, so the handlers test for them before use.
 */
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Mondrel/Pathfinding/PathfindingCommands.h"
#include "Mondrel/Script/EditorScriptCommands.h"
#include "Mondrel/misc/CellView/CellMoveDialog.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditorCommands.h"
#include "Mondrel/misc/Reports/LeveledActorListDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Undo/MainWindowUndo.h"
#include "Mondrel/misc/MainWindow/MainWindowWork.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"
#include "Mondrel/misc/Search/SearchReplaceDialog.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"
#include "Mondrel/misc/Previews/VLTPreviewWindow.h"
#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXShader/QXShaderManager.h"

namespace {

// Ids, texts (menu item or toolbar tooltip) and owners, in the order of the
// command table.
const MainCommandRow kRows[] = {
    {239, "版本控制(&V)", MainCommandOwner::kVersionControlTools},
    {40372, "Version Control", MainCommandOwner::kVersionControlTools},
    {245, "脸部动作…(&F)", MainCommandOwner::kVersionControlTools},
    {247, "区域…(&R)", MainCommandOwner::kLandscapeEditors},
    {283, "世界空间…(&W)", MainCommandOwner::kShell},
    {284, "地形高度图", MainCommandOwner::kLandscapeEditors},
    {40389, "World (Heightmap) Editing", MainCommandOwner::kLandscapeEditors},
    {31059, "Create a Multibound Cube", MainCommandOwner::kRenderWindow},
    {40617, "Create Trigger", MainCommandOwner::kRenderWindow},
    {40619, "Create a Multibound Sphere", MainCommandOwner::kRenderWindow},
    {40626, "Create an Occlusion Plane", MainCommandOwner::kRenderWindow},
    {40646, "Create a Roombound", MainCommandOwner::kRenderWindow},
    {40649, "Create a Portal", MainCommandOwner::kRenderWindow},
    {40673, "Create a Sound Emitter", MainCommandOwner::kRenderWindow},
    {40674, "Create an Acoustic Space", MainCommandOwner::kRenderWindow},
    {40679, "Create a Collision Cube", MainCommandOwner::kRenderWindow},
    {40680, "Create a Collision Plane", MainCommandOwner::kRenderWindow},
    {40681, "Create a Collision Sphere", MainCommandOwner::kRenderWindow},
    {40868, "Create an Occlusion Cube", MainCommandOwner::kRenderWindow},
    {40974, "Create a Current Plane", MainCommandOwner::kRenderWindow},
    {40976, "Create a Current Cube", MainCommandOwner::kRenderWindow},
    {40977, "Create a Current Sphere", MainCommandOwner::kRenderWindow},
    {40003, "退出(&x)", MainCommandOwner::kShell},
    {40013, "", MainCommandOwner::kShell},
    {40016, "关于(&A)", MainCommandOwner::kShell},
    {40017, "数据…(&D)", MainCommandOwner::kShell},
    {40145, "Load Master/Plugin Files", MainCommandOwner::kShell},
    {40026, "状态栏(&S)", MainCommandOwner::kShell},
    {40030, "标记(&K)\tM", MainCommandOwner::kRenderWindow},
    {40031, "光照半径(&L)\tL", MainCommandOwner::kRenderWindow},
    {40032, "等距视图(&I)\tC", MainCommandOwner::kRenderWindow},
    {40033, "俯视图(&p)\tT", MainCommandOwner::kRenderWindow},
    {40035, "单元…(&C)", MainCommandOwner::kCells},
    {40060, "过滤对话…(&D)", MainCommandOwner::kDialogue},
    {40244, "Open Filtered Dialogue window", MainCommandOwner::kDialogue},
    {40071, "角色值(&A)...", MainCommandOwner::kShell},
    {40097, "撤销(&U)\tCtrl-Z", MainCommandOwner::kUndo},
    {40143, "Undo (Ctrl+Z)", MainCommandOwner::kUndo},
    {40098, "剪切渲染(&U)\tCtrl-X", MainCommandOwner::kRenderWindow},
    {40099, "复制渲染(&C)\tCtrl-C", MainCommandOwner::kRenderWindow},
    {40100, "粘贴渲染(&P)\tCtrl-V", MainCommandOwner::kRenderWindow},
    {40102, "工具条(&T)", MainCommandOwner::kShell},
    {40118, "线框(&W)\t7", MainCommandOwner::kRenderWindow},
    {40121, "预览窗口", MainCommandOwner::kRenderWindow},
    {40123, "", MainCommandOwner::kShell},
    {40140, "", MainCommandOwner::kShell},
    {40124, "", MainCommandOwner::kRenderWindow},
    {40127, "保存(&S)", MainCommandOwner::kShell},
    {40146, "Save Plugin (Ctrl+S)", MainCommandOwner::kShell},
    {40134, "Snap to Grid (Q)", MainCommandOwner::kRenderWindow},
    {40135, "Snap to Angle (Ctrl+Q)", MainCommandOwner::kRenderWindow},
    {40136, "偏好设置(&P)", MainCommandOwner::kShell},
    {40138, "Preferences", MainCommandOwner::kShell},
    {40137, "设置…(&t)", MainCommandOwner::kShell},
    {40157, "内容(&C)", MainCommandOwner::kShell},
    {40162, "重做(&Y)\tCtrl-Y", MainCommandOwner::kUndo},
    {40164, "Redo (Ctrl+Y)", MainCommandOwner::kUndo},
    {40179, "查找与替换…(&S)\tCtrl-F", MainCommandOwner::kShell},
    {40185, "创建副本(&D)\tCtrl-D", MainCommandOwner::kRenderWindow},
    {40188, "粘贴到原位置(&I)\tCtrl-Shift-V", MainCommandOwner::kRenderWindow},
    {40189, "几何碰撞\tF4", MainCommandOwner::kRenderWindow},
    {40190, "Landscape Editing (H)", MainCommandOwner::kRenderWindow},
    {40191, "景物编辑(&L)\tH", MainCommandOwner::kRenderWindow},
    {40194, "", MainCommandOwner::kRenderWindow},
    {40195, "NavMesh Mode (Ctrl+E)", MainCommandOwner::kRenderWindow},
    {40199, "物件窗体(&O)", MainCommandOwner::kShell},
    {40200, "单元查看窗口(&V)", MainCommandOwner::kShell},
    {40206, "亮光(&B)\tA", MainCommandOwner::kRenderWindow},
    {40208, "Toggle Lights (A)", MainCommandOwner::kRenderWindow},
    {40223, "天空(&y)\t6", MainCommandOwner::kSkyWater},
    {40228, "Toggle Sky (6)", MainCommandOwner::kSkyWater},
    {40231, "测试所有单元", MainCommandOwner::kShell},
    {40232, "测试内部单元", MainCommandOwner::kShell},
    {40254, "查找文本(&T)", MainCommandOwner::kShell},
    {40413, "导出对话…(&E)", MainCommandOwner::kVersionControlTools},
    {40419, "动作…(&n)", MainCommandOwner::kActors},
    {40423, "渲染窗口", MainCommandOwner::kRenderWindow},
    {40425, "Run Havok Sim", MainCommandOwner::kShell},
    {40426, "运行物理模拟\tAlt-H", MainCommandOwner::kShell},
    {40427, "Animate Lights and Effects", MainCommandOwner::kShell},
    {40967, "更新光照和特效", MainCommandOwner::kShell},
    {41000, "SaveHavokSnapshot…", MainCommandOwner::kShell},
    {40448, "调整外部 单元…", MainCommandOwner::kShell},
    {40455, "打开窗口…", MainCommandOwner::kShell},
    {40458, "外部单元COC数据", MainCommandOwner::kShell},
    {40460, "所有非世界形式的表单组件数据", MainCommandOwner::kShell},
    {40465, "对话", MainCommandOwner::kDialogue},
    {40466, "任务阶段", MainCommandOwner::kQuests},
    {40468, "导入对话", MainCommandOwner::kDialogue},
    {40469, "导入任务阶段", MainCommandOwner::kQuests},
    {40471, "创建本地地图(&M)", MainCommandOwner::kShell},
    {40472, "名称", MainCommandOwner::kShell},
    {40473, "导入名称", MainCommandOwner::kShell},
    {40474, "脚本消息框", MainCommandOwner::kEditorScripts},
    {40475, "导入脚本消息框", MainCommandOwner::kEditorScripts},
    {40476, "测试模型", MainCommandOwner::kShell},
    {40477, "测试图标/材质", MainCommandOwner::kShell},
    {40480, "树木\tAlt-T", MainCommandOwner::kSkyWater},
    {40483, "更新模型边界", MainCommandOwner::kShell},
    {40490, "游戏设定", MainCommandOwner::kGameplay},
    {40491, "书籍", MainCommandOwner::kObjects},
    {40492, "导入游戏设定", MainCommandOwner::kGameplay},
    {40493, "导入描述", MainCommandOwner::kShell},
    {40494, "描述", MainCommandOwner::kShell},
    {40516, "更新NPC身体色调颜色", MainCommandOwner::kFaceGen},
    {40522, "导出模型大小列表", MainCommandOwner::kShell},
    {40528, "重新计算地面法线", MainCommandOwner::kShell},
    {40535, "导入书籍", MainCommandOwner::kObjects},
    {40537, "阵营地位", MainCommandOwner::kActors},
    {40538, "导入阵营地位", MainCommandOwner::kActors},
    {40545, "更新模型材质列表", MainCommandOwner::kShell},
    {40550, "导航网格绘制模式", MainCommandOwner::kRenderWindow},
    {40557, "世界细节层次设置 ...", MainCommandOwner::kLandscapeEditors},
    {40558, "场景信息窗口", MainCommandOwner::kRenderWindow},
    {40560, "基于Havok生成", MainCommandOwner::kRenderWindow},
    {40561, "高级", MainCommandOwner::kRenderWindow},
    {40838, "基于物件生成", MainCommandOwner::kRenderWindow},
    {40862, "基于重塑生成", MainCommandOwner::kRenderWindow},
    {40562, "移除单元导航", MainCommandOwner::kRenderWindow},
    {40566, "查找遮罩边缘", MainCommandOwner::kRenderWindow},
    {40568, "检查导航网格", MainCommandOwner::kRenderWindow},
    {40569, "绘制遮罩", MainCommandOwner::kRenderWindow},
    {40574, "选择编号投放位置", MainCommandOwner::kShell},
    {40575, "对当前单元编号投放位置", MainCommandOwner::kShell},
    {40580, "绘制成本", MainCommandOwner::kRenderWindow},
    {40581, "绘制状态", MainCommandOwner::kRenderWindow},
    {40582, "绘制触发", MainCommandOwner::kRenderWindow},
    {40584, "仅绘制路径", MainCommandOwner::kRenderWindow},
    {40603, "绘制路径平滑边界", MainCommandOwner::kRenderWindow},
    {40585, "更新障碍物管理器", MainCommandOwner::kGamePathfinding},
    {40586, "镜头路径…(&C)", MainCommandOwner::kGameplay},
    {40591, "清除遮罩", MainCommandOwner::kRenderWindow},
    {40594, "按照索引选择三角形", MainCommandOwner::kRenderWindow},
    {40595, "正常路径测试", MainCommandOwner::kRenderWindow},
    {40596, "逃跑测试", MainCommandOwner::kRenderWindow},
    {40597, "遮罩测试", MainCommandOwner::kRenderWindow},
    {40604, "视线测试", MainCommandOwner::kRenderWindow},
    {40614, "隐藏测试", MainCommandOwner::kRenderWindow},
    {40616, "关闭测试点", MainCommandOwner::kRenderWindow},
    {40641, "闪避测试", MainCommandOwner::kRenderWindow},
    {40652, "安全路线测试", MainCommandOwner::kRenderWindow},
    {40607, "显示/隐藏窗口", MainCommandOwner::kRenderWindow},
    {40608, "套用单元导航网格", MainCommandOwner::kRenderWindow},
    {40640, "套用世界空间", MainCommandOwner::kRenderWindow},
    {40766, "为套用检测世界空间", MainCommandOwner::kRenderWindow},
    {40767, "强制完成世界空间", MainCommandOwner::kRenderWindow},
    {40775, "强制套用所有空间", MainCommandOwner::kRenderWindow},
    {40940, "套用内部所有", MainCommandOwner::kRenderWindow},
    {40942, "移除所有自动创建的岛屿", MainCommandOwner::kRenderWindow},
    {40629, "封闭平面\tU", MainCommandOwner::kRenderWindow},
    {40632, "光线标记\tCtrl-I", MainCommandOwner::kRenderWindow},
    {40644, "", MainCommandOwner::kRenderWindow},
    {40645, "Enter Portal Mode (Ctrl+P)", MainCommandOwner::kRenderWindow},
    {40647, "Join/Break Occlusion Planes", MainCommandOwner::kRenderWindow},
    {40648, "Link Portal to Room", MainCommandOwner::kRenderWindow},
    {40656, "Detach Portal from Room", MainCommandOwner::kRenderWindow},
    {40651, "批量操作参照窗口\t-", MainCommandOwner::kRenderWindow},
    {40654, "重新编译所有脚本", MainCommandOwner::kEditorScripts},
    {40657, "Join Rooms", MainCommandOwner::kRenderWindow},
    {40670, "任务语音数量统计(&Q)", MainCommandOwner::kShell},
    {40672, "校验房间/入口对齐(&V)", MainCommandOwner::kShell},
    {40677, "声音标记\tS", MainCommandOwner::kRenderWindow},
    {40684, "查看渲染测试错误…", MainCommandOwner::kCells},
    {40686, "物件范围编辑", MainCommandOwner::kRenderWindow},
    {40687, "导入笔记", MainCommandOwner::kDialogue},
    {40688, "笔记", MainCommandOwner::kDialogue},
    {40689, "自动创建世界空间", MainCommandOwner::kRenderWindow},
    {40695, "默认物品…(&D)", MainCommandOwner::kGameplay},
    {40696, "设置单元自动生成", MainCommandOwner::kRenderWindow},
    {40697, "清除自动生成单元", MainCommandOwner::kRenderWindow},
    {40703, "审核导航报告", MainCommandOwner::kRenderWindow},
    {40732, "导入信息", MainCommandOwner::kGameplay},
    {40733, "信息", MainCommandOwner::kGameplay},
    {40735, "渲染窗口快捷键", MainCommandOwner::kRenderWindow},
    {40737, "话题", MainCommandOwner::kDialogue},
    {40738, "导入话题", MainCommandOwner::kDialogue},
    {40740, "修复护甲FaceGen模型标志", MainCommandOwner::kShell},
    {40742, "编辑玩家对话", MainCommandOwner::kRenderWindow},
    {40744, "渲染窗口选择偏好设置\t/", MainCommandOwner::kRenderWindow},
    {40747, "非菜单对话的声音列表", MainCommandOwner::kDialogue},
    {40749, "查找100%完好状态的装备", MainCommandOwner::kShell},
    {40757, "移动选择到独立导航系统", MainCommandOwner::kRenderWindow},
    {40758, "角色值", MainCommandOwner::kActorValues},
    {40759, "查看聊天评价数据…", MainCommandOwner::kCells},
    {40760, "弹药", MainCommandOwner::kObjects},
    {40761, "导入角色值", MainCommandOwner::kActorValues},
    {40762, "导入弹药", MainCommandOwner::kObjects},
    {40763, "深度偏移", MainCommandOwner::kRenderer},
    {40765, "查看所有的锁", MainCommandOwner::kShell},
    {40771, "任务目的", MainCommandOwner::kQuests},
    {40772, "导入任务目的", MainCommandOwner::kQuests},
    {40774, "角色/语音类型", MainCommandOwner::kActors},
    {40776, "查看触发区域平整", MainCommandOwner::kLeveledActorReport},
    {40778, "分析档案数据", MainCommandOwner::kVersionControlTools},
    {40779, "检测水材质几何体", MainCommandOwner::kShell},
    {40780, "肢体部件数据", MainCommandOwner::kActors},
    {40781, "导入肢体部件数据", MainCommandOwner::kActors},
    {40813, "生成视线", MainCommandOwner::kDistantTerrain},
    {40852, "导出关系数据(&R)", MainCommandOwner::kActors},
    {40853, "汇编Ostrel脚本…(&m)", MainCommandOwner::kEditorScripts},
    {40895, "清除生成的遮罩", MainCommandOwner::kRenderWindow},
    {40896, "验证表单(&V)", MainCommandOwner::kShell},
    {40901, "为所有世界空间创造最大高度数据", MainCommandOwner::kShell},
    {40902, "为世界创建最大高度数据", MainCommandOwner::kShell},
    {40905, "导出场景脚本…", MainCommandOwner::kVersionControlTools},
    {40929, "任务别称", MainCommandOwner::kQuests},
    {40943, "Ostrel 脚本管理器(&P)", MainCommandOwner::kEditorScripts},
    {40959, "导出所有对话", MainCommandOwner::kDialogue},
    {40960, "Toggle Grass (8)", MainCommandOwner::kGameMisc},
    {40963, "草地\t8", MainCommandOwner::kGameMisc},
    {40971, "为当前单元创建最大高度数据", MainCommandOwner::kCells},
    {40975, "列出中立情感对话", MainCommandOwner::kDialogue},
    {40978, "导出地图标记数据", MainCommandOwner::kShell},
    {40993, "创建存档", MainCommandOwner::kVersionControlTools},
    {40994, "上传插件与存档至Steam", MainCommandOwner::kVersionControlTools},
};

// Bits of the "uFlags:Movement" preference. CreateMainToolbar tests the first two as plain 1 and 2
// when it presses the snap buttons, so the values must agree with it, and with preferences already
// saved.
constexpr uint32_t kMovementSnapToGrid = 0x1;
constexpr uint32_t kMovementSnapToAngle = 0x2;
constexpr uint32_t kMovementKeyT = 0x200;

// GetMenu gives null while no menu is attached to the window; the menu held by MainWindow is used
// then, so check marks can still be read and set.
HMENU MenuOf(HWND window) {
  HMENU menu = GetMenu(window);
  return menu != nullptr ? menu : MainWindow::GetMainMenu();
}

// The item has to exist in the menu: GetMenuState answers -1 for an unknown item, and that value
// has the MF_CHECKED bit set too.
bool IsMenuChecked(HWND window, uint32_t item) {
  return (GetMenuState(MenuOf(window), item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The menu item's check mark and, when a toolbar button mirrors it, the button.
void ShowToggle(HWND window, uint32_t item, uint32_t button, bool on) {
  CheckMenuItem(MenuOf(window), item, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  // A button of 0 means that no toolbar button mirrors the item. Setting the button's state sends
  // no command, so a toggle cannot start itself again from here.
  if (HWND toolbar = GetMainToolbar(); toolbar != nullptr && button != 0) {
    SendMessageA(toolbar, TB_CHECKBUTTON, button, on ? TRUE : FALSE);
  }
}

// Flips the menu item's check mark; the new state.
bool FlipMenuCheck(HWND window, uint32_t item) {
  // The check mark itself is the stored state: it is read, inverted and written back. Callers pass
  // the returned state on to whatever the item controls, so menu and effect change together.
  const bool on = !IsMenuChecked(window, item);
  ShowToggle(window, item, 0, on);
  return on;
}

bool IsToolbarButtonChecked(uint32_t button) {
  HWND toolbar = GetMainToolbar();
  return toolbar != nullptr && SendMessageA(toolbar, TB_ISBUTTONCHECKED, button, 0) != 0;
}

// Copies a toolbar button's check state into a bit of "uFlags:Movement"; the state.
bool ReadMovementButton(uint32_t button, uint32_t bit) {
  // A check-style button has already changed its own state when its command arrives, so the state
  // is read here and not flipped. Without a toolbar it reads as unchecked and the bit is cleared.
  const bool checked = IsToolbarButtonChecked(button);
  Setting& flags = EditorPreferences::Get().movement.uFlags;
  const uint32_t value = flags.GetUnsigned();
  // Only the given bit changes: with flags 0x2 and bit 0x1, a checked button gives 0x3, and
  // unchecking it later gives 0x2 again.
  flags.SetUnsigned(checked ? (value | bit) : (value & ~bit));
  return checked;
}

HWND RenderWindowHandle() {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  return renderWindow != nullptr ? renderWindow->GetWindow() : nullptr;
}

// Replays a key press so that a menu command takes the same path as the key in the render window.
// The key is a virtual-key code, which for letters is the capital letter. SendMessage returns only
// after the window has handled it.
void SendRenderWindowKey(WPARAM key) {
  if (HWND window = RenderWindowHandle()) SendMessageA(window, WM_KEYDOWN, key, 0);
}

void UpdateRenderScene() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// A missing setting counts as allowed; only a setting that is present and false forbids the
// simulation.
bool IsDynamicHavokAllowed() {
  Setting* setting = nullptr;
  return !FindIniSetting(INIPrefSettingCollection::GetSingleton(), "bAllowDynamicHavok:General", setting) ||
         setting->GetBool();
}

// A single-instance form-ID list window: the open one comes forward.
void OpenListWindow(HWND window, uint8_t formType, QRNForm* first) {
  // One window per form type: an open one is shown and activated, and then first is not used, so
  // the list stays as the user left it.
  if (HWND open = FindIDListViewWindow(formType)) {
    ShowWindow(open, SW_SHOW);
    SetActiveWindow(open);
    return;
  }
  // The lists show forms held by the data handler, so without one there is nothing to open.
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) return;
  OpenIDListViewDialog(formType, first, window, false, false);
}

// The check mark changes even when the bar does not exist, and then nothing else happens.
void ToggleStatusOrToolbar(HWND window, uint32_t item, HWND bar) {
  const bool on = FlipMenuCheck(window, item);
  if (bar == nullptr) return;
  ShowWindow(bar, on ? SW_SHOW : SW_HIDE);
  RECT client = {};
  GetClientRect(window, &client);
  // Showing or hiding a bar does not resize the main window, so no WM_SIZE would come by itself.
  // Sending one with the unchanged client size makes the window's own size handling run again for
  // the new set of bars.
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
}

// 40231: the mode the user types, or a stop when the run is on.
void ToggleAllCellsTest(HWND window) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  // The check mark tells whether a run is on. A checked item means stop, which RunCellTest takes
  // as mode -1, and no mode is asked for.
  if (IsMenuChecked(window, 40231)) {
    world->RunCellTest(-1);
    ShowToggle(window, 40231, 0, false);
    return;
  }
  char mode[32] = "1";
  QRNDialog::TextInputParams params;
  params.m_title = "Enter TestAllCells Mode";
  params.m_size = sizeof(mode);
  params.m_buffer = mode;
  // The dialog writes into mode, which is on this stack frame; that works because DialogBoxParamA
  // returns only after the dialog has closed. Any result other than 1 leaves the test unstarted
  // and the menu unchecked.
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) != 1) {
    return;
  }
  // Checked before the start: a run that ends at once unchecks it again.
  ShowToggle(window, 40231, 0, true);
  // atoi gives 0 for text that does not begin with a number, and that 0 is passed on as the mode.
  world->RunCellTest(std::atoi(mode));
}

// 41000: the current cell's physics world saved under the name the user
// types, ".hkx" appended (relative names land in the game folder).
void SaveHavokSnapshot(HWND window) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  char name[MAX_PATH] = "";
  QRNDialog::TextInputParams params;
  params.m_title = "SaveHavokSnapshot";
  params.m_size = sizeof(name);
  params.m_buffer = name;
  // A cancelled dialog and an empty name both end here without a message.
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) != 1 ||
      name[0] == '\0') {
    return;
  }
  if (!world->SavePhysicsFile(name)) {
    // Large enough for the longest name: 259 characters, 41 of fixed text and the terminator make
    // 301, and the buffer has 324.
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof(text), "Could not save the Havok snapshot \"%s.hkx\".", name);
    MessageBoxA(window, text, "SaveHavokSnapshot", MB_OK | MB_ICONWARNING);
  }
}

// Menu item 40223 holds the state for both the item and the toolbar button 40228. Switching on
// does more than switching off: it also sets a climate and the sky mode for the current interior
// cell. The Sky object is used without a test, so it has to exist before this command can run.
void ToggleSky(HWND window) {
  const bool on = !IsMenuChecked(window, 40223);
  Sky* sky = Sky::GetSingleton();
  sky->SetEnabled(on);
  sky->SetMode(on ? 3 : 0);
  if (on) {
    if (QRN* world = QRN::GetSingletonOrNull()) {
      // The climate of the current worldspace, or of the first one when none is current.
      QRNWorldSpace* worldSpace = world->GetCurrentWorldSpace();
      QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
      // The count is tested first because form 0 is asked for right after. If there is no
      // worldspace at all, the climate is set to null.
      if (worldSpace == nullptr && handler != nullptr && handler->GetFormCount(kFormTypeWRLD) != 0) {
        worldSpace = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, 0));
      }
      sky->SetClimate(worldSpace != nullptr ? worldSpace->GetClimate() : nullptr, true);
      world->SetSkyModeForCell(world->GetCurrentInteriorCell());
    }
  }
  // The button has flipped itself when it was clicked but not when the menu was used. Writing the
  // computed state to both brings them into step either way.
  ShowToggle(window, 40223, 40228, on);
  UpdateRenderScene();
}

// 40960 and 40963: the new state is the opposite of the menu check; the
// grass of the cells around the world's centre goes or comes with it.
void ToggleGrass(HWND window) {
  const bool on = !IsMenuChecked(window, 40963);
  ShowToggle(window, 40963, 40960, on);
  QRN* world = QRN::GetSingletonOrNull();
  VLTGrassManager* grass = VLTGrassManager::GetSingleton();
  if (!on) {
    // The order is mirrored between the two branches: grass is removed before the manager is
    // switched off and added after it is switched on, so both passes over the cells run with the
    // manager enabled.
    if (world != nullptr) world->RemoveGrassAroundCentre();
    if (grass != nullptr) grass->SetEnabled(false);
    return;
  }
  if (grass != nullptr) grass->SetEnabled(true);
  if (world != nullptr) world->AddGrassAroundCentre();
}

void ToggleHavokSimulation(HWND window) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || !IsDynamicHavokAllowed()) {
    // A click on the toolbar button has already pressed it. Since nothing is going to run, button
    // and menu item are both set back to unchecked.
    ShowToggle(window, 40426, 40425, false);
    return;
  }
  // The simulation runs when the world is not frozen. The state is read back after the toggle, not
  // assumed: a frozen world becomes unfrozen, the selection is simulated and the item shows as
  // checked.
  world->ToggleWorldFrozen();
  if (VLTRenderWindow* render = VLTRenderWindow::Get()) render->SimulateSelection(!QRN::IsWorldFrozen());
  ShowToggle(window, 40426, 40425, !QRN::IsWorldFrozen());
}

// Works on the same frozen state of the world as ToggleHavokSimulation, but shows it on its own
// menu item and button.
void ToggleLightAnimation(HWND window) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  world->ToggleWorldFrozen();
  ShowToggle(window, 40967, 40427, !QRN::IsWorldFrozen());
  // Also brings the simulation's menu item up to date with the preference, greying it when
  // bAllowDynamicHavok is off.
  EnableMenuItem(MenuOf(window), 40426, MF_BYCOMMAND | (IsDynamicHavokAllowed() ? MF_ENABLED : MF_GRAYED));
}

void ToggleCollisionDisplay(HWND window) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  world->RefreshCollisionGeometry();
  // The check mark follows what the physics world reports after the refresh, so this toggle does
  // not depend on what the menu showed before.
  ShowToggle(window, 40189, 0, world->GetCurrentPhysicsWorld()->IsDebugDisplayOn());
  UpdateRenderScene();
}

// The active edit module decides the direction, not the menu check, so the toggle is right even
// when something else changed the module. From any other module, or none, it goes to navmesh
// editing; from there it goes to ReferenceEditModule, not back to the module that was active
// earlier.
void ToggleNavMeshMode(HWND window) {
  const char* active = VLTRenderWindowEditModuleManager::Get().GetActiveModuleName();
  const bool toNavMesh = active == nullptr || std::strcmp(active, "NavMeshEditModule") != 0;
  VLTRenderWindowEditModuleManager::Get().SelectModule(toNavMesh ? "NavMeshEditModule" : "ReferenceEditModule");
  ShowToggle(window, 40194, 40195, toNavMesh);
}

void ToggleRenderWindow(HWND window) {
  // The check mark flips first, even when there is no render window to show or hide.
  const bool on = FlipMenuCheck(window, 40423);
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow == nullptr) return;
  if (!on) {
    renderWindow->SetVisible(false);
    return;
  }
  renderWindow->Show(window, MainWindow::GetDialogInstance());
  // With the preview preference on, an open preview window is closed when the render window comes
  // back. The stored handle is cleared along with it, so nobody finds the handle of a destroyed
  // window.
  if (EditorPreferences::Get().bPreview.GetBool()) {
    if (HWND preview = QRNDialog::GetPreviewWindow()) {
      DestroyWindow(preview);
      QRNDialog::SetPreviewWindow(nullptr);
    }
  }
}

// Reached only for commands that the switch in RunMainWindowCommand does not handle itself. Every
// owner has a case and there is no default, so a compiler that checks enum switches can point out
// a new owner without one.
void RunByOwner(HWND window, const MainCommandRow& row) {
  const uint32_t command = row.m_command;
  switch (row.m_owner) {
    case MainCommandOwner::kUndo:
      RouteUndoCommand(command);
      break;
    case MainCommandOwner::kRenderWindow:
      RunRenderWindowCommand(window, command);
      break;
    case MainCommandOwner::kRenderer:
      RunRendererCommand(window, command);
      break;
    case MainCommandOwner::kCells:
      RunCellToolCommand(window, command);
      break;
    case MainCommandOwner::kObjects:
      RunObjectCommand(window, command);
      break;
    case MainCommandOwner::kActors:
      RunActorCommand(window, command);
      break;
    case MainCommandOwner::kFaceGen:
      RunFaceGenCommand(window, command);
      break;
    case MainCommandOwner::kActorValues:
      RunActorValueCommand(window, command);
      break;
    case MainCommandOwner::kQuests:
      RunQuestCommand(window, command);
      break;
    case MainCommandOwner::kDialogue:
      RunDialogueCommand(window, command);
      break;
    case MainCommandOwner::kGameplay:
      RunGameplayCommand(window, command);
      break;
    case MainCommandOwner::kGameMisc:
      RunGameMiscCommand(window, command);
      break;
    case MainCommandOwner::kEditorScripts:
      RunEditorScriptCommand(window, command);
      break;
    case MainCommandOwner::kGamePathfinding:
      RunPathfindingCommand(window, command);
      break;
    case MainCommandOwner::kSkyWater:
      RunSkyWaterCommand(window, command);
      break;
    case MainCommandOwner::kDistantTerrain:
      RunDistantTerrainCommand(window, command);
      break;
    case MainCommandOwner::kLandscapeEditors:
      RunLandscapeEditorCommand(window, command);
      break;
    case MainCommandOwner::kVersionControlTools:
      RunVersionControlToolCommand(window, command);
      break;
    case MainCommandOwner::kLeveledActorReport:
      // This owner has a single row, 40776, so its function gets the dialog instance and needs no
      // command number.
      RunLeveledActorReportCommand(window, MainWindow::GetDialogInstance());
      break;
    // Shell commands have no subsystem to go to; one without a case in RunMainWindowCommand ends
    // here with nothing done.
    case MainCommandOwner::kShell:
      break;
  }
}

}  // namespace

const MainCommandRow* GetMainCommandRows(uint32_t* count) {
  // The count is optional. The rows are constant data that lives as long as the program, so
  // callers may keep the pointer.
  if (count != nullptr) *count = static_cast<uint32_t>(std::size(kRows));
  return kRows;
}

const MainCommandRow* FindMainCommandRow(uint32_t command) {
  // A linear search in which the first match wins: a second row with the same command would never
  // be found.
  for (const MainCommandRow& row : kRows) {
    if (row.m_command == command) return &row;
  }
  return nullptr;
}

// The result tells whether the command is known, not whether it did anything. 40223 gives true
// whatever the sky does, and 40016, which has a row but no case here, also gives true without any
// action. Only a number missing from the table gives false.
bool RunMainWindowCommand(HWND window, uint32_t command) {
  const MainCommandRow* row = FindMainCommandRow(command);
  // The table comes first, so a new case in the switch below stays out of reach until its command
  // also has a row in kRows.
  if (row == nullptr) return false;
  // Either pointer may be null, so each case that uses one tests it. Toggles flip their check mark
  // regardless.
  QRN* world = QRN::GetSingletonOrNull();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  switch (command) {
    case 283:  // the worldspace list
      // The current worldspace is handed over as the list's first form; null when there is no
      // world or no current worldspace.
      OpenListWindow(window, kFormTypeWRLD, world != nullptr ? world->GetCurrentWorldSpace() : nullptr);
      return true;
    case 40071:  // the actor value list
      OpenListWindow(window, kFormTypeAVIF, nullptr);
      return true;
    case 40137:  // the game setting list
      OpenListWindow(window, kFormTypeGMST, nullptr);
      return true;
    case 40026:  // the status bar
      ToggleStatusOrToolbar(window, 40026, GetMainStatusBar());
      return true;
    case 40102:  // the main toolbar
      ToggleStatusOrToolbar(window, 40102, GetMainToolbar());
      return true;
    case 40030: {  // markers
      const bool on = FlipMenuCheck(window, 40030);
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
        renderWindow->SetViewFlag(VLTRenderWindow::kViewMarkers, on);
      }
      // The menu says "shown" while the world's setter takes "hidden", hence the inversion; the
      // light and sound marker cases do the same. General markers also have a view flag in the
      // render window, which must get the same state.
      if (world != nullptr) world->SetMarkersHidden(!on);
      return true;
    }
    case 40632: {  // light markers
      const bool on = FlipMenuCheck(window, 40632);
      if (world != nullptr) world->SetLightMarkersHidden(!on);
      return true;
    }
    case 40677: {  // sound markers
      const bool on = FlipMenuCheck(window, 40677);
      if (world != nullptr) world->SetSoundMarkersHidden(!on);
      return true;
    }
    case 40629:  // occlusion planes: the render window gets the command too
      // The command is passed on before the check mark flips, so the render window's handler still
      // sees the old mark. The mark flips even when there is no render window.
      if (HWND renderWindow = RenderWindowHandle()) SendMessageA(renderWindow, WM_COMMAND, command, 0);
      FlipMenuCheck(window, 40629);
      return true;
    case 40118: {  // wireframe
      const bool on = FlipMenuCheck(window, 40118);
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
        renderWindow->SetRenderFlag(VLTRenderWindow::kRenderWireframe, on);
      }
      return true;
    }
    case 40763:  // the renderer's depth bias
      // FlipMenuCheck returns the new state, so the renderer gets exactly what the menu now shows.
      QXShaderManager::SetDepthBiasOn(FlipMenuCheck(window, 40763));
      return true;
    case 40032:  // isometric view
      SendRenderWindowKey('C');
      return true;
    case 40033:  // top view
      SendRenderWindowKey('T');
      return true;
    case 40651:  // the batch reference window ("-" is no render-window key: toggled here)
      VLTRefBatchActionDialog::GetInstance().Toggle(window);
      return true;
    case 40134:
      // Called for its effect on the preference; the returned state is not needed. No check mark
      // is set, because the toolbar button holds the state.
      ReadMovementButton(40134, kMovementSnapToGrid);
      return true;
    case 40135:
      ReadMovementButton(40135, kMovementSnapToAngle);
      return true;
    case 40644: {
      const bool checked = ReadMovementButton(40644, kMovementKeyT);
      if (HWND renderWindow = RenderWindowHandle())
        SendMessageA(renderWindow, checked ? WM_USER + 27 : WM_USER + 28, 84, 0);
      return true;
    }
    case 40121:  // the preview window
      VLTPreviewWindow::Open(window, MainWindow::GetDialogInstance());
      return true;
    case 40423:
      ToggleRenderWindow(window);
      return true;
    case 40189:
      ToggleCollisionDisplay(window);
      return true;
    // Where a menu item and a toolbar button have different numbers for one action, both lead to
    // the same handler, which then updates the pair.
    case 40194:
    case 40195:
      ToggleNavMeshMode(window);
      return true;
    case 40206:  // bright lighting (menu 40206, toolbar 40208)
    case 40208: {
      // This state is kept by MainWindow and not by the menu, so the check mark and the button are
      // only a display of it. The scene is updated last, after the new state is stored.
      const bool on = !MainWindow::IsBrightLight();
      MainWindow::SetBrightLight(on);
      ShowToggle(window, 40206, 40208, on);
      UpdateRenderScene();
      return true;
    }
    case 40223:
    case 40228:
      ToggleSky(window);
      return true;
    // Both are flipped from their own current state, so they stay in step only if they started out
    // equal.
    case 40480:
      // The tree display and the menu check each flip.
      QXTreeManager::SetEnabled(!QXTreeManager::IsEnabled());
      FlipMenuCheck(window, 40480);
      UpdateRenderScene();
      return true;
    case 40231:
      ToggleAllCellsTest(window);
      return true;
    case 41000:
      SaveHavokSnapshot(window);
      return true;
    case 40425:
    case 40426:
      ToggleHavokSimulation(window);
      return true;
    case 40427:
    case 40967:
      ToggleLightAnimation(window);
      return true;
    case 40960:
    case 40963:
      ToggleGrass(window);
      return true;
    case 40448:
      ShowCellMoveDialog(window);
      return true;
    case 40455:
      OpenWindowsDialog::Open(window);
      return true;
    case 40179:
      OpenSearchReplaceDialog(window, nullptr);
      return true;
    case 40672:
      if (world != nullptr) world->DetectBrokenPortals();
      return true;
    case 40896:
      if (handler != nullptr) handler->ValidateForms();
      return true;
    case 40740:
      // Runs FixArmorFaceGenFlags on the armor forms held by the data handler; the callback needs
      // no context, hence the null.
      if (handler != nullptr) handler->ForEachFormOfType(kFormTypeARMO, &FixArmorFaceGenFlags, nullptr);
      return true;
    case 40779:
      CheckWaterObjectGeometry();
      return true;
    case 40978:
      RunMapMarkerExport(window);
      return true;
    case 40994:
      RunUploadCommand(window);
      return true;
    case 40574:
    case 40575:
      // Both commands share one function; the flag is true for 40574 and false for 40575.
      RunDropPositionExport(window, command == 40574);
      return true;
    case 40971:
    case 40902:
    case 40901:
      RunMaxHeightCommand(window, command);
      return true;
    case 40528:
      RunLandNormalsCommand(window);
      return true;
    case 40157:
      OpenEditorHelpSite(window);
      return true;
    default:
      break;
  }
  // Each handled case above returns, so only the rest arrives here. The switch therefore outranks
  // the owner column: 40030 belongs to the render window in the table but is handled above, and
  // RunRenderWindowCommand does not get it from here.
  RunByOwner(window, *row);
  return true;
}

// Makes ShowToggle available outside this file, for code that changes a state without going
// through a command. Pass 0 as button when only the menu item shows the state.
void ShowMainWindowToggle(HWND mainWindow, uint32_t item, uint32_t button, bool on) {
  ShowToggle(mainWindow, item, button, on);
}
