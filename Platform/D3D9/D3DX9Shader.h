#pragma once
// D3DX's shader compiler over our FX dialect, and its buffers, include
// interface and constant tables. The dialect (GLSL with technique blocks and
// register annotations) and the program blob the compiler answers are
// described in D3DX9Shader.md beside this file.
//
// Compiling never touches OpenGL: it resolves includes, macros and
// conditionals, assigns registers and writes the blob. GL compiles and links
// a blob's text the first time a device draws with it, on its render thread.

#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct D3DXMACRO {
  LPCSTR Name;  // null ends the list
  LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE : DWORD { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Files named by "#include" lines: Open answers the text (owned by the
// interface until Close); E_FAIL or any failure ends the compile.
class ID3DXInclude {
 public:
  virtual HRESULT Open(D3DXINCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData, LPCVOID* ppData,
                       UINT* pBytes) = 0;
  virtual HRESULT Close(LPCVOID pData) = 0;

 protected:
  ~ID3DXInclude() = default;
};

// A block of bytes with a COM reference count (the last Release deletes).
class ID3DXBuffer {
 public:
  explicit ID3DXBuffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  ID3DXBuffer(const ID3DXBuffer&) = delete;
  ID3DXBuffer& operator=(const ID3DXBuffer&) = delete;
  ULONG AddRef() { return ++m_references; }
  ULONG Release();
  LPVOID GetBufferPointer() { return m_bytes.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(m_bytes.size()); }

 private:
  ~ID3DXBuffer() = default;
  ULONG m_references = 1;
  std::vector<uint8_t> m_bytes;
};

enum D3DXREGISTER_SET : DWORD { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };

struct D3DXCONSTANT_DESC {
  LPCSTR Name;
  D3DXREGISTER_SET RegisterSet;
  UINT RegisterIndex;
  UINT RegisterCount;
};

// A constant's handle: its index + 1 (0 is no constant).
typedef uintptr_t D3DXHANDLE;

// The constants a compiled program uses: name -> register set, first register, count.
class ID3DXConstantTable {
 public:
  explicit ID3DXConstantTable(std::vector<D3DXCONSTANT_DESC> constants, std::vector<std::string> names);
  ID3DXConstantTable(const ID3DXConstantTable&) = delete;
  ID3DXConstantTable& operator=(const ID3DXConstantTable&) = delete;
  ULONG AddRef() { return ++m_references; }
  ULONG Release();
  // The constant of a top-level name (hConstant must be 0); 0 when the program does not use it.
  D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName);
  // The description of a constant; *pCount is set to 1 (D3DERR_INVALIDCALL for a bad handle).
  HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount);
  // The sampler register of a sampler constant; (UINT)-1 for anything else.
  UINT GetSamplerIndex(D3DXHANDLE hConstant);

 private:
  ~ID3DXConstantTable() = default;
  ULONG m_references = 1;
  std::vector<std::string> m_names;  // the descriptions' names point into these
  std::vector<D3DXCONSTANT_DESC> m_constants;
};

// Compiles the entry point pFunctionName of an FX text for "vs_3_0" or
// "ps_3_0". pDefines (may be null) is closed by a null name; pInclude (may be
// null: an "#include" then fails) opens included files. On success
// *ppShader is the program blob and *ppConstantTable (when asked) its
// constants; on failure *ppErrorMsgs (when asked) holds the reasons, one a
// line, and the result is D3DXERR_INVALIDDATA (D3DERR_INVALIDCALL for null
// text, entry point or profile, or another profile).
HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines, ID3DXInclude* pInclude,
                          LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable);

// Our layer: a blob read back. The stage's GLSL text, the sampler registers
// by name and the float constants' registers; false when the bytes are not a
// program blob of that profile.
struct D3D9ProgramBlob {
  std::string m_profile;    // "vs_3_0" or "ps_3_0"
  std::string m_entry;
  std::string m_source;     // FX file name, or empty
  std::string m_technique;  // technique, or empty
  std::vector<std::pair<std::string, UINT>> m_samplers;
  // The float constants the program reads: name, first register, register count.
  struct Constant {
    std::string m_name;
    UINT m_register = 0;
    UINT m_count = 0;
  };
  std::vector<Constant> m_constants;
  std::string m_glsl;
};
bool D3D9ReadProgramBlob(const void* bytes, size_t size, D3D9ProgramBlob* blob);

// Our layer: the driver's verdict on program blobs, as a draw would give it.
// The vertex and pixel blobs' GLSL is compiled on an offscreen OpenGL context
// of its own (made on first use, kept for the process) and linked with the
// device's attribute locations. A null pixel blob links the vertex stage
// with a colour-only pixel stage; a null vertex blob compiles the pixel stage
// alone. False with the failing stage, the GLSL line the driver names and
// the driver's log in `failure` (or why no context could be made). Any thread.
bool D3D9CheckProgramBlobs(const void* vertexBlob, size_t vertexSize, const void* pixelBlob, size_t pixelSize,
                           std::string* failure);
