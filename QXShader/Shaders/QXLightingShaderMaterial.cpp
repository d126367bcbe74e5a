/*
 * Holds the values and texture references shared by lit materials, and does the comparing,
 * hashing, copying and streaming that the material cache and the derived classes build on. A
 * texture set supplies the paths used for equality and hashing as well as the textures themselves.
 * OnLoadTextureSet stores the set and fetches its textures under the lock; CheckMissingMaps then
 * has to run after it, since it fills whatever is still null. A new value field has to be
 * considered in CopyFrom, ComputeCRC32, SaveToStream and LoadFromStream together.
 */
#include "QXShader/Shaders/QXLightingShaderMaterial.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialGlowmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"

const QXShaderMaterial* QXLightingShaderMaterial::ms_pDefault = nullptr;

// Copies the bits without converting the number: 1.0f gives 0x3F800000, not 1. Values that differ
// in the last bit therefore give different words, unlike the rounded words used in this class's
// own hash.
uint32_t QXFloatWord(float value) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  return word;
}

namespace {

// To the nearest integer, halves up.
uint32_t RoundedWord(float value) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(value + 0.5f))); }

// The CRC-32 of count words, each low byte first.
uint32_t CRCOfWords(const uint32_t* words, uint32_t count) {
  uint8_t bytes[32 * 4];
  // The byte buffer has room for 32 words, so later words are dropped and do not affect the
  // result.
  if (count > 32) count = 32;
  // Shifting fixes the byte order whatever the processor's own is: the word 0x00000102 becomes the
  // bytes 02 01 00 00.
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  uint32_t crc = 0;
  CalculateCRC32(crc, bytes, count * 4);
  return crc;
}

}  // namespace

QXLightingShaderMaterial::~QXLightingShaderMaterial() {
  // A virtual call in a destructor runs this class's version, so only the four base textures are
  // cleared here; textures added by a derived class go with that class's own members.
  ClearTextures();
  m_spTextureSet = nullptr;
}

void QXLightingShaderMaterial::CopyFrom(const QXShaderMaterial* other) {
  QXShaderMaterial::CopyFrom(other);
  // The type test guards the cast below. With null or another type, only the base class's part has
  // been copied and the lighting fields keep their values.
  if (other == nullptr || other->GetType() != 2) return;
  const auto* source = static_cast<const QXLightingShaderMaterial*>(other);
  // The pointers are copied, not the textures, so both materials then hold references to the same
  // texture objects and the same set.
  m_spDiffuseTexture = source->m_spDiffuseTexture;
  m_spNormalTexture = source->m_spNormalTexture;
  m_spThirdTexture = source->m_spThirdTexture;
  m_spFourthTexture = source->m_spFourthTexture;
  m_spTextureSet = source->m_spTextureSet;
  m_uiClampMode = source->m_uiClampMode;
  m_fMaterialAlpha = source->m_fMaterialAlpha;
  m_fSpecularPower = source->m_fSpecularPower;
  std::memcpy(m_afSpecularColor, source->m_afSpecularColor, sizeof(m_afSpecularColor));
  m_fSpecularColorScale = source->m_fSpecularColorScale;
  m_fRefractionPower = source->m_fRefractionPower;
  m_fSubSurfaceRolloff = source->m_fSubSurfaceRolloff;
  m_fRimLightPower = source->m_fRimLightPower;
}

bool QXLightingShaderMaterial::IsEqual(const QXShaderMaterial* other) const {
  if (!QXShaderMaterial::IsEqual(other) || other->GetFeature() != GetFeature()) return false;
  const auto* lighting = static_cast<const QXLightingShaderMaterial*>(other);
  const char* mine = m_spTextureSet ? m_spTextureSet->GetTexturePath(0) : nullptr;
  const char* theirs = lighting->m_spTextureSet ? lighting->m_spTextureSet->GetTexturePath(0) : nullptr;
  // At least one path is null here, so the comparison is true only when both are: a material
  // without a path never equals one with a path.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return strcasecmp(mine, theirs) == 0;
}

