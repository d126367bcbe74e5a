#pragma once
// The stand-in of the region window for its data pages: a host window (the
// top-level window that takes the keys a page forwards) and the frame the
// pages are created in, with the current region set; all of it put back
// when it goes.

#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"

class RegionPageHarness {
 public:
  explicit RegionPageHarness(QRNRegion* region) {
    QRNRegionDataManagerEditor::Install();
    RegionWindowContext::SetCurrentRegion(region);
    m_host =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    m_frame =
        CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 780, 580, m_host, nullptr, nullptr, nullptr);
    RegionWindowContext::SetTopLevelWindow(m_host);
  }
  ~RegionPageHarness() {
    DestroyWindow(m_host);
    RegionWindowContext::Reset();
    QRNRegionDataManager::SetMaker(nullptr);
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->SetRegionDataManager(QRNRegionDataManager::Make());
    }
  }
  RegionPageHarness(const RegionPageHarness&) = delete;
  RegionPageHarness& operator=(const RegionPageHarness&) = delete;

  HWND Host() const { return m_host; }
  HWND Frame() const { return m_frame; }

 private:
  HWND m_host = nullptr;
  HWND m_frame = nullptr;
};
