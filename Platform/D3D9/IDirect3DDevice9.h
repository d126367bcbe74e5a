#pragma once
// The device: creates textures, answers its capabilities, and owns the
// offscreen OpenGL context its resources are copied to (absent in system
// memory only mode). It keeps queries, vertex and index buffers, the render
// and sampler states, viewport and scissor, shaders and their float
// registers, bound textures and the render target, and counts what it drew.
//
// Draws with a vertex and a pixel shader and a render target go to GL in
// Direct3D 9's conventions (depth 0..1, top-left origin, row vectors, pixel
// centres on integer coordinates): the target's rows are kept top row first.
// Without shaders, target or GL context a draw is checked and counted only.

#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9Types.h"

#include <atomic>
#include <memory>
#include <vector>

class D3D9GLContext;
class D3D9GLPipeline;
class D3D9ShaderCode;
class IDirect3DBaseTexture9;
class IDirect3DPixelShader9;
class IDirect3DSurface9;
class IDirect3DVertexShader9;
struct D3D9DrawCall;
struct D3D9TargetBinding;
class IDirect3D9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;
class IDirect3DVolumeTexture9;
class IDirect3DQuery9;
enum D3DQUERYTYPE : DWORD;
class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;
struct D3DVERTEXELEMENT9;
struct D3D9StreamState;
enum D3DPRIMITIVETYPE : DWORD;

class IDirect3DDevice9 {
 public:
  IDirect3DDevice9(const IDirect3DDevice9&) = delete;
  IDirect3DDevice9& operator=(const IDirect3DDevice9&) = delete;

