/*
 * Runs the dialog for a form's body parts: a sortable part list, a ragdoll choice and the skeleton
 * the parts are checked against. Each row holds a pointer to one of the form's own parts and no
 * text; the list asks for the text while drawing and GetPartText supplies it. The sort key lives
 * in the list's user data, and the skeleton in a map keyed by the dialog's window. SetFormDialog
 * loads and fills, HandleMessage edits the form, and CloseFormDialog drops the skeleton.
 */
#include "Mondrel/QRNForms/Character/VLTBodyPartDataDialog.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Mondrel/QRNForms/Character/VLTBodyPartDialog.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/QXModelDB.h"

namespace {

// The skeleton each open dialog loaded, with the model path it came from.
struct DialogSkeleton {
  // Null when the form has no model path or the load failed; editing and inserting parts are then
  // refused with a message.
  NiPointer<NiNode> m_root;
  std::string m_path;
  // Tells a fresh entry from one loaded for an empty path. Without it a form with no model would
  // match the empty m_path at once and skip the check of its parts.
  bool m_loaded = false;
};
// Entries are made by LoadDialogSkeleton and must be erased when the dialog closes, since Windows
// may give the same handle to a later window.
std::map<HWND, DialogSkeleton> s_skeletons;

// Loads the form's skeleton for the dialog unless the same path is loaded
// already, then checks the parts against it.
void LoadDialogSkeleton(VLTBodyPartData* form, HWND window) {
  DialogSkeleton& skeleton = s_skeletons[window];
  const char* path = form->QRNModel::GetModelPath();
  if (skeleton.m_loaded && skeleton.m_path == path) return;
  // The old skeleton is dropped first, so a failed load leaves none and not the one of the
  // previous path.
  skeleton.m_root = nullptr;
  if (path[0] != '\0' && QXModelDB::GetSingleton() != nullptr) {
    char full[QXModelDB::kMaxPath];
    QRNModelDB::MakeMeshesPath(path, full, sizeof full);
    NiPointer<NiNode> root;
    if (QXModelDB::Demand(full, root, QXModelDB::Parameters()) == QXResource::kResultSuccess) skeleton.m_root = root;
  }
  skeleton.m_path = path;
  // Set after a failed load too, so the same path is not tried again until it changes.
  skeleton.m_loaded = true;
  form->CheckAgainstSkeleton(skeleton.m_root);
}

int CALLBACK ComparePartItems(LPARAM a, LPARAM b, LPARAM key) {
  // LVM_SORTITEMS passes the rows' item data, which FillPartList set to the part pointers.
  return VLTBodyPartDataDialog::CompareParts(reinterpret_cast<const VLTBodyPart*>(a),
                                             reinterpret_cast<const VLTBodyPart*>(b), int(key));
}

void SortPartList(HWND list) {
  // The key is the column number plus one, negative for descending order: 3 sorts by node name
  // upwards, -3 downwards.
  const int key = int(GetWindowLongPtrA(list, GWLP_USERDATA));
  SendMessageA(list, LVM_SORTITEMS, WPARAM(key), LPARAM(&ComparePartItems));
}

void FillPartList(VLTBodyPartData* form, HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // The rows are callback rows for the nine columns, so a part must outlive its row.
  for (uint32_t i = 0; i < form->GetPartCount(); ++i) ListViewInsertCallbackRow(list, form->GetPart(i), 9, -1);
  SortPartList(list);
}

void SetUpPartList(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  // Clears columns left from an earlier set-up; the message returns 0 when none remain.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar. The shares are fractions of this width: at 800 pixels a
  // share of 0.2 gives 160.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  struct Column {
    const char* title;
    double share;
    int format;
  } const columns[] = {
      {"Part Name", 0.1, LVCFMT_LEFT},    {"Part Type", 0.1, LVCFMT_LEFT},      {"Node Name", 0.2, LVCFMT_LEFT},
      {"Target Node", 0.2, LVCFMT_LEFT},  {"Damage Mult", 0.1, LVCFMT_CENTER},  {"Health %", 0.1, LVCFMT_CENTER},
      {"Hit Chance", 0.1, LVCFMT_CENTER}, {"Actor Value", 0.15, LVCFMT_CENTER}, {"Flags", 0.05, LVCFMT_CENTER},
  };
  int index = 0;
  for (const Column& column : columns) ListViewInsertColumn(list, index++, column.title, int(width * column.share), column.format);
  // Starts with part names ascending. This has to be set before the list is filled, because
  // FillPartList sorts by it.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// Removes the selected parts from the form, then refills the list and
// selects the item where the last one was.
void DeleteSelectedParts(VLTBodyPartData* form, HWND list) {
  int last = -1;
  // Each search starts after index - 1, that is at index itself, since the deletion moved the next
  // row up into that place. For row 0 this gives -1, which searches from the top.
  for (int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); index >= 0;
       index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(index - 1), LVNI_SELECTED))) {
    auto* part = static_cast<VLTBodyPart*>(ListViewGetItemData(list, index));
    // The row goes before the part is freed, so the list cannot ask for the text of a deleted
    // part.
    SendMessageA(list, LVM_DELETEITEM, WPARAM(index), 0);
    form->RemovePart(part);
    delete part;
    last = index;
  }
  if (last < 0) return;
  FillPartList(form, list);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The index counts earlier deletions: with rows 1 and 3 of five selected, the second is deleted
  // at row 2, and row 2 of the remaining three is selected.
  if (count > 0) ListViewSelectItem(list, last < count ? last : count - 1, false);
}

