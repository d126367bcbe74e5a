/*
 * Runs the collision layer's dialog and adjusts the context menu for layers. SetFormDialog spreads
 * the loaded layers over two list boxes whose item data are the layer pointers; the buttons move
 * entries between the boxes without touching the form. On OK, HandleMessage first looks for a
 * clash with another loaded layer, and the form takes the dialog's values only in GetFormDialog.
 * The two menu functions work as a pair through g_menuItems, which remembers what was taken out
 * and where it stood.
 */
#include "Mondrel/QRNForms/Gameplay/VLTCollisionLayer_Editor.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QXMain/MessageHandler.h"

namespace {

using Editor = VLTCollisionLayerEditor;

const ColorControlIDs kDebugColorIDs(5676, 5678, 5680, 5677, 5679, 5681, 5671, 5670);


void AddLayer(HWND list, VLTCollisionLayer* layer) { ListBoxAddItem(list, layer->GetLayerName().c_str(), layer); }

// The layers of a list box, in its order.
std::vector<VLTCollisionLayer*> ListedLayers(HWND list) {
  // Entries without a layer pointer are skipped, so the result can be shorter than the list box.
  std::vector<VLTCollisionLayer*> layers;
  const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (auto* layer = static_cast<VLTCollisionLayer*>(ListBoxGetItemData(list, i))) layers.push_back(layer);
  }
  return layers;
}

std::string ItemText(HWND window, int id) {
  // Text is cut to 259 characters plus the terminator; a missing control or an empty edit gives an
  // empty string.
  char text[260] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

// strtoul stops at the first character that is not a digit: "12" gives 12, "7a" gives 7, and an
// empty edit gives 0. Callers pass the result through ResolveIndex before using it.
uint32_t IndexOfEdit(HWND window) { return uint32_t(std::strtoul(ItemText(window, Editor::kIndexEdit).c_str(), nullptr, 10)); }

// Moves the selected entry of one list box to the other; the selection moves to the next entry.
void MoveLayer(HWND from, HWND to) {
  const int row = int(SendMessageA(from, LB_GETCURSEL, 0, 0));
  if (row < 0) return;
  // The pointer has to be read before the row is deleted, because the item data goes with the row.
  auto* layer = static_cast<VLTCollisionLayer*>(ListBoxGetItemData(from, row));
  SendMessageA(from, LB_DELETESTRING, WPARAM(row), 0);
  if (layer != nullptr) AddLayer(to, layer);
  const int count = int(SendMessageA(from, LB_GETCOUNT, 0, 0));
  // After the deletion the same row number names the next entry. Removing row 2 of 3 leaves a
  // count of 2, so row 1 is selected; removing the last remaining entry gives -1, which clears the
  // selection. LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons keep their state and the user
  // can go on moving entries from the same side.
  SendMessageA(from, LB_SETCURSEL, WPARAM(row < count ? row : count - 1), 0);
}

void ShowLayerListSide(HWND window, bool collides) {
  // Only the button that moves entries out of the list just selected is enabled, and the other
  // list loses its selection, so at most one side looks active.
  EnableWindow(GetDlgItem(window, Editor::kRemoveButton), collides ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, Editor::kAddButton), collides ? FALSE : TRUE);
  SendMessageA(GetDlgItem(window, collides ? Editor::kAvailableList : Editor::kCollidesList), LB_SETCURSEL,
               WPARAM(-1), 0);
}

