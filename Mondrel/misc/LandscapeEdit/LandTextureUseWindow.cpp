/*
 * Shows and edits the textures of one land's four quadrants, one list per quadrant. The dialog
 * procedure keeps the land with the window when it opens, and the other functions read it back
 * from there. Row 0 of a list is the base texture and row n is layer n - 1, which both filling and
 * editing rely on. A successful edit updates the land and the render window and then refills the
 * lists. The open windows are kept in one shared list, so that a land already shown gets its
 * window back.
 */
#include "Mondrel/misc/LandscapeEdit/LandTextureUseWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXCore/QXTArray.h"

namespace {

// A window is added in WM_INITDIALOG and removed in WM_DESTROY.
std::vector<HWND> g_windows;
// The list the popup menu was opened on.
HWND g_menuList = nullptr;

// The cast is not checked: it relies on the dialog's form being a land, as set up in
// WM_INITDIALOG.
QRNObjectLAND* LandOf(HWND window) { return static_cast<QRNObjectLAND*>(QRNDialog::GetDialogForm(window)); }

// Gives the position of the list's ID in the table, so 2388 gives 2. Other controls give -1, which
// WM_NOTIFY uses to turn away their notifications.
int QuadrantOf(HWND list) {
  const int id = GetDlgCtrlID(list);
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    if (kLandTextureQuadrantLists[quadrant] == id) return quadrant;
  }
  return -1;
}

const char* TextureName(const QRNLandTexture* texture) {
  if (texture == nullptr) return "-";
  if (texture == QRNLandTexture::GetDefault()) return "LAND_DEFAULT";
  return texture->GetFormEditorID();
}

void FillQuadrant(HWND list, const QRNObjectLAND* land, int quadrant) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  float layerTotal = 0.0f;
  char text[64];
  // All seven rows are inserted even where a layer has no texture, so that a row number can be
  // turned back into a layer when the user edits it.
  for (int row = 0; row < 7; ++row) {
    const QRNLandTexture* texture =
        row == 0 ? land->GetBaseTexture(quadrant) : land->GetLayerTexture(quadrant, row - 1);
    const int item = ListViewInsertTextItem(list, TextureName(texture), row, -1, const_cast<QRNLandTexture*>(texture));
    if (item < 0) continue;
    if (row > 0) {
      // The layer's total as a share of the quadrant's points: a total of a quarter of
      // kQuadrantPoints shows as 25.000.
      const float use = land->GetLayerTotal(quadrant, row - 1) / float(QRNObjectLAND::kQuadrantPoints) * 100.0f;
      layerTotal += use;
      std::snprintf(text, sizeof(text), "%.3f", double(use));
      ListViewSetSubItemText(list, text, item, 1);
    }
    std::snprintf(text, sizeof(text), "%i", texture != nullptr ? int(texture->GetGrassCount()) : 0);
    ListViewSetSubItemText(list, text, item, 2);
  }
  // The base texture gets what the layers leave: layers of 25 and 10 percent give it 65.000. It is
  // written after the loop because the sum is complete only then.
  std::snprintf(text, sizeof(text), "%.3f", double(100.0f - layerTotal));
  ListViewSetSubItemText(list, text, 0, 1);
}

void SetUpList(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  RECT client = {};
  GetClientRect(list, &client);
  // A list 400 pixels wide gets columns of 200, 100 and 100.
  const int width = client.right - client.left;
  ListViewInsertColumn(list, 0, "Texture Name", width / 2, LVCFMT_LEFT);
  // The column's title is "% use"; the format escape of the original text is not shown.
  ListViewInsertColumn(list, 1, "% use", width / 4, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Grass", width / 4, LVCFMT_LEFT);
}

void SetTitle(HWND window, QRNObjectLAND* land) {
  char title[512];
  const QRNObjectCELL* cell = land->GetCell();
  if (cell != nullptr) {
    std::snprintf(title, sizeof(title), "Land at '%s' (%i, %i) ", cell->GetFormEditorID(), int(cell->GetGridX()),
                  int(cell->GetGridY()));
  } else {
    std::snprintf(title, sizeof(title), "Land at UNKNOWN ");
  }
  if (!land->IsNotCheckedOutByOther()) {
    char user[128] = "";
    land->GetCheckOutUserName(user, sizeof(user));
    const size_t length = std::strlen(title);
    // The text is added behind the title already in the buffer, with only the remaining room
    // allowed. Both titles end in a space, which separates them from it.
    std::snprintf(title + length, sizeof(title) - length, "checked out by %s.", user);
  }
  SetWindowTextA(window, title);
}

// The land is brought up to date before the render window and the lists, because both show what
// the land then holds.
void AfterEdit(HWND window, QRNObjectLAND* land) {
  land->RefreshTextures();
  land->UpdateGeometry(false, false);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
  RefreshLandTextureUseWindow(window);
}

void DeleteLayer(HWND window, HWND list) {
  QRNObjectLAND* land = LandOf(window);
  const int quadrant = QuadrantOf(list);
  const int row = ListViewGetSelectedIndex(list);
  // A row below 1 covers both no selection (-1) and the base texture (row 0), which cannot be
  // deleted. Row 3 removes layer 2.
  if (land == nullptr || quadrant < 0 || row < 1 || !land->IsEditable()) return;
  if (land->RemoveLayer(quadrant, row - 1)) AfterEdit(window, land);
}

void ReplaceTexture(HWND window, HWND list) {
  QRNObjectLAND* land = LandOf(window);
  const int quadrant = QuadrantOf(list);
  const int row = ListViewGetSelectedIndex(list);
  // Unlike deleting, replacing is also allowed on row 0, the base texture.
  if (land == nullptr || quadrant < 0 || row < 0) return;
  QRNLandTexture* old = row == 0 ? land->GetBaseTexture(quadrant) : land->GetLayerTexture(quadrant, row - 1);
  // A row without a texture has nothing to replace.
  if (old == nullptr) return;
  QXTArray<QRNForm*> candidates;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeLTEX, [&candidates](QRNForm* form) -> uint32_t {
      candidates.Add(form);
      return 1;
    });
  }
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, old, &candidates, nullptr, nullptr, false);
  auto* replacement = dynamic_cast<QRNLandTexture*>(chosen);
  // A null choice, or a form that is not a land texture, leaves the land unchanged.
  if (replacement == nullptr) return;
  if (land->ReplaceTexture(quadrant, old, replacement)) AfterEdit(window, land);
}

