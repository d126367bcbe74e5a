/*
 * Fills the editor's combo boxes and list views from the loaded game data. Most combo fillers
 * follow one order: reset, optional leading entry, matching rows, then form editing where the rows
 * carry forms. The row's datum is what callers read back, and its meaning depends on the filler: a
 * form pointer, a reference handle, an index or code, or a checksum. The helpers in the unnamed
 * namespace hold the shared listing rules, and the public functions choose the type, the test and
 * the leading entry. Because a reset wipes the combo, fillers that combine several sources reset
 * at most once, before the first of them.
 */
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"

#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/misc/ActionNames.h"
#include "QRNShared/misc/CrimeTypeNames.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/Setting.h"
#include "QXResource/FilePathUtilities.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPatternBufferSize = 512;
constexpr uint8_t kFormTypeWorldSpace = 71;
constexpr uint8_t kFormTypeRace = 14;
constexpr uint8_t kFormTypeSpell = 22;
constexpr uint8_t kFormTypeLocation = 104;
constexpr uint8_t kFormTypeImageSpaceModifier = 90;
constexpr uint8_t kFormTypeShout = 119;
// Inclusive upper bound: FillObjectTypeComboBox still lists a factory of category 102.
constexpr uint32_t kLastObjectCategory = 102;
constexpr uint8_t kFormTypeEnchantment = 21;
constexpr uint8_t kFormTypeMagicEffect = 18;
constexpr uint8_t kFormTypeWordOfPower = 118;
constexpr uint32_t kHiddenInteriorCellID = 0x25;
constexpr uint32_t kPlayerReferenceID = 0x14;
constexpr size_t kReferenceTextSize = 260;  // texts are cut to 259 characters

// Packs a number into the pointer-sized item datum. Nothing marks such a datum as a number, so
// whoever reads the combo must know which filler filled it.
void* Datum(intptr_t value) { return reinterpret_cast<void*>(value); }

bool HasEditorID(const QRNForm* form) { return form->GetFormEditorID()[0] != '\0'; }
// A reference's own editor ID (the one it reports falls back to its base's).
bool HasOwnEditorID(const QRNObjectREFR* reference) { return reference->GetEditorID().c_str()[0] != '\0'; }

bool MatchesPattern(const QRNForm* form, const char* pattern) {
  // A missing or empty pattern accepts every form. Otherwise the editor ID is matched, whatever
  // text the row shows.
  if (pattern == nullptr || pattern[0] == '\0') return true;
  return WildcardMatchScratch(form->GetFormEditorID(), pattern, kPatternBufferSize);
}

// Whether a form of a type array is listed: not deleted, named, accepted by
// the filter and matching the pattern.
bool IsListed(QRNForm* form, FormFilterFunction filter, void* userData, const char* pattern) {
  // These tests come before the filter, so a caller's filter is handed live forms with an editor
  // ID and need not check for that itself.
  if (form == nullptr || form->IsDeleted() || !HasEditorID(form)) return false;
  if (filter != nullptr && !filter(form, userData)) return false;
  return MatchesPattern(form, pattern);
}

void Reset(HWND combo) { SendMessageA(combo, CB_RESETCONTENT, 0, 0); }

// Callers choose the datum of the leading entry. It is 0 in most fillers but -1 in some, so code
// that reads the selection has to test for the value its filler uses.
void AddLeading(HWND combo, const char* text, intptr_t datum, bool widen = true) {
  ComboBoxAddItem(combo, text, Datum(datum), widen);
}

// Adds the listed forms of one type array; answers how many forms the array had.
uint32_t AddFormsOfType(HWND combo, uint8_t formType, FormFilterFunction filter, void* userData,
                        const char* pattern) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return 0;
  handler->ForEachFormOfType(formType, [&](QRNForm* form) -> uint32_t {
    if (IsListed(form, filter, userData, pattern)) ComboBoxAddItem(combo, form->GetFormEditorID(), form, true);
    return 1;
  });
  // This counts the whole type array, not the rows added: five deleted forms add nothing and still
  // answer 5.
  return handler->GetFormCount(formType);
}

// The simple fillers: always reset, an optional " NONE " with a datum, the
// type's forms, and form editing (only when the array had forms, when asked).
void FillSimpleTypeCombo(HWND combo, uint8_t formType, bool leading, intptr_t leadingDatum, bool editingOnlyWhenFilled) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", leadingDatum);
  const uint32_t count = AddFormsOfType(combo, formType, nullptr, nullptr, nullptr);
  // Because count includes unlisted forms, editing can be enabled on a combo that shows no form at
  // all.
  if (!editingOnlyWhenFilled || count > 0) EnableComboBoxFormEditing(combo);
}

