/*
 * Shows a region's grass block in its dialog page and edits it by drag and drop and a popup menu.
 * The tree has a root item for each land texture entry of the region's objects block and one for
 * "Everywhere", with the grass entries below them. Item payloads are raw pointers into those
 * blocks' lists, so the tree must be emptied before entries are freed. LoadPage makes the block
 * current, runs its WM_INITDIALOG code to find the tree, then fills it; later messages arrive
 * through HandlePageMessage. The selection and the window handles sit in one PageState shared by
 * all grass blocks.
 */
#include "Mondrel/Regions/QRNRegionDataGrassEditor.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QXCore/QXString.h"

// The page's helpers, named apart from the other pages' (the files share compile batches).
namespace RegionGrassPage {

using Editor = QRNRegionDataGrassEditor;
constexpr QRNRegionDataEditorPage::Controls kControls = Editor::kControls;

// The read-only panel.
constexpr int kEditorID = 2144;
constexpr int kDensity = 2138;
constexpr int kMinSlope = 2140;
constexpr int kMaxSlope = 2142;
constexpr int kWaterDistance = 2133;
constexpr int kWaterMode = 2132;
constexpr int kPositionRange = 2145;
constexpr int kHeightRange = 2146;
constexpr int kColourRange = 2147;
constexpr int kWavePeriod = 2148;
constexpr int kPanel[] = {kEditorID,      kDensity,     kMinSlope,    kMaxSlope,   kWaterDistance,
                          kWaterMode,     kPositionRange, kHeightRange, kColourRange, kWavePeriod};
// The fields a land texture entry has no value for; ShowTexture blanks them so that those of the
// last grass do not stay on show.
constexpr int kGrassOnly[] = {kWaterDistance, kWaterMode, kPositionRange, kHeightRange, kColourRange, kWavePeriod};

// The grass page's state: one page at a time.
struct PageState {
  // Set by WM_INITDIALOG and null again after WM_DESTROY.
  HWND tree = nullptr;
  // The chosen grass entry, borrowed from the block's list. It is set and cleared together with
  // item, its place in the tree.
  QRNRegionGrassObject* entry = nullptr;
  HTREEITEM item = nullptr;
  // True only while DeleteCurrent has the tree delete an item, which tells a real removal from
  // merely emptying the tree.
  bool deleting = false;
  // Owned by the page. The popup is a submenu of it and is destroyed with it, so it needs no
  // DestroyMenu of its own.
  HMENU menu = nullptr;
  HMENU popup = nullptr;
  HWND topLevel = nullptr;
};

PageState& State() {
  static PageState state;
  return state;
}

Editor* CurrentBlock() { return dynamic_cast<Editor*>(Editor::GetCurrentData()); }
// The value reaches the sender only if the page procedure then returns TRUE, so the message must
// be reported as handled.
void SetResult(HWND page, LRESULT result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }
const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

void SetText(HWND page, int id, const char* format, double value) {
  QRNRegionDataEditorPage::SetNumberText(page, id, format, value);
}

void EmptyPanel(HWND page) {
  for (int id : kPanel) SetDlgItemTextA(page, id, "");
}

// A tree item's payload: a grass entry, a region object entry (a land
// texture item) or none ("Everywhere").
QRNRegionObjectBase* PayloadOf(HWND tree, HTREEITEM item) {
  return reinterpret_cast<QRNRegionObjectBase*>(QRNRegionDataEditorPage::TreeItemParam(tree, item));
}
// The kind is checked before the static_cast. A null payload gives null here and in
// AsTextureEntry, so "Everywhere" is neither grass nor texture.
QRNRegionGrassObject* AsGrass(QRNRegionObjectBase* payload) {
  return payload != nullptr && payload->GetKind() == QRNRegionObjectBase::kGrassKind
             ? static_cast<QRNRegionGrassObject*>(payload)
             : nullptr;
}
QRNRegionObject* AsTextureEntry(QRNRegionObjectBase* payload) {
  return payload != nullptr && payload->GetKind() == QRNRegionObjectBase::kObjectKind
             ? static_cast<QRNRegionObject*>(payload)
             : nullptr;
}

uint32_t TextureIDOf(const QRNRegionGrassObject& entry) {
  const QRNLandTexture* texture = entry.GetLandTexture();
  return texture != nullptr ? texture->GetFormID() : 0;
}

// Whether entry grows under the item of texture (null: "Everywhere").
bool BelongsUnder(const QRNRegionGrassObject& entry, const QRNForm* texture) {
  if (texture == nullptr) return entry.GetLandTexture() == nullptr;
  // Textures are compared by form ID, not by pointer. An entry without a texture is ruled out
  // first, so its ID of 0 is never compared.
  return entry.GetLandTexture() != nullptr && TextureIDOf(entry) == texture->GetFormID();
}

bool AnyUnder(const QRNRegionGrassObjectList& list, const QRNForm* texture) {
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (BelongsUnder(*list.GetAt(i), texture)) return true;
  }
  return false;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, QRNRegionObjectBase* payload, const char* text) {
  return QRNRegionDataEditorPage::AppendTreeItem(tree, parent, reinterpret_cast<LPARAM>(payload), text);
}

