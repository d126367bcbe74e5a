/*
 * Loads an EffectSetting into its dialog, keeps dependent controls in step while the user edits,
 * and writes the result back through static handlers that Install registers. SetFormDialog fills
 * the controls, HandleMessage reacts to commands and notifications, GetFormDialog reads everything
 * back and CloseFormDialog drops the conditions panel's state. The archetype's table entry decides
 * what the two associated combos hold, so filling, reading and opening must agree on that layout.
 * Counter effects live in the list view's rows until GetFormDialog stores them, whereas archetype,
 * casting type and delivery reach the form as soon as their combos change.
 */
#include "Mondrel/QRNForms/Magic/EffectSetting_Editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QRNShared/misc/GameSettingCollection.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = EffectSettingEditor;

// The window filled last, or null. SetFormDialog sets it, and CloseFormDialog clears it only for
// that same window.
HWND s_openDialog = nullptr;

// Combo item data are pointers, so plain numbers travel in them by cast. Going through intptr_t
// keeps the sign, and -1 comes back from DatumValue as -1.
void* Datum(intptr_t value) { return reinterpret_cast<void*>(value); }
intptr_t DatumValue(void* data) { return reinterpret_cast<intptr_t>(data); }

// Ties a check box to one flag bit. Filling and reading walk the same table, so a box added there
// works in both directions.
struct FlagBox {
  int m_control;
  uint32_t m_flag;
};
// A bit without a row here, such as 0x2000, has no box and passes through a save unchanged,
// because ReadFlagControls starts from the form's current flags.
constexpr FlagBox kFlagBoxes[] = {
    {1008, 0x1},       {1010, 0x2},       {1009, 0x4},        {1014, 0x8},        {1030, 0x10},     {1015, 0x100},
    {1016, 0x200},     {1017, 0x400},     {1018, 0x800},      {1012, 0x1000},     {1029, 0x4000},   {1031, 0x8000},
    {1026, 0x20000},   {1013, 0x200000},  {1023, 0x400000},   {1028, 0x4000000},  {1027, 0x8000000}, {1025, 0x10000000},
};

// The plain form combos and the reference each one edits.
struct FormCombo {
  int m_control;
  EffectSetting::Reference m_reference;
  uint8_t m_formType;
};
// This table serves filling only. GetFormDialog reads each of these combos by its own statement,
// so a new row needs a matching read there or the user's choice is lost.
constexpr FormCombo kFormCombos[] = {
    {Editor::kCastingLightCombo, EffectSetting::kCastingLight, kFormTypeLIGH},
    {Editor::kExplosionCombo, EffectSetting::kExplosion, kFormTypeEXPL},
    {Editor::kPerkCombo, EffectSetting::kPerk, kFormTypePERK},
    {Editor::kImpactDataSetCombo, EffectSetting::kImpactDataSet, kFormTypeIPDS},
    {Editor::kImageSpaceModifierCombo, EffectSetting::kImageSpaceModifier, kFormTypeIMAD},
    {Editor::kDualCastCombo, EffectSetting::kDualCastData, kFormTypeDUAL},
};

// The position in the array is the casting type number stored in the form. FillCastingTypeCombo
// loops over exactly three, so settings and defaults must keep the same length and order.
constexpr const char* kCastingTypeSettings[] = {"sMagicConstantEffect", "sMagicFireAndForget", "sMagicConcentration"};
constexpr const char* kCastingTypeDefaults[] = {"Constant Effect", "Fire and Forget", "Concentration"};
// The position is the delivery number. Number 4, the target location, is the one that enables the
// snap-to-navmesh box.
constexpr const char* kDeliverySettings[] = {"sMagicDeliverySelf", "sMagicDeliveryTouch", "sMagicDeliveryAimed",
                                             "sMagicDeliveryTargetActor", "sMagicDeliveryTargetLocation"};
constexpr const char* kDeliveryDefaults[] = {"Self", "Contact", "Aimed", "Target Actor", "Target Location"};
// The position is the stored sound level, and GetFormDialog falls back to 1, "Normal", when
// nothing is selected.
constexpr const char* kSoundLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};

// The game setting's current text, else its default.
const char* SettingText(const char* name, const char* fallback) {
  // The collection, the setting and its string can each be missing, and every such case ends at
  // the fallback.
  if (GameSettingCollection* settings = GameSettingCollection::GetSingleton()) {
    if (const Setting* setting = settings->Find(name)) {
      if (setting->GetString() != nullptr) return setting->GetString();
    }
  }
  return fallback;
}

void ResetCombo(HWND combo) {
  if (combo != nullptr) SendMessageA(combo, CB_RESETCONTENT, 0, 0);
}

// Selects data, else the first entry.
void SelectOrFirst(HWND combo, void* data) {
  if (combo == nullptr) return;
  // A value that is not listed shows as the first entry, and reading the dialog later stores that
  // entry. Use SelectIfListed where an unlisted value has to survive.
  if (ComboBoxSelectByData(combo, data) < 0) ComboBoxSetCurSel(combo, 0);
}

// Selects data in combo, or nothing when it is not listed.
void SelectIfListed(HWND combo, void* data) {
  // A failed search reaches CB_SETCURSEL as a negative index, which clears the selection.
  if (combo != nullptr) SendMessageA(combo, CB_SETCURSEL, WPARAM(ComboBoxFindData(combo, data)), 0);
}

// CB_GETCURSEL answers CB_ERR, which is -1, when no entry is selected.
bool HasSelection(HWND combo) { return combo != nullptr && SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0; }