bool IsListedCell(const QRNObjectCELL* cell, bool namedOnly) {
  if (cell == nullptr || cell->IsDeleted()) return false;
  // With namedOnly false a cell without an editor ID is listed too.
  return !namedOnly || HasEditorID(cell);
}

void AddInteriorCells(HWND combo, bool namedOnly) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetInteriorCellCount();
  for (uint32_t i = 0; i < count; ++i) {
    QRNObjectCELL* cell = handler->GetInteriorCellAt(i);
    if (IsListedCell(cell, namedOnly)) ComboBoxAddItem(combo, cell->GetFormEditorID(), cell, false);
  }
}

// The cell rows of a worldspace's list.
void FillWorldSpaceCells(HWND list, QRNWorldSpace* world, bool reset) {
  const WorldSpaceCellMap& cells = world->GetCellMap();
  if (reset) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // For an ordinary list view this message just reserves room for the rows; it adds none.
    SendMessageA(list, LVM_SETITEMCOUNT, WPARAM(cells.GetCount()), 0);
  }
  if (cells.GetCount() == 0) {
    // For a world without cells the data handler is asked for a new cell at grid 0, 0, so filling
    // this list can do more than read the data.
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) (void)handler->NewCell(nullptr, 0, 0, world);
  }
  cells.ForEach([&](QRNObjectCELL* cell) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Using the current row count as the index appends the cell behind whatever the list already
    // holds, which matters when reset is false.
    item.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // The list stores no text and asks its parent window for it when drawing; the cell in lParam
    // tells the parent which row is meant.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(cell);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  });
}

// The cells of FillCellComboBox without the reset and leading entry, so that
// the cell part of FillFormComboBox keeps what was added before it.
void AddAllCells(HWND combo, bool namedOnly) {
  AddInteriorCells(combo, namedOnly);
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeWorldSpace, [&](QRNForm* form) -> uint32_t {
    // Both flags must stay false here. A reset would wipe the interiors and the worlds added
    // before, and a leading entry would be repeated for each world.
    QRNDialog::FillWorldSpaceCellComboBox(combo, static_cast<QRNWorldSpace*>(form), false, false, namedOnly);
    return 1;
  });
}

bool IsLiveReference(const QRNObjectREFR* reference) {
  return reference != nullptr && !reference->IsTemporary() && !reference->IsDeleted();
}

void AddReference(HWND combo, QRNObjectREFR* reference, bool isPlayer) {
  // A reference "GateRef" on base "IronGate" is shown as "GateRef (IronGate)". Without an own ID
  // and with form ID 0x1A2B it becomes "IronGate 00001A2B". For the player the base's ID is put in
  // single quotes.
  char text[kReferenceTextSize];
  const QRNForm* base = reference->GetBaseObject();
  const char* baseID = base != nullptr ? base->GetFormEditorID() : "";
  char basePart[kReferenceTextSize];
  // Long texts are cut to the buffer on purpose.
  if (std::snprintf(basePart, sizeof(basePart), isPlayer ? "'%s' " : "%s", baseID) < 0) basePart[0] = '\0';
  const int written = HasOwnEditorID(reference)
                          ? std::snprintf(text, sizeof(text), "%s (%s)", reference->GetFormEditorID(), basePart)
                          : std::snprintf(text, sizeof(text), "%s %08X", basePart, reference->GetFormID());
  // snprintf answers a negative number on an encoding error, and the buffer is then not to be
  // relied on. A text that was merely cut gives a positive count and stays.
  if (written < 0) text[0] = '\0';
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // The datum is the handle's value, not the reference's address, so a reader has to resolve it as
  // a handle and must not cast it to a form.
  ComboBoxAddItem(combo, text, Datum(static_cast<intptr_t>(handle.GetValue())), true);
}


// Combos of fixed choices carry codes, not forms, so they never get form
// editing: a right double click would open the code as a form.
void FillFixedCombo(HWND combo, const char* const* texts, int count) {
  if (combo == nullptr) return;
  Reset(combo);
  // The position in texts is the stored code, so inserting or reordering a text changes the code
  // of the entries after it.
  for (int i = 0; i < count; ++i) ComboBoxAddItem(combo, texts[i], Datum(i), true);
}

// Adds the listed forms of a type that pass test, keeping the common rules.
template <class Test>
void AddFormsOfTypeWhere(HWND combo, uint8_t formType, Test&& test) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(formType, [&](QRNForm* form) -> uint32_t {
    // test runs after IsListed and can rely on a form that is not null, not deleted and has an
    // editor ID.
    if (IsListed(form, nullptr, nullptr, nullptr) && test(form)) {
      ComboBoxAddItem(combo, form->GetFormEditorID(), form, true);
    }
    return 1;
  });
}