void InsertEntriesUnder(HWND tree, HTREEITEM parent, const QRNRegionGrassObjectList& list, const QRNForm* texture) {
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    QRNRegionGrassObject* entry = list.GetAt(i);
    // The null text makes the tree ask FillDisplayInfo for the name when it draws the item.
    if (BelongsUnder(*entry, texture)) InsertItem(tree, parent, entry, nullptr);
  }
}

// The caller picks the decimals of the density: 50 shows as 50 with the "%.0f" used on selection
// and as 50.0000 with the "%.4f" used on a right click.
void ShowGrass(HWND page, const QRNRegionGrassObject& entry, const char* densityFormat) {
  const QRNGrass* grass = entry.GetGrass();
  if (grass == nullptr) {
    EmptyPanel(page);
    return;
  }
  SetDlgItemTextA(page, kEditorID, EditorIDOf(grass));
  SetText(page, kDensity, densityFormat, double(grass->GetDensity()));
  SetDlgItemInt(page, kMinSlope, grass->GetMinSlope(), FALSE);
  SetDlgItemInt(page, kMaxSlope, grass->GetMaxSlope(), FALSE);
  SetDlgItemInt(page, kWaterDistance, grass->GetUnitsFromWater(), FALSE);
  QXString mode;
  QRNGrass::GetWaterModeName(grass->GetWaterMode(), mode);
  SetDlgItemTextA(page, kWaterMode, mode.c_str() != nullptr ? mode.c_str() : "");
  SetText(page, kPositionRange, "%.4f", double(grass->GetPositionRange()));
  SetText(page, kHeightRange, "%.4f", double(grass->GetHeightRange()));
  SetText(page, kColourRange, "%.4f", double(grass->GetColorRange()));
  SetText(page, kWavePeriod, "%.4f", double(grass->GetWavePeriod()));
}

void ShowTexture(HWND page, const QRNRegionObject& entry) {
  SetDlgItemTextA(page, kEditorID, EditorIDOf(entry.GetObject()));
  SetText(page, kDensity, "%.4f", double(entry.GetDensity()));
  SetDlgItemInt(page, kMinSlope, entry.GetMinSlope(), FALSE);
  SetDlgItemInt(page, kMaxSlope, entry.GetMaxSlope(), FALSE);
  for (int id : kGrassOnly) SetDlgItemTextA(page, id, "");
}

void ForgetEntry() {
  State().entry = nullptr;
  State().item = nullptr;
}

