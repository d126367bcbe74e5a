// Search and replace (see SearchReplaceDialog.h).

#include "Mondrel/misc/Search/SearchReplaceDialog.h"

#include <cstdio>
#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

// The reference of a selection handle; the smart pointer keeps it alive for the caller's step.
QRNObjectREFR* ResolveReference(uint32_t handle, QXHandleRefPointer<QRNObjectREFR>& keep) {
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(QXPointerHandle<QRNObjectREFR>(handle), keep)) {
    return nullptr;
  }
  return keep.Get();
}

// Gives an empty string instead of null, for a null form as well as for one without an ID, so
// callers can pass the result straight to a "%s" or read its first character.
const char* EditorIDOf(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

// A reference another user holds, or one whose check-out fails, is left alone and named.
bool CheckOutReference(QRNObjectREFR* reference) {
  // The check-out is tried only when no other user holds the reference; either failure ends in the
  // same warning.
  if (reference->IsNotCheckedOutByOther() && reference->TryCheckOut()) return true;
  // Starts empty so that the warning can fall back to "no user" when no name is filled in.
  char user[128] = "";
  reference->GetCheckOutUserName(user, sizeof(user));
  ReportWarning(WarningCategory::Editor, "Reference (%08X) was not replaced: it could not be checked out (%s).",
                reference->GetFormID(), user[0] != '\0' ? user : "no user");
  return false;
}

// Gives a reference its new base. The old 3D is dropped before the base changes, and the distant
// LOD and persistence flags are set again afterwards, when the new object is in place. No cell use
// count is moved here; both callers do that themselves.
void Rebase(QRNObjectREFR* reference, QRNBoundObject* newObject) {
  reference->Set3D(nullptr, true);
  reference->SetBaseObject(newObject);
  reference->SetHasDistantLOD((newObject->GetFlags() & QRNForm::kFlagDistantLOD) != 0);
  reference->SetPersistent(reference->RequiresPersistence(true));
  QRNObjectCELL* cell = reference->GetParentCell();
  // Only a cell that has 3D gets the reference attached again; in other cells it is left without
  // 3D.
  if (cell != nullptr && cell->Get3D() != nullptr) {
    if (QRN* world = QRN::GetSingletonOrNull()) world->AttachReference(reference, cell, nullptr, 0, nullptr);
  }
}

QRNForm* SelectedForm(HWND window, int combo) {
  return static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, combo)));
}

// Selects the entry matching text in the find box and the entry one index further in the replace
// box: a match at 4 selects 5 there. With null, empty or unmatched text the boxes get entries 0
// and 1.
void SelectByText(HWND window, const char* text) {
  HWND find = GetDlgItem(window, kSearchReplaceFind);
  HWND with = GetDlgItem(window, kSearchReplaceWith);
  const int index = text != nullptr && text[0] != '\0' ? ComboBoxSelectString(find, text) : -1;
  if (index < 0) {
    ComboBoxSetCurSel(find, 0);
    ComboBoxSetCurSel(with, 1);
  } else {
    ComboBoxSetCurSel(with, index + 1);
  }
}

// The window is modeless, so it is destroyed rather than ended. Focus is set afterwards, because
// destroying the active window makes Windows activate another one.
void CloseAndFocusRenderWindow(HWND window) {
  DestroyWindow(window);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) SetFocus(renderWindow->GetWindow());
}

// Swaps the item in every container form that holds it. HasItem is asked before the check-out, so
// containers without the item are not checked out. One that can't be checked out is skipped
// without a warning, and the callback returns 1 so that the walk goes on.
void ReplaceInContainers(QRNForm* find, QRNForm* with) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeCONT, [&](QRNForm* form) -> uint32_t {
    auto* container = dynamic_cast<QRNContainer*>(form);
    if (container != nullptr && container->HasItem(find) && form->IsNotCheckedOutByOther() && form->TryCheckOut()) {
      container->ReplaceItem(find, with);
      form->SetAltered(true);
    }
    return 1;
  });
}

