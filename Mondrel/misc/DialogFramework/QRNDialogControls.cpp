// The attach operations of the dialog framework: controllers of groups of
// dialog items kept in the window's extra-data list.

#include "Mondrel/misc/DialogFramework/QRNDialog.h"

#include <cstring>
#include <strings.h>

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/Previews/FreeformFaceControl.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace QRNDialog {

namespace {

// The first element of the type whose key matches, via key(extra).
template <typename Element, typename KeyOf>
Element* FindKeyed(HWND window, uint8_t type, uint32_t key, KeyOf keyOf) {
  for (QXExtraData* extra = GetExtraData(window, type); extra != nullptr; extra = extra->GetNext()) {
    // Elements of other types may follow the first match, and keyOf may only be applied to an
    // Element, so the type test has to come before the cast.
    if (extra->GetType() == type && keyOf(*static_cast<Element*>(extra)) == key) return static_cast<Element*>(extra);
  }
  return nullptr;
}

// Passes the message to the control of each element of the type until one consumes it.
template <typename Element>
bool HandleEach(HWND window, uint8_t type, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // GetNext is read after a handler has answered false, so a handler that destroys the window's
  // list must answer true. A control that only paints answers false, which is how one WM_PAINT
  // reaches each colour control of the window.
  for (QXExtraData* extra = GetExtraData(window, type); extra != nullptr; extra = extra->GetNext()) {
    if (extra->GetType() != type) continue;
    auto* control = static_cast<Element*>(extra)->m_control.get();
    if (control != nullptr && control->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  return false;
}

}  // namespace

QRNColorControl* FindColorControl(HWND window, uint32_t key) {
  DialogExtraColorControl* extra = FindKeyed<DialogExtraColorControl>(
      window, kDialogExtraColorControl, key, [](const DialogExtraColorControl& e) { return e.m_key; });
  return extra != nullptr ? extra->m_control.get() : nullptr;
}

QRNColorControl* AddColorControl(HWND window, const ColorControlIDs* ids) {
  BaseExtraList* list = GetExtraList(window);
  if (ids == nullptr || list == nullptr) return nullptr;
  const uint32_t key = uint32_t(ids->m_red);
  // A duplicate gives null, not the control already there; FindOrAddColorControl is the call that
  // reuses it.
  if (FindColorControl(window, key) != nullptr) return nullptr;
  QRNColorControl* control = new QRNColorControl(window, ids);
  list->AddExtra(new DialogExtraColorControl(control, key));
  // The pointer is borrowed: the list's element holds the control, which lasts until
  // DestroyExtraList. The new control ignores messages until its SetColor is called.
  return control;
}

bool HandleColorControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return HandleEach<DialogExtraColorControl>(window, kDialogExtraColorControl, message, wParam, lParam, result);
}

bool AddSubWindow(HWND window, uint32_t id, QRNSubWindow* subWindow) {
  BaseExtraList* list = GetExtraList(window);
  // On false nothing has taken subWindow, so the caller still has to dispose of it.
  if (subWindow == nullptr || list == nullptr || GetSubWindow(window, id) != nullptr) return false;
  list->AddExtra(new DialogExtraSubWindow(subWindow, id));
  return true;
}

HMENU AddPopupMenu(HWND window, uint32_t menuID) {
  BaseExtraList* list = GetExtraList(window);
  if (window == nullptr || list == nullptr || FindPopupMenu(window, menuID) != nullptr) return nullptr;
  // The null instance looks the menu up in the module of the running executable.
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(menuID));
  if (menu == nullptr) return nullptr;
  // The element owns the menu: deleting it destroys the menu.
  DialogExtraPopupMenu* extra = new DialogExtraPopupMenu(menu, GetSubMenu(menu, 0), menuID);
  // TrackPopupMenu needs a popup, not the menu bar at the top of the resource, so a menu without a
  // first submenu is of no use. Deleting the element also frees the loaded menu.
  if (extra->m_subMenu == nullptr) {
    delete extra;
    return nullptr;
  }
  list->AddExtra(extra);
  // The submenu is part of the loaded menu and becomes invalid when the window's list is
  // destroyed; callers must not destroy it themselves.
  return extra->m_subMenu;
}

}  // namespace QRNDialog