NiNode* DialogSkeletonRoot(HWND window) {
  const auto found = s_skeletons.find(window);
  // A dialog without an entry and one whose skeleton failed to load both give null.
  return found != s_skeletons.end() ? static_cast<NiNode*>(found->second.m_root) : nullptr;
}

// Enter or a double click: the selected part in dialog 340, on a copy that OK copies back.
void EditSelectedPart(VLTBodyPartData* form, HWND window, HWND list) {
  auto* selected = static_cast<VLTBodyPart*>(ListViewGetSelectedData(list));
  if (selected == nullptr) return;
  NiNode* root = DialogSkeletonRoot(window);
  if (root == nullptr) {
    MessageBoxA(window, "No valid 3D found for node.", "Can't edit", MB_OK);
    return;
  }
  // Edits go to a local copy, so cancelling leaves the form's part untouched. The copy back keeps
  // the part's address, which its row still points to.
  VLTBodyPart working;
  working.CopyFrom(nullptr, *selected);
  if (VLTBodyPartDialog::Run(window, &working, form, root)) {
    selected->CopyFrom(form, working);
    form->CheckAgainstSkeleton(root);
  }
  // Repainting is enough to show new values, as the rows fetch their text again. The list is not
  // sorted here, so the part keeps its row.
  InvalidateRect(list, nullptr, TRUE);
}

// Insert or the popup's New: a new part in dialog 340, put in front on OK.
void InsertNewPart(VLTBodyPartData* form, HWND window, HWND list) {
  NiNode* root = DialogSkeletonRoot(window);
  if (root == nullptr) {
    MessageBoxA(window, "A skeleton model must be selected before body part data can be edited.", "Error", MB_OK);
    return;
  }
  auto* part = new VLTBodyPart();
  // Insertion is tried only after OK. If the user cancels or the form refuses the part, it is
  // still owned here and is deleted.
  if (!VLTBodyPartDialog::Run(window, part, form, root) || !form->InsertPart(part, 0)) {
    delete part;
    return;
  }
  part->AddUses(form);
  FillPartList(form, list);
  // The part is first in the form but may be in any row after sorting, so its row is found by its
  // pointer.
  ListViewClickItem(list, ListViewFindItemByData(list, part));
  form->CheckAgainstSkeleton(root);
}