uint32_t QXLightingShaderMaterial::PathCRC(uint32_t slot, bool upperCase) const {
  const char* path = m_spTextureSet ? m_spTextureSet->GetTexturePath(slot) : nullptr;
  uint32_t crc = 0;
  if (path != nullptr) CalculateCRC32ForString(crc, path, upperCase ? CRC32StringMode::Upper : CRC32StringMode::AsIs);
  return crc;
}

uint32_t QXLightingShaderMaterial::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[15] = {PathCRC(0, true),
                              PathCRC(1, true),
                              PathCRC(2, true),
                              PathCRC(7, true),
                              m_uiClampMode,
                              RoundedWord(m_fMaterialAlpha * 100.0f),
                              RoundedWord(m_fSpecularPower),
                              RoundedWord(m_afSpecularColor[0] * 100.0f),
                              RoundedWord(m_afSpecularColor[1] * 100.0f),
                              RoundedWord(m_afSpecularColor[2] * 100.0f),
                              RoundedWord(m_fSpecularColorScale * 100.0f),
                              RoundedWord(m_fRefractionPower * 100.0f),
                              RoundedWord(m_fSubSurfaceRolloff * 100.0f),
                              RoundedWord(m_fRimLightPower),
                              QXShaderMaterial::ComputeCRC32(seed)};
  return CRCOfWords(words, 15);
}

uint32_t QXLightingShaderMaterial::HashWithBase(const uint32_t* words, uint32_t count, uint32_t seed) const {
  uint32_t all[32];
  // One of the 32 places is kept for the base hash, so at most 31 words of the caller count.
  if (count > 31) count = 31;
  std::memcpy(all, words, count * sizeof(uint32_t));
  // The class name in the call turns off virtual dispatch. Without it, an override of ComputeCRC32
  // that calls this method would be entered again without end.
  all[count] = QXLightingShaderMaterial::ComputeCRC32(seed);
  return CRCOfWords(all, count + 1);
}

void QXLightingShaderMaterial::PrintDebug() const {
  char buffer[6144] = "QXLightingShaderMaterial: ";
  GetDebugText(buffer, sizeof(buffer));
  const char* path = m_spTextureSet ? m_spTextureSet->GetTexturePath(0) : nullptr;
  // Appends after the text already in the buffer and passes only the room left, so a long path is
  // cut short and cannot run past the end.
  const size_t used = std::strlen(buffer);
  std::snprintf(buffer + used, sizeof(buffer) - used,
                "Tex %sClamp %d MatAlpha %f SpecPower %f SpecCol %f %f %f SpecColScale %f RefractionPow %f SSLight %f "
                "RimLightPow %f \n",
                path != nullptr ? path : "-", static_cast<int>(m_uiClampMode), m_fMaterialAlpha, m_fSpecularPower,
                m_afSpecularColor[0], m_afSpecularColor[1], m_afSpecularColor[2], m_fSpecularColorScale,
                m_fRefractionPower, m_fSubSurfaceRolloff, m_fRimLightPower);
  LogMessage("%s", buffer);
}

std::string QXLightingShaderMaterial::TextureName(const NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(const_cast<NiTexture*>(texture));
  // A texture without a file name, or of another class, is named by its address instead. The
  // result is a std::string, so the local buffer is copied before it goes away.
  if (source != nullptr && source->GetFilename().Exists()) return source->GetFilename().c_str();
  char pointer[32];
  std::snprintf(pointer, sizeof(pointer), "%p", static_cast<const void*>(texture));
  return pointer;
}

void QXLightingShaderMaterial::GetDebugStrings(NiViewerStringsArray* strings) const {
  if (strings != nullptr) strings->push_back(GetTitle());
}

void QXLightingShaderMaterial::FetchSlot(uint32_t slot, NiPointer<NiTexture>& texture) const {
  // Without a set, texture keeps what it held.
  if (m_spTextureSet) m_spTextureSet->GetTexture(slot, texture);
}

