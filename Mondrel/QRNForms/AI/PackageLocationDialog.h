#pragma once
// PackageLocationDialog: the package location dialog (3317): a radio a kind,
// the cell, object, object-type, keyword and interrupt lists that go with
// the kinds, and the radius (read when its edit loses focus). The dialog
// works on a copy; OK copies it back. Reached through
// PackageLocation::EditInDialog. UI thread only.

#include "Platform/Win32/Win32.h"

class PackageLocation;
class QRNForm;

constexpr int kPackageLocationDialogResource = 3317;

namespace PackageLocationDialog {

// Installs the dialog as PackageLocation::EditInDialog (from start-up).
void Install();
// Runs the dialog modally over parent; true on OK.
bool Edit(HWND parent, PackageLocation& location, const QRNForm* owner);

}  // namespace PackageLocationDialog
