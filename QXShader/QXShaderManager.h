#pragma once
// QXShaderManager: the renderer's global state and its set-up and tear-down.
// It owns the table of the eighteen shader objects, the default textures,
// the per-thread shader accumulators and the render-mode dispatch tables,
// keeps the directional ambient, camera and per-frame values every shader
// reads, prepares geometry for rendering (PrepareObject, the tangent-space
// builder, the vertex packers) and names techniques. A set of process-wide
// values filled by Initialize; only the render (UI) thread changes them.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"

class NiAVObject;
class NiCamera;
class NiGeometry;
class NiNode;
class NiSourceTexture;
class NiTexture;
struct NiVertexPackRequest;
class DebugTextureViewer;
class ImageSpaceData;
class ImageSpaceEffect;
class NiDX9Renderer;
class QXFadeNode;
class QXReadWriteLock;
class QXShader;
class QXShaderAccumulator;
class QXShaderProperty;
class QXTextureManager;
class ShadowSceneNode;
struct QXRenderPass;

class QXShaderManager {
 public:
  // Bits of the render-pass mask: the lighting passes drawn.
  static constexpr uint32_t kPassAmbient = 0x1;
  static constexpr uint32_t kPassDiffuse = 0x2;
  static constexpr uint32_t kPassTexture = 0x4;
  static constexpr uint32_t kPassSpecular = 0x8;
  static constexpr uint32_t kPassShadows = 0x10;

  static uint32_t GetRenderPassMask();
  static void SetRenderPassMask(uint32_t mask);

  // The shadow filter ("iShadowFilter:Display").
  static int32_t GetShadowFilter();
  static void SetShadowFilter(int32_t filter);

  // Shader-table indices in use (the others stay empty).
  enum ShaderTableIndex : int32_t {
    kEffectShader = 1,
    kGrassShader = 2,
    kUtilityShader = 3,
    kDistantTreeShader = 4,
    kParticleShader = 5,
    kSkyShader = 10,
    kLightingShader = 11,
    kBloodSplatterShader = 12,
    kWaterShader = 17,
  };
  static constexpr int32_t kShaderTableSize = 18;
  static constexpr int32_t kRenderModeCount = 28;

  // Set-up and tear-down. Initialize runs once (a second call only refills
  // the render-mode tables and the per-renderer values); Reinitialize after a
  // device reset; Shutdown (true) at exit reports still-referenced shaders.
  static void Initialize();
  static void Reinitialize();
  static void Shutdown(bool releaseAll);
  static bool IsInitialized();
  // Registers the studio's classes with the model stream by class name.
  static void RegisterClasses();
  // Registers the vertex packers with the kit's Direct3D 9 renderer.
  static void RegisterRendererCallbacks();

  // The table entry (counted by the table); null outside 0-17 (refused) or when empty.
  static QXShader* GetShader(int32_t index);
  // Stores shader in its entry, releasing the previous one; false outside 0-17.
  static bool SetShader(int32_t index, QXShader* shader);

  // The name of any technique ID ("???" for none). Delegated names are
  // written into a buffer of the calling thread (valid until its next call).
  static const char* GetTechniqueName(uint32_t techniqueId);

  // Hooks. The error reporter receives recoverable failures (dropped when none).
  using ErrorReporter = void (*)(const char* message);
  static void SetErrorReporter(ErrorReporter reporter);
  static void ReportError(const char* message);
  // Called with the object before PrepareObject; its result is passed down.
  using PrePrepareHook = int32_t (*)(NiAVObject* object);
  static void SetPrePrepareHook(PrePrepareHook hook);

  // Geometry preparation.
  static void PrepareObject(NiAVObject* object, uint32_t flags, uint32_t extra);
  static void PrepareGeometry(NiGeometry* geometry, QXFadeNode* fadeNode, int32_t hookResult, bool noShaderData,
                              uint8_t dataFlags);
  static void CreateTangentSpaceSimple(NiGeometry* geometry, bool inPlace);
  static NiGeometry* FindFirstGeometry(NiAVObject* object);
  // The vertex packers (registered with the kit renderer): blend weights
  // (type 16, 3 floats -> 4 half floats, the fourth 1 - sum, or 1 when the
  // sum exceeds 1 or there is no stride), texture coordinates (type 15, 2
  // floats -> 2 half floats) and bone indices (type 4, 24-28 components: up
  // to four bytes reversed, the rest 0, all 255 without source). The bytes
  // written; other requests assert and write nothing.
  static uint32_t PackBlendWeights(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination);
  static uint32_t PackTextureCoordinates(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination);
  static uint32_t PackBoneIndices(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination);
  // For every geometry whose property has flag 29: an effect property takes
  // the colour (flag 62 set while it is null). Null colour: none.
  static void SetExternalEmittanceOnSubtree(NiAVObject* object, const float* colour);

