// The tree view control ("SysTreeView32"): items with parents, item data and
// callback texts (TVN_GETDISPINFO), sorted insertion, expand and collapse,
// the caret selection with TVN_SELCHANGING/TVN_SELCHANGED, headless geometry
// (rows, hit tests with the button area), mouse and keyboard input, drag
// start, insert mark, label editing and custom draw.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32RowScroll.h"
#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

using namespace Win32Internal;

namespace {

// Room offered to the parent for a callback text, terminator included. A parent that points
// pszText at a string of its own is not bound by it.
constexpr int kTextBufferSize = 260;

// One item, owned by its parent's children vector. The unique_ptr keeps a node's address fixed
// while siblings are inserted or sorted, so raw Node pointers hold until DeleteNode erases the
// item.
struct Node {
  HTREEITEM handle = nullptr;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  std::string text;
  // When set, the text field is empty and NodeText asks the parent window each time a text is
  // needed.
  bool isTextCallback = false;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = 0;  // cChildren as given (I_CHILDRENCALLBACK, 0, 1)
  // Tells a cChildren of 0 given by the caller from one that was not given at all.
  bool hasChildrenFlag = false;
  // TVIS_* bits. TVIS_SELECTED is kept in step with m_caret by Select; insertion and TVM_SETITEM
  // mask it out.
  UINT state = 0;
  LPARAM lParam = 0;
};

// The data of one control, attached to its window at WM_NCCREATE. Members that point to nodes must
// be cleared when the node goes, which DeleteNode does for the caret, drop target, insert mark and
// drag candidate.
class TreeViewState : public ControlState {
 public:
  // Hidden root that holds the top-level items. It has no parent, no handle and no entry in
  // m_nodes, and it is not a row.
  Node m_root;
  // Finds the node for a handle. Handles that arrive in messages are looked up here instead of
  // being used as pointers, so a deleted item's handle gives null.
  std::unordered_map<uintptr_t, Node*> m_nodes;
  // Handles are numbers from a counter, not addresses: 0x100000, then 0x100008 and so on. Deleting
  // an item does not give its number back, so an old handle does not come to name a newer item.
  uintptr_t m_nextHandle = 0x100000;
  Node* m_caret = nullptr;
  Node* m_dropTarget = nullptr;
  Node* m_insertMark = nullptr;
  bool m_isInsertMarkAfter = false;
  int m_top = 0;  // index of the first visible row
  int m_indent = 19;
  int m_itemHeight = 16;
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_stateImages = nullptr;
  // (COLORREF)-1 is what the colour messages return until a colour has been set.
  COLORREF m_backColour = (COLORREF)-1;
  COLORREF m_textColour = (COLORREF)-1;
  // The item under a left press that may still turn into a drag. It is cleared when the drag
  // starts, the button is released or the item is deleted.
  Node* m_dragCandidate = nullptr;
  POINT m_dragStart{0, 0};
  bool m_isLeftDown = false;
  Win32Internal::RowThumbDrag m_thumbDrag;
  HWND m_editControl = nullptr;
  Node* m_editNode = nullptr;
  WNDPROC m_editProcedure = nullptr;
  // Set while EndLabelEdit runs, so a nested call returns at once, for example when the parent
  // sends TVM_ENDEDITLABELNOW while it answers TVN_ENDLABELEDITA.
  bool m_isEnding = false;
};

DWORD StyleOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE); }

// Null for a null, unknown or deleted handle. The code calls it again after a notification,
// because the parent may delete items while it answers.
Node* NodeOf(TreeViewState& state, HTREEITEM item) {
  if (!item) return nullptr;
  auto found = state.m_nodes.find((uintptr_t)item);
  return found == state.m_nodes.end() ? nullptr : found->second;
}

// Counts the ancestors below the hidden root: 0 for a top-level item, 1 for its child. The walk
// stops at the root because the root has no parent.
int Level(const Node* node) {
  int level = 0;
  for (const Node* p = node->parent; p && p->parent; p = p->parent) ++level;
  return level;
}

bool IsExpanded(const Node* node) { return (node->state & TVIS_EXPANDED) != 0; }

// An item may claim children before it has any (cChildren 1 or I_CHILDRENCALLBACK). It then shows
// a button and can be expanded, which lets the parent insert the children during
// TVN_ITEMEXPANDING.
bool HasChildren(const Node* node) {
  if (!node->children.empty()) return true;
  return node->hasChildrenFlag && node->childrenFlag != 0;
}

// Items in display order (those whose ancestors are all expanded).
void VisibleItems(Node* node, std::vector<Node*>* out) {
  for (auto& child : node->children) {
    out->push_back(child.get());
    if (IsExpanded(child.get())) VisibleItems(child.get(), out);
  }
}

// Builds the row list anew on each call by walking the expanded part of the tree. The pointers
// hold only until items are deleted, so the list must not be kept.
std::vector<Node*> Visible(TreeViewState& state) {
  std::vector<Node*> rows;
  VisibleItems(&state.m_root, &rows);
  return rows;
}

// Row index counted from the top of the tree, not of the window; -1 when an ancestor is collapsed.
int RowOf(TreeViewState& state, Node* node) {
  std::vector<Node*> rows = Visible(state);
  auto it = std::find(rows.begin(), rows.end(), node);
  return it == rows.end() ? -1 : (int)(it - rows.begin());
}


// Copies handle, state and item data for a notification. A null node leaves the item all zero,
// which is how a selection change reports that there was no caret before or is none after.
void FillItem(const Node* node, TVITEMA* item) {
  memset(item, 0, sizeof *item);
  if (!node) return;
  item->mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  item->hItem = node->handle;
  item->state = node->state;
  item->lParam = node->lParam;
}

