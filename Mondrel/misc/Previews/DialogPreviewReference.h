#pragma once
// The temporary reference a form dialog shows in its preview control: made
// on first use (marked temporary, never placed in a cell) and kept by handle
// in the dialog's working data (its first word), so that the dialog's pages
// can find it. The dialog destroys it on close. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectREFR;

namespace DialogPreviewReference {

// The dialog's reference, null while it has none.
QRNObjectREFR* Find(HWND window);
// The dialog's reference, made with base as its base object when it has
// none (the dialog's working data added when needed); null when the dialog
// keeps no extra data.
QRNObjectREFR* FindOrMake(HWND window, QRNForm* base);
// Takes the reference's 3D out of the dialog's preview control previewKey
// (when there is one) and drops it.
void Drop3D(HWND window, uint32_t previewKey);
// Drops the 3D, clears the base and destroys the reference.
void Release(HWND window, uint32_t previewKey);

}  // namespace DialogPreviewReference
