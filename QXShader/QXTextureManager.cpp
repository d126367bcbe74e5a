/*
 * Lends render targets from a pool and takes them back, so that textures are reused instead of
 * created for each use. A request by kind becomes a full description from a table, the settings
 * and m_kInputs; the pool then hands out a matching free entry or creates one. Entries move
 * between the free and lent lists under one lock, and the pool owns them in both, so a borrower
 * gets a plain pointer and must return it. Startup fills the pool in advance, and PurgeUnused
 * later deletes free entries that stay idle. The inputs have to be set before targets are
 * described or the startup set is made.
 */
#include "QXShader/QXTextureManager.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderedCubeMap.h"
#include "Platform/Gamebryo/NiRenderedTexture.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"

#include <algorithm>

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
Pref bFloatPointRenderTarget(true, "bFloatPointRenderTarget:Display");
Pref iShadowMaskQuarter(int32_t(4), "iShadowMaskQuarter:Display");
// Must stay above the two sizes below: objects in a file are initialised in the order they are
// written, and the first size reads this setting.
Pref iShadowMapResolution(int32_t(1024), "iShadowMapResolution:Display");
// Copied when the program starts, before any INI file is read.
const int32_t s_shadowMapSize = iShadowMapResolution.GetInt();
// Twice that: the shared depth buffer's height, which covers both shadow maps.
const int32_t s_doubledShadowMapSize = 2 * s_shadowMapSize;

// Indexed by kind, so the order must follow both the kind numbers and the rows of kKinds. A name
// out of place would mislabel textures without any error.
constexpr const char* kKindNames[QXTextureManager::kKindCount] = {
    "UNKNOWN",
    "HDR_DOWNSAMPLE",
    "HDR_DOWNSAMPLE_ANISOINTERMEDIATE",
    "HDR_BLURSWAP",
    "IMAGESPACE_SWAP",
    "MAIN_IMAGESPACE",
    "MAIN_FIRSTPERSON",
    "MAIN_MENUBG",
    "QRNWATER_GREY",
    "QRNWATER_REFLECTION",
    "QRNWATER_LOD_REFLECTION",
    "QRNWATER_REFLECTION_CUBEMAP",
    "QRNWATER_NOISE_HEIGHTMAP",
    "QRNWATER_NOISE_NORMALMAP",
    "BLURFULL_BUFFER",
    "BLURFULL_SWAP",
    "GETHIT_BUFFER",
    "LOCALMAP_FINAL",
    "LOCALMAP_COLOR",
    "LOCALMAP_NORMALS",
    "REFRACTION_NORMALS",
    "SCENE_DEPTH_BUFFER",
    "DOF_BLUR",
    "DOF_BLUR_SWAP",
    "DOF_MASK",
    "DEPTH_RADIALBLUR_BLUR",
    "SHADOWS_SHADOWMAPLOW",
    "SHADOWS_SHADOWMAPHIGH",
    "SHADOWS_DEFERREDMASK",
    "ENVMAP_WINDOWS",
    "NOISE_BUFFER",
    "DECAL_OCCLUSION",
    "ALPHA_BLEND",
};

// How a kind's size is found.
enum class Size { kQuarter, kAniso, kScreen, kFixed, kReflection, kNoise, kGetHit, kLocalMap, kShadowLow,
                  kShadowHigh, kDeferredMask };
// How a kind's format and flags depend on the renderer.
enum class Variant { kPlain, kFloatTarget, kMainImageSpace, kMenuBackground, kRefraction };

// One kind's recipe. DescribeKind turns it into a Description, filling in whatever depends on the
// screen, the settings or the inputs.
struct KindRecord {
  Size m_size;
  uint32_t m_width, m_height;  // kFixed
  uint32_t m_format;
  uint32_t m_flags;
  // Compared when a free entry is sought but not used to create the texture. It keeps targets
  // apart that are otherwise alike.
  uint32_t m_poolFormat;
  Variant m_variant;
  bool m_multisample;  // takes the renderer's multisample count
};