// Returns the stored text, or for a callback item asks the parent with TVN_GETDISPINFO. This can
// run the parent's code, so callers that go on using the item look its handle up again.
std::string NodeText(HWND window, TreeViewState& state, Node* node) {
  if (!node->isTextCallback) return node->text;
  char buffer[kTextBufferSize] = "";
  NMTVDISPINFOA info{};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = node->handle;
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBufferSize;
  info.item.lParam = node->lParam;
  info.item.state = node->state;
  HTREEITEM handle = node->handle;
  NotifyParent(window, &info.hdr, TVN_GETDISPINFOA);
  std::string text;
  // The parent may fill the buffer or point pszText at its own string. The buffer is read with a
  // length limit in case it was filled without a terminator; a null pointer or the callback marker
  // gives an empty text.
  if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKA)
    text = info.item.pszText == buffer ? std::string(buffer, strnlen(buffer, kTextBufferSize))
                                       : std::string(info.item.pszText);
  (void)state;
  (void)handle;
  return text;
}

int TextWidth(const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(nullptr, text.c_str(), (int)text.size(), &size);
  return size.cx;
}

// Left edge of the item's icon or label. With an indent of 19, a child of a top-level item starts
// at 19, or at 38 with TVS_LINESATROOT, which adds one column for the root buttons.
int IndentOf(HWND window, TreeViewState& state, const Node* node) {
  int levels = Level(node) + ((StyleOf(window) & TVS_LINESATROOT) ? 1 : 0);
  return levels * state.m_indent;
}

// False when the item is not a row because an ancestor is collapsed. The rectangle is relative to
// the scroll position: row 5 with top 2 and height 16 gives 48 to 64, and rows above the top get
// negative values.
bool ItemRect(HWND window, TreeViewState& state, Node* node, bool textOnly, RECT* out) {
  int row = RowOf(state, node);
  if (row < 0) return false;
  RECT client;
  GetClientRect(window, &client);
  int top = (row - state.m_top) * state.m_itemHeight;
  if (!textOnly) {
    *out = RECT{0, top, client.right, top + state.m_itemHeight};
    return true;
  }
  // With an image list the label starts 19 pixels further right: 16 for the icon and 3 for the
  // gap.
  int left = IndentOf(window, state, node) + (state.m_images ? 16 + 3 : 0);
  int width = TextWidth(NodeText(window, state, node)) + 6;
  *out = RECT{left, top, left + width, top + state.m_itemHeight};
  return true;
}

// Points outside the client area give direction flags and no item. Otherwise the row comes from
// the y coordinate and the scroll position, and x is then compared with the item's columns from
// left to right: button, indent, icon, label, rest of the row.
Node* HitTest(HWND window, TreeViewState& state, POINT p, UINT* flags) {
  RECT client;
  GetClientRect(window, &client);
  *flags = 0;
  if (p.x < 0) *flags |= TVHT_TOLEFT;
  if (p.x >= client.right) *flags |= TVHT_TORIGHT;
  if (p.y < 0) *flags |= TVHT_ABOVE;
  if (p.y >= client.bottom) *flags |= TVHT_BELOW;
  if (*flags) return nullptr;
  std::vector<Node*> rows = Visible(state);
  int row = state.m_top + p.y / state.m_itemHeight;
  if (row < 0 || (size_t)row >= rows.size()) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  Node* node = rows[(size_t)row];
  int indent = IndentOf(window, state, node);
  RECT label;
  ItemRect(window, state, node, true, &label);
  // A top-level item has a button only with TVS_LINESATROOT; without that style its indent is 0
  // and there is no column to hold one.
  bool hasButton = (StyleOf(window) & TVS_HASBUTTONS) && HasChildren(node) &&
                   (node->parent != &state.m_root || (StyleOf(window) & TVS_LINESATROOT));
  // The button fills the last indent column before the item. At indent 38 with a step of 19 it
  // covers x from 19 to 37.
  if (hasButton && p.x >= indent - state.m_indent && p.x < indent)
    *flags = TVHT_ONITEMBUTTON;
  else if (p.x < indent)
    *flags = TVHT_ONITEMINDENT;
  else if (state.m_images && p.x < label.left)
    *flags = TVHT_ONITEMICON;
  else if (p.x < label.right)
    *flags = TVHT_ONITEMLABEL;
  else
    *flags = TVHT_ONITEMRIGHT;
  return node;
}

void Register(TreeViewState& state, Node* node) {
  node->handle = (HTREEITEM)state.m_nextHandle;
  state.m_nextHandle += 8;
  state.m_nodes[(uintptr_t)node->handle] = node;
}

// Sends TVN_SELCHANGING/TVN_SELCHANGED around a caret change; false when refused.
bool Select(HWND window, TreeViewState& state, Node* node, UINT action) {
  // Choosing the current caret again succeeds without any notification.
  if (node == state.m_caret) return true;
  NMTREEVIEWA change{};
  change.action = action;
  FillItem(state.m_caret, &change.itemOld);
  FillItem(node, &change.itemNew);
  if (NotifyParent(window, &change.hdr, TVN_SELCHANGINGA)) return false;
  if (state.m_caret) state.m_caret->state &= ~TVIS_SELECTED;
  // The parent may have deleted the item while answering.
  if (node && !NodeOf(state, change.itemNew.hItem)) return false;
  state.m_caret = node;
  if (node) {
    node->state |= TVIS_SELECTED;
    // Opens all ancestors so that the new caret is a row. The bits are set directly, without
    // TVN_ITEMEXPANDING.
    for (Node* p = node->parent; p && p != &state.m_root; p = p->parent) p->state |= TVIS_EXPANDED;
  }
  // Filled again so that TVN_SELCHANGED carries the state after the change, with TVIS_SELECTED
  // set.
  FillItem(state.m_caret, &change.itemNew);
  NotifyParent(window, &change.hdr, TVN_SELCHANGEDA);
  Notify(window, Win32WindowChange::Selection);
  return true;
}

