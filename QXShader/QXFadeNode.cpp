#include "QXShader/QXFadeNode.h"

#include <cfloat>

#include "Platform/Gamebryo/NiAlphaProperty.h"

const NiRTTI QXFadeNode::ms_RTTI("QXFadeNode", &NiNode::ms_RTTI);

namespace {
NiPointer<QXFadeNode> s_defaultFadeNode;
NiPointer<NiAlphaProperty> s_sharedAlpha;
}  // namespace

QXFadeNode::QXFadeNode() : m_fNearDistSqr(FLT_MAX), m_fFarDistSqr(FLT_MAX) {}

NiObject* QXFadeNode::CreateObject() { return new QXFadeNode; }

void QXFadeNode::InitStatics() {
  if (s_defaultFadeNode != nullptr) return;
  s_sharedAlpha = new NiAlphaProperty;
  s_sharedAlpha->SetFlags(0xED);
  s_defaultFadeNode = new QXFadeNode;
  s_defaultFadeNode->SetName("FadeNode Anim");
  s_defaultFadeNode->SetIgnoreFade(true);
  s_defaultFadeNode->SetCurrentFade(1.0f);
}

void QXFadeNode::ShutdownStatics() {
  s_defaultFadeNode = nullptr;
  s_sharedAlpha = nullptr;
}

QXFadeNode* QXFadeNode::GetDefault() { return s_defaultFadeNode; }
NiAlphaProperty* QXFadeNode::GetSharedAlphaProperty() { return s_sharedAlpha; }

void QXFadeNode::SetWaterHeightFromCell(float height) {
  // NaN and a cell without water (FLT_MAX or 2^31 and above) compare false
  // or land above the range; only real heights are stored as such.
  if (!(height > -32768.0f) || height >= 2147483648.0f) {
    m_waterHeight = kNoWaterHeight;
  } else if (height >= 32767.0f) {
    m_waterHeight = 32767;
  } else {
    m_waterHeight = static_cast<int16_t>(height);
  }
}

QXFadeNode* FindFadeNodeAbove(NiAVObject* object) {
  for (NiAVObject* current = object; current != nullptr; current = current->GetParent()) {
    if (QXFadeNode* fade = NiDynamicCast<QXFadeNode>(current)) return fade;
  }
  return nullptr;
}