// Row number equals kind, and row 0 is a placeholder that DescribeKind refuses. A row left out
// would shift all later ones and leave the last one zeroed, and the compiler would accept it, so
// add a kind here and in kKindNames together.
constexpr KindRecord kKinds[QXTextureManager::kKindCount] = {
    {Size::kFixed, 0, 0, 0, 0, 0, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 21, 0x26, 21, Variant::kPlain, false},
    {Size::kAniso, 0, 0, 21, 0x26, 0, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 21, 0x26, 21, Variant::kPlain, false},
    {Size::kScreen, 0, 0, 21, 0x22, 0, Variant::kFloatTarget, false},
    {Size::kScreen, 0, 0, 21, 0x122, 21, Variant::kMainImageSpace, true},
    {Size::kScreen, 0, 0, 21, 0x02, 0, Variant::kPlain, false},
    {Size::kScreen, 0, 0, 21, 0x22, 0, Variant::kMenuBackground, true},
    {Size::kFixed, 512, 512, 36, 0x02, 0, Variant::kPlain, false},
    {Size::kReflection, 0, 0, 21, 0x40, 0, Variant::kPlain, false},
    {Size::kFixed, 512, 512, 0, 0x40, 0, Variant::kPlain, true},
    {Size::kReflection, 0, 0, 113, 0x50, 0, Variant::kPlain, true},
    {Size::kNoise, 0, 0, 21, 0x0C, 0, Variant::kPlain, false},
    {Size::kNoise, 0, 0, 21, 0x04, 0, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 0, 0x06, 0, Variant::kPlain, false},
    {Size::kScreen, 0, 0, 0, 0x26, 0, Variant::kPlain, false},
    {Size::kGetHit, 0, 0, 0, 0x06, 0, Variant::kPlain, false},
    {Size::kLocalMap, 0, 0, 23, 0x04, 0, Variant::kPlain, false},
    {Size::kLocalMap, 0, 0, 23, 0x00, 0, Variant::kPlain, false},
    {Size::kLocalMap, 0, 0, 23, 0x00, 0, Variant::kPlain, false},
    {Size::kScreen, 0, 0, 21, 0x22, 21, Variant::kRefraction, false},
    {Size::kScreen, 0, 0, 114, 0x02, 0, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 21, 0x06, 21, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 21, 0x06, 21, Variant::kPlain, false},
    {Size::kScreen, 0, 0, 21, 0x02, 0, Variant::kPlain, false},
    {Size::kQuarter, 0, 0, 21, 0x06, 21, Variant::kPlain, false},
    {Size::kShadowLow, 0, 0, 111, 0x02, 0, Variant::kPlain, false},
    {Size::kShadowHigh, 0, 0, 111, 0x22, 0, Variant::kPlain, false},
    {Size::kDeferredMask, 0, 0, 21, 0x22, 0, Variant::kPlain, false},
    {Size::kFixed, 256, 256, 0, 0x10, 0, Variant::kPlain, false},
    {Size::kFixed, 256, 256, 0, 0x04, 0, Variant::kPlain, false},
    {Size::kFixed, 8, 8, 0, 0x00, 0, Variant::kPlain, false},
    {Size::kFixed, 256, 256, 0, 0x00, 0, Variant::kPlain, false},
};

// Gives 0 x 0 when there is no renderer or default group. BorrowFromPool also reads a size of 0 as
// a request for the screen's size.
void ScreenSize(NiDX9Renderer* renderer, uint32_t* width, uint32_t* height) {
  NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr;
  *width = group != nullptr ? group->GetWidth() : 0;
  *height = group != nullptr ? group->GetHeight() : 0;
}

// Rounds up: 1280 gives 2048, 1024 stays 1024 and 0 gives 1. The upper bound stops the shift at
// the top bit; without it a larger value would shift power to 0 and the loop would not end.
uint32_t NextPowerOfTwo(uint32_t value) {
  uint32_t power = 1;
  while (power < value && power < 0x80000000u) power <<= 1;
  return power;
}

}  // namespace

const char* QXTextureManager::GetKindName(uint32_t kind) { return kind < kKindCount ? kKindNames[kind] : "UNKNOWN"; }
int32_t QXTextureManager::GetShadowMapSize() { return s_shadowMapSize; }
int32_t QXTextureManager::GetDoubledShadowMapSize() { return s_doubledShadowMapSize; }

// Turns a sample count into a level: 2, 4 and 8 give 1, 2 and 3. Any other count, 6 for example,
// gives 0, which the callers take as no multisampling.
uint32_t QXTextureManager::GetMultisampleLevel(uint32_t samples) {
  return samples == 2 ? 1 : samples == 4 ? 2 : samples == 8 ? 3 : 0;
}

