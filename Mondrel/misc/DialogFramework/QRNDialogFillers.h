#pragma once
// The combo-box and list fillers of the dialog framework (unit QRNDialog):
// lists of forms from the data handler's per-type arrays, in array order,
// and fixed choices, each entry a text with a pointer-sized datum (the form,
// or the index or code of a fixed choice). Form entries show the editor ID;
// deleted forms and forms without an editor ID are left out. Leading entries
// are " NONE ", " ANY ", " Interiors ", " DEFAULT " or " %s " around a given
// text. A null combo does nothing. Combos of forms open the selected form on
// a right double click; combos whose data are codes (actor values, stages,
// statistics, object types and the fixed choices) do not. UI thread.

#include "Platform/Win32/Win32.h"
#include "QRNShared/misc/CrimeTypeNames.h"

#include <cstdint>
#include <functional>

class ActorValueInfo;
class QRNForm;
class QRNQuest;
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
// FillCellComboBox. Magic effects (18) first list every effect of the
// magic-effect list that has a full name, shown by it; idles (78) first list
// the idle tree's entries. Right double click opens the selected form.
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
// Interior cells (with namedOnly only those with an editor ID), then each
// worldspace's cells as its own filler lists them; always reset; no form editing.
void FillCellComboBox(HWND combo, bool leading, bool namedOnly);
// Text-on-request rows of the forms of array (count forms) passing filter and
// pattern, in array order. Without an array but with a filter, every form of
// the form-ID map (map order) that passes; without both nothing.
void FillFormListView(HWND list, QRNForm* const* array, uint32_t count, FormFilterFunction filter, void* userData,
                      const char* pattern);
// As FillFormListView with an array, the rows listed in order (count indices
// into array, each once; null: array order).
void FillFormListViewInOrder(HWND list, QRNForm* const* array, uint32_t count, const uint32_t* order,
                             FormFilterFunction filter, void* userData, const char* pattern);
// Fills combo with the cells of world's map that are not deleted (with
// namedOnly only those with an editor ID) as "%s (%02i, %02i)" (editor ID,
// grid x, grid y), the cell as item data; reset empties it first and
// addNone puts " NONE " (null) in front. A null combo does nothing.
void FillWorldSpaceCellComboBox(HWND combo, const QRNWorldSpace* world, bool reset, bool addNone, bool namedOnly);
// Without a worldspace: the interior cells except the cell with form ID
// 0x25, as text-on-request rows; with reset the list is emptied and its item
// count set to the interior-cell count first. With a worldspace, every cell
// of its map as a text-on-request row at the end; reset empties the list and
// sets its item count to the cell count first, and an empty map first gets a
// new unnamed cell at (0, 0) from the data handler.
void FillCellListView(HWND list, QRNWorldSpace* worldSpace, bool reset);
// References as "%s (%s)" (reference and base editor IDs) or "%s %08X" (base
// editor ID, reference form ID), datum the reference handle: of cell (not
// temporary, not deleted), or with kAllReferencesCell the named references
// (form type 61) of the form-ID map; then the reference with form ID 0x14. filter
// may be null. Leading " NONE " (0). No form editing (the data are handles).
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
// Always reset; leading " NONE " (0); the forms of every inventory item type, types in ascending order.
void FillInventoryItemComboBox(HWND combo, bool leading);
// Always reset; leading " NONE " (0); scripts (19): with questScripts only
// quest scripts, else with effectScripts only magic-effect scripts, else
// only scripts that are neither. Forms of type 19 that are not scripts of
// the script module (their kind unknown) are left out.
void FillScriptComboBox(HWND combo, bool leading, bool questScripts, bool effectScripts);
// FillEnchantmentComboBox with IsValidEnchantmentForObjectFunctor for object.
void FillEnchantmentComboBoxForObject(HWND combo, bool leading, const QRNForm* object);
// Always reset; leading " NONE " (0); unless skipEnchantments the
// enchantments whose casting type and delivery are both 1, then the spells
// whose delivery is 1.
void FillMagicItemComboBox(HWND combo, bool leading, bool skipEnchantments);
// Leading " NONE " (0); spells of spell type 4 / of delivery 0.
void FillSpellType4ComboBox(HWND combo, bool reset, bool leading);
void FillSpellDelivery0ComboBox(HWND combo, bool reset, bool leading);
// Always reset; "%d" per stage index in the quest's stage order, datum the
// index; " NONE " (0) only when the quest has no stage. No form editing.
void FillQuestStageComboBox(HWND combo, const QRNQuest* quest);
// Leading " NONE " (0); the registered actor values without flag 0x2000 by
// stored name, datum the index. No form editing.
void FillActorValueComboBox(HWND combo, bool reset, bool leading);
// Leading " NONE " (0); with flag 0x100 the value's step names in order,
// datum the position. The number of step names added.
int FillActorValueEnumComboBox(HWND combo, uint32_t actorValue, bool reset, bool leading);
// Always reset; leading " NONE " (-1); the skills (actor values 6 to 23)
// without flag 0x2000 by their localized names, datum the index; the magic
// variant only those with flag 0x2. No form editing.
void FillSkillComboBox(HWND combo, bool leading);
void FillMagicSkillComboBox(HWND combo, bool leading);
// The two ranges of FillActorValueRangeComboBox.
enum class ActorValueRange { kResistances, kConditions };
// Leading " NONE " (-1); actor values 39 to 44 (resistances) or 46 to 52
// (conditions) by stored name, datum the index. No form editing.
void FillActorValueRangeComboBox(HWND combo, bool reset, bool leading, ActorValueRange range);
// Leading " NONE " (0); every misc statistic by name, datum the CRC-32 of
// the name as written. No form editing.
void FillMiscStatComboBox(HWND combo, bool reset, bool leading);
// False for a null info, when filter (may be null) refuses it or when its
// editor ID does not match pattern; else true.
bool IsActorValueVisible(ActorValueInfo* info, FormFilterFunction filter, void* userData, const char* pattern);
// For a bound object adds its editor ID with the form to both combos (no
// widening); other forms are skipped.
void AddFormToComboBoxPair(QRNForm* form, HWND first, HWND second);

}  // namespace QRNDialog


// True for a form that exists, is not deleted and has an editor ID.
struct EnchantmentComboBoxValidationFunctor {
  bool operator()(const QRNForm* form) const;
};

// True for an enchantment that exists, may be put on the object, is not
// deleted and has an editor ID.
struct IsValidEnchantmentForObjectFunctor {
  explicit IsValidEnchantmentForObjectFunctor(const QRNForm* object) : m_object(object) {}
  bool operator()(const QRNForm* form) const;
  const QRNForm* m_object;
};
