/*
 * Runs the two objects pages of the region window: a tree of the block's entries, the controls
 * that edit the selected entry, drag and drop from the Object Window, and the cut, paste and
 * delete popup. Page state lives in one static PageState, whose entry and item name the tree node
 * being edited. Selecting a node makes it current and fills the controls; an edit goes through the
 * entry's setter and then checks out the region. Tree items carry raw entry pointers, so the tree
 * is emptied before entries are destroyed in bulk. The last methods warn about zero radii and
 * report generation counts.
 */
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"

namespace {

// Tells OnItemDeleted why a tree item goes away. The tree reports items removed by a refill in the
// same way, and with None those reports leave the block's entries alone.
enum class Pending { None, Delete, Cut };

constexpr QRNRegionDataEditorPage::Controls kControls = QRNRegionDataObjectsEditor::kControls;

// The objects pages' state: one page at a time.
struct PageState {
  // Taken from the page at WM_INITDIALOG and null again after WM_DESTROY; the tree helpers here
  // work on it.
  HWND tree = nullptr;
  // Not owned: it points into the current block's entry tree and has to be dropped before that
  // entry dies. The item below is the tree node that belongs to it.
  QRNRegionObject* entry = nullptr;
  HTREEITEM item = nullptr;
  // Only compared, never dereferenced: it is reselected when the tree is filled again.
  const QRNRegionObject* remembered = nullptr;
  // False while the tree is being emptied, so that selection changes caused by the emptying do not
  // overwrite the remembered entry.
  bool tracking = true;
  Pending pending = Pending::None;
  // Owns the clone of a cut entry until it is pasted, the next cut starts, or the page is loaded
  // or destroyed.
  std::unique_ptr<QRNRegionObject> clipboard;
  HMENU menu = nullptr;
  // A submenu of menu: it is destroyed together with it and must not be destroyed separately.
  HMENU popup = nullptr;
  HWND topLevel = nullptr;
  // The brush handed out for the colour button. Windows paints with it after the handler has
  // returned, so it is kept here and deleted when the next message arrives.
  HBRUSH brush = nullptr;
};

PageState& State() {
  static PageState state;
  return state;
}

// Popup commands.
constexpr UINT kResetRadius = 252;
constexpr UINT kDelete = 164;
constexpr UINT kCut = 40463;
constexpr UINT kPaste = 40464;

// Controls.
constexpr int kTree = 1064;
constexpr int kName = 1067;
constexpr int kDensity = 1068;
constexpr int kClustering = 1069;
constexpr int kClusteringUpDown = 2019;
constexpr int kMinSlope = 1073;
constexpr int kMinSlopeUpDown = 2021;
constexpr int kMaxSlope = 1071;
constexpr int kMaxSlopeUpDown = 2020;
constexpr int kRadius = 1075;
constexpr int kParentRadius = 1070;
constexpr int kMinHeight = 1074;
constexpr int kMaxHeight = 1076;
constexpr int kTreeBox = 1111;
constexpr int kHugeRockBox = 1222;
constexpr int kCopyFromRegion = 1047;
constexpr int kGenerate = 1046;
constexpr int kRemoveGenerated = 1256;
constexpr int kDown = 1016;
constexpr int kUp = 1017;
constexpr int kSink = 2269;
constexpr int kSinkVariance = 2270;
constexpr int kSizeVariance = 2271;
constexpr int kSizeSign = 1006;
constexpr int kAngleX = 2275;
constexpr int kAngleY = 2276;
constexpr int kAngleZ = 2277;
constexpr int kSignX = 1008;
constexpr int kSignY = 1009;
constexpr int kSignZ = 1010;
constexpr int kConform = 1015;
constexpr int kVertexColour = 1007;
constexpr int kColourButton = 1018;
constexpr int kPercentBar = 2281;
constexpr int kPercentLabel = 2283;

// These three lists drive EmptyEntryControls. A new entry control has to be added to the fitting
// one, or it keeps the old entry's value when nothing is selected.
constexpr int kEntryEdits[] = {kName,         kDensity,      kClustering, kMinSlope,  kMaxSlope,
                               kRadius,       kParentRadius, kMinHeight,  kMaxHeight, kSink,
                               kSinkVariance, kSizeVariance, kAngleX,     kAngleY,    kAngleZ};
constexpr int kEntryUpDowns[] = {kClusteringUpDown, kMinSlopeUpDown, kMaxSlopeUpDown};
constexpr int kEntryBoxes[] = {kSizeSign, kSignX, kSignY, kSignZ, kConform, kVertexColour, kTreeBox, kHugeRockBox};

QRNRegionDataObjectsEditor* CurrentBlock() {
  return dynamic_cast<QRNRegionDataObjectsEditor*>(QRNRegionDataObjectsEditor::GetCurrentData());
}

void Enable(HWND page, int id, bool enable) { EnableWindow(GetDlgItem(page, id), enable ? TRUE : FALSE); }

void SetText(HWND page, int id, const char* format, double value) {
  QRNRegionDataEditorPage::SetNumberText(page, id, format, value);
}

// Text after a leading number is ignored, so "12abc" reads as 12, while text without a number
// fails. The second finite check refuses values such as 1e50, which fit a double but not a float;
// value has been overwritten by then, so callers use it only after a true result.
bool ReadFloat(HWND page, int id, float& value) {
  char text[64] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  char* end = nullptr;
  const double read = std::strtod(text, &end);
  if (end == text || !std::isfinite(read)) return false;
  value = float(read);
  return std::isfinite(value);
}

// The flag set by GetDlgItemInt tells a typed 0 from empty or unreadable text, both of which
// return 0.
bool ReadUnsigned(HWND page, int id, uint32_t& value) {
  BOOL read = FALSE;
  value = GetDlgItemInt(page, id, &read, FALSE);
  return read != FALSE;
}

// Unreadable text counts as 0, and the rest is held to -180 to 180: 200 becomes 180 and -270
// becomes -180.
int16_t ReadAngle(HWND page, int id) {
  BOOL read = FALSE;
  const int value = int(GetDlgItemInt(page, id, &read, TRUE));
  if (!read) return 0;
  return int16_t(value < -180 ? -180 : (value > 180 ? 180 : value));
}

// A null form gives an empty string, so the result can go straight to a %s or a dialog text.
const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetEditorID().c_str() : ""; }

void EmptyEntryControls(HWND page) {
  for (int id : kEntryEdits) {
    SetDlgItemTextA(page, id, "");
    Enable(page, id, false);
  }
  for (int id : kEntryUpDowns) Enable(page, id, false);
  for (int id : kEntryBoxes) {
    CheckDlgButton(page, id, BST_UNCHECKED);
    Enable(page, id, false);
  }
  Enable(page, kColourButton, false);
  Enable(page, kPercentBar, false);
  Enable(page, kDown, false);
  Enable(page, kUp, false);
  // Makes the colour button ask for its brush again through WM_CTLCOLORBTN; without a coloured
  // entry that brush is white.
  InvalidateRect(GetDlgItem(page, kColourButton), nullptr, TRUE);
}