void FillRagdollCombo(VLTBodyPartData* form, HWND window) {
  HWND combo = GetDlgItem(window, VLTBodyPartDataDialog::kRagdollCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Its null data lets the user choose no ragdoll: the selection handler passes the entry's data
  // to SetRagdoll.
  ComboBoxAddItem(combo, "NONE", nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeRGDL); ++i) {
      auto* ragdoll = dynamic_cast<VLTRagdoll*>(handler->GetFormAt(kFormTypeRGDL, i));
      // The dialog edits a copy: the ragdolls name the form itself.
      if (ragdoll == nullptr) continue;
      const QRNForm* body = ragdoll->GetBodyPartData();
      // Matching the form ID as well as the address finds the ragdolls that point to the form this
      // copy was made from.
      if (body != form && (body == nullptr || body->GetFormID() != form->GetFormID())) continue;
      ComboBoxAddItem(combo, ragdoll->GetFormEditorID(), ragdoll, false);
    }
  }
  // Falls back to the first entry when the form's ragdoll is not among those listed.
  if (ComboBoxSelectByData(combo, form->GetRagdoll()) < 0) ComboBoxSetCurSel(combo, 0);
}

}  // namespace

void VLTBodyPartDataDialog::Install() {
  // The form class reaches the dialog through these pointers, so they have to be set before a body
  // part data dialog opens.
  VLTBodyPartData::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTBodyPartData::SetDialogFunctions(functions);
}

void VLTBodyPartDataDialog::GetPartText(const VLTBodyPart* part, int column, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  // Terminated first, so a null part or an unknown column gives an empty text.
  buffer[0] = '\0';
  if (part == nullptr) return;
  const VLTBodyPartBlock& block = part->m_block;
  // Null and empty text both show as "NONE".
  auto orNone = [](const char* text) { return text != nullptr && text[0] != '\0' ? text : "NONE"; };
  switch (column) {
    case 0: std::snprintf(buffer, size, "%s", part->m_name.GetText() != nullptr ? part->m_name.GetText() : ""); break;
    case 1: std::snprintf(buffer, size, "%s", VLTBodyPart::GetTypeName(block.m_partType)); break;
    case 2: std::snprintf(buffer, size, "%s", orNone(part->m_nodeName.c_str())); break;
    case 3: std::snprintf(buffer, size, "%s", orNone(part->m_targetNode.c_str())); break;
    case 4: std::snprintf(buffer, size, "%.2f", double(block.m_damageMult)); break;
    case 5: std::snprintf(buffer, size, "%i", int(block.m_healthPercent)); break;
    case 6: std::snprintf(buffer, size, "%i", int(block.m_toHitChance)); break;
    case 7:
      // A negative value means no actor value and is caught before the cast to unsigned, which
      // would turn -1 into 4294967295.
      std::snprintf(buffer, size, "%s",
                    block.m_actorValue < 0 ? "NONE" : orNone(GetActorValueStoredName(uint32_t(block.m_actorValue))));
      break;
    case 8: std::snprintf(buffer, size, "%s", (block.m_flags & VLTBodyPartBlock::kFlagSeverable) != 0 ? "S" : ""); break;
    default: break;
  }
}

int VLTBodyPartDataDialog::CompareParts(const VLTBodyPart* a, const VLTBodyPart* b, int key) {
  if (a == nullptr || b == nullptr || key == 0) return 0;
  // Undoes the plus one and the sign: key -5 gives column 4, the damage multiplier, in descending
  // order.
  const int column = (key < 0 ? -key : key) - 1;
  int order = 0;
  if (column == 4) {
    // The last comparison yields 1 or 0, so equal multipliers compare as 0.
    order = a->m_block.m_damageMult < b->m_block.m_damageMult ? -1 : a->m_block.m_damageMult > b->m_block.m_damageMult;
  } else if (column == 5) {
    order = int(a->m_block.m_healthPercent) - int(b->m_block.m_healthPercent);
  } else if (column == 6) {
    order = int(a->m_block.m_toHitChance) - int(b->m_block.m_toHitChance);
  } else if (column == 8) {
    order = 1;  // the flags column gives no order
  } else {
    // The other columns compare the text the list shows, case included, so a part without a node
    // sorts under "NONE". Numbers are compared as values above because as text "100" would come
    // before "20".
    char left[300];
    char right[300];
    GetPartText(a, column, left, sizeof left);
    GetPartText(b, column, right, sizeof right);
    order = std::strcmp(left, right);
  }
  return key < 0 ? -order : order;
}