// Expands or collapses; 'notify' sends TVN_ITEMEXPANDING/EXPANDED (always for
// the user; for TVM_EXPAND only before the first expansion, as on Windows).
bool Expand(HWND window, TreeViewState& state, Node* node, UINT code, bool byUser) {
  // The low two bits hold the action; TVE_COLLAPSERESET lies above them and is tested separately.
  UINT action = code & 0x3;
  if (action == TVE_TOGGLE) action = IsExpanded(node) ? TVE_COLLAPSE : TVE_EXPAND;
  bool expand = action == TVE_EXPAND;
  // Nothing to do when the item is already in the wanted state. A collapse with TVE_COLLAPSERESET
  // goes on even then, because it still has to clear TVIS_EXPANDEDONCE.
  if (expand == IsExpanded(node) && !(code & TVE_COLLAPSERESET)) return false;
  if (expand && !HasChildren(node)) return false;
  // TVIS_EXPANDEDONCE records the first expansion. Once it is set, TVM_EXPAND changes the item
  // silently until TVE_COLLAPSERESET clears the bit.
  bool notify = byUser || !(node->state & TVIS_EXPANDEDONCE);
  NMTREEVIEWA info{};
  info.action = action;
  FillItem(node, &info.itemNew);
  if (notify && NotifyParent(window, &info.hdr, TVN_ITEMEXPANDINGA)) return false;
  // The parent may have deleted the item while answering; node must not be touched in that case.
  if (!NodeOf(state, info.itemNew.hItem)) return false;
  if (expand) {
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~TVIS_EXPANDED;
    if (code & TVE_COLLAPSERESET) node->state &= ~TVIS_EXPANDEDONCE;
    // A caret inside the collapsed branch moves to the branch.
    for (Node* p = state.m_caret ? state.m_caret->parent : nullptr; p; p = p->parent)
      if (p == node) {
        Select(window, state, node, TVC_UNKNOWN);
        break;
      }
  }
  FillItem(node, &info.itemNew);
  if (notify) NotifyParent(window, &info.hdr, TVN_ITEMEXPANDEDA);
  Notify(window, Win32WindowChange::Content);
  return true;
}

// Removes an item with its whole branch. The recursion passes notifyCaret as false, so a caret
// inside the branch is dropped silently; only the item the caller named may hand the caret on with
// notifications.
void DeleteNode(HWND window, TreeViewState& state, Node* node, bool notifyCaret) {
  // Children first, then the item itself, each reported.
  while (!node->children.empty()) DeleteNode(window, state, node->children.back().get(), false);
  // The root is a member of the state and not owned by a children vector, so for it only the
  // children are removed.
  if (node == &state.m_root) return;
  NMTREEVIEWA info{};
  FillItem(node, &info.itemOld);
  // Sent while the item is still registered, so the parent can query it and release what lParam
  // refers to.
  NotifyParent(window, &info.hdr, TVN_DELETEITEMA);
  Node* parent = node->parent;
  // The caret goes to the next sibling, else to the previous one, else to the parent item. If B is
  // deleted from A, B, C it goes to C; if C is deleted it goes to B.
  if (state.m_caret == node) {
    Node* next = nullptr;
    auto& siblings = parent->children;
    auto me = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == node; });
    if (me != siblings.end()) {
      if (me + 1 != siblings.end())
        next = (me + 1)->get();
      else if (me != siblings.begin())
        next = (me - 1)->get();
    }
    if (!next && parent != &state.m_root) next = parent;
    if (notifyCaret && next) {
      Select(window, state, next, TVC_UNKNOWN);
    } else {
      state.m_caret = nullptr;
    }
    // Select leaves the caret in place when the parent refuses the change. The caret is cleared
    // here so that it does not point to the node about to be destroyed.
    if (state.m_caret == node) state.m_caret = nullptr;
  }
  if (state.m_dropTarget == node) state.m_dropTarget = nullptr;
  if (state.m_insertMark == node) state.m_insertMark = nullptr;
  if (state.m_dragCandidate == node) state.m_dragCandidate = nullptr;
  // Must come before the erase from siblings, which destroys the node and with it the handle used
  // as the key.
  state.m_nodes.erase((uintptr_t)node->handle);
  auto& siblings = parent->children;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == node; }),
                 siblings.end());
}