// Returns the list that holds the entry: the children of its parent, or the block's own list for a
// top-level entry. Removing and reordering have to work on this list.
QRNRegionObjectList& SiblingsOf(QRNRegionDataObjects& block, QRNRegionObject& entry) {
  return entry.GetParent() != nullptr ? entry.GetParent()->GetChildren() : block.GetObjects();
}

// Filling the edits does not write back to the entry, because values are stored only on
// EN_KILLFOCUS. Controls that do not apply to the entry are blanked and disabled, so nothing of
// the previous entry stays visible.
void FillEntryControls(HWND page, QRNRegionObject* entry) {
  if (entry == nullptr) {
    EmptyEntryControls(page);
    return;
  }
  QRNRegionDataObjectsEditor* block = CurrentBlock();
  SetDlgItemTextA(page, kName, EditorIDOf(entry->GetObject()));
  Enable(page, kName, true);
  SetText(page, kDensity, "%.3f", entry->GetDensity());
  SetDlgItemInt(page, kMinSlope, entry->GetMinSlope(), FALSE);
  SetDlgItemInt(page, kMaxSlope, entry->GetMaxSlope(), FALSE);
  // The up-down positions have to follow the stored values, because OnEntryUpDown computes the
  // next value from the position the control reports.
  SendMessageA(GetDlgItem(page, kMinSlopeUpDown), UDM_SETPOS, 0, MAKELPARAM(entry->GetMinSlope(), 0));
  SendMessageA(GetDlgItem(page, kMaxSlopeUpDown), UDM_SETPOS, 0, MAKELPARAM(entry->GetMaxSlope(), 0));
  SetText(page, kMinHeight, "%.1f", entry->GetMinHeight());
  SetText(page, kMaxHeight, "%.1f", entry->GetMaxHeight());
  SetText(page, kSink, "%.2f", entry->GetSink());
  SetText(page, kSinkVariance, "%.2f", entry->GetSinkVariance());
  SetText(page, kSizeVariance, "%.3f", entry->GetSizeVariance());
  const uint8_t flags = entry->GetFlags();
  const struct {
    int id;
    uint8_t flag;
  } boxes[] = {{kConform, QRNRegionDataObjectsEditor::kFlagConformToSlope},
               {kVertexColour, QRNRegionDataObjectsEditor::kFlagVertexColour},
               {kSizeSign, QRNRegionDataObjectsEditor::kFlagSizeSign},
               {kSignX, QRNRegionDataObjectsEditor::kFlagSignX},
               {kSignY, QRNRegionDataObjectsEditor::kFlagSignY},
               {kSignZ, QRNRegionDataObjectsEditor::kFlagSignZ},
               {kTreeBox, QRNRegionDataObjectsEditor::kFlagTree},
               {kHugeRockBox, QRNRegionDataObjectsEditor::kFlagHugeRock}};
  for (const auto& box : boxes) {
    CheckDlgButton(page, box.id, (flags & box.flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
    Enable(page, box.id, true);
  }
  // The colour button and the percent bar can be used only while the entry has its vertex colour
  // flag; OnCheckBox switches them in the same way.
  const bool vertexColour = (flags & QRNRegionDataObjectsEditor::kFlagVertexColour) != 0;
  Enable(page, kColourButton, vertexColour);
  InvalidateRect(GetDlgItem(page, kColourButton), nullptr, TRUE);
  HWND bar = GetDlgItem(page, kPercentBar);
  // The range is set before the position because a trackbar limits the position to its range, 0 to
  // 100 by default, and the value may go up to 200.
  SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 200));
  // The top byte of the colour is the percent value and the low 24 bits are the colour itself:
  // 0x64112233 gives 100.
  SendMessageA(bar, TBM_SETPOS, TRUE, LPARAM(entry->GetColour() >> 24));
  Enable(page, kPercentBar, vertexColour);
  SetDlgItemInt(page, kPercentLabel, entry->GetColour() >> 24, FALSE);
  SetDlgItemInt(page, kClustering, entry->GetClustering(), FALSE);
  SendMessageA(GetDlgItem(page, kClusteringUpDown), UDM_SETPOS, 0, MAKELPARAM(entry->GetClustering(), 0));
  int16_t angles[3];
  entry->GetAngleVariance(angles[0], angles[1], angles[2]);
  // Widened through int so that the sign survives: -45 stays -45 when SetDlgItemInt is told that
  // the number is signed.
  SetDlgItemInt(page, kAngleX, UINT(int(angles[0])), TRUE);
  SetDlgItemInt(page, kAngleY, UINT(int(angles[1])), TRUE);
  SetDlgItemInt(page, kAngleZ, UINT(int(angles[2])), TRUE);
  for (int id : {kDensity, kClustering, kMinSlope, kMaxSlope, kMinHeight, kMaxHeight, kSink, kSinkVariance,
                 kSizeVariance, kAngleX, kAngleY, kAngleZ}) {
    Enable(page, id, true);
  }
  for (int id : kEntryUpDowns) Enable(page, id, true);
  // A radius applies only to a bound object, and the parent radius only when the parent is a bound
  // object as well.
  if (entry->IsBoundObject()) {
    SetDlgItemInt(page, kRadius, entry->GetRadius(), FALSE);
    Enable(page, kRadius, true);
    const QRNRegionObject* parent = entry->GetParent();
    if (parent != nullptr && parent->IsBoundObject()) {
      SetDlgItemInt(page, kParentRadius, entry->GetParentRadius(), FALSE);
      Enable(page, kParentRadius, true);
    } else {
      SetDlgItemTextA(page, kParentRadius, "");
      Enable(page, kParentRadius, false);
    }
  } else {
    for (int id : {kRadius, kParentRadius}) {
      SetDlgItemTextA(page, id, "");
      Enable(page, id, false);
    }
  }
  // Moving needs at least one other entry in the same list.
  const bool several = block != nullptr && SiblingsOf(*block, *entry).GetCount() > 1;
  Enable(page, kDown, several);
  Enable(page, kUp, several);
}

QRNRegionObject* EntryOfItem(HWND tree, HTREEITEM item) {
  return reinterpret_cast<QRNRegionObject*>(QRNRegionDataEditorPage::TreeItemParam(tree, item));
}

// No text is passed: OnNotify answers TVN_GETDISPINFO with the editor ID of the entry's form.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, QRNRegionObject* entry) {
  return QRNRegionDataEditorPage::AppendTreeItem(tree, parent, reinterpret_cast<LPARAM>(entry), nullptr);
}

void SelectAndShow(HWND tree, HTREEITEM item) {
  if (tree == nullptr || item == nullptr) return;
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // The selection message makes the tree send TVN_SELCHANGING, which is how OnNotify makes the
  // entry current and fills its controls. A null item changes neither the selection nor the focus.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  SetFocus(tree);
}

