/*
 * Builds a table of effects and shaders, runs the active ones among the first eight entries as a
 * chain over the frame, and tears the table down again. Initialize creates every entry before it
 * calls Setup, because effects look up their shaders in the table by index. Process counts the
 * active entries and passes each through RenderEffectByIndex down to RenderWithInput, which binds
 * the input and output around the draw. The frame's values live beside the table: UpdateData
 * refills them, after which modifiers can be applied and normalized. Switches and instance
 * pointers are process-wide and outlast any one manager.
 */
#include "QXShader/ImageSpaceManager.h"

#include <cstdio>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceEffectDepthOfField.h"
#include "QXShader/ImageSpaceEffectFullScreenBlur.h"
#include "QXShader/ImageSpaceEffectGetHit.h"
#include "QXShader/ImageSpaceEffectHDR.h"
#include "QXShader/ImageSpaceEffectMap.h"
#include "QXShader/ImageSpaceEffectNoise.h"
#include "QXShader/ImageSpaceEffectRadialBlur.h"
#include "QXShader/ImageSpaceEffectRefraction.h"
#include "QXShader/ImageSpaceEffectWaterDisplacement.h"
#include "QXShader/ImageSpaceEffectWorldMap.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXImagespaceShaderClasses.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXTextureManager.h"