namespace QRNDialog {

QRNRefSelectControl* FindRefSelectControl(HWND window, uint32_t key) {
  DialogExtraRefSelectControl* extra = FindKeyed<DialogExtraRefSelectControl>(
      window, kDialogExtraRefSelectControl, key, [](const DialogExtraRefSelectControl& e) { return e.m_key; });
  return extra != nullptr ? extra->m_control.get() : nullptr;
}

QRNRefSelectControl* AddRefSelectControl(HWND window, const int ids[3], QRNRefSelectControl::Filter filter,
                                         void* userData, bool cellListOption) {
  BaseExtraList* list = GetExtraList(window);
  // The null test of ids has to precede the lookup, which already reads ids[0] as the key.
  if (ids == nullptr || list == nullptr || FindRefSelectControl(window, uint32_t(ids[0])) != nullptr) return nullptr;
  QRNRefSelectControl* control = new QRNRefSelectControl(window, ids, filter, userData, cellListOption);
  list->AddExtra(new DialogExtraRefSelectControl(control, uint32_t(ids[0])));
  return control;
}

bool HandleRefSelectControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return HandleEach<DialogExtraRefSelectControl>(window, kDialogExtraRefSelectControl, message, wParam, lParam,
                                                 result);
}

namespace {

constexpr int kSelectReferenceDialog = 3224;
// The first id doubles as the picker's key, so SelectReferenceProc must look the control up by
// kPickerIDs[0].
constexpr int kPickerIDs[3] = {1982, 2063, 1983};
constexpr int kGoToButton = 2156;

// Lives on the stack of ShowSelectReferenceDialog. That works because the dialog is modal and the
// pointer is read only during WM_INITDIALOG.
struct SelectReferenceRequest {
  uint32_t reference;
  QRNRefSelectControl::Filter filter;
  void* userData;
};

// The extra-data list exists from WM_INITDIALOG to WM_DESTROY. Messages outside that span find no
// picker and end as FALSE. OK, Cancel and the go-to button are settled here; the remaining
// commands fall through to the picker.
INT_PTR CALLBACK SelectReferenceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const SelectReferenceRequest*>(lParam);
      // Has to come first, because AddRefSelectControl refuses a window without a list.
      CreateExtraList(dialog);
      QRNRefSelectControl* control = AddRefSelectControl(dialog, kPickerIDs, request->filter, request->userData, false);
      if (control != nullptr) control->SetReferences(QRNRefSelectControl::Handle(request->reference), {});
      return TRUE;
    }
    case WM_COMMAND: {
      QRNRefSelectControl* control = FindRefSelectControl(dialog, uint32_t(kPickerIDs[0]));
      switch (LOWORD(wParam)) {
        case IDOK:
          // The item data of the selection is the reference handle itself, which becomes the
          // result of DialogBoxParamA. Without a control the answer is 0, the same as Cancel.
          EndDialog(dialog, INT_PTR(control != nullptr ? control->GetSelectedItemData() : 0));
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kGoToButton:
          if (control != nullptr) {
            const QRNRefSelectControl::Handle handle(control->GetSelectedItemData());
            QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
            // The view moves only when the handle still resolves, the reference has a 3D object
            // and there is a render window. In the other cases the click is consumed without
            // effect, and the dialog stays open either way.
            if (reference && reference->Get3D() != nullptr && VLTRenderWindow::Get() != nullptr) {
              VLTRenderWindow::Get()->GoToReference(handle);
            }
          }
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_DESTROY:
      DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  return PassToRefSelectControls(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR PassToRefSelectControls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (!HandleRefSelectControls(dialog, message, wParam, lParam, &result)) return FALSE;
  // A dialog procedure's return value only says whether the message was handled; the answer for
  // the sender travels in DWLP_MSGRESULT. It is set after the handlers have run, since messages
  // they send to the dialog could overwrite it.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

uint32_t ShowSelectReferenceDialog(uint32_t* out, HWND parent, uint32_t reference, QRNRefSelectControl::Filter filter,
                                   void* userData) {
  SelectReferenceRequest request = {reference, filter, userData};
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSelectReferenceDialog), parent,
                                         &SelectReferenceProc, LPARAM(&request));
  // DialogBoxParamA gives -1 when the dialog can't be made, so anything not positive counts as no
  // choice.
  const uint32_t chosen = answer > 0 ? uint32_t(answer) : 0;
  if (out != nullptr) *out = chosen;
  return chosen;
}

}  // namespace QRNDialog

