// The generic form edit dialog (see QRNFormDialog.h).

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"

#include <cstdio>
#include <set>
#include <vector>
#include "Platform/Win32/Win32Crt.h"

#include "Mondrel/QRNForms/Character/IdleAnimationsDialog.h"
#include "Mondrel/QRNForms/Quests/StoryManagerWindow.h"
#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"
#include "Mondrel/Script/FormScriptsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Search/UseInfoWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kOKButton = 1;
constexpr int kCancelButton = 2;

// Modeless form dialogs: ending one destroys its window (a modal dialog's
// window is destroyed by its loop). Filled while the dialog initialises.
std::set<HWND> g_modelessDialogs;
bool g_creatingModeless = false;

const char* EditorIDOf(QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

// Ends the dialog: its cleanup runs now, the window goes with its loop or at once.
void EndFormDialog(HWND window, INT_PTR result) {
  const bool modeless = g_modelessDialogs.count(window) != 0;
  SendMessageA(window, WM_DESTROY, 0, 0);
  EndDialog(window, result);
  if (modeless) DestroyWindow(window);
}

DialogExtraParam* GetParam(HWND window) {
  return static_cast<DialogExtraParam*>(QRNDialog::GetExtraData(window, kDialogExtraParam));
}

void SetTitle(HWND window, const FormDialogRequest& request, QRNForm* stored) {
  char title[260] = "";
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (stored != nullptr && !stored->IsNotCheckedOutByOther()) {
    char user[128];
    stored->GetCheckOutUserName(user, sizeof(user));
    std::snprintf(title, sizeof(title), "(%08X) '%s' checked out by %s.", stored->GetFormID(), EditorIDOf(stored), user);
    EnableWindow(GetDlgItem(window, kOKButton), FALSE);
  } else if (stored != nullptr) {
    IFormFactory* questFactory = IFormFactory::GetFormFactory(kFormTypeQUST);
    if (stored->GetFormType() == kFormTypeQUST && questFactory != nullptr) {
      std::snprintf(title, sizeof(title), "%s: %s", questFactory->GetName(), EditorIDOf(stored));
    } else if (stored->AsReference() != nullptr) {
      // Actor and projectile references have no factory of their own: they are edited as references.
      std::snprintf(title, sizeof(title), "%s", QRNForm::GetFormName(kFormTypeREFR));
    } else {
      std::snprintf(title, sizeof(title), "%s", stored->GetTypeName());
    }
  } else {
    const char* name = handler != nullptr ? handler->GetFactoryName(uint8_t(request.m_formType)) : nullptr;
    std::snprintf(title, sizeof(title), "%s", name != nullptr ? name : "UNKNOWN");
  }
  SetWindowTextA(window, title);
}

// Opening (WM_INITDIALOG). False when the dialog was refused and ended.
bool InitFormDialog(HWND window, const FormDialogRequest* request) {
  if (request == nullptr) {
    ReportWarning(WarningCategory::Default, "Dialog box instantiated incorrectly.");
    EndDialog(window, 0);
    return false;
  }
  // One form has at most one open dialog.
  if (HWND open = QRNDialog::FindFormDialog(request->m_form)) {
    SetForegroundWindow(open);
    EndDialog(window, 0);
    return false;
  }
  // Bookkeeping and the request words.
  QRNDialog::AddOpenFormDialog(window);
  BaseExtraList* list = QRNDialog::CreateExtraList(window);
  if (list == nullptr) list = QRNDialog::GetExtraList(window);
  if (list == nullptr) {
    EndDialog(window, 0);
    return false;
  }
  list->AddExtra(new DialogExtraParam(uint8_t(request->m_formType), request->m_form, uint8_t(request->m_argument),
                                      request->m_extra));
  // The working copy.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* copy = handler != nullptr ? handler->CreateFormByType(uint8_t(request->m_formType)) : nullptr;
  if (copy == nullptr) {
    EndDialog(window, 0);
    return false;
  }
  copy->MakeTemporary();
  if (request->m_form != nullptr) {
    copy->CopyForm(request->m_form);
    // The copy goes by the form's own ID (a temporary form is not entered in
    // the table), so what it reports names the form being edited.
    copy->SetFormID(request->m_form->GetFormID(), false);
  }
  copy->SetAltered(true);
  list->AddExtra(DialogExtraLocalCopy::Create(copy));
  // Permission (weapons and armour addons always open).
  const uint8_t type = uint8_t(request->m_formType);
  if (type != kFormTypeARMA && type != kFormTypeWEAP && !copy->ValidateFormDialog(window)) {
    EndDialog(window, 0);
    return false;
  }
  // A package's context object (the request's extra word) stays in the
  // DialogExtraParam: the package keeps no context object of its own.
  // The form fills the controls.
  copy->SetFormDialog(window);
  // A form that carries attached scripts shows them over its placeholder.
  MRScript::FormScriptsPanel::OnInitDialog(copy, window);
  // Title (read-only when another user has the form).
  SetTitle(window, *request, request->m_form);
  ShowWindow(window, SW_SHOW);
  RefreshOpenWindowsDialog();
  return true;
}

// The loaded cells a committed reference's multibound reaches: the current
// interior, or outdoors every grid cell in state 7.
std::vector<QRNObjectCELL*> LoadedCellsForMultiBounds() {
  std::vector<QRNObjectCELL*> cells;
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return cells;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    cells.push_back(interior);
    return cells;
  }
  GridCellArray* grid = world->GetGrid();
  for (uint32_t i = 0; grid != nullptr && i < grid->GetDimension(); ++i) {
    for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cells.push_back(cell);
    }
  }
  return cells;
}