// The magic effects of the engine-wide effect list that have a full name and
// pass filter and pattern, shown by full name.
void AddMagicEffectsByFullName(HWND combo, FormFilterFunction filter, void* userData, const char* pattern) {
  for (EffectSetting* effect : ListEffectSettings(nullptr, false, 0, true)) {
    const char* fullName = effect != nullptr ? effect->GetFullName() : nullptr;
    // Effects without a full name are left out because the row would have no text.
    if (fullName == nullptr || fullName[0] == '\0') continue;
    if (filter != nullptr && !filter(effect, userData)) continue;
    // The row shows the full name, but the pattern is still compared with the effect's editor ID.
    if (!MatchesPattern(effect, pattern)) continue;
    ComboBoxAddItem(combo, fullName, effect, true);
  }
}

void FillSpellsWhere(HWND combo, bool reset, bool leading, bool (*test)(const SpellItem&)) {
  if (combo == nullptr) return;
  // With reset false the spells go behind the existing rows, so a caller can combine several
  // sources in one combo.
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  AddFormsOfTypeWhere(combo, kFormTypeSpell, [test](QRNForm* form) {
    const auto* spell = dynamic_cast<const SpellItem*>(form);
    // The cast answers null for a form that is not a SpellItem, which keeps test from being called
    // on it.
    return spell != nullptr && test(*spell);
  });
  EnableComboBoxFormEditing(combo);
}

constexpr uint32_t kFirstSkill = 6;
// Both bounds are inclusive, so FillSkills looks at 18 actor value indices, 6 to 23.
constexpr uint32_t kLastSkill = 23;

void FillSkills(HWND combo, bool leading, uint32_t requiredFlags) {
  if (combo == nullptr) return;
  Reset(combo);
  // The leading entry carries -1 here, not the 0 that most other fillers use.
  if (leading) AddLeading(combo, " NONE ", -1);
  for (uint32_t index = kFirstSkill; index <= kLastSkill; ++index) {
    const ActorValueInfo* info = GetActorValueInfo(index);
    if (info == nullptr || info->HasFlags(ActorValueInfo::kFlagHiddenFromLists)) continue;
    // requiredFlags 0 asks for nothing further, so FillSkillComboBox gets each skill that is not
    // hidden and has a name.
    if (requiredFlags != 0 && !info->HasFlags(requiredFlags)) continue;
    const char* name = GetActorValueName(index);
    if (name != nullptr) ComboBoxAddItem(combo, name, Datum(static_cast<intptr_t>(index)), true);
  }
}

}  // namespace

namespace QRNDialog {

void FillFormComboBox(HWND combo, uint8_t formType, bool reset, bool leading, FormFilterFunction filter,
                      void* userData, const char* leadingText, const char* pattern) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) {
    // leadingText has no effect for worldspaces and the three types below; their leading texts are
    // fixed.
    if (formType == kFormTypeWorldSpace) {
      AddLeading(combo, " Interiors ", 0);
    } else if (formType == 80 || formType == 89 || formType == 109) {
      AddLeading(combo, " DEFAULT ", 0);
    } else {
      char text[260];
      // A leadingText of "Any" becomes " Any "; a longer text is cut to 259 characters.
      std::snprintf(text, sizeof(text), " %s ", leadingText != nullptr ? leadingText : "NONE");
      AddLeading(combo, text, 0);
    }
  }
  if (formType == kFormTypeMagicEffect) {
    AddMagicEffectsByFullName(combo, filter, userData, pattern);
  } else if (formType == kFormTypeCELL) {
    // Cells are chosen by having an editor ID. The caller's filter and pattern are not passed on
    // to this step, and the idle branch below does not use them either.
    AddAllCells(combo, true);
  } else if (formType == kFormTypeIDLE) {
    // Idles are offered as their trees hold them.
    IdleTreeManagerDialog::AddTreeEntriesToComboBox(combo, false);
    // This is the one branch that returns early. Magic effects and cells go on to the type array
    // below, so an effect can be listed by full name and again by editor ID.
    EnableComboBoxFormEditing(combo);
    return;
  }
  AddFormsOfType(combo, formType, filter, userData, pattern);
  EnableComboBoxFormEditing(combo);
}