// Runs one replacement from the state of the controls: validates the two choices, rebases
// references within the ticked scope, replaces in containers when no scope is ticked, then
// refreshes the views and closes the window. The early returns leave the window open for another
// choice.
void Replace(HWND window) {
  HWND findCombo = GetDlgItem(window, kSearchReplaceFind);
  HWND withCombo = GetDlgItem(window, kSearchReplaceWith);
  if (SendMessageA(findCombo, CB_GETCURSEL, 0, 0) < 0 || SendMessageA(withCombo, CB_GETCURSEL, 0, 0) < 0) return;
  QRNForm* findForm = SelectedForm(window, kSearchReplaceFind);
  QRNForm* chosen = SelectedForm(window, kSearchReplaceWith);
  auto* find = findForm != nullptr && findForm->IsBoundObject() ? dynamic_cast<QRNBoundObject*>(findForm) : nullptr;
  QRNBoundObject* with = nullptr;
  // Levelled lists are turned away here even if they are bound objects, so "with" stays null and
  // they get the same question as a non-bound choice.
  if (chosen != nullptr && chosen->IsBoundObject() && chosen->GetFormType() != kFormTypeLVLN &&
      chosen->GetFormType() != kFormTypeLVLI) {
    with = dynamic_cast<QRNBoundObject*>(chosen);
  }
  // After a Yes, "with" is still null, so the reference step below is skipped and only the
  // container step can change anything.
  if (find != nullptr && with == nullptr) {
    char text[700];
    std::snprintf(text, sizeof(text),
                  "Attempting to replace bound object '%s' with non-bound object '%s'. References to original object "
                  "will not be changed.\r\nDo you wish to continue?",
                  EditorIDOf(find), EditorIDOf(chosen));
    if (MessageBoxA(window, text, "Invalid Object", MB_YESNO) != IDYES) return;
  }
  // Also true when neither box yields a form, as both pointers are then null.
  if (chosen == findForm) {
    MessageBoxA(window, "If you want to replace an object with another\nyou need to select two different objects.",
                "No action taken", MB_OK);
    return;
  }
  const bool cellOnly = IsDlgButtonChecked(window, kSearchReplaceCellOnly) == BST_CHECKED;
  const bool worldOnly = IsDlgButtonChecked(window, kSearchReplaceWorldSpaceOnly) == BST_CHECKED;
  const bool selectionOnly = IsDlgButtonChecked(window, kSearchReplaceSelectionOnly) == BST_CHECKED;
  uint32_t replaced = 0;
  if (find != nullptr && with != nullptr) {
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    QRN* world = QRN::GetSingletonOrNull();
    // The selection is walked by handle from a local copy, so the loop doesn't depend on the
    // render window's own list while references are changed.
    if (selectionOnly) {
      const std::vector<uint32_t> selection =
          renderWindow != nullptr ? renderWindow->GetSelectionGroup() : std::vector<uint32_t>();
      for (uint32_t handle : selection) {
        QXHandleRefPointer<QRNObjectREFR> keep;
        QRNObjectREFR* reference = ResolveReference(handle, keep);
        // The base is compared before the check-out, so selected references to other objects are
        // neither checked out nor warned about.
        if (reference == nullptr || reference->GetBaseObject() != find || !CheckOutReference(reference)) continue;
        ++replaced;
        char title[64];
        // The second number is the whole selection, including references to other objects: with 10
        // selected and 3 of them matching, the title ends at "Replaced 3/10".
        std::snprintf(title, sizeof(title), "Replaced %d/%d", int(replaced), int(selection.size()));
        SetWindowTextA(window, title);
        QRNObjectCELL* cell = reference->GetParentCell();
        // One use moves from the old object to the new one, both against the cell read before the
        // rebase.
        find->RemoveCellUse(cell, 1);
        Rebase(reference, with);
        with->AddCellUse(cell, 1);
      }
    } else {
      // Null for both means no limit. At most one is normally set, since ticking one scope box
      // clears the others.
      QRNObjectCELL* cell = nullptr;
      QRNWorldSpace* worldSpace = nullptr;
      QRNObjectCELL* current = world != nullptr ? world->GetCurrentCell() : nullptr;
      if (cellOnly) {
        if (current == nullptr) {
          MessageBoxA(window, "You need to have a cell selected in the Render Window.", "No action taken", MB_OK);
          return;
        }
        cell = current;
      }
      if (worldOnly) {
        // A current cell without a world space, or no current cell at all, ends in the message
        // with nothing changed.
        worldSpace = current != nullptr ? current->GetWorldSpace() : nullptr;
        if (worldSpace == nullptr) {
          MessageBoxA(window, "You need to have an exterior cell selected in the Render Window.", "No action taken",
                      MB_OK);
          return;
        }
      }
      replaced = QRNDialog::ReplaceObjectInCells(find, with, cell, worldSpace);
    }
  }
  // Uses the forms as chosen rather than the bound object pointers, so a levelled list accepted
  // above can still go into containers. Any ticked scope box leaves containers alone.
  if (!cellOnly && !worldOnly && !selectionOnly && findForm != nullptr) ReplaceInContainers(findForm, chosen);
  // Containers are not counted in "replaced": a run that changed only containers skips this
  // refresh and reports 0 objects.
  if (replaced != 0) {
    if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, WM_USER + 14, 0, 0);
    RedrawObjectWindows();
  }
  SelectByText(window, EditorIDOf(chosen));
  char text[64];
  std::snprintf(text, sizeof(text), "Replaced %d Objects", int(replaced));
  MessageBoxA(window, text, "Search/Replace Done", MB_OK);
  // The render window shows the new bases: its current edit module refreshes
  // what it shows, the scene is updated and drawn again.
  if (VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetCurrentModule()) module->Refresh();
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    renderWindow->UpdateSceneGraph();
    renderWindow->UpdateFrame();
  }
  CloseAndFocusRenderWindow(window);
}

