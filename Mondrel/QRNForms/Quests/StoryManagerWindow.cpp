/*
 * Runs the window that shows a story event node as a tree of branch nodes, quest nodes and quests,
 * and lets them be edited, moved and searched. Each tree item carries its form pointer. Selecting
 * an item makes a temporary copy of its form (Enter); the panel edits that copy, and moving away
 * writes it back if it differs (Leave, ApplyPanel). Quests added to the selected quest node must
 * therefore reach the copy too, or the write-back would undo them. Open has to add the window's
 * extra data before the other steps can work.
 */
#include "Mondrel/QRNForms/Quests/StoryManagerWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QXResource/FilePathUtilities.h"

namespace story_manager_window {

using Window = StoryManagerWindow;

// The preferences section of the expanded states.
constexpr const char* kPreferencesSection = "常规";
constexpr size_t kPatternSize = 260;

// Set by RequestSelection before the dialog opens, then taken and cleared by Open, so one request
// serves one opening.
QRNForm* g_requestedSelection = nullptr;

// May answer null, as before Open has added the data; HandleMessage then falls back to the plain
// form handling.
DialogExtraStoryManagerData* Data(HWND window) {
  return static_cast<DialogExtraStoryManagerData*>(QRNDialog::GetExtraData(window, kDialogExtraStoryManagerData));
}

HWND TreeOf(HWND window) { return GetDlgItem(window, Window::kTree); }

// The static cast holds because InsertTreeItem stores a VLTStoryManagerTreeForm pointer in every
// item it makes. A null item gives a null form, so FormOf(ParentItem(...)) can be chained on a
// root item without a test in between.
VLTStoryManagerTreeForm* FormOf(HWND tree, HTREEITEM item) {
  return item != nullptr ? static_cast<VLTStoryManagerTreeForm*>(TreeViewGetItemData(tree, item)) : nullptr;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM ParentItem(HWND tree, HTREEITEM item) { return item != nullptr ? NextItem(tree, item, TVGN_PARENT) : nullptr; }
// A null item stands for the invisible root, so the same call lists the root items. FindChildItem
// relies on this when it gets no parent.
HTREEITEM FirstChildItem(HWND tree, HTREEITEM item) {
  return item != nullptr ? NextItem(tree, item, TVGN_CHILD) : NextItem(tree, nullptr, TVGN_ROOT);
}
HTREEITEM NextSiblingItem(HWND tree, HTREEITEM item) { return NextItem(tree, item, TVGN_NEXT); }
HTREEITEM RootItem(HWND tree) { return NextItem(tree, nullptr, TVGN_ROOT); }
HTREEITEM CaretItem(HWND tree) { return NextItem(tree, nullptr, TVGN_CARET); }

// The tree sends its selection notifications before this call returns, so Leave and Enter have run
// by then. Selecting the item that already is the caret sends none, which is why callers compare
// with CaretItem first and use Reenter where the panel must be refreshed anyway.
void SelectItem(HWND tree, HTREEITEM item) {
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void ExpandItem(HWND tree, HTREEITEM item) {
  if (item != nullptr) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

// The event node being edited stands behind the dialog's working copy: its children are the tree's.
QRNForm* Real(HWND window, QRNForm* form) {
  // Only the dialog's own copy of the event node is exchanged, not the panel's m_workingCopy.
  // Other forms, null included, come back unchanged, and so does the dialog's copy when a new node
  // has no stored form yet.
  if (form != nullptr && form == QRNDialog::GetLocalCopyForm(window)) {
    if (QRNForm* stored = QRNDialog::GetDialogForm(window)) return stored;
  }
  return form;
}

VLTStoryManagerTreeForm* RealTreeForm(HWND window, QRNForm* form) {
  return dynamic_cast<VLTStoryManagerTreeForm*>(Real(window, form));
}

// The dynamic casts take null and answer null for a form of another kind, so callers can chain
// lookups and test the result once.
VLTStoryManagerBranchNode* AsBranch(QRNForm* form) { return dynamic_cast<VLTStoryManagerBranchNode*>(form); }
VLTStoryManagerQuestNode* AsQuestNode(QRNForm* form) { return dynamic_cast<VLTStoryManagerQuestNode*>(form); }
VLTStoryManagerNodeBase* AsNode(QRNForm* form) { return dynamic_cast<VLTStoryManagerNodeBase*>(form); }
QRNQuest* AsQuest(QRNForm* form) { return dynamic_cast<QRNQuest*>(form); }

// The form must not be null. Any type not listed gets the event node's image.
int ImageOf(const QRNForm* form) {
  switch (form->GetFormType()) {
    case kFormTypeQUST: return Window::kImageQuest;
    case kFormTypeSMBN: return Window::kImageBranchNode;
    case kFormTypeSMQN: return Window::kImageQuestNode;
    default: return Window::kImageEventNode;
  }
}

void SetItemImage(HWND tree, HTREEITEM item, int image) {
  TVITEMA data{};
  data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  data.hItem = item;
  data.iImage = image;
  // Both images are set, since the tree draws the selected item with the second one and would
  // otherwise change the picture on selection.
  data.iSelectedImage = image;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
}

void RefreshLabel(HWND window, HTREEITEM item) {
  HWND tree = TreeOf(window);
  VLTStoryManagerTreeForm* form = FormOf(tree, item);
  if (form == nullptr) return;
  const std::string label = Window::GetItemLabel(window, form);
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  // The tree copies the text during the call, so the local string has to live only until
  // SendMessageA returns.
  data.pszText = const_cast<char*>(label.c_str());
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
}

void RefreshLabelOf(HWND window, QRNForm* form) {
  if (HTREEITEM item = TreeViewFindItemByData(TreeOf(window), form)) RefreshLabel(window, item);
}

// The item holding form among parent's children (the root items without a parent).
HTREEITEM FindChildItem(HWND tree, HTREEITEM parent, const QRNForm* form) {
  for (HTREEITEM item = FirstChildItem(tree, parent); item != nullptr; item = NextSiblingItem(tree, item)) {
    if (FormOf(tree, item) == form) return item;
  }
  return nullptr;
}

// Lets the next FindNext start from the top again. The search pattern stays, so the same text
// finds its first hit once more.
void ResetSearch(DialogExtraStoryManagerData* data) {
  if (data == nullptr) return;
  data->m_visited.clear();
  data->m_lastSearchHit = nullptr;
}

// This performs the check-out and answers whether it worked, so calling it already has an effect.
// Null counts as a failure, which lets callers pass the result of a cast directly.
bool CanCheckOut(QRNForm* form) { return form != nullptr && form->TryCheckOut(); }

// True when node lies in the subtree of top (top included).
bool IsInSubtree(const VLTStoryManagerTreeForm* node, const VLTStoryManagerTreeForm* top) {
  if (node == nullptr || top == nullptr) return false;
  if (node == top) return true;
  for (uint32_t i = 0; i < top->GetChildCount(); ++i) {
    const VLTStoryManagerTreeForm* child = top->GetChildAt(i);
    // Quests are not descended into, as the question is asked about nodes being moved. A caller
    // passes the new parent as node and the moved node as top; true means the move would make a
    // loop.
    if (child != nullptr && child->GetFormType() != kFormTypeQUST && IsInSubtree(node, child)) return true;
  }
  return false;
}

// The working copy as the quest node it copies, when it is one.
VLTStoryManagerQuestNode* WorkingNodeOf(DialogExtraStoryManagerData* data, const QRNForm* node) {
  // The copy belongs to m_selectedForm, so it stands for node only while node is the selected
  // form. Callers use the answer to change the quest list of the copy alongside that of the stored
  // node.
  if (data == nullptr || data->m_workingCopy == nullptr || data->m_selectedForm != node) return nullptr;
  return AsQuestNode(data->m_workingCopy);
}

// The quest panel's reset time goes back into the node, when it was changed.
void StoreResetHours(HWND window, QRNQuest* quest, HTREEITEM questItem) {
  HWND tree = TreeOf(window);
  // The reset time belongs to the quest's place in a quest node, not to the quest itself, so the
  // node is found through the tree parent of the quest's item.
  HTREEITEM nodeItem = ParentItem(tree, questItem);
  VLTStoryManagerQuestNode* node = AsQuestNode(Real(window, FormOf(tree, nodeItem)));
  if (node == nullptr || quest == nullptr || !node->IsNotCheckedOutByOther()) return;
  const float stored = node->GetQuestResetHours(quest);
  // The node keeps hours and the field shows days: 36 stored hours appear as 1.5, and typing 2
  // stores 48.
  const float shown = stored / 24.0f;
  // A field still holding the text that was shown keeps the stored hours exactly.
  const float days = GetDlgItemFloatKeeping(window, Window::kResetEdit, shown, 4);
  if (days == shown) return;
  // The check-out comes before any change to the node; if it is refused, the typed time is
  // dropped.
  if (!node->TryCheckOut()) return;
  node->SetAltered(true);
  node->SetQuestResetHours(quest, days * 24.0f);
  RefreshLabel(window, nodeItem);
}

// Commits and deletes the panel's copy. The item being left is passed in because m_selectedItem
// may already name the next one when this runs. Without a copy there is nothing to commit and the
// call does nothing, which other methods use to drop pending edits: they delete the copy first.
void Leave(HWND window, HTREEITEM previous) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr || data->m_workingCopy == nullptr) return;
  // The reset time is stored separately, since it lives in the parent node and copying the quest
  // back in ApplyPanel would not carry it.
  if (data->m_workingCopy->GetFormType() == kFormTypeQUST) {
    StoreResetHours(window, AsQuest(data->m_selectedForm), previous);
  }
  // A form deleted in the meantime takes no edits, but its copy is still freed below.
  if (data->m_selectedForm != nullptr && !data->m_selectedForm->IsDeleted()) Window::ApplyPanel(window);
  delete data->m_workingCopy;
  data->m_workingCopy = nullptr;
}

void Enter(HWND window, HTREEITEM item) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  HWND tree = TreeOf(window);
  VLTStoryManagerTreeForm* form = FormOf(tree, item);
  // Set even when no copy can be made. m_selectedForm may thus be valid while m_workingCopy is
  // null, so the two need separate tests.
  data->m_selectedForm = form;
  if (form == nullptr) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* copy = handler != nullptr ? handler->CreateFormByType(form->GetFormType()) : nullptr;
  if (copy == nullptr) return;
  // The copy is marked temporary before it takes over the original's form ID; from then on two
  // objects carry that ID until the copy is deleted.
  copy->MakeTemporary();
  copy->CopyForm(form);
  copy->SetFormID(form->GetFormID(), false);
  // Frees a copy left from an Enter that no Leave followed.
  delete data->m_workingCopy;
  data->m_workingCopy = copy;
  // The quest panel gets both objects: the copy supplies the conditions to edit, while the stored
  // quest is the key under which the parent node looks up the reset time.
  if (form->GetFormType() == kFormTypeQUST) {
    Window::ShowQuestPanel(window, AsQuest(copy), AsQuest(form),
                           AsQuestNode(Real(window, FormOf(tree, ParentItem(tree, item)))));
  } else {
    Window::ShowNodePanel(window);
  }
}

// Leaves and enters the item again, so the panel shows it (the item is selected already).
void Reenter(HWND window, HTREEITEM item) {
  // Leave must come first, so that pending edits are in the form before Enter copies it again.
  Leave(window, item);
  Enter(window, item);
}

void ShowControls(HWND window, std::initializer_list<int> ids, bool show) {
  for (int id : ids) ShowWindow(GetDlgItem(window, id), show ? SW_SHOW : SW_HIDE);
}

void EnableControl(HWND window, int id, bool enable) { EnableWindow(GetDlgItem(window, id), enable ? TRUE : FALSE); }

// ---- the event type ----

void FillEventCombo(HWND window, VLTStoryManagerEventNode* node) {
  HWND combo = GetDlgItem(window, Window::kEventCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE", nullptr, false);
  const VLTStoryManager& manager = VLTStoryManager::GetSingleton();
  for (uint32_t i = 0; i < VLTStoryEventManager::GetEventCount(); ++i) {
    const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(i);
    if (event == nullptr) continue;
    // An event that already has a node is left out, so the choice cannot give it a second one. The
    // node's own event stays in the list, or the box could not show it as selected.
    if (event != node->GetEvent() && manager.FindEventNode(event) != nullptr) continue;
    ComboBoxAddItem(combo, event->GetName(), reinterpret_cast<void*>(uintptr_t(event->m_id)), false);
  }
  const uint32_t code = node->GetEventCode();
  // The code for no event is mapped to null, the item data of the " NONE" entry.
  ComboBoxSelectByData(combo, code == VLTStoryManagerNodeBase::kNoEvent ? nullptr : reinterpret_cast<void*>(uintptr_t(code)));
  // Once a node has an event the choice is final; OnEventChosen locks the box in the same way.
  if (node->GetEvent() != nullptr) EnableWindow(combo, FALSE);
}

void OnEventChosen(HWND window, VLTStoryManagerEventNode* node) {
  HWND combo = GetDlgItem(window, Window::kEventCombo);
  // The " NONE" entry carries null as item data and so gives ID 0, which clears the node's event
  // and leaves the box open for another choice.
  const auto id = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
  const VLTStoryEventData* event = id != 0 ? VLTStoryEventManager::FindEvent(id) : nullptr;
  node->SetEvent(event);
  if (event == nullptr) return;
  EnableWindow(combo, FALSE);
  // Open has already inserted the node, so InsertTreeItem finds the item and merely refreshes its
  // label: "(select event type)" gives way to the event's name.
  Window::InsertTreeItem(window, nullptr, node);
  if (QRNDialog::GetDialogForm(window) != nullptr) EnableWindow(TreeOf(window), TRUE);
}

// ---- search ----

// "*" + the search text + "*" (kPatternSize bytes with its end); empty for an empty or too long text.
void BuildPattern(HWND window, char* pattern) {
  pattern[0] = '\0';
  // Twice the pattern size, so that a text that is too long arrives too long and is refused below
  // instead of being cut to a length that seems to fit.
  char text[kPatternSize * 2] = "";
  GetDlgItemTextA(window, Window::kSearchEdit, text, int(sizeof text));
  const size_t length = std::strlen(text);
  // The two asterisks and the end take three bytes: 257 characters still fit into 260, while 258
  // leave the pattern empty.
  if (length == 0 || length + 3 > kPatternSize) return;
  pattern[0] = '*';
  std::memcpy(pattern + 1, text, length);
  pattern[length + 1] = '*';
  pattern[length + 2] = '\0';
}

bool Matches(const QRNForm* form, const char* pattern) {
  // An empty pattern matches nothing, so searching without a text finds no form rather than every
  // form.
  return pattern[0] != '\0' && WildcardMatchScratch(form->GetFormEditorID(), pattern, uint32_t(kPatternSize * 2));
}

// Depth first, each form before its children; stops when visit answers true.
bool WalkForms(HWND window, VLTStoryManagerTreeForm* form, const std::function<bool(VLTStoryManagerTreeForm*)>& visit) {
  if (form == nullptr) return false;
  if (visit(form)) return true;
  // visit gets the form that the tree holds, but the children are read from the stored form behind
  // it.
  const VLTStoryManagerTreeForm* source = RealTreeForm(window, form);
  for (uint32_t i = 0; source != nullptr && i < source->GetChildCount(); ++i) {
    // A true answer passes up through all levels and ends the whole walk, not just this list of
    // children.
    if (WalkForms(window, source->GetChildAt(i), visit)) return true;
  }
  return false;
}

void WalkItems(HWND tree, HTREEITEM item, const std::function<void(HTREEITEM)>& visit) {
  for (; item != nullptr; item = NextSiblingItem(tree, item)) {
    // visit must not delete the item, because its children and its next sibling are read from it
    // afterwards.
    visit(item);
    WalkItems(tree, FirstChildItem(tree, item), visit);
  }
}

// ---- drops from other windows ----

bool DragGroupHasQuest() {
  for (QRNForm* form : ObjectWindow::GetDragGroup()) {
    if (form != nullptr && form->GetFormType() == kFormTypeQUST) return true;
  }
  return false;
}

void TakeDragGroup(HWND window, const POINT* screen) {
  HWND tree = TreeOf(window);
  RECT rect{};
  GetWindowRect(tree, &rect);
  // A drop outside the tree leaves the drag group untouched.
  if (!PtInRect(&rect, *screen)) return;
  HTREEITEM target = TreeViewHitTestScreenPoint(tree, screen);
  QXTArray<QRNForm*> forms;
  // The forms are copied out and the group is emptied before DropQuests runs, since that call
  // changes the selection and sends messages. Nothing that runs meanwhile finds the same group
  // still waiting.
  for (QRNForm* form : ObjectWindow::GetDragGroup()) forms.Add(form);
  ObjectWindow::GetDragGroup().Clear(false);
  Window::DropQuests(window, FormOf(tree, target), forms);
}

// ---- the context menu ----

struct MenuEntry {
  uint32_t id;
  const char* text;
};

void ShowContextMenu(HWND window) {
  HWND tree = TreeOf(window);
  DialogExtraStoryManagerData* data = Data(window);
  POINT screen{};
  GetCursorPos(&screen);
  HTREEITEM item = TreeViewHitTestScreenPoint(tree, &screen);
  if (item == nullptr || data == nullptr) return;
  // Both are set at once because the menu and its commands act on the clicked item, whichever
  // branch below is taken.
  data->m_contextForm = FormOf(tree, item);
  data->m_selectedItem = item;
  // Either way pending panel edits reach their form before a command works on it. A click on the
  // current item would send no selection change, so it is left and entered by hand.
  if (CaretItem(tree) == item) {
    Reenter(window, item);
  } else {
    SelectItem(tree, item);
  }
  DialogExtraPopupMenu* popup = QRNDialog::FindPopupMenu(window, Window::kMenu);
  HMENU menu = popup != nullptr ? popup->m_subMenu : nullptr;
  if (menu == nullptr) return;
  Window::BuildContextMenu(window, menu);
  QRNDialog::TrackFormPopupMenu(menu, screen, window, data->m_contextForm);
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  // The submenu is filled anew for each click. The placeholder goes back in so that it is not
  // empty between clicks; BuildContextMenu removes it again.
  AppendMenuA(menu, MF_STRING, Window::kMenuPlaceholder, "");
}

// ---- tree notifications ----

LRESULT CustomDraw(HWND tree, NMTVCUSTOMDRAW* draw) {
  // The tree reports single items only if this first stage asks for them; without it no item would
  // get its version control color.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  QRNForm* form = FormOf(tree, reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
  COLORREF color = 0;
  if (form != nullptr && QRNDialog::GetVersionControlColor(form, color)) {
    draw->clrText = color;
    return CDRF_NEWFONT;
  }
  return CDRF_DODEFAULT;
}

void SaveExpandedState(HWND tree, const NMTREEVIEWA* change) {
  QRNForm* form = FormOf(tree, change->itemNew.hItem);
  if (form == nullptr || form->GetFormType() == kFormTypeQUST) return;
  char key[64];
  std::snprintf(key, sizeof key, Window::kExpandedKeyFormat, form->GetFormID());
  char value[16];
  // 2 means expanded and 1 collapsed. InsertTreeItem expands an item on 2 alone, so a node with no
  // saved entry, which reads as 0, starts collapsed.
  std::snprintf(value, sizeof value, "%d", (change->action & TVE_EXPAND) != 0 ? 2 : 1);
  WritePrivateProfileStringA(kPreferencesSection, key, value, kEditorPrefsINIFile);
}

bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  HWND tree = TreeOf(window);
  // Notifications from other controls are left to the rest of HandleMessage, which offers them to
  // the panel.
  if (header->hwndFrom != tree) return false;
  *result = 0;
  switch (header->code) {
    case TVN_GETINFOTIPA: {
      auto* tip = reinterpret_cast<NMTVGETINFOTIPA*>(const_cast<NMHDR*>(header));
      QRNForm* form = FormOf(tree, tip->hItem);
      if (form != nullptr && tip->pszText != nullptr && tip->cchTextMax > 0) {
        form->GetInfoTipText(tip->pszText, uint32_t(tip->cchTextMax));
      }
      return true;
    }
    case TVN_ITEMEXPANDEDA:
      SaveExpandedState(tree, reinterpret_cast<const NMTREEVIEWA*>(header));
      return true;
    // Sent while the old item still is the caret, so Leave can find its parent in the tree. Enter
    // follows with TVN_SELCHANGED, once the new item is in place.
    case TVN_SELCHANGINGA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      Window::OnSelectionChange(window, change->itemNew.hItem, true);
      return true;
    }
    case TVN_SELCHANGEDA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      Window::OnSelectionChange(window, change->itemNew.hItem, false);
      return true;
    }
    case NM_CUSTOMDRAW:
      *result = CustomDraw(tree, reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      return true;
    case NM_RCLICK:
      ShowContextMenu(window);
      *result = 1;  // no WM_CONTEXTMENU after it
      return true;
    default: return false;
  }
}