namespace QRNDialog {

QRNPreviewControl* FindPreviewControl(HWND window, uint32_t key) {
  DialogExtraPreviewControl* extra = FindKeyed<DialogExtraPreviewControl>(
      window, kDialogExtraPreviewControl, key, [](const DialogExtraPreviewControl& e) { return e.m_key; });
  return extra != nullptr ? extra->m_control.get() : nullptr;
}

QRNPreviewControl* AddPreviewControl(HWND window, const uint32_t record[3]) {
  BaseExtraList* list = GetExtraList(window);
  if (record == nullptr || list == nullptr || FindPreviewControl(window, record[0]) != nullptr) return nullptr;
  QRNPreviewControl* control = new QRNPreviewControl(window, record);
  list->AddExtra(new DialogExtraPreviewControl(control, record[0]));
  return control;
}

uint32_t CurrentPreviewSizeWord() {
  const float size = float(PreviewMovementSettings::Get().iPreviewTextureSize.GetInt());
  uint32_t sizeWord = 0;
  // Preview records are made of uint32_t words, so the float's bits are copied, not its value
  // converted: a size of 512 becomes 0x44000000.
  std::memcpy(&sizeWord, &size, sizeof(sizeWord));
  return sizeWord;
}

void RefreshAllPreviews(bool updateRenderWindow) {
  // Only the first preview and the first face control of each window are updated. The loop runs
  // over the live list, so an update must not open or close form dialogs.
  for (HWND window : GetOpenFormDialogs()) {
    auto* extra = static_cast<DialogExtraPreviewControl*>(GetExtraData(window, kDialogExtraPreviewControl));
    if (extra != nullptr && extra->m_control != nullptr) extra->m_control->Update(0.0f, false);
    auto* face = static_cast<DialogExtraFreeformFaceControl*>(GetExtraData(window, kDialogExtraFreeformFaceControl));
    if (face != nullptr && face->m_control != nullptr) face->m_control->Update(0.0f);
  }
  if (updateRenderWindow && VLTRenderWindow::Get() != nullptr) VLTRenderWindow::Get()->UpdateSceneGraph();
}

namespace {

constexpr int kIdlePreviewItem = 2175;
constexpr UINT kIdlePreviewPeriod = 50;

}  // namespace

bool IdlePreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, NiAVObject* model, INT_PTR* result) {
  // Looked up for each message; it is null until WM_INITDIALOG below has attached the control.
  QRNPreviewControl* preview = FindPreviewControl(dialog, kIdlePreviewItem);
  switch (message) {
    case WM_INITDIALOG: {
      if (model == nullptr) return false;
      // An existing list, timer or preview is reused, so a dialog that has already set up its own
      // doesn't get a second. The list comes first because both AddTimer and AddPreviewControl
      // need it.
      if (GetExtraList(dialog) == nullptr) CreateExtraList(dialog);
      auto* timer = static_cast<DialogExtraTimer*>(GetExtraData(dialog, kDialogExtraTimer));
      if (timer == nullptr) AddTimer(dialog, kIdlePreviewPeriod);
      const uint32_t record[3] = {uint32_t(kIdlePreviewItem), 0, CurrentPreviewSizeWord()};
      preview = preview != nullptr ? preview : AddPreviewControl(dialog, record);
      if (preview != nullptr) {
        preview->SetPreviewObject(model, true);
        preview->Update(0.0f, false);
      }
      // False lets the dialog's own initialisation go on.
      return false;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) break;
      EndDialog(dialog, IDCANCEL);
      return true;
    case WM_TIMER: {
      auto* timer = static_cast<DialogExtraTimer*>(GetExtraData(dialog, kDialogExtraTimer));
      // Only the window's first recorded timer drives the preview; ticks of other timers are
      // offered to the control's HandleMessage instead.
      if (timer == nullptr || wParam != timer->m_timerID) break;
      if (preview != nullptr) preview->Update(0.0f, true);
      return true;
    }
    case WM_DESTROY:
      RemoveOpenFormDialog(dialog);
      // This also ends the preview control, so the case must return at once and not reach the last
      // line, which would use the stale pointer.
      DestroyExtraList(dialog);
      return false;
    default:
      break;
  }
  return preview != nullptr && preview->HandleMessage(dialog, message, wParam, lParam, result);
}

}  // namespace QRNDialog