// Deleting the items can still move the selection and call SetCurrent on the way. Callers that
// drop the entry therefore clear entry and item after this call, not before it.
void DeleteAllItemsQuietly(HWND tree) {
  PageState& state = State();
  state.tracking = false;
  if (tree != nullptr) SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  state.tracking = true;
}

void SetCurrent(HWND page, HTREEITEM item, QRNRegionObject* entry) {
  PageState& state = State();
  state.item = item;
  state.entry = entry;
  // A null entry does not erase the memory, so the last entry really selected can be found again
  // by LoadPage.
  if (state.tracking && entry != nullptr) state.remembered = entry;
  FillEntryControls(page, entry);
}

bool CheckOut() { return QRNRegionDataEditorPage::CheckOutRegion(true); }

// Rebuilds all items from the block, then selects the one made for the given entry. Old item
// handles are invalid afterwards; the selection supplies the new one.
void RefillTree(QRNRegionDataObjectsEditor& block, const QRNRegionObject* select) {
  PageState& state = State();
  DeleteAllItemsQuietly(state.tree);
  HTREEITEM item = QRNRegionDataObjectsEditor::FillObjectTree(state.tree, block.GetObjects(), nullptr, select);
  SelectAndShow(state.tree, item);
}

void UpdateGenerateButton(HWND page) {
  const QRNRegion* region = RegionWindowContext::GetCurrentRegion();
  // Generating needs a region that is not deleted and has at least one area.
  Enable(page, kGenerate, region != nullptr && !region->IsDeleted() && region->GetAreaCount() > 0);
}

// Forgets the entry, the pending operation and the tree items (the enable box unticked, the page destroyed).
void ResetPageState(HWND) {
  PageState& state = State();
  state.pending = Pending::None;
  // The tree goes first because deleting its items may set entry and item again. The unnamed
  // window parameter is there to fit the callback that HandleCommonControls takes.
  DeleteAllItemsQuietly(state.tree);
  state.entry = nullptr;
  state.item = nullptr;
}

// The new entry for a dropped form takes every setting of an entry of the
// same form elsewhere in the tree, through the setters (so the slopes stay
// inside the new parent's).
void CopySettings(QRNRegionObject& entry, const QRNRegionObject& source) {
  entry.SetDensity(source.GetDensity());
  entry.SetClustering(source.GetClustering());
  // The maximum is set before and after the minimum so that a range can move either way: from 0-10
  // to 40-60 the maximum has to move first, from 50-90 to 10-30 the minimum does. The heights
  // below follow the same pattern.
  entry.SetMaxSlope(source.GetMaxSlope());
  entry.SetMinSlope(source.GetMinSlope());
  entry.SetMaxSlope(source.GetMaxSlope());
  entry.SetFlags(source.GetFlags());
  entry.SetRadius(source.GetRadius());
  entry.SetParentRadius(source.GetParentRadius());
  entry.SetMaxHeight(source.GetMaxHeight());
  entry.SetMinHeight(source.GetMinHeight());
  entry.SetMaxHeight(source.GetMaxHeight());
  entry.SetSink(source.GetSink());
  entry.SetSinkVariance(source.GetSinkVariance());
  entry.SetSizeVariance(source.GetSizeVariance());
  int16_t x = 0, y = 0, z = 0;
  source.GetAngleVariance(x, y, z);
  entry.SetAngleVariance(x, y, z);
  entry.SetColour(source.GetColour());
  // The percent in the top byte has its own setter, apart from the colour.
  entry.SetColourExtra(uint8_t(source.GetColour() >> 24));
}

HTREEITEM HitTestCursor(HWND tree, const POINT& screen) { return QRNRegionDataEditorPage::TreeItemAt(tree, screen); }

bool CursorOverTree(HWND tree, const POINT& screen) { return QRNRegionDataEditorPage::PointOver(tree, screen); }

void SetDropHighlight(HWND tree, HTREEITEM item) { QRNRegionDataEditorPage::SetTreeDropHighlight(tree, item); }

// One usable form is enough to accept the drag; HandleDrop then judges the forms one by one. A
// check result of 0 means usable.
bool AnyDraggedFormUsable() {
  for (QRNForm* form : ObjectWindow::GetDragGroup()) {
    if (QRNRegionObject::CheckRegionObjectForm(form) == 0) return true;
  }
  return false;
}