void DestroyWindowState(HWND window, VLTStoryManagerEventNode* node) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data != nullptr) {
    // Runs on WM_DESTROY, while the child controls still exist, because Leave reads the panel and
    // the tree. The caret stands in when a removal has reset m_selectedItem.
    Leave(window, data->m_selectedItem != nullptr ? static_cast<HTREEITEM>(data->m_selectedItem) : CaretItem(TreeOf(window)));
    data->m_selectedForm = nullptr;
  }
  VLTStoryManager& manager = VLTStoryManager::GetSingleton();
  // The shared manager is released only if it still points to this tree, so a window that has
  // registered since keeps its place. The clipboard is cleared with it because it holds items of
  // this tree.
  if (manager.GetWindow() == TreeOf(window)) {
    manager.ClearClipboard();
    manager.SetWindow(nullptr);
  }
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  if (auto* images = static_cast<HIMAGELIST>(node->GetImageList())) {
    // The list is taken from the tree before it is destroyed, so the tree never refers to a dead
    // handle. A tree view does not free its image list itself.
    SendMessageA(TreeOf(window), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    ImageList_Destroy(images);
    node->SetImageList(nullptr);
  }
}

// Pastes the clipboard onto the context form.
void Paste(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  HWND tree = TreeOf(window);
  VLTStoryManager& manager = VLTStoryManager::GetSingleton();
  // The clipboard holds a tree item, not a form. The cut source is the item's parent at the time
  // of the cut; null means that the item was copied.
  auto* clipboardItem = static_cast<HTREEITEM>(manager.GetClipboardItem());
  auto* cutSource = static_cast<HTREEITEM>(manager.GetCutSource());
  VLTStoryManagerTreeForm* clipboardForm = FormOf(tree, clipboardItem);
  HTREEITEM contextItem = TreeViewFindItemByData(tree, data->m_contextForm);
  QRNForm* context = Real(window, data->m_contextForm);
  // The check-out stands last, so the target is checked out only when all lookups have worked.
  if (clipboardForm == nullptr || context == nullptr || contextItem == nullptr || !CanCheckOut(context)) return;
  const bool isQuest = clipboardForm->GetFormType() == kFormTypeQUST;
  auto* contextBranch = AsBranch(context);
  auto* contextQuestNode = AsQuestNode(context);
  // A quest goes into a quest node only, a node into a branch or event node only.
  if ((isQuest && contextQuestNode == nullptr) || (!isQuest && contextBranch == nullptr)) return;
  VLTStoryManagerTreeForm* pasted = clipboardForm;
  if (cutSource != nullptr) {
    QRNForm* oldPlace = Real(window, FormOf(tree, cutSource));
    if (isQuest) {
      // Cutting a quest and pasting it into the node it came from changes nothing, and the
      // clipboard stays as it was.
      if (oldPlace == context) return;  // already there
      if (!CanCheckOut(AsQuestNode(oldPlace))) {
        manager.ClearClipboard();
        return;
      }
    } else {
      auto* node = AsNode(clipboardForm);
      // A node pasted into its own subtree would leave the tree.
      if (IsInSubtree(RealTreeForm(window, data->m_contextForm), node)) return;
      auto* oldParent = AsBranch(oldPlace);
      const int32_t index = oldParent != nullptr ? oldParent->IndexOfChild(node) : -1;
      // Taking a node out gives the child after it another previous sibling, so that child has to
      // be checked out as well. Both check-outs happen before anything is moved; a refusal clears
      // the clipboard and leaves the tree alone.
      VLTStoryManagerNodeBase* next = index >= 0 ? oldParent->GetChild(uint32_t(index + 1)) : nullptr;
      if (!CanCheckOut(oldParent) || (next != nullptr && !CanCheckOut(next))) {
        manager.ClearClipboard();
        return;
      }
    }
  } else if (!isQuest) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    QRNForm* duplicate = handler != nullptr ? handler->CreateFormByType(clipboardForm->GetFormType()) : nullptr;
    if (duplicate == nullptr) return;
    duplicate->CopyForm(clipboardForm);
    handler->AddForm(duplicate);
    pasted = dynamic_cast<VLTStoryManagerTreeForm*>(duplicate);
  }
  if (!isQuest && !CanCheckOut(pasted)) return;
  if (cutSource != nullptr) {
    // The cut form leaves its old place first.
    if (isQuest) {
      // Removing the item deletes it from the tree and clears the clipboard, so the code below
      // goes on with the form in pasted and no longer with clipboardItem.
      Window::RemoveQuestItem(window, clipboardItem, AsQuestNode(Real(window, FormOf(tree, cutSource))), AsQuest(pasted));
    } else {
      Window::RemoveNodeItem(window, AsNode(pasted), false);
    }
  }
  if (isQuest) {
    contextQuestNode->AddQuest(AsQuest(pasted), -1);
    // If the target's panel is open, its copy gets the quest too; otherwise the next ApplyPanel
    // would write back a list without it.
    if (VLTStoryManagerQuestNode* working = WorkingNodeOf(data, data->m_contextForm)) {
      working->AddQuest(AsQuest(pasted), -1);
    }
  } else {
    contextBranch->InsertChild(AsNode(pasted), -1, true);
    contextBranch->AddFormUser(pasted);
    pasted->SetAltered(true);
  }
  context->SetAltered(true);
  // Looked up again, since the tree may have lost items since the first lookup.
  contextItem = TreeViewFindItemByData(tree, data->m_contextForm);
  Window::InsertTreeItem(window, contextItem, pasted);
  ExpandItem(tree, contextItem);
}

