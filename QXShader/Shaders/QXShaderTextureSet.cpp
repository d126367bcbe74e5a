/*
 * Stores the texture paths of a material's slots as shared strings and turns them into textures
 * only on request. A slot counts as empty when its string is missing or has no characters, and
 * look-ups, setters and loading all keep to that one meaning. Reading accepts any count that fits
 * the block, while writing emits the full fixed number of slots.
 */
#include "QXShader/Shaders/QXShaderTextureSet.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"

const NiRTTI QXShaderTextureSet::ms_RTTI("QXShaderTextureSet", &QXTextureSet::ms_RTTI);

namespace {
constexpr int kMemoryContextTextureSet = 58;
}

QXShaderTextureSet* QXShaderTextureSet::Create() {
  MemoryContextTracker tracker(kMemoryContextTextureSet, false, __FILE__, __LINE__);
  return new QXShaderTextureSet;
}
NiObject* QXShaderTextureSet::CreateObject() { return Create(); }

const char* QXShaderTextureSet::GetTexturePath(uint32_t slot) const {
  // The range test comes first, since it guards the array index. Unset and zero-length strings
  // both come back as null, so callers need only one test.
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
  // Assigned on every path, so an empty slot or a failed look-up clears whatever the caller's
  // pointer held. Only the failed look-up warns.
  texture = found;
}

void QXShaderTextureSet::SetTexturePath(uint32_t slot, const char* path) {
  if (slot >= kSlotCount) return;
  m_akPaths[slot] = (path != nullptr && path[0] != '\0') ? NiFixedString(path) : NiFixedString();
}

void QXShaderTextureSet::LoadBinary(NiStream& stream) {
  QXTextureSet::LoadBinary(stream);
  uint32_t count = 0;
  // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
  // wrapping round. With 40 bytes left, a count of 10 passes and 11 marks the read as failed
  // before any string is read.
  stream.Read(count);
  // Each path is a four-byte string index.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  // Only nine slots exist: surplus paths are read past and dropped.
  if (count > kSlotCount)
    ReportWarning(WarningCategory::Models, "%s: a texture set stores %u textures; only the first %u are used.",
                  stream.GetFileName(), count, kSlotCount);
  // Runs to the stored count, not the slot count, so the stream ends up past every index: a count
  // of 11 reads 11 strings and keeps slots 0 to 8. With a count of 4, slots 4 to 8 keep what they
  // held.
  for (uint32_t slot = 0; slot < count; ++slot) {
    NiFixedString path;
    stream.LoadFixedString(path);
    if (slot < kSlotCount) m_akPaths[slot] = path;
  }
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

// No two sets compare equal, not even a set with itself.
bool QXShaderTextureSet::IsEqual(NiObject*) { return false; }
