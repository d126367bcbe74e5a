#pragma once
// The combo-box and list fillers of the dialog framework (unit QRNDialog):
// lists of forms from the data handler's per-type arrays, in array order,
// and fixed choices, each entry a text with a pointer-sized datum (the form,
// or the index or code of a fixed choice). Form entries show the editor ID;
// deleted forms and forms without an editor ID are left out. Leading entries
// are " NONE ", " ANY ", " Interiors ", " DEFAULT " or " %s " around a given
// text. A null combo does nothing. UI thread.

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <functional>

class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;

// Decides whether a form qualifies: (form, user data) -> bool.
typedef bool (*FormFilterFunction)(QRNForm* form, void* userData);
// Decides whether a reference qualifies: (reference, context reference) -> bool.
typedef bool (*ReferenceFilterFunction)(QRNObjectREFR* reference, QRNObjectREFR* context);
// The cell argument of FillReferenceComboBox that lists the references of every cell.
inline QRNObjectCELL* const kAllReferencesCell = reinterpret_cast<QRNObjectCELL*>(static_cast<intptr_t>(-1));

namespace QRNDialog {

// Forms of formType passing filter (may be null) and pattern (a wildcard on
// the editor ID; null or empty matches all). Leading entry: " Interiors " for
// worldspaces (71); " DEFAULT " for 80, 89 and 109; " %s " around leadingText
// ("NONE" when null) otherwise; datum 0. Cells (60) are the named cells of
// FillCellComboBox. Right double click opens the selected form.
void FillFormComboBox(HWND combo, uint8_t formType, bool reset, bool leading, FormFilterFunction filter,
                      void* userData, const char* leadingText, const char* pattern);
// Object forms of formType (0 = every type in order) passing filter and pattern.
void FillFormComboBoxByTypes(HWND combo, bool leading, uint8_t formType, bool reset, FormFilterFunction filter,
                             void* userData, const char* pattern);
// Always reset; leading " NONE " (0).
void FillNPCComboBox(HWND combo, bool leading);
void FillRaceComboBox(HWND combo, bool leading);
// Always reset, no leading entry; form editing only when the type has forms.
void FillKeywordComboBox(HWND combo);
void FillLocationComboBox(HWND combo);
// Always reset; leading " NONE " with datum -1; form editing only when there are forms.
void FillImageSpaceModifierComboBox(HWND combo);
// Spells (22) / shouts (119) matching pattern.
void FillSpellComboBox(HWND combo, bool reset, bool leading, const char* pattern);
void FillShoutComboBox(HWND combo, bool reset, bool leading, const char* pattern);
// Interior cells that are not deleted, by editor ID; leading " NONE " (0);
// always reset; no widening and no form editing.
void FillInteriorCellComboBox(HWND combo, bool leading);
// Interior cells (with namedOnly only those with an editor ID), then the
// cells of the worldspaces; always reset; no form editing.
void FillCellComboBox(HWND combo, bool leading, bool namedOnly);
// Text-on-request rows of the forms of array (count forms) passing filter and
// pattern, in array order. A null array lists nothing.
void FillFormListView(HWND list, QRNForm* const* array, uint32_t count, FormFilterFunction filter, void* userData,
                      const char* pattern);
// Without a worldspace: the interior cells except the cell with form ID
// 0x25, as text-on-request rows; with reset the list is emptied and its item
// count set to the interior-cell count first. A worldspace lists nothing yet
// (its own cell-list filler belongs to the worldspace).
void FillCellListView(HWND list, QRNWorldSpace* worldSpace, bool reset);
// References as "%s (%s)" (reference and base editor IDs) or "%s %08X" (base
// editor ID, reference form ID), datum the reference handle: of cell (not
// temporary, not deleted), or with kAllReferencesCell the named references
// (form type 61) of every cell; then the reference with form ID 0x14. filter
// may be null. Leading " NONE " (0).
void FillReferenceComboBox(HWND combo, QRNObjectCELL* cell, ReferenceFilterFunction filter, QRNObjectREFR* context,
                           bool leading, bool reset);
// Enchantments (21) accepted by validate (forms without an editor ID pass
// when validate accepts them). Always reset; leading " NONE " (0); form
// editing only when there are enchantments.
void FillEnchantmentComboBox(HWND combo, bool leading, const std::function<bool(const QRNForm*)>& validate);
// The magic effects (FillFormComboBox, type 18, no leading entry) then the
// words of power (118). Resets.
void FillMagicEffectAndWordComboBox(HWND combo);
// One entry per registered form factory with an object category (0 to 102)
// and an object name; datum the category. Always reset; leading " NONE " (0).
void FillObjectTypeComboBox(HWND combo, bool leading);
// " ANY " (0), then the 7 crime types, datum 0 to 6. Always reset.
void FillCrimeTypeComboBox(HWND combo);
// "X" (88), "Y" (89), "Z" (90). Always reset.
void FillAxisComboBox(HWND combo);
// "Male" (0), "女性" (1). Always reset.
void FillSexComboBox(HWND combo);
// The five usages, datum 0 to 4. Always reset.
void FillUsageComboBox(HWND combo);
// Leading " NONE " (0) without reset, then the 12 actions, datum 0 to 11.
void FillActionComboBox(HWND combo, bool leading);
// For a bound object adds its editor ID with the form to both combos (no
// widening); other forms are skipped.
void AddFormToComboBoxPair(QRNForm* form, HWND first, HWND second);

}  // namespace QRNDialog

// The crime type's name (0 to 6), from its string game setting when that
// exists, else its default; null for an index outside 0-6.
const char* GetCrimeTypeName(int32_t index);

// True for a form that exists, is not deleted and has an editor ID.
struct EnchantmentComboBoxValidationFunctor {
  bool operator()(const QRNForm* form) const;
};