void NewNode(HWND window, uint8_t formType) {
  DialogExtraStoryManagerData* data = Data(window);
  HWND tree = TreeOf(window);
  auto* parent = AsBranch(Real(window, data->m_selectedForm));
  HTREEITEM parentItem = TreeViewFindItemByData(tree, data->m_selectedForm);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (parent == nullptr || parentItem == nullptr || handler == nullptr) return;
  auto* node = AsNode(handler->CreateFormByType(formType));
  if (node == nullptr) return;
  node->TryCheckOut();
  node->SetAltered(true);
  handler->AddForm(node);
  parent->InsertChild(node, -1, true);
  parent->AddFormUser(node);
  // The tree comes last because InsertTreeItem derives the item's place from the node's previous
  // sibling, which is known only after InsertChild.
  Window::InsertTreeItem(window, parentItem, node);
  ExpandItem(tree, parentItem);
}

void AddQuests(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  HWND tree = TreeOf(window);
  auto* node = AsQuestNode(Real(window, data->m_selectedForm));
  HTREEITEM nodeItem = TreeViewFindItemByData(tree, data->m_selectedForm);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (node == nullptr || nodeItem == nullptr || handler == nullptr) return;
  QXTArray<QRNForm*> candidates;
  handler->ForEachFormOfType(kFormTypeQUST, [&candidates](QRNForm* form) {
    candidates.Add(form);
    return 1u;
  });
  // The picker filters against the copy when there is one, as its list also has quests that have
  // not been written back yet.
  VLTStoryManagerQuestNode* working = WorkingNodeOf(data, data->m_selectedForm);
  QXTArray<QRNForm*> chosen;
  if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, &Window::QuestPickerFilter,
                                               working != nullptr ? working : node)) {
    return;
  }
  for (QRNForm* form : chosen) {
    QRNQuest* quest = AsQuest(form);
    // Fetched anew for each quest: the picker dialog and the insertions may have changed the
    // panel, so the earlier pointer is not reused. Without a copy the quest is skipped.
    working = WorkingNodeOf(data, data->m_selectedForm);
    if (quest == nullptr || working == nullptr || !node->TryCheckOut()) continue;
    // The quest goes into the copy and reaches the stored node when the panel is applied.
    // InsertTreeItem reads the stored list, does not find the quest there and so puts its item
    // last.
    working->AddQuest(quest, -1);
    node->SetAltered(true);
    Window::InsertTreeItem(window, nodeItem, quest);
  }
  ExpandItem(tree, nodeItem);
}