// After the stored form took the working copy's data: objects give their
// loaded references their model again (a tree derives its sway values first); a multibound reference's users that
// point at the working copy point at the stored reference instead.
void UpdateCommittedForm(QRNForm* stored, QRNForm* copy) {
  if (auto* object = dynamic_cast<QRNObject*>(stored)) {
    // Each class reloads in its own way (a bound object's references give it
    // its bounds again, a tree derives its sway values first).
    object->Reload3D();
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
    return;
  }
  QRNObjectREFR* reference = stored->AsReference();
  QRNObjectREFR* working = copy->AsReference();
  if (reference == nullptr || working == nullptr) return;
  // The copied primitive has no 3D yet: a shown reference is attached again
  // with its new shape (as a rescale does), and its room, portal or multibound follows.
  VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  QRN* world = QRN::GetSingletonOrNull();
  if (primitive != nullptr && world != nullptr && reference->Get3D() != nullptr && primitive->GetNode() == nullptr) {
    reference->Set3D(nullptr, false);
    world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
    reference->UpdateMarkerShapes();
  }
  if (working->GetExtraDataList().GetMultiBound() == nullptr) return;
  for (QRNObjectCELL* cell : LoadedCellsForMultiBounds()) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      ExtraDataList& extras = cell->GetReferenceAt(i)->GetExtraDataList();
      if (extras.GetMultiBoundRef() == working) extras.SetMultiBoundRef(reference);
    }
  }
}

// A reference whose base object was saved as a new form takes that form as its
// base; loaded 3D is dropped first and attached again from the new base.
void RebaseReference(QRNObjectREFR* reference, QRNForm* base) {
  if (reference->Get3D() == nullptr) {
    reference->SetBaseObject(base);
    return;
  }
  reference->Set3D(nullptr, true);
  reference->SetBaseObject(base);
  if (QRN* world = QRN::GetSingletonOrNull()) {
    world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
  }
}

bool EditorIDsDiffer(QRNForm* stored, QRNForm* copy) {
  return stored == nullptr || _stricmp(EditorIDOf(stored), EditorIDOf(copy)) != 0;
}