// Creates the item, finds its place among the siblings, links it in and registers it. A null
// parent handle or TVI_ROOT means top level; an unknown parent handle makes the insertion fail
// with null.
HTREEITEM Insert(HWND window, TreeViewState& state, const TVINSERTSTRUCTA* insert) {
  if (!insert) return nullptr;
  Node* parent = (insert->hParent == TVI_ROOT || !insert->hParent) ? &state.m_root : NodeOf(state, insert->hParent);
  if (!parent) return nullptr;
  auto node = std::make_unique<Node>();
  const TVITEMA& in = insert->item;
  node->parent = parent;
  if (in.mask & TVIF_TEXT) {
    if (in.pszText == LPSTR_TEXTCALLBACKA)
      node->isTextCallback = true;
    else if (in.pszText)
      node->text = in.pszText;
  }
  if (in.mask & TVIF_IMAGE) node->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) node->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_PARAM) node->lParam = in.lParam;
  // Takes just the bits named in stateMask. TVIS_SELECTED is dropped, since an item becomes the
  // caret through Select.
  if (in.mask & TVIF_STATE) node->state = in.state & in.stateMask & ~TVIS_SELECTED;
  if (in.mask & TVIF_CHILDREN) {
    node->hasChildrenFlag = true;
    node->childrenFlag = in.cChildren;
  }
  auto& siblings = parent->children;
  size_t index = siblings.size();
  HTREEITEM after = insert->hInsertAfter;
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after == TVI_SORT) {
    // Finds the place by comparing texts without regard to case. Equal texts keep their order of
    // insertion because the loop also steps over equals: "b" put into "a", "B", "c" lands at index
    // 2. This expects the siblings to be sorted already.
    std::string text = NodeText(window, state, node.get());
    index = 0;
    while (index < siblings.size() &&
           strcasecmp(NodeText(window, state, siblings[index].get()).c_str(), text.c_str()) <= 0)
      ++index;
  } else if (after != TVI_LAST && after) {
    // An hInsertAfter that is not one of these siblings leaves the index at the end, as TVI_LAST
    // does.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c->handle == after; });
    if (it != siblings.end()) index = (size_t)(it - siblings.begin()) + 1;
  }
  // Taken before the move, which leaves node empty.
  Node* raw = node.get();
  siblings.insert(siblings.begin() + (long)index, std::move(node));
  Register(state, raw);
  Notify(window, Win32WindowChange::Content);
  return raw->handle;
}

Node* NextItem(HWND window, TreeViewState& state, UINT flag, Node* node) {
  (void)window;
  // Steps within the parent's children. Null for a null node, for the root and past either end.
  auto sibling = [&](Node* n, int step) -> Node* {
    if (!n || !n->parent) return nullptr;
    auto& siblings = n->parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == n; });
    if (it == siblings.end()) return nullptr;
    long i = (long)(it - siblings.begin()) + step;
    return i < 0 || (size_t)i >= siblings.size() ? nullptr : siblings[(size_t)i].get();
  };
  switch (flag) {
    case TVGN_ROOT: return state.m_root.children.empty() ? nullptr : state.m_root.children.front().get();
    case TVGN_NEXT: return sibling(node, 1);
    case TVGN_PREVIOUS: return sibling(node, -1);
    // For a top-level item the answer is null, so the hidden root does not leak out.
    case TVGN_PARENT: return node && node->parent != &state.m_root ? node->parent : nullptr;
    // Without an item this gives the first top-level item, the same as TVGN_ROOT.
    case TVGN_CHILD: {
      Node* of = node ? node : &state.m_root;
      return of->children.empty() ? nullptr : of->children.front().get();
    }
    case TVGN_CARET: return state.m_caret;
    case TVGN_DROPHILITE: return state.m_dropTarget;
    case TVGN_FIRSTVISIBLE: {
      std::vector<Node*> rows = Visible(state);
      return (size_t)state.m_top < rows.size() ? rows[(size_t)state.m_top] : nullptr;
    }
    // The last row of the whole expanded tree, which may lie below the window; VK_END relies on
    // this.
    case TVGN_LASTVISIBLE: {
      std::vector<Node*> rows = Visible(state);
      return rows.empty() ? nullptr : rows.back();
    }
    // Steps through the rows in display order, across levels. An item hidden in a collapsed branch
    // has no row and gives null.
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      std::vector<Node*> rows = Visible(state);
      auto it = std::find(rows.begin(), rows.end(), node);
      if (it == rows.end()) return nullptr;
      if (flag == TVGN_NEXTVISIBLE) return it + 1 == rows.end() ? nullptr : *(it + 1);
      return it == rows.begin() ? nullptr : *(it - 1);
    }
    default: return nullptr;
  }
}

// Gathers the row count, the number of whole rows that fit and the current top row for the shared
// scroll helpers. A client height of 100 with rows of 16 gives 6 per page.
RowScroll ScrollOf(HWND window, TreeViewState& state) {
  RECT client;
  GetClientRect(window, &client);
  return RowScroll{(int)Visible(state).size(), (int)client.bottom / state.m_itemHeight, state.m_top};
}

// Shows the rows from top on (kept in the rows' range).
void ScrollTo(HWND window, TreeViewState& state, int top) {
  const int clamped = ClampRowTop(ScrollOf(window, state), top);
  // No change means no notification, so callers may pass the top row through here without checking
  // it first.
  if (clamped == state.m_top) return;
  state.m_top = clamped;
  Notify(window, Win32WindowChange::Content);
}

// Expands the ancestors without notifying the parent, then scrolls by the least amount that shows
// the row. With 5 rows per page and top 3, row 12 sets the top to 8, so rows 8 to 12 show.
void EnsureVisible(HWND window, TreeViewState& state, Node* node) {
  for (Node* p = node->parent; p && p != &state.m_root; p = p->parent) p->state |= TVIS_EXPANDED;
  int row = RowOf(state, node);
  RECT client;
  GetClientRect(window, &client);
  // At least 1, because with 0 the second branch below would set the top one row past the item.
  int perPage = std::max(1, (int)client.bottom / state.m_itemHeight);
  if (row < state.m_top)
    state.m_top = row;
  else if (row >= state.m_top + perPage)
    state.m_top = row - perPage + 1;
  Notify(window, Win32WindowChange::Content);
}

// Sorts one set of children, or the whole branch with recurse. The caller's function gets the two
// items' lParam values, not handles, and a negative result puts the first one earlier; without a
// function the texts are compared ignoring case. Items that compare equal keep their order.
void SortChildren(HWND window, TreeViewState& state, Node* parent, bool recurse, PFNTVCOMPARE compare,
                  LPARAM param) {
  auto& children = parent->children;
  std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
    if (compare) return compare(a->lParam, b->lParam, param) < 0;
    return strcasecmp(NodeText(window, state, a.get()).c_str(), NodeText(window, state, b.get()).c_str()) < 0;
  });
  if (recurse)
    for (auto& child : children) SortChildren(window, state, child.get(), true, compare, param);
}

