#pragma once
// Small control helpers shared by the list pages of the components (the
// container page and the leveled list page). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class QRNForm;
struct HWND__;
typedef HWND__* HWND;

namespace ComponentPage {

// The inventory item types an entry's object combo lists, in the combo's order.
extern const uint8_t kInventoryTypes[15];

// The control id of window, or null (also for a null window).
HWND Control(HWND window, int id);
// Enables or disables the control when the window has it.
void Enable(HWND window, int id, bool enable);
// A whole number of an edit, clamped to [minimum, maximum].
int32_t ReadNumber(HWND window, int id, int32_t minimum, int32_t maximum);
// The object category of the form's factory (the image of its row).
uint32_t ObjectCategoryOf(const QRNForm* form);
// Redraws the row whose item data is entry.
void RedrawRow(HWND list, const void* entry);
// Selects form in combo, first adding it when the combo does not list it (a
// form dropped onto the page, or one without an editor ID), so that reading
// the entry back keeps its form.
void SelectFormInCombo(HWND combo, QRNForm* form);

}  // namespace ComponentPage