namespace {

constexpr const char* kSource = "QXShader\\ImageSpaceManager";

ImageSpaceManager* s_pManager = nullptr;
bool s_effectsSwitch = true;
bool s_floatFiltering = false;
bool s_noAdaptation = false;
// Word 6 is 1 and the others are 0; Initialize writes these same values again.
float s_defaultBase[ImageSpaceData::kBaseWords] = {0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Tells shaders from plain effects; gives null for a plain effect and for a null pointer.
QXImagespaceShader* AsShader(ImageSpaceEffect* effect) { return dynamic_cast<QXImagespaceShader*>(effect); }

// Shaders are reference counted (the batch renderer counts the one it
// draws); the table's hold is one reference. Other effects are plain objects.
void DestroyEffect(ImageSpaceEffect* effect) {
  if (QXImagespaceShader* shader = AsShader(effect)) shader->DecRefCount();
  else delete effect;
}

// The held targets are screen sized: without a screen group there is nothing to size them by.
QXRenderTargetGroup* Borrow(uint32_t kind) {
  // Also returns null when there is no texture manager or no renderer, so the held targets can be
  // null.
  QXTextureManager* textures = QXShaderManager::GetTextureManager();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (textures == nullptr || renderer == nullptr || renderer->GetDefaultRenderTargetGroup() == nullptr) return nullptr;
  return textures->BorrowRenderTarget(renderer, kind, 0, 0, 0);
}

// Takes the caller's pointer by reference and nulls it even when there is no texture manager to
// return the target to, so a second call does nothing.
void GiveBack(QXRenderTargetGroup*& target) {
  if (QXTextureManager* textures = QXShaderManager::GetTextureManager(); textures != nullptr && target != nullptr)
    textures->ReturnRenderTarget(target);
  target = nullptr;
}

}  // namespace

ImageSpaceManager::ImageSpaceManager() {
  m_kEffects.reserve(kEntryCount);
  // Set before Initialize so that code reached while the effects are being created can already
  // find the manager through GetSingleton.
  s_pManager = this;
  Initialize();
}

ImageSpaceManager::~ImageSpaceManager() {
  Shutdown();
  // The depth target is borrowed on demand by GetDepthBuffer and is returned here, not in
  // Shutdown.
  m_kDepthBuffer.Return();
  m_kDepthBuffer.Clear();
  ReleaseEffectGeometry();
  m_kEffects.clear();
  // A manager constructed later has replaced the pointer, and destroying this one must not clear
  // it.
  if (s_pManager == this) s_pManager = nullptr;
}

ImageSpaceManager* ImageSpaceManager::GetSingleton() { return s_pManager; }

// Can run again after Shutdown, which resets the flag, and then rebuilds the whole table.
void ImageSpaceManager::Initialize() {
  if (m_bInitialized) return;
  CreateEffects();
  CreateEffectGeometry();
  m_bInitialized = true;
  // Must follow CreateEffects: Setup calls GetEffect and CreateParams for shader entries, which
  // would otherwise be null or leave the blocks unsized.
  SetupEffects();
  QXImagespaceShader::GetDefaultParams()->FreeConstants();
  SetRefractionTint(nullptr);
  for (float& word : s_defaultBase) word = 0.0f;
  s_defaultBase[6] = 1.0f;
  // The base pointer has to be set before UpdateData reads through it. An override block that is
  // already set still takes precedence.
  m_pBaseData = s_defaultBase;
  UpdateData();
  m_afViewport[0] = 0, m_afViewport[1] = 1, m_afViewport[2] = 1, m_afViewport[3] = 0;
  SetScissor(nullptr);
  m_pFinalTarget = nullptr;
  // These three stay borrowed until Shutdown gives them back.
  m_pMainTarget = Borrow(QXTextureManager::kMainImageSpace);
  m_pNormalsTarget = Borrow(QXTextureManager::kRefractionNormals);
  m_pIntermediateTarget = Borrow(QXTextureManager::kImageSpaceSwap);
}

// Does nothing if the manager is not initialized, so the destructor can call it after an explicit
// Shutdown.
void ImageSpaceManager::Shutdown() {
  if (!m_bInitialized) return;
  DeleteEffects();
  ReleaseEffectGeometry();
  QXImagespaceShader::GetDefaultParams()->FreeConstants();
  m_bInitialized = false;
  GiveBack(m_pMainTarget);
  GiveBack(m_pNormalsTarget);
  GiveBack(m_pIntermediateTarget);
}

// Grows the table as needed and fills the gap with null: index 30 on an empty table makes 31
// entries. An index outside the table is ignored, and the previous occupant is overwritten without
// being destroyed.
void ImageSpaceManager::SetEntry(int32_t index, ImageSpaceEffect* effect) {
  if (index < 0 || index >= kEntryCount) return;
  if (static_cast<size_t>(index) >= m_kEffects.size()) m_kEffects.resize(static_cast<size_t>(index) + 1, nullptr);
  m_kEffects[static_cast<size_t>(index)] = effect;
}

void ImageSpaceManager::CreateEffects() {
  // The package: each shader reads its two records from it in creation order.
  char name[260];
  std::snprintf(name, sizeof(name), "SHADERSFX/Imagespace%03d.fxp", 2);
  // Programs are made on the device: without one the shaders stay without
  // programs (a later Reinitialize with the device makes the manager again).
  QXResource::StreamPtr stream;
  // Without a device the stream stays empty.
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer != nullptr && renderer->GetD3DDevice() != nullptr)
    QXResource::OpenStream(name, stream, 0, &QXShaderPackageManager::GetDataLocation());
  auto* package = new QXShaderPackageFile(stream, name);
  // The shaders created below read from this shared package pointer; with null they are made
  // without a package.
  QXImagespaceShader::SetPackage(package->IsGood() ? package : nullptr);
  // The effects.
  SetEntry(kRefraction, new ImageSpaceEffectRefraction);
  // Plain effects take nothing from the package, so only the order in which the shaders are
  // created matters here.
  SetEntry(kGetHit, new ImageSpaceEffectGetHit);
  SetEntry(kFXAA, CreateImagespaceShader(kFXAA));  // the first shader to read from the package
  SetEntry(kHDR, new ImageSpaceEffectHDR);
  SetEntry(kDepthOfField, new ImageSpaceEffectDepthOfField);
  SetEntry(kFullScreenBlur, new ImageSpaceEffectFullScreenBlur);
  SetEntry(kRadialBlur, new ImageSpaceEffectRadialBlur);
  SetEntry(kMap, new ImageSpaceEffectMap);
  SetEntry(kWorldMap, new ImageSpaceEffectWorldMap);
  SetEntry(kWaterDisplacement, new ImageSpaceEffectWaterDisplacement);
  SetEntry(kNoise, new ImageSpaceEffectNoise);
  // The blurs.
  for (int32_t r = 1; r <= ImageSpaceEffectBlur::kMaxRadius; ++r) {
    // Each radius makes three blurs. Radius 3 goes to entries 11 (HDR), 25 (bright pass) and 18
    // (non-HDR). Only the last one calls SetHDR; the other two keep the default.
    auto* hdr = new ImageSpaceEffectBlur;
    hdr->SetBlurRadius(r);
    hdr->SetBrightPass(false);
    SetEntry(kHDRBlurs - 1 + r, hdr);
    auto* bright = new ImageSpaceEffectBlur;
    bright->SetBlurRadius(r);
    bright->SetBrightPass(true);
    SetEntry(kBrightPassBlurs - 1 + r, bright);
    auto* plain = new ImageSpaceEffectBlur;
    plain->SetBlurRadius(r);
    plain->SetBrightPass(false);
    plain->SetHDR(false);
    SetEntry(kNonHDRBlurs - 1 + r, plain);
  }
  // The other 58 shaders, in creation order after FXAA.
  const int32_t* order = GetImagespaceShaderCreationOrder();
  // FXAA is skipped because it already exists; creating it twice would shift the package records
  // for the shaders after it and lose the first object.
  for (uint32_t i = 0; i < kImagespaceShaderCount; ++i)
    if (order[i] != kFXAA) SetEntry(order[i], CreateImagespaceShader(order[i]));
  // Cleared before the delete so that the shared pointer does not name a freed package.
  QXImagespaceShader::SetPackage(nullptr);
  delete package;
}