// The editor-ID checks of OK. False keeps the dialog open.
bool CheckEditorID(HWND window, QRNForm* stored, QRNForm* copy) {
  if (!EditorIDsDiffer(stored, copy)) return true;
  const char* newID = EditorIDOf(copy);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (newID[0] != '\0' && handler != nullptr) {
    QRNForm* existing = QRNForm::LookupByEditorID(newID);
    if (existing != nullptr && existing != stored) {
      char text[512];
      std::snprintf(text, sizeof(text), "Form's ID is not unique!\nPrevious form is type %s.", existing->GetTypeName());
      MessageBoxA(window, text, "Form Editor ID Error", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  if (stored != nullptr && EditorIDOf(stored)[0] != '\0') {
    if (stored->OffersNewFormOnRename()) {
      char text[1024];
      std::snprintf(text, sizeof(text),
                    "Old ID: %s New ID: %s\nYou have changed the Form's Editor ID.\n\nCreate a new Form?",
                    EditorIDOf(stored), newID);
      if (MessageBoxA(window, text, "Create New Object?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        GetParam(window)->m_form = nullptr;  // the working copy becomes a new form
        return true;
      }
    }
    const QRNFormList* users = stored->GetUsers();
    char text[512];
    std::snprintf(text, sizeof(text), "Are you sure? This object is currently in use by %i objects and %i references.",
                  users != nullptr ? int(users->GetSize()) : 0, int(stored->GetPlacedReferenceCount()));
    if (MessageBoxA(window, text, "Rename Confirmation", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  return true;
}

// OK (command 1). Returns the dialog procedure's answer.
INT_PTR CommitFormDialog(HWND window, WPARAM wParam, LPARAM lParam) {
  QRNForm* copy = QRNDialog::GetLocalCopyForm(window);
  if (copy == nullptr) return TRUE;
  // Edit controls commit their text when they lose the focus.
  SetFocus(window);
  copy->GetFormDialog(window);
  copy->SetAltered(true);
  // The form's own check of the edited data (it reports why it refuses).
  if (!copy->ValidateFormData()) return TRUE;
  if (!CheckEditorID(window, QRNDialog::GetDialogForm(window), copy)) return TRUE;
  // The form's own handler may take the OK.
  INT_PTR handlerResult = 0;
  // The handler may show modal windows (a compile's errors) while the main
  // window stays enabled: the main window refuses to close meanwhile.
  QRNDialog::SetFormDialogInsideOK(true);
  const bool handled = QRNDialog::CallFormDialogHandler(window, WM_COMMAND, wParam, lParam, &handlerResult);
  QRNDialog::SetFormDialogInsideOK(false);
  if (handled && handlerResult != QRNDialog::kReopenDialogResult) return TRUE;
  // The window (and its working copy) may have gone while the handler ran.
  if (!IsWindow(window) || GetParam(window) == nullptr || QRNDialog::GetLocalCopyForm(window) != copy) return TRUE;
  QRNForm* stored = QRNDialog::GetDialogForm(window);
  QRNForm* committed = stored;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (stored != nullptr) {
    // Nothing is copied for an unchanged form or a failed check-out.
    if (stored->IsDifferentForm(copy) && stored->TryCheckOut()) {
      stored->SetAltered(true);
      stored->CopyForm(copy);
      // The copy carries the working copy's altered bit, which a temporary
      // form never has: mark the stored form again so the change is saved.
      stored->SetAltered(true);
      UpdateCommittedForm(stored, copy);
      RedrawObjectWindows();
    }
  } else if (handler != nullptr) {
    // A new form.
    auto* param = GetParam(window);
    committed = handler->CreateFormByType(uint8_t(param->m_formType));
    if (committed != nullptr) {
      committed->TryCheckOut();
      // The new form's localized texts get string IDs of their own later.
      const bool keptTags = IsKeepingTagsOnCopy();
      SetKeepTagsOnCopy(false);
      committed->CopyForm(copy);
      SetKeepTagsOnCopy(keptTags);
      committed->SetAltered(true);
      handler->AddForm(committed);
      auto* notify = static_cast<DialogExtraNotifyInfo*>(QRNDialog::GetExtraData(window, kDialogExtraNotifyInfo));
      if (notify != nullptr && notify->m_window != nullptr && notify->m_object != nullptr) {
        // Opened from a reference dialog for its base object: the reference takes the new base.
        QRNObjectREFR* reference = notify->m_object->AsReference();
        if (reference != nullptr && committed->IsBoundObject()) RebaseReference(reference, committed);
        SendMessageA(notify->m_window, QRNDialog::kNotifyBaseObjectCommitted, 0, 0);
      }
    }
  }
  EndFormDialog(window, reinterpret_cast<INT_PTR>(committed));
  if (handlerResult == QRNDialog::kReopenDialogResult && committed != nullptr) {
    QRNDialog::OpenFormDialog(committed, QRNDialog::GetMainWindow(), false, 1);
  }
  return TRUE;
}

void DestroyFormDialog(HWND window) {
  INT_PTR ignored = 0;
  QRNDialog::CallFormDialogHandler(window, WM_DESTROY, 0, 0, &ignored);
  if (GetFocus() != nullptr && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
  QRNDialog::RemoveOpenFormDialog(window);
  QRNDialog::CleanUpFormDialog(window);
  QRNDialog::DestroyExtraList(window);
  RefreshOpenWindowsDialog();
}

bool IsReadOnly(HWND window) {
  HWND ok = GetDlgItem(window, kOKButton);
  return ok != nullptr && !IsWindowEnabled(ok);
}

}  // namespace

namespace QRNDialog {

INT_PTR OpenFormDialog(const FormDialogRequest& request, HWND parent, bool modal) {
  // Idles are edited in their trees: the idle animations dialog opens with the idle selected.
  if (request.m_formType == kFormTypeIDLE && request.m_form != nullptr) {
    IdleAnimationsDialog::Open(dynamic_cast<QRNIdleForm*>(request.m_form));
    return 0;
  }
  // Branch and quest nodes are edited in the story manager window of the event node above them.
  if ((request.m_formType == kFormTypeSMBN || request.m_formType == kFormTypeSMQN) && request.m_form != nullptr) {
    VLTStoryManagerEventNode* event = StoryManagerWindow::FindEventNodeAbove(request.m_form);
    if (event == nullptr) return 0;
    if (HWND open = FindFormDialog(event)) {
      StoryManagerWindow::SelectForm(open, request.m_form);
      SetForegroundWindow(open);
      return 0;
    }
    StoryManagerWindow::RequestSelection(request.m_form);
    return OpenFormDialog(event, parent, modal, uint8_t(request.m_argument));
  }
  // Scripts are edited in the script edit window; a new one is made there by its New command.
  if (request.m_formType == kFormTypeSCPT) {
    HWND window = ScriptEditWindow::Open(static_cast<QRNScript*>(request.m_form), parent);
    if (window != nullptr && request.m_form == nullptr) {
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(ScriptEditWindow::kNew, 0), 0);
    }
    return 0;
  }
  // Forms listed in windows of their own open there; the argument byte locks the list.
  if (dynamic_cast<QRNFormIDListView*>(request.m_form) != nullptr) {
    return OpenIDListViewDialog(uint8_t(request.m_formType), request.m_form, parent, modal,
                                uint8_t(request.m_argument) != 0);
  }
  const int resource = GetDialogTemplateForFormType(uint8_t(request.m_formType));
  if (resource == 0) return 0;
  if (Win32FindDialogTemplate(MAKEINTRESOURCEA(resource)) == nullptr) {
    // The form type has a dialog resource whose template this build does not carry yet.
    ReportWarning(WarningCategory::Editor, "No dialog template %d for forms of type %u; the form cannot be edited yet.",
                  resource, unsigned(request.m_formType));
    return 0;
  }
  LPARAM param = reinterpret_cast<LPARAM>(&request);
  if (modal) {
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(resource), parent, &FormDialogProc, param);
    return result == -1 ? 0 : result;
  }
  g_creatingModeless = true;
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), parent, &FormDialogProc, param);
  g_creatingModeless = false;
  // A refused dialog was ended while it initialised: it goes away at once.
  if (window != nullptr && g_modelessDialogs.count(window) == 0) DestroyWindow(window);
  return 0;
}

INT_PTR OpenFormDialog(QRNForm* form, HWND parent, bool modal, uint8_t argument) {
  if (form == nullptr) return 0;
  FormDialogRequest request;
  // References of every record type (REFR, ACHR, projectiles) are one form type in memory with one dialog.
  request.m_formType = form->AsReference() != nullptr ? uint32_t(kFormTypeREFR) : form->GetFormType();
  request.m_form = form;
  request.m_argument = argument;
  return OpenFormDialog(request, parent, modal);
}

INT_PTR CALLBACK FormDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const bool modeless = g_creatingModeless;
      g_creatingModeless = false;
      if (InitFormDialog(window, reinterpret_cast<const FormDialogRequest*>(lParam)) && modeless) {
        g_modelessDialogs.insert(window);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == kOKButton) return CommitFormDialog(window, wParam, lParam);
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == kCancelButton) {
        INT_PTR result = 0;
        if (CallFormDialogHandler(window, message, wParam, lParam, &result)) return TRUE;
        EndFormDialog(window, 0);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      // Ctrl+F5 in any list view of the dialog exports it.
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
      if (key != nullptr && key->hdr.code == LVN_KEYDOWN && key->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000)) {
        char className[32] = "";
        GetClassNameA(key->hdr.hwndFrom, className, sizeof(className));
        if (_stricmp(className, "SysListView32") == 0) {
          ExportListViewToTextFile(key->hdr.hwndFrom);
          return TRUE;
        }
      }
      break;
    }
    case WM_DESTROY:
      DestroyFormDialog(window);
      g_modelessDialogs.erase(window);
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (IsReadOnly(window)) {
        if (const INT_PTR brush = ReadOnlyControlColor(reinterpret_cast<HDC>(wParam))) return brush;
      }
      break;
    default:
      break;
  }
  INT_PTR result = 1;
  if (CallFormDialogHandler(window, message, wParam, lParam, &result) && result != 0) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return result;
  }
  return 0;
}