void EndLabelEdit(HWND window, TreeViewState& state, bool cancel);

HWND BeginLabelEdit(HWND window, TreeViewState& state, Node* node) {
  // There is one edit control at a time; a running edit is cancelled before the next one starts.
  if (state.m_editControl) EndLabelEdit(window, state, true);
  if (!node) return nullptr;
  std::string text = NodeText(window, state, node);
  NMTVDISPINFOA info{};
  FillItem(node, &info.item);
  info.item.mask |= TVIF_TEXT;
  info.item.pszText = text.data();
  info.item.cchTextMax = (int)text.size() + 1;
  // A non-zero answer from the parent forbids the edit.
  if (NotifyParent(window, &info.hdr, TVN_BEGINLABELEDITA)) return nullptr;
  RECT label;
  // An item in a collapsed branch has no rectangle. EnsureVisible opens its ancestors, after which
  // the second call finds the row.
  if (!ItemRect(window, state, node, true, &label)) EnsureVisible(window, state, node), ItemRect(window, state, node, true, &label);
  HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                              label.left, label.top, std::max<LONG>(label.right - label.left, 60),
                              label.bottom - label.top, window, nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  state.m_editControl = edit;
  state.m_editNode = node;
  WNDPROC procedure = LabelEditProcedure<TreeViewState, ControlOf<TreeViewState>, EndLabelEdit>;
  // The edit and its item are already recorded in the state at this point, as EndLabelEdit works
  // from them. The replaced procedure is kept in m_editProcedure.
  state.m_editProcedure = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)procedure);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

// Ends the edit in three steps: offer the text to the parent, store it if accepted, then destroy
// the control. A cancelled edit is reported with a null pszText. Without a running edit the call
// does nothing.
void EndLabelEdit(HWND window, TreeViewState& state, bool cancel) {
  if (!state.m_editControl || state.m_isEnding) return;
  state.m_isEnding = true;
  HWND edit = state.m_editControl;
  std::string text = WindowText(edit);
  const int length = (int)text.size();
  Node* node = state.m_editNode;
  NMTVDISPINFOA info{};
  FillItem(node, &info.item);
  info.item.mask |= TVIF_TEXT;
  info.item.pszText = cancel ? nullptr : text.data();
  info.item.cchTextMax = cancel ? 0 : length + 1;
  LRESULT keep = NotifyParent(window, &info.hdr, TVN_ENDLABELEDITA);
  // Looked up again by handle, since the parent may have deleted the item during the notification.
  node = NodeOf(state, info.item.hItem);
  // The new text is stored when the parent answers non-zero. A callback item stores nothing,
  // because its text belongs to the parent.
  if (!cancel && keep && node && !node->isTextCallback) {
    node->text = text;
    Notify(window, Win32WindowChange::Content);
  }
  // Cleared before DestroyWindow, so messages that arrive while the edit is being destroyed find
  // no running edit.
  state.m_editControl = nullptr;
  state.m_editNode = nullptr;
  DestroyWindow(edit);
  state.m_isEnding = false;
}

// Draws no pixels itself. It goes through the custom draw stages and asks for the texts, so the
// parent receives the notifications that belong to painting.
void Paint(HWND window, TreeViewState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  draw.nmcd.hdc = dc;
  GetClientRect(window, &draw.nmcd.rc);
  LRESULT answer = NotifyParent(window, &draw.nmcd.hdr, NM_CUSTOMDRAW);
  std::vector<Node*> rows = Visible(state);
  RECT client = draw.nmcd.rc;
  // One row more than fits whole, for a row cut off at the bottom edge.
  int perPage = (int)client.bottom / state.m_itemHeight + 1;
  for (int row = state.m_top; row < state.m_top + perPage && (size_t)row < rows.size(); ++row) {
    HTREEITEM handle = rows[(size_t)row]->handle;
    Node* node = NodeOf(state, handle);
    if (!node) break;
    // Item stages are sent only if the parent asked for them in its answer to CDDS_PREPAINT.
    if (answer & CDRF_NOTIFYITEMDRAW) {
      NMTVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      item.nmcd.hdc = dc;
      ItemRect(window, state, node, false, &item.nmcd.rc);
      item.nmcd.dwItemSpec = (DWORD_PTR)handle;
      item.nmcd.uItemState = (node->state & TVIS_SELECTED) ? CDIS_SELECTED : 0;
      item.nmcd.lItemlParam = node->lParam;
      item.iLevel = Level(node);
      NotifyParent(window, &item.nmcd.hdr, NM_CUSTOMDRAW);
      node = NodeOf(state, handle);
      if (!node) break;
    }
    // The text itself is not used; for a callback item the call makes the parent receive
    // TVN_GETDISPINFO.
    NodeText(window, state, node);
  }
  EndPaint(window, &paint);
}

}  // namespace