// The actor value combos start with " NONE " (-1): a datum of -1 reads like the
// combo's error value, so the first entry stands for none by its place.
void SelectActorValue(HWND combo, int32_t value) {
  if (combo == nullptr) return;
  // Negative values skip the search altogether, and a value that is not listed also ends at " NONE
  // ".
  if (value < 0 || ComboBoxSelectByData(combo, Datum(value)) < 0) ComboBoxSetCurSel(combo, 0);
}

// -1 for " NONE ", fallback when nothing is selected.
int32_t SelectedActorValue(HWND combo, int32_t fallback) {
  const int index = combo != nullptr ? int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
  if (index < 0) return fallback;
  // The place decides, not the datum: index 0 gives -1 without a look at its data, while an entry
  // at index 3 with datum 24 gives 24. " NONE " must therefore stay the first entry of every combo
  // read this way.
  if (index == 0) return -1;
  return int32_t(DatumValue(ComboBoxGetItemData(combo, index)));
}

// " NONE " (-1) and every actor value not hidden from lists, by stored name.
void FillActorValues(HWND combo) {
  // Entries are only appended, so callers clear the combo first.
  ComboBoxAddItem(combo, " NONE ", Datum(-1), true);
  for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
    const ActorValueInfo* info = GetActorValueInfo(index);
    // Skipped values do not shift the others, because each entry carries its actor value index as
    // data instead of relying on its position.
    if (info == nullptr || info->HasFlags(ActorValueInfo::kFlagHiddenFromLists)) continue;
    ComboBoxAddItem(combo, info->GetStoredName(), Datum(intptr_t(index)), true);
  }
}

// Filter callback for FillFormComboBox. The wanted art type arrives packed in userData by Datum,
// and a form that is no art object fails the cast and is left out.
bool IsArtOfType(QRNForm* form, void* userData) {
  const auto* art = dynamic_cast<const VLTArtObject*>(form);
  return art != nullptr && art->GetArtType() == uint32_t(DatumValue(userData));
}

// Lists only art of the given type, so a selected art of another type is not found and the combo
// shows its first entry.
void FillArtCombo(HWND combo, uint32_t artType, QRNForm* selected) {
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeARTO, true, true, &IsArtOfType, Datum(intptr_t(artType)), nullptr,
                              nullptr);
  SelectOrFirst(combo, selected);
}

// Lists every form of the type without a filter. A null combo is ignored, so callers can pass
// GetDlgItem's result straight in.
void FillTypedCombo(HWND combo, uint8_t formType, QRNForm* selected) {
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, formType, true, true, nullptr, nullptr, nullptr, nullptr);
  SelectOrFirst(combo, selected);
}

// Fits IsCloakSpell to the filter signature; the user data is unused.
bool IsCloakSpellEntry(QRNForm* form, void*) { return IsCloakSpell(form); }

// NPCs with an editor ID that may be summoned (actor base flag 0x4000).
bool IsSummonableNPCEntry(QRNForm* form, void*) {
  const auto* actor = form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNActorBaseData*>(form)
                                                                                : nullptr;
  const char* editorID = form != nullptr ? form->GetFormEditorID() : nullptr;
  return actor != nullptr && editorID != nullptr && editorID[0] != '\0' &&
         (actor->GetFlags() & QRNActorBaseData::kSummonable) != 0;
}

// The associated form's list: scripts by the script combo, spells only the
// cloak spells, NPCs only the summonable ones, other types every form of the type.
void FillAssociatedForms(HWND combo, uint8_t formType, QRNForm* selected) {
  if (formType == kFormTypeSCPT) {
    QRNDialog::FillScriptComboBox(combo, true, false, false);
    SelectOrFirst(combo, selected);
    return;
  }
  // A null combo skips this branch and ends in FillTypedCombo, which returns at once.
  if (combo != nullptr && (formType == kFormTypeSPEL || formType == kFormTypeNPC_)) {
    QRNDialog::FillFormComboBox(combo, formType, true, true,
                                formType == kFormTypeSPEL ? &IsCloakSpellEntry : &IsSummonableNPCEntry, nullptr,
                                nullptr, nullptr);
    SelectOrFirst(combo, selected);
    return;
  }
  FillTypedCombo(combo, formType, selected);
}

// The entry can be null. Callers then treat the archetype as having no associated form and no
// actor value to choose.
const EffectArchetype* ArchetypeOf(uint32_t archetype) { return EffectSetting::GetArchetypeEntry(archetype); }

// The combo that lists the archetype's associated forms, or 0.
int AssociatedFormCombo(uint32_t archetype) {
  // Must mirror the layout made by FillAssociatedControls. An actor value the user may choose
  // (flag set, fixed value -1) takes the first combo and pushes the forms into the second. With a
  // fixed actor value or none, the forms are in the first.
  const EffectArchetype* entry = ArchetypeOf(archetype);
  if (entry == nullptr || entry->m_formType == 0) return 0;
  if ((entry->m_flags & EffectSetting::kArchetypeUsesActorValue) != 0 && entry->m_fixedActorValue == -1) {
    // With this archetype both combos list actor values. Their data are numbers, which must never
    // be cast to form pointers, hence 0.
    return archetype == EffectSetting::kArchetypeDualValueModifier ? 0 : Editor::kAssociatedCombo2;
  }
  return Editor::kAssociatedCombo1;
}

// Depends on the archetype alone, not on whether a form is selected; a click with nothing selected
// opens nothing.
void EnableOpenButton(EffectSetting* form, HWND window) {
  const EffectArchetype* entry = ArchetypeOf(form->GetArchetype());
  EnableDlgItem(window, Editor::kOpenAssociatedButton, entry != nullptr && entry->m_formType != 0);
}

