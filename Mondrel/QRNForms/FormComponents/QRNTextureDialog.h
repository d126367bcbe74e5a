#pragma once
// QRNTextureDialog: the editor side of a texture or icon path: the name
// control, the browse button and the preview picture. Installed into the
// texture component (and so its icon and 1024 kinds) at start-up; it also
// makes and frees the component's preview pictures. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class DialogImage;
class QRNTexture;

class QRNTextureDialog {
 public:
  // Makes the texture component's dialog slots use this code. Called once at start-up.
  static void Install();

  // WM_DRAWITEM of the picture control draws the preview (result 1); the
  // browse button opens the image file picker below the root folder
  // (result 0; a cancelled picker empties the path).
  static bool HandleMessage(QRNTexture* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The name, browse and picture controls must exist (EDITOR warning at the first missing one).
  static bool Validate(QRNTexture* component, HWND window);
  // The name control shows the path (emptied without one) and the preview
  // is rebuilt; the browse button is enabled.
  static void Load(QRNTexture* component, HWND window);
  // The path from the name control.
  static void Get(QRNTexture* component, HWND window);
  // The browse button gets the caption of GetBrowseCaption and is disabled;
  // the preview is freed.
  static void Close(QRNTexture* component, HWND window);

  // The control's text, one leading backslash dropped; empty empties the path.
  static void SetPathFromControl(QRNTexture* component, HWND window, uint32_t controlId);
  // Rebuilds the preview from root (GetRootFolder when null) and path, or
  // frees it for an empty path, and repaints the picture control; nothing
  // when the window has no picture control.
  static void UpdatePreview(QRNTexture* component, HWND window, const char* path, const char* root);

 private:
  // Loads the picture of fullPath under the component's size rule (kept only when it loads).
  static void LoadPreview(QRNTexture* component, const char* fullPath, bool greyFromAlpha);
  static void FreePreviewImage(DialogImage* preview);
  // Frees the preview and repaints the picture control; nothing without the control.
  static void FreePreview(QRNTexture* component, HWND window);
};
