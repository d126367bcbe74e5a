#pragma once
// ImageSpaceManager: owns every image-space effect and shader of the
// renderer. It makes them once (the shaders read their programs from
// "SHADERSFX/Imagespace002.fxp" in creation order), runs the chain of active
// effects among entries 0-7 from a source to a destination render target
// once per frame, and lets any renderer run one entry by index. It holds the
// frame's image-space values (ImageSpaceData) that the effects read. One
// manager, made by the shader manager's Initialize and reached through
// GetSingleton. Render thread only (UpdateData takes the image-space lock for reading).
//
// The table: 0 world map, 1 HDR, 2 refraction, 3 FXAA, 4 depth of field,
// 5 radial blur, 6 full-screen blur, 7 get-hit, 8 map, 9-15 HDR blurs of
// radius 1-7, 16-22 non-HDR blurs, 23-29 bright-pass blurs, 30 water
// displacement, 31 noise, 32-89 the shaders (32 copy, 88 local map).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiScreenElements.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffect;
class ImageSpaceShaderParam;
class NiDX9Renderer;
class NiObject;
class NiGeometry;
class NiTexture;
class QXRenderTargetGroup;

class ImageSpaceManager {
 public:
  static constexpr int32_t kEntryCount = 90;
  static constexpr int32_t kChainEntries = 8;  // entries 0-7 run in the chain
  static constexpr int32_t kWorldMap = 0, kHDR = 1, kRefraction = 2, kFXAA = 3, kDepthOfField = 4,
                           kRadialBlur = 5, kFullScreenBlur = 6, kGetHit = 7, kMap = 8;
  static constexpr int32_t kHDRBlurs = 9, kNonHDRBlurs = 16, kBrightPassBlurs = 23;  // + radius - 1
  static constexpr int32_t kWaterDisplacement = 30, kNoise = 31;
  static constexpr int32_t kCopyShader = 32, kFirstShader = 32, kLocalMapShader = 88;
  static constexpr int32_t kBlurShaders = 56, kNonHDRBlurShaders = 63, kBrightPassBlurShaders = 70;

  // Constructs and initialises the manager; it becomes the process-wide one.
  ImageSpaceManager();
  // Shutdown, then the geometry; the process-wide pointer is cleared.
  ~ImageSpaceManager();
  ImageSpaceManager(const ImageSpaceManager&) = delete;
  ImageSpaceManager& operator=(const ImageSpaceManager&) = delete;

  // The process-wide manager, or null.
  static ImageSpaceManager* GetSingleton();

  // Idempotent through the initialised flag.
  void Initialize();
  void Shutdown();
  bool IsInitialized() const { return m_bInitialized; }

  // The entry's effect (a shader's effect part for 32-89), or null.
  ImageSpaceEffect* GetEffect(int32_t index) const;
  // Sizes a block for the shader of the entry: its vertex names less one, its pixel names (no-op for effects).
  void SizeParams(int32_t index, ImageSpaceShaderParam* block) const;

  // Counts the active effects of entries 0-7 (none while the effects switch is off).
  void CountActiveEffects();
  int32_t GetActiveCount() const { return m_iActiveCount; }
  int32_t GetLastActive() const { return m_iLastActive; }
  // Runs one effect from source (a render target, or a plain texture) into destination.
  void RenderEffect(ImageSpaceEffect* effect, NiDX9Renderer* renderer, QXRenderTargetGroup* source,
                    QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters, bool endGroup);
  void RenderEffectFromTexture(ImageSpaceEffect* effect, NiDX9Renderer* renderer, NiTexture* source,
                               QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters, bool endGroup);
  void RenderEffectByIndex(int32_t index, NiDX9Renderer* renderer, QXRenderTargetGroup* source,
                           QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters, bool endGroup);
  void RenderEffectFromTextureByIndex(int32_t index, NiDX9Renderer* renderer, NiTexture* source,
                                      QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters,
                                      bool endGroup);
  // The per-frame chain: the active effects of 0-7 in entry order, ping-ponging
  // between the intermediate target and the source; the copy shader when none is active.
  void Process(NiDX9Renderer* renderer, QXRenderTargetGroup* source, QXRenderTargetGroup* destination);
  QXRenderTargetGroup* GetFinalTarget() const { return m_pFinalTarget; }

  // The scene depth target (kind 21), borrowed on first use.
  QXRenderTargetGroup* GetDepthBuffer();
  // ClearShaders on the shaders (their programs stay loaded).
  void ForwardClearShaders();