// ---- Counter effects ----

QRNForm* EditedForm(EffectSetting* form) {
  QRNForm* stored = form->GetFormID() != 0 ? QRNForm::LookupByID(form->GetFormID()) : nullptr;
  return stored != nullptr ? stored : form;
}

// Collects the effects in the order the rows are shown, dropping rows without one. As
// GetFormDialog saves from this, sorting the list also changes the stored order.
std::vector<EffectSetting*> CounterRows(HWND list) {
  std::vector<EffectSetting*> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    if (auto* effect = static_cast<EffectSetting*>(ListViewGetItemData(list, row))) rows.push_back(effect);
  }
  return rows;
}

// The list's user data holds the sort state: the magnitude is the column counted from 1, a
// negative sign means descending, and 0 means not yet set and reads as 1. Counting from 0 would
// leave the first column without a sign.
int32_t SortValue(HWND list) {
  const auto value = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  return value != 0 ? value : 1;
}

// Refills the counter list with rows in its sort order (editor ID, or form ID for the second column).
void FillCounterRows(HWND list, std::vector<EffectSetting*> rows) {
  const int32_t sortValue = SortValue(list);
  const int32_t column = sortValue < 0 ? -sortValue : sortValue;
  // Descending order flips the comparison instead of negating the result, so equal rows compare
  // false both ways, as std::stable_sort requires, and keep their relative order.
  std::stable_sort(rows.begin(), rows.end(), [&](EffectSetting* a, EffectSetting* b) {
    int order = column == 2 ? (a->GetFormID() < b->GetFormID() ? -1 : a->GetFormID() > b->GetFormID() ? 1 : 0)
                            : strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
    return sortValue < 0 ? order > 0 : order < 0;
  });
  // Clearing also discards the item data. That is harmless here because the caller collected the
  // effects into rows beforehand.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (EffectSetting* effect : rows) {
    const int row = ListViewInsertTextItem(list, effect->GetFormEditorID(), -1, 0, effect);
    char id[16];
    // Eight hex digits, two brackets and the terminator take 11 of the 16 bytes; ID 0x1A2B gives
    // "(00001A2B)".
    std::snprintf(id, sizeof id, "(%08X)", effect->GetFormID());
    ListViewSetItemText(list, id, row, 1);
  }
}

