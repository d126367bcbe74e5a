// Dialog extra-data elements (see DialogExtraData.h).

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"

#include "Mondrel/misc/Previews/FreeformFaceControl.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"

#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

// Ties a window's working state to the lifetime of its elements: destroying one releases the form,
// controls, menu or timer it holds. Create picks the copy class by form type and hands the form
// over through the virtual SetForm, so callers need only the base interface. A reference is kept
// as a handle value, which GetForm and the destructor resolve again at each use.
DialogExtraLocalCopy* DialogExtraLocalCopy::Create(QRNForm* form) {
  if (form == nullptr) return nullptr;
  DialogExtraLocalCopy* copy = nullptr;
  if (form->GetFormType() == kFormTypeREFR) {
    copy = new DialogExtraLocalReferenceCopy;
  } else {
    copy = new DialogExtraLocalBaseObjectCopy;
  }
  copy->SetForm(form);
  return copy;
}

DialogExtraLocalBaseObjectCopy::~DialogExtraLocalBaseObjectCopy() { delete m_form; }

DialogExtraLocalReferenceCopy::~DialogExtraLocalReferenceCopy() {
  QXPointerHandle<QRNObjectREFR> handle(m_handle);
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromHandle(handle);
  if (!reference) return;
  // The local counted pointer keeps the reference alive through both calls, even once its handle
  // is gone.
  reference->Set3D(nullptr, false);
  reference->DestroyHandle();
  // Releasing the pointer deletes the reference when it was the last holder.
}

QRNForm* DialogExtraLocalReferenceCopy::GetForm() const {
  const QXPointerHandle<QRNObjectREFR> handle(m_handle);
  // The counted pointer ends with this statement, so the caller gets a plain pointer that does not
  // hold the reference.
  return MakeReferencePointerFromConstHandle(handle).Get();
}

void DialogExtraLocalReferenceCopy::SetForm(QRNForm* form) {
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  if (reference == nullptr) {
    m_handle = 0;
    return;
  }
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  m_handle = handle.GetValue();
}

DialogExtraSubWindow::~DialogExtraSubWindow() {
  // The controls go first, since destroying them needs the sub-window object.
  if (m_subWindow != nullptr) m_subWindow->DestroyControls();
  delete m_subWindow;
}

DialogExtraPreviewControl::DialogExtraPreviewControl(QRNPreviewControl* control, uint32_t key)
    : QXExtraData(kDialogExtraPreviewControl), m_control(control), m_key(key) {}
// Defaulted here because unique_ptr must see the complete control type to delete it, and the
// header only forward-declares it.
DialogExtraPreviewControl::~DialogExtraPreviewControl() = default;

DialogExtraFreeformFaceControl::DialogExtraFreeformFaceControl(FreeformFaceControl* control, uint32_t key)
    : QXExtraData(kDialogExtraFreeformFaceControl), m_control(control), m_key(key) {}
DialogExtraFreeformFaceControl::~DialogExtraFreeformFaceControl() = default;

DialogExtraHavokAnimationPreview::DialogExtraHavokAnimationPreview(HavokAnimationPreviewControl* control, uint32_t key)
    : QXExtraData(kDialogExtraHavokAnimationPreview), m_control(control), m_key(key) {}
DialogExtraHavokAnimationPreview::~DialogExtraHavokAnimationPreview() = default;

DialogExtraPopupMenu::~DialogExtraPopupMenu() {
  if (m_menu != nullptr) DestroyMenu(m_menu);
}

DialogExtraTimer::~DialogExtraTimer() {
  if (m_window != nullptr) KillTimer(m_window, m_timerID);
}

void DialogExtraWindowStartingRects::StoreWindowRect(HWND window) {
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless length is set beforehand.
  placement.length = sizeof(placement);
  // The normal position is the restored one, even while the window is minimized or maximized. A
  // failed call leaves an earlier entry untouched.
  if (window != nullptr && GetWindowPlacement(window, &placement)) m_rects[window] = placement.rcNormalPosition;
}