// The format has to contain exactly one %s, which receives the editor ID. Longer texts are cut to
// the buffer.
void ShowFormBox(const char* format, const QRNForm* form, const char* caption) {
  char text[512];
  std::snprintf(text, sizeof text, format, EditorIDOf(form));
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void DropForm(HWND page, QRNRegionDataObjectsEditor& block, QRNForm* form, const POINT& screen) {
  PageState& state = State();
  HTREEITEM hit = HitTestCursor(state.tree, screen);
  QRNRegionObject* parent = hit != nullptr ? EntryOfItem(state.tree, hit) : nullptr;
  // A drop on empty tree space makes a top-level entry, and the null item then puts the new node
  // at the root.
  if (parent == nullptr) hit = nullptr;
  QRNRegionObjectList& list = parent != nullptr ? parent->GetChildren() : block.GetObjects();
  auto made = std::make_unique<QRNRegionObject>(parent, form, uint16_t(0x8000));
  // The search runs before the new entry is added, so it cannot find the new entry itself.
  if (const QRNRegionObject* same = block.GetObjects().FindByFormID(form->GetFormID())) CopySettings(*made, *same);
  // The plain pointer is taken before ownership moves into the list and is used only after Add has
  // succeeded.
  QRNRegionObject* entry = made.get();
  if (!list.Add(std::move(made))) {
    ShowFormBox("Object \"%s\" could not be added to the list.", form, "Object Can't Be Added To The List");
    return;
  }
  // The first top-level entry rebuilds the whole tree; later ones only append a node under the
  // item they were dropped on.
  if (&list == &block.GetObjects() && list.GetCount() <= 1) {
    RefillTree(block, entry);
  } else {
    HTREEITEM item = InsertItem(state.tree, hit, entry);
    SelectAndShow(state.tree, item);
  }
  CheckOut();
  (void)page;
}

void HandleDrop(HWND page, QRNRegionDataObjectsEditor& block, LPARAM lParam) {
  PageState& state = State();
  const POINT screen = QRNRegionDataEditorPage::DropPoint(lParam);
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // A drop outside the tree leaves the drag group as it is; a drop on the tree empties the group
  // at the end.
  if (!CursorOverTree(state.tree, screen)) return;
  SetDropHighlight(state.tree, nullptr);
  // Works on a copy, because the message boxes below keep dispatching messages while the loop is
  // running.
  const std::vector<QRNForm*> forms = group.GetObjects();
  for (QRNForm* form : forms) {
    switch (QRNRegionObject::CheckRegionObjectForm(form)) {
      case 0:
        DropForm(page, block, form, screen);
        break;
      case 2:
        ShowFormBox("Object %s has been deleted.", form, "Object Already Deleted");
        break;
      case 6:
        ShowFormBox(
            "Object %s doesn't support 3D data, and the Object generation system doesn't support that at this time.",
            form, "Object Can't Be Generated");
        break;
      case 7:
        ShowFormBox("Object %s does support 3D data, but there is no model associated with the Object yet.", form,
                    "Object Can't Be Generated");
        break;
      // Forms refused for other reasons are skipped without a message, and the loop goes on with
      // the next form.
      default:
        break;
    }
  }
  group.Clear(false);
  InvalidateRect(state.tree, nullptr, TRUE);
  UpdateWindow(page);
}

// The answer to a drop query: 1 when a dragged form could become an entry here.
LRESULT HandleDropQuery() {
  PageState& state = State();
  POINT screen{};
  GetCursorPos(&screen);
  // The highlight is removed on refusal too, so that it does not stay behind when the cursor
  // leaves the tree.
  if (!CursorOverTree(state.tree, screen) || !AnyDraggedFormUsable()) {
    SetDropHighlight(state.tree, nullptr);
    return 0;
  }
  HTREEITEM hit = HitTestCursor(state.tree, screen);
  const QRNForm* first = ObjectWindow::GetDragGroup().GetFirst();
  const bool landTexture = first != nullptr && first->GetFormType() == kFormTypeLTEX;
  // The item under the cursor is highlighted as the coming parent, except when the first dragged
  // form is a land texture; the answer is 1 in that case as well.
  SetDropHighlight(state.tree,
                   hit != nullptr && EntryOfItem(state.tree, hit) != nullptr && !landTexture ? hit : nullptr);
  return 1;
}

void DeleteCurrent(HWND page) {
  PageState& state = State();
  if (state.entry == nullptr || state.item == nullptr) return;
  // A cut has set its own reason already and must keep it, so only None becomes Delete.
  if (state.pending == Pending::None) state.pending = Pending::Delete;
  // The block changes inside this call: the tree sends TVN_DELETEITEM before it returns, and
  // OnItemDeleted removes the entry.
  SendMessageA(state.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(state.item));
  // A delete the tree did not report does nothing.
  state.pending = Pending::None;
  state.entry = nullptr;
  state.item = nullptr;
  EmptyEntryControls(page);
}

// TVN_DELETEITEM of the current item: the delete or cut the popup started.
void OnItemDeleted(HWND page, QRNRegionDataObjectsEditor& block, const NMTREEVIEWA& change) {
  PageState& state = State();
  // Deleting a node also reports its child nodes. Only the current item counts, and since the
  // reason and the entry are cleared below, the other reports of the same delete fall out here.
  if (state.pending == Pending::None || state.entry == nullptr || change.itemOld.hItem != state.item) return;
  QRNRegionObject* entry = state.entry;
  if (state.pending == Pending::Cut) {
    EnableMenuItem(state.popup, kPaste, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(state.popup, kCut, MF_BYCOMMAND | MF_ENABLED);
    // The clone has to be made before Remove, while the entry and its children still exist. It has
    // no parent until Paste gives it one.
    state.clipboard = entry->Clone(nullptr, true);
  }
  SiblingsOf(block, *entry).Remove(entry);
  // Otherwise a later entry allocated at the same address would be taken for the removed one and
  // selected.
  if (state.remembered == entry) state.remembered = nullptr;
  state.entry = nullptr;
  CheckOut();
  state.pending = Pending::None;
  EmptyEntryControls(page);
}

void Paste(HWND page, QRNRegionDataObjectsEditor& block) {
  PageState& state = State();
  if (state.clipboard != nullptr && state.entry != nullptr) {
    // The cut entry is moved, not copied, and becomes a child of the current entry. Its parent is
    // set before Add, and the plain pointer is kept so the refilled tree can select it.
    std::unique_ptr<QRNRegionObject> pasted = std::move(state.clipboard);
    QRNRegionObject* entry = pasted.get();
    pasted->SetParent(state.entry);
    if (state.entry->GetChildren().Add(std::move(pasted))) {
      RefillTree(block, entry);
      CheckOut();
    }
  }
  // A cut serves one paste at most: the clipboard is emptied and the command greyed even when
  // nothing could be inserted.
  state.clipboard.reset();
  EnableMenuItem(state.popup, kPaste, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(state.popup, kCut, MF_BYCOMMAND | MF_ENABLED);
  (void)page;
}

void MoveCurrent(HWND page, QRNRegionDataObjectsEditor& block, bool down) {
  PageState& state = State();
  if (state.entry == nullptr) return;
  SendMessageA(state.tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(state.item));
  QRNRegionObject* entry = state.entry;
  QRNRegionObjectList& siblings = SiblingsOf(block, *entry);
  // The move stays within the entry's own list. When the list reports no move, the tree is not
  // rebuilt and the region not checked out.
  const bool moved = down ? siblings.MoveDown(entry) : siblings.MoveUp(entry);
  if (!moved) return;
  entry->Propagate();
  RefillTree(block, entry);
  CheckOut();
  (void)page;
}

void ResetRadius(HWND page) {
  PageState& state = State();
  QRNRegionObject* entry = state.entry;
  if (entry == nullptr) return;
  const float dx = entry->GetObjectExtent(true, false);
  const float dy = entry->GetObjectExtent(false, true);
  // Half the diagonal of the object's extents, cut to whole units: 300 by 400 has a diagonal of
  // 500 and gives 250.
  const uint16_t radius = uint16_t(int32_t(std::sqrt(dx * dx + dy * dy)) / 2);
  if (entry->SetRadius(radius)) CheckOut();
  // Shows what the entry holds now, so a refused radius puts the old number back.
  SetDlgItemInt(page, kRadius, entry->GetRadius(), FALSE);
}

// Copy the objects block from another region, after a question; the block stays removed when the picker is cancelled.
void CopyFromRegion(HWND page, QRNRegionDataObjectsEditor& block) {
  PageState& state = State();
  QRNRegion* region = RegionWindowContext::GetCurrentRegion();
  if (region == nullptr) return;
  if (MessageBoxA(RegionWindowContext::GetTopLevelWindow(),
                  "This will clear any existing object data.\r\nDo you wish to continue?", "Are you sure?",
                  MB_YESNO) != IDYES) {
    return;
  }
  region->TryCheckOut();
  // The altered mark, not a return value, decides whether the check-out worked. Up to this point
  // the block is unchanged.
  if (!region->IsAltered()) {
    MessageBoxA(RegionWindowContext::GetTopLevelWindow(), "Failed to check out region.", "Failed", MB_OK);
    return;
  }
  (void)block;
  // The tree is emptied while its entries still exist, because its items point at them. ClearPage
  // then drops the block as current data before the block is deleted.
  DeleteAllItemsQuietly(state.tree);
  state.entry = nullptr;
  state.item = nullptr;
  QRNRegionDataObjectsEditor::ClearPage(page);
  // The block (this object) is deleted here: nothing below touches it.
  region->GetDataList().RemoveByType(QRNRegionData::kObjects);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegionList* regions = handler != nullptr ? handler->GetRegionList() : nullptr;
  if (regions == nullptr) return;
  QXTArray<QRNForm*> candidates;
  for (uint32_t i = 0; i < regions->GetCount(); ++i) {
    if (QRNForm* other = regions->GetAt(i)) candidates.Add(other);
  }
  auto* chosen =
      dynamic_cast<QRNRegion*>(QRNDialog::ShowFormSelectionDialog(page, region, &candidates, nullptr, nullptr, false));
  if (chosen == nullptr) return;
  // Only a region that has an editor objects block can be a source; otherwise the current region
  // is left without one.
  auto* source = dynamic_cast<QRNRegionDataObjectsEditor*>(chosen->GetDataList().FindByType(QRNRegionData::kObjects));
  if (source == nullptr) return;
  // The clone goes to this region, and the source region keeps its own block. LoadPage then binds
  // the page to the new block.
  QRNRegionData* added = region->GetDataList().Add(source->Clone());
  if (added != nullptr) QRNRegionDataObjectsEditor::LoadPage(page, added);
}

void ChooseColour(HWND page) {
  PageState& state = State();
  QRNRegionObject* entry = state.entry;
  if (entry == nullptr || (entry->GetFlags() & QRNRegionDataObjectsEditor::kFlagVertexColour) == 0) return;
  CHOOSECOLORA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = page;
  // The dialog takes a plain colour, so the percent byte is masked out. CC_RGBINIT makes it open
  // with this colour.
  dialog.rgbResult = entry->GetColour() & 0x00FFFFFFu;
  dialog.lpCustColors = QRNColorControl::GetCustomColors();
  dialog.Flags = CC_FULLOPEN | CC_RGBINIT;
  // Cancelling returns zero, and the entry and the region stay as they were.
  if (!ChooseColorA(&dialog)) return;
  entry->SetColour(dialog.rgbResult);
  InvalidateRect(GetDlgItem(page, kColourButton), nullptr, TRUE);
  CheckOut();
}

// An edit of the current entry lost the focus: the value goes through its setter.
void OnEditDone(HWND page, int id) {
  QRNRegionObject* entry = State().entry;
  if (entry == nullptr) return;
  float value = 0.0f;
  uint32_t number = 0;
  bool accepted = false;
  switch (id) {
    case kDensity:
      accepted = ReadFloat(page, id, value) && entry->SetDensity(value);
      break;
    case kClustering:
      // The limit is tested before the cast, since a typed 300 would otherwise wrap to 44. The
      // 16-bit radii are guarded in the same way.
      accepted = ReadUnsigned(page, id, number) && number <= 255 && entry->SetClustering(uint8_t(number));
      break;
    case kParentRadius:
      accepted = ReadUnsigned(page, id, number) && number <= 0xFFFF && entry->SetParentRadius(uint16_t(number));
      break;
    case kMaxSlope:
      accepted = ReadUnsigned(page, id, number) && number <= 255 && entry->SetMaxSlope(uint8_t(number));
      break;
    case kMinSlope:
      accepted = ReadUnsigned(page, id, number) && number <= 255 && entry->SetMinSlope(uint8_t(number));
      break;
    case kRadius:
      accepted = ReadUnsigned(page, id, number) && number <= 0xFFFF && entry->SetRadius(uint16_t(number));
      break;
    case kMinHeight:
      accepted = ReadFloat(page, id, value) && entry->SetMinHeight(value);
      break;
    case kMaxHeight:
      accepted = ReadFloat(page, id, value) && entry->SetMaxHeight(value);
      break;
    case kSink:
      if (ReadFloat(page, id, value)) {
        entry->SetSink(value);
        CheckOut();
      }
      return;
    case kSinkVariance:
      if (ReadFloat(page, id, value)) {
        entry->SetSinkVariance(value);
        CheckOut();
      }
      return;
    case kSizeVariance:
      // An unchanged number is ignored. A new one is shown again from the entry, so the edit
      // displays what the setter kept.
      if (ReadFloat(page, id, value) && value != entry->GetSizeVariance()) {
        entry->SetSizeVariance(value);
        SetText(page, id, "%.3f", entry->GetSizeVariance());
        CheckOut();
      }
      return;
    case kAngleX:
    case kAngleY:
    case kAngleZ: {
      // The three angles are stored together, whichever edit lost the focus. Writing them back
      // shows the result: an empty field turns into 0 and 200 turns into 180.
      entry->SetAngleVariance(ReadAngle(page, kAngleX), ReadAngle(page, kAngleY), ReadAngle(page, kAngleZ));
      int16_t angles[3];
      entry->GetAngleVariance(angles[0], angles[1], angles[2]);
      SetDlgItemInt(page, kAngleX, UINT(int(angles[0])), TRUE);
      SetDlgItemInt(page, kAngleY, UINT(int(angles[1])), TRUE);
      SetDlgItemInt(page, kAngleZ, UINT(int(angles[2])), TRUE);
      CheckOut();
      return;
    }
    default:
      return;
  }
  if (accepted) {
    entry->Propagate();
    CheckOut();
  }
}

// Replaces the bits inside the mask and keeps the others: flags 1011 with mask 0011 and bits 0001
// give 1001.
void SetFlagBits(QRNRegionObject& entry, uint8_t mask, uint8_t bits) {
  entry.SetFlags(uint8_t((entry.GetFlags() & ~mask) | (bits & mask)));
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Returns true for an entry box even when no entry is selected, which ends the handling of the
// click. False means the id is not an entry box, and HandlePageMessage goes on to its buttons and
// popup commands.
bool OnCheckBox(HWND page, int id) {
  QRNRegionObject* entry = State().entry;
  using Editor = QRNRegionDataObjectsEditor;
  switch (id) {
    case kSizeSign:
    case kSignX:
    case kSignY:
    case kSignZ:
      if (entry == nullptr) return true;
      // The four sign boxes are read again as a group, so the flags match the page whichever box
      // was clicked. The tree and huge rock boxes do the same as a pair.
      SetFlagBits(
          *entry, Editor::kFlagSizeSign | Editor::kFlagSignX | Editor::kFlagSignY | Editor::kFlagSignZ,
          uint8_t((Checked(page, kSizeSign) ? Editor::kFlagSizeSign : 0) |
                  (Checked(page, kSignX) ? Editor::kFlagSignX : 0) | (Checked(page, kSignY) ? Editor::kFlagSignY : 0) |
                  (Checked(page, kSignZ) ? Editor::kFlagSignZ : 0)));
      break;
    case kConform:
      if (entry == nullptr) return true;
      SetFlagBits(*entry, Editor::kFlagConformToSlope, Checked(page, kConform) ? Editor::kFlagConformToSlope : 0);
      break;
    case kTreeBox:
    case kHugeRockBox:
      if (entry == nullptr) return true;
      SetFlagBits(*entry, Editor::kFlagTree | Editor::kFlagHugeRock,
                  uint8_t((Checked(page, kTreeBox) ? Editor::kFlagTree : 0) |
                          (Checked(page, kHugeRockBox) ? Editor::kFlagHugeRock : 0)));
      break;
    case kVertexColour: {
      if (entry == nullptr) return true;
      const bool on = Checked(page, kVertexColour);
      // A click that leaves the flag as it was must not check out the region.
      if (on == ((entry->GetFlags() & Editor::kFlagVertexColour) != 0)) return true;
      SetFlagBits(*entry, Editor::kFlagVertexColour, on ? Editor::kFlagVertexColour : 0);
      Enable(page, kColourButton, on);
      InvalidateRect(GetDlgItem(page, kColourButton), nullptr, TRUE);
      SendMessageA(GetDlgItem(page, kPercentBar), TBM_SETRANGE, TRUE, MAKELPARAM(0, 200));
      Enable(page, kPercentBar, on);
      break;
    }
    default:
      return false;
  }
  CheckOut();
  return true;
}

// An entry up-down: the proposed value goes through the setter; a refused
// step does not move the control. True when the value was stored.
bool OnEntryUpDown(NMUPDOWN& change) {
  QRNRegionObject* entry = State().entry;
  if (entry == nullptr) {
    change.iDelta = 0;
    return false;
  }
  // UDN_DELTAPOS arrives before the control moves, so the coming value is position plus step: 40
  // with a step of 5 proposes 45.
  const uint8_t proposed = uint8_t(change.iPos + change.iDelta);
  bool accepted = false;
  switch (change.hdr.idFrom) {
    case kClusteringUpDown:
      accepted = entry->SetClustering(proposed);
      break;
    case kMaxSlopeUpDown: {
      const uint8_t before = entry->GetMaxSlope();
      accepted = entry->SetMaxSlope(proposed);
      // The setter may store something other than the proposal. If a step from 40 to 45 is stored
      // as 42, the step becomes 2, and the control ends on the stored value.
      if (accepted) change.iDelta = int(entry->GetMaxSlope()) - int(before);
      break;
    }
    case kMinSlopeUpDown: {
      const uint8_t before = entry->GetMinSlope();
      accepted = entry->SetMinSlope(proposed);
      if (accepted) change.iDelta = int(entry->GetMinSlope()) - int(before);
      break;
    }
    default:
      break;
  }
  if (accepted) {
    CheckOut();
  } else {
    // A zero step keeps the control where it is, in line with the unchanged entry.
    change.iDelta = 0;
  }
  entry->Propagate();
  return accepted;
}

// A dialog procedure hands back a message's result through DWLP_MSGRESULT, and Windows uses it
// only when the procedure also returns true.
void SetResult(HWND page, LRESULT result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

bool OnNotify(HWND page, QRNRegionDataObjectsEditor& block, NMHDR* header) {
  PageState& state = State();
  if (header == nullptr) return false;
  if (int(header->idFrom) == kTree) {
    switch (header->code) {
      case TVN_SELCHANGINGA: {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
        // Uses the new item of the notification, because the tree's own selection has not changed
        // yet. The FALSE result below allows the change.
        SetCurrent(page, change->itemNew.hItem, reinterpret_cast<QRNRegionObject*>(change->itemNew.lParam));
        SetResult(page, FALSE);
        return true;
      }
      case NM_RCLICK: {
        POINT screen{};
        GetCursorPos(&screen);
        // A right click does not select the node by itself, so the entry under the cursor is made
        // current first. The popup's commands then act on it when they come back to the page as
        // WM_COMMAND.
        HTREEITEM item = HitTestCursor(state.tree, screen);
        QRNRegionObject* entry = EntryOfItem(state.tree, item);
        if (entry != nullptr) {
          SetCurrent(page, item, entry);
          TrackPopupMenu(state.popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, page, nullptr);
        } else {
          EmptyEntryControls(page);
        }
        return true;
      }
      case TVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
        const auto* entry = reinterpret_cast<const QRNRegionObject*>(info->item.lParam);
        if ((info->item.mask & TVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
          std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s",
                        entry != nullptr ? EditorIDOf(entry->GetObject()) : "");
        }
        if ((info->item.mask & TVIF_CHILDREN) != 0) {
          // The child count is answered on demand, so the expand button follows the entry's
          // children as they are added and removed.
          info->item.cChildren = entry != nullptr && entry->GetChildren().GetCount() > 0 ? 1 : 0;
        }
        return true;
      }
      case TVN_DELETEITEMA:
        OnItemDeleted(page, block, *reinterpret_cast<const NMTREEVIEWA*>(header));
        return true;
      default:
        return false;
    }
  }
  if (header->code == UDN_DELTAPOS) {
    auto& change = *reinterpret_cast<NMUPDOWN*>(header);
    // The edits show what was stored (the up-downs do not write their buddies).
    if (int(header->idFrom) == kControls.priorityUpDown) {
      if (QRNRegionDataEditorPage::StepPriority(block, change)) {
        SetDlgItemInt(page, kControls.priority, block.GetPriority(), FALSE);
      }
    } else if (OnEntryUpDown(change) && state.entry != nullptr) {
      // All three edits are refreshed, not just the one stepped.
      SetDlgItemInt(page, kClustering, state.entry->GetClustering(), FALSE);
      SetDlgItemInt(page, kMinSlope, state.entry->GetMinSlope(), FALSE);
      SetDlgItemInt(page, kMaxSlope, state.entry->GetMaxSlope(), FALSE);
    }
    if (state.entry != nullptr) state.entry->Propagate();
    return true;
  }
  if (int(header->idFrom) == kPercentBar) {
    const int position = int(SendMessageA(GetDlgItem(page, kPercentBar), TBM_GETPOS, 0, 0));
    // The value is stored once, when the mouse lets go of the bar, rather than for each step of
    // the drag.
    if (header->code == NM_RELEASEDCAPTURE && state.entry != nullptr) {
      state.entry->SetColourExtra(uint8_t(position < 0 ? 0 : (position > 200 ? 200 : position)));
      CheckOut();
      return true;
    }
    if (header->code == NM_CUSTOMDRAW) {
      // The bar asks for custom drawing whenever it repaints, which keeps the label in step during
      // a drag. Returning false leaves the drawing to the control.
      SetDlgItemInt(page, kPercentLabel, UINT(position), FALSE);
      return false;
    }
  }
  return false;
}

}  // namespace

QRNRegionDataObjectsEditor::~QRNRegionDataObjectsEditor() {
  PageState& state = State();
  if (state.brush != nullptr) DeleteObject(state.brush);
  state.brush = nullptr;
  // The page state may still point into this block's entries, so it is cleared here. The cast in
  // CurrentBlock still succeeds, because the object keeps this class until its destructor body has
  // finished.
  if (CurrentBlock() == this) {
    state.entry = nullptr;
    state.item = nullptr;
    SetCurrentData(nullptr);
  }
}

std::unique_ptr<QRNRegionData> QRNRegionDataObjectsEditor::Clone() const {
  std::unique_ptr<QRNRegionData> copy = QRNTRegionDataEditor::Clone();
  // The flag is copied on top of the base clone. The cast relies on the base class making the copy
  // as this same editor class.
  static_cast<QRNRegionDataObjectsEditor&>(*copy).SetFlag(GetFlag());
  return copy;
}

void QRNRegionDataObjectsEditor::RemoveForm(QRNForm* form) {
  HWND page = RegionWindowContext::GetPageWindow();
  // Worked out before ClearPage, which resets the current data and would make the comparison below
  // false.
  const bool open = page != nullptr && RegionWindowContext::GetPageDataType() == kDataType && CurrentBlock() == this;
  if (open) {
    // Removing the form can destroy entries that the tree items and the state point at, so the
    // page lets go of them first and is loaded again afterwards. The remembered entry is selected
    // again if it survived.
    DeleteAllItemsQuietly(State().tree);
    State().entry = nullptr;
    State().item = nullptr;
    ClearPage(page);
  }
  QRNRegionDataObjects::RemoveForm(form);
  if (open) LoadPage(page, this);
}

QRNRegionObject* QRNRegionDataObjectsEditor::GetCurrentEntry() { return State().entry; }

// Appends depth first under the given parent without emptying the tree, so callers that refill
// have to clear it first. Returns the node made for find at whatever depth it sits, or null when
// find is null or not in the list.
HTREEITEM QRNRegionDataObjectsEditor::FillObjectTree(HWND tree, const QRNRegionObjectList& list, HTREEITEM parent,
                                                     const QRNRegionObject* find) {
  HTREEITEM found = nullptr;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    QRNRegionObject* entry = list.GetAt(i);
    HTREEITEM item = InsertItem(tree, parent, entry);
    if (entry == find) found = item;
    if (HTREEITEM inner = FillObjectTree(tree, entry->GetChildren(), item, find)) found = inner;
  }
  return found;
}

bool QRNRegionDataObjectsEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<QRNRegionDataObjectsEditor*>(data);
  if (block == nullptr) return false;
  PageState& state = State();
  SetCurrentData(block);
  // Has to come before the tree is filled: it looks up the tree window, drops the old entry and
  // clipboard, and loads the popup menu.
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  QRNRegionDataEditorPage::LoadCommonControls(kControls, page, *block);
  Enable(page, kTree, true);
  SendMessageA(GetDlgItem(page, kDensity), EM_LIMITTEXT, 16, 0);
  // The low word is the upper limit and the high word the lower one, so clustering runs from 0 to
  // 100 and the slopes from 0 to 90.
  SendMessageA(GetDlgItem(page, kClusteringUpDown), UDM_SETRANGE, 0, MAKELPARAM(100, 0));
  SendMessageA(GetDlgItem(page, kMinSlopeUpDown), UDM_SETRANGE, 0, MAKELPARAM(90, 0));
  SendMessageA(GetDlgItem(page, kMaxSlopeUpDown), UDM_SETRANGE, 0, MAKELPARAM(90, 0));
  EmptyEntryControls(page);
  Enable(page, kCopyFromRegion, true);
  HTREEITEM item = FillObjectTree(state.tree, block->GetObjects(), nullptr, state.remembered);
  UpdateGenerateButton(page);
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  // Done last, with the page visible, because it also gives the focus to the tree. The selection
  // fills the entry controls that were emptied above.
  SelectAndShow(state.tree, item);
  return true;
}

// The tree is disabled but keeps its items. RemoveForm, CopyFromRegion and the WM_DESTROY handling
// empty it before they call this.
void QRNRegionDataObjectsEditor::ClearPage(HWND page) {
  SetCurrentData(nullptr);
  QRNRegionDataEditorPage::ClearCommonControls(kControls, page);
  Enable(page, kTree, false);
  EmptyEntryControls(page);
  for (int id :
       {kDown, kUp, kGenerate, kCopyFromRegion, kConform, kVertexColour, kColourButton, kTreeBox, kHugeRockBox}) {
    Enable(page, id, false);
  }
}

bool QRNRegionDataObjectsEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState& state = State();
  // The brush from the last colour request has done its work once another message arrives, so at
  // most one brush exists at a time.
  if (state.brush != nullptr) {
    DeleteObject(state.brush);
    state.brush = nullptr;
  }
  switch (message) {
    case WM_INITDIALOG:
      // The page can be initialised again for another block, so the previous menu is destroyed
      // before a new one is loaded.
      if (state.menu != nullptr) DestroyMenu(state.menu);
      state.entry = nullptr;
      state.item = nullptr;
      state.pending = Pending::None;
      // A cut entry does not carry over to the block loaded next, which is also why Paste starts
      // out greyed below.
      state.clipboard.reset();
      state.menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupMenu));
      state.popup = state.menu != nullptr ? GetSubMenu(state.menu, 0) : nullptr;
      state.tree = GetDlgItem(page, kTree);
      state.topLevel = GetParent(GetParent(page));
      SetFocus(GetDlgItem(page, kControls.enable));
      ShowWindow(page, SW_SHOW);
      UpdateWindow(page);
      SendMessageA(page, kUpdateGenerateMessage, 0, 0);
      EnableMenuItem(state.popup, kPaste, MF_BYCOMMAND | MF_GRAYED);
      EnableMenuItem(state.popup, kCut, MF_BYCOMMAND | MF_ENABLED);
      return true;
    case WM_PAINT:
      // The region's areas may have changed since the last look, so painting refreshes the
      // Generate button. The false result leaves the painting itself to the dialog.
      SendMessageA(page, kUpdateGenerateMessage, 0, 0);
      return false;
    case kUpdateGenerateMessage:
      UpdateGenerateButton(page);
      return true;
    case WM_DESTROY:
      // Taking the focus away makes an edit that still has it send EN_KILLFOCUS, so a typed value
      // is stored while the entry is still known. It has to stay ahead of ResetPageState.
      SetFocus(nullptr);
      ResetPageState(page);
      if (state.menu != nullptr) DestroyMenu(state.menu);
      state.menu = nullptr;
      state.popup = nullptr;
      ClearPage(page);
      state.clipboard.reset();
      state.tree = nullptr;
      return true;
    case kDropQueryMessage:
      SetResult(page, HandleDropQuery());
      return true;
    case kDropMessage:
      HandleDrop(page, *this, lParam);
      return true;
    case WM_NOTIFY:
      return OnNotify(page, *this, reinterpret_cast<NMHDR*>(lParam));
    case WM_CTLCOLORBTN: {
      if (reinterpret_cast<HWND>(lParam) != GetDlgItem(page, kColourButton)) return false;
      const QRNRegionObject* entry = state.entry;
      const bool coloured = entry != nullptr && (entry->GetFlags() & kFlagVertexColour) != 0;
      // The low 24 bits are the button's colour; it is white when no entry is selected or the
      // entry has no vertex colour.
      state.brush = CreateSolidBrush(coloured ? (entry->GetColour() & 0x00FFFFFFu) : 0x00FFFFFFu);
      SetResult(page, reinterpret_cast<LRESULT>(state.brush));
      return true;
    }
    case WM_COMMAND:
      break;
    default:
      return false;
  }
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Handled ahead of the rest because unticking deletes this block. ResetPageState is passed along
  // so the tree and the state can let go of the entries.
  if (id == kControls.enable && code == BN_CLICKED) {
    // The block is deleted by the common handling; nothing here touches it afterwards.
    return QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam,
                                                         &ResetPageState);
  }
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam, nullptr)) {
    return true;
  }
  if (code == EN_KILLFOCUS) {
    OnEditDone(page, id);
    return true;
  }
  // Menu commands also arrive with a zero high word, the same as BN_CLICKED. They pass through
  // here because OnCheckBox returns false for ids it does not know.
  if (code == BN_CLICKED && OnCheckBox(page, id)) return true;
  switch (id) {
    case kColourButton:
      ChooseColour(page);
      return true;
    case kDown:
    case kUp:
      MoveCurrent(page, *this, id == kDown);
      return true;
    case kGenerate:
    case kRemoveGenerated:
      // Generating and removing are left to the top-level window, which receives the same command
      // id.
      if (state.topLevel != nullptr) SendMessageA(state.topLevel, WM_COMMAND, WPARAM(id), 0);
      return true;
    case kCopyFromRegion:
      CopyFromRegion(page, *this);
      return true;
    default:
      break;
  }
  if (code != 0) return false;
  switch (id) {
    case kResetRadius:
      ResetRadius(page);
      return true;
    case kCut:
      state.clipboard.reset();
      // Set before DeleteCurrent, which would otherwise mark this as a plain delete; OnItemDeleted
      // then puts a clone on the emptied clipboard.
      state.pending = Pending::Cut;
      EnableMenuItem(state.popup, kPaste, MF_BYCOMMAND | MF_ENABLED);
      EnableMenuItem(state.popup, kCut, MF_BYCOMMAND | MF_ENABLED);
      DeleteCurrent(page);
      return true;
    case kDelete:
      DeleteCurrent(page);
      return true;
    case kPaste:
      Paste(page, *this);
      return true;
    default:
      return false;
  }
}