void FillFormComboBoxByTypes(HWND combo, bool leading, uint8_t formType, bool reset, FormFilterFunction filter,
                             void* userData, const char* pattern) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler != nullptr) {
    const uint32_t first = formType == 0 ? 0 : formType;
    // formType 0 stands for the whole range of types, any other value for just that type. The loop
    // counter is wider than uint8_t, so it can pass the last type without wrapping.
    const uint32_t last = formType == 0 ? kFormTypeCount - 1 : formType;
    for (uint32_t type = first; type <= last; ++type) {
      handler->ForEachFormOfType(static_cast<uint8_t>(type), [&](QRNForm* form) -> uint32_t {
        // Forms that are not objects are left out even when their type was asked for by number.
        if (form->IsObject() && IsListed(form, filter, userData, pattern)) {
          ComboBoxAddItem(combo, form->GetFormEditorID(), form, true);
        }
        return 1;
      });
    }
  }
  EnableComboBoxFormEditing(combo);
}

// NPCs and races get form editing even when their array is empty; keywords, locations and image
// space modifiers get it only when theirs holds a form.
void FillNPCComboBox(HWND combo, bool leading) { FillSimpleTypeCombo(combo, kFormTypeNPC_, leading, 0, false); }
void FillRaceComboBox(HWND combo, bool leading) { FillSimpleTypeCombo(combo, kFormTypeRace, leading, 0, false); }
void FillKeywordComboBox(HWND combo) { FillSimpleTypeCombo(combo, kFormTypeKYWD, false, 0, true); }
void FillLocationComboBox(HWND combo) { FillSimpleTypeCombo(combo, kFormTypeLocation, false, 0, true); }
void FillImageSpaceModifierComboBox(HWND combo) {
  // The leading entry carries -1 here, so a reader must not take a zero datum as the sign for no
  // choice.
  FillSimpleTypeCombo(combo, kFormTypeImageSpaceModifier, true, -1, true);
}

void FillSpellComboBox(HWND combo, bool reset, bool leading, const char* pattern) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  // The returned count is not used, so form editing is enabled whether or not a spell was found.
  AddFormsOfType(combo, kFormTypeSpell, nullptr, nullptr, pattern);
  EnableComboBoxFormEditing(combo);
}

void FillShoutComboBox(HWND combo, bool reset, bool leading, const char* pattern) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  AddFormsOfType(combo, kFormTypeShout, nullptr, nullptr, pattern);
  EnableComboBoxFormEditing(combo);
}

// Reserves room for count + 1 entries of 32 bytes.
static void ReserveEntries(HWND combo, uint32_t count) {
  // The extra entry leaves room for a leading one. A count of 100 reserves 101 entries and 3232
  // bytes of text. This is a reservation, not a limit: more rows can still be added.
  SendMessageA(combo, CB_INITSTORAGE, count + 1, static_cast<LPARAM>(count + 1) * 32);
}

void FillInteriorCellComboBox(HWND combo, bool leading) {
  if (combo == nullptr) return;
  Reset(combo);
  // Room has to be reserved before the rows are added to spare the combo repeated growing.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) ReserveEntries(combo, handler->GetInteriorCellCount());
  if (leading) AddLeading(combo, " NONE ", 0, false);
  // Unnamed interiors are included. Form editing is not enabled, although the rows carry cells.
  AddInteriorCells(combo, false);
}

// Also used by AddAllCells, once for each worldspace and without a reset. world is read without a
// null check, so callers must pass one.
void FillWorldSpaceCellComboBox(HWND combo, const QRNWorldSpace* world, bool reset, bool addNone, bool namedOnly) {
  if (combo == nullptr) return;
  if (reset) SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (addNone) {
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
    // A sorted combo may put the text anywhere, so the datum is set at the index the combo
    // answered. A negative answer means that no row was added.
    if (index >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), 0);
  }
  world->GetCellMap().ForEach([&](QRNObjectCELL* cell) {
    if (cell == nullptr || cell->IsDeleted()) return;
    // The cell's own editor ID decides; an unnamed one is shown as the cell names itself.
    const char* ownID = cell->QRNForm::GetFormEditorID();
    if (namedOnly && (ownID == nullptr || ownID[0] == '\0')) return;
    const char* editorID = cell->GetFormEditorID();
    QXString text;
    // The grid position tells apart cells that share a name. Grid -3, 7 with the ID "Farm" gives
    // "Farm (-3, 07)".
    text.Format("%s (%02i, %02i)", editorID != nullptr ? editorID : "", cell->GetGridX(), cell->GetGridY());
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(cell));
  });
}