void ImageSpaceManager::CreateEffectGeometry() {
  // Starts at corner (-1, 1) with extents 2 and -2, so the opposite corner is (1, -1) and the quad
  // covers the whole of clip space.
  m_spEffectGeometry = NiScreenElements::CreateQuad(-1.0f, 1.0f, 2.0f, -2.0f, "Imagespace Effect Geometry");
  m_spEffectGeometryData = m_spEffectGeometry->GetScreenData();
}

void ImageSpaceManager::ReleaseEffectGeometry() {
  m_spEffectGeometry = nullptr;
  m_spAlternativeGeometry = nullptr;
  m_spEffectGeometryData = nullptr;
}

void ImageSpaceManager::SetupEffects() {
  // Covers the effects, entries 0 to 31, which includes FXAA at entry 3 although it is a shader.
  // The shaders from entry 32 on are not set up here.
  for (int32_t i = 0; i < 32 && static_cast<size_t>(i) < m_kEffects.size(); ++i)
    if (m_kEffects[i] != nullptr) m_kEffects[i]->Setup(this);
}

// Goes through the table in ascending order, so the effects go before the shaders from entry 32 on
// that they draw with. Each entry is nulled once destroyed, so a lookup during the rest of the
// loop finds null and not a freed object.
void ImageSpaceManager::DeleteEffects() {
  for (ImageSpaceEffect*& effect : m_kEffects) {
    if (effect == nullptr) continue;
    effect->Shutdown();
    DestroyEffect(effect);
    effect = nullptr;
  }
  m_kEffects.clear();
}

// Returns null for a negative index, for one past the current table and for an empty entry.
ImageSpaceEffect* ImageSpaceManager::GetEffect(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_kEffects.size() ? m_kEffects[static_cast<size_t>(index)] : nullptr;
}