// Returns true when the user answers anything but Yes, meaning that generation should stop.
// Passing the same handled list for several cells asks about a region once for all of them;
// without one, a local list covers this cell alone.
bool QRNRegionDataObjectsEditor::CheckZeroRadius(QRNObjectCELL* cell, QRNRegionList* handled) {
  if (cell == nullptr) return false;
  QRNRegionList local;
  if (handled == nullptr) handled = &local;
  QRNRegionList* regions = cell->GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    auto* region = dynamic_cast<QRNRegion*>(regions->GetAt(i));
    if (region == nullptr || region->IsDeleted() || handled->Contains(region)) continue;
    // Recorded before the check, so regions without an objects block or without a zero radius are
    // not searched again for the next cell.
    handled->AddRegion(region);
    auto* block = dynamic_cast<QRNRegionDataObjects*>(region->GetDataList().FindByType(kDataType));
    const QRNRegionObject* found = block != nullptr ? block->GetObjects().FindZeroRadius() : nullptr;
    if (found == nullptr) continue;
    const std::string text = ZeroRadiusText(*region, *found);
    if (MessageBoxA(RegionWindowContext::GetTopLevelWindow(), text.c_str(),
                    "Region Object Generation - Zero Radius Found", MB_YESNO) != IDYES) {
      return true;
    }
  }
  return false;
}