void FillCellComboBox(HWND combo, bool leading, bool namedOnly) {
  if (combo == nullptr) return;
  Reset(combo);
  // The reservation covers all cells, deleted and unnamed ones included, so it may be larger than
  // what is listed.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) ReserveEntries(combo, handler->GetTotalCellCount());
  if (leading) AddLeading(combo, " NONE ", 0, false);
  AddAllCells(combo, namedOnly);
}

// The list is not cleared here or in FillFormListViewInOrder; a caller that wants fresh rows must
// empty it first.
void FillFormListView(HWND list, QRNForm* const* array, uint32_t count, FormFilterFunction filter, void* userData,
                      const char* pattern) {
  if (list == nullptr) return;
  if (array == nullptr) {
    // Without an array, a filter chooses from every form of the form-ID map.
    if (filter == nullptr) return;
    ForEachFormInFormIDMap([&](QRNForm* form) {
      // On this path deletion and missing editor IDs are not checked, so the filter has to reject
      // such forms itself.
      if (filter(form, userData) && MatchesPattern(form, pattern)) ListViewInsertCallbackItem(list, form, false, -1);
    });
    return;
  }
  FillFormListViewInOrder(list, array, count, nullptr, filter, userData, pattern);
}

void FillFormListViewInOrder(HWND list, QRNForm* const* array, uint32_t count, const uint32_t* order,
                             FormFilterFunction filter, void* userData, const char* pattern) {
  if (list == nullptr || array == nullptr) return;
  // The pattern is prepared once for every form; the forms are tested in
  // array order (the order they lie in memory), then listed in the order asked for.
  char preparedPattern[kPatternBufferSize];
  const bool anyName = pattern == nullptr || pattern[0] == '\0';
  if (!anyName) PrepareForWildcardMatch(pattern, preparedPattern, kPatternBufferSize);
  // The filter box's "*text*" is a plain search in each editor ID, in place.
  std::string literal;
  // preparedPattern is filled only when there is a pattern, so anyName must be tested before it is
  // read, here and in the loop.
  const bool isLiteral = !anyName && GetWildcardLiteral(preparedPattern, literal);
  // One flag for each array position separates testing from listing, so the filter runs once per
  // form whatever the order asks for.
  std::vector<uint8_t> listed(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    QRNForm* form = array[i];
    if (form == nullptr) continue;
    if (filter != nullptr && !filter(form, userData)) continue;
    if (isLiteral) {
      if (!HoldsWildcardLiteral(form->GetFormEditorID(), kPatternBufferSize - 1, literal)) continue;
    } else if (!anyName) {
      char preparedName[kPatternBufferSize];
      PrepareForWildcardMatch(form->GetFormEditorID(), preparedName, kPatternBufferSize);
      if (!WildcardMatchPrepared(preparedName, preparedPattern)) continue;
    }
    listed[i] = 1;
  }
  for (uint32_t k = 0; k < count; ++k) {
    // order must hold count entries. With order {2, 0, 1} and flags {1, 0, 1} the rows are
    // array[2] and then array[0].
    const uint32_t i = order != nullptr ? order[k] : k;
    // An index outside the array is skipped. One that appears twice in order gives two rows.
    if (i < count && listed[i] != 0) ListViewInsertCallbackItem(list, array[i], false, -1);
  }
}

void FillCellListView(HWND list, QRNWorldSpace* worldSpace, bool reset) {
  if (list == nullptr) return;
  // A null worldSpace selects the interiors.
  if (worldSpace != nullptr) {
    FillWorldSpaceCells(list, worldSpace, reset);
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetInteriorCellCount();
  if (reset) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(list, LVM_SETITEMCOUNT, count, 0);
  }
  for (uint32_t i = 0; i < count; ++i) {
    QRNObjectCELL* cell = handler->GetInteriorCellAt(i);
    // One interior is held back by its form ID. Deletion is not tested here, while the cell combos
    // do leave deleted cells out.
    if (cell != nullptr && cell->GetFormID() != kHiddenInteriorCellID) ListViewInsertCallbackItem(list, cell, false, -1);
  }
}