void Forget(HWND window) { g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end()); }

}  // namespace

INT_PTR CALLBACK LandTextureUseDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* land = reinterpret_cast<QRNObjectLAND*>(lParam);
      BaseExtraList* extra = QRNDialog::CreateExtraList(window);
      // The land has to be stored before the refresh below, which finds it only through the
      // window.
      if (extra != nullptr) extra->AddExtra(new DialogExtraParam(kFormTypeLAND, land, 0, 0));
      g_windows.push_back(window);
      for (int id : kLandTextureQuadrantLists) SetUpList(GetDlgItem(window, id));
      QRNDialog::AddPopupMenu(window, kLandTextureUseMenu);
      if (land != nullptr) SetTitle(window, land);
      RefreshLandTextureUseWindow(window);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || QuadrantOf(header->hwndFrom) < 0) return FALSE;
      if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
        DeleteLayer(window, header->hwndFrom);
        return TRUE;
      }
      if (header->code == NM_RCLICK) {
        // The menu's WM_COMMAND does not say which list was clicked, so the list is remembered
        // here.
        g_menuList = header->hwndFrom;
        if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kLandTextureUseMenu)) {
          POINT cursor = {};
          GetCursorPos(&cursor);
          // The chosen entry is not returned here but arrives as a WM_COMMAND to this window.
          TrackPopupMenu(menu->m_subMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
        }
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 251:
          // g_menuList is shared by all open windows, so the command acts only when the remembered
          // list belongs to this one.
          if (g_menuList != nullptr && GetParent(g_menuList) == window) DeleteLayer(window, g_menuList);
          return TRUE;
        case 40499:
          if (g_menuList != nullptr && GetParent(g_menuList) == window) ReplaceTexture(window, g_menuList);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // The dialog is modeless, so it is ended with DestroyWindow and not with EndDialog.
          DestroyWindow(window);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      Forget(window);
      // The child lists still exist during WM_DESTROY, so GetParent can still tell whether the
      // remembered list is one of them.
      if (g_menuList != nullptr && GetParent(g_menuList) == window) g_menuList = nullptr;
      QRNDialog::DestroyExtraList(window);
      return FALSE;
    default:
      return FALSE;
  }
}

HWND FindLandTextureUseWindow(const QRNObjectLAND* land) {
  for (HWND window : g_windows) {
    if (IsWindow(window) && LandOf(window) == land) return window;
  }
  return nullptr;
}

HWND OpenLandTextureUseWindow(QRNObjectLAND* land) {
  if (land == nullptr) return nullptr;
  if (HWND open = FindLandTextureUseWindow(land)) {
    ShowWindow(open, SW_SHOW);
    SetForegroundWindow(open);
    BringWindowToTop(open);
    return open;
  }
  // The land travels as the creation parameter and reaches WM_INITDIALOG in lParam.
  HWND window = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kLandTextureUseDialogResource),
                                   EditorStartupState::GetMainWindow(), &LandTextureUseDialogProc,
                                   reinterpret_cast<LPARAM>(land));
  if (window != nullptr) ShowWindow(window, SW_SHOW);
  return window;
}

int GetLandTextureUseWindowCount() { return static_cast<int>(g_windows.size()); }

void RefreshLandTextureUseWindow(HWND window) {
  const QRNObjectLAND* land = LandOf(window);
  if (land == nullptr) return;
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    if (HWND list = GetDlgItem(window, kLandTextureQuadrantLists[quadrant])) FillQuadrant(list, land, quadrant);
  }
  InvalidateRect(window, nullptr, TRUE);
}
