#pragma once
// QXTextureManager: the pool of render targets. A renderer borrows a target
// of a named kind (1-32) or of an explicit description, draws into it for a
// part of a frame and returns it; the pool keeps it for the next borrower of
// the same description until a purge finds it unused. The pool's lists are
// guarded by its lock: borrowers come from the render thread and from the
// culling tasks. Made by the shader manager at start-up, reference counted.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiDepthStencilBuffer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXShader/QXRenderTargetGroup.h"

class NiDX9Renderer;

class QXTextureManager : public NiRefObject {
 public:
  // Render-target kinds.
  enum Kind : uint32_t {
    kUnknown = 0,
    kHDRDownsample = 1,
    kHDRDownsampleAnisoIntermediate = 2,
    kHDRBlurSwap = 3,
    kImageSpaceSwap = 4,
    kMainImageSpace = 5,
    kMainFirstPerson = 6,
    kMainMenuBackground = 7,
    kWaterGrey = 8,
    kWaterReflection = 9,
    kWaterLODReflection = 10,
    kWaterReflectionCubeMap = 11,
    kWaterNoiseHeightMap = 12,
    kWaterNoiseNormalMap = 13,
    kBlurFullBuffer = 14,
    kBlurFullSwap = 15,
    kGetHitBuffer = 16,
    kLocalMapFinal = 17,
    kLocalMapColor = 18,
    kLocalMapNormals = 19,
    kRefractionNormals = 20,
    kSceneDepthBuffer = 21,
    kDOFBlur = 22,
    kDOFBlurSwap = 23,
    kDOFMask = 24,
    kDepthRadialBlurBlur = 25,
    kShadowMapLow = 26,
    kShadowMapHigh = 27,
    kShadowDeferredMask = 28,
    kEnvMapWindows = 29,
    kNoiseBuffer = 30,
    kDecalOcclusion = 31,
    kAlphaBlend = 32,
    kKindCount = 33,
  };
  // Creation flags.
  static constexpr uint32_t kFlagIgnored = 0x02;
  static constexpr uint32_t kFlagNoDepth = 0x04;
  static constexpr uint32_t kFlagNoFormatCheck = 0x08;  // also switches a kit option off while creating
  static constexpr uint32_t kFlagCube = 0x10;
  static constexpr uint32_t kFlagKeep = 0x20;
  static constexpr uint32_t kFlagMultisample = 0x40;
  static constexpr uint32_t kFlagKitOption = 0x80;
  static constexpr uint32_t kFlagOwnDepth = 0x100;
  static constexpr uint32_t kFlagKeepAlways = 0x200;

  // The name of a kind ("IMAGESPACE_SWAP"), "UNKNOWN" outside 1-32.
  static const char* GetKindName(uint32_t kind);
  // The shadow-map size s: the registered default of "iShadowMapResolution:Display"
  // (1024), copied at start-up before the INI files are read.
  static int32_t GetShadowMapSize();
  // Twice the start-up copy (2048), also fixed at start-up.
  static int32_t GetDoubledShadowMapSize();
  // The kit multisample level of a sample count: 2, 4, 8 -> 1, 2, 3; others 0.
  static uint32_t GetMultisampleLevel(uint32_t samples);

  // What the kinds' sizes and counts come from (set by their owners; defaults in brackets).
  struct Inputs {
    uint32_t m_uiWaterReflectionSize = 256;
    uint32_t m_uiWaterReflectionSamples = 1;
    uint32_t m_uiWaterNoiseSize = 256;
    uint32_t m_uiGetHitSize = 256;
    bool m_bLocalMapHighResolution = false;
    uint32_t m_uiMultisampleCount = 0;  // from the renderer's multisample type setting
    bool m_bUsesINTZ = false;
  };

  // A borrowing request (CreateRenderedTexture's creation record).
  struct Description {
    NiDX9Renderer* m_pkRenderer = nullptr;
    uint32_t m_uiWidth = 0;   // 0: screen size
    uint32_t m_uiHeight = 0;  // 0: screen size
    D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
    uint32_t m_uiPoolFormat = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiKind = 0;
    uint32_t m_uiMultisampleCount = 0;
    uint32_t m_auiKitValues[4] = {};
  };

