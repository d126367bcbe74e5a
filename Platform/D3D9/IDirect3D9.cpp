/*
 * Answers what the single adapter can do, creates devices on it, and routes the layer's notices.
 * The capability queries work from constants and format tables, without a device or a context.
 * CreateDevice is where a GL context is attempted; if there is none, the device is still made and
 * a notice goes out through D3D9Message. The callback is shared by the whole process, while the
 * reference count and the once-only notice belong to each entry object.
 */
#include "Platform/D3D9/IDirect3D9.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/IDirect3DDevice9.h"

#include <cstdio>
#include <string>

namespace {
// Atomic because the callback may be replaced on one thread while another is sending a notice.
std::atomic<D3D9MessageCallback> g_messageCallback{nullptr};
}

void D3D9SetMessageCallback(D3D9MessageCallback callback) { g_messageCallback = callback; }

void D3D9Message(const char* message) {
  // Loads the pointer once and calls that copy, so a callback reset to null between the test and
  // the call cannot be called as null.
  if (D3D9MessageCallback callback = g_messageCallback.load()) {
    callback(message);
    return;
  }
  std::fprintf(stderr, "%s\n", message);
}

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  if (SDKVersion != D3D_SDK_VERSION) return nullptr;
  // The count starts at 1, so the caller owns this reference and gives it up with Release.
  return new IDirect3D9;
}

ULONG IDirect3D9::AddRef() { return ++m_references; }

ULONG IDirect3D9::Release() {
  // The result is kept in a local because m_references no longer exists after the delete. Testing
  // the value returned by the atomic decrement also means that just one caller sees zero.
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  if (Adapter != D3DADAPTER_DEFAULT || pCaps == nullptr) return D3DERR_INVALIDCALL;
  // Without a device there is no context to ask: answer the sizes every
  // OpenGL 3.3 driver must offer.
  *pCaps = D3DCAPS9{};
  pCaps->DeviceType = DeviceType;
  pCaps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_CUBEMAP |
                       D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP;
  pCaps->MaxTextureWidth = pCaps->MaxTextureHeight = 1024;
  pCaps->MaxVolumeExtent = 256;
  pCaps->MaxTextureAspectRatio = 1024;
  pCaps->MaxSimultaneousTextures = 8;
  pCaps->MaxStreams = 16;
  pCaps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  pCaps->VertexShaderVersion = D3DVS_VERSION(3, 0);
  pCaps->PixelShaderVersion = D3DPS_VERSION(3, 0);
  // The largest primitive count one draw takes.
  pCaps->MaxPrimitiveCount = 0x00FFFFFFu;
  return D3D_OK;
}

namespace {
// The offscreen adapter's modes: the common 32-bit desktop sizes.
constexpr UINT kModes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                              {1280, 1024}, {1440, 900},  {1600, 900},  {1680, 1050}, {1920, 1080},
                              {1920, 1200}};
}  // namespace

// Returns 0 for another adapter or format, and the two mode queries below lean on that for their
// own argument checks.
UINT IDirect3D9::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
  if (Adapter != D3DADAPTER_DEFAULT || Format != D3DFMT_X8R8G8B8) return 0;
  return static_cast<UINT>(sizeof(kModes) / sizeof(kModes[0]));
}

HRESULT IDirect3D9::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
  // With a count of 0 every Mode is out of range, so a wrong adapter or format is refused here
  // too, before kModes is indexed.
  if (pMode == nullptr || Mode >= GetAdapterModeCount(Adapter, Format)) return D3DERR_INVALIDCALL;
  *pMode = D3DDISPLAYMODE{kModes[Mode][0], kModes[Mode][1], 60, Format};
  return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
  const UINT count = GetAdapterModeCount(Adapter, D3DFMT_X8R8G8B8);
  // Without this test, count - 1 would wrap around for an unknown adapter. With the eleven modes
  // listed, the index passed on is 10, which is 1920x1200.
  if (count == 0) return D3DERR_INVALIDCALL;
  return EnumAdapterModes(Adapter, D3DFMT_X8R8G8B8, count - 1, pMode);
}

// Fails only for bad arguments or an unknown device type; a missing context is not an error. The
// out pointer is cleared before the type is checked, so a D3DERR_NOTAVAILABLE result leaves it
// null.
HRESULT IDirect3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND /*hFocusWindow*/, DWORD /*BehaviorFlags*/,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) {
  if (Adapter != D3DADAPTER_DEFAULT || ppReturnedDeviceInterface == nullptr) return D3DERR_INVALIDCALL;
  *ppReturnedDeviceInterface = nullptr;
  if (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF && DeviceType != D3DDEVTYPE_NULLREF)
    return D3DERR_NOTAVAILABLE;
  std::unique_ptr<D3D9GLContext> gl;
  // Preset for NULLREF, where Create is never called and so cannot supply a reason.
  std::string failure = "a NULLREF device was asked for";
  if (DeviceType != D3DDEVTYPE_NULLREF) gl = D3D9GLContext::Create(&failure);
  if (gl == nullptr) {
    // The flag is a member, so a second device without a context from the same entry object stays
    // silent, even if its reason differs. The lambda runs before call_once returns, which lets it
    // capture the local string by reference.
    std::call_once(m_systemMemoryNotice, [&failure] {
      const std::string message =
          "Direct3D 9: no OpenGL 3.3 context (" + failure + "); textures are kept in system memory only.";
      D3D9Message(message.c_str());
    });
  }
  *ppReturnedDeviceInterface = new IDirect3DDevice9(this, DeviceType, std::move(gl));
  // Copied only when given; a null pointer is allowed and leaves the device's own values in place.
  if (pPresentationParameters != nullptr) (*ppReturnedDeviceInterface)->m_presentation = *pPresentationParameters;
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE RType,
                                      D3DFORMAT CheckFormat) {
  if (Adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  // Depth: D24S8 and D16 surfaces, INTZ textures.
  if ((Usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
    const bool surface = RType == D3DRTYPE_SURFACE && (CheckFormat == D3DFMT_D24S8 || CheckFormat == D3DFMT_D16);
    // The || binds tighter than the ?:, so the whole condition picks the result. Depth usage is
    // settled here, before render target usage is looked at, so a request with both bits is judged
    // by the depth rules alone.
    return surface || (m_intzOffered && RType == D3DRTYPE_TEXTURE && CheckFormat == D3DFMT_INTZ) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  if ((Usage & D3DUSAGE_RENDERTARGET) != 0)
    return D3D9GLContext::IsRenderable(CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  return D3D9Format::IsSupported(CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE, D3DFORMAT SurfaceFormat, BOOL,
                                               D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
  if (Adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  // D3DMULTISAMPLE_NONE counts as supported, so asking about no multisampling succeeds for a
  // usable format.
  const bool samples = MultiSampleType == D3DMULTISAMPLE_NONE || MultiSampleType == D3DMULTISAMPLE_2_SAMPLES ||
                       MultiSampleType == D3DMULTISAMPLE_4_SAMPLES || MultiSampleType == D3DMULTISAMPLE_8_SAMPLES;
  const bool format = D3D9GLContext::IsRenderable(SurfaceFormat) || SurfaceFormat == D3DFMT_D24S8 ||
                      SurfaceFormat == D3DFMT_D16;
  if (!samples || !format) return D3DERR_NOTAVAILABLE;
  // Written only on success; a refused query leaves the caller's variable untouched.
  if (pQualityLevels != nullptr) *pQualityLevels = 1;
  return D3D_OK;
}
