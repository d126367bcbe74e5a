#pragma once
// ClientSite: the host of an ActiveX control placed in a window (the
// flowchart views of the actor, dialogue and version-control tools): the
// control's client site and in-place site, both answered by one reference-
// counted object that frees itself when the last reference goes. The creator
// sets the host window, takes a reference and hands the site to the control.
// Any thread may change the count; the rest runs on the UI thread.

#include "Platform/Ole/Ole.h"

class ClientSite final : public IOleClientSite, public IOleInPlaceSite {
 public:
  ClientSite() = default;
  ClientSite(const ClientSite&) = delete;
  ClientSite& operator=(const ClientSite&) = delete;

  void SetHostWindow(HWND window) { m_hostWindow = window; }
  HWND GetHostWindow() const { return m_hostWindow; }
  // Sites alive in the process.
  static uint32_t GetLiveCount() { return __atomic_load_n(&s_liveCount, __ATOMIC_SEQ_CST); }

  // IUnknown (shared by both interfaces): IUnknown and IOleClientSite give
  // the client site, IOleInPlaceSite the in-place site (referenced); anything
  // else E_NOINTERFACE with a null object.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IOleClientSite.
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT ShowObject() override { return E_NOTIMPL; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return S_OK; }

  // IOleInPlaceSite.
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  // No frame and no document window; the host's client rectangle as the
  // position and the clip rectangle.
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                           OLEINPLACEFRAMEINFO* frameInfo) override;
  HRESULT Scroll(SIZE) override { return S_OK; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(const RECT*) override { return S_OK; }

 private:
  struct LiveCounter {
    LiveCounter() { __atomic_add_fetch(&s_liveCount, 1, __ATOMIC_SEQ_CST); }
    ~LiveCounter() { __atomic_sub_fetch(&s_liveCount, 1, __ATOMIC_SEQ_CST); }
  };
  ~ClientSite() = default;  // only Release frees a site

  LONG m_count = 0;
  HWND m_hostWindow = nullptr;
  LiveCounter m_liveCounter;
  static inline uint32_t s_liveCount = 0;
};