void CopyOrCut(HWND window, bool cut) {
  DialogExtraStoryManagerData* data = Data(window);
  HWND tree = TreeOf(window);
  auto* item = static_cast<HTREEITEM>(data->m_selectedItem);
  if (item == nullptr) return;
  VLTStoryManager& manager = VLTStoryManager::GetSingleton();
  manager.ClearClipboard();
  // A null source marks a copy. For a cut the source is set in a second call below, once the item
  // has been drawn as cut.
  manager.SetClipboard(item, nullptr);
  if (!cut) return;
  TVITEMA state{};
  state.mask = TVIF_STATE;
  state.hItem = item;
  // The mask limits the change to the cut mark, so the selected and expanded states of the item
  // survive.
  state.stateMask = TVIS_CUT;
  state.state = TVIS_CUT;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&state));
  // Paste takes the parent item as the sign of a cut and as the place to remove the form from.
  manager.SetClipboard(item, ParentItem(tree, item));
}

}  // namespace story_manager_window

using namespace story_manager_window;

// Hooks Open and HandleMessage into the event node class, so that the node's dialog runs this
// window's code. It has to happen before such a dialog opens.
void StoryManagerWindow::Install() {
  VLTStoryManagerEventNode::DialogFunctions functions;
  functions.m_setFormDialog = &Open;
  functions.m_handleMessage = &HandleMessage;
  VLTStoryManagerEventNode::SetDialogFunctions(functions);
}

void StoryManagerWindow::RequestSelection(QRNForm* form) { g_requestedSelection = form; }

void StoryManagerWindow::SelectForm(HWND window, QRNForm* form) {
  HWND tree = TreeOf(window);
  // A form without an item leaves the selection as it is.
  HTREEITEM item = form != nullptr ? TreeViewFindItemByData(tree, form) : nullptr;
  if (item == nullptr) return;
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  if (CaretItem(tree) != item) SelectItem(tree, item);
}

VLTStoryManagerEventNode* StoryManagerWindow::FindEventNodeAbove(QRNForm* form) {
  auto* node = AsNode(form);
  // Guards against parents that form a loop: a node met twice ends the search with null. The
  // search starts with form itself, so an event node answers itself.
  std::vector<const VLTStoryManagerNodeBase*> visited;
  for (; node != nullptr; node = node->GetParent()) {
    for (const VLTStoryManagerNodeBase* seen : visited) {
      if (seen == node) return nullptr;
    }
    visited.push_back(node);
    if (auto* event = dynamic_cast<VLTStoryManagerEventNode*>(node)) return event;
  }
  return nullptr;
}

// For a stored node this is the stored form, not the dialog's copy; for a new node without one it
// is the copy.
VLTStoryManagerEventNode* StoryManagerWindow::GetEditedEventNode(HWND window) {
  return dynamic_cast<VLTStoryManagerEventNode*>(Real(window, QRNDialog::GetLocalCopyForm(window)));
}