// Empties the tree without removing anything from the block.
void ResetPageState(HWND) {
  PageState& state = State();
  // With the flag down, the TVN_DELETEITEMA sent for each item makes OnItemDeleted return before
  // it touches the block's list.
  state.deleting = false;
  if (state.tree != nullptr) SendMessageA(state.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  ForgetEntry();
}

HTREEITEM HitTest(HWND tree, const POINT& screen) { return QRNRegionDataEditorPage::TreeItemAt(tree, screen); }

void SetDropHighlight(HWND tree, HTREEITEM item) { QRNRegionDataEditorPage::SetTreeDropHighlight(tree, item); }

bool IsGrassForm(const QRNForm* form) { return form != nullptr && form->GetFormType() == kFormTypeGRAS; }

void ShowRefusal(const char* format, const QRNForm* form) {
  char text[512];
  std::snprintf(text, sizeof text, format, EditorIDOf(form));
  MessageBoxA(nullptr, text, Editor::kRefusedCaption, MB_OK);
}

// Answers 1 when at least one dragged form is a usable grass and the cursor is on a texture item
// or "Everywhere". The old highlight goes first, so none remains once the cursor leaves a valid
// target.
LRESULT QueryDrop() {
  PageState& state = State();
  SetDropHighlight(state.tree, nullptr);
  POINT screen{};
  GetCursorPos(&screen);
  if (!QRNRegionDataEditorPage::PointOver(state.tree, screen)) return 0;
  LRESULT answer = 0;
  for (QRNForm* form : ObjectWindow::GetDragGroup().GetObjects()) {
    if (!IsGrassForm(form) || QRNRegionGrassObject::CheckGrassForm(form) != 0) continue;
    HTREEITEM item = HitTest(state.tree, screen);
    // Grass entries are leaves of the tree, so they are no drop target.
    if (item == nullptr || AsGrass(PayloadOf(state.tree, item)) != nullptr) continue;
    SetDropHighlight(state.tree, item);
    answer = 1;
  }
  return answer;
}

// Drop must have checked the form's type and CheckGrassForm already, since the cast below tests
// nothing.
void DropForm(Editor& block, QRNForm* form, const POINT& screen) {
  PageState& state = State();
  auto* grass = static_cast<QRNGrass*>(form);
  HTREEITEM item = HitTest(state.tree, screen);
  // Dropped beside every item: nothing happens.
  if (item == nullptr) return;
  QRNRegionObjectBase* payload = PayloadOf(state.tree, item);
  HTREEITEM parent = nullptr;
  QRNLandTexture* texture = nullptr;
  // The item itself is known to exist here, so a null payload can only mean "Everywhere".
  if (payload == nullptr) {
    parent = item;
  } else if (QRNRegionObject* entry = AsTextureEntry(payload)) {
    parent = item;
    texture = dynamic_cast<QRNLandTexture*>(entry->GetObject());
  }
  // The 64-bit value keeps -1, for no texture, apart from any 32-bit form ID: 0xFFFFFFFF becomes
  // 4294967295, not -1.
  const int64_t textureID = texture != nullptr ? int64_t(texture->GetFormID()) : -1;
  if (parent == nullptr || block.GetGrassList().FindByForms(grass->GetFormID(), textureID) != nullptr) {
    ShowRefusal(
        "Grass object \"%s\" was already in the list.  We do not currently support multiple instances of the same "
        "grass under the same texture in this list at the same time.",
        form);
    return;
  }
  // The block takes ownership first; the new tree item then carries the pointer to the entry as
  // the list holds it.
  QRNRegionGrassObject* added = block.AddGrass(std::make_unique<QRNRegionGrassObject>(grass, texture));
  HTREEITEM child = InsertItem(state.tree, parent, added, nullptr);
  SendMessageA(state.tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(child));
  // Selecting the item sends TVN_SELCHANGINGA, which makes the new entry the current one and fills
  // the panel.
  SendMessageA(state.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
  SetFocus(state.tree);
  QRNRegionDataEditorPage::CheckOutRegion(true);
}

void Drop(HWND page, Editor& block, LPARAM lParam) {
  PageState& state = State();
  const POINT screen = QRNRegionDataEditorPage::DropPoint(lParam);
  // A drop outside the tree ends here, with the drag group left as it was.
  if (!QRNRegionDataEditorPage::PointOver(state.tree, screen)) return;
  SetDropHighlight(state.tree, nullptr);
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // A copy, because the message box of a refusal runs its own message loop, during which the drag
  // group could change.
  const std::vector<QRNForm*> forms = group.GetObjects();
  for (QRNForm* form : forms) {
    if (!IsGrassForm(form)) continue;
    switch (QRNRegionGrassObject::CheckGrassForm(form)) {
      case 0:
        DropForm(block, form, screen);
        break;
      case 2:
        ShowRefusal("Grass %s has been deleted.", form);
        break;
      case 4:
        ShowRefusal("Grass %s doesn't have a valid model.", form);
        break;
      // Other results skip the form without a message, as forms that are not grass are skipped
      // above.
      default:
        break;
    }
  }
  group.Clear(false);
  InvalidateRect(state.tree, nullptr, TRUE);
  UpdateWindow(page);
}

void OnItemDeleted(HWND page, Editor& block, const NMTREEVIEWA& change) {
  PageState& state = State();
  // The tree reports each item it drops, also while it is being emptied; only the item that
  // DeleteCurrent is deleting passes this test.
  if (!state.deleting || state.entry == nullptr || change.itemOld.hItem != state.item) return;
  // The list frees the entry.
  block.GetGrassList().RemoveMatching(*state.entry);
  QRNRegionDataEditorPage::CheckOutRegion(true);
  // The entry has just been freed, so the pointer must go before anything reads it.
  ForgetEntry();
  (void)page;
}

// Removes the entry by way of its tree item: TVN_DELETEITEMA arrives inside the SendMessageA call,
// and OnItemDeleted takes the entry out of the list while the flag is up.
void DeleteCurrent(HWND page) {
  PageState& state = State();
  if (state.entry == nullptr || state.item == nullptr) return;
  state.deleting = true;
  SendMessageA(state.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(state.item));
  state.deleting = false;
  ForgetEntry();
  EmptyPanel(page);
}

void FillDisplayInfo(const Editor& block, NMTVDISPINFOA& info) {
  QRNRegionObjectBase* payload = reinterpret_cast<QRNRegionObjectBase*>(info.item.lParam);
  if ((info.item.mask & TVIF_TEXT) != 0 && info.item.pszText != nullptr && info.item.cchTextMax > 0) {
    // The buffer belongs to the tree; a longer name is cut to cchTextMax, including the
    // terminator.
    std::snprintf(info.item.pszText, size_t(info.item.cchTextMax), "%s",
                  payload != nullptr ? EditorIDOf(payload->GetObject()) : "Everywhere");
  }
  if ((info.item.mask & TVIF_CHILDREN) != 0) {
    // Worked out from the list at each request: a texture item reports 0 without grass and 1 once
    // the first entry is added, while a grass entry keeps 0.
    int children = 0;
    if (payload == nullptr) {
      children = AnyUnder(block.GetGrassList(), nullptr) ? 1 : 0;
    } else if (const QRNRegionObject* entry = AsTextureEntry(payload)) {
      children = entry->GetObject() != nullptr && AnyUnder(block.GetGrassList(), entry->GetObject()) ? 1 : 0;
    }
    info.item.cChildren = children;
  }
}

bool OnNotify(HWND page, Editor& block, NMHDR* header) {
  PageState& state = State();
  // Notifications of other controls, such as the priority up-down, are left for
  // HandleCommonControls.
  if (header == nullptr || int(header->idFrom) != Editor::kTree) return false;
  switch (header->code) {
    case TVN_SELCHANGINGA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      QRNRegionObjectBase* payload = reinterpret_cast<QRNRegionObjectBase*>(change->itemNew.lParam);
      // Cleared for every change, so that after choosing a texture or "Everywhere" the delete
      // command finds no entry to remove.
      ForgetEntry();
      if (QRNRegionGrassObject* entry = AsGrass(payload)) {
        state.entry = entry;
        state.item = change->itemNew.hItem;
        ShowGrass(page, *entry, "%.0f");
      } else if (const QRNRegionObject* texture = AsTextureEntry(payload)) {
        ShowTexture(page, *texture);
      } else {
        EmptyPanel(page);
      }
      // FALSE allows the selection to change; TRUE would hold it at the old item.
      SetResult(page, FALSE);
      return true;
    }
    case NM_RCLICK: {
      POINT screen{};
      GetCursorPos(&screen);
      HTREEITEM item = HitTest(state.tree, screen);
      QRNRegionObjectBase* payload = PayloadOf(state.tree, item);
      if (const QRNRegionObject* texture = AsTextureEntry(payload)) {
        ShowTexture(page, *texture);
      } else if (QRNRegionGrassObject* entry = AsGrass(payload)) {
        // A right click does not select the item, so the entry is set by hand for the delete
        // command to act on the one clicked.
        state.entry = entry;
        state.item = item;
        ShowGrass(page, *entry, "%.4f");
        // The chosen command comes back to the page as WM_COMMAND with a high word of 0, the form
        // HandlePageMessage tests for.
        TrackPopupMenu(state.popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, page, nullptr);
      }
      return true;
    }
    case TVN_GETDISPINFOA:
      FillDisplayInfo(block, *reinterpret_cast<NMTVDISPINFOA*>(header));
      return true;
    case TVN_DELETEITEMA:
      OnItemDeleted(page, block, *reinterpret_cast<const NMTREEVIEWA*>(header));
      return true;
    default:
      return false;
  }
}

}  // namespace RegionGrassPage