// Being virtual, this lets a derived class fetch further slots while OnLoadTextureSet keeps the
// locking in one place. The base slots are the same four whose paths ComputeCRC32 hashes.
void QXLightingShaderMaterial::FetchTextures() {
  FetchSlot(0, m_spDiffuseTexture);
  FetchSlot(1, m_spNormalTexture);
  FetchSlot(2, m_spThirdTexture);
  FetchSlot(7, m_spFourthTexture);
}

void QXLightingShaderMaterial::OnLoadTextureSet(void*, QXShaderTextureSet* textureSet, bool) {
  // The lock does not nest, so FetchTextures and its overrides must not take it again.
  m_kTextureLock.Lock();
  // The diffuse texture serves as the mark that loading is done: a second thread that waited for
  // the lock finds it set and leaves the material alone. If slot 0 yields nothing, the mark stays
  // unset and the next call fetches again. A default put in by CheckMissingMaps also counts as
  // set.
  if (m_spDiffuseTexture == nullptr) {
    if (textureSet != nullptr) m_spTextureSet = textureSet;
    if (m_spTextureSet) FetchTextures();
  }
  m_kTextureLock.Unlock();
}

// The texture set is kept, so a later OnLoadTextureSet can fetch the textures again even when it
// is given no set.
void QXLightingShaderMaterial::ClearTextures() {
  m_spDiffuseTexture = nullptr;
  m_spNormalTexture = nullptr;
  m_spThirdTexture = nullptr;
  m_spFourthTexture = nullptr;
}

void QXLightingShaderMaterial::DefaultIfMissing(NiPointer<NiTexture>& texture, const char* defaultName,
                                                const char* format, const char* modelName, const char* geometryName) {
  if (texture != nullptr) return;
  texture = QXShaderManager::GetDefaultTexture(defaultName);
  char text[1024];
  // The format must take exactly two strings, model first. Null names print as empty text: "Crate"
  // and null with the normal-map format give "Crate :  is missing a normal map".
  std::snprintf(text, sizeof(text), format, modelName != nullptr ? modelName : "",
                geometryName != nullptr ? geometryName : "");
  ReportWarning(WarningCategory::Textures, "%s", text);
}

// Rim and soft lighting share the third texture, and back lighting and the specular map share the
// fourth, so the order of the tests decides the outcome. With both rim and soft set and no map,
// the rim call fills the pointer and the soft call does nothing, giving one warning. Likewise,
// back lighting's default takes precedence over the height map for specular.
void QXLightingShaderMaterial::CheckMissingMaps(bool specular, bool rim, bool soft, bool back,
                                                bool modelSpaceNormals, const char* modelName,
                                                const char* geometryName) {
  DefaultIfMissing(m_spDiffuseTexture, "QXShader_DefNormalMap", "%s : %s is missing a diffuse map", modelName,
                   geometryName);
  DefaultIfMissing(m_spNormalTexture, "QXShader_DefNormalMap", "%s : %s is missing a normal map", modelName,
                   geometryName);
  if (rim)
    DefaultIfMissing(m_spThirdTexture, "QXShader_DefNormalMap", "%s : %s is missing a rim lighting map", modelName,
                     geometryName);
  if (soft)
    DefaultIfMissing(m_spThirdTexture, "QXShader_DefNormalMap", "%s : %s is missing a soft lighting map", modelName,
                     geometryName);
  if (back)
    DefaultIfMissing(m_spFourthTexture, "QXShader_DefNormalMap", "%s : %s is missing a back lighting map", modelName,
                     geometryName);
  if (specular && modelSpaceNormals)
    DefaultIfMissing(m_spFourthTexture, "QXShader_DefHeightMap", "%s : %s is missing a specular map", modelName,
                     geometryName);
}

bool QXLightingShaderMaterial::AddTexture(NiTexture* texture, NiTexture** out, uint32_t size, uint32_t& count) {
  // A null texture counts as success and is tested before the room, so a gap does not end the
  // caller's loop and a full array asserts only when another set texture needs a place.
  if (texture == nullptr) return true;
  if (count >= size) {
    // Never past the caller's array.
    QX_REPORT("QXLightingShaderMaterialBase::GetTextures output array is not large enough.");
    return false;
  }
  out[count++] = texture;
  return true;
}