  ULONG AddRef();
  ULONG Release();
  HRESULT GetDirect3D(IDirect3D9** ppD3D9);
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps);
  HRESULT TestCooperativeLevel() { return D3D_OK; }
  // A reset takes new presentation parameters (the back-buffer size the
  // program draws its default target at); resources stay valid.
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters);
  // Shows the back buffer stretched over the client area of the override
  // window, else of the device window (the rectangles and region are not
  // taken): its pixels are read back and drawn there. Without a back buffer
  // made (GetBackBuffer) nothing is shown; E_FAIL without a window to show in.
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const void* pDirtyRegion);
  // The back buffer, a render-target surface of the presentation size, made
  // on the first call (GL context needed); bind it with SetRenderTarget to
  // draw into it. The caller releases its reference.
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface9** ppBackBuffer);

  // The fixed-function subset: with no shaders set and an FVF of XYZ or
  // XYZRHW (each optionally with DIFFUSE and TEX1), draws transform XYZ
  // positions by world x view x projection (XYZRHW ones are in pixels of the
  // viewport) and colour them with the diffuse colour (white without one),
  // times texture 0 when stage 0's colour or alpha operation modulates or
  // selects the texture and one is bound. With D3DRS_LIGHTING on and an
  // FVF with NORMAL, XYZ vertices are lit per vertex by the lowest-numbered
  // enabled light (directional, point with its range and attenuation, or
  // spot, a point light within its cone with the falloff between the inner
  // and outer angle): emissive + ambient x (light ambient + D3DRS_AMBIENT) +
  // diffuse x light diffuse x max(0, N . L), diffuse and ambient taken from
  // the vertex colour or the material as the material-source states say;
  // alpha is the diffuse's. With D3DRS_SPECULARENABLE the material's specular
  // x the light's x (N . H)^power (H halfway to the eye) is added after the
  // texture. Without NORMAL the vertices are unlit.
  HRESULT SetFVF(DWORD FVF);
  HRESULT GetFVF(DWORD* pFVF);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix);
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value);
  // Lights 0..7 and the material of the lit draws.
  HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight);
  HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight);
  HRESULT LightEnable(DWORD Index, BOOL Enable);
  HRESULT GetLightEnable(DWORD Index, BOOL* pEnable);
  HRESULT SetMaterial(const D3DMATERIAL9* pMaterial);
  HRESULT GetMaterial(D3DMATERIAL9* pMaterial);
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue);
  // Draws primCount primitives from stream 0's vertices, StartVertex on.
  // D3DERR_INVALIDCALL without a declaration or FVF, or past stream 0's vertices.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount);
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentation; }
  UINT GetResetCount() const { return m_resets; }

  // Textures. Levels 0 makes a full mip chain. Fails with D3DERR_INVALIDCALL
  // for a zero or too large size, too many levels, an unsupported format or
  // a null out pointer; pSharedHandle must be null.
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle);
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle);
  HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle);

  // Queries (Platform/D3D9/IDirect3DQuery9.h): occlusion and event. With a null
  // out pointer only answers whether the type is supported. D3DERR_NOTAVAILABLE
  // for other types and on a device without a GL context.
  HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery);

  // Vertex and index buffers (Platform/D3D9/IDirect3DVertexBuffer9.h,
  // IDirect3DIndexBuffer9.h), held in system memory. D3DERR_INVALIDCALL for
  // a zero length, an index format other than 16 or 32 bits, a null out
  // pointer or a shared handle.
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer,
                             HANDLE* pSharedHandle);
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle);
  // A declaration from elements closed by D3DDECL_END() (at most MAXD3DDECLLENGTH).
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl);

  // Draw state (Platform/D3D9/D3D9StreamState.h). Getters add a reference for the caller.
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl);
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl);
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride);
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                          UINT* pStride);
  // Instancing: stream 0 D3DSTREAMSOURCE_INDEXEDDATA | instances, the
  // instance stream D3DSTREAMSOURCE_INSTANCEDATA | 1; 1 switches it off.
  HRESULT SetStreamSourceFreq(UINT StreamNumber, UINT Setting);
  HRESULT GetStreamSourceFreq(UINT StreamNumber, UINT* pSetting);
  HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData);
  HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData);
  // Draws primCount primitives from the bound indices (startIndex on),
  // once per instance when stream 0 carries D3DSTREAMSOURCE_INDEXEDDATA.
  // D3DERR_INVALIDCALL without a declaration or indices, for a stream the
  // declaration reads that is not bound, for indices past the index buffer
  // or an index (plus BaseVertexIndex) past the vertices of stream 0.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, INT BaseVertexIndex, UINT MinVertexIndex, UINT NumVertices,
                               UINT startIndex, UINT primCount);
  // Draws primCount primitives from caller memory: indices (16 or 32 bits)
  // into vertices of the given stride, through the current declaration.
  // D3DERR_INVALIDCALL without a declaration, for null data or an index past
  // the vertices. Unbinds stream 0 and the indices, as Direct3D does.
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                 UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                 const void* pVertexStreamZeroData, UINT VertexStreamZeroStride);
  // Our layer: the same draw with the vertex bytes named by the caller:
  // keptKey (not 0) is never given to other bytes, keptRevision changes
  // whenever they do. The device keeps them in a GL buffer between draws and
  // hands them to the driver again only for a new revision or size.
  HRESULT DrawIndexedPrimitiveUPKept(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                     UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                     const void* pVertexStreamZeroData, UINT VertexStreamZeroStride,
                                     uint64_t keptKey, uint64_t keptRevision);
  // Our layer: how many times kept vertex bytes went to the driver.
  uint64_t GetKeptUploadCount() const;
  // Our layer: what the device drew since it was made.
  const D3D9StreamState& GetStreamState();

  // Render and sampler states by Direct3D 9 number. Any value is stored;
  // an unknown state or sampler number is D3DERR_INVALIDCALL.
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue);
  // User clip plane Index (0-5) as (a, b, c, d) in clip space; a point with
  // a·x + b·y + c·z + d·w < 0 is clipped while bit Index of
  // D3DRS_CLIPPLANEENABLE is set. All planes are zero at start.
  HRESULT SetClipPlane(DWORD Index, const float* pPlane);
  HRESULT GetClipPlane(DWORD Index, float* pPlane);
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value);
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue);
  // Viewport (MinZ..MaxZ within 0..1) and scissor rectangle (right >= left, bottom >= top).
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport);
  HRESULT GetViewport(D3DVIEWPORT9* pViewport);
  HRESULT SetScissorRect(const RECT* pRect);
  HRESULT GetScissorRect(RECT* pRect);
  // Clears the target, depth and stencil named by Flags (at least one).
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil);
  // The scene bracket; a nested begin or an end without begin is D3DERR_INVALIDCALL.
  // The GL context stays current on the scene's thread until EndScene, which
  // that thread must call; other threads' texture uploads go to a sharing context meanwhile.
  HRESULT BeginScene();
  HRESULT EndScene();
  // Shaders from D3DXCompileShader blobs (Platform/D3D9/D3DX9Shader.h); the
  // blob runs to its closing NUL. The sized form reads at most SizeInBytes
  // bytes. D3DERR_INVALIDCALL for what is not a blob of the shader's profile.
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader);
  HRESULT CreateVertexShader(const DWORD* pFunction, UINT SizeInBytes, IDirect3DVertexShader9** ppShader);
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader);
  HRESULT CreatePixelShader(const DWORD* pFunction, UINT SizeInBytes, IDirect3DPixelShader9** ppShader);
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader);
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader);
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader);
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader);
  // Float registers: 256 vertex, 224 pixel, four floats each. A range past
  // the file or null data is D3DERR_INVALIDCALL.
  static constexpr UINT kVertexFloatRegisters = 256;
  static constexpr UINT kPixelFloatRegisters = 224;
  HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount);
  HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount);
  HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount);
  HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount);
  // Textures of samplers 0-15 (null unbinds).
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture);
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture);

  // Render targets: levels of textures of a renderable format (D3D9GLContext::IsRenderable)
  // made with D3DUSAGE_RENDERTARGET in the default pool, or render-target surfaces (index 0 only). Setting one
  // sets the viewport to the whole target, as Direct3D does.
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget);
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget);
  // Depth-stencil surfaces: D3DFMT_D24S8 or D3DFMT_D16, with 2, 4 or 8 samples or none; GL context needed.
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                    HANDLE* pSharedHandle);
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil);
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface);
  // Lockable system-memory surfaces of an uncompressed format.
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle);
  // Copies a render target into an offscreen plain surface of its size and format, top row first.
  HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface);

  // Our layer: the fixed-function state and its counts.
  const D3D9RenderState& GetRenderStateRecord() const { return *m_renderState; }
  D3DDEVTYPE GetDeviceType() const { return m_type; }

  // Our layer: the GL context, null in system memory only mode.
  D3D9GLContext* GetGLContext() const { return m_gl.get(); }
  bool IsSystemMemoryOnly() const { return m_gl == nullptr; }

 private:
  friend class IDirect3D9;
  friend class IDirect3DIndexBuffer9;
  friend class IDirect3DVertexBuffer9;
  friend class IDirect3DVertexDeclaration9;
  friend class IDirect3DBaseTexture9;
  friend class IDirect3DSurface9;
  friend class D3D9ShaderCode;
  // Unbinds an object that is being destroyed.
  void ForgetBuffer(const void* buffer);
  void ForgetDeclaration(const IDirect3DVertexDeclaration9* declaration);
  void ForgetShader(const D3D9ShaderCode* shader);
  void ForgetTexture(const IDirect3DBaseTexture9* texture);
  void ForgetSurface(const IDirect3DSurface9* surface);
  // Fills the shader part of a draw and sends it to GL when shaders, target and context are there.
  HRESULT Render(D3D9DrawCall& call);
  template <class Shader>
  HRESULT CreateShader(const DWORD* function, size_t limit, const char* profile, Shader** out);
  D3D9StreamState& StreamState();
  IDirect3DDevice9(IDirect3D9* direct3D, D3DDEVTYPE type, std::unique_ptr<D3D9GLContext> gl);
  ~IDirect3DDevice9();
  HRESULT CheckTexture(UINT width, UINT height, UINT depth, UINT levels, D3DFORMAT format, D3DPOOL pool,
                       const void* out, const HANDLE* sharedHandle) const;

  std::atomic<ULONG> m_references{1};
  IDirect3D9* m_direct3D;
  D3DDEVTYPE m_type;
  std::unique_ptr<D3D9GLContext> m_gl;
  std::unique_ptr<D3D9StreamState> m_streamState;  // made on first use
  std::unique_ptr<D3D9RenderState> m_renderState = std::make_unique<D3D9RenderState>();
  std::unique_ptr<D3D9GLPipeline> m_pipeline;  // made on first GL use

  // Shader state. Bound shaders, textures and targets are not counted (as
  // for streams): an object that dies unbinds itself.
  IDirect3DVertexShader9* m_vertexShader = nullptr;
  IDirect3DPixelShader9* m_pixelShader = nullptr;
  float m_vertexConstants[kVertexFloatRegisters * 4] = {};
  float m_pixelConstants[kPixelFloatRegisters * 4] = {};
  IDirect3DBaseTexture9* m_textures[16] = {};
  IDirect3DBaseTexture9* m_renderTarget = nullptr;  // 2D or cube
  UINT m_renderTargetLevel = 0;
  UINT m_renderTargetFace = 0;
  // The bound face for a cube target, -1 for a 2D one.
  int RenderTargetFace() const;
  // The GL texture of a bound depth texture (INTZ), 0 for a depth surface or none.
  unsigned DepthTexture() const;
  // Copies the bound depth and stencil into an INTZ texture (the depth resolve request).
  bool CopyDepthInto(IDirect3DBaseTexture9* texture);
  IDirect3DSurface9* m_depthStencil = nullptr;
  D3DPRESENT_PARAMETERS m_presentation{};
  UINT m_resets = 0;

  // The fixed-function state and the programs that stand in for it.
  struct FixedFunction;
  std::unique_ptr<FixedFunction> m_fixed;
  FixedFunction& Fixed();
  // Fills the call's programs and constants for a fixed-function draw; false when they cannot be made.
  bool PrepareFixedDraw(D3D9DrawCall& call);
  // The world matrix, light, material and colour sources into the vertex constants.
  void PrepareFixedLighting();
  // Objects the device makes for itself hold no reference to it (their
  // creation's is given back), so that the user's last Release ends it.
  void OwnInternally();
  void ReleaseInternalObjects();
  IDirect3DTexture9* m_backBufferTexture = nullptr;
  IDirect3DSurface9* m_backBuffer = nullptr;
  IDirect3DSurface9* m_presentCopy = nullptr;  // the back buffer read back for Present
  bool m_presentedCopyOwned = false;
  std::vector<uint32_t> m_presented;

 public:
  // Colour render-target surfaces (GL renderbuffers) of a drawable format,
  // with 2, 4 or 8 samples or none; not lockable. GL context needed.
  HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                             DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                             HANDLE* pSharedHandle);
  // Copies a rectangle (null: all) of a render target (surface or texture
  // level) into one of a render-target texture level or surface; a
  // multisampled source is resolved, and then the rectangles must be of one size.
  HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                      const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter);

 private:
  // The colour of a surface as the pipeline takes it (no depth); false for what cannot be drawn into.
  static bool ColourBinding(IDirect3DSurface9* surface, D3D9TargetBinding* out);
  // The bound target and depth as the pipeline takes them; false without a target.
  bool CurrentTarget(D3D9TargetBinding* out) const;
  IDirect3DSurface9* m_renderTargetSurface = nullptr;  // a bound render-target surface, in place of a texture
  // A new depth-stencil or colour surface over a GL renderbuffer (0: out of memory).
  HRESULT RenderbufferSurface(unsigned name, bool depth, UINT width, UINT height, D3DFORMAT format,
                              D3DMULTISAMPLE_TYPE samples, IDirect3DSurface9** out);
};