void SetCheck(HWND window, int id, bool set) { CheckDlgButton(window, id, set ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

}  // namespace

void VLTCollisionLayerEditor::Install() {
  VLTCollisionLayer::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTCollisionLayer::SetDialogFunctions(functions);
}

void VLTCollisionLayerEditor::SetFormDialog(VLTCollisionLayer* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, kDebugColorIDs)) {
    colour->SetColor(form->GetDebugColor());
  } else {
    ReportWarning(WarningCategory::Shaders, "Failed to create valid Debug Color control in Collision Layer dialog.");
  }
  const uint32_t flags = form->GetLayerFlags();
  SetCheck(window, kTriggerBox, (flags & VLTCollisionLayer::kFlagTriggerVolume) != 0);
  SetCheck(window, kSensorBox, (flags & VLTCollisionLayer::kFlagSensor) != 0);
  SetCheck(window, kObstacleBox, (flags & VLTCollisionLayer::kFlagNavmeshObstacle) != 0);
  HWND collides = GetDlgItem(window, kCollidesList);
  HWND available = GetDlgItem(window, kAvailableList);
  SendMessageA(collides, LB_RESETCONTENT, 0, 0);
  SendMessageA(available, LB_RESETCONTENT, 0, 0);
  for (VLTCollisionLayer* layer : VLTCollisionLayer::GetLoadedLayers()) {
    // The working copy lists the original layer under the same form ID.
    const bool listed = form->CollidesWith(layer);
    if (!listed) AddLayer(available, layer);
  }
  // This list is filled from the form's own layers, not from the loaded ones, while the loop above
  // fills the other box with what is left.
  for (VLTCollisionLayer* layer : form->GetCollidesWith()) AddLayer(collides, layer);
  // Hiding the edit does not take it out of use: it is still filled below and read in
  // GetFormDialog, so the index makes the round trip even when the user cannot see it.
  ShowWindow(GetDlgItem(window, kIndexEdit), VLTCollisionLayer::CanEditCodeLayers() ? SW_SHOW : SW_HIDE);
  SetDlgItemTextA(window, kNameEdit, form->GetLayerName().c_str());
  SetDlgItemTextA(window, kIndexEdit, std::to_string(form->GetIndex()).c_str());
}

void VLTCollisionLayerEditor::GetFormDialog(VLTCollisionLayer* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  // Without a usable colour control the form keeps its debug colour.
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, kDebugColorIDs)) {
    form->SetDebugColor(colour->GetColor());
  }
  // An emptied name keeps the old one.
  const std::string name = ItemText(window, kNameEdit);
  if (!name.empty()) form->SetLayerName(name);
  // The three bits with a box are cleared and set again from the boxes; other layer flags pass
  // through unchanged.
  uint32_t flags = form->GetLayerFlags() &
                   ~(VLTCollisionLayer::kFlagTriggerVolume | VLTCollisionLayer::kFlagSensor |
                     VLTCollisionLayer::kFlagNavmeshObstacle);
  if (Checked(window, kTriggerBox)) flags |= VLTCollisionLayer::kFlagTriggerVolume;
  if (Checked(window, kSensorBox)) flags |= VLTCollisionLayer::kFlagSensor;
  if (Checked(window, kObstacleBox)) flags |= VLTCollisionLayer::kFlagNavmeshObstacle;
  form->SetLayerFlags(flags);
  form->SetCollidesWith(ListedLayers(GetDlgItem(window, kCollidesList)));
  // This is the same resolution the OK check makes in HandleMessage, so the index tested for a
  // clash is the index stored. Changing one call means changing the other.
  form->SetIndex(VLTCollisionLayer::ResolveIndex(IndexOfEdit(window), form));
}

bool VLTCollisionLayerEditor::FindClash(uint32_t formID, const std::string& name,
                                        const std::vector<VLTCollisionLayer*>& list, uint32_t index, std::string& text,
                                        std::string& caption) {
  char buffer[600];
  for (const VLTCollisionLayer* other : VLTCollisionLayer::GetLoadedLayers()) {
    // The form ID, not the pointer, tells the layer apart, because the dialog edits a working copy
    // while the original is among the loaded layers. Without this test a layer would clash with
    // itself.
    if (other->GetFormID() == formID) continue;
    // An empty name is not compared, since GetFormDialog keeps the old name in that case. For each
    // layer the name is tested before the list and the list before the index, and the first layer
    // with a match decides the message; text and caption are left alone when there is none.
    if (!name.empty() && other->GetLayerName() == name) {
      std::snprintf(buffer, sizeof buffer, "Please make layer name unique.  The name (%s) is already used!",
                    name.c_str());
      caption = "Layer Name already used!";
    } else if (other->GetCollidesWith() == list) {
      std::snprintf(buffer, sizeof buffer,
                    "The collision list defined matches that of %s.  Please make the new layer unique or utilize %s.",
                    other->GetLayerName().c_str(), other->GetLayerName().c_str());
      caption = "Duplicate Collision Defintion!";
    } else if (other->GetIndex() == index) {
      std::snprintf(buffer, sizeof buffer,
                    "Please make layer index unique.  The index value (%i) is already used by the %s layer!",
                    int(index), other->GetLayerName().c_str());
      caption = "Layer Name already used!";
    } else {
      continue;
    }
    text = buffer;
    return true;
  }
  return false;
}