QRNRegionDataGrassEditor::~QRNRegionDataGrassEditor() {
  // A block that dies while on show must not stay current, or the next page message would go to a
  // freed object. After an untick ClearPage has already reset the pointer, and this does nothing.
  if (GetCurrentData() == this) {
    RegionGrassPage::ForgetEntry();
    SetCurrentData(nullptr);
  }
}

// Null unless a grass item was selected or right-clicked; the block's list keeps ownership.
QRNRegionGrassObject* QRNRegionDataGrassEditor::GetCurrentEntry() { return RegionGrassPage::State().entry; }

void QRNRegionDataGrassEditor::RemoveForm(QRNForm* form) {
  HWND page = RegionWindowContext::GetPageWindow();
  // Only the block on show needs its page rebuilt; for the others the tree holds no pointers into
  // their lists.
  const bool open = page != nullptr && RegionWindowContext::GetPageDataType() == kDataType && RegionGrassPage::CurrentBlock() == this;
  if (open) {
    // The tree must let go of its payloads before the base call, which may free entries that use
    // the form. LoadPage below rebuilds the page from what is left.
    RegionGrassPage::ResetPageState(page);
    ClearPage(page);
  }
  QRNRegionDataGrass::RemoveForm(form);
  if (open) LoadPage(page, this);
}