void FillReferenceComboBox(HWND combo, QRNObjectCELL* cell, ReferenceFilterFunction filter, QRNObjectREFR* context,
                           bool leading, bool reset) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  // context is handed to the filter unchanged, and a null filter lets every reference through.
  const auto passes = [&](QRNObjectREFR* reference) { return filter == nullptr || filter(reference, context); };
  const auto addFromCell = [&](QRNObjectCELL* from, bool namedOnly) {
    // A null cell adds nothing, which leaves the player as the only possible entry.
    if (from == nullptr) return;
    for (uint32_t i = 0; i < from->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = from->GetReferenceAt(i);
      // The player is skipped during the walk because it is added once at the end; otherwise it
      // would appear twice when it stands in the chosen cell.
      if (!IsLiveReference(reference) || reference->GetFormID() == kPlayerReferenceID) continue;
      if (namedOnly && (reference->GetFormTypeByte() != kFormTypeREFR || !HasOwnEditorID(reference))) continue;
      if (passes(reference)) AddReference(combo, reference, false);
    }
  };
  // kAllReferencesCell is a marker that is compared and not used as a cell, so this test must come
  // before anything reads cell.
  if (cell == kAllReferencesCell) {
    ForEachFormInFormIDMap([&](QRNForm* form) {
      if (form->GetFormTypeByte() != kFormTypeREFR || form->GetFormID() == kPlayerReferenceID) return;
      QRNObjectREFR* reference = form->AsReference();
      // Across all forms only references with an own editor ID are listed, while a single cell
      // also offers its unnamed ones.
      if (!IsLiveReference(reference) || !HasOwnEditorID(reference)) return;
      if (passes(reference)) AddReference(combo, reference, false);
    });
  } else {
    addFromCell(cell, false);
  }
  QRNForm* player = QRNForm::LookupByID(kPlayerReferenceID);
  QRNObjectREFR* playerReference = player != nullptr ? player->AsReference() : nullptr;
  // The player has to pass the caller's filter too, but it is offered whichever cell was asked
  // for.
  if (IsLiveReference(playerReference) && passes(playerReference)) AddReference(combo, playerReference, true);
  // No form editing: the entries carry reference handles, not forms.
}

void FillEnchantmentComboBox(HWND combo, bool leading, const std::function<bool(const QRNForm*)>& validate) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeEnchantment, [&](QRNForm* form) -> uint32_t {
    // An empty validate lists no enchantment at all, the opposite of a null filter in the other
    // fillers. The usual tests for deletion and name are left to validate as well.
    if (validate && validate(form)) ComboBoxAddItem(combo, form->GetFormEditorID(), form, true);
    return 1;
  });
  if (handler->GetFormCount(kFormTypeEnchantment) > 0) EnableComboBoxFormEditing(combo);
}

void FillMagicEffectAndWordComboBox(HWND combo) {
  if (combo == nullptr) return;
  // This call resets the combo, so it has to come first; the words of power are then added behind
  // the effects.
  FillFormComboBox(combo, kFormTypeMagicEffect, true, false, nullptr, nullptr, nullptr, nullptr);
  AddFormsOfType(combo, kFormTypeWordOfPower, nullptr, nullptr, nullptr);
  EnableComboBoxFormEditing(combo);
}

void FillObjectTypeComboBox(HWND combo, bool leading) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  // The visitor is a local type that cannot see the function's variables, so the combo is handed
  // over in m_combo and must be set before the visit starts.
  struct Visitor : IFormFactory::IFactoryVisitor {
    HWND m_combo = nullptr;
    uint32_t Visit(IFormFactory* factory) override {
      const uint32_t category = factory->GetObjectCategory();
      const char* name = factory->GetObjectName();
      // Factories without a name or above the last category are passed over. The datum is the
      // category itself, not the row's position.
      if (category <= kLastObjectCategory && name != nullptr) {
        ComboBoxAddItem(m_combo, name, Datum(static_cast<intptr_t>(category)), true);
      }
      return 1;
    }
  } visitor;
  visitor.m_combo = combo;
  IFormFactory::VisitObjectFactories(visitor);
}

void FillCrimeTypeComboBox(HWND combo) {
  if (combo == nullptr) return;
  Reset(combo);
  AddLeading(combo, " ANY ", 0);
  for (int32_t i = 0; i < kCrimeTypeCount; ++i) {
    const char* name = GetCrimeTypeName(i);
    // The type's number is stored, so a type without a name leaves a gap and does not shift the
    // ones after it.
    if (name != nullptr) ComboBoxAddItem(combo, name, Datum(i), true);
  }
}

void FillAxisComboBox(HWND combo) {
  if (combo == nullptr) return;
  Reset(combo);
  // The datum is the letter's character code: 88 for X, 89 for Y and 90 for Z.
  for (const char* axis : {"X", "Y", "Z"}) ComboBoxAddItem(combo, axis, Datum(axis[0]), true);
}

void FillSexComboBox(HWND combo) {
  static const char* const kTexts[] = {"Male", "女性"};
  // The stored codes are 0 and 1 in the order of the array.
  FillFixedCombo(combo, kTexts, 2);
}