QXTextureManager::QXTextureManager(NiDX9Renderer* renderer) {
  // The shared depth-stencil buffer covers the screen and the shadow maps.
  uint32_t width = 0, height = 0;
  ScreenSize(renderer, &width, &height);
  const uint32_t shadowSize = static_cast<uint32_t>(s_doubledShadowMapSize);
  // Takes the larger extent on each axis. With a 1920 x 1080 screen and a shadow map size of 1024,
  // the doubled size is 2048 and the buffer becomes 1920 x 2048, enough for the screen and for a
  // 1024 x 2048 map.
  m_spSharedDepth = NiDepthStencilBuffer::Create(std::max(width, shadowSize / 2), std::max(height, shadowSize), renderer);
  if (renderer != nullptr && renderer->GetDefaultRenderTargetGroup() != nullptr && m_spSharedDepth != nullptr)
    renderer->GetDefaultRenderTargetGroup()->AttachDepthStencilBuffer(m_spSharedDepth);
  m_spReleasedAtStartup = nullptr;
}

QXTextureManager::~QXTextureManager() { ReleaseAll(); }

// Resolves a kind into size, format, flags and sample count without touching the pool. The result
// is reset first, so a refused kind leaves a default description and not a half-filled one.
bool QXTextureManager::DescribeKind(NiDX9Renderer* renderer, uint32_t kind, uint32_t extraFlags,
                                    Description* out) const {
  *out = Description();
  if (kind < 1 || kind > 32) {
    QX_REPORT("Invalid render target kind.");
    return false;
  }
  // The range check above guards this index. It names the last kind as a number, so it has to grow
  // with the table.
  const KindRecord& record = kKinds[kind];
  uint32_t screenWidth = 0, screenHeight = 0;
  ScreenSize(renderer, &screenWidth, &screenHeight);
  const uint32_t s = static_cast<uint32_t>(s_shadowMapSize);
  uint32_t width = 0, height = 0;
  switch (record.m_size) {
    case Size::kQuarter: width = screenWidth / 4, height = screenHeight / 4; break;
    // Half the screen's width but at least 256: a 1920 screen gives 960, and a 400 one gives 200,
    // raised to 256.
    case Size::kAniso: width = std::max<uint32_t>(static_cast<uint32_t>(screenWidth / 2.0), 256), height = 256; break;
    case Size::kScreen: width = screenWidth, height = screenHeight; break;
    case Size::kFixed: width = record.m_width, height = record.m_height; break;
    case Size::kReflection: width = height = m_kInputs.m_uiWaterReflectionSize; break;
    case Size::kNoise: width = height = m_kInputs.m_uiWaterNoiseSize; break;
    case Size::kGetHit: width = height = m_kInputs.m_uiGetHitSize; break;
    case Size::kLocalMap: width = height = m_kInputs.m_bLocalMapHighResolution ? 512 : 128; break;
    case Size::kShadowLow: width = height = s; break;
    // Two square maps stacked, which is why the shared depth buffer is made as high as the doubled
    // size.
    case Size::kShadowHigh: width = s, height = 2 * s; break;
    case Size::kDeferredMask: {
      // The setting counts quarters of the screen: 4 is full size, and 3 on a 1920 x 1080 screen
      // gives 1440 x 810. The product is formed in 64 bits so that it can't wrap, and the division
      // rounds down.
      const int32_t quarter = iShadowMaskQuarter.GetInt();
      width = static_cast<uint32_t>(int64_t(screenWidth) * quarter / 4);
      height = static_cast<uint32_t>(int64_t(screenHeight) * quarter / 4);
      break;
    }
  }
  // True for counts of 2, 4 and 8, the ones GetMultisampleLevel knows.
  const bool multisampled = GetMultisampleLevel(m_kInputs.m_uiMultisampleCount) != 0;
  uint32_t format = record.m_format, flags = record.m_flags;
  switch (record.m_variant) {
    case Variant::kPlain: break;
    case Variant::kFloatTarget: format = bFloatPointRenderTarget.GetBool() ? 113 : 21; break;
    case Variant::kMainImageSpace:
      // The flags chosen here replace the table's. CreateStartupTargets picks the same format and
      // flags by hand for its main image, and the two must agree for that target to be found
      // again.
      format = bFloatPointRenderTarget.GetBool() ? 113 : 21;
      flags = multisampled ? 0xE2 : 0x122;
      break;
    case Variant::kMenuBackground: flags = multisampled ? 0xE2 : 0x22; break;
    case Variant::kRefraction: flags = multisampled ? 0x122 : 0x22; break;
  }
  out->m_pkRenderer = renderer;
  out->m_uiWidth = width;
  out->m_uiHeight = height;
  out->m_eFormat = static_cast<D3DFORMAT>(format);
  out->m_uiPoolFormat = record.m_poolFormat;
  // Extra flags are added after the variant has chosen its own, so a caller can set bits but not
  // clear them.
  out->m_uiFlags = flags | extraFlags;
  out->m_uiKind = kind;
  // A sample count is kept only for multisampled kinds.
  if ((out->m_uiFlags & kFlagMultisample) != 0)
    out->m_uiMultisampleCount = kind == kWaterReflection ? m_kInputs.m_uiWaterReflectionSamples
                                : record.m_multisample ? m_kInputs.m_uiMultisampleCount
                                                       : 0;
  return true;
}

