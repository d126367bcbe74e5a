/*
 * Drives one face node through a preview control that this object owns. SetFace hangs the face
 * under a root node kept here and hands that root to the preview. A timer message reaches
 * HandleMessage, which takes the elapsed time, scales it by the speed slider and calls Update,
 * then passes the message on to the preview. Update advances the animation data before reading its
 * weights, so the status text shows the step just made.
 */
#include "Mondrel/misc/Previews/FreeformFaceControl.h"

#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"

FreeformFaceControl::FreeformFaceControl(HWND dialog, const uint32_t record[3])
    : m_dialog(dialog), m_itemID(int(record[0])), m_preview(std::make_unique<QRNPreviewControl>(dialog, record)) {
  // The preview's constructor puts up a ground plate; the face is shown without it.
  m_preview->RemoveGround();
  m_root = new NiNode;
}

FreeformFaceControl::~FreeformFaceControl() {
  // Must run while the root and the preview both exist, since it takes the face off the root and
  // the root out of the scene.
  SetFace(nullptr);
  m_faceObject = nullptr;
  m_preview.reset();
  m_root = nullptr;
}

void FreeformFaceControl::SetFace(NiNode* face) {
  // The old face goes first, so a second call does not leave two faces under the root.
  if (m_face != nullptr && m_root != nullptr) m_root->DetachChild(m_face);
  if (m_root != nullptr && m_preview != nullptr && m_root->GetParent() != nullptr) m_preview->DetachObject(m_root);
  m_face = face;
  if (face != nullptr) {
    // Clears only the bits 4 and 16: flags of 21 become 1.
    face->SetFlags(face->GetFlags() & ~uint32_t(4 | 16));
    // A face without child slots is still held in m_face but not attached.
    if (face->GetArrayCount() > 0 && m_root != nullptr) m_root->AttachChild(face);
  }
  if (m_preview != nullptr && face != nullptr) {
    m_preview->SetPreviewObject(m_root, false);
    if (m_animate) m_preview->StartAnimation();
  }
}

void FreeformFaceControl::Update(float seconds) {
  QXFaceGenNiNode* face = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(m_face));
  QXFaceGenAnimationData* animation = face != nullptr ? face->GetAnimationData() : nullptr;
  std::string status;
  if (animation != nullptr) {
    animation->Update(seconds, true);
    status = FaceAnimationStatusText(*animation);
  }
  SetDlgItemTextA(m_dialog, kStatusItem, status.c_str());
  if (m_preview != nullptr) m_preview->Update(seconds, !m_animate);
}

std::string FaceAnimationStatusText(const QXFaceGenAnimationData& animation) {
  std::string text;
  char part[64];
  const auto add = [&](const char* format, uint32_t category, uint32_t index, float weight) {
    // %03f prints six decimals, so 0.5 reads "0.500000"; a piece longer than 63 characters is cut.
    std::snprintf(part, sizeof part, format, QXFaceGenMorphDataHead::GetSlotName(category, index),
                  static_cast<double>(weight));
    text += part;
  };
  const int expression = animation.GetDominantExpression();
  if (expression >= 0) {
    add("%s: %03f", QXFaceGenMorphDataHead::kExpressions, uint32_t(expression),
        animation.GetExpressionResult().GetValue(uint32_t(expression)));
  }
  // The first 16 modifiers (head yaw is not listed); the phonemes up to index
  // 16, which reads 0 past the 16 phonemes.
  for (uint32_t i = 0; i < 16; ++i) {
    const float weight = animation.GetModifierResult().GetValue(i);
    if (weight > 0.0f) add(" %s: %03f", QXFaceGenMorphDataHead::kModifiers, i, weight);
  }
  for (uint32_t i = 0; i < 17; ++i) {
    const float weight = animation.GetPhonemeResult().GetValue(i);
    if (weight > 0.0f) add(" %s: %03f", QXFaceGenMorphDataHead::kPhonemes, i, weight);
  }
  return text;
}

bool FreeformFaceControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (m_preview == nullptr) return false;
  if (message == WM_TIMER && wParam == QRNPreviewControl::kAnimationTimer && dialog == m_dialog) {
    // Taking the time also restarts the preview's clock, so its own timer handling below does not
    // count the same interval again.
    float seconds = m_preview->TakeElapsedSeconds();
    if (HWND slider = GetDlgItem(dialog, kSpeedSlider)) {
      // Position 100 is real time; at 50, a step of 0.04 s becomes 0.02 s. Without a slider the
      // time stays unscaled.
      seconds *= float(SendMessageA(slider, TBM_GETPOS, 0, 0)) / 100.0f;
    }
    Update(seconds);
  }
  return m_preview->HandleMessage(dialog, message, wParam, lParam, result);
}

NiAVObject* FindFaceGenHairGeometry(NiNode* node) {
  if (node == nullptr) return nullptr;
  // Looks at direct children only, and slots can be null.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr || !child->IsKindOf(&NiGeometry::ms_RTTI)) continue;
    const char* name = child->GetName().c_str();
    if (name != nullptr && std::strcmp(name, "FaceGenHair") == 0) return child;
  }
  return nullptr;
}