void SetupCounterList(HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Deletes the first column until the message fails, so setting up the same list again does not
  // double its columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The first argument is the mask of styles to change, so other extended styles of the list are
  // left alone.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  ListViewInsertColumn(list, 0, "EditorID", 120, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "NumericID", 70, LVCFMT_LEFT);
  // Resets the sort to ascending editor ID. Fill the rows after this call, since it also empties
  // the list.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

// The combo shows the full name, or the editor ID when the name is missing or empty, while the
// counter list shows the editor ID. The effect pointer is the item data in both, which lets
// entries move between them.
void AddCandidate(HWND combo, EffectSetting* effect) {
  const char* name = effect->GetFullName();
  ComboBoxAddItem(combo, name != nullptr && name[0] != '\0' ? name : effect->GetFormEditorID(), effect, true);
}

// Combo and button change together, so the button is live only while there is a candidate to add.
void EnableCandidates(HWND window, bool enable) {
  EnableDlgItem(window, Editor::kCandidateCombo, enable);
  EnableDlgItem(window, Editor::kAddCounterButton, enable);
}

void FillCandidates(EffectSetting* form, HWND window, const std::vector<EffectSetting*>& counters) {
  HWND combo = GetDlgItem(window, Editor::kCandidateCombo);
  if (combo == nullptr) return;
  ResetCombo(combo);
  // Left out are the effects that are already counters, the edited object and the form registered
  // under its ID. Excluding just the edited object would offer the effect as its own counter when
  // the two differ.
  std::vector<EffectSetting*> except = counters;
  except.push_back(form);
  if (auto* stored = dynamic_cast<EffectSetting*>(EditedForm(form))) except.push_back(stored);
  for (EffectSetting* effect : ListEffectSettingsExcept(except, true)) {
    if (effect != nullptr) AddCandidate(combo, effect);
  }
  const bool any = SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0;
  if (any) ComboBoxSetCurSel(combo, 0);
  EnableCandidates(window, any);
}

// Returns true when the notification is used up, and out is set only then. On false the caller
// passes the message on to the conditions panel and the base form.
bool HandleCounterNotify(HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_COLUMNCLICK: {
      // Clicking the second header gives column 2: the state becomes 2, the next click makes it -2
      // and a third makes it 2 again. A click on another header starts ascending.
      const int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(SortValue(list) == column ? -column : column));
      FillCounterRows(list, CounterRows(list));
      out = 0;
      return true;
    }
    case NM_RCLICK: {
      // Without a selected row there is nothing the menu could act on, so the notification is
      // passed on.
      if (ListViewGetSelectedIndex(list) < 0) return false;
      if (!QRNDialog::TrackPopupMenuAtCursor(window, Editor::kCounterMenu)) return false;
      out = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Must run before an EffectSetting dialog opens, or the form class has no pointers to these
// handlers.
void EffectSettingEditor::Install() {
  EffectSetting::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  EffectSetting::SetDialogFunctions(functions);
}

HWND EffectSettingEditor::GetOpenDialog() { return s_openDialog; }

void EffectSettingEditor::FillCastingTypeCombo(HWND combo) {
  if (combo == nullptr) return;
  ResetCombo(combo);
  for (intptr_t type = 0; type < 3; ++type) {
    // The type number is the item data, so selecting and reading do not depend on the entry's
    // place in the list.
    ComboBoxAddItem(combo, SettingText(kCastingTypeSettings[type], kCastingTypeDefaults[type]), Datum(type), true);
  }
}

void EffectSettingEditor::FillDeliveryCombo(HWND combo) {
  if (combo == nullptr) return;
  ResetCombo(combo);
  for (intptr_t delivery = 0; delivery < 5; ++delivery) {
    ComboBoxAddItem(combo, SettingText(kDeliverySettings[delivery], kDeliveryDefaults[delivery]), Datum(delivery),
                    true);
  }
}

// Rebuilds both associated combos from the form's archetype, so the form must already hold the new
// one. There are three layouts: a free actor value first with an optional second list, a fixed
// actor value with forms or just its name, or forms alone. AssociatedFormCombo and
// ReadAssociatedControls rely on the same split.
void EffectSettingEditor::FillAssociatedControls(EffectSetting* form, HWND window) {
  HWND first = GetDlgItem(window, kAssociatedCombo1);
  HWND second = GetDlgItem(window, kAssociatedCombo2);
  ResetCombo(first);
  ResetCombo(second);
  const uint32_t archetype = form->GetArchetype();
  const EffectArchetype* entry = ArchetypeOf(archetype);
  const uint32_t flags = entry != nullptr ? entry->m_flags : 0;
  const uint8_t formType = entry != nullptr ? entry->m_formType : 0;
  QRNForm* associated = form->GetReference(EffectSetting::kAssociatedForm);
  bool enableFirst = false;
  bool enableSecond = false;
  // A set flag implies a non-null entry, because flags is 0 without one; that makes the
  // dereference here and in the next branch valid.
  if ((flags & EffectSetting::kArchetypeUsesActorValue) != 0 && entry->m_fixedActorValue == -1) {
    FillActorValues(first);
    SelectActorValue(first, form->GetPrimaryActorValue());
    enableFirst = true;
    if (archetype == EffectSetting::kArchetypeDualValueModifier) {
      FillActorValues(second);
      SelectActorValue(second, form->GetSecondActorValue());
      enableSecond = true;
    } else if (formType != 0) {
      FillAssociatedForms(second, formType, associated);
      enableSecond = true;
    }
  } else if ((flags & EffectSetting::kArchetypeUsesActorValue) != 0) {
    // Filling writes to the form here: the archetype dictates the value and the user has no
    // control to choose it.
    form->SetPrimaryActorValue(entry->m_fixedActorValue);
    if (formType != 0) {
      FillAssociatedForms(first, formType, associated);
      enableFirst = true;
    } else {
      const ActorValueInfo* info = GetActorValueInfo(uint32_t(entry->m_fixedActorValue));
      // Shows the fixed value's name for information only. enableFirst stays false, so the combo
      // is disabled.
      ComboBoxAddItem(first, info != nullptr ? info->GetStoredName() : "", Datum(entry->m_fixedActorValue), true);
      ComboBoxSetCurSel(first, 0);
    }
  } else if (formType != 0) {
    FillAssociatedForms(first, formType, associated);
    enableFirst = true;
  }
  // Both states are set on every call, because the previous archetype may have left either combo
  // enabled.
  EnableDlgItem(window, kAssociatedCombo1, enableFirst);
  EnableDlgItem(window, kAssociatedCombo2, enableSecond);
  // Has to come last, since it reads the selection just made in the second combo.
  UpdateSecondWeightControl(form, window);
}

void EffectSettingEditor::UpdateSecondWeightControl(EffectSetting* form, HWND window) {
  if (form->GetArchetype() != EffectSetting::kArchetypeDualValueModifier) {
    SetDlgItemTextA(window, kSecondWeightEdit, "");
    EnableDlgItem(window, kSecondWeightEdit, false);
    return;
  }
  HWND second = GetDlgItem(window, kAssociatedCombo2);
  // No selection counts as " NONE " too, because the fallback passed is -1.
  const bool none = SelectedActorValue(second, -1) == -1;
  if (none) {
    SetDlgItemFloat(window, kSecondWeightEdit, 0.0f, 4);
    EnableDlgItem(window, kSecondWeightEdit, false);
    return;
  }
  EnableDlgItem(window, kSecondWeightEdit, true);
  // Only a zero field is refilled, so a typed weight survives a switch from one actor value to
  // another. With 0.5 stored, choosing " NONE " shows 0, and choosing a value again brings back
  // 0.5.
  if (GetDlgItemFloat(window, kSecondWeightEdit) == 0.0f) {
    SetDlgItemFloat(window, kSecondWeightEdit, form->GetData().m_secondActorValueWeight, 4);
  }
}

// Interprets the combos by the form's archetype, so that archetype must be the one they were last
// filled for. Otherwise an actor value number could be taken for a form pointer.
void EffectSettingEditor::ReadAssociatedControls(EffectSetting* form, HWND window) {
  const uint32_t archetype = form->GetArchetype();
  const EffectArchetype* entry = ArchetypeOf(archetype);
  HWND first = GetDlgItem(window, kAssociatedCombo1);
  HWND second = GetDlgItem(window, kAssociatedCombo2);
  if (entry != nullptr && (entry->m_flags & EffectSetting::kArchetypeUsesActorValue) != 0 &&
      entry->m_fixedActorValue == -1) {
    // With nothing selected the form keeps its present value.
    form->SetPrimaryActorValue(SelectedActorValue(first, form->GetPrimaryActorValue()));
  } else if (entry != nullptr) {
    // Also runs for archetypes that use no actor value, which then get whatever fixed value their
    // entry holds.
    form->SetPrimaryActorValue(entry->m_fixedActorValue);
  }
  if (archetype == EffectSetting::kArchetypeDualValueModifier) {
    form->SetSecondActorValue(SelectedActorValue(second, -1));
    form->SetSecondActorValueWeight(GetDlgItemFloat(window, kSecondWeightEdit));
  } else {
    form->SetSecondActorValue(-1);
  }
  // Runs after the weight was read, so a weight left in the edit is dropped when there is no
  // second actor value.
  if (form->GetSecondActorValue() == -1) form->SetSecondActorValueWeight(0.0f);
  const int formCombo = AssociatedFormCombo(archetype);
  HWND combo = formCombo != 0 ? GetDlgItem(window, formCombo) : nullptr;
  // An archetype without a form combo stores null, so the form chosen under an earlier archetype
  // does not linger.
  form->SetReference(EffectSetting::kAssociatedForm,
                     combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr);
}

void EffectSettingEditor::FillFlagControls(EffectSetting* form, HWND window) {
  const uint32_t flags = form->GetFlags();
  for (const FlagBox& box : kFlagBoxes) {
    CheckDlgButton(window, box.m_control, (flags & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(window, box.m_control, true);
  }
  // Must follow the loop, which enables every box in the table and could undo this.
  EnableDlgItem(window, kSnapToNavmeshCheck, form->GetDelivery() == 4);
}

void EffectSettingEditor::ReadFlagControls(EffectSetting* form, HWND window) {
  uint32_t flags = form->GetFlags();
  for (const FlagBox& box : kFlagBoxes) {
    // Only bits with a box change. With flags 0x2003, box 0x1 checked and box 0x2 cleared, the
    // result is 0x2001: 0x2000 has no box and stays. Disabled boxes are read as well.
    flags = IsDlgButtonChecked(window, box.m_control) == BST_CHECKED ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetFlags(flags);
}

void EffectSettingEditor::UpdateTaperControls(EffectSetting* form, HWND window) {
  // Looks at the check boxes and not at the form's flags, which change only in GetFormDialog.
  // During filling the boxes must therefore be set first.
  const bool off = IsDlgButtonChecked(window, kNoDurationCheck) == BST_CHECKED ||
                   IsDlgButtonChecked(window, kNoMagnitudeCheck) == BST_CHECKED;
  // The zeros are for display. The form keeps its taper values, so clearing both boxes shows the
  // stored numbers again.
  SetDlgItemFloat(window, kTaperDurationEdit, off ? 0.0f : form->GetTaperDuration(), 2);
  SetDlgItemFloat(window, kTaperWeightEdit, off ? 0.0f : form->GetTaperWeight(), 2);
  SetDlgItemFloat(window, kTaperCurveEdit, off ? 0.0f : form->GetTaperCurve(), 2);
  for (int control : {kTaperDurationEdit, kTaperWeightEdit, kTaperCurveEdit}) EnableDlgItem(window, control, !off);
}

void EffectSettingEditor::RemoveSelectedCounterEffect(HWND window) {
  HWND list = GetDlgItem(window, kCounterList);
  const int row = ListViewGetSelectedIndex(list);
  if (row < 0) return;
  // Take the pointer before deleting the row, as the item data goes with it.
  auto* removed = static_cast<EffectSetting*>(ListViewGetItemData(list, row));
  SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Keeps the selection at the same place, or on the new last row. Removing row 2 of three leaves
  // two rows and selects row 1; removing row 0 selects row 0.
  if (count > 0) ListViewSelectItem(list, row < count ? row : count - 1, false);
  if (removed == nullptr) return;
  HWND combo = GetDlgItem(window, kCandidateCombo);
  AddCandidate(combo, removed);
  // A count of 1 means the combo was empty until now, so nothing was selected and its controls
  // were disabled.
  if (SendMessageA(combo, CB_GETCOUNT, 0, 0) == 1) {
    ComboBoxSetCurSel(combo, 0);
    EnableCandidates(window, true);
  }
}

void EffectSettingEditor::AddSelectedCandidate(HWND window) {
  HWND combo = GetDlgItem(window, kCandidateCombo);
  const int index = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  auto* effect = static_cast<EffectSetting*>(ComboBoxGetItemData(combo, index));
  HWND list = GetDlgItem(window, kCounterList);
  if (effect != nullptr) {
    // FillCounterRows is not run here, so the sort order is applied to the new row at the next
    // column click.
    const int row = ListViewInsertTextItem(list, effect->GetFormEditorID(), -1, 0, effect);
    char id[16];
    std::snprintf(id, sizeof id, "(%08X)", effect->GetFormID());
    ListViewSetItemText(list, id, row, 1);
  }
  // Taking the effect out of the candidates prevents adding it twice; RemoveSelectedCounterEffect
  // puts it back.
  SendMessageA(combo, CB_DELETESTRING, WPARAM(index), 0);
  const int left = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  if (left == 0) {
    EnableCandidates(window, false);
    return;
  }
  // Selects the entry that moved into the gap, or the last one. With four entries and index 3,
  // three are left and index 2 is selected.
  ComboBoxSetCurSel(combo, index < left ? index : left - 1);
}

void EffectSettingEditor::SetFormDialog(EffectSetting* form, HWND window) {
  // The menu is added only when no dialog is recorded as open and this window does not have it
  // yet, so refilling a window does not add it twice.
  if (s_openDialog == nullptr && QRNDialog::FindPopupMenu(window, kCounterMenu) == nullptr) {
    QRNDialog::AddPopupMenu(window, kCounterMenu);
  }
  s_openDialog = window;
  HWND list = GetDlgItem(window, kCounterList);
  std::vector<EffectSetting*> counters;
  for (EffectSetting* effect : form->GetCounterEffects()) {
    if (effect != nullptr) counters.push_back(effect);
  }
  // Must precede FillCounterRows below, because it deletes the rows and resets the sort state.
  if (list != nullptr) SetupCounterList(list);
  FillCastingTypeCombo(GetDlgItem(window, kCastingTypeCombo));
  // A casting type or delivery past the listed ones (a new effect's 3 and 5)
  // selects none, and stays as it is until the user picks one.
  SelectIfListed(GetDlgItem(window, kCastingTypeCombo), Datum(intptr_t(form->GetCastingType())));
  FillDeliveryCombo(GetDlgItem(window, kDeliveryCombo));
  SelectIfListed(GetDlgItem(window, kDeliveryCombo), Datum(intptr_t(form->GetDelivery())));
  if (list != nullptr) FillCounterRows(list, counters);
  FillCandidates(form, window, counters);

  if (HWND skills = GetDlgItem(window, kMagicSkillCombo)) {
    ResetCombo(skills);
    FillActorValues(skills);
    SelectActorValue(skills, form->GetMagicSkill());
  }
  if (HWND archetypes = GetDlgItem(window, kArchetypeCombo)) {
    ResetCombo(archetypes);
    for (uint32_t archetype = 0; archetype < EffectSetting::kArchetypeCount; ++archetype) {
      const EffectArchetype* entry = ArchetypeOf(archetype);
      if (entry == nullptr || (entry->m_flags & 0x1) != 0) continue;
      ComboBoxAddItem(archetypes, entry->m_name, Datum(intptr_t(archetype)), true);
    }
    SelectOrFirst(archetypes, Datum(intptr_t(form->GetArchetype())));
  }
  EnableOpenButton(form, window);
  // Works from the form's archetype, not from the combo just filled.
  FillAssociatedControls(form, window);
  if (HWND resist = GetDlgItem(window, kResistCombo)) {
    ResetCombo(resist);
    ComboBoxAddItem(resist, " NONE ", Datum(-1), true);
    // Lists seven actor values, 39 to 45 inclusive, each with its own number as data. A resist
    // value outside this range shows as " NONE ".
    for (uint32_t index = 39; index <= 45; ++index) {
      const ActorValueInfo* info = GetActorValueInfo(index);
      ComboBoxAddItem(resist, info != nullptr ? info->GetStoredName() : "", Datum(intptr_t(index)), true);
    }
    SelectActorValue(resist, form->GetResistValue());
  }
  FillTypedCombo(GetDlgItem(window, kProjectileCombo), kFormTypePROJ, form->GetReference(EffectSetting::kProjectile));
  FillTypedCombo(GetDlgItem(window, kHitShaderCombo), kFormTypeEFSH, form->GetHitShader());
  FillTypedCombo(GetDlgItem(window, kEnchantShaderCombo), kFormTypeEFSH, form->GetEnchantShader());
  FillArtCombo(GetDlgItem(window, kCastingArtCombo), VLTArtObject::kMagicCasting,
               form->GetReference(EffectSetting::kCastingArt));
  FillArtCombo(GetDlgItem(window, kHitArtCombo), VLTArtObject::kMagicHitEffect, form->GetHitArt());
  FillArtCombo(GetDlgItem(window, kEnchantArtCombo), VLTArtObject::kEnchantmentEffect, form->GetEnchantArt());
  for (const FormCombo& entry : kFormCombos) {
    FillTypedCombo(GetDlgItem(window, entry.m_control), entry.m_formType, form->GetReference(entry.m_reference));
  }
  SetDlgItemFloat(window, kBaseCostEdit, form->GetBaseCost(), 4);
  SetDlgItemFloat(window, kSkillUsageEdit, form->GetSkillUsageMultiplier(), 4);
  for (uint32_t kind = 0; kind < EffectSetting::kSoundKindCount; ++kind) {
    FillTypedCombo(GetDlgItem(window, kSoundCombos[kind]), kFormTypeSNDR, form->GetSound(kind));
  }
  FillFlagControls(form, window);
  // Comes after FillFlagControls because it reads two of the check boxes.
  UpdateTaperControls(form, window);
  const EffectSettingData& data = form->GetData();
  SetDlgItemInt(window, kMinimumSkillEdit, UINT(data.m_minimumSkillLevel), FALSE);
  SetDlgItemInt(window, kSpellmakingAreaEdit, UINT(data.m_spellmakingArea), FALSE);
  SetDlgItemFloat(window, kSpellmakingTimeEdit, data.m_spellmakingCastingTime, 4);
  SetDlgItemFloat(window, kDualCastScaleEdit, form->GetDualCastScale(), 4);
  SetDlgItemTextA(window, kDescriptionEdit, form->GetDescription().GetText());
  if (HWND abilities = GetDlgItem(window, kEquipAbilityCombo)) {
    QRNDialog::FillSpellType4ComboBox(abilities, true, true);
    SelectOrFirst(abilities, form->GetReference(EffectSetting::kEquipAbility));
  }
  // The panel is filled only once it exists. Its later edits go through HandleMessage to the
  // form's own conditions.
  if (ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsPlaceholder))) {
    form->GetConditions().FillConditionsPanel(window, true);
  }
  if (HWND levels = GetDlgItem(window, kSoundLevelCombo)) {
    ResetCombo(levels);
    for (intptr_t level = 0; level < 4; ++level) ComboBoxAddItem(levels, kSoundLevels[level], Datum(level), true);
    SelectOrFirst(levels, Datum(intptr_t(data.m_castingSoundLevel)));
  }
  SetDlgItemFloat(window, kAIFrequencyEdit, data.m_scriptAIFrequency, 4);
  SetDlgItemFloat(window, kAIDelayEdit, data.m_scriptAIDelay, 4);
  // The qualified name calls the base class step directly, without virtual dispatch.
  form->QRNForm::SetFormDialog(window);
}

namespace {

// Gives null for a missing combo and for no selection, and storing that null clears the reference.
// Where a missing control must leave the stored form alone, the caller checks for the control
// first, as the sounds and the dual cast data do.
QRNForm* SelectedForm(HWND window, int control) {
  HWND combo = GetDlgItem(window, control);
  return HasSelection(combo) ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
}

// The selected number, else the first entry's, else fallback.
intptr_t SelectedNumber(HWND window, int control, intptr_t fallback) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr || SendMessageA(combo, CB_GETCOUNT, 0, 0) <= 0) return fallback;
  const int index = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  // Entries without a selection give the fallback. That is how an unlisted number survives:
  // casting type 3 selects none of 0 to 2, and saving writes 3 back.
  return index >= 0 ? DatumValue(ComboBoxGetItemData(combo, index)) : fallback;
}

// Limits the value to the range 0 to 2^31, which a float holds exactly: -2 becomes 0 and
// 3000000000 becomes 2147483648.
float ClampedAIValue(HWND window, int control) {
  const float value = GetDlgItemFloat(window, control);
  return value < 0.0f ? 0.0f : value > 2147483648.0f ? 2147483648.0f : value;
}

int32_t SignedNumber(HWND window, int control) {
  char text[32] = "";
  GetDlgItemTextA(window, control, text, sizeof text);
  // Parsing in 64 bits lets the clamp see values too large for an int32_t: "3000000000" becomes
  // 2147483647. Blank or non-numeric text gives 0.
  const long long value = std::strtoll(text, nullptr, 10);
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Stores a visual into the reference effect when one is set, else into the effect's own slot.
void SetVisual(EffectSetting* form, EffectSetting::Reference visualsSlot, EffectSetting::Reference ownSlot,
               QRNForm* chosen, bool art) {
  // The cast fails for an empty slot or a form of another type, and then the effect's own slot is
  // used. When it succeeds, the change lands in the reference effect's form and the own slot is
  // not touched.
  if (auto* visuals = dynamic_cast<VLTReferenceEffect*>(form->GetReference(visualsSlot))) {
    if (art) {
      visuals->SetArtObject(chosen);
    } else {
      visuals->SetEffectShader(chosen);
    }
    return;
  }
  form->SetReference(ownSlot, chosen);
}

}  // namespace

void EffectSettingEditor::GetFormDialog(EffectSetting* form, HWND window) {
  // The archetype comes first, since ReadAssociatedControls picks its combos by it. The change
  // handler has already refilled them for the selected archetype.
  form->SetArchetype(uint32_t(SelectedNumber(window, kArchetypeCombo, intptr_t(form->GetArchetype()))));
  form->SetMagicSkill(SelectedActorValue(GetDlgItem(window, kMagicSkillCombo), form->GetMagicSkill()));
  ReadAssociatedControls(form, window);
  form->SetResistValue(SelectedActorValue(GetDlgItem(window, kResistCombo), form->GetResistValue()));
  form->SetBaseCost(GetDlgItemFloat(window, kBaseCostEdit));
  const uint32_t flagsBefore = form->GetFlags();
  if ((flagsBefore & (EffectSetting::kFlagNoDuration | EffectSetting::kFlagNoMagnitude)) == 0) {
    const float duration = GetDlgItemFloat(window, kTaperDurationEdit);
    // A negative duration is ignored and the stored one kept; weight and curve are taken as typed.
    if (duration >= 0.0f) form->SetTaperDuration(duration);
    form->SetTaperWeight(GetDlgItemFloat(window, kTaperWeightEdit));
    form->SetTaperCurve(GetDlgItemFloat(window, kTaperCurveEdit));
  }
  form->SetSkillUsageMultiplier(GetDlgItemFloat(window, kSkillUsageEdit));
  form->SetReference(EffectSetting::kCastingLight, SelectedForm(window, kCastingLightCombo));
  SetVisual(form, EffectSetting::kHitVisuals, EffectSetting::kHitShader, SelectedForm(window, kHitShaderCombo), false);
  SetVisual(form, EffectSetting::kEnchantVisuals, EffectSetting::kEnchantShader,
            SelectedForm(window, kEnchantShaderCombo), false);
  for (uint32_t kind = 0; kind < EffectSetting::kSoundKindCount; ++kind) {
    if (GetDlgItem(window, kSoundCombos[kind]) != nullptr) form->SetSound(kind, SelectedForm(window, kSoundCombos[kind]));
  }
  ReadFlagControls(form, window);
  form->SetProjectile(SelectedForm(window, kProjectileCombo));
  form->SetReference(EffectSetting::kExplosion, SelectedForm(window, kExplosionCombo));
  form->SetReference(EffectSetting::kCastingArt, SelectedForm(window, kCastingArtCombo));
  SetVisual(form, EffectSetting::kHitVisuals, EffectSetting::kHitEffectArt, SelectedForm(window, kHitArtCombo), true);
  SetVisual(form, EffectSetting::kEnchantVisuals, EffectSetting::kEnchantArt, SelectedForm(window, kEnchantArtCombo),
            true);
  form->SetReference(EffectSetting::kPerk, SelectedForm(window, kPerkCombo));
  form->SetReference(EffectSetting::kImageSpaceModifier, SelectedForm(window, kImageSpaceModifierCombo));
  if (HWND list = GetDlgItem(window, kCounterList)) {
    // The setter puts each entry at the front in turn: hand it the rows reversed to keep the list's order.
    QXSimpleList<EffectSetting*> reversed;
    // Rows A, B, C become C, B, A here; the setter, putting each at the front, then ends with A,
    // B, C.
    for (EffectSetting* effect : CounterRows(list)) reversed.PushFront(effect);
    form->SetCounterEffects(reversed);
  }
  form->SetDelivery(uint32_t(SelectedNumber(window, kDeliveryCombo, intptr_t(form->GetDelivery()))));
  form->SetCastingType(uint32_t(SelectedNumber(window, kCastingTypeCombo, intptr_t(form->GetCastingType()))));
  form->SetReference(EffectSetting::kImpactDataSet, SelectedForm(window, kImpactDataSetCombo));
  form->SetMinimumSkillLevel(SignedNumber(window, kMinimumSkillEdit));
  form->SetSpellmakingArea(SignedNumber(window, kSpellmakingAreaEdit));
  form->SetSpellmakingCastingTime(GetDlgItemFloat(window, kSpellmakingTimeEdit));
  // Without this check a dialog that lacks the combo would clear the stored dual cast data.
  if (GetDlgItem(window, kDualCastCombo) != nullptr) {
    form->SetReference(EffectSetting::kDualCastData, SelectedForm(window, kDualCastCombo));
  }
  form->SetDualCastScale(GetDlgItemFloat(window, kDualCastScaleEdit));
  QXString description;
  GetDlgItemString(window, kDescriptionEdit, description);
  form->SetDescription(description.c_str());
  form->SetReference(EffectSetting::kEquipAbility, SelectedForm(window, kEquipAbilityCombo));
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  form->SetCastingSoundLevel(uint32_t(SelectedNumber(window, kSoundLevelCombo, 1)));
  form->SetScriptAIFrequency(ClampedAIValue(window, kAIFrequencyEdit));
  form->SetScriptAIDelay(ClampedAIValue(window, kAIDelayEdit));
  form->QRNForm::GetFormDialog(window);
}

// Offers a message first to the counter list, then to the command cases, then to the conditions
// panel and last to the base form. Returning true ends the chain, while a case that breaks lets
// the later stages see the message too. result may be null, so it is checked before each write
// here.
bool EffectSettingEditor::HandleMessage(EffectSetting* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    INT_PTR out = 0;
    if (header != nullptr && int(header->idFrom) == kCounterList && HandleCounterNotify(window, header, out)) {
      if (result != nullptr) *result = out;
      return true;
    }
  } else if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A zero lParam marks a menu or accelerator command, as a control sends its window handle
    // there. Without a selected row the message goes on down the chain.
    if (control == kRemoveCommand && lParam == 0 && ListViewGetSelectedIndex(GetDlgItem(window, kCounterList)) >= 0) {
      RemoveSelectedCounterEffect(window);
      return true;
    }
    switch (control) {
      case kAddCounterButton:
        if (code == BN_CLICKED) {
          AddSelectedCandidate(window);
          return true;
        }
        break;
      case kNoDurationCheck:
      case kNoMagnitudeCheck:
        if (code == BN_CLICKED) UpdateTaperControls(form, window);
        break;
      case kCastingTypeCombo:
        if (code == CBN_SELCHANGE) {
          // Written at once; with nothing selected the form's present type is simply stored again.
          form->SetCastingType(uint32_t(SelectedNumber(window, kCastingTypeCombo, intptr_t(form->GetCastingType()))));
        }
        break;
      case kDeliveryCombo:
        if (code == CBN_SELCHANGE) {
          form->SetDelivery(uint32_t(SelectedNumber(window, kDeliveryCombo, intptr_t(form->GetDelivery()))));
          // Reads the delivery back from the form, so the box follows the value actually stored.
          EnableDlgItem(window, kSnapToNavmeshCheck, form->GetDelivery() == 4);
        }
        break;
      case kAssociatedCombo2:
        if (code == CBN_SELCHANGE) UpdateSecondWeightControl(form, window);
        break;
      case kArchetypeCombo:
        if (code == CBN_SELCHANGE) {
          // The order matters. The combos still hold the old archetype's entries, so they are read
          // before the form changes and refilled after it. A primary actor value chosen earlier is
          // thereby carried over when the new archetype lets the user choose one as well.
          ReadAssociatedControls(form, window);
          form->SetArchetype(uint32_t(SelectedNumber(window, kArchetypeCombo, intptr_t(form->GetArchetype()))));
          FillAssociatedControls(form, window);
          EnableOpenButton(form, window);
        }
        break;
      case kOpenAssociatedButton:
        if (code == BN_CLICKED) {
          const int formCombo = AssociatedFormCombo(form->GetArchetype());
          // Handled even when no form is selected or the archetype has no form combo; then nothing
          // opens.
          if (QRNForm* associated = formCombo != 0 ? SelectedForm(window, formCombo) : nullptr) {
            associated->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
          }
          return true;
        }
        break;
      default:
        break;
    }
  }
  intptr_t panelResult = 0;
  // Sees every message that was not finished above, including counter list notifications that were
  // passed on.
  if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void EffectSettingEditor::CloseFormDialog(EffectSetting* form, HWND window) {
  // The panel's state for this window is dropped before the base form's closing step runs.
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  form->QRNForm::CloseFormDialog(window);
  // Closing another window leaves the record of the one filled last intact.
  if (s_openDialog == window) s_openDialog = nullptr;
}