bool VLTCollisionLayerEditor::HandleMessage(VLTCollisionLayer* form, HWND window, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    HWND collides = GetDlgItem(window, kCollidesList);
    HWND available = GetDlgItem(window, kAvailableList);
    if (code == LBN_SELCHANGE && (id == kCollidesList || id == kAvailableList)) {
      ShowLayerListSide(window, id == kCollidesList);
      return true;
    }
    if (id == kAddButton && code == BN_CLICKED) {
      MoveLayer(available, collides);
      return true;
    }
    if (id == kRemoveButton && code == BN_CLICKED) {
      MoveLayer(collides, available);
      return true;
    }
    if (id == IDOK) {
      // An unset index takes the one GetFormDialog will give it.
      const uint32_t index = VLTCollisionLayer::ResolveIndex(IndexOfEdit(window), form);
      std::string text;
      std::string caption;
      if (FindClash(form->GetFormID(), ItemText(window, kNameEdit), ListedLayers(collides), index, text, caption)) {
        MessageBoxA(window, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
        // Returning true marks OK as handled, so a clash ends here with the user's entries still
        // in the controls.
        if (result != nullptr) *result = 1;
        return true;
      }
      // With no clash the message is reported as not handled, which leaves the normal OK handling
      // to the caller.
      return false;
    }
  }
  // Messages that none of the cases above took are offered to the colour control, which is looked
  // up by the ID of its red item.
  QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(kDebugColorIDs.m_red));
  return colour != nullptr && colour->HandleMessage(window, message, wParam, lParam, result);
}

namespace {

// The positions New, Create copy and Delete had, remembered on first use.
struct RemovedItem {
  uint32_t command;
  const char* text;
  // -1 means not found yet. Once found, the position is kept for later menus, so it describes the
  // menu with its items still in place.
  int position = -1;
  bool removed = false;
};
// AddCollisionLayerMenuItems picks the entries by index, so the order must stay New, copy, Delete.
// The text is what a restored item shows.
RemovedItem g_menuItems[] = {{249, "New"}, {248, "创建副本"}, {251, "Delete"}};

int PositionOf(HMENU menu, uint32_t command) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // GetMenuItemID gives -1 as an unsigned value for an item that opens a submenu, so such items
    // do not match a command.
    if (GetMenuItemID(menu, i) == command) return i;
  }
  return -1;
}

void RemoveItem(HMENU menu, RemovedItem& item) {
  if (item.position < 0) item.position = PositionOf(menu, item.command);
  // An item that is not in the menu stays unmarked, so RemoveCollisionLayerMenuItems does not
  // insert one that was never there.
  if (PositionOf(menu, item.command) < 0) return;
  DeleteMenu(menu, item.command, MF_BYCOMMAND);
  item.removed = true;
}

}  // namespace

void AddCollisionLayerMenuItems(HMENU menu, QRNForm* form) {
  if (menu == nullptr) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kSearchCollisionLayerCommand, "Search for Collision Layer");
  // Every position is looked up before the first deletion. If New, copy and Delete stood at 0, 1
  // and 2, removing New first would make the others read as 0 and 1.
  for (RemovedItem& item : g_menuItems) {
    if (item.position < 0) item.position = PositionOf(menu, item.command);
  }
  if (VLTCollisionLayer::GetLoadedLayers().size() >= VLTCollisionLayer::kIndexCount) {
    RemoveItem(menu, g_menuItems[0]);
    RemoveItem(menu, g_menuItems[1]);
  }
  auto* layer = dynamic_cast<VLTCollisionLayer*>(form);
  // A null form or one of another type fails the cast, and Delete then stays in the menu.
  if (layer != nullptr && !layer->CanDelete()) RemoveItem(menu, g_menuItems[2]);
}

void RemoveCollisionLayerMenuItems(HMENU menu) {
  if (menu == nullptr) return;
  DeleteMenu(menu, kSearchCollisionLayerCommand, MF_BYCOMMAND);
  const int count = GetMenuItemCount(menu);
  // With the search item gone, the separator is expected to be the last item, so nothing may be
  // appended to the menu between the two calls.
  if (count > 0) DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
  for (RemovedItem& item : g_menuItems) {
    if (!item.removed) continue;
    // With recorded positions 0, 1 and 2, each insertion finds the earlier items already back and
    // lands where the item stood before.
    InsertMenuA(menu, UINT(item.position), MF_BYPOSITION | MF_STRING, item.command, item.text);
    item.removed = false;
  }
}