void VLTBodyPartDataDialog::SetFormDialog(VLTBodyPartData* form, HWND window) {
  LoadDialogSkeleton(form, window);
  HWND list = GetDlgItem(window, kPartList);
  // Must come before FillPartList: it makes the columns and sets the sort key.
  SetUpPartList(list);
  FillPartList(form, list);
  AttachComponentPopupMenu(window, kPopupMenu);
  FillRagdollCombo(form, window);
  form->QRNForm::SetFormDialog(window);
}

void VLTBodyPartDataDialog::CloseFormDialog(VLTBodyPartData* form, HWND window) {
  // Releases this dialog's hold on the skeleton.
  s_skeletons.erase(window);
  form->QRNForm::CloseFormDialog(window);
}

bool VLTBodyPartDataDialog::HandleMessage(VLTBodyPartData* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  INT_PTR dummy = 0;
  INT_PTR& out = result != nullptr ? *result : dummy;
  HWND list = GetDlgItem(window, kPartList);
  if (message == WM_COMMAND) {
    if (LOWORD(wParam) == kRagdollCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      form->SetRagdoll(static_cast<VLTRagdoll*>(ComboBoxGetSelectedData(GetDlgItem(window, kRagdollCombo))));
      out = 0;
      return true;
    }
    if ((LOWORD(wParam) == kListMenuDeleteCommand || LOWORD(wParam) == kListMenuNewCommand) &&
        GetComponentPopupMenuControl(window, kPopupMenu) == kPartList) {
      if (LOWORD(wParam) == kListMenuNewCommand) {
        InsertNewPart(form, window, list);
      } else {
        DeleteSelectedParts(form, list);
      }
      // Forgets the list once its command is done, so a later menu command is not taken for it.
      SetComponentPopupMenuControl(window, kPopupMenu, 0);
      return true;
    }
    // A new skeleton picked with the model's button is loaded and checked.
    if (LOWORD(wParam) == uint16_t(form->GetDataControlId())) {
      // The form's own handling runs first, so that the path read from the dialog below is the one
      // just picked.
      const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
      form->SetModelPathFromDialog(window, form->GetNameControlId());
      // Does nothing when the path is unchanged, for instance after a cancelled pick.
      LoadDialogSkeleton(form, window);
      return handled;
    }
    return false;
  }
  if (message != WM_NOTIFY || lParam == 0) return false;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kPartList)) return false;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      // The buffer belongs to the list; its size is passed on so that longer text is cut to fit.
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        GetPartText(reinterpret_cast<const VLTBodyPart*>(info->item.lParam), info->item.iSubItem, info->item.pszText,
                    size_t(info->item.cchTextMax));
      }
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem + 1;
      const int current = int(GetWindowLongPtrA(list, GWLP_USERDATA));
      // A second click on the same column flips the sign, and another column starts ascending:
      // from key 1, clicking the first column gives -1, then clicking the fifth gives 5.
      SetWindowLongPtrA(list, GWLP_USERDATA, current == column || current == -column ? -current : column);
      SortPartList(list);
      return true;
    }
    case LVN_KEYDOWN: {
      const uint16_t key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      if (key == VK_DELETE) {
        DeleteSelectedParts(form, list);
      } else if (key == VK_INSERT) {
        InsertNewPart(form, window, list);
      } else if (key == VK_RETURN) {
        EditSelectedPart(form, window, list);
      } else {
        return false;
      }
      out = 0;
      return true;
    }
    case NM_DBLCLK: EditSelectedPart(form, window, list); return true;
    // Records the part list as the menu's control, which the command handler checks before it adds
    // or deletes.
    case NM_RCLICK: ShowComponentPopupMenu(window, kPopupMenu, kPartList); return true;
    default: return false;
  }
}
