#pragma once
// IDirect3DQuery9: an asynchronous device query. Our layer realises the
// occlusion query as an OpenGL GL_SAMPLES_PASSED query object; GetData answers
// S_FALSE until the driver reports the result available. A device without a
// GL context (system memory only) cannot create queries.

#include "Platform/D3D9/D3D9Types.h"

#include <atomic>

class D3D9GLContext;
class IDirect3DDevice9;

enum D3DQUERYTYPE : DWORD {
  D3DQUERYTYPE_EVENT = 8,
  D3DQUERYTYPE_OCCLUSION = 9,
};

// Issue flags.
#define D3DISSUE_END (1u << 0)
#define D3DISSUE_BEGIN (1u << 1)
// GetData flag: flush the command stream so the result arrives.
#define D3DGETDATA_FLUSH (1u << 0)

class IDirect3DQuery9 {
 public:
  IDirect3DQuery9(const IDirect3DQuery9&) = delete;
  IDirect3DQuery9& operator=(const IDirect3DQuery9&) = delete;

  ULONG AddRef();
  ULONG Release();
  HRESULT GetDevice(IDirect3DDevice9** ppDevice);
  D3DQUERYTYPE GetType() const { return m_type; }
  // 4 bytes (a DWORD sample count) for occlusion, 4 (a BOOL) for events.
  DWORD GetDataSize() const { return sizeof(DWORD); }
  // D3DISSUE_BEGIN starts counting samples (occlusion only), D3DISSUE_END stops.
  HRESULT Issue(DWORD dwIssueFlags);
  // S_OK with the result in pData once available, S_FALSE while not (also
  // while the query is begun and not ended), D3DERR_INVALIDCALL for a size
  // other than 0 or GetDataSize().
  HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags);

 private:
  friend class IDirect3DDevice9;
  enum class State { Signaled, Building, Issued };
  IDirect3DQuery9(IDirect3DDevice9* device, D3DQUERYTYPE type, unsigned glName);
  // A new GL query object of context; 0 on failure.
  static unsigned CreateGLQuery(D3D9GLContext& context);
  ~IDirect3DQuery9();

  std::atomic<ULONG> m_references{1};
  IDirect3DDevice9* m_device;
  D3DQUERYTYPE m_type;
  unsigned m_glName;
  State m_state = State::Signaled;
  DWORD m_result = 0;
};
