/*
 * Takes one occlusion query through CreateQuery, Begin, End and GetResult, and gives it up in
 * Release. Begin and End share a static mark across all instances, so while one query is open
 * Begin refuses every other.
 */
#include "QXMain/QXOcclusionQuery.h"

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DQuery9.h"
#include "QXCore/QXAssert.h"

#define QX_OCCLUSION_QUERY_FILE "QXMain\\QXOcclusionQuery"

bool QXOcclusionQuery::ms_bQueryOpen = false;
bool QXOcclusionQuery::ms_bRenderWindowFocused = false;
bool QXOcclusionQuery::ms_bQueriesForced = false;

void QXOcclusionQuery::CreateQuery(IDirect3DDevice9* device) {
  if (!ms_bRenderWindowFocused && !ms_bQueriesForced) return;
  if (m_pkQuery) return;
  if (!device || FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_pkQuery))) {
    m_pkQuery = nullptr;
    ReportAssertionFailure(QX_OCCLUSION_QUERY_FILE, __LINE__, "CreateQuery() failed");
  }
}

void QXOcclusionQuery::Release() {
  if (!m_pkQuery) return;
  DWORD unused = 0;
  (void)m_pkQuery->GetData(&unused, sizeof(unused), D3DGETDATA_FLUSH);
  m_pkQuery->Release();
  m_pkQuery = nullptr;
}

bool QXOcclusionQuery::Begin() {
  if (!m_pkQuery || ms_bQueryOpen) return false;
  ms_bQueryOpen = true;
  if (FAILED(m_pkQuery->Issue(D3DISSUE_BEGIN))) {
    ReportAssertionFailure(QX_OCCLUSION_QUERY_FILE, __LINE__, "Begin() failed");
  }
  return true;
}

void QXOcclusionQuery::End() {
  // The mark does not record which object set it, so call End just on the object whose Begin
  // returned true.
  if (!ms_bQueryOpen) return;
  ms_bQueryOpen = false;
  if (!m_pkQuery || FAILED(m_pkQuery->Issue(D3DISSUE_END))) {
    ReportAssertionFailure(QX_OCCLUSION_QUERY_FILE, __LINE__, "End() failed");
  }
}

bool QXOcclusionQuery::GetResult(uint32_t& count, bool flush) {
  if (!m_pkQuery) return false;
  DWORD result = 0;
  // Direct3D answers S_FALSE, itself a success code, while the result is pending; hence the
  // comparison with S_OK. count is then left unchanged.
  if (m_pkQuery->GetData(&result, sizeof(result), flush ? D3DGETDATA_FLUSH : 0) != S_OK) return false;
  count = result;
  return true;
}
