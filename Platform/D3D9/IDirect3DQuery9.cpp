/*
 * Takes a query through its states: an occlusion query goes from Building to Issued, an event
 * query straight to Issued, and GetData moves either to Signaled once m_result is filled. Each GL
 * step is a callback handed to RunCurrent together with a QueryCall, which carries the arguments
 * in and the outcome back. Event queries need a GL context in Issue but make no GL query calls
 * there or in GetData.
 */
#include "Platform/D3D9/IDirect3DQuery9.h"

#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/IDirect3DDevice9.h"

// Has to come before the include, or glcorearb.h declares only function pointer types and not the
// functions called below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace {

// Lives on the caller's stack and is read as soon as RunCurrent returns, so the callback must have
// finished by then.
struct QueryCall {
  unsigned m_name = 0;
  DWORD m_flags = 0;
  bool m_available = false;
  GLuint m_result = 0;
  bool m_ok = false;
};

void BeginQuery(void* data) {
  auto* call = static_cast<QueryCall*>(data);
  glBeginQuery(GL_SAMPLES_PASSED, call->m_name);
  call->m_ok = glGetError() == GL_NO_ERROR;
}

void EndQuery(void* data) {
  auto* call = static_cast<QueryCall*>(data);
  glEndQuery(GL_SAMPLES_PASSED);
  call->m_ok = glGetError() == GL_NO_ERROR;
}

void ReadQuery(void* data) {
  auto* call = static_cast<QueryCall*>(data);
  if (call->m_flags & D3DGETDATA_FLUSH) glFlush();
  GLuint available = 0;
  glGetQueryObjectuiv(call->m_name, GL_QUERY_RESULT_AVAILABLE, &available);
  call->m_available = available != 0;
  // Asking for GL_QUERY_RESULT before it is available would block until the GPU catches up, so it
  // is read only when ready.
  if (call->m_available) glGetQueryObjectuiv(call->m_name, GL_QUERY_RESULT, &call->m_result);
  call->m_ok = glGetError() == GL_NO_ERROR;
}

void GenerateQuery(void* data) {
  auto* call = static_cast<QueryCall*>(data);
  glGenQueries(1, &call->m_name);
  call->m_ok = glGetError() == GL_NO_ERROR;
}

void DeleteQuery(void* data) {
  auto* call = static_cast<QueryCall*>(data);
  glDeleteQueries(1, &call->m_name);
}

}  // namespace

unsigned IDirect3DQuery9::CreateGLQuery(D3D9GLContext& context) {
  QueryCall call;
  if (!context.RunCurrent(&GenerateQuery, &call) || !call.m_ok) return 0;
  return call.m_name;
}

IDirect3DQuery9::IDirect3DQuery9(IDirect3DDevice9* device, D3DQUERYTYPE type, unsigned glName)
    : m_device(device), m_type(type), m_glName(glName) {
  m_device->AddRef();
}

IDirect3DQuery9::~IDirect3DQuery9() {
  // The GL context is reached through the device, so the device reference is dropped last.
  if (m_glName != 0 && m_device->GetGLContext()) {
    QueryCall call;
    call.m_name = m_glName;
    m_device->GetGLContext()->RunCurrent(&DeleteQuery, &call);
  }
  m_device->Release();
}

ULONG IDirect3DQuery9::AddRef() { return ++m_references; }

ULONG IDirect3DQuery9::Release() {
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirect3DQuery9::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  m_device->AddRef();
  *ppDevice = m_device;
  return D3D_OK;
}

HRESULT IDirect3DQuery9::Issue(DWORD dwIssueFlags) {
  D3D9GLContext* gl = m_device->GetGLContext();
  if (!gl) return D3DERR_INVALIDCALL;
  QueryCall call;
  call.m_name = m_glName;
  // Begin is tested first, so flags of 3 (both bits) act as a begin.
  if (dwIssueFlags & D3DISSUE_BEGIN) {
    if (m_type != D3DQUERYTYPE_OCCLUSION) return D3DERR_INVALIDCALL;
    if (m_state == State::Building) {
      // Begin on a begun query restarts it.
      gl->RunCurrent(&EndQuery, &call);
    }
    // GL allows one active GL_SAMPLES_PASSED query per context, so this fails while another query
    // object is still counting.
    if (!gl->RunCurrent(&BeginQuery, &call) || !call.m_ok) return D3DERR_INVALIDCALL;
    m_state = State::Building;
    return D3D_OK;
  }
  if (dwIssueFlags & D3DISSUE_END) {
    if (m_type == D3DQUERYTYPE_OCCLUSION) {
      if (m_state != State::Building) return D3DERR_INVALIDCALL;
      if (!gl->RunCurrent(&EndQuery, &call) || !call.m_ok) return D3DERR_INVALIDCALL;
    }
    m_state = State::Issued;
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DQuery9::GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) {
  if (dwSize != 0 && dwSize != GetDataSize()) return D3DERR_INVALIDCALL;
  if (dwSize != 0 && !pData) return D3DERR_INVALIDCALL;
  if (m_state == State::Building) return S_FALSE;
  // A Signaled query skips this and repeats m_result, which is 0 if it was never issued. A failed
  // or early read leaves the state at Issued, so a later call asks GL again.
  if (m_state == State::Issued) {
    if (m_type == D3DQUERYTYPE_OCCLUSION) {
      D3D9GLContext* gl = m_device->GetGLContext();
      QueryCall call;
      call.m_name = m_glName;
      call.m_flags = dwGetDataFlags;
      if (!gl || !gl->RunCurrent(&ReadQuery, &call) || !call.m_ok) return D3DERR_DEVICELOST;
      if (!call.m_available) return S_FALSE;
      m_result = call.m_result;
    } else {
      m_result = TRUE;
    }
    m_state = State::Signaled;
  }
  // A size of 0 only polls: the state still advances, but nothing is written.
  if (dwSize != 0) *static_cast<DWORD*>(pData) = m_result;
  return S_OK;
}