  // Directional ambient: six colours (+X, -X, +Y, -Y, +Z, -Z; RGB each).
  struct DirectionalAmbient {
    float m_afColors[6][3];
    float m_afDifferences[3][3];  // half (positive - negative) per pair
    float m_afAverage[4];          // the six colours' average, alpha 1
    float m_afSpecularTint[3];
    bool m_bSpecularTintOn;
    float m_fPower;
  };
  static void SetDirectionalAmbient(const float colours[18], const float specularTint[3], float power);
  static void SetAmbientColor(const float rgb[3]);
  // Switch: all six colours count as black.
  static void SetDirectionalAmbientBlack(bool black);
  static const DirectionalAmbient& GetDirectionalAmbient();

  // The camera is under water whose surface is at waterHeight (world z);
  // the water system sets it as the camera moves. Off, 0 at start.
  static void SetUnderwater(bool underwater, float waterHeight);
  static bool IsUnderwater();
  static float GetUnderwaterHeight();

  // Field of view in degrees; the factor tan(fov/2) / tan(37.5 degrees).
  static void SetFieldOfView(float degrees);
  static float GetFieldOfViewFactor();
  // The rectangle of fully detailed land (left, top, right, bottom).
  static void SetHighDetailRange(const int32_t rect[4]);
  // Centre x, y and half-width, half-height.
  static void GetHighDetailRange(float out[4]);

  // Shader model: level 7 (3.0), 2 (2.0), 1 (1.0) or 0; vendor 1 NVIDIA, 2 ATI, 3 Intel.
  static void SetShaderModel(uint32_t vsVersion, uint32_t psVersion, uint32_t vendorId);
  static int32_t GetShaderModelLevel();
  static int32_t GetVendor();
  static float GetDepthBiasConstant();
  // The constant SetShaderModel picked (a frame that starts with another one puts it back).
  static void SetDepthBiasConstant(float bias);
  static bool GetDepthBiasOn();
  static void SetDepthBiasOn(bool on);

  // Shadow values copied from the settings at Initialize.
  static void SetInteriorShadowDistance(bool interior);
  static float GetShadowDistance();
  static int32_t GetShadowMaskBlur();

  static void SetShadowSceneNode(uint32_t index, ShadowSceneNode* node);
  static ShadowSceneNode* GetShadowSceneNode(uint32_t index);

  // Accumulators: N per rendering thread (fixed before Initialize, 1 by default).
  static void SetAccumulatorCount(uint32_t count);
  static QXShaderAccumulator* GetAccumulator(uint32_t index);
  static QXShaderAccumulator* GetCurrentAccumulator();
  static void SetCurrentAccumulator(QXShaderAccumulator* accumulator);