void ImageSpaceManager::SizeParams(int32_t index, ImageSpaceShaderParam* block) const {
  const QXImagespaceShader* shader = AsShader(GetEffect(index));
  if (block == nullptr || shader == nullptr) return;
  // A shader with three vertex names and four pixel names gives two vertex constants and four
  // pixel constants.
  block->ResizeConstants(static_cast<int32_t>(shader->GetVertexConstantNames().size()) - 1,
                         static_cast<int32_t>(shader->GetPixelConstantNames().size()));
}

// The block is returned even when the entry holds no shader; it then keeps the size it was
// constructed with.
ImageSpaceShaderParam* ImageSpaceManager::CreateParams(int32_t index) const {
  auto* block = new ImageSpaceShaderParam;
  SizeParams(index, block);
  return block;
}

// The table takes over the new effect and DeleteEffects will destroy it. Setup is not called here,
// so the caller must prepare the effect. An index outside the table stores nothing, returns null
// and leaves the effect with the caller.
ImageSpaceEffect* ImageSpaceManager::ReplaceEffect(int32_t index, ImageSpaceEffect* effect) {
  ImageSpaceEffect* previous = GetEffect(index);
  SetEntry(index, effect);
  return previous;
}

// With entries 1 and 3 active the count is 2 and the last active index is 3. With none active, or
// with the switch off, the results are 0 and -1, and Process takes -1 as the signal to copy.
void ImageSpaceManager::CountActiveEffects() {
  m_iLastActive = -1;
  m_iActiveCount = 0;
  if (!s_effectsSwitch) return;
  for (int32_t i = 0; i < kChainEntries; ++i) {
    ImageSpaceEffect* effect = GetEffect(i);
    if (effect != nullptr && effect->IsActive()) {
      ++m_iActiveCount;
      m_iLastActive = i;
    }
  }
}

// Wraps the render target as an input texture for RenderWithInput; the wrapper lives only for this
// call.
void ImageSpaceManager::RenderEffect(ImageSpaceEffect* effect, NiDX9Renderer* renderer, QXRenderTargetGroup* source,
                                     QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters,
                                     bool endGroup) {
  ImageSpaceTexture input;
  input.SetRenderTarget(source);
  RenderWithInput(effect, renderer, input, destination, parameters, endGroup);
}

void ImageSpaceManager::RenderEffectFromTexture(ImageSpaceEffect* effect, NiDX9Renderer* renderer, NiTexture* source,
                                                QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters,
                                                bool endGroup) {
  ImageSpaceTexture input;
  input.SetTexture(source);
  RenderWithInput(effect, renderer, input, destination, parameters, endGroup);
}

void ImageSpaceManager::RenderWithInput(ImageSpaceEffect* effect, NiDX9Renderer* renderer, ImageSpaceTexture& input,
                                        QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters,
                                        bool endGroup) {
  QX_ASSERT_FILE(kSource, m_bInitialized, nullptr);
  QX_ASSERT_FILE(kSource, effect != nullptr, nullptr);
  QX_ASSERT_FILE(kSource, renderer != nullptr, nullptr);
  // The ByIndex calls rely on this check: an index with no entry arrives here as a null effect and
  // nothing is drawn.
  if (effect == nullptr || renderer == nullptr) return;
  ImageSpaceTexture output;
  output.SetRenderTarget(destination);
  // Slot 0 is the output and slot 1 the input. Both objects live on the stack of this call or its
  // caller, so the slots are emptied again after the draw.
  effect->SetTexture(0, &output, 0);
  effect->SetTexture(1, &input, 0);
  // SetAlternativeGeometry sets the flag only together with a geometry that is not null.
  NiGeometry* geometry = m_bUseAlternativeGeometry ? static_cast<NiGeometry*>(m_spAlternativeGeometry)
                                                   : static_cast<NiGeometry*>(m_spEffectGeometry);
  effect->Render(geometry, renderer, parameters, endGroup);
  effect->SetTexture(0, nullptr, 0);
  effect->SetTexture(1, nullptr, 0);
}