// Returns null for a non-zero reserved value, an unknown kind or a failed creation, so callers
// must test the result. The last argument is ignored. Each target obtained here has to go back
// through ReturnRenderTarget once.
QXRenderTargetGroup* QXTextureManager::BorrowRenderTarget(NiDX9Renderer* renderer, uint32_t kind, uint32_t extraFlags,
                                                          uint32_t reserved, uint32_t) {
  if (reserved != 0) return nullptr;
  Description description;
  if (!DescribeKind(renderer, kind, extraFlags, &description)) return nullptr;
  return BorrowFromPool(description);
}

// Swaps an unsupported format for a near one: A16B16G16R16 for its floating-point form, R16F for
// R32F. An unsupported format with no substitute is reported and passed on unchanged.
D3DFORMAT QXTextureManager::CheckFormat(NiDX9Renderer* renderer, D3DFORMAT format, uint32_t flags) const {
  if ((flags & kFlagNoFormatCheck) != 0 || format == D3DFMT_UNKNOWN || renderer == nullptr) return format;
  if (renderer->IsRenderTargetFormatSupported(format)) return format;
  if (format == D3DFMT_A16B16G16R16) return D3DFMT_A16B16G16R16F;
  if (format == D3DFMT_R16F) return D3DFMT_R32F;
  QX_REPORT("Render target format is not supported by the renderer.");
  return format;
}

