#pragma once
// The preview dialog (resource 3258, modeless, owned by the main window) that
// shows a temporary container: what a container's leveled items or a leveled
// list calculate to, with their total value. The dialog owns the container
// and deletes it when it is destroyed. UI thread only.

#include <memory>

#include "Platform/Win32/Win32Types.h"

class QRNContainer;
struct HWND__;
typedef HWND__* HWND;

class ContainerPreviewDialog {
 public:
  static constexpr int kResource = 3258;
  static constexpr int kTotalValueControl = 5285;  // "总值："

  // Opens a preview of container (taken over); null when it cannot be created.
  static HWND Show(std::unique_ptr<QRNContainer> container);
  // The container a preview dialog shows; null for another window.
  static QRNContainer* GetContainer(HWND dialog);
  // Sum of value times count over the entries whose item has a value component.
  static int32_t GetTotalValue(const QRNContainer& container);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