bool CallFormDialogHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  QRNForm* copy = GetLocalCopyForm(window);
  if (copy == nullptr) return false;
  // The attached-scripts pane's own controls first.
  if (MRScript::FormScriptsPanel::HandleMessage(copy, window, message, wParam, lParam)) {
    if (result != nullptr) *result = 0;
    return true;
  }
  return copy->HandleDialogMessage(window, message, wParam, lParam, result);
}

void CleanUpFormDialog(HWND window) {
  if (QRNForm* copy = GetLocalCopyForm(window)) copy->CloseFormDialog(window);
  auto* notify = static_cast<DialogExtraNotifyInfo*>(GetExtraData(window, kDialogExtraNotifyInfo));
  if (notify != nullptr && notify->m_window != nullptr) {
    if (BaseExtraList* other = GetExtraList(notify->m_window)) {
      if (QXExtraData* element = other->GetExtraData(kDialogExtraNotifyInfo)) other->RemoveExtra(element);
    }
  }
}

QRNForm* CreateFormWithDialog(HWND parent, uint8_t formType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* blank = handler != nullptr ? handler->CreateFormByType(formType) : nullptr;
  if (blank == nullptr) return nullptr;
  if (OpenFormDialog(blank, parent, true, 1) == 0) {
    delete blank;
    return nullptr;
  }
  handler->AddForm(blank);
  return blank;
}