// Finds or makes a target for a description and records it as lent. The lock is held throughout,
// creation included, so every way out has to unlock it.
QXRenderTargetGroup* QXTextureManager::BorrowFromPool(const Description& wanted) {
  m_kLock.Lock();
  Description description = wanted;
  // Done before the search because entries store the resolved format. Where R16F becomes R32F, the
  // request must look for R32F too, or it would miss its own earlier entry.
  description.m_eFormat = CheckFormat(description.m_pkRenderer, description.m_eFormat, description.m_uiFlags);
  uint32_t screenWidth = 0, screenHeight = 0;
  ScreenSize(description.m_pkRenderer, &screenWidth, &screenHeight);
  // A free entry of the same description (0x02 and 0x20 play no part).
  const uint32_t matchFlags = description.m_uiFlags | kFlagIgnored | kFlagKeep;
  for (uint32_t i = 0; i < m_kFree.GetSize(); ++i) {
    PoolEntry* entry = m_kFree[i];
    NiTexture* texture = entry->m_spTarget->GetTexture();
    const uint32_t width = texture != nullptr ? texture->GetWidth() : 0;
    const uint32_t height = texture != nullptr ? texture->GetHeight() : 0;
    // A requested extent of 0 means the screen's, so it matches a texture as wide as the screen is
    // now.
    const bool widthMatches = width == description.m_uiWidth || (description.m_uiWidth == 0 && width == screenWidth);
    const bool heightMatches =
        height == description.m_uiHeight || (description.m_uiHeight == 0 && height == screenHeight);
    // The kind isn't compared, so one entry can serve several kinds in turn. HDR_DOWNSAMPLE and
    // HDR_BLURSWAP, for example, have equal rows in the table.
    if (!widthMatches || !heightMatches || entry->m_uiFormat != uint32_t(description.m_eFormat) ||
        entry->m_uiPoolFormat != description.m_uiPoolFormat || (entry->m_uiFlags | kFlagIgnored | kFlagKeep) != matchFlags)
      continue;
    // An entry is in one list at a time: it leaves the free list here and joins the lent list
    // below.
    m_kFree.RemoveRange(i, 1);
    ++entry->m_uiTimesLent;
    // Tells PurgeUnused that the entry was wanted since its last pass.
    entry->m_bUsed = true;
    if (texture != nullptr) texture->SetName(GetKindName(entry->m_uiKind));
    m_kLent.Add(entry);
    QXRenderTargetGroup* target = entry->m_spTarget;
    m_kLock.Unlock();
    return target;
  }
  // A new entry.
  Description creation = description;
  // A zero in either extent makes the new target screen-sized in both.
  if (creation.m_uiWidth == 0 || creation.m_uiHeight == 0) {
    creation.m_uiWidth = screenWidth;
    creation.m_uiHeight = screenHeight;
  }
  QXRenderTargetGroupPtr target = CreateRenderedTexture(creation);
  // Nothing has been added to the pool yet, so a failure leaves it as it was.
  if (target == nullptr) {
    m_kLock.Unlock();
    return nullptr;
  }
  // Runs when a main image is created, not when one is reused. It takes the texture's real size,
  // which may have been rounded up from the requested one.
  if (description.m_uiKind == kMainImageSpace && m_kInputs.m_bUsesINTZ)
    QXShaderManager::GetINTZDepthTexture(target->GetTexture()->GetWidth(), target->GetTexture()->GetHeight());
  auto* entry = new PoolEntry;
  // The entry's own reference keeps the target alive after the local pointer goes out of scope, so
  // the plain pointer returned below stays valid.
  entry->m_spTarget = target;
  entry->m_uiFormat = description.m_eFormat;
  entry->m_uiPoolFormat = description.m_uiPoolFormat;
  // These flags stay for the entry's life. A later borrower that asks for the keep bit doesn't add
  // it to an existing entry, because the search ignores that bit and nothing writes it back.
  entry->m_uiFlags = description.m_uiFlags;
  entry->m_uiKind = description.m_uiKind;
  entry->m_bUsed = true;
  entry->m_uiTimesLent = 1;
  m_kLent.Add(entry);
  m_kLock.Unlock();
  return target;
}

// Moves the entry from the lent list back to the free one. The target is recognised by its pointer
// and its contents are left alone, so the next borrower can find old pixels in it. Null is
// ignored.
void QXTextureManager::ReturnRenderTarget(QXRenderTargetGroup* target) {
  if (target == nullptr) return;
  m_kLock.Lock();
  for (uint32_t i = 0; i < m_kLent.GetSize(); ++i) {
    PoolEntry* entry = m_kLent[i];
    if (entry->m_spTarget != target) continue;
    ++entry->m_uiTimesReturned;
    m_kFree.Add(entry);
    m_kLent.RemoveRange(i, 1);
    m_kLock.Unlock();
    return;
  }
  // The lock is given up before the warning is put together, since the lists are no longer needed.
  m_kLock.Unlock();
  NiTexture* texture = target->GetTexture();
  // The %s in the message needs a real string, so a missing texture or name becomes an empty one.
  const char* name = texture != nullptr && texture->GetName().c_str() != nullptr ? texture->GetName().c_str() : "";
  ReportWarning(static_cast<WarningCategory>(25),
                "Trying to return a rendered texture (%s) that doesn't look like it was borrowed (or it's already "
                "been returned.)",
                name);
}

// Deletes free entries that weren't borrowed since the previous call. An entry returned after use
// survives the first call, which clears its mark, and goes at the second if nobody took it in
// between. Lent entries aren't looked at, and with keepAll the marks are cleared but nothing is
// deleted.
void QXTextureManager::PurgeUnused(bool keepAll) {
  m_kLock.Lock();
  for (uint32_t i = 0; i < m_kFree.GetSize();) {
    PoolEntry* entry = m_kFree[i];
    if (!keepAll && !entry->m_bUsed && (entry->m_uiFlags & (kFlagKeep | kFlagKeepAlways)) == 0) {
      m_kFree.RemoveRange(i, 1);
      delete entry;
      // The index stays put, because the removal can bring another entry to this position.
      continue;
    }
    entry->m_bUsed = false;
    ++i;
  }
  m_kLock.Unlock();
}