// Fills both boxes before selecting, since the selection searches their entries. The starting text
// comes from the form passed in, or without one from the base of the first selected reference.
void InitWindow(HWND window, QRNForm* form) {
  CheckDlgButton(window, kSearchReplaceSelectionOnly, BST_CHECKED);
  HWND find = GetDlgItem(window, kSearchReplaceFind);
  HWND with = GetDlgItem(window, kSearchReplaceWith);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t type = 0; type < kFormTypeCount; ++type) {
      // A type's walk ends at its first form that is not a bound object.
      handler->ForEachFormOfType(uint8_t(type), [&](QRNForm* candidate) -> uint32_t {
        if (candidate == nullptr || !candidate->IsBoundObject()) return 0;
        QRNDialog::AddFormToComboBoxPair(candidate, find, with);
        return 1;
      });
    }
  }
  // A form without an editor ID gives an empty text, not null, so the render window's selection is
  // not consulted and the default entries are selected.
  const char* text = form != nullptr ? EditorIDOf(form) : nullptr;
  if (text == nullptr) {
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    if (renderWindow != nullptr && !renderWindow->GetSelectionGroup().empty()) {
      QXHandleRefPointer<QRNObjectREFR> keep;
      QRNObjectREFR* first = ResolveReference(renderWindow->GetSelectionGroup().front(), keep);
      if (first != nullptr) text = EditorIDOf(first->GetBaseObject());
    }
  }
  SelectByText(window, text);
  ShowWindow(window, SW_SHOW);
}

}  // namespace

