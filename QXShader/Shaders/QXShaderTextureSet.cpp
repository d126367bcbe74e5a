#include "QXShader/Shaders/QXShaderTextureSet.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"

const NiRTTI QXShaderTextureSet::ms_RTTI("QXShaderTextureSet", &QXTextureSet::ms_RTTI);

QXShaderTextureSet* QXShaderTextureSet::Create() { return new QXShaderTextureSet; }
NiObject* QXShaderTextureSet::CreateObject() { return Create(); }

const char* QXShaderTextureSet::GetTexturePath(uint32_t slot) const {
  if (slot >= kSlotCount || !m_akPaths[slot].Exists() || m_akPaths[slot].c_str()[0] == '\0') return nullptr;
  return m_akPaths[slot].c_str();
}

void QXShaderTextureSet::GetTexture(uint32_t slot, NiPointer<NiTexture>& texture) {
  const char* path = GetTexturePath(slot);
  NiPointer<NiTexture> found;
  if (path != nullptr) {
    QXShaderManager::GetTexture(path, true, found, true, slot == 4 ? 1 : 0);
    if (found == nullptr) ReportWarning(WarningCategory::Textures, "Texture Set missing texture %s.", path);
  }
  texture = found;
}

void QXShaderTextureSet::SetTexturePath(uint32_t slot, const char* path) {
  if (slot >= kSlotCount) return;
  m_akPaths[slot] = (path != nullptr && path[0] != '\0') ? NiFixedString(path) : NiFixedString();
}

void QXShaderTextureSet::LoadBinary(NiStream& stream) {
  QXTextureSet::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Each path is a four-byte string index.
  if (count > kSlotCount || count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  for (uint32_t slot = 0; slot < count; ++slot) stream.LoadFixedString(m_akPaths[slot]);
}

bool QXShaderTextureSet::RegisterStreamables(NiStream& stream) {
  if (!QXTextureSet::RegisterStreamables(stream)) return false;
  for (const NiFixedString& path : m_akPaths) stream.RegisterFixedString(path);
  return true;
}

void QXShaderTextureSet::SaveBinary(NiStream& stream) {
  QXTextureSet::SaveBinary(stream);
  stream.Write(kSlotCount);
  for (const NiFixedString& path : m_akPaths) stream.SaveFixedString(path);
}

bool QXShaderTextureSet::IsEqual(NiObject*) { return false; }
