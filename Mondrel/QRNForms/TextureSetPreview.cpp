/*
 * Keeps one loaded image per dialog window and draws it in that dialog's preview item. Show
 * replaces the dialog's entry in the map and invalidates the item; the WM_DRAWITEM that follows
 * reaches HandleMessage, which draws from the same map. An entry lasts until Show or Close removes
 * it, as nothing here watches for the window's end.
 */
#include "Mondrel/QRNForms/TextureSetPreview.h"

#include <cstdio>
#include <map>
#include <memory>

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

namespace {

// The shown image of each dialog with a preview.
std::map<HWND, std::unique_ptr<DialogImage>>& Previews() {
  static std::map<HWND, std::unique_ptr<DialogImage>> previews;
  return previews;
}

void Redraw(HWND dialog) {
  if (HWND item = GetDlgItem(dialog, TextureSetPreview::kPreviewControl)) InvalidateRect(item, nullptr, TRUE);
}

}  // namespace

void TextureSetPreview::Show(HWND dialog, const VLTTextureSet* textureSet) {
  if (dialog == nullptr) return;
  // Dropped before the new path is known, so a failed load does not leave the previous set's map
  // on show.
  Previews().erase(dialog);
  const char* diffuse = textureSet != nullptr ? textureSet->GetTexturePath(0) : nullptr;
  if (diffuse != nullptr) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof(path), "Textures\\%s", diffuse);
    auto image = std::make_unique<DialogImage>();
    image->Load(path, 0, false, false);
    // Empty images are not kept, so an entry in the map means there is something to draw.
    if (!image->IsEmpty()) Previews()[dialog] = std::move(image);
  }
  Redraw(dialog);
}

void TextureSetPreview::Close(HWND dialog) {
  if (Previews().erase(dialog) > 0) Redraw(dialog);
}

bool TextureSetPreview::HandleMessage(HWND dialog, uint32_t message, WPARAM, LPARAM lParam, INT_PTR* result) {
  if (message != WM_DRAWITEM || lParam == 0) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (int(item->CtlID) != kPreviewControl) return false;
  if (const DialogImage* image = GetImage(dialog)) image->Draw(*item);
  if (result != nullptr) *result = TRUE;
  return true;
}

const DialogImage* TextureSetPreview::GetImage(HWND dialog) {
  auto found = Previews().find(dialog);
  return found != Previews().end() ? found->second.get() : nullptr;
}
