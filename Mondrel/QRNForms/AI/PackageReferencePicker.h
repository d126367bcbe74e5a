#pragma once
// PackageReferencePicker: the specific-reference choice of the package
// location (3317) and target (394) dialogs: the reference picker over the
// pick button 1982, the cell combo 2063 and the reference combo 1983, and
// button 1000, which places a new XMarker reference where the render
// window's camera is (turned as the camera is) and picks it. UI thread only.

#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

namespace PackageReferencePicker {

constexpr int kPickButton = 1982;
constexpr int kCellCombo = 2063;
constexpr int kReferenceCombo = 1983;
constexpr int kMarkerButton = 1000;

// Attaches the picker (filter may be null: any usable reference) and shows current when it is set.
QRNRefSelectControl* Attach(HWND dialog, const QXPointerHandle<QRNObjectREFR>& current,
                            QRNRefSelectControl::Filter filter, void* userData);
QRNRefSelectControl* Find(HWND dialog);
// The picker's and the marker button's enabled state.
void Enable(HWND dialog, bool enable);
// The reference chosen in the picker; false (handle unchanged) when none is.
bool TakePicked(HWND dialog, QXPointerHandle<QRNObjectREFR>& handle);
// Places the marker, stores it in handle and shows it in the picker; false
// when there is no render window or the marker could not be placed.
bool PlaceMarkerAtCamera(HWND dialog, QXPointerHandle<QRNObjectREFR>& handle);

}  // namespace PackageReferencePicker
