/*
 * Answers a hosted control's questions about its surroundings: which interfaces the site has,
 * which window it sits in and what area it may fill. Both interfaces share one count that starts
 * at zero, so the creator has to take a reference before handing the site out.
 */
#include "Mondrel/misc/DialogFramework/ClientSite.h"

#include "Platform/Win32/Win32Sync.h"

HRESULT ClientSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The two bases have different addresses, so each cast matters; IUnknown always goes through
  // IOleClientSite to keep one identity.
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IOleClientSite)) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (IsEqualGUID(iid, IID_IOleInPlaceSite)) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG ClientSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_count)); }

ULONG ClientSite::Release() {
  // The count is kept in a local because the object may be gone by the return.
  const LONG count = InterlockedDecrement(&m_count);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT ClientSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT ClientSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT ClientSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = m_hostWindow;
  return S_OK;
}

HRESULT ClientSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                     RECT* clip, OLEINPLACEFRAMEINFO*) {
  if (frame != nullptr) *frame = nullptr;
  if (document != nullptr) *document = nullptr;
  RECT client = {};
  if (m_hostWindow != nullptr) GetClientRect(m_hostWindow, &client);
  if (position != nullptr) *position = client;
  if (clip != nullptr) *clip = client;
  return S_OK;
}
