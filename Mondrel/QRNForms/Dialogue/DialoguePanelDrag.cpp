// Dragging infos out of the dialogue panel's info list (DialoguePanel.h).

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace dialogue_panel_drag {

POINT ScreenPointOf(HWND window, LPARAM lParam) {
  // The signed casts keep coordinates left of or above the window negative, which happen while the
  // mouse is captured: a low word of 0xFFF6 becomes -10, not 65526.
  POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  ClientToScreen(window, &point);
  return point;
}

// Quest mode drags when the host edits a quest; speaker mode when its host keeps a speaker filter.
bool HostAllowsDrag(HWND window, const FlowchartWindowData& state) {
  if (state.m_speakerMode != 0) return DialoguePanel::GetSpeakerFilter(window) != nullptr;
  return dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(window)) != nullptr;
}

void EndDrag(HWND window, FlowchartWindowData& state) {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
  state.m_dragging = 0;
  (void)window;
}

}  // namespace dialogue_panel_drag

namespace DialoguePanel {

void BeginInfoDrag(HWND window) {
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  HWND list = GetDlgItem(window, kInfoList);
  if (state == nullptr || list == nullptr || !dialogue_panel_drag::HostAllowsDrag(window, *state)) return;
  // GetKeyState is negative while the button is held. With the button already up no release
  // message would follow, so the drag would not end.
  if (GetKeyState(VK_LBUTTON) >= 0) return;
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // The group is shared through ObjectWindow, so whatever an earlier drag left in it must go
  // before rows are added.
  group.Clear(false);
  int row = -1;
  // The search starts after the given row, so -1 begins at the top. With rows 2 and 5 selected the
  // calls return 2, 5 and then -1, which ends the loop.
  while ((row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) {
    if (auto* info = static_cast<QRNForm*>(ListViewGetItemData(list, row))) group.AddObject(info, false);
  }
  if (group.IsEmpty()) return;
  SetCursor(LoadEditorCursor(kDragCursor));
  // Capture brings the mouse messages here even over other windows, so HandleDragMessage also sees
  // a release outside the panel.
  SetCapture(window);
  state->m_dragging = 1;
}

bool HandleDragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  namespace d = dialogue_panel_drag;
  (void)wParam;
  FlowchartWindowData* state = FlowchartWindowData::Get(window);
  if (state == nullptr || state->m_dragging == 0) return false;
  const POINT point = d::ScreenPointOf(window, lParam);
  if (message == WM_MOUSEMOVE) {
    ObjectWindow::ShowDragCursor(kFormTypeINFO, point);
    return true;
  }
  if (message != WM_LBUTTONUP) return false;
  // The accepting window (or its parent) takes the group with WM_USER+7; elsewhere the group is emptied.
  const bool taken = ObjectWindow::DropDragGroup(point);
  // The drag is ended before the message goes out, so its handler runs with m_dragging at 0 and
  // the capture released.
  d::EndDrag(window, *state);
  if (taken) SendMessageA(window, kDragEndedMessage, 0, 0);
  return true;
}

}  // namespace DialoguePanel