namespace QRNDialog {

// Rebases the references to oldObject in the cells listed in its use entries and returns how many
// were changed. A null cell or worldSpace sets no limit; if both are given, a cell must satisfy
// both.
uint32_t ReplaceObjectInCells(QRNBoundObject* oldObject, QRNBoundObject* newObject, QRNObjectCELL* cell,
                              QRNWorldSpace* worldSpace) {
  if (oldObject == nullptr || newObject == nullptr || oldObject == newObject) return 0;
  // The cells first: moving counts changes the list being walked.
  std::vector<QRNObjectCELL*> cells;
  for (QRNCellUseEntry* entry : oldObject->GetEntries()) {
    if (cell != nullptr && entry->m_cell != cell) continue;
    if (worldSpace != nullptr && entry->m_cell->GetWorldSpace() != worldSpace) continue;
    cells.push_back(entry->m_cell);
  }
  uint32_t total = 0;
  uint32_t cellNumber = 0;
  for (QRNObjectCELL* current : cells) {
    ++cellNumber;
    uint32_t moved = 0;
    // Walks from the last index down, so that a change to the cell's list at the current index
    // can't shift the ones still to come. With 3 references it visits 2, 1, 0; with none the body
    // doesn't run.
    for (uint32_t i = current->GetReferenceCount(); i-- > 0;) {
      QRNObjectREFR* reference = current->GetReferenceAt(i);
      if (reference == nullptr || reference->GetBaseObject() != oldObject) continue;
      char status[300];
      std::snprintf(status, sizeof(status), "%i/%i refs CELL %s", int(total + 1), int(cellNumber),
                    EditorIDOf(current));
      SetStatusBarText(2, status);
      // A refused reference keeps its old base and is not added to "moved", so its use stays with
      // the old object.
      if (!CheckOutReference(reference)) continue;
      // The reference leaves the old object's counts and joins the new one's here.
      Rebase(reference, newObject);
      ++moved;
    }
    // Uses move once per cell, by the number really rebased: of 4 matching references with 1
    // refused, 3 move and the old object keeps 1.
    oldObject->RemoveCellUse(current, moved);
    newObject->AddCellUse(current, moved);
    total += moved;
  }
  return total;
}

}  // namespace QRNDialog

// The form travels as the creation parameter and arrives as lParam of WM_INITDIALOG. It may be
// null; the starting entry then comes from the selection.
HWND OpenSearchReplaceDialog(HWND parent, QRNForm* form) {
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSearchReplaceDialog), parent, &SearchReplaceDlgProc,
                            reinterpret_cast<LPARAM>(form));
}

INT_PTR CALLBACK SearchReplaceDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitWindow(window, reinterpret_cast<QRNForm*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Ticking one scope box clears the other two. Unticking it clears nothing else, so all three
      // can be off, which means all cells and containers. CheckDlgButton sends no BN_CLICKED, so
      // this doesn't trigger itself.
      if ((id == kSearchReplaceCellOnly || id == kSearchReplaceSelectionOnly || id == kSearchReplaceWorldSpaceOnly) &&
          code == BN_CLICKED && IsDlgButtonChecked(window, id) == BST_CHECKED) {
        for (int other : {kSearchReplaceCellOnly, kSearchReplaceSelectionOnly, kSearchReplaceWorldSpaceOnly}) {
          if (other != id) CheckDlgButton(window, other, BST_UNCHECKED);
        }
        return TRUE;
      }
      // A choice in one box is copied to the other only while that one has no selection, so an
      // existing choice is never overwritten.
      if ((id == kSearchReplaceFind || id == kSearchReplaceWith) && code == CBN_SELCHANGE) {
        const int other = id == kSearchReplaceFind ? kSearchReplaceWith : kSearchReplaceFind;
        QRNForm* form = SelectedForm(window, id);
        HWND otherCombo = GetDlgItem(window, other);
        if (form != nullptr && SendMessageA(otherCombo, CB_GETCURSEL, 0, 0) < 0) ComboBoxSelectByData(otherCombo, form);
        return TRUE;
      }
      if (id == IDOK && code == 0) {
        Replace(window);
        return TRUE;
      }
      // Escape and the title bar's close button also arrive as IDCANCEL through the standard
      // dialog handling, so they take this path too.
      if (id == IDCANCEL && code == 0) {
        CloseAndFocusRenderWindow(window);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