void QRNRegionDataGrassEditor::FillGrassTree(HWND tree, const QRNRegionGrassObjectList& list) {
  if (const QRNRegion* region = RegionWindowContext::GetCurrentRegion()) {
    // The land textures come from the region's objects block. Without one the loop does not run
    // and "Everywhere" is the only root.
    const auto* objects = dynamic_cast<const QRNRegionDataObjects*>(region->GetDataList().FindByType(kObjects));
    for (uint32_t i = 0; objects != nullptr && i < objects->GetObjects().GetCount(); ++i) {
      QRNRegionObject* entry = objects->GetObjects().GetAt(i);
      const QRNForm* texture = entry->GetObject();
      if (texture == nullptr || texture->GetFormType() != kFormTypeLTEX) continue;
      HTREEITEM item = RegionGrassPage::InsertItem(tree, nullptr, entry, nullptr);
      RegionGrassPage::InsertEntriesUnder(tree, item, list, texture);
    }
  }
  // The null payload is what marks this item as "Everywhere" in the rest of the page's code.
  m_everywhere = RegionGrassPage::InsertItem(tree, nullptr, nullptr, "Everywhere");
  RegionGrassPage::InsertEntriesUnder(tree, m_everywhere, list, nullptr);
}

bool QRNRegionDataGrassEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<RegionGrassPage::Editor*>(data);
  if (block == nullptr) return false;
  RegionGrassPage::PageState& state = RegionGrassPage::State();
  // This must come before the next call, because showing the page sends it messages and
  // PageDialogProc routes them by the current block.
  SetCurrentData(block);
  // Called directly, not sent to the window, as PageDialogProc may itself be in the middle of
  // WM_INITDIALOG. It sets the tree handle that the filling below needs.
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  QRNRegionDataEditorPage::LoadCommonControls(RegionGrassPage::kControls, page, *block);
  EnableWindow(GetDlgItem(page, kTree), TRUE);
  RegionGrassPage::EmptyPanel(page);
  // A tree left from an earlier load would list every entry twice.
  RegionGrassPage::ResetPageState(page);
  block->FillGrassTree(state.tree, block->GetGrassList());
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  return true;
}