int CompareFormsForSort(QRNForm* first, QRNForm* second, int32_t key) {
  if (first == nullptr) return 0;
  const int32_t result = first->CompareForSort(second, key);
  if (result == 0 || key >= 0) return result;
  return result == -1 ? 1 : -1;
}

bool IsFormListMenuCommand(uint32_t command) {
  return command == 246 || command == 247 || command == 253 || command == 40237;
}

void TrackFormPopupMenu(HMENU menu, POINT screenPoint, HWND owner, QRNForm* form) {
  if (menu == nullptr) return;
  if (form == nullptr) {
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, owner, nullptr);
    return;
  }
  const UINT state = form->GetFormType() == kFormTypeGMST ? MF_GRAYED : MF_ENABLED;
  for (UINT command : {249u, 248u, 251u}) EnableMenuItem(menu, command, MF_BYCOMMAND | state);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 40237, "使用信息");
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  if (versionControl) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 247, "Undo Check Out");
    AppendMenuA(menu, MF_STRING, 253, "Check Out");
    if (form->HasChildGroup()) AppendMenuA(menu, MF_STRING, 246, "Check Out All Children");
  }
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, owner, nullptr);
  auto deleteLast = [menu] {
    const int count = GetMenuItemCount(menu);
    if (count > 0) DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
  };
  DeleteMenu(menu, 40237, MF_BYCOMMAND);
  if (versionControl) {
    DeleteMenu(menu, 247, MF_BYCOMMAND);
    DeleteMenu(menu, 253, MF_BYCOMMAND);
    DeleteMenu(menu, 246, MF_BYCOMMAND);
    deleteLast();
  }
  deleteLast();
}