// Clears the loan counters of free entries and the use counts of buffers in both lists. A lent
// entry keeps its loan counters, as its loan is still open.
void QXTextureManager::ResetFrameStatistics() {
  m_kLock.Lock();
  for (uint32_t i = 0; i < m_kFree.GetSize(); ++i) {
    PoolEntry* entry = m_kFree[i];
    entry->m_uiTimesLent = 0;
    entry->m_uiTimesReturned = 0;
    if (NiRenderTargetGroup* group = entry->m_spTarget->GetCurrentBuffer()) group->SetUseCount(0);
  }
  for (uint32_t i = 0; i < m_kLent.GetSize(); ++i)
    if (NiRenderTargetGroup* group = m_kLent[i]->m_spTarget->GetCurrentBuffer()) group->SetUseCount(0);
  m_kLock.Unlock();
}

// Deletes lent entries as well, so a borrower without a reference of its own must not use its
// pointer afterwards. Returning such a target would find no entry.
void QXTextureManager::ReleaseAll() {
  m_kLock.Lock();
  for (uint32_t i = 0; i < m_kFree.GetSize(); ++i) delete m_kFree[i];
  for (uint32_t i = 0; i < m_kLent.GetSize(); ++i) delete m_kLent[i];
  m_kFree.Clear(true);
  m_kLent.Clear(true);
  m_spSharedDepth = nullptr;
  m_spReleasedAtStartup = nullptr;
  m_kLock.Unlock();
}

// The count is right at the moment it is taken; another thread may borrow or return straight
// after. Code that walks the entries must therefore heed GetFreeEntry's result.
uint32_t QXTextureManager::GetFreeCount() {
  m_kLock.Lock();
  const uint32_t count = m_kFree.GetSize();
  m_kLock.Unlock();
  return count;
}

// Copies one free entry's data under the lock. An index past the end gives false and leaves out
// untouched.
bool QXTextureManager::GetFreeEntry(uint32_t index, EntryInfo* out) {
  m_kLock.Lock();
  const bool found = index < m_kFree.GetSize();
  if (found) {
    const PoolEntry* entry = m_kFree[index];
    NiTexture* texture = entry->m_spTarget->GetTexture();
    *out = EntryInfo{entry->m_spTarget, texture->GetWidth(), texture->GetHeight(), entry->m_uiFormat,
                     entry->m_uiFlags, entry->m_uiKind, entry->m_uiTimesLent, entry->m_uiTimesReturned};
  }
  m_kLock.Unlock();
  return found;
}

uint32_t QXTextureManager::GetLentCount() {
  m_kLock.Lock();
  const uint32_t count = m_kLent.GetSize();
  m_kLock.Unlock();
  return count;
}

// Picks the depth buffer for a new target. A new buffer is owned through made, so the plain
// pointer returned lasts as long as the caller keeps made or something else holds a reference.
// When the offered buffer fits, made stays as it was.
NiDepthStencilBuffer* QXTextureManager::ChooseDepthBuffer(NiDX9Renderer* renderer, NiDepthStencilBuffer* offered,
                                                          uint32_t width, uint32_t height,
                                                          NiPointer<NiDepthStencilBuffer>& made,
                                                          uint32_t multisampleLevel) const {
  // The offered buffer when it covers the target with the same depth bits (24) and samples, else one to measure.
  const D3DMULTISAMPLE_TYPE samples = NiRenderedTexture::GetMultiSampleType(multisampleLevel);
  if (offered != nullptr && offered->GetWidth() >= width && offered->GetHeight() >= height &&
      offered->GetDepthBits() == 24 && offered->GetMultiSampleType() == samples)
    return offered;
  made = NiDepthStencilBuffer::Create(width, height, renderer, samples);
  return made;
}