std::string StoryManagerWindow::GetItemLabel(HWND window, VLTStoryManagerTreeForm* form) {
  if (form == nullptr) return std::string();
  char label[600] = "";
  const char* editorID = form->GetFormEditorID();
  const auto* node = AsNode(form);
  const char* order = node != nullptr && (node->GetNodeFlags() & VLTStoryManagerNodeBase::kFlagRandom) != 0 ? "Random"
                                                                                                          : "Stacked";
  switch (form->GetFormType()) {
    case kFormTypeQUST: std::snprintf(label, sizeof label, "Quest: %s", editorID); break;
    case kFormTypeSMBN:
    case kFormTypeSMQN: {
      const char* kind = form->GetFormType() == kFormTypeSMBN ? "Branch Node" : "Quest Node";
      // An editor ID is appended when there is one: "Random Branch Node: Abc", otherwise just
      // "Stacked Quest Node". Text beyond 599 characters is cut.
      if (editorID[0] != '\0') {
        std::snprintf(label, sizeof label, "%s %s: %s", order, kind, editorID);
      } else {
        std::snprintf(label, sizeof label, "%s %s", order, kind);
      }
      break;
    }
    default: {
      const auto* event = dynamic_cast<const VLTStoryManagerEventNode*>(form);
      const char* name = event != nullptr && event->GetEvent() != nullptr ? event->GetEvent()->GetName()
                                                                           : "(select event type)";
      std::snprintf(label, sizeof label, "%s Event Node: %s", order, name);
      break;
    }
  }
  std::string text = label;
  // The altered mark is read from the stored form, because the event node's item may hold the
  // dialog's copy, whose own flag does not tell.
  if (QRNForm* real = Real(window, form); real != nullptr && real->IsAltered()) text += " *";
  return text;
}

void StoryManagerWindow::Open(VLTStoryManagerEventNode* node, HWND window) {
  HWND tree = TreeOf(window);
  // 1. The images and the tree.
  HIMAGELIST images = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(kBitmap), 16, 1, RGB(0, 128, 128), IMAGE_BITMAP, 0);
  node->SetImageList(images);
  // 2. The window's state, the images and the context menu.
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->AddExtra(new DialogExtraStoryManagerData());
  if (images != nullptr) SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  QRNDialog::AddPopupMenu(window, kMenu);
  VLTStoryManager::GetSingleton().SetWindow(tree);
  DialogExtraStoryManagerData* data = Data(window);
  // Keeps HandleMessage from passing messages to the panel while the tree is being filled.
  if (data != nullptr) data->m_updating = true;
  InsertTreeItem(window, nullptr, node);
  // A new node has no stored form yet, so its tree stays disabled until OnEventChosen finds one.
  EnableWindow(tree, QRNDialog::GetDialogForm(window) != nullptr ? TRUE : FALSE);
  if (data != nullptr) data->m_updating = false;
  // 3. The event types.
  FillEventCombo(window, node);
  // 5 (before the selection fills the panel). The conditions panel.
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsGroup));
  ConditionsPanel::EnableConditionControls(window, false);
  // 4. The node the opener asked for, else the event node.
  QRNForm* wanted = g_requestedSelection;
  // Cleared at once, so that a request cannot affect a later opening. A wanted form that has no
  // item in this tree falls back to the root.
  g_requestedSelection = nullptr;
  HTREEITEM item = wanted != nullptr ? TreeViewFindItemByData(tree, wanted) : nullptr;
  if (item == nullptr) item = RootItem(tree);
  if (item != nullptr) {
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // The tree may have made the root its caret by itself; selecting it again would send nothing
    // and leave the panel empty.
    if (CaretItem(tree) == item) {
      Reenter(window, item);
    } else {
      SelectItem(tree, item);
    }
  }
  // The qualified name calls the base version directly. A virtual call could lead back here, as
  // Open is installed as the node's own function for this step.
  node->QRNForm::SetFormDialog(window);
}

HTREEITEM StoryManagerWindow::InsertTreeItem(HWND window, HTREEITEM parent, VLTStoryManagerTreeForm* form) {
  HWND tree = TreeOf(window);
  DialogExtraStoryManagerData* data = Data(window);
  // A null form is the request to empty the whole tree.
  if (form == nullptr) {
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    ResetSearch(data);
    return nullptr;
  }
  if (form->IsDeleted()) return nullptr;
  // Inserting a form twice under one parent is allowed: the existing item gets a fresh label and
  // is returned, with no second item and no new children.
  if (HTREEITEM existing = FindChildItem(tree, parent, form)) {
    RefreshLabel(window, existing);
    ResetSearch(data);
    return existing;
  }
  if (parent == nullptr && form->GetFormType() != kFormTypeSMEN) return nullptr;
  // First place is the default: it fits a quest at index 0 and a node without a previous sibling,
  // and it serves if the neighbor has no item.
  HTREEITEM after = TVI_FIRST;
  if (form->GetFormType() == kFormTypeQUST) {
    // The item's place follows the node's list. A quest at index 2 goes behind the item of the
    // quest at index 1; one that the list does not hold goes last.
    VLTStoryManagerQuestNode* node = AsQuestNode(Real(window, FormOf(tree, parent)));
    int32_t index = -1;
    for (uint32_t i = 0; node != nullptr && i < node->GetQuestCount(); ++i) {
      if (node->GetQuest(i) == form) {
        index = int32_t(i);
        break;
      }
    }
    if (index < 0) {
      after = TVI_LAST;
    } else if (index > 0) {
      HTREEITEM before = FindChildItem(tree, parent, node->GetQuest(uint32_t(index - 1)));
      if (before != nullptr) after = before;
    }
  } else if (const VLTStoryManagerNodeBase* sibling = AsNode(form)->GetPreviousSibling()) {
    HTREEITEM before = TreeViewFindItemByData(tree, const_cast<VLTStoryManagerNodeBase*>(sibling));
    // The lookup covers the whole tree, so the sibling's item may sit under another parent. It
    // cannot serve as a neighbor then, and the new item goes last.
    if (before != nullptr) after = ParentItem(tree, before) == parent ? before : TVI_LAST;
  }
  const std::string label = GetItemLabel(window, form);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<char*>(label.c_str());
  insert.item.lParam = reinterpret_cast<LPARAM>(form);
  insert.item.iImage = ImageOf(form);
  insert.item.iSelectedImage = ImageOf(form);
  auto* item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  if (item == nullptr) return nullptr;
  const VLTStoryManagerTreeForm* source = RealTreeForm(window, form);
  // Children are inserted in list order, so each one finds the item of its predecessor already in
  // place.
  for (uint32_t i = 0; source != nullptr && i < source->GetChildCount(); ++i) {
    InsertTreeItem(window, item, source->GetChildAt(i));
  }
  if (form->GetFormType() != kFormTypeQUST) {
    char key[64];
    std::snprintf(key, sizeof key, kExpandedKeyFormat, form->GetFormID());
    // Comes after the children, because the tree cannot expand an item that has none.
    if (GetPrivateProfileIntA(kPreferencesSection, key, 0, kEditorPrefsINIFile) == 2) ExpandItem(tree, item);
  }
  // The forms visited so far no longer describe the tree, so a running search starts over.
  ResetSearch(data);
  return item;
}

void StoryManagerWindow::OnSelectionChange(HWND window, HTREEITEM item, bool leaving) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  HWND tree = TreeOf(window);
  // Right for the leaving call, when the caret is still the old item. m_selectedItem is
  // overwritten next, so Leave could not learn the old item from it.
  HTREEITEM previous = CaretItem(tree);
  data->m_selectedItem = item;
  data->m_contextForm = FormOf(tree, item);
  if (leaving) {
    Leave(window, previous);
  } else {
    Enter(window, item);
  }
}