void FillUsageComboBox(HWND combo) {
  static const char* const kTexts[] = {"Normal Usage", "蓄力攻击", "Bash", "Lockpick Success", "Lockpick Broken"};
  // The count must match the array's length, since FillFixedCombo reads exactly that many texts.
  // The codes run from 0 to 4.
  FillFixedCombo(combo, kTexts, 5);
}

void FillActionComboBox(HWND combo, bool leading) {
  // The first twelve actions, "Unarmed Attack" to "Player Death".
  constexpr uint32_t kListedActions = 12;
  if (combo == nullptr) return;
  // There is no reset in this filler: the entries are added behind what the combo already holds,
  // so a caller that refills it must clear it first.
  if (leading) AddLeading(combo, " NONE ", 0);
  for (uint32_t i = 0; i < kListedActions; ++i) {
    const char* name = GetActionName(i);
    if (name[0] != '\0') ComboBoxAddItem(combo, name, Datum(intptr_t(i)), true);
  }
}

void FillInventoryItemComboBox(HWND combo, bool leading) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    // Rows are added type by type in ascending type order, and the combo is reset just once before
    // the loop.
    if (IsInventoryItemType(static_cast<uint8_t>(type))) {
      AddFormsOfType(combo, static_cast<uint8_t>(type), nullptr, nullptr, nullptr);
    }
  }
  EnableComboBoxFormEditing(combo);
}

void FillScriptComboBox(HWND combo, bool leading, bool questScripts, bool effectScripts) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  AddFormsOfTypeWhere(combo, kFormTypeSCPT, [&](QRNForm* form) {
    const auto* script = dynamic_cast<const QRNScript*>(form);
    if (script == nullptr) return false;
    // questScripts is tested first, so with both flags set only quest scripts are listed. With
    // neither set the combo gets the scripts that are of neither kind.
    if (questScripts) return script->IsQuestScript();
    if (effectScripts) return script->IsMagicEffectScript();
    return !script->IsQuestScript() && !script->IsMagicEffectScript();
  });
  EnableComboBoxFormEditing(combo);
}

void FillEnchantmentComboBoxForObject(HWND combo, bool leading, const QRNForm* object) {
  // The functor carries the object along and becomes the validate function, which brings its own
  // tests for deletion and editor ID.
  FillEnchantmentComboBox(combo, leading, IsValidEnchantmentForObjectFunctor(object));
}

void FillMagicItemComboBox(HWND combo, bool leading, bool skipEnchantments) {
  if (combo == nullptr) return;
  Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  if (!skipEnchantments) {
    AddFormsOfTypeWhere(combo, kFormTypeEnchantment, [](QRNForm* form) {
      const auto* enchantment = dynamic_cast<const EnchantmentItem*>(form);
      // Enchantments must match in casting type and delivery, whereas the spells below are tested
      // for delivery alone.
      return enchantment != nullptr && enchantment->GetCastingType() == 1 && enchantment->GetDelivery() == 1;
    });
  }
  AddFormsOfTypeWhere(combo, kFormTypeSpell, [](QRNForm* form) {
    const auto* spell = dynamic_cast<const SpellItem*>(form);
    return spell != nullptr && spell->GetDelivery() == 1;
  });
  EnableComboBoxFormEditing(combo);
}

void FillSpellType4ComboBox(HWND combo, bool reset, bool leading) {
  // The lambda captures nothing, so it converts to the plain function pointer that FillSpellsWhere
  // takes. A test that needs a captured value would not fit.
  FillSpellsWhere(combo, reset, leading, [](const SpellItem& spell) { return spell.GetSpellType() == 4; });
}

void FillSpellDelivery0ComboBox(HWND combo, bool reset, bool leading) {
  FillSpellsWhere(combo, reset, leading, [](const SpellItem& spell) { return spell.GetDelivery() == 0; });
}

void FillQuestStageComboBox(HWND combo, const QRNQuest* quest) {
  if (combo == nullptr) return;
  Reset(combo);
  const uint32_t count = quest != nullptr ? quest->GetStageCount() : 0;
  // The leading entry appears only when there is nothing to choose, for a null quest or one
  // without stages.
  if (count == 0) AddLeading(combo, " NONE ", 0);
  for (uint32_t position = 0; position < count; ++position) {
    const int32_t index = quest->GetStageAt(position)->GetIndex();
    char text[16];
    std::snprintf(text, sizeof(text), "%d", index);
    // The datum is the stage's own index, not its position: stages 10, 20 and 30 carry 10, 20 and
    // 30.
    ComboBoxAddItem(combo, text, Datum(index), true);
  }
}

