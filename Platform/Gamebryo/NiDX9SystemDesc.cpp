/*
 * Builds one process-wide list of adapters, with their display modes and HAL capabilities, on the
 * first request and hands out the same object until Shutdown drops it. One lock covers both
 * building and dropping, so simultaneous first callers get a single description. Pointers already
 * handed out dangle after Shutdown.
 */
#include "Platform/Gamebryo/NiDX9SystemDesc.h"

#include "Platform/D3D9/D3D9.h"

#include <mutex>

namespace {
std::mutex s_lock;
std::unique_ptr<NiDX9SystemDesc> s_description;
}  // namespace

const NiDX9SystemDesc* NiDX9SystemDesc::GetSystemDesc() {
  std::lock_guard<std::mutex> guard(s_lock);
  if (s_description != nullptr) return s_description.get();
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  // Nothing is stored on failure, so the next call tries again.
  if (direct3D == nullptr) return nullptr;
  auto description = std::make_unique<NiDX9SystemDesc>();
  for (UINT adapter = 0; adapter < direct3D->GetAdapterCount(); ++adapter) {
    std::vector<NiDX9AdapterDesc::Mode> modes;
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
      const UINT count = direct3D->GetAdapterModeCount(adapter, format);
      for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (SUCCEEDED(direct3D->EnumAdapterModes(adapter, format, i, &mode)))
          modes.push_back({mode.Width, mode.Height, format == D3DFMT_R5G6B5 ? 16u : 32u, mode.Format});
      }
    }
    D3DCAPS9 caps{};
    std::unique_ptr<NiDX9DeviceDesc> device;
    if (SUCCEEDED(direct3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) device = std::make_unique<NiDX9DeviceDesc>(caps);
    // Pushed even without a HAL device, which keeps list positions equal to Direct3D's adapter
    // numbers.
    description->m_kAdapters.push_back(std::make_unique<NiDX9AdapterDesc>(std::move(modes), std::move(device)));
  }
  direct3D->Release();
  s_description = std::move(description);
  return s_description.get();
}

void NiDX9SystemDesc::Shutdown() {
  std::lock_guard<std::mutex> guard(s_lock);
  s_description.reset();
}