void StoryManagerWindow::ShowNodePanel(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  // Filling the controls makes them send change messages; the flag stops HandleMessage from taking
  // these for the user's edits.
  data->m_updating = true;
  auto* copy = AsNode(data->m_workingCopy);
  ShowControls(window, {kResetLabel, kResetEdit}, false);
  ShowControls(window,
               {VLTStoryManagerNodeBase::kRandomRadio, VLTStoryManagerNodeBase::kStackedRadio,
                VLTStoryManagerNodeBase::kWarnCheck},
               copy != nullptr);
  ConditionsPanel::EnableConditionControls(window, copy != nullptr);
  if (copy != nullptr) {
    copy->LoadNodeDialog(window);
    // Set after the node has loaded its controls, so this has the last word: a node checked out by
    // someone else is shown but cannot be edited. An event node's editor ID stays locked in any
    // case.
    ConditionsPanel::EnableConditionControls(window, copy->IsNotCheckedOutByOther());
    EnableControl(window, VLTStoryManagerNodeBase::kEditorIDEdit,
                  copy->IsNotCheckedOutByOther() && copy->GetFormType() != kFormTypeSMEN);
  } else {
    SetDlgItemTextA(window, VLTStoryManagerNodeBase::kEditorIDEdit, "");
    EnableControl(window, VLTStoryManagerNodeBase::kEditorIDEdit, false);
  }
  data->m_updating = false;
}

void StoryManagerWindow::ShowQuestPanel(HWND window, QRNQuest* copy, QRNQuest* quest, VLTStoryManagerQuestNode* node) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  data->m_updating = true;
  ShowControls(window, {VLTStoryManagerNodeBase::kDoAllBeforeRepeatingCheck, VLTStoryManagerNodeBase::kSharesEventCheck},
               false);
  ShowControls(window, {kResetLabel, kResetEdit}, true);
  EnableControl(window, kResetEdit, node != nullptr && node->IsNotCheckedOutByOther());
  // Hours become days for display, so 36 appears as 1.5; StoreResetHours converts back. Without a
  // parent node the field shows 0 and is disabled.
  SetDlgItemFloat(window, kResetEdit, node != nullptr ? node->GetQuestResetHours(quest) / 24.0f : 0.0f, 4);
  ShowControls(window,
               {VLTStoryManagerNodeBase::kMaxConcurrentCheck, VLTStoryManagerNodeBase::kMaxConcurrentEdit,
                VLTStoryManagerNodeBase::kNumberToRunCheck, VLTStoryManagerNodeBase::kNumberToRunEdit,
                VLTStoryManagerNodeBase::kRandomRadio, VLTStoryManagerNodeBase::kStackedRadio,
                VLTStoryManagerNodeBase::kWarnCheck},
               false);
  // The conditions come from the copy, so edits do not touch the quest until ApplyPanel runs.
  if (copy != nullptr) copy->GetStoryManagerConditions().FillConditionsPanel(window, true);
  SetDlgItemTextA(window, VLTStoryManagerNodeBase::kEditorIDEdit, copy != nullptr ? copy->GetFormEditorID() : "");
  EnableControl(window, VLTStoryManagerNodeBase::kEditorIDEdit, false);
  ConditionsPanel::EnableConditionControls(window, copy != nullptr);
  data->m_updating = false;
}

void StoryManagerWindow::ApplyPanel(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr || data->m_workingCopy == nullptr || data->m_selectedForm == nullptr) return;
  auto* copy = dynamic_cast<VLTStoryManagerTreeForm*>(data->m_workingCopy);
  if (copy == nullptr) return;
  // Reads the controls into the copy first, so that the comparison below sees the latest edits. A
  // form that does not differ is neither checked out nor marked as altered.
  copy->GetNodeDialog(window);
  QRNForm* selected = data->m_selectedForm;
  if (!selected->IsNotCheckedOutByOther() || !selected->IsDifferentForm(copy)) return;
  // The dialog's own working copy of the event node is committed by OK.
  if (!selected->IsTemporary() && !selected->TryCheckOut()) return;
  // Replaces the whole content of the form, lists included. Anything changed in the form but not
  // in the copy since Enter is lost here.
  selected->CopyForm(copy);
  selected->SetAltered(true);
  RefreshLabelOf(window, selected);
}

void StoryManagerWindow::BuildContextMenu(HWND window, HMENU menu) {
  DialogExtraStoryManagerData* data = Data(window);
  DeleteMenu(menu, kMenuPlaceholder, MF_BYCOMMAND);
  QRNForm* context = data != nullptr ? data->m_contextForm : nullptr;
  if (context == nullptr) return;
  HWND tree = TreeOf(window);
  const VLTStoryManagerTreeForm* clipboard =
      FormOf(tree, static_cast<HTREEITEM>(VLTStoryManager::GetSingleton().GetClipboardItem()));
  const bool clipboardQuest = clipboard != nullptr && clipboard->GetFormType() == kFormTypeQUST;
  std::vector<MenuEntry> entries;
  switch (context->GetFormType()) {
    case kFormTypeQUST:
      entries = {{kEditQuest, "Edit Quest"}, {kCopy, "Copy Quest"}, {kCut, "Cut Quest"}, {kRemoveQuest, "Remove Quest"}};
      break;
    case kFormTypeSMQN:
      entries = {{kAddQuests, "Add Quests"}, {kCopy, "Copy Node"}, {kCut, "Cut Node"}, {kDeleteNode, "Delete Node"}};
      // Paste is offered where it can work: a quest on a quest node, a node on a branch or event
      // node. Paste checks the same pairs again.
      if (clipboardQuest) entries.push_back({kPaste, "Paste Quest"});
      break;
    default:
      entries = {{kNewBranchNode, "New Branch Node"}, {kNewQuestNode, "New Quest Node"}};
      if (context->GetFormType() != kFormTypeSMEN) {
        entries.push_back({kCopy, "Copy Node"});
        entries.push_back({kCut, "Cut Node"});
      }
      entries.push_back({kDeleteNode, "Delete Node"});
      if (clipboard != nullptr && !clipboardQuest) entries.push_back({kPaste, "Paste Node"});
      break;
  }
  for (const MenuEntry& entry : entries) AppendMenuA(menu, MF_STRING, entry.id, entry.text);
}

void StoryManagerWindow::HandleCommand(HWND window, uint32_t command) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  HWND tree = TreeOf(window);
  switch (command) {
    case kNewBranchNode: NewNode(window, kFormTypeSMBN); return;
    case kNewQuestNode: NewNode(window, kFormTypeSMQN); return;
    case kEditQuest: {
      auto* item = static_cast<HTREEITEM>(data->m_selectedItem);
      QRNForm* form = FormOf(tree, item);
      if (form == nullptr) return;
      form->OpenDialog(QRNDialog::GetMainWindow(), true, 1);
      // The panel shows the quest as its dialog left it; edits pending in the panel are dropped.
      delete data->m_workingCopy;
      data->m_workingCopy = nullptr;
      Enter(window, item);
      return;
    }
    case kCopy: CopyOrCut(window, false); return;
    case kCut: CopyOrCut(window, true); return;
    case kPaste: Paste(window); return;
    case kRemoveQuest: {
      auto* item = static_cast<HTREEITEM>(data->m_selectedItem);
      RemoveQuestItem(window, item, AsQuestNode(Real(window, FormOf(tree, ParentItem(tree, item)))),
                      AsQuest(FormOf(tree, item)));
      return;
    }
    case kDeleteNode:
      RemoveNodeItem(window, AsNode(Real(window, data->m_contextForm)), true);
      // Reset after the removal, not before: deleting the selected item makes the tree select
      // another one, and OnSelectionChange stores that.
      data->m_selectedItem = nullptr;
      return;
    case kAddQuests: AddQuests(window); return;
    default: break;
  }
  if (QRNDialog::IsFormListMenuCommand(command)) {
    QRNDialog::HandleFormListMenuCommand(Real(window, FormOf(tree, CaretItem(tree))), command);
    RefreshLabelOf(window, data->m_contextForm);
  }
}

