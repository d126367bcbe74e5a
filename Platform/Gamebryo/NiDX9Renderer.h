#pragma once
// NiDX9Renderer: the kit's Direct3D 9 renderer: the renderer's global
// object with its device; the making of the device textures of source
// textures and cube maps (their renderer data) under the renderer's
// recursive lock; frames (the device's scene bracket, cleared to the
// background colour); the render-state cache with held states; the vertex
// declaration recorded per geometry; and the draw of a geometry's triangles.
// Render thread only, except the texture creation.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiReentrantSpinLock.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTexture.h"

class IDirect3DDevice9;
class IDirect3DVertexDeclaration9;
class NiCamera;
class NiGeometry;
class NiGeometryData;
class NiLinesData;
class NiSkinInstance;
class NiTransform;
class NiPoint3;
class NiSourceCubeMap;
class NiSourceTexture;

// The renderer's cache of the device's render and sampler states: a set of
// an unchanged value does not reach the device, and a held (locked) state
// keeps its value until it is released.
class NiDX9RenderState {
 public:
  explicit NiDX9RenderState(IDirect3DDevice9* device) : m_pkDevice(device) {}

  // Sets a render state unless it is held or already has the value.
  void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
  // Sets the state and holds it: later sets leave it unchanged until released.
  void LockRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  void ReleaseRenderState(D3DRENDERSTATETYPE state);
  bool IsRenderStateLocked(D3DRENDERSTATETYPE state) const;
  void SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
  uint32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const;
  // Culling by the engine's cull table: 0 counter-clockwise, 1 clockwise, 3 none.
  void SetCullMode(uint32_t mode);
  // Takes the device's current values (after a reset) and releases every hold.
  void Refresh();
  // Device sets made (for checks).
  uint64_t GetDeviceSetCount() const { return m_uiDeviceSets; }

 private:
  IDirect3DDevice9* m_pkDevice;
  D3D9RenderState m_kCache;
  bool m_abLocked[kD3DRenderStateCount] = {};
  uint64_t m_uiDeviceSets = 0;
};

// One packing request of the renderer's vertex packers: the source data
// type and component count, and how the element of a vertex is found (by
// stride, or through an index list into the strided source).
struct NiVertexPackRequest {
  enum Access : uint32_t { STRIDE = 0, INDEX_LIST = 1 };
  uint32_t m_uiAccess = STRIDE;
  uint32_t m_uiDataType = 0;    // 16 blend weights, 15 texture coordinates, 4 bone indices
  uint32_t m_uiComponents = 0;
  const uint8_t* m_pucSource = nullptr;  // null: the stream is absent
  uint32_t m_uiStride = 0;
  const uint16_t* m_pusIndices = nullptr;
};

class NiDX9Renderer {
 public:
  // Packs the element of vertex `vertex` into destination; the bytes written (0: refused).
  using VertexPacker = uint32_t (*)(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination);
  // The packer for a source data type (one per type; null unregisters). Any thread.
  static void RegisterVertexPacker(uint32_t dataType, VertexPacker packer);
  static VertexPacker GetVertexPacker(uint32_t dataType);

  // Holds a reference of device (may be null: textures then stay images).
  explicit NiDX9Renderer(IDirect3DDevice9* device);
  ~NiDX9Renderer();
  NiDX9Renderer(const NiDX9Renderer&) = delete;
  NiDX9Renderer& operator=(const NiDX9Renderer&) = delete;