  // The frame's values: UpdateData refills them from the override block when
  // set, else the base block (80 bytes, not owned; null: the default block).
  ImageSpaceData& GetData() { return m_kData; }
  void SetBaseData(const float* base);
  const float* GetBaseData() const { return m_pBaseData; }
  void SetOverrideData(const float* overrideData) { m_pOverrideData = overrideData; }
  const float* GetOverrideData() const { return m_pOverrideData; }
  void UpdateData();
  void ApplyModifier(const float multiply[16], const float add[12], const float extra[18], float strength);
  void NormalizeData();
  // Fills data from the block as UpdateData does, under the image-space read lock.
  static void FillData(ImageSpaceData& data, const float* block);
  // The default base block: 20 floats of 0 but word 6 = 1.0.
  static const float* GetDefaultBaseData();

  // The debug texture viewer's quad replaces the full-screen quad while set.
  void SetAlternativeGeometry(NiGeometry* geometry, bool use);
  NiGeometry* GetEffectGeometry() const { return m_spEffectGeometry; }
  const float* GetRefractionTint() const { return m_afRefractionTint; }
  void SetRefractionTint(const float tint[4]);
  const float* GetViewport() const { return m_afViewport; }
  // left, right, top, bottom; -1 each when unset.
  const int32_t* GetScissor() const { return m_aiScissor; }
  void SetScissor(const int32_t scissor[4]);
  QXRenderTargetGroup* GetIntermediateTarget() const { return m_pIntermediateTarget; }
  // A new block sized for the entry's shader (SizeParams); the caller owns it.
  ImageSpaceShaderParam* CreateParams(int32_t index) const;
  // Puts effect into entry index and hands back the one it held (the caller
  // owns it); for a renderer that draws its own effect in the chain, and for tests.
  ImageSpaceEffect* ReplaceEffect(int32_t index, ImageSpaceEffect* effect);

  // Process-wide switches: the effects switch (on at start; off: Process only
  // copies), the float-filtering switch (the device filters A16B16G16R16F),
  // the HDR no-adaptation switch.
  static bool GetEffectsSwitch();
  static void SetEffectsSwitch(bool on);
  static bool IsFloatFilteringSupported();
  static void SetFloatFilteringSupported(bool supported);
  static bool GetNoAdaptation();
  static void SetNoAdaptation(bool on);

 private:
  void CreateEffects();
  void CreateEffectGeometry();
  void ReleaseEffectGeometry();
  void SetupEffects();
  void DeleteEffects();
  void SetEntry(int32_t index, ImageSpaceEffect* effect);
  // Runs effect from input into destination on the current quad.
  void RenderWithInput(ImageSpaceEffect* effect, NiDX9Renderer* renderer, ImageSpaceTexture& input,
                       QXRenderTargetGroup* destination, ImageSpaceShaderParam* parameters, bool endGroup);

  QXRenderTargetGroup* m_pFinalTarget = nullptr;
  std::vector<ImageSpaceEffect*> m_kEffects;
  bool m_bInitialized = false;
  int32_t m_iActiveCount = 0;
  int32_t m_iLastActive = -1;
  NiPointer<NiScreenElements> m_spEffectGeometry;
  NiPointer<NiScreenElementsData> m_spEffectGeometryData;
  NiPointer<NiGeometry> m_spAlternativeGeometry;
  bool m_bUseAlternativeGeometry = false;
  ImageSpaceTexture m_kDepthBuffer;
  float m_afRefractionTint[4] = {0, 0, 0, 0.3f};
  float m_afViewport[4] = {0, 0, 0, 0};
  int32_t m_aiScissor[4] = {-1, -1, -1, -1};
  QXRenderTargetGroup* m_pMainTarget = nullptr;
  QXRenderTargetGroup* m_pIntermediateTarget = nullptr;
  QXRenderTargetGroup* m_pNormalsTarget = nullptr;
  const float* m_pBaseData = nullptr;
  const float* m_pOverrideData = nullptr;
  ImageSpaceData m_kData;

 public:
  // Two process-wide instance pointers: image space modifier instances the
  // game singles out (not owned; the editor sets none). An instance clears
  // the ones that name it when it is destroyed. UI thread.
  static constexpr uint32_t kInstancePointerCount = 2;
  static NiObject* GetInstancePointer(uint32_t which);
  static void SetInstancePointer(uint32_t which, NiObject* instance);
  static void ForgetInstance(const NiObject* instance);
};
