#pragma once
// The Direct3D 9 entry object: one adapter (the offscreen OpenGL context)
// and device creation. Notices of the layer (a device left without GL, say)
// go to a message callback the engine can install; stderr by default.

#include "Platform/D3D9/D3D9Types.h"

#include <atomic>
#include <mutex>

class IDirect3DDevice9;

// Receives one notice of the layer, without a trailing newline.
typedef void (*D3D9MessageCallback)(const char* message);
// Installs the callback for notices (null: back to stderr). Any thread.
void D3D9SetMessageCallback(D3D9MessageCallback callback);
// Passes one notice to the installed callback.
void D3D9Message(const char* message);

class IDirect3D9 {
 public:
  IDirect3D9(const IDirect3D9&) = delete;
  IDirect3D9& operator=(const IDirect3D9&) = delete;

  ULONG AddRef();
  ULONG Release();
  UINT GetAdapterCount() const { return 1; }
  // Hardware transform and lighting, no N-patches, shader versions 3.0.
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps);
  // The adapter's modes of a format: the offscreen adapter offers a fixed
  // list of X8R8G8B8 modes (60 Hz), smallest first; none of other formats.
  UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format);
  HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode);
  // The adapter's current mode: the offscreen desktop is its largest mode.
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode);
  // Makes a device. D3DDEVTYPE_HAL (and REF) try for an offscreen OpenGL 3.3
  // core context; where none can be made, and always for NULLREF, the device
  // keeps its resources in system memory only, and the program is told so
  // once per entry object. The window and presentation parameters are
  // accepted but not yet used (nothing is presented).
  // Whether a resource of CheckFormat and usage can be made: the layer's
  // colour formats as textures, the drawable ones as render targets, D24S8
  // and D16 depth-stencil surfaces and INTZ depth-stencil textures.
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat);
  // Whether INTZ depth-stencil textures are offered (on at creation); off,
  // the adapter stands for hardware without them.
  void SetINTZOffered(bool offered) { m_intzOffered = offered; }
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface);
  // Multisampling of render targets and depth-stencil surfaces: 2, 4 and 8
  // samples (one quality level) for the drawable formats, D24S8 and D16.
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels);

 private:
  friend IDirect3D9* Direct3DCreate9(UINT SDKVersion);
  IDirect3D9() = default;
  ~IDirect3D9() = default;

  std::atomic<ULONG> m_references{1};
  std::once_flag m_systemMemoryNotice;
  bool m_intzOffered = true;
};

// A new entry object with one reference; null unless SDKVersion is
// D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
