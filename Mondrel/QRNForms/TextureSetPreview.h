#pragma once
// TextureSetPreview: the texture set's preview inside another form's dialog
// (the land texture dialog shows the chosen set's diffuse map): an
// owner-drawn item of that dialog draws the map, loaded from the data folder
// when shown and freed when closed. One preview per dialog window.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class DialogImage;
class VLTTextureSet;

class TextureSetPreview {
 public:
  // The owner-drawn item of a dialog that shows the preview.
  static constexpr int kPreviewControl = 2293;

  // Shows the set's diffuse map ("Textures\" + the path of slot 0) in the
  // dialog, replacing what it showed; a null set or one without a diffuse
  // map shows nothing. A file that does not load is reported by the image.
  static void Show(HWND dialog, const VLTTextureSet* textureSet);
  // Frees the dialog's preview (nothing to do when it has none).
  static void Close(HWND dialog);
  // WM_DRAWITEM of the preview item draws the map; true when it handled the message.
  static bool HandleMessage(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  // The image the dialog shows, or null when it shows none.
  static const DialogImage* GetImage(HWND dialog);
};