void TrackSelectedFormPopupMenu(HMENU menu, POINT screenPoint, HWND owner, HWND listView) {
  TrackFormPopupMenu(menu, screenPoint, owner, static_cast<QRNForm*>(ListViewGetSelectedData(listView)));
}

void HandleFormListMenuCommand(QRNForm* form, uint32_t command) {
  if (form == nullptr) return;
  const uint32_t user = (form->GetStamp() >> 24) & 0xFF;
  switch (command) {
    case 246:
      if (form->HasChildGroup()) form->CheckOutWithChildren(nullptr, nullptr);
      break;
    case 253: {
      QRNFile* first = form->GetFile(0);
      if (user == 0 && first != nullptr && first->GetStateFlag0()) form->TryCheckOut();
      break;
    }
    case 247: {
      // Undo: the master's check-out side file, closed again when opened here.
      QRNFile* first = form->GetFile(0);
      QRNVersionControlServices* services = QRNVersionControlServices::Get();
      if (user == 0 || first == nullptr || !first->GetStateFlag0() || services == nullptr) break;
      bool opened = false;
      QRNBitArrayFile* checkOut = services->OpenSideFile(first, QRNSideFile::kCheckOut, &opened);
      form->UndoCheckOut(checkOut);
      if (opened && checkOut != nullptr) services->CloseSideFile(checkOut);
      break;
    }
    case 40237:
      OpenUseInfoWindow(form);
      break;
    default:
      break;
  }
}

void HandleFormListMenuCommandForArray(const QXTArray<QRNForm*>& forms, uint32_t command) {
  for (QRNForm* form : forms) HandleFormListMenuCommand(form, command);
}

void HandleFormListMenuCommandForSelection(HWND listView, uint32_t command) {
  QXTArray<QRNForm*> forms;
  for (int row = int(SendMessageA(listView, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(listView, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(listView, row))) forms.Add(form);
  }
  HandleFormListMenuCommandForArray(forms, command);
}

void HandleFormTreeMenuCommand(HWND treeView, uint32_t command) {
  if (treeView == nullptr) return;
  auto* selected = reinterpret_cast<HTREEITEM>(SendMessageA(treeView, TVM_GETNEXTITEM, TVGN_CARET, 0));
  HandleFormListMenuCommand(static_cast<QRNForm*>(TreeViewGetItemData(treeView, selected)), command);
}

bool AcceptsFormDrop(uint8_t formType, HWND window) {
  if (window == nullptr) return false;
  HWND asked = GetParent(window);
  if (asked == nullptr || asked == GetMainWindow()) asked = window;
  return SendMessageA(asked, kAcceptsFormDropMessage, formType, reinterpret_cast<LPARAM>(window)) != 0;
}

INT_PTR ReadOnlyControlColor(HDC dc) {
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  if (brush == nullptr) return 0;
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return reinterpret_cast<INT_PTR>(brush);
}

}  // namespace QRNDialog

void QRNDialog::InstallFormDialogOpener() { QRNForm::SetOpenDialogFunction(&QRNDialog::OpenFormDialog); }