  // Render mode 0-27 with its accumulate and finish entries.
  using AccumulateFunction = void (*)(QXShaderAccumulator* accumulator, NiGeometry* geometry,
                                      QXShaderProperty* property);
  using FinishFunction = void (*)(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void SetRenderMode(int32_t mode);
  static int32_t GetRenderMode();
  static AccumulateFunction GetAccumulateFunction(int32_t mode);
  static FinishFunction GetFinishFunction(int32_t mode);
  static void SetRenderModeFunctions(int32_t mode, AccumulateFunction accumulate, FinishFunction finish);

  // Device scissor rectangle unless nested (nest is added to the nesting count).
  static void SetScissorRect(const int32_t rect[4], int32_t nest);

  // Switches of the accumulator and the batch renderer.
  static bool GetFreezeRequested();
  static void SetFreezeRequested(bool requested);
  static bool GetFrozen();
  static void SetFrozen(bool frozen);
  // Frozen and no new freeze requested: nothing is registered or cleared.
  static bool IsFrozen();
  // The camera-detach switch: while on, the main scene is culled from a copy
  // of the camera taken when the switch went on.
  static bool GetCameraDetach();
  static void SetCameraDetach(bool on);
  // The shadow debug-view switch (the render window's menu sets it): the sun's
  // split cameras are drawn as debug frustums.
  static bool GetShadowDebugView();
  static void SetShadowDebugView(bool on);
  static bool GetSkipTransparency();
  static void SetSkipTransparency(bool skip);
  static bool GetTransparencyMultisampling();
  static void SetTransparencyMultisampling(bool on);
  static bool GetWireframeOverlay();
  static void SetWireframeOverlay(bool on);
  static int32_t GetDebugViewMode();
  static void SetDebugViewMode(int32_t mode);
  static int32_t GetDebugViewSetting();
  static QXFadeNode* GetSoloFadeNode();
  static void SetSoloFadeNode(QXFadeNode* fadeNode);
  static uint32_t GetViewFlags();
  static void SetViewFlags(uint32_t flags);
  static float GetColorRange();
  static void SetColorRange(float range);

  // Per-frame values.
  static int32_t GetFrameStamp();
  static void SetFrameStamp(int32_t stamp);
  static const NiCamera* GetCurrentCamera();
  static void SetCurrentCamera(const NiCamera* camera);
  // The scene index of the shadow scene node culled last (0 at start).
  static uint32_t GetCurrentSceneIndex();
  static void SetCurrentSceneIndex(uint32_t index);
  static QXRenderPass* GetCurrentPass();
  static uint32_t GetCurrentTechnique();
  static void SetCurrentPass(QXRenderPass* pass, uint32_t technique);

  // Textures. GetTexture fills out (a counted pointer) by path; see the
  // messages for a null path and textures without mipmaps. Kind 1 loads a
  // cube map (the environment map slot), 0 a texture by its file.
  static void GetTexture(const char* path, bool demand, NiPointer<NiTexture>& out, bool requireMipmaps,
                         int32_t kind);
  // Named default textures ("QXShader_DefNormalMap" ...), or null.
  static NiTexture* GetDefaultTexture(const char* name);
  static NiTexture* GetINTZDepthTexture(uint32_t width, uint32_t height);
  static bool IsINTZSupported();
  static NiTexture* GetDepthTexture();
  static void SetDepthTextureOverride(NiTexture* texture);

  // The debug display mode: 0 off, 1 light count, 4 pass count, 6 texture use.
  static constexpr int32_t kDebugLightCount = 1;
  static constexpr int32_t kDebugPassCount = 4;
  static constexpr int32_t kDebugTextureUse = 6;
  static int32_t GetDebugDisplayMode();
  static void SetDebugDisplayMode(int32_t mode);
  // Reloads every shader's programs, each error going to reporter for the
  // duration; the number of shaders reloaded (shader programs are not read
  // from files yet, so none is).
  static uint32_t ReloadShaders(ErrorReporter reporter);
  // Whether terrain level-of-detail textures are blended (on at start; the
  // preferences set it; the LOD land programs read it as "LODTexParams".z).
  static bool GetBlendTerrainLODTextures();
  static void SetBlendTerrainLODTextures(bool blend);
  // The world-map overlay's two normal textures (0: the plain overlay, 1:
  // its snow form), which the lighting shader's world-map techniques bind;
  // null until set, released at the shutdown that releases everything.
  static void SetWorldMapOverlayTextures(NiTexture* normal, NiTexture* snowNormal);
  static NiTexture* GetWorldMapOverlayTexture(uint32_t index);

  // Calls ClearShaders on every table shader.
  static void ClearAllShaders(bool value);

  // The frame's image-space values (until the image-space manager holds
  // them): UpdateData refills the record from the override block when one is
  // set, else from the base block (by default 20 floats of 0 but word 6 =
  // 1.0); the image-space modifiers blend into it; NormalizeData finishes
  // it. The lighting, effect and water shaders read word 6, the sky shader
  // word 7. Blocks are 20 floats, not owned; null base puts the default back.
  static ImageSpaceData& GetImageSpaceData();
  static void SetImageSpaceBaseData(const float* base);
  static void SetImageSpaceOverrideData(const float* overrideData);
  static const float* GetImageSpaceBaseData();
  // UpdateData holds the process-wide image-space lock for reading (the weather blend writes under it).
  static QXReadWriteLock& GetImageSpaceLock();
  static void UpdateImageSpaceData();
  static void ApplyImageSpaceModifier(const float multiply[16], const float add[12], const float extra[18],
                                      float strength);
  static void NormalizeImageSpaceData();

  // The render-target pool, made at Initialize when a renderer exists (null otherwise).
  static QXTextureManager* GetTextureManager();

  // The image-space manager: made by Initialize's first run (and again by
  // Reinitialize), destroyed by Shutdown (true). It takes over the frame's
  // image-space values. GetImageSpaceEffect is its entry, or null.
  static void CreateImageSpaceManager(NiDX9Renderer* renderer);
  static void DestroyImageSpaceManager();
  static ImageSpaceEffect* GetImageSpaceEffect(int32_t index);
  // The debug texture viewer, made on first use; destroyed by Shutdown (true).
  static DebugTextureViewer* GetDebugTextureViewer();
  static void DestroyDebugTextureViewer();

  // Process-wide switches and frame values the render window sets (the
  // compile-on-demand switch is QXShader's, the HDR no-adaptation switch the
  // image-space manager's, the colour range and debug view mode are above).
  // Bright light: the lighting shader emits the bright-light colour
  // ("fBrightLightColorR/G/B:General", 1.0 each) and drops the sun and point lights.
  static bool GetBrightLight();
  // "fLeafAnimDampenDistStart:Display" and "fLeafAnimDampenDistEnd:Display", read at initialisation.
  static void GetLeafAnimDampenDistances(float& start, float& end);
  static void SetBrightLight(bool on);
  static const float* GetBrightLightColor();
  // The frame parity (0 or 1; flipped once per frame by the render window).
  static uint32_t GetFrameParity();
  static void FlipFrameParity();
  // Seconds since the previous frame (the fade nodes read it).
  static float GetFrameTime();
  static void SetFrameTime(float seconds);
  // The five frame-timer floats (0 a running clock, 1 the frame time),
  // refreshed from the installed callback (all 0 without one).
  using FrameTimerCallback = float (*)(uint32_t index);
  static constexpr uint32_t kFrameTimerCount = 5;
  static void SetFrameTimerCallback(FrameTimerCallback callback);
  static void UpdateFrameTimers();
  static float GetFrameTimer(uint32_t index);

  // The grass wind strength (0 at start; the weather sets it): the grass
  // shader's wind amplitude, capped there at 30.
  static float GetGrassWindStrength();
  static void SetGrassWindStrength(float strength);
};