// Builds the texture, its depth buffer and the group that ties them together. The target is
// assigned once all parts exist, so a caller gets a complete target or null; parts made before a
// failure are freed by their smart pointers.
QXRenderTargetGroupPtr QXTextureManager::CreateRenderedTexture(const Description& description) {
  NiDX9Renderer* renderer = description.m_pkRenderer;
  uint32_t width = description.m_uiWidth, height = description.m_uiHeight;
  // Square powers of two where the renderer wants them.
  if (renderer != nullptr && !renderer->GetAllowNonPowerOfTwoTextures())
    width = height = NextPowerOfTwo(std::max(width, height));
  QXRenderTargetGroupPtr target;
  const uint32_t level = GetMultisampleLevel(description.m_uiMultisampleCount);
  // Cube faces are square, so the width alone sets their size and the height plays no part.
  if ((description.m_uiFlags & kFlagCube) != 0) {
    // A cube: one kit group per face, all over one depth buffer.
    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::Create(width, renderer, description.m_eFormat, level);
    if (cube != nullptr) {
      NiPointer<NiDepthStencilBuffer> made;
      NiDepthStencilBuffer* depth = nullptr;
      if ((description.m_uiFlags & kFlagNoDepth) == 0) {
        // Offering nothing forces ChooseDepthBuffer to make a separate buffer.
        NiDepthStencilBuffer* offered = (description.m_uiFlags & kFlagOwnDepth) != 0 ? nullptr : m_spSharedDepth;
        depth = ChooseDepthBuffer(renderer, offered, width, width, made, level);
      }
      NiPointer<QXRenderTargetGroup> built = new QXRenderTargetGroup;
      built->SetCubeMap(true);
      built->SetTexture(cube);
      // A null depth buffer is right when none was asked for and a failure otherwise. The flag
      // tells the two apart.
      bool complete = (description.m_uiFlags & kFlagNoDepth) != 0 || depth != nullptr;
      // Stops at the first face that fails. The cube is then not handed on, and its faces go with
      // it.
      for (uint32_t face = 0; complete && face < QXRenderTargetGroup::kFaceCount; ++face) {
        NiPointer<NiRenderTargetGroup> group = NiRenderTargetGroup::Create(cube->GetFaceSurface(face), depth);
        complete = group != nullptr;
        if (complete) group->SetResolveSurface(cube->GetResolveSurface(face));
        built->SetBuffer(face, group);
      }
      if (complete) {
        cube->SetName(GetKindName(description.m_uiKind));
        target = built;
      }
    }
  } else {
    NiPointer<NiRenderedTexture> texture =
        NiRenderedTexture::Create(width, height, renderer, description.m_eFormat, level);
    if (texture != nullptr) {
      // The depth buffer: none, one of its own, or the shared one when it fits.
      NiPointer<NiDepthStencilBuffer> made;
      NiDepthStencilBuffer* depth = nullptr;
      if ((description.m_uiFlags & kFlagNoDepth) == 0) {
        NiDepthStencilBuffer* offered = (description.m_uiFlags & kFlagOwnDepth) != 0 ? nullptr : m_spSharedDepth;
        depth = ChooseDepthBuffer(renderer, offered, width, height, made, level);
      }
      NiPointer<NiRenderTargetGroup> group = NiRenderTargetGroup::Create(texture->GetSurface(), depth);
      if (group != nullptr) group->SetResolveSurface(texture->GetResolveSurface());
      // The same rule as for the cube: no depth buffer is accepted only if the flags said so.
      if (group != nullptr && ((description.m_uiFlags & kFlagNoDepth) != 0 || depth != nullptr)) {
        texture->SetName(GetKindName(description.m_uiKind));
        target = new QXRenderTargetGroup;
        target->SetBuffer(0, group);
        target->SetTexture(texture);
      }
    }
  }
  if (target == nullptr) QXShaderManager::ReportError("Unable to create rendered texture");
  return target;
}

