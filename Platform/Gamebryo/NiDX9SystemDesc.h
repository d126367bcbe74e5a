#pragma once
// NiDX9SystemDesc: the kit's description of the machine's Direct3D
// adapters: per adapter its display modes and the description of its HAL
// device (capabilities, whether it renders into windows). Made on first use
// from a Direct3D object of its own, kept to the renderer's static shut-down.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"

class NiDX9DeviceDesc {
 public:
  explicit NiDX9DeviceDesc(const D3DCAPS9& caps) : m_kCaps(caps) {}
  const D3DCAPS9& GetCaps() const { return m_kCaps; }
  // The offscreen device draws for windows as well as for full screens.
  bool CanRenderWindowed() const { return true; }

 private:
  D3DCAPS9 m_kCaps;
};

class NiDX9AdapterDesc {
 public:
  struct Mode {
    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
    uint32_t m_uiBitDepth;
    D3DFORMAT m_eFormat;
  };
  NiDX9AdapterDesc(std::vector<Mode> modes, std::unique_ptr<NiDX9DeviceDesc> device)
      : m_kModes(std::move(modes)), m_spDevice(std::move(device)) {}
  uint32_t GetModeCount() const { return static_cast<uint32_t>(m_kModes.size()); }
  const Mode& GetMode(uint32_t index) const { return m_kModes[index]; }
  // The HAL device's description, or null.
  const NiDX9DeviceDesc* GetDeviceDesc() const { return m_spDevice.get(); }

 private:
  std::vector<Mode> m_kModes;
  std::unique_ptr<NiDX9DeviceDesc> m_spDevice;
};

class NiDX9SystemDesc {
 public:
  // The description (made on first use), or null when Direct3D cannot be made.
  static const NiDX9SystemDesc* GetSystemDesc();
  // Drops the description (the renderer's static shut-down).
  static void Shutdown();

  uint32_t GetAdapterCount() const { return static_cast<uint32_t>(m_kAdapters.size()); }
  // Null for an index not below the count.
  const NiDX9AdapterDesc* GetAdapter(uint32_t index) const {
    return index < m_kAdapters.size() ? m_kAdapters[index].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<NiDX9AdapterDesc>> m_kAdapters;
};
