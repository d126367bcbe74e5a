#pragma once
// Vertex and pixel shaders: a program blob of D3DXCompileShader (tagged GLSL,
// D3DX9Shader.md) held by the device. Making one checks the blob only; GL
// compiles and links the text the first time a draw uses it, on the thread
// that draws.

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/D3DX9Shader.h"

#include <atomic>
#include <vector>

class IDirect3DDevice9;

class D3D9ShaderCode {
 public:
  D3D9ShaderCode(const D3D9ShaderCode&) = delete;
  D3D9ShaderCode& operator=(const D3D9ShaderCode&) = delete;

  ULONG AddRef();
  ULONG Release();
  HRESULT GetDevice(IDirect3DDevice9** ppDevice);
  // The blob: with a null pData only its size; D3DERR_INVALIDCALL when *pSizeOfData is too small.
  HRESULT GetFunction(void* pData, UINT* pSizeOfData);

  // Our layer: the blob as read.
  const D3D9ProgramBlob& GetBlob() const { return m_blob; }

 protected:
  D3D9ShaderCode(IDirect3DDevice9* device, std::vector<uint8_t> bytes, D3D9ProgramBlob blob);
  virtual ~D3D9ShaderCode();

 private:
  std::atomic<ULONG> m_references{1};
  IDirect3DDevice9* m_device;
  std::vector<uint8_t> m_bytes;
  D3D9ProgramBlob m_blob;
};

class IDirect3DVertexShader9 : public D3D9ShaderCode {
 private:
  friend class IDirect3DDevice9;
  using D3D9ShaderCode::D3D9ShaderCode;
};

class IDirect3DPixelShader9 : public D3D9ShaderCode {
 private:
  friend class IDirect3DDevice9;
  using D3D9ShaderCode::D3D9ShaderCode;
};