namespace QRNDialog {

FreeformFaceControl* AddFreeformFaceControl(HWND window, const uint32_t record[3]) {
  BaseExtraList* list = GetExtraList(window);
  if (record == nullptr || list == nullptr) return nullptr;
  FreeformFaceControl* control = new FreeformFaceControl(window, record);
  // With two controls on one key, GetFreeformFaceControl answers whichever element comes first in
  // the list.
  list->AddExtra(new DialogExtraFreeformFaceControl(control, record[0]));
  return control;
}

FreeformFaceControl* GetFreeformFaceControl(HWND window, uint32_t key) {
  DialogExtraFreeformFaceControl* extra = FindKeyed<DialogExtraFreeformFaceControl>(
      window, kDialogExtraFreeformFaceControl, key, [](const DialogExtraFreeformFaceControl& e) { return e.m_key; });
  return extra != nullptr ? extra->m_control.get() : nullptr;
}

void GetHavokAnimationPreview(HWND window, uint32_t key, QXTSmartPointer<HavokAnimationPreviewControl>& out) {
  // Emptied first, so that a miss doesn't leave the caller holding an earlier preview.
  out = QXTSmartPointer<HavokAnimationPreviewControl>();
  DialogExtraHavokAnimationPreview* extra = FindKeyed<DialogExtraHavokAnimationPreview>(
      window, kDialogExtraHavokAnimationPreview, key, [](const DialogExtraHavokAnimationPreview& e) { return e.m_key; });
  if (extra != nullptr) out = extra->m_control;
}

void AddHavokAnimationPreview(HWND window, uint32_t key, const int ids[4], int checkBoxID, const char* character,
                              NiNode* model, QXTSmartPointer<HavokAnimationPreviewControl>& out) {
  GetHavokAnimationPreview(window, key, out);
  BaseExtraList* list = GetExtraList(window);
  if (out.Get() == nullptr && list != nullptr && ids != nullptr) {
    auto* control = new HavokAnimationPreviewControl(ids[0], ids[1], ids[2], ids[3], checkBoxID);
    list->AddExtra(new DialogExtraHavokAnimationPreview(control, key));
    // Looked up again so that out is copied from the element's own smart pointer instead of being
    // built from the raw one.
    GetHavokAnimationPreview(window, key, out);
  }
  // Runs for a preview that already existed as well: a repeated call changes character and model,
  // while its ids and checkBoxID are ignored.
  if (out.Get() != nullptr) out->SetSource(character, model);
}

QRNColorControl* FindOrAddColorControl(HWND window, const ColorControlIDs& ids) {
  QRNColorControl* control = FindColorControl(window, uint32_t(ids.m_red));
  if (control == nullptr) control = AddColorControl(window, &ids);
  // A control that lacks items stays attached even though the answer is null. The items are looked
  // up on each call, so the same control becomes usable once they exist.
  return control != nullptr && control->HasControls() ? control : nullptr;
}

QRNColorControl* FindUsableColorControl(HWND window, const ColorControlIDs& ids) {
  QRNColorControl* control = FindColorControl(window, uint32_t(ids.m_red));
  return control != nullptr && control->HasControls() ? control : nullptr;
}

}  // namespace QRNDialog

void SetDlgItemToForm(const QRNForm* form, HWND dialog, int controlID) {
  SetDlgItemTextA(dialog, controlID, form != nullptr ? form->GetFormEditorID() : kNoFormPlaceholderText);
}

QRNForm* GetFormFromDlgItem(char* buffer, uint32_t size, HWND dialog, int controlID) {
  if (buffer == nullptr || size == 0) return nullptr;
  // Emptied beforehand, so a read that fails counts as no form instead of using old buffer
  // contents.
  buffer[0] = '\0';
  // At most size - 1 characters are read; the buffer has to fit the longest editor ID, or the
  // lookup gets a cut name. The text stays in the buffer for the caller, even when the answer is
  // null.
  GetDlgItemTextA(dialog, controlID, buffer, int(size));
  if (buffer[0] == '\0' || strcasecmp(buffer, kNoFormPlaceholderText) == 0) return nullptr;
  return QRNForm::LookupByEditorID(buffer);
}