void ImageSpaceManager::RenderEffectByIndex(int32_t index, NiDX9Renderer* renderer, QXRenderTargetGroup* source,
                                            QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters,
                                            bool endGroup) {
  QX_ASSERT_FILE(kSource, m_bInitialized, nullptr);
  QX_ASSERT_FILE(kSource, index != -1, nullptr);
  QX_ASSERT_FILE(kSource, renderer != nullptr, nullptr);
  RenderEffect(GetEffect(index), renderer, source, destination, parameters, endGroup);
}

void ImageSpaceManager::RenderEffectFromTextureByIndex(int32_t index, NiDX9Renderer* renderer, NiTexture* source,
                                                       QXRenderTargetGroup* destination,
                                                       ImageSpaceShaderParam* parameters, bool endGroup) {
  QX_ASSERT_FILE(kSource, m_bInitialized, nullptr);
  QX_ASSERT_FILE(kSource, index != -1, nullptr);
  QX_ASSERT_FILE(kSource, renderer != nullptr, nullptr);
  RenderEffectFromTexture(GetEffect(index), renderer, source, destination, parameters, endGroup);
}

// The source can be overwritten. With three active effects the first draws source to intermediate,
// the second intermediate back to source, and the third source to destination. With two, the
// source is only read.
void ImageSpaceManager::Process(NiDX9Renderer* renderer, QXRenderTargetGroup* source,
                                QXRenderTargetGroup* destination) {
  // Alpha testing left on by earlier drawing could discard pixels of the full-screen quads.
  if (renderer != nullptr && renderer->GetRenderState() != nullptr)
    renderer->GetRenderState()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  QX_ASSERT_FILE(kSource, m_bInitialized, nullptr);
  CountActiveEffects();
  // Recorded before any effect runs so that effects can ask for it through GetFinalTarget.
  m_pFinalTarget = destination;
  // Nothing active: the frame is copied unchanged.
  if (m_iLastActive == -1) {
    RenderEffectByIndex(kCopyShader, renderer, source, destination, nullptr, true);
    return;
  }
  // Only the last active effect writes the destination.
  QXRenderTargetGroup* src = source;
  // A single active effect draws straight to the destination and needs no intermediate target.
  QXRenderTargetGroup* dst = m_iActiveCount != 1 ? m_pIntermediateTarget : destination;
  for (int32_t i = 0; i <= m_iLastActive; ++i) {
    ImageSpaceEffect* effect = GetEffect(i);
    if (i == m_iLastActive) {
      QX_ASSERT_FILE(kSource, effect != nullptr && effect->IsActive(), nullptr);
      // Replaces whatever the swaps left in dst, so the last effect writes the destination whether
      // the number of effects is odd or even.
      dst = destination;
    }
    if (effect != nullptr && effect->IsActive()) {
      RenderEffectByIndex(i, renderer, src, dst, nullptr, true);
      // The target just written becomes the next effect's input. Inactive entries do not swap, so
      // gaps in the chain do not disturb the alternation.
      std::swap(src, dst);
    }
  }
}

QXRenderTargetGroup* ImageSpaceManager::GetDepthBuffer() {
  if (m_kDepthBuffer.IsEmpty()) m_kDepthBuffer.Borrow(QXTextureManager::kSceneDepthBuffer);
  return m_kDepthBuffer.GetRenderTarget();
}

// FXAA needs its own call because it sits at entry 3, below the shader range. Entries that hold
// something other than a shader are passed over.
void ImageSpaceManager::ForwardClearShaders() {
  for (int32_t i = kFirstShader; i < kEntryCount; ++i)
    if (QXImagespaceShader* shader = AsShader(GetEffect(i))) shader->ClearShaders(false);
  if (QXImagespaceShader* fxaa = AsShader(GetEffect(kFXAA))) fxaa->ClearShaders(false);
}

