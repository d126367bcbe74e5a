#pragma once
// PackageTargetDialog: the package target dialog (394): a radio a kind, the
// reference picker with its marker button, the object list (by the option
// word: potions, weapons or actors with the form lists of them, else every
// object, form list, faction, spell and shout; filtered by the filter edit
// after its 500 ms timer), the object types, the count, keywords and
// interrupt entries. The dialog works on a copy; OK copies it back. Reached through
// PackageTarget::EditInDialog. UI thread only.

#include "Platform/Win32/Win32.h"

#include <cstdint>

class PackageTarget;

constexpr int kPackageTargetDialogResource = 394;
// The filter edit's timer.
constexpr UINT_PTR kPackageTargetFilterTimer = 177;

namespace PackageTargetDialog {

// Installs the dialog as PackageTarget::EditInDialog (from start-up).
void Install();
// The object list by the option word (" NONE " first, editor IDs matching
// pattern when it is not empty) and the object types the options offer;
// the target dialog and the second-target page share them.
void FillObjectCombo(HWND combo, uint32_t options, const char* pattern);
void FillObjectTypeCombo(HWND combo, uint32_t options);
// Runs the dialog modally over parent; datumType "SingleRef" disables the
// object choices. True on OK.
bool Edit(HWND parent, PackageTarget& target, const char* datumType);
// The editor-ID pattern of a filter text: "*text*", or "*text" when the
// text already ends in "*"; empty for an empty text.
void MakeFilterPattern(const char* text, char* pattern, size_t size);

}  // namespace PackageTargetDialog