// Names the region, the entry found and then its parents outwards, so an entry A under B under C
// reads as A <- B <- C, each with its form ID. Missing forms show an empty name and ID 0.
std::string QRNRegionDataObjectsEditor::ZeroRadiusText(const QRNRegion& region, const QRNRegionObject& entry) {
  char line[512];
  const QRNForm* form = entry.GetObject();
  std::snprintf(line, sizeof line, "The region \"%s\" (%08X) has at least one object:\n\"%s\"(%08X)",
                region.GetEditorID().c_str(), region.GetFormID(), EditorIDOf(form),
                form != nullptr ? form->GetFormID() : 0u);
  // The buffer is used again for the parents, so it limits one piece at a time and not the depth
  // of the chain.
  std::string text = line;
  // Entries form a tree owned top-down, so the parent chain ends.
  for (const QRNRegionObject* parent = entry.GetParent(); parent != nullptr; parent = parent->GetParent()) {
    const QRNForm* parentForm = parent->GetObject();
    std::snprintf(line, sizeof line, " <- \"%s\"(%08X)", EditorIDOf(parentForm),
                  parentForm != nullptr ? parentForm->GetFormID() : 0u);
    text += line;
  }
  text +=
      "\nthat has a zero GenerateNear or Parent radius.  If you continue, a size of 32 units will be used.  Do you "
      "still wish to generate?";
  return text;
}