void FillActorValueComboBox(HWND combo, bool reset, bool leading) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
    const ActorValueInfo* info = GetActorValueInfo(index);
    if (info == nullptr || info->HasFlags(ActorValueInfo::kFlagHiddenFromLists)) continue;
    // Hidden values are skipped without renumbering, so the datum remains the actor value's index
    // and differs from the row number after a gap.
    ComboBoxAddItem(combo, info->GetStoredName(), Datum(static_cast<intptr_t>(index)), true);
  }
}

int FillActorValueEnumComboBox(HWND combo, uint32_t actorValue, bool reset, bool leading) {
  if (combo == nullptr) return 0;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  const ActorValueInfo* info = GetActorValueInfo(actorValue);
  // By now the reset and the leading entry have been carried out, so an answer of 0 can still
  // leave a changed combo.
  if (info == nullptr || !info->HasFlags(ActorValueInfo::kFlagHasEnumeration)) return 0;
  const uint32_t count = info->GetEnumerationCount();
  for (uint32_t position = 0; position < count; ++position) {
    ComboBoxAddItem(combo, info->GetEnumerationText(position), Datum(static_cast<intptr_t>(position)), true);
  }
  // The leading entry is not part of this count, so the combo may hold one row more than the
  // answer says.
  return static_cast<int>(count);
}

void FillSkillComboBox(HWND combo, bool leading) { FillSkills(combo, leading, 0); }

// Lists the same index range as FillSkillComboBox, narrowed to the values that carry the magic
// skill flag.
void FillMagicSkillComboBox(HWND combo, bool leading) { FillSkills(combo, leading, ActorValueInfo::kFlagMagicSkill); }

void FillActorValueRangeComboBox(HWND combo, bool reset, bool leading, ActorValueRange range) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", -1);
  // The resistances are indices 39 to 44, six values; any other range gives 46 to 52, seven
  // values. Both ends are inclusive, and unlike in FillSkills the hidden flag is not looked at.
  const uint32_t first = range == ActorValueRange::kResistances ? 39 : 46;
  const uint32_t last = range == ActorValueRange::kResistances ? 44 : 52;
  for (uint32_t index = first; index <= last; ++index) {
    const char* name = GetActorValueStoredName(index);
    if (name != nullptr) ComboBoxAddItem(combo, name, Datum(static_cast<intptr_t>(index)), true);
  }
}

void FillMiscStatComboBox(HWND combo, bool reset, bool leading) {
  if (combo == nullptr) return;
  if (reset) Reset(combo);
  if (leading) AddLeading(combo, " NONE ", 0);
  struct Visitor : MiscStatManager::IMiscStatVisitor {
    HWND m_combo = nullptr;
    uint32_t Visit(const char* name, const char*, uint32_t, uint32_t, bool) override {
      uint32_t crc = 0;
      // The datum is the checksum of the name exactly as written, so changing a name's spelling or
      // case changes the datum that identifies it.
      CalculateCRC32ForString(crc, name, CRC32StringMode::AsIs);
      ComboBoxAddItem(m_combo, name, Datum(static_cast<intptr_t>(crc)), true);
      return 1;
    }
  } visitor;
  visitor.m_combo = combo;
  MiscStatManager::ForEach(visitor);
}

// Applies the filter and then the pattern to a single value. The hidden flag is not tested here,
// so a caller that wants such values left out must do it in the filter.
bool IsActorValueVisible(ActorValueInfo* info, FormFilterFunction filter, void* userData, const char* pattern) {
  if (info == nullptr) return false;
  if (filter != nullptr && !filter(info, userData)) return false;
  return MatchesPattern(info, pattern);
}

void AddFormToComboBoxPair(QRNForm* form, HWND first, HWND second) {
  // Both combos receive the same form or neither does, so the pair keeps the same set of forms
  // when it is filled through this function.
  if (form == nullptr || !form->IsBoundObject()) return;
  ComboBoxAddItem(first, form->GetFormEditorID(), form, false);
  ComboBoxAddItem(second, form->GetFormEditorID(), form, false);
}

}  // namespace QRNDialog


bool EnchantmentComboBoxValidationFunctor::operator()(const QRNForm* form) const {
  return form != nullptr && !form->IsDeleted() && HasEditorID(form);
}

bool IsValidEnchantmentForObjectFunctor::operator()(const QRNForm* form) const {
  // The cast answers null for a null form as well as for another type, so the test below also
  // covers the later uses of form. Its order must be kept for that reason.
  const auto* enchantment = dynamic_cast<const EnchantmentItem*>(form);
  return enchantment != nullptr && enchantment->IsValidForObject(m_object) && !form->IsDeleted() && HasEditorID(form);
}