// Creates the usual targets in advance by borrowing them and giving them all back, so that later
// requests find them in the free list. Sizes, formats and flags written out here must agree with
// what DescribeKind yields, or the entries would lie unused. A target that can't be made is
// skipped.
void QXTextureManager::CreateStartupTargets(NiDX9Renderer* renderer) {
  const uint32_t s = static_cast<uint32_t>(s_shadowMapSize);
  const bool multisampled = GetMultisampleLevel(m_kInputs.m_uiMultisampleCount) != 0;
  const D3DFORMAT mainFormat = bFloatPointRenderTarget.GetBool() ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8;
  uint32_t screenWidth = 0, screenHeight = 0;
  ScreenSize(renderer, &screenWidth, &screenHeight);
  const int32_t quarter = iShadowMaskQuarter.GetInt();
  // Everything stays lent until the end. If each target went back at once, the next equal request
  // would get the same entry again and the pool would hold one where several are wanted.
  QXTArray<QXRenderTargetGroup*> borrowed;
  auto borrow = [&](uint32_t width, uint32_t height, uint32_t flags, D3DFORMAT format, uint32_t poolFormat,
                    uint32_t kind, uint32_t samples) {
    Description description;
    description.m_pkRenderer = renderer;
    description.m_uiWidth = width;
    description.m_uiHeight = height;
    description.m_uiFlags = flags;
    description.m_eFormat = format;
    description.m_uiPoolFormat = poolFormat;
    description.m_uiKind = kind;
    description.m_uiMultisampleCount = samples;
    if (QXRenderTargetGroup* target = BorrowFromPool(description)) borrowed.Add(target);
  };
  // Goes through the table, unlike borrow, which takes a description written out by hand.
  auto borrowKind = [&](uint32_t kind, uint32_t extraFlags) {
    if (QXRenderTargetGroup* target = BorrowRenderTarget(renderer, kind, extraFlags, 0, 0)) borrowed.Add(target);
  };
  borrowKind(kShadowMapHigh, kFlagKeep);
  // Four equal requests give four separate maps, because none is returned in between.
  for (int i = 0; i < 4; ++i) borrow(s, s, 0x22, D3DFMT_R16F, 0, kShadowMapLow, 0);
  borrow(screenWidth, screenHeight, multisampled ? 0xE2 : 0x122, mainFormat, 21, kMainImageSpace,
         m_kInputs.m_uiMultisampleCount);
  borrow(static_cast<uint32_t>(int64_t(screenWidth) * quarter / 4), static_cast<uint32_t>(int64_t(screenHeight) * quarter / 4),
         0x22, D3DFMT_A8R8G8B8, 0, kShadowDeferredMask, 0);
  borrow(screenWidth, screenHeight, multisampled ? 0x122 : 0x22, D3DFMT_A8R8G8B8, 21, kRefractionNormals, 0);
  borrow(512, 512, 0x22, D3DFMT_A16B16G16R16, 0, kWaterGrey, 0);
  const uint32_t reflection = m_kInputs.m_uiWaterReflectionSize;
  borrow(reflection, reflection, 0x70, D3DFMT_A16B16G16R16F, 0, kWaterReflectionCubeMap, m_kInputs.m_uiMultisampleCount);
  for (int i = 0; i < 2; ++i)
    borrow(reflection, reflection, 0x60, D3DFMT_A8R8G8B8, 0, kWaterReflection, m_kInputs.m_uiWaterReflectionSamples);
  // Mask and grey water targets were already borrowed above and are still lent, so these requests
  // add a second one of each.
  for (uint32_t kind : {uint32_t(kHDRDownsample), uint32_t(kDecalOcclusion), uint32_t(kSceneDepthBuffer),
                        uint32_t(kShadowDeferredMask), uint32_t(kHDRBlurSwap), uint32_t(kWaterGrey)}) {
    // With INTZ in use, the separate depth target isn't made.
    if (kind == kSceneDepthBuffer && m_kInputs.m_bUsesINTZ) continue;
    borrowKind(kind, kFlagKeep);
  }
  // The HDR down-sample chain: 320 x 180 divided by 4, rounded up, to 1 x 1, then one more 1 x 1.
  uint32_t width = 320, height = 180;
  do {
    // The sizes run 80 x 45, 20 x 12, 5 x 3, 2 x 1 and 1 x 1. Adding 3 before dividing rounds up,
    // so 45 gives 12 and not 11.
    width = std::max<uint32_t>((width + 3) / 4, 1);
    height = std::max<uint32_t>((height + 3) / 4, 1);
    const bool last = width == 1 && height < 2;
    // The 1 x 1 step gets the floating-point format, the larger ones the 8-bit format.
    borrow(width, height, 0x24, last ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8, 21, kHDRDownsample, 0);
    if (last) break;
  } while (true);
  // The chain's own 1 x 1 target is still lent, so this makes a second one.
  borrow(1, 1, 0x24, D3DFMT_A16B16G16R16F, 21, kHDRDownsample, 0);
  // The entries go back with their used mark set, so the first PurgeUnused spares them all. After
  // that, the ones without a keep flag must be borrowed to stay.
  for (uint32_t i = 0; i < borrowed.GetSize(); ++i) ReturnRenderTarget(borrowed[i]);
}

// Reads the setting at each call, whereas the shadow map sizes were fixed at program start.
int32_t QXTextureManager::GetShadowMaskQuarter() { return iShadowMaskQuarter.GetInt(); }