  // The renderer's global object (null while there is none). Not owned.
  static NiDX9Renderer* GetRenderer();
  static void SetRenderer(NiDX9Renderer* renderer);

  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice; }
  std::recursive_mutex& GetRendererLock() { return m_kLock; }

  // Makes a 2D device texture from the texture's pixel data (every level).
  // True when the texture has renderer data already or it could be made.
  bool CreateSourceTextureRendererData(NiSourceTexture* texture);
  // Makes the cube texture of a cube map, reading its image first when it
  // is held as a stream. True when the map has renderer data already or it
  // could be made.
  bool CreateCubeMapRendererData(NiSourceCubeMap* cubeMap);

  // Frames: BeginFrame begins the device's scene and clears target, depth
  // and stencil to the background colour; false when a frame is open or the
  // device refuses. EndFrame ends it (false when none is open); the frame
  // counter counts ended frames.
  bool BeginFrame();
  bool EndFrame();
  bool IsInFrame() const { return m_bInFrame; }
  uint32_t GetFrameID() const { return m_uiFrameID; }
  // The clear colour, 0xAARRGGBB.
  uint32_t GetBackgroundColor() const { return m_uiBackgroundColor; }
  void SetBackgroundColor(uint32_t color) { m_uiBackgroundColor = color; }

  // The render-state cache (null without a device).
  NiDX9RenderState* GetRenderState() const { return m_pkRenderState.get(); }

  // The vertex declaration recorded for a geometry (counted; null forgets
  // it) with the usage and stream values the caller gives; and its lookup.
  void SetGeometryDeclaration(NiGeometry* geometry, IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                              uint32_t streams);
  IDirect3DVertexDeclaration9* GetGeometryDeclaration(const NiGeometry* geometry) const;
  // Binds the declaration for the next draw (null: the geometry's recorded one).
  void PrepareDeclaration(NiGeometry* geometry, IDirect3DVertexDeclaration9* declaration);

  // Draws triangleCount triangles of the geometry's triangle list from
  // triangle firstTriangle on (strips are drawn as their list). False without
  // a device, data, indices or declaration, or when the range lies past the
  // triangles. Counted in the device's draw statistics. The data's vertices,
  // laid out for the declaration, are kept (here and in a GL buffer) by the
  // data's serial and change count, and laid out and handed over again only
  // when it has counted a change.
  bool DrawGeometry(NiGeometry* geometry, uint32_t firstTriangle, uint32_t triangleCount);
  // Draws all the geometry's triangles.
  bool DrawGeometry(NiGeometry* geometry);
  // Draws triangleCount triangles of another 16-bit list over the geometry's
  // vertices, laid out for the current declaration as DrawGeometry lays them
  // out. False without a device, data or indices, or when an index lies past
  // the vertices.
  bool DrawGeometryList(NiGeometry* geometry, const uint16_t* indices, uint32_t triangleCount);
  // Draws one skin partition: its triangles over its own vertices (the shape's
  // through its vertex map) in the current declaration's layout, its weights
  // and bone-palette indices in the blend elements. False when a list of the
  // partition is short or an index lies outside the shape or the partition.
  bool DrawSkinPartition(const NiGeometryData* data, const NiSkinPartition::Partition& partition);
  // The skin instance's bone matrices for a frame, relative to `transform`
  // (the skinned geometry's world transform): per bone of the skin data, 12
  // floats, three rows of the 3 x 4 matrix skin space -> world -> transform
  // space (a row dotted with (x, y, z, 1) gives one coordinate). Kept in the
  // instance's bone matrix buffer; null when the instance has no skin data.
  const float* CalculateBoneMatrices(NiSkinInstance* skin, const NiTransform& transform);

  // Draws triangleCount triangles of a 16-bit triangle list into vertexCount
  // positions (the draw every shape's draw comes down to).
  // The connected vertex pairs of line data as a line list (packed by the current declaration).
  bool DrawLines(NiLinesData& data);
  bool DrawTriangles(const uint16_t* indices, uint32_t triangleCount, const void* vertices, uint32_t vertexCount,
                     uint32_t stride);

  // --- Render target groups (NiDX9RendererTargets.cpp) -------------------
  // The frame state the studio's group stack keeps: none, begun for display,
  // begun without display, ended and awaiting display.
  enum FrameState : uint32_t {
    FRAMESTATE_NONE = 0,
    FRAMESTATE_DISPLAY = 1,
    FRAMESTATE_OFFSCREEN = 2,
    FRAMESTATE_AWAITING_DISPLAY = 3
  };
  uint32_t GetFrameState() const { return m_uiFrameState; }
  void SetFrameState(uint32_t state) { m_uiFrameState = state; }
  // Whether a group is begun on the device (kept by the group stack).
  bool IsInRenderTargetGroup() const { return m_bInRenderTargetGroup; }
  void SetInRenderTargetGroup(bool inside) { m_bInRenderTargetGroup = inside; }
  // Makes group the device's target (its colour surface and depth buffer, or
  // none) and clears what clearFlags name (NiRenderTargetGroup::CLEAR_*) to
  // the background colour, depth 1 and stencil 0. False for a null group,
  // inside another group, or when the device refuses the surface.
  bool BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearFlags);
  // False when no group is begun.
  bool EndUsingRenderTargetGroup();
  NiRenderTargetGroup* GetCurrentRenderTargetGroup() const { return m_spCurrentGroup; }
  // Shows the frame: nothing reaches a screen in the offscreen device; true.
  bool DisplayFrame();
  // The screen-sized group: made by CreateDefaultRenderTargetGroup (an
  // A8R8G8B8 target with its own depth buffer), or set by the owner.
  NiRenderTargetGroup* GetDefaultRenderTargetGroup() const { return m_spDefaultGroup; }
  void SetDefaultRenderTargetGroup(NiRenderTargetGroup* group) { m_spDefaultGroup = group; }
  bool CreateDefaultRenderTargetGroup(uint32_t width, uint32_t height);
  // Whether textures whose sides are not powers of two may be made (true by default).
  bool GetAllowNonPowerOfTwoTextures() const { return m_bAllowNonPowerOfTwo; }
  void SetAllowNonPowerOfTwoTextures(bool allow) { m_bAllowNonPowerOfTwo = allow; }
  // Whether the device draws into textures of the format (CheckDeviceFormat
  // with D3DUSAGE_RENDERTARGET); false without a device.
  bool IsRenderTargetFormatSupported(D3DFORMAT format) const;
  // The studio's three locks: the render lock (held while a group is begun on
  // the device), the geometry lock and the texture lock.
  NiReentrantSpinLock& GetRenderLock() { return m_kRenderLock; }
  NiReentrantSpinLock& GetGeometryLock() { return m_kGeometryLock; }
  NiReentrantSpinLock& GetTextureLock() { return m_kTextureLock; }
  // While on, level-of-detail shapes draw nothing (off at start).
  bool GetSuppressLODShapes() const { return m_bSuppressLODShapes; }
  void SetSuppressLODShapes(bool suppress) { m_bSuppressLODShapes = suppress; }
  // The world map's two parameter vectors (4 floats each, zero at start),
  // which the lighting shader's world-map overlay reads.
  const float* GetWorldMapParameters() const { return m_afWorldMapParameters; }
  void SetWorldMapParameters(const float values[8]) { std::copy(values, values + 8, m_afWorldMapParameters); }
  // The landscape's LOD blend centre: it moves from the near centre to the
  // far one (world x, y) as the camera rises from the start height over five
  // ranges (all zero at start; a range of 0 keeps the near centre).
  struct LandBlend {
    float m_afNearCentre[2] = {0.0f, 0.0f};
    float m_afFarCentre[2] = {0.0f, 0.0f};
    float m_fStart = 0.0f;
    float m_fRange = 0.0f;
  };
  const LandBlend& GetLandBlend() const { return m_kLandBlend; }
  void SetLandBlend(const LandBlend& blend) { m_kLandBlend = blend; }

  // Holders of the renderer (the program's own reference among them). A
  // renderer made with new and handed to a holder is deleted by the last
  // DecRefCount; one owned otherwise is never counted.
  uint32_t IncRefCount() { return ++m_uiRefCount; }
  uint32_t DecRefCount();
  uint32_t GetRefCount() const { return m_uiRefCount.load(); }
  // Makes the back-buffer-bound objects again at a new size: the device is
  // reset to the size and the default group made anew. False (nothing
  // changed) without a device or when the device refuses.
  bool Recreate(uint32_t width, uint32_t height);

  // The set-camera step: stores the camera's world position as the
  // process-wide camera offset and builds the view matrix with the camera at
  // the origin (row vectors: right, up and direction as the columns).
  // World positions are drawn relative to the offset.
  void SetCameraData(const NiCamera* camera);
  // 16 floats, row-major.
  const float* GetViewMatrix() const { return m_afView; }
  // The offset the last set-camera step stored (process-wide, 0 at start).
  static NiPoint3 GetCameraOffset();

  // Immediate drawing: geometries that build their vertices each frame (trail
  // particles) draw themselves while the drawing shader has put the renderer
  // in an immediate draw mode (0: none) and the draw switch is on.
  uint32_t GetImmediateDrawMode() const { return m_uiImmediateDrawMode; }
  void SetImmediateDrawMode(uint32_t mode) { m_uiImmediateDrawMode = mode; }
  bool GetDrawEnabled() const { return m_bDrawEnabled; }
  void SetDrawEnabled(bool enabled) { m_bDrawEnabled = enabled; }
  // The declarations of trail vertices (position, normal, colour, uv, and
  // with subTexture a sub-texture float), made on first use and kept; null
  // without a device.
  IDirect3DVertexDeclaration9* GetStripDeclaration(bool subTexture);

  // The texture precache: any thread hands textures in (counted); the next
  // frame's begin (or PerformPrecache) makes the device data of each source
  // texture among them, so that their first draw does not wait for it.
  void PrecacheTexture(NiTexture* texture);
  // Makes the queued textures' device data; how many were made.
  uint32_t PerformPrecache();
  uint32_t GetPrecacheCount();

  // Instanced draw of a shape whose instances sit in groups: the geometry's
  // vertices go to stream 0 (laid out by the bound declaration) and its
  // triangle list to the indices, both in device buffers made for the call;
  // then for each group slot below groupSlots that bindGroup binds (stream 1
  // and the stream frequencies; false skips the slot) the triangles are
  // drawn once per instance. False without a device, data, triangles or
  // declaration, or when a bound group's draw fails.
  bool RenderMultiStreamInstanceShape(NiGeometry* geometry, uint32_t groupSlots,
                                      const std::function<bool(uint32_t slot)>& bindGroup);

 private:
  // A triangle list over data's vertices in the current declaration's layout.
  bool DrawVertexData(NiGeometryData* data, const uint16_t* indices, uint32_t triangleCount);
  bool DrawKeptVertices(const NiGeometryData& data, IDirect3DVertexDeclaration9* declaration, const uint16_t* indices,
                        uint32_t triangleCount);

  // A data object's vertices laid out for a declaration, as of a change count.
  struct KeptVertices {
    uint32_t m_uiRevision = 0;
    std::vector<uint8_t> m_kElements;  // the declaration's elements when laid out
    // Shared with a draw under way: a new lay-out replaces it, never changes it.
    std::shared_ptr<const std::vector<uint8_t>> m_spBytes;
    uint32_t m_uiStride = 0;
    bool m_bPacked = false;  // false: the positions are drawn as the data holds them
    uint64_t m_uiLastDraw = 0;
  };
  std::mutex m_kKeptLock;
  std::map<std::pair<uint64_t, const IDirect3DVertexDeclaration9*>, KeptVertices> m_kKeptVertices;
  uint64_t m_uiKeptDraws = 0;

  struct GeometryDeclaration {
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    uint32_t m_uiUsage = 0;
    uint32_t m_uiStreams = 0;
  };

  IDirect3DDevice9* m_pkD3DDevice;
  std::recursive_mutex m_kLock;
  std::unique_ptr<NiDX9RenderState> m_pkRenderState;
  // Geometry is prepared on loader threads while the render thread draws.
  mutable std::mutex m_kDeclarationLock;
  std::unordered_map<const NiGeometry*, GeometryDeclaration> m_kDeclarations;
  uint32_t m_uiFrameID = 0;
  uint32_t m_uiBackgroundColor = 0xFF000000u;
  bool m_bInFrame = false;
  uint32_t m_uiFrameState = FRAMESTATE_NONE;
  bool m_bInRenderTargetGroup = false;
  bool m_bAllowNonPowerOfTwo = true;
  NiRenderTargetGroupPtr m_spDefaultGroup;
  NiRenderTargetGroupPtr m_spCurrentGroup;
  NiReentrantSpinLock m_kRenderLock;
  NiReentrantSpinLock m_kGeometryLock;
  NiReentrantSpinLock m_kTextureLock;
  bool m_bSuppressLODShapes = false;
  float m_afWorldMapParameters[8] = {};
  LandBlend m_kLandBlend;
  std::atomic<uint32_t> m_uiRefCount{0};
  float m_afView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint32_t m_uiImmediateDrawMode = 0;
  bool m_bDrawEnabled = true;
  IDirect3DVertexDeclaration9* m_apStripDeclarations[2] = {nullptr, nullptr};
  std::mutex m_kPrecacheLock;
  std::vector<NiTexturePtr> m_kPrecache;
};
