#pragma once
// QRNTRegionDataEditor: the part every editor block of a region shares, over
// its data class Data, for the editor class Editor (which names its data
// kind, page controls, dialog template and tab title): the show flag, the
// page state pointer, Clone to the editor class and the common page
// procedure, loading and clearing. An editor whose page has more controls
// gives its own LoadPage and ClearPage and calls the common ones. UI thread only.

#include <cstdint>
#include <cstring>
#include <memory>

#include "Mondrel/Regions/QRNRegionDataEditorPage.h"
#include "Mondrel/Regions/QRNRegionDataPageHandler.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "QRNShared/Regions/QRNRegionData.h"
#include "Platform/Win32/Win32Window.h"

template <class Data, class Editor>
class QRNTRegionDataEditor : public Data, public QRNRegionDataPageHandler {
 public:
  // A block the open page shows is forgotten by the page when it goes.
  ~QRNTRegionDataEditor() override {
    if (s_current == static_cast<QRNRegionData*>(this)) s_current = nullptr;
  }
  // A new block of the editor class with this one's header and content.
  std::unique_ptr<QRNRegionData> Clone() const override {
    auto copy = std::make_unique<Editor>();
    this->CopyInto(*copy);
    return copy;
  }
  bool HandlePageMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }

  // Whether regions holding a block of this kind take part in the region
  // window's list and colours (on at start, never saved). SetShown redraws the window.
  static bool IsShown() { return s_shown; }
  static void SetShown(bool shown) {
    s_shown = shown;
    RegionWindowContext::RefreshRegionWindow();
  }
  // The block the open page shows, or null.
  static QRNRegionData* GetCurrentData() { return s_current; }

  static INT_PTR PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return QRNRegionDataEditorPage::PageDialogProc(GetDescriptor(), window, message, wParam, lParam);
  }
  // The common page: the block becomes current, its handler sees WM_INITDIALOG, the controls are filled.
  static bool LoadPage(HWND window, QRNRegionData* data) {
    if (data == nullptr) return false;
    s_current = data;
    if (auto* handler = dynamic_cast<QRNRegionDataPageHandler*>(data))
      handler->HandlePageMessage(window, WM_INITDIALOG, 0, 0);
    QRNRegionDataEditorPage::LoadCommonControls(Editor::kControls, window, *data);
    RegionWindowContext::RefreshRegionWindow();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return true;
  }
  static void ClearPage(HWND window) {
    s_current = nullptr;
    QRNRegionDataEditorPage::ClearCommonControls(Editor::kControls, window);
  }
  static const QRNRegionDataEditorPage::Descriptor& GetDescriptor() {
    static const QRNRegionDataEditorPage::Descriptor descriptor{Editor::kDataType,  Editor::kControls,
                                                                &GetCurrentData,    &Editor::LoadPage,
                                                                &Editor::ClearPage, Editor::kFocusEnableWhenEmpty};
    return descriptor;
  }

 protected:
  static constexpr bool kFocusEnableWhenEmpty = true;
  static void SetCurrentData(QRNRegionData* data) { s_current = data; }

 private:
  static inline bool s_shown = true;
  static inline QRNRegionData* s_current = nullptr;
};
