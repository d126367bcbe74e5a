#pragma once
// The root of the device's resources: a reference count in the COM manner
// (AddRef/Release; the last Release deletes) and the device that made it.
// A resource holds a reference to its device, so the device outlives it.

#include "Platform/D3D9/D3D9Types.h"

#include <atomic>

class IDirect3DDevice9;

class IDirect3DResource9 {
 public:
  IDirect3DResource9(const IDirect3DResource9&) = delete;
  IDirect3DResource9& operator=(const IDirect3DResource9&) = delete;

  ULONG AddRef();
  // Deletes the resource when the count reaches 0; returns the new count.
  ULONG Release();
  // The device with a new reference for the caller.
  HRESULT GetDevice(IDirect3DDevice9** ppDevice);
  virtual D3DRESOURCETYPE GetType() const = 0;
  D3DPOOL GetPool() const { return m_pool; }

 protected:
  IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool);
  virtual ~IDirect3DResource9();
  IDirect3DDevice9* Device() const { return m_device; }

 private:
  std::atomic<ULONG> m_references{1};
  IDirect3DDevice9* m_device;
  D3DPOOL m_pool;
};