RegionGenerationStatistics& QRNRegionDataObjectsEditor::GetGenerationStatistics() {
  // One set of counters shared by all callers. The counts add up over several runs unless
  // ResetGenerationStatistics is called before a new one.
  static RegionGenerationStatistics statistics;
  return statistics;
}

void QRNRegionDataObjectsEditor::ResetGenerationStatistics() {
  GetGenerationStatistics() = RegionGenerationStatistics();
}

std::string QRNRegionDataObjectsEditor::GenerationReportText() {
  const RegionGenerationStatistics& s = GetGenerationStatistics();
  // The fixed text is about 120 characters and six 32-bit numbers need at most 11 each, so the
  // report fits the buffer.
  char text[256];
  std::snprintf(text, sizeof text,
                "Objects Generated: %i \n\nNot Generated:\nDue to Height: %i\nDue to Slope: %i\nDue to Bounds: "
                "%i\nDue to Texture: %i\nDue to Bad Data: %i\n\n",
                s.generated, s.height, s.slope, s.bounds, s.texture, s.badData);
  return text;
}

void QRNRegionDataObjectsEditor::ShowGenerationReport() {
  MessageBoxA(RegionWindowContext::GetTopLevelWindow(), GenerationReportText().c_str(), "Generation Complete", MB_OK);
}
