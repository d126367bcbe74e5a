#include "Mondrel/misc/Previews/FreeformFaceControl.h"

#include <cstring>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

FreeformFaceControl::FreeformFaceControl(HWND dialog, const uint32_t record[3])
    : m_dialog(dialog), m_itemID(int(record[0])), m_preview(std::make_unique<QRNPreviewControl>(dialog, record)) {
  m_preview->RemoveGround();
  m_root = new NiNode;
}

FreeformFaceControl::~FreeformFaceControl() {
  SetFace(nullptr);
  m_faceObject = nullptr;
  m_preview.reset();
  m_root = nullptr;
}

void FreeformFaceControl::SetFace(NiNode* face) {
  if (m_face != nullptr && m_root != nullptr) m_root->DetachChild(m_face);
  if (m_root != nullptr && m_preview != nullptr && m_root->GetParent() != nullptr) m_preview->DetachObject(m_root);
  m_face = face;
  if (face != nullptr) {
    face->SetFlags(face->GetFlags() & ~uint32_t(4 | 16));
    if (face->GetArrayCount() > 0 && m_root != nullptr) m_root->AttachChild(face);
  }
  if (m_preview != nullptr && face != nullptr) {
    m_preview->SetPreviewObject(m_root, false);
    if (m_animate) m_preview->StartAnimation();
  }
}

void FreeformFaceControl::Update(float seconds) {
  // The status text lists the current expression, modifier and phoneme
  // weights of the face's FaceGen animation data; without that data there
  // are none to list.
  SetDlgItemTextA(m_dialog, kStatusItem, "");
  if (m_preview != nullptr) m_preview->Update(seconds, !m_animate);
}

bool FreeformFaceControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (m_preview == nullptr) return false;
  if (message == WM_TIMER && wParam == QRNPreviewControl::kAnimationTimer && dialog == m_dialog) {
    float seconds = m_preview->TakeElapsedSeconds();
    if (HWND slider = GetDlgItem(dialog, kSpeedSlider)) {
      seconds *= float(SendMessageA(slider, TBM_GETPOS, 0, 0)) / 100.0f;
    }
    Update(seconds);
  }
  return m_preview->HandleMessage(dialog, message, wParam, lParam, result);
}

NiAVObject* FindFaceGenHairGeometry(NiNode* node) {
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr || !child->IsKindOf(&NiGeometry::ms_RTTI)) continue;
    const char* name = child->GetName().c_str();
    if (name != nullptr && std::strcmp(name, "FaceGenHair") == 0) return child;
  }
  return nullptr;
}
