/*
 * Keeps one temporary reference per dialog and moves its 3D into and out of a preview control. The
 * handle value in m_first is the shared state: 0 means no reference, and the functions look the
 * reference up by it each time. FindOrMake has to come first, then Set3D gives the reference a
 * root that Show can display, and Release takes it all down again.
 */
#include "Mondrel/misc/Previews/DialogPreviewReference.h"

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/QXFadeNode.h"

namespace DialogPreviewReference {

namespace {

DialogExtraWorkingData* WorkingData(HWND window) {
  return static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
}

}  // namespace

QRNObjectREFR* Find(HWND window) {
  DialogExtraWorkingData* data = WorkingData(window);
  if (data == nullptr || data->m_first == 0) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXHandleRefPointer<QRNObjectREFR> reference;
  // A stored handle whose reference is gone gives null, just as no handle does.
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return nullptr;
  return reference.Get();
}

void Show(QRNPreviewControl* preview, NiAVObject* root, float angle, QRNObjectREFR* reference, bool resetCamera) {
  if (root == nullptr) return;
  NiMatrix3 turn;
  turn.FromEulerAnglesXYZ(0.0f, 0.0f, angle);
  // The turn is applied even when there is no preview control.
  root->SetRotate(turn);
  if (preview == nullptr) return;
  preview->SetPreviewObject(root, true, reference);
  if (resetCamera) preview->ResetCamera();
  preview->Update(0.0f, false);
}

QRNObjectREFR* FindOrMake(HWND window, QRNForm* base) {
  if (QRNObjectREFR* reference = Find(window)) return reference;
  DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window);
  if (data == nullptr) return nullptr;
  auto* reference = new QRNObjectREFR();
  reference->MakeTemporary();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  data->m_first = handle.GetValue();
  reference->SetBaseObject(base);
  return Find(window);
}

NiAVObject* Set3D(QRNObjectREFR* reference, NiAVObject* node) {
  if (reference == nullptr || node == nullptr) return nullptr;
  NiPointer<NiAVObject> root(node);
  if (NiDynamicCast<QXFadeNode>(node) == nullptr) {
    auto* fade = new QXFadeNode;
    // Attached before root is reassigned, so the fade node already holds the node when root lets
    // go of it.
    fade->AttachChild(node);
    root = fade;
  }
  reference->Set3D(root, false);
  return reference->Get3D();
}

void Drop3D(HWND window, uint32_t previewKey) {
  QRNObjectREFR* reference = Find(window);
  if (reference == nullptr || reference->Get3D() == nullptr) return;
  // Detached while the reference still holds the 3D, so the pointer passed is alive.
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, previewKey)) preview->DetachObject(reference->Get3D());
  reference->Set3D(nullptr, false);
}

void Release(HWND window, uint32_t previewKey) {
  DialogExtraWorkingData* data = WorkingData(window);
  if (data == nullptr || data->m_first == 0) return;
  // Must run while m_first is still set, because Drop3D finds the reference through it.
  Drop3D(window, previewKey);
  if (QRNObjectREFR* reference = Find(window)) reference->SetBaseObject(nullptr);
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandleAndClear(handle);
  // With 0 stored, a second Release does nothing and FindOrMake makes a new reference.
  data->m_first = 0;
}

}  // namespace DialogPreviewReference
