/*
 * Finds collision layers by the layers they do or don't collide with. Each list row holds the
 * layer pointer as item data, and a criterion's negation lives just in the "~" at the start of its
 * row text, so the list boxes are the window's whole state. Add and Remove move a row between the
 * available and the criteria list, after which RefreshResults reads the criteria back and tests
 * the loaded layers with Matches.
 */
#include "Mondrel/QRNForms/Gameplay/CollisionLayerSearchWindow.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"

namespace {

using Search = CollisionLayerSearchWindow;


HWND SearchItem(HWND window, int id) { return GetDlgItem(window, id); }

// LB_GETTEXT also writes a terminating null, so the buffer is one longer than the text and is cut
// back afterwards. An invalid row gives LB_ERR (-1) and so an empty string.
std::string ListBoxText(HWND list, int row) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(row), 0);
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(size_t(length));
  return text;
}

void RefreshResults(HWND window) {
  HWND criteriaList = SearchItem(window, Search::kCriteriaList);
  std::vector<std::pair<const VLTCollisionLayer*, bool>> criteria;
  const int count = int(SendMessageA(criteriaList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto* layer = static_cast<const VLTCollisionLayer*>(ListBoxGetItemData(criteriaList, i));
    // With start position 0, rfind looks at the first character alone, so a "~" further on in a
    // name doesn't negate.
    if (layer != nullptr) criteria.emplace_back(layer, ListBoxText(criteriaList, i).rfind('~', 0) == 0);
  }
  HWND results = SearchItem(window, Search::kResultList);
  SendMessageA(results, LB_RESETCONTENT, 0, 0);
  for (VLTCollisionLayer* layer : VLTCollisionLayer::GetLoadedLayers()) {
    if (Search::Matches(*layer, criteria)) ListBoxAddItem(results, layer->GetLayerName().c_str(), layer);
  }
}

// Moves the selected entry; the selection stays at its row or the one before. False when none is left to select.
bool MoveCriterion(HWND from, HWND to, const std::string& prefix) {
  const int row = int(SendMessageA(from, LB_GETCURSEL, 0, 0));
  // Without a selection nothing moves; the result still tells whether there are rows to select.
  if (row < 0) return SendMessageA(from, LB_GETCOUNT, 0, 0) > 0;
  // The pointer is read before the row is deleted, as its item data goes with it. The new text is
  // built from the layer's name, so a "~" is dropped on the way back to the available list.
  auto* layer = static_cast<VLTCollisionLayer*>(ListBoxGetItemData(from, row));
  SendMessageA(from, LB_DELETESTRING, WPARAM(row), 0);
  if (layer != nullptr) ListBoxAddItem(to, (prefix + layer->GetLayerName()).c_str(), layer);
  const int count = int(SendMessageA(from, LB_GETCOUNT, 0, 0));
  if (count == 0) return false;
  // Of three rows, removing row 2 leaves two and selects row 1; removing row 0 selects the new row
  // 0.
  SendMessageA(from, LB_SETCURSEL, WPARAM(row < count ? row : row - 1), 0);
  return true;
}

// Lets one of the two lists hold the selection, so the enabled buttons match it. Clearing the
// other list by message sends no LBN_SELCHANGE, so this doesn't call itself back.
void ShowCriteriaSide(HWND window, bool criteria) {
  EnableWindow(SearchItem(window, Search::kRemoveButton), criteria ? TRUE : FALSE);
  EnableWindow(SearchItem(window, Search::kAddButton), criteria ? FALSE : TRUE);
  EnableWindow(SearchItem(window, Search::kNegateBox), criteria ? FALSE : TRUE);
  SendMessageA(SearchItem(window, criteria ? Search::kAvailableList : Search::kCriteriaList), LB_SETCURSEL, WPARAM(-1), 0);
}

}  // namespace

HWND CollisionLayerSearchWindow::Open(HWND owner) {
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &DialogProc, 0);
}

bool CollisionLayerSearchWindow::Matches(const VLTCollisionLayer& layer,
                                         const std::vector<std::pair<const VLTCollisionLayer*, bool>>& criteria) {
  for (const auto& [other, negated] : criteria) {
    // Equality means failure: a plain criterion (false) fails when the layer doesn't collide, a
    // negated one (true) fails when it does.
    if (layer.CollidesWith(other) == negated) return false;
  }
  return true;
}

INT_PTR CALLBACK CollisionLayerSearchWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The results start with the same layers as the available list, which is what Matches would
      // give for no criteria.
      for (VLTCollisionLayer* layer : VLTCollisionLayer::GetLoadedLayers()) {
        ListBoxAddItem(SearchItem(window, kAvailableList), layer->GetLayerName().c_str(), layer);
        ListBoxAddItem(SearchItem(window, kResultList), layer->GetLayerName().c_str(), layer);
      }
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == LBN_SELCHANGE && (id == kCriteriaList || id == kAvailableList)) {
        ShowCriteriaSide(window, id == kCriteriaList);
        return TRUE;
      }
      if (id == kAddButton && code == BN_CLICKED) {
        const bool negated = IsDlgButtonChecked(window, kNegateBox) == BST_CHECKED;
        // False means the available list has run empty, so there is nothing left to add or negate.
        if (!MoveCriterion(SearchItem(window, kAvailableList), SearchItem(window, kCriteriaList), negated ? "~" : "")) {
          EnableWindow(SearchItem(window, kAddButton), FALSE);
          EnableWindow(SearchItem(window, kNegateBox), FALSE);
        }
        RefreshResults(window);
        return TRUE;
      }
      if (id == kRemoveButton && code == BN_CLICKED) {
        if (!MoveCriterion(SearchItem(window, kCriteriaList), SearchItem(window, kAvailableList), "")) {
          EnableWindow(SearchItem(window, kRemoveButton), FALSE);
        }
        RefreshResults(window);
        return TRUE;
      }
      if (id == IDCANCEL || id == IDOK) {
        // The window is modeless, so it is closed with DestroyWindow; EndDialog is for modal
        // dialogs.
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    default:
      return FALSE;
  }
}