// Leaves the tree items and the chosen entry alone, so a caller about to free entries must run
// ResetPageState as well.
void QRNRegionDataGrassEditor::ClearPage(HWND page) {
  SetCurrentData(nullptr);
  QRNRegionDataEditorPage::ClearCommonControls(RegionGrassPage::kControls, page);
  EnableWindow(GetDlgItem(page, kTree), FALSE);
  RegionGrassPage::EmptyPanel(page);
}

bool QRNRegionDataGrassEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  RegionGrassPage::PageState& state = RegionGrassPage::State();
  switch (message) {
    case WM_INITDIALOG:
      // RemoveForm can load the same page again without a WM_DESTROY between, so a menu from the
      // earlier load is released first.
      if (state.menu != nullptr) DestroyMenu(state.menu);
      RegionGrassPage::ForgetEntry();
      state.deleting = false;
      state.menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupMenu));
      state.popup = state.menu != nullptr ? GetSubMenu(state.menu, 1) : nullptr;
      state.tree = GetDlgItem(page, kTree);
      state.topLevel = GetParent(GetParent(page));
      SetFocus(GetDlgItem(page, RegionGrassPage::kControls.enable));
      ShowWindow(page, SW_SHOW);
      UpdateWindow(page);
      SendMessageA(page, kUpdateMessage, 0, 0);
      return true;
    case WM_PAINT:
      SendMessageA(page, kUpdateMessage, 0, 0);
      // False leaves the painting itself to the dialog's default handling.
      return false;
    case WM_DESTROY:
      // The focus goes first, so a pending priority edit still reaches this block. The tree is
      // emptied while its handle is valid, and ClearPage then ends the routing of messages to the
      // block.
      SetFocus(nullptr);
      RegionGrassPage::ResetPageState(page);
      if (state.menu != nullptr) DestroyMenu(state.menu);
      state.menu = nullptr;
      state.popup = nullptr;
      ClearPage(page);
      state.tree = nullptr;
      return true;
    case kDropQueryMessage:
      RegionGrassPage::SetResult(page, RegionGrassPage::QueryDrop());
      return true;
    case kDropMessage:
      RegionGrassPage::Drop(page, *this, lParam);
      return true;
    case WM_NOTIFY:
      // The tree's notifications are tried first; what OnNotify does not take goes on to the
      // common controls below.
      if (RegionGrassPage::OnNotify(page, *this, reinterpret_cast<NMHDR*>(lParam))) return true;
      break;
    case WM_COMMAND:
      break;
    default:
      return false;
  }
  // The block is deleted when its enable box is unticked: nothing below runs then.
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam,
                                                    &RegionGrassPage::ResetPageState)) {
    return true;
  }
  // Menu commands carry a high word of 0, which keeps other control notifications with the same ID
  // out.
  if (LOWORD(wParam) == kDeleteCommand && HIWORD(wParam) == 0) {
    RegionGrassPage::DeleteCurrent(page);
    return true;
  }
  return false;
}
