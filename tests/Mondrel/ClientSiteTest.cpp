// The ActiveX client site and the archive browser's name.

#include "Mondrel/misc/DialogFramework/ClientSite.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/VersionControl/VLTArchiveBrowser.h"

// Walks one site through the calls an embedded control makes on its container, on a hidden popup
// window that serves as the host. References are counted along the way: each successful
// QueryInterface adds one, and none is given back until the end, so the numbers in the closing
// Release calls depend on how many queries succeed above them. The second test covers an unrelated
// class, the archive browser, which hands back the name it was last given, or null.
TEST(ClientSite, AnswersItsTwoInterfacesAndFreesItselfWithTheLastReference) {
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
  // Read before the site is made, so the later checks compare differences and hold even if other
  // sites are alive.
  const uint32_t before = ClientSite::GetLiveCount();
  auto* site = new ClientSite;
  site->SetHostWindow(host);
  // A new site starts at zero references; this first AddRef is the test's own.
  EXPECT_EQ(site->AddRef(), 1u);

  void* object = nullptr;
  EXPECT_EQ(site->QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, static_cast<IOleClientSite*>(site));
  EXPECT_EQ(site->QueryInterface(IID_IOleClientSite, &object), S_OK);
  EXPECT_EQ(object, static_cast<IOleClientSite*>(site));
  EXPECT_EQ(site->QueryInterface(IID_IOleInPlaceSite, &object), S_OK);
  auto* inPlace = static_cast<IOleInPlaceSite*>(object);
  EXPECT_EQ(inPlace, static_cast<IOleInPlaceSite*>(site));
  // The pointer is made non-null first, so the null check shows that a refused query clears it.
  // IOleWindow is refused although IOleInPlaceSite derives from it.
  object = site;
  EXPECT_EQ(site->QueryInterface(IID_IOleWindow, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  HWND window = nullptr;
  EXPECT_EQ(inPlace->GetWindow(&window), S_OK);
  EXPECT_EQ(window, host);
  // The value 1 is a marker that is never dereferenced: finding null afterwards proves that the
  // call wrote the pointer.
  IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
  IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
  RECT position = {1, 2, 3, 4}, clip = {5, 6, 7, 8}, client = {};
  GetClientRect(host, &client);
  EXPECT_EQ(inPlace->GetWindowContext(&frame, &document, &position, &clip, nullptr), S_OK);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(document, nullptr);
  EXPECT_EQ(position.right, client.right);
  EXPECT_EQ(position.bottom, client.bottom);
  EXPECT_EQ(clip.right, client.right);

  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  EXPECT_EQ(site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL);
  EXPECT_EQ(moniker, nullptr);
  IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
  EXPECT_EQ(site->GetContainer(&container), E_NOINTERFACE);
  EXPECT_EQ(container, nullptr);
  EXPECT_EQ(site->ShowObject(), E_NOTIMPL);
  EXPECT_EQ(site->SaveObject(), S_OK);
  EXPECT_EQ(inPlace->CanInPlaceActivate(), S_OK);

  // Four references now (ours and three found interfaces).
  EXPECT_EQ(inPlace->Release(), 3u);
  EXPECT_EQ(site->Release(), 2u);
  EXPECT_EQ(site->Release(), 1u);
  EXPECT_EQ(ClientSite::GetLiveCount(), before + 1);
  // The last Release deletes the site, so neither site nor inPlace may be used after it; only the
  // static count is read.
  EXPECT_EQ(site->Release(), 0u);
  EXPECT_EQ(ClientSite::GetLiveCount(), before);
  DestroyWindow(host);
}

TEST(VLTArchiveBrowser, KeepsTheArchiveNameItIsGiven) {
  VLTArchiveBrowser browser;
  EXPECT_EQ(browser.GetArchiveName(), nullptr);
  browser.SetArchiveName("Textures.qxa");
  EXPECT_STREQ(browser.GetArchiveName(), "Textures.qxa");
  browser.SetArchiveName(nullptr);
  EXPECT_EQ(browser.GetArchiveName(), nullptr);
}