  // Makes the shared depth-stencil buffer (max(screen width, s), max(screen
  // height, 2s)) and attaches it to the renderer's default group.
  explicit QXTextureManager(NiDX9Renderer* renderer);
  QXTextureManager(const QXTextureManager&) = delete;
  QXTextureManager& operator=(const QXTextureManager&) = delete;

  Inputs& GetInputs() { return m_kInputs; }
  // The kind's description, with extraFlags ORed in; false (asserted) outside 1-32.
  bool DescribeKind(NiDX9Renderer* renderer, uint32_t kind, uint32_t extraFlags, Description* out) const;

  // Borrows a target of the kind; null at once when reserved is non-zero,
  // for a bad kind or when none could be made. The borrower owns it until
  // ReturnRenderTarget.
  QXRenderTargetGroup* BorrowRenderTarget(NiDX9Renderer* renderer, uint32_t kind, uint32_t extraFlags,
                                          uint32_t reserved, uint32_t reservedToo);
  QXRenderTargetGroup* BorrowFromPool(const Description& description);
  // Gives a target back (a target not lent is warned about; null does nothing).
  void ReturnRenderTarget(QXRenderTargetGroup* target);
  // Unless keepAll, free targets not lent since the last purge and without
  // 0x20 or 0x200 are released; the others' used marks are cleared.
  void PurgeUnused(bool keepAll);
  void ResetFrameStatistics();
  // Borrows and returns the set that should exist from the start.
  void CreateStartupTargets(NiDX9Renderer* renderer);
  // Releases every target and both depth references.
  void ReleaseAll();
  // A new target (not pooled); null, reported "Unable to create rendered texture", on failure.
  QXRenderTargetGroupPtr CreateRenderedTexture(const Description& description);

  // Pool contents (tests and the debug viewer).
  uint32_t GetFreeCount();
  uint32_t GetLentCount();
  struct EntryInfo {
    QXRenderTargetGroup* m_pkTarget;
    uint32_t m_uiWidth, m_uiHeight, m_uiFormat, m_uiFlags, m_uiKind, m_uiTimesLent, m_uiTimesReturned;
  };
  // Entry index of the free list (in list order); false past its end.
  bool GetFreeEntry(uint32_t index, EntryInfo* out);
  NiDepthStencilBuffer* GetSharedDepthStencilBuffer() const { return m_spSharedDepth; }

 protected:
  ~QXTextureManager() override;

 private:
  struct PoolEntry {
    QXRenderTargetGroupPtr m_spTarget;
    uint32_t m_uiFormat = 0;
    uint32_t m_uiPoolFormat = 0;
    uint32_t m_uiFlags = 0;
    bool m_bUsed = false;
    uint32_t m_uiKind = 0;
    uint32_t m_uiTimesLent = 0;
    uint32_t m_uiTimesReturned = 0;
  };
  D3DFORMAT CheckFormat(NiDX9Renderer* renderer, D3DFORMAT format, uint32_t flags) const;
  NiDepthStencilBuffer* ChooseDepthBuffer(NiDX9Renderer* renderer, NiDepthStencilBuffer* offered, uint32_t width,
                                          uint32_t height, NiPointer<NiDepthStencilBuffer>& made,
                                          uint32_t multisampleLevel) const;

  QXTArray<PoolEntry*> m_kFree;
  QXTArray<PoolEntry*> m_kLent;
  QXNonReentrantSpinLock m_kLock;
  NiPointer<NiDepthStencilBuffer> m_spSharedDepth;
  NiPointer<NiRefObject> m_spReleasedAtStartup;
  Inputs m_kInputs;

 public:
  // "iShadowMaskQuarter:Display": the deferred mask's size in quarters of the screen (4: full size).
  static int32_t GetShadowMaskQuarter();
};

using QXTextureManagerPtr = NiPointer<QXTextureManager>;