// The output is packed: with only the diffuse and fourth textures set and enough room, they land
// in out[0] and out[1] and the result is 2. An index in out therefore does not tell which slot a
// texture came from.
uint32_t QXLightingShaderMaterial::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = 0;
  if (out == nullptr) return 0;
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spDiffuseTexture), static_cast<NiTexture*>(m_spNormalTexture),
                             static_cast<NiTexture*>(m_spThirdTexture), static_cast<NiTexture*>(m_spFourthTexture)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

// Writes ten values and no textures or paths. The order is the stream's layout and must match
// LoadFromStream exactly; refraction power comes before specular power here, unlike in CopyFrom.
void QXLightingShaderMaterial::SaveToStream(NiStream& stream) const {
  stream.Write(m_uiClampMode);
  stream.Write(m_fMaterialAlpha);
  stream.Write(m_fRefractionPower);
  stream.Write(m_fSpecularPower);
  for (float component : m_afSpecularColor) stream.Write(component);
  stream.Write(m_fSpecularColorScale);
  stream.Write(m_fSubSurfaceRolloff);
  stream.Write(m_fRimLightPower);
}

// Reads carry no field names, so a value added, removed or moved on one side only would shift each
// one after it.
void QXLightingShaderMaterial::LoadFromStream(NiStream& stream) {
  stream.Read(m_uiClampMode);
  stream.Read(m_fMaterialAlpha);
  stream.Read(m_fRefractionPower);
  stream.Read(m_fSpecularPower);
  for (float& component : m_afSpecularColor) stream.Read(component);
  stream.Read(m_fSpecularColorScale);
  stream.Read(m_fSubSurfaceRolloff);
  stream.Read(m_fRimLightPower);
}

// Features 8 and 19, 9 and 18, and 10 and 14 share a class, so asking for 19 gives the same type
// as asking for 8. Unlisted numbers leave the switch and reach the report, and callers must be
// ready for null.
QXLightingShaderMaterial* QXLightingShaderMaterial::CreateOnScrapHeap(uint32_t feature) {
  switch (feature) {
    case 0: return new QXLightingShaderMaterial;
    case 1: return new QXLightingShaderMaterialEnvmap;
    case 2: return new QXLightingShaderMaterialGlowmap;
    case 3: return new QXLightingShaderMaterialParallax;
    case 4: return new QXLightingShaderMaterialFace;
    case 5: return new QXLightingShaderMaterialFaceTint;
    case 6: return new QXLightingShaderMaterialHair;
    case 7: return new QXLightingShaderMaterialParallaxOcc;
    case 8:
    case 19: return new QXLightingShaderMaterialLandscape;
    case 9:
    case 18: return new QXLightingShaderMaterialLODLandscape;
    case 10:
    case 14: return new QXLightingShaderMaterialSnow;
    case 11: return new QXLightingShaderMaterialMultiLayerParallax;
    case 16: return new QXLightingShaderMaterialEye;
    default: break;
  }
  QX_REPORT("Missing feature in QXLightingShaderMaterialBase::CreateOnScrapHeap");
  return nullptr;
}

void QXLightingShaderMaterial::CreateDefaultMaterial() {
  if (ms_pDefault != nullptr) return;
  // The temporary is only a pattern for the cache and dies when this function returns, so the
  // pointer to keep is the one Acquire gives back.
  QXLightingShaderMaterial temporary;
  ms_pDefault = QXShaderMaterialCache::Acquire(&temporary, false, false);
}

void QXLightingShaderMaterial::ReleaseDefaultMaterial() {
  if (ms_pDefault == nullptr) return;
  QXShaderMaterialCache::Release(const_cast<QXShaderMaterial*>(ms_pDefault));
  // Clearing the pointer makes a second release do nothing and lets CreateDefaultMaterial acquire
  // a default again.
  ms_pDefault = nullptr;
}
