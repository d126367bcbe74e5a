#include "QXShader/Shaders/QXEffectShaderProperty.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

const NiRTTI QXEffectShaderProperty::ms_RTTI("QXEffectShaderProperty", &QXShaderProperty::ms_RTTI);

QXEffectShaderProperty* QXEffectShaderProperty::CreateDefault(const uint32_t* flags, uint32_t flagCount) {
  auto* property = new QXEffectShaderProperty;
  for (uint32_t i = 0; i < flagCount; ++i) property->SetFlag(flags[i], true);
  property->SetMaterial(QXEffectShaderMaterial::GetDefault());
  return property;
}

NiObject* QXEffectShaderProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXEffectShaderProperty;
  CopyCloneFields(clone, process);
  clone->m_bHasEmittance = m_bHasEmittance;
  for (int i = 0; i < 3; ++i) clone->m_afEmittance[i] = m_afEmittance[i];
  return clone;
}

uint32_t QXEffectShaderProperty::GetTechniqueBits(NiGeometry* geometry) const {
  uint32_t bits = 0;
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (GetFlag(37) && data != nullptr && data->GetColors() != nullptr) bits |= 0x1;
  if (data != nullptr && data->GetTextureSets() > 0) bits |= 0x2;
  if (GetFlag(1) && geometry->GetSkinInstance() != nullptr) bits |= 0x8;
  if (data != nullptr && data->GetNormals() != nullptr) bits |= 0x10;
  if (GetFlag(62)) bits |= 0x20000;
  return bits;
}

QXRenderPass** QXEffectShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t, QXShaderAccumulator*) {
  QXShader* shader = QXShaderManager::GetShader(QXShaderManager::kEffectShader);
  QXRenderPass** list = GetRenderPassList();
  if (shader == nullptr || geometry == nullptr) return nullptr;
  auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  const bool blends = alpha != nullptr && alpha->GetAlphaBlending();
  const uint32_t bits = GetTechniqueBits(geometry);
  const int32_t key = static_cast<int32_t>((bits << 1) | (blends ? 1u : 0u));
  if (key == GetLastRenderPassState() && *list != nullptr && (*list)->m_pShader == shader) return list;
  FreeRenderPassesAfter(list, *list);
  QXRenderPass* pass = SetRenderPass(list, *list, shader, this, geometry, kFirstTechnique + bits);
  pass->m_ucPassType = blends ? 1 : 0;
  SetLastRenderPassState(key);
  return list;
}

void QXEffectShaderProperty::SetExternalEmittance(const float* colour) {
  m_bHasEmittance = colour != nullptr;
  for (int i = 0; i < 3; ++i) m_afEmittance[i] = colour != nullptr ? colour[i] : 0.0f;
  SetFlag(62, colour == nullptr);
}