void StoryManagerWindow::RemoveQuestItem(HWND window, HTREEITEM item, VLTStoryManagerQuestNode* node, QRNQuest* quest) {
  DialogExtraStoryManagerData* data = Data(window);
  // The clipboard may hold the very item that is about to go, so it is cleared before any
  // deletion.
  VLTStoryManager::GetSingleton().ClearClipboard();
  if (data == nullptr || node == nullptr || quest == nullptr || !node->TryCheckOut()) return;
  node->RemoveQuest(quest);
  if (VLTStoryManagerQuestNode* working = WorkingNodeOf(data, node)) working->RemoveQuest(quest);
  RefreshLabelOf(window, node);
  // The panel's copy is dropped unapplied: it may hold the quest's old state.
  delete data->m_workingCopy;
  data->m_workingCopy = nullptr;
  HWND tree = TreeOf(window);
  // The copy is already gone here. Deleting the selected item triggers Leave, which would
  // otherwise write the copy back into the quest.
  if (item != nullptr) SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  data->m_selectedItem = nullptr;
}

// With deletion the node is marked deleted and its subtree is checked out; without it the node is
// merely detached, as Paste needs after a cut. The refusals below come before the parent's list is
// touched.
void StoryManagerWindow::RemoveNodeItem(HWND window, VLTStoryManagerNodeBase* node, bool deletion) {
  if (node == nullptr || !node->IsNotCheckedOutByOther() || !node->CanEditSubtree()) return;
  HWND tree = TreeOf(window);
  HTREEITEM item = TreeViewFindItemByData(tree, node);
  auto* parent = AsBranch(Real(window, FormOf(tree, ParentItem(tree, item))));
  const int32_t index = parent != nullptr ? parent->IndexOfChild(node) : -1;
  // The event node has no parent item, so it stops here and is never removed.
  if (index < 0) return;
  VLTStoryManagerNodeBase* next = parent->GetChild(uint32_t(index + 1));
  // The following sibling gets a new predecessor and has to be checked out before the list
  // changes.
  if (next != nullptr && !next->TryCheckOut()) return;
  if (deletion) {
    node->SetDeleted(true);
    // The flag is read back because the form may refuse to be deleted; nothing has been unlinked
    // at this point.
    if (!node->IsDeleted()) return;
  }
  node->TryCheckOut();
  if (deletion) node->CheckOutSubtree();
  parent->RemoveChild(node, true);
  VLTStoryManager::GetSingleton().ClearClipboard();
  // Dropped before the item is deleted, so the Leave that the deletion can trigger finds nothing
  // to write into the removed node.
  if (DialogExtraStoryManagerData* data = Data(window); data != nullptr && data->m_selectedForm == node) {
    // The node's panel goes with its item, unapplied.
    delete data->m_workingCopy;
    data->m_workingCopy = nullptr;
    data->m_selectedForm = nullptr;
  }
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

bool StoryManagerWindow::CanDragItem(HWND tree, HTREEITEM item, void*) {
  // An item without a parent, the event node, stays where it is.
  return item != nullptr && ParentItem(tree, item) != nullptr;
}

void StoryManagerWindow::DropItem(HWND tree, HTREEITEM dragged, HTREEITEM target, int position, void*) {
  HWND window = GetParent(tree);
  DialogExtraStoryManagerData* data = Data(window);
  VLTStoryManagerTreeForm* form = FormOf(tree, dragged);
  if (data == nullptr || form == nullptr || target == nullptr || target == dragged) return;
  // Position 2 drops into the target; with 0 and 1 the form goes before or after it and so shares
  // the target's parent.
  HTREEITEM newParentItem = position == 2 ? target : ParentItem(tree, target);
  QRNForm* newParent = Real(window, FormOf(tree, newParentItem));
  QRNForm* oldParent = Real(window, FormOf(tree, ParentItem(tree, dragged)));
  if (newParent == nullptr || oldParent == nullptr) return;
  QRNForm* targetForm = FormOf(tree, target);
  if (form->GetFormType() == kFormTypeQUST) {
    auto* quest = AsQuest(form);
    auto* oldNode = AsQuestNode(oldParent);
    auto* newNode = AsQuestNode(newParent);
    if (oldNode == nullptr || newNode == nullptr || !oldNode->TryCheckOut() || !newNode->TryCheckOut()) return;
    int32_t index = -1;
    if (position != 2) {
      for (uint32_t i = 0; i < newNode->GetQuestCount(); ++i) {
        if (newNode->GetQuest(i) == targetForm) index = int32_t(i) + (position == 1 ? 1 : 0);
      }
    }
    const int32_t oldIndex = oldNode->RemoveQuest(quest);
    // The index was taken while the quest was still in the list. With A, B, C, dropping A after C
    // gives 3; once A is out, the list is B, C and the right index is 2.
    if (oldNode == newNode && oldIndex >= 0 && index > oldIndex) --index;
    if (VLTStoryManagerQuestNode* working = WorkingNodeOf(data, oldNode)) working->RemoveQuest(quest);
    newNode->AddQuest(quest, index);
    if (VLTStoryManagerQuestNode* working = WorkingNodeOf(data, newNode)) working->AddQuest(quest, index);
  } else {
    auto* node = AsNode(form);
    auto* oldBranch = AsBranch(oldParent);
    auto* newBranch = AsBranch(newParent);
    if (node == nullptr || oldBranch == nullptr || newBranch == nullptr) return;
    // A node dropped into its own subtree would leave the tree.
    if (IsInSubtree(newBranch, node)) return;
    const int32_t oldIndex = oldBranch->IndexOfChild(node);
    if (oldIndex < 0) return;
    VLTStoryManagerNodeBase* oldNext = oldBranch->GetChild(uint32_t(oldIndex + 1));
    // A drop into a branch puts the node at its end.
    int32_t index = int32_t(newBranch->GetChildCount());
    if (position != 2) {
      const int32_t targetIndex = newBranch->IndexOfChild(AsNode(targetForm));
      if (targetIndex < 0) return;
      index = targetIndex + (position == 1 ? 1 : 0);
    }
    const bool sameParent = oldBranch == newBranch;
    // The same shift as for quests: the node's own entry no longer counts once it is removed.
    if (sameParent && index > oldIndex) --index;
    // The child that will follow the node at its new place.
    std::vector<VLTStoryManagerNodeBase*> after;
    for (uint32_t i = 0; i < newBranch->GetChildCount(); ++i) {
      if (newBranch->GetChild(i) != node) after.push_back(newBranch->GetChild(i));
    }
    // Found in the list without the node. With A, B, C, moving A behind B gives index 2, reduced
    // to 1, and entry 1 of B, C is C.
    VLTStoryManagerNodeBase* newNext = index >= 0 && size_t(index) < after.size() ? after[size_t(index)] : nullptr;
    // Asks before it checks anything out, so a sibling held by someone else ends the move with no
    // form checked out for nothing.
    if ((oldNext != nullptr && !oldNext->IsNotCheckedOutByOther()) ||
        (newNext != nullptr && !newNext->IsNotCheckedOutByOther())) {
      return;
    }
    if (sameParent && oldNext == newNext) return;  // the node would stay where it is
    if ((oldNext != nullptr && !oldNext->TryCheckOut()) || (newNext != nullptr && !newNext->TryCheckOut()) ||
        !node->TryCheckOut()) {
      return;
    }
    node->SetAltered(true);
    oldBranch->RemoveChild(node, true);
    newBranch->InsertChild(node, index, true);
    newBranch->AddFormUser(node);
  }
  VLTStoryManager::GetSingleton().ClearClipboard();
  // Pending edits of the moved form are dropped. The deletion below would otherwise make Leave
  // apply them in the middle of the move.
  if (data->m_selectedForm == form) {
    delete data->m_workingCopy;
    data->m_workingCopy = nullptr;
  }
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(dragged));
  // Deleting the item took its children with it; InsertTreeItem builds them again and finds the
  // place from the lists changed above, not from the mouse position.
  InsertTreeItem(window, newParentItem, form);
  ExpandItem(tree, newParentItem);
}