// Only the pointer is kept, so the block must stay valid while it is set. The new values show
// after the next UpdateData.
void ImageSpaceManager::SetBaseData(const float* base) { m_pBaseData = base != nullptr ? base : s_defaultBase; }

// The read lock is held for the whole refill so that a writer using the same lock cannot change
// the block halfway through the copy.
void ImageSpaceManager::FillData(ImageSpaceData& data, const float* block) {
  QXReadWriteLock& lock = QXShaderManager::GetImageSpaceLock();
  lock.LockForRead();
  data.ResetAccumulators();
  data.CopyBase(block);
  data.ResetAccumulators();
  lock.UnlockRead();
}

// Resets the accumulators, so modifiers have to be applied after this call; those applied earlier
// are lost.
void ImageSpaceManager::UpdateData() { FillData(m_kData, m_pOverrideData != nullptr ? m_pOverrideData : m_pBaseData); }

// Strength is passed on only for the multiply and add values; the extras are accumulated without
// it.
void ImageSpaceManager::ApplyModifier(const float multiply[16], const float add[12], const float extra[18],
                                      float strength) {
  m_kData.ApplyModifierValues(multiply, add, strength);
  m_kData.AccumulateModifierExtras(extra);
}

void ImageSpaceManager::NormalizeData() { m_kData.Normalize(); }

const float* ImageSpaceManager::GetDefaultBaseData() { return s_defaultBase; }

// A null geometry falls back to the full-screen quad even if use is true. The counted pointer
// keeps the geometry alive until it is replaced or released.
void ImageSpaceManager::SetAlternativeGeometry(NiGeometry* geometry, bool use) {
  m_spAlternativeGeometry = geometry;
  m_bUseAlternativeGeometry = use && geometry != nullptr;
}

// Copies the four values, so the caller's array need not outlive the call. Null restores the
// default tint.
void ImageSpaceManager::SetRefractionTint(const float tint[4]) {
  static const float kDefault[4] = {0, 0, 0, 0.3f};
  for (int i = 0; i < 4; ++i) m_afRefractionTint[i] = tint != nullptr ? tint[i] : kDefault[i];
}

void ImageSpaceManager::SetScissor(const int32_t scissor[4]) {
  for (int i = 0; i < 4; ++i) m_aiScissor[i] = scissor != nullptr ? scissor[i] : -1;
}

bool ImageSpaceManager::GetEffectsSwitch() { return s_effectsSwitch; }
void ImageSpaceManager::SetEffectsSwitch(bool on) { s_effectsSwitch = on; }
// Reports what SetFloatFilteringSupported last stored, false at the start; the device is not
// queried here.
bool ImageSpaceManager::IsFloatFilteringSupported() { return s_floatFiltering; }
void ImageSpaceManager::SetFloatFilteringSupported(bool supported) { s_floatFiltering = supported; }
bool ImageSpaceManager::GetNoAdaptation() { return s_noAdaptation; }
void ImageSpaceManager::SetNoAdaptation(bool on) { s_noAdaptation = on; }

namespace {
NiObject* s_instancePointers[ImageSpaceManager::kInstancePointerCount] = {};
}  // namespace

// Returns null for an index out of range as well as for an empty slot.
NiObject* ImageSpaceManager::GetInstancePointer(uint32_t which) {
  return which < kInstancePointerCount ? s_instancePointers[which] : nullptr;
}

// Stores the bare pointer without taking a reference, so the instance has to be removed through
// ForgetInstance before it is destroyed.
void ImageSpaceManager::SetInstancePointer(uint32_t which, NiObject* instance) {
  if (which < kInstancePointerCount) s_instancePointers[which] = instance;
}

// Checks every slot, because the same instance may be stored in both.
void ImageSpaceManager::ForgetInstance(const NiObject* instance) {
  for (NiObject*& pointer : s_instancePointers) {
    if (pointer == instance) pointer = nullptr;
  }
}
