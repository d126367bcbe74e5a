#pragma once
// The temporary reference a form dialog shows in its preview control: made
// on first use (marked temporary, never placed in a cell) and kept by handle
// in the dialog's working data (its first word), so that the dialog's pages
// can find it. The dialog destroys it on close. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class NiAVObject;
class QRNForm;
class QRNObjectREFR;
class QRNPreviewControl;

namespace DialogPreviewReference {

// The dialog's reference, null while it has none.
QRNObjectREFR* Find(HWND window);
// The dialog's reference, made with base as its base object when it has
// none (the dialog's working data added when needed); null when the dialog
// keeps no extra data.
QRNObjectREFR* FindOrMake(HWND window, QRNForm* base);
// Makes node the reference's 3D. A reference's 3D root is a fade node that
// names the reference, so a node of another kind (a FaceGen
// head) goes under a new fade node as its only child. Returns the root the
// reference now has, null for no node.
NiAVObject* Set3D(QRNObjectREFR* reference, NiAVObject* node);
// Turns root by angle about the vertical axis and shows it for reference in
// preview (when there is one), the camera reset when resetCamera.
void Show(QRNPreviewControl* preview, NiAVObject* root, float angle, QRNObjectREFR* reference, bool resetCamera);
// Takes the reference's 3D out of the dialog's preview control previewKey
// (when there is one) and drops it.
void Drop3D(HWND window, uint32_t previewKey);
// Drops the 3D, clears the base and destroys the reference.
void Release(HWND window, uint32_t previewKey);

}  // namespace DialogPreviewReference