void StoryManagerWindow::DropQuests(HWND window, QRNForm* target, const QXTArray<QRNForm*>& forms) {
  DialogExtraStoryManagerData* data = Data(window);
  auto* node = AsQuestNode(target);
  HWND tree = TreeOf(window);
  HTREEITEM nodeItem = TreeViewFindItemByData(tree, target);
  if (data == nullptr || node == nullptr || nodeItem == nullptr) return;
  // Selecting the node commits the previous panel and creates the working copy that WorkingNodeOf
  // looks for in the loop.
  if (CaretItem(tree) != nodeItem) SelectItem(tree, nodeItem);
  const uint32_t event = node->GetEventID();
  for (QRNForm* form : forms) {
    QRNQuest* quest = AsQuest(form);
    if (quest == nullptr) continue;
    // A quest bound to another event is passed over, while the rest of the group still goes in.
    if (quest->GetScopeEvent() != QRNQuest::kNoEvent && quest->GetScopeEvent() != event) continue;
    VLTStoryManagerQuestNode* working = WorkingNodeOf(data, node);
    if (!node->TryCheckOut()) continue;
    // Both lists take the quest: the stored one gives InsertTreeItem its place, and the copy keeps
    // it when the panel is applied.
    node->AddQuest(quest, -1);
    if (working != nullptr) working->AddQuest(quest, -1);
    node->SetAltered(true);
    InsertTreeItem(window, nodeItem, quest);
  }
  ExpandItem(tree, nodeItem);
}

bool StoryManagerWindow::QuestPickerFilter(QRNForm* form, void* userData) {
  auto* quest = AsQuest(form);
  // userData must have been passed as a VLTStoryManagerQuestNode pointer, as AddQuests does; the
  // cast from void cannot check it.
  auto* node = static_cast<VLTStoryManagerQuestNode*>(userData);
  if (quest == nullptr || node == nullptr) return false;
  for (uint32_t i = 0; i < node->GetQuestCount(); ++i) {
    if (node->GetQuest(i) == quest) return false;
  }
  return quest->GetScopeEvent() == QRNQuest::kNoEvent || quest->GetScopeEvent() == node->GetEventID();
}

void StoryManagerWindow::FindNext(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  char pattern[kPatternSize];
  BuildPattern(window, pattern);
  // Another search text starts from the top; the same text goes on behind the last hit.
  if (std::strcmp(pattern, data->m_searchPattern) != 0) {
    ResetSearch(data);
    std::snprintf(data->m_searchPattern, sizeof data->m_searchPattern, "%s", pattern);
  }
  HWND tree = TreeOf(window);
  QRNForm* hit = nullptr;
  WalkForms(window, FormOf(tree, RootItem(tree)), [&](VLTStoryManagerTreeForm* form) {
    // Each call walks from the root, and forms seen by earlier calls no longer count. With X1, Y,
    // X2 and the text X, the first call stops at X1; the second passes X1, marks Y and stops at
    // X2.
    const bool fresh = data->m_visited.insert(form).second;
    if (fresh && form != data->m_lastSearchHit && Matches(form, pattern)) {
      hit = form;
      return true;
    }
    return false;
  });
  if (hit != nullptr) data->m_lastSearchHit = hit;
  // When nothing new matches, the last hit is selected again; the search does not wrap around
  // until it is reset.
  if (data->m_lastSearchHit != nullptr) {
    if (HTREEITEM item = TreeViewFindItemByData(tree, data->m_lastSearchHit)) {
      if (CaretItem(tree) != item) SelectItem(tree, item);
    }
  }
}

void StoryManagerWindow::FindAll(HWND window) {
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return;
  char pattern[kPatternSize];
  BuildPattern(window, pattern);
  ResetSearch(data);
  std::snprintf(data->m_searchPattern, sizeof data->m_searchPattern, "%s", pattern);
  HWND tree = TreeOf(window);
  WalkItems(tree, RootItem(tree), [&](HTREEITEM item) {
    QRNForm* form = FormOf(tree, item);
    if (form == nullptr) return;
    if (Matches(form, pattern)) {
      SetItemImage(tree, item, kImageSearchHit);
      // Selecting a hit makes the tree open the parents above it, so every hit comes into view.
      // Each hit is selected in turn and the last one stays selected.
      if (CaretItem(tree) != item) SelectItem(tree, item);
    } else {
      // Puts back the normal image, which also wipes the marks of an earlier search. With an empty
      // pattern all marks go.
      SetItemImage(tree, item, ImageOf(form));
    }
  });
}

bool StoryManagerWindow::HandleMessage(VLTStoryManagerEventNode* node, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  INT_PTR ignored = 0;
  if (result == nullptr) result = &ignored;
  DialogExtraStoryManagerData* data = Data(window);
  if (data == nullptr) return node->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  HWND tree = TreeOf(window);
  // 1. Drags inside the tree.
  if (TreeViewHandleDragDrop(window, message, wParam, lParam, result, kTree, &CanDragItem, &DropItem, nullptr)) {
    return true;
  }
  switch (message) {
    case WM_DESTROY:
      DestroyWindowState(window, node);
      // Answers false so that the caller goes on with its own work for this message.
      return false;
    case WM_NOTIFY:
      if (lParam != 0 && HandleNotify(window, reinterpret_cast<const NMHDR*>(lParam), result)) return true;
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDOK && code == 0) {
        // The panel's pending edits reach their form before the dialog commits.
        auto* item = static_cast<HTREEITEM>(data->m_selectedItem);
        if (item != nullptr && data->m_workingCopy != nullptr) Reenter(window, item);
        // Not reported as handled, because the dialog itself still has to process OK.
        return false;
      }
      if (code == BN_CLICKED || code == 0) {
        switch (id) {
          case kFindNextButton: FindNext(window); *result = 0; return true;
          case kFindAllButton:
            // Collapsing first leaves just the paths to the hits open after the search.
            TreeViewCollapseAll(tree, RootItem(tree));
            FindAll(window);
            *result = 0;
            return true;
          case kExpandAllButton: TreeViewExpandAll(tree, RootItem(tree)); *result = 0; return true;
          case kCollapseAllButton: TreeViewCollapseAll(tree, RootItem(tree)); *result = 0; return true;
          default: break;
        }
      }
      if (id == kEventCombo && code == CBN_SELCHANGE) {
        OnEventChosen(window, node);
        return true;
      }
      // A zero lParam means a menu command. A control sends its window handle here, so one whose
      // ID equals a command's does not trigger it.
      if (code == 0 && lParam == 0) {
        const uint32_t command = uint32_t(id);
        switch (command) {
          case kNewBranchNode: case kNewQuestNode: case kEditQuest: case kCopy: case kCut: case kPaste:
          case kRemoveQuest: case kDeleteNode: case kAddQuests:
            HandleCommand(window, command);
            *result = 0;
            return true;
          default:
            if (QRNDialog::IsFormListMenuCommand(command)) {
              HandleCommand(window, command);
              *result = 0;
              return true;
            }
            break;
        }
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // One quest in the group is enough to accept the drop; DropQuests skips the forms that are
      // no quests.
      if (reinterpret_cast<HWND>(lParam) == tree && (wParam == kFormTypeQUST || DragGroupHasQuest())) {
        *result = 1;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (lParam != 0) {
        TakeDragGroup(window, reinterpret_cast<const POINT*>(lParam));
        *result = 0;
        return true;
      }
      break;
    default: break;
  }
  // 8. The panel of the selected item.
  if (!data->m_updating && data->m_workingCopy != nullptr) {
    intptr_t panelResult = 0;
    bool handled = false;
    if (auto* quest = AsQuest(data->m_workingCopy)) {
      handled = quest->GetStoryManagerConditions().HandleConditionsPanelMessage(window, message, wParam, lParam,
                                                                                &panelResult);
    } else if (auto* copy = AsNode(data->m_workingCopy)) {
      handled = copy->HandleNodeDialogMessage(window, message, wParam, lParam);
    }
    if (handled) {
      *result = INT_PTR(panelResult);
      return true;
    }
  }
  return false;
}
