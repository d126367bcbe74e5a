/*
 * Sets up, fills and closes a list window whose rows hold no text of their own. Initialize must
 * come before SetRowCount, since it makes the columns, and Close undoes it when the window goes
 * away. ShowPlace is separate from the list and moves the render window to a place.
 */
#include "Mondrel/QRNForms/PlaceListWindow.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace PlaceListWindow {

bool Initialize(HWND window, const Column* columns, uint32_t count) {
  if (QRNDialog::CreateExtraList(window) == nullptr) return false;
  QRNDialog::AddOpenFormDialog(window);
  HWND list = GetDlgItem(window, kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(window, &client);
  const float width = float(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  for (uint32_t i = 0; i < count; ++i) {
    ListViewInsertColumn(list, int(i), columns[i].m_title, int(width * columns[i].m_widthFraction), columns[i].m_format);
  }
  return true;
}

void Close(HWND window) {
  SendDlgItemMessageA(window, kList, LVM_DELETEALLITEMS, 0, 0);
  QRNDialog::RemoveOpenFormDialog(window);
  QRNDialog::DestroyExtraList(window);
}

void OpenOrActivate(HWND open, int resource, DLGPROC proc, HWND owner) {
  // IsWindow catches a handle kept after its window was destroyed; a new dialog is then created.
  if (open != nullptr && IsWindow(open)) {
    ShowWindow(open, SW_SHOW);
    SetActiveWindow(open);
    return;
  }
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), owner, proc, 0);
}

void SetRowCount(HWND window, size_t count, uint32_t columns) {
  HWND list = GetDlgItem(window, kList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Each row's item data is its index, which is how a text request finds its entry. Row 0
  // therefore carries a null pointer, which is a valid index here.
  for (size_t i = 0; i < count; ++i) ListViewInsertCallbackRow(list, reinterpret_cast<void*>(i), int(columns), -1);
}

void ShowPlace(QRNObjectCELL* cell, const float* position, const NiMatrix3& rotation) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow == nullptr || cell == nullptr) return;
  renderWindow->ShowCell(cell);
  renderWindow->PlaceCamera(position);
  renderWindow->SetCameraRotation(rotation);
  // The update comes last so that it covers the new cell, position and rotation together.
  renderWindow->UpdateSceneGraph();
}

}  // namespace PlaceListWindow