namespace Win32Internal {

namespace {

// Handles the control's messages. The state is attached at WM_NCCREATE; a message that finds no
// state goes to DefWindowProcA.
LRESULT TreeViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<TreeViewState>(window);
  TreeViewState* state = ControlOf<TreeViewState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  // Comes before the switch, so mouse messages that belong to a scroll thumb drag do not also
  // select or drag items.
  if (int top = 0; AnswerThumbDragMessage(window, message, wParam, lParam, ScrollOf(window, *state),
                                          RowScrollBarRect(window), state->m_thumbDrag, &top)) {
    ScrollTo(window, *state, top);
    return 0;
  }
  switch (message) {
    case TVM_INSERTITEMA:
      return (LRESULT)Insert(window, *state, (const TVINSERTSTRUCTA*)lParam);
    case TVM_DELETEITEM: {
      HTREEITEM item = (HTREEITEM)lParam;
      // The edit is cancelled first, while the item it belongs to still exists.
      if (state->m_editControl) EndLabelEdit(window, *state, true);
      if (!item || item == TVI_ROOT) {
        DeleteNode(window, *state, &state->m_root, false);
        state->m_caret = nullptr;
        state->m_top = 0;
        Notify(window, Win32WindowChange::Content);
        return TRUE;
      }
      Node* node = NodeOf(*state, item);
      if (!node) return FALSE;
      DeleteNode(window, *state, node, true);
      int rows = (int)Visible(*state).size();
      // Keeps the top within the rows that are left. With no rows the inner minimum is -1 and the
      // outer maximum makes it 0.
      state->m_top = std::max(0, std::min(state->m_top, rows - 1));
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* node = NodeOf(*state, (HTREEITEM)lParam);
      return node ? Expand(window, *state, node, (UINT)wParam, false) : FALSE;
    }
    case TVM_GETITEMRECT: {
      RECT* rect = (RECT*)lParam;
      if (!rect) return FALSE;
      // The caller passes the item handle in the first bytes of the RECT, so it has to be read
      // before ItemRect overwrites them.
      Node* node = NodeOf(*state, *(HTREEITEM*)rect);
      return node ? ItemRect(window, *state, node, wParam != 0, rect) : FALSE;
    }
    case TVM_GETCOUNT:
      return (LRESULT)state->m_nodes.size();
    case TVM_GETINDENT:
      return state->m_indent;
    case TVM_SETINDENT:
      state->m_indent = std::max(5, (int)wParam);
      return 0;
    case TVM_GETIMAGELIST:
      return (LRESULT)(wParam == TVSIL_STATE ? state->m_stateImages : state->m_images);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? state->m_stateImages : state->m_images;
      HIMAGELIST old = slot;
      slot = (HIMAGELIST)lParam;
      Notify(window, Win32WindowChange::Content);
      return (LRESULT)old;
    }
    case TVM_GETNEXTITEM: {
      Node* node = NodeOf(*state, (HTREEITEM)lParam);
      // An unknown handle must not pass as null, which would make TVGN_CHILD answer with the first
      // top-level item. The requests listed here ignore the item, so they are answered anyway.
      if (lParam && !node && wParam != TVGN_ROOT && wParam != TVGN_CARET && wParam != TVGN_DROPHILITE &&
          wParam != TVGN_FIRSTVISIBLE && wParam != TVGN_LASTVISIBLE)
        return 0;
      Node* next = NextItem(window, *state, (UINT)wParam, node);
      return next ? (LRESULT)next->handle : 0;
    }
    case TVM_SELECTITEM: {
      Node* node = NodeOf(*state, (HTREEITEM)lParam);
      // A null handle is valid and clears the caret or the drop target; a handle that names no
      // item fails.
      if (lParam && !node) return FALSE;
      // The low byte selects the command; flag bits above it are ignored.
      switch (wParam & 0xFF) {
        case TVGN_CARET:
          if (!Select(window, *state, node, TVC_UNKNOWN)) return FALSE;
          if (node) EnsureVisible(window, *state, node);
          return TRUE;
        case TVGN_DROPHILITE:
          if (state->m_dropTarget) state->m_dropTarget->state &= ~TVIS_DROPHILITED;
          state->m_dropTarget = node;
          if (node) node->state |= TVIS_DROPHILITED;
          Notify(window, Win32WindowChange::Selection);
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (!node) return FALSE;
          // Opens the ancestors first, because RowOf gives -1 for an item in a collapsed branch.
          // ScrollTo then limits the top, so an item near the end may not reach the first row.
          EnsureVisible(window, *state, node);
          ScrollTo(window, *state, RowOf(*state, node));
          return TRUE;
        default:
          return FALSE;
      }
    }
    case TVM_GETITEMA: {
      auto* item = (TVITEMA*)lParam;
      Node* node = item ? NodeOf(*state, item->hItem) : nullptr;
      if (!node) return FALSE;
      if (item->mask & TVIF_TEXT) {
        std::string text = NodeText(window, *state, node);
        // NodeText may have run the parent's code, so the item is looked up again before the other
        // fields are read.
        if (!(node = NodeOf(*state, item->hItem))) return FALSE;
        if (item->pszText && item->cchTextMax > 0) CopyText(text, item->pszText, item->cchTextMax);
      }
      if (item->mask & TVIF_IMAGE) item->iImage = node->image;
      if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
      if (item->mask & TVIF_PARAM) item->lParam = node->lParam;
      // A stateMask of 0 is taken as a request for the low 16 bits.
      if (item->mask & TVIF_STATE) item->state = node->state & (item->stateMask ? item->stateMask : 0xFFFFu);
      if (item->mask & TVIF_CHILDREN) {
        // With I_CHILDRENCALLBACK the parent is asked each time and its answer is passed on
        // without being stored.
        if (node->hasChildrenFlag && node->childrenFlag == I_CHILDRENCALLBACK) {
          NMTVDISPINFOA info{};
          FillItem(node, &info.item);
          info.item.mask = TVIF_CHILDREN;
          NotifyParent(window, &info.hdr, TVN_GETDISPINFOA);
          item->cChildren = info.item.cChildren;
        } else {
          // Real children count as 1 whatever flag was given; otherwise the given flag is
          // returned, or 0 if there was none.
          item->cChildren = node->children.empty() ? (node->hasChildrenFlag ? node->childrenFlag : 0) : 1;
        }
      }
      return TRUE;
    }
    case TVM_SETITEMA: {
      auto* item = (const TVITEMA*)lParam;
      Node* node = item ? NodeOf(*state, item->hItem) : nullptr;
      if (!node) return FALSE;
      if (item->mask & TVIF_TEXT) {
        node->isTextCallback = item->pszText == LPSTR_TEXTCALLBACKA;
        // Both a callback item and a null pszText leave the stored text empty.
        node->text = node->isTextCallback || !item->pszText ? std::string() : std::string(item->pszText);
      }
      if (item->mask & TVIF_IMAGE) node->image = item->iImage;
      if (item->mask & TVIF_SELECTEDIMAGE) node->selectedImage = item->iSelectedImage;
      if (item->mask & TVIF_PARAM) node->lParam = item->lParam;
      if (item->mask & TVIF_STATE) {
        UINT mask = item->stateMask & ~TVIS_SELECTED;  // the caret changes only by selection
        // Replaces just the masked bits: state 0x20 with mask 0x10 and new state 0x10 becomes
        // 0x30.
        node->state = (node->state & ~mask) | (item->state & mask);
      }
      if (item->mask & TVIF_CHILDREN) {
        node->hasChildrenFlag = true;
        node->childrenFlag = item->cChildren;
      }
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* node = NodeOf(*state, (HTREEITEM)wParam);
      return node ? node->state & (UINT)lParam : 0;
    }
    case TVM_HITTEST: {
      auto* info = (TVHITTESTINFO*)lParam;
      if (!info) return 0;
      Node* node = HitTest(window, *state, info->pt, &info->flags);
      info->hItem = node ? node->handle : nullptr;
      return (LRESULT)info->hItem;
    }
    case TVM_ENSUREVISIBLE: {
      Node* node = NodeOf(*state, (HTREEITEM)lParam);
      if (!node) return FALSE;
      EnsureVisible(window, *state, node);
      return TRUE;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      // TVM_SORTCHILDREN carries the parent handle in lParam itself, TVM_SORTCHILDRENCB a TVSORTCB
      // holding it. A null handle or TVI_ROOT sorts the top level.
      HTREEITEM parentHandle = message == TVM_SORTCHILDREN ? (HTREEITEM)lParam
                                                           : (lParam ? ((TVSORTCB*)lParam)->hParent : nullptr);
      Node* parent = (!parentHandle || parentHandle == TVI_ROOT) ? &state->m_root : NodeOf(*state, parentHandle);
      if (!parent || (message == TVM_SORTCHILDRENCB && !lParam)) return FALSE;
      PFNTVCOMPARE compare = message == TVM_SORTCHILDRENCB ? ((TVSORTCB*)lParam)->lpfnCompare : nullptr;
      LPARAM param = message == TVM_SORTCHILDRENCB ? ((TVSORTCB*)lParam)->lParam : 0;
      SortChildren(window, *state, parent, wParam != 0, compare, param);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case TVM_SETINSERTMARK:
      state->m_insertMark = NodeOf(*state, (HTREEITEM)lParam);
      state->m_isInsertMarkAfter = wParam != 0;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case TVM_SETITEMHEIGHT: {
      int old = state->m_itemHeight;
      // -1 restores the default of 16. The height must stay at least 1 because row calculations
      // divide by it.
      state->m_itemHeight = (int)wParam == -1 ? 16 : std::max(1, (int)wParam);
      return old;
    }
    case TVM_GETITEMHEIGHT:
      return state->m_itemHeight;
    case TVM_SETBKCOLOR: {
      COLORREF old = state->m_backColour;
      state->m_backColour = (COLORREF)lParam;
      return old;
    }
    case TVM_GETBKCOLOR:
      return state->m_backColour;
    case TVM_SETTEXTCOLOR: {
      COLORREF old = state->m_textColour;
      state->m_textColour = (COLORREF)lParam;
      return old;
    }
    case TVM_GETTEXTCOLOR:
      return state->m_textColour;
    case TVM_GETVISIBLECOUNT: {
      RECT client;
      GetClientRect(window, &client);
      // Counts the whole rows that fit in the window, even when the tree has fewer.
      return client.bottom / state->m_itemHeight;
    }
    case TVM_EDITLABELA:
      return (LRESULT)BeginLabelEdit(window, *state, NodeOf(*state, (HTREEITEM)lParam));
    case TVM_ENDEDITLABELNOW:
      EndLabelEdit(window, *state, wParam != 0);
      return TRUE;
    case TVM_GETEDITCONTROL:
      return (LRESULT)state->m_editControl;
    case TVM_CREATEDRAGIMAGE: {
      // Returns a list with one 16 by 16 image, whatever the item. The control keeps no copy of
      // the handle, so destroying the list is left to the caller.
      HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
      ImageList_SetImageCount(list, 1);
      return (LRESULT)list;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case kWin32PublishRowScrollMessage:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL: {
      int top = state->m_top;
      const LRESULT answer = AnswerRowScrollMessage(window, message, wParam, ScrollOf(window, *state), &top);
      ScrollTo(window, *state, top);
      return answer;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int top = 0;
      // A press on the scroll bar is used up here and does not reach the items. A right press
      // there neither scrolls nor starts a thumb drag.
      if (RowTopAfterBarPress(ScrollOf(window, *state), RowScrollBarRect(window), p, &top,
                              message == WM_LBUTTONDOWN ? &state->m_thumbDrag : nullptr)) {
        if (message == WM_LBUTTONDOWN) ScrollTo(window, *state, top);
        // Capture keeps the mouse messages coming while the thumb is dragged outside the window.
        if (state->m_thumbDrag.active) SetCapture(window);
        return 0;
      }
      UINT flags;
      Node* node = HitTest(window, *state, p, &flags);
      if (!node) return 0;
      if (message == WM_LBUTTONDOWN && (flags & TVHT_ONITEMBUTTON)) {
        // The button toggles the branch without selecting the item or preparing a drag.
        Expand(window, *state, node, TVE_TOGGLE, true);
        return 0;
      }
      if (message == WM_LBUTTONDOWN) {
        // Select notifies the parent, which may delete the item, so the handle is kept to look it
        // up again. The item becomes a drag candidate even when the selection was refused.
        HTREEITEM handle = node->handle;
        Select(window, *state, node, TVC_BYMOUSE);
        if ((node = NodeOf(*state, handle))) {
          state->m_dragCandidate = node;
          state->m_dragStart = p;
          state->m_isLeftDown = true;
        }
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!state->m_isLeftDown || !state->m_dragCandidate || !(wParam & MK_LBUTTON)) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (std::abs(p.x - state->m_dragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
          std::abs(p.y - state->m_dragStart.y) > GetSystemMetrics(SM_CYDRAG)) {
        Node* node = state->m_dragCandidate;
        // Clearing both fields limits a press to one TVN_BEGINDRAG and keeps the later release
        // from sending NM_CLICK.
        state->m_dragCandidate = nullptr;
        state->m_isLeftDown = false;
        if (StyleOf(window) & TVS_DISABLEDRAGDROP) return 0;
        NMTREEVIEWA drag{};
        drag.action = TVC_BYMOUSE;
        FillItem(node, &drag.itemNew);
        // Reports where the button went down, not where the mouse is now.
        drag.ptDrag = state->m_dragStart;
        NotifyParent(window, &drag.hdr, TVN_BEGINDRAGA);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // No press is on record after a click on a button or empty space, or once a drag has begun,
      // so such a release sends no NM_CLICK.
      if (message == WM_LBUTTONUP && !state->m_isLeftDown) return 0;
      state->m_isLeftDown = false;
      state->m_dragCandidate = nullptr;
      NMHDR header{};
      if (message == WM_LBUTTONUP) {
        NotifyParent(window, &header, NM_CLICK);
      } else if (!NotifyParent(window, &header, NM_RCLICK)) {
        // Reached when the parent left NM_RCLICK unhandled. WM_CONTEXTMENU expects screen
        // coordinates, while the mouse message carries client ones.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &screen);
        SendMessageA(GetParent(window), WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(screen.x, screen.y));
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      NMHDR header{};
      // A non-zero answer stops the default action, which is to toggle the branch.
      if (NotifyParent(window, &header, NM_DBLCLK)) return 0;
      UINT flags;
      Node* node = HitTest(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags);
      // TVHT_ONITEM covers the icon and the label but not the button, the indent or the space to
      // the right.
      if (node && (flags & TVHT_ONITEM)) Expand(window, *state, node, TVE_TOGGLE, true);
      return 0;
    }
    case WM_RBUTTONDBLCLK: {
      NMHDR header{};
      NotifyParent(window, &header, NM_RDBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTVKEYDOWN key{};
      key.wVKey = (WORD)wParam;
      NotifyParent(window, &key.hdr, TVN_KEYDOWN);
      // The parent may destroy the control while handling the key, and state must not be used
      // after that.
      if (!IsWindow(window)) return 0;
      Node* caret = state->m_caret;
      Node* target = nullptr;
      switch (wParam) {
        case VK_UP: target = caret ? NextItem(window, *state, TVGN_PREVIOUSVISIBLE, caret) : nullptr; break;
        case VK_DOWN:
          // Without a caret the first press of the down key picks the first item.
          target = caret ? NextItem(window, *state, TVGN_NEXTVISIBLE, caret) : NextItem(window, *state, TVGN_ROOT, nullptr);
          break;
        case VK_HOME: target = NextItem(window, *state, TVGN_ROOT, nullptr); break;
        case VK_END: target = NextItem(window, *state, TVGN_LASTVISIBLE, nullptr); break;
        case VK_LEFT:
          // The left key first collapses an expanded caret; pressed again it moves to the parent
          // item.
          if (caret && IsExpanded(caret))
            Expand(window, *state, caret, TVE_COLLAPSE, true);
          else if (caret)
            target = NextItem(window, *state, TVGN_PARENT, caret);
          break;
        case VK_RIGHT:
          // The right key first expands; on an item already open it moves to the first child.
          if (caret && !IsExpanded(caret) && HasChildren(caret))
            Expand(window, *state, caret, TVE_EXPAND, true);
          else if (caret)
            target = NextItem(window, *state, TVGN_CHILD, caret);
          break;
        case VK_RETURN: {
          NMHDR header{};
          NotifyParent(window, &header, NM_RETURN);
          return 0;
        }
        default: break;
      }
      if (target) {
        // Kept because the parent may delete the target while it answers the selection
        // notifications.
        HTREEITEM handle = target->handle;
        Select(window, *state, target, TVC_BYKEYBOARD);
        if ((target = NodeOf(*state, handle))) EnsureVisible(window, *state, target);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR header{};
      NotifyParent(window, &header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_DESTROY:
      if (state->m_editControl) EndLabelEdit(window, *state, true);
      // Reports TVN_DELETEITEM for each remaining item, giving the parent its chance to release
      // the item data before the window is gone.
      DeleteNode(window, *state, &state->m_root, false);
      state->m_caret = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT answer = TreeViewMessage(window, message, wParam, lParam);
  // After a message that may change the rows, the scroll bar is brought in line with them. The
  // window is checked and the state fetched afresh, because handling the message may have
  // destroyed the control.
  if (MayChangeRows(message) && IsWindow(window))
    if (TreeViewState* state = ControlOf<TreeViewState>(window))
      ShowRowScrollBarAsNeeded(window, ScrollOf(window, *state), [](int, int) {});
  return answer;
}

}  // namespace Win32Internal
