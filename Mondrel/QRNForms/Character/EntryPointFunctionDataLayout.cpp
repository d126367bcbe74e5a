/*
 * Arranges and fills the controls with which a perk entry's function data is edited. Static tables
 * give, for each function number, the controls to show, their texts and their places below a
 * label. LayoutFunctionDataControls walks the table of one function, fills the combo and then
 * calls LoadDialog to show the data; GetDialog later writes the controls back into the data.
 * LoadDialog and GetDialog choose their branch by the dynamic type of the data, so the function
 * number and the data object passed together must belong together.
 */
#include "Mondrel/QRNForms/Character/EntryPointFunctionDataLayout.h"

#include <cmath>
#include <iterator>
#include <cstring>
#include <strings.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace EntryPointFunctionDataLayout {

namespace {

// What FillCombo puts into the combo of a placement; the other kinds of control carry kNoFill,
// written as 0 in the tables.
enum Fill : uint8_t { kNoFill, kActorValues, kLeveledLists, kSpells, kNoneAndSpells };

// One control of a layout. m_kind is an index into kControls, x and y count from the origin worked
// out in LayoutFunctionDataControls, and a width of 0 with a text means that PlacementWidth
// derives the width from the text.
struct Placement {
  uint8_t m_kind;
  uint8_t m_fill;
  const char* m_text;
  int m_x, m_y, m_width, m_height;
};

struct FunctionLayout {
  const Placement* m_placements;
  uint32_t m_count;
};

// The kinds are 0 to 2 for the labels, 3 for the combo, 4 and 5 for the edits, 6 and 7 for the
// check boxes and 8 for the fragment area.
constexpr Placement kSetValue[] = {{0, 0, "Value =", 0, 25, 0, 20}, {4, 0, nullptr, 43, 25, 40, 20}};
constexpr Placement kAddValue[] = {{0, 0, "Value = Value + ", 0, 25, 0, 20}, {4, 0, nullptr, 80, 25, 40, 20}};
constexpr Placement kMultiplyValue[] = {{0, 0, "Value = Value *", 0, 25, 0, 20}, {4, 0, nullptr, 80, 25, 40, 20}};
constexpr Placement kAddRange[] = {{0, 0, "Value = Value + rand( ", 0, 25, 0, 20}, {4, 0, nullptr, 110, 25, 40, 20},
                                   {1, 0, ",", 155, 25, 0, 0},  {5, 0, nullptr, 160, 25, 40, 20},
                                   {2, 0, ")", 207, 25, 0, 20}};
// The four actor value functions differ only in their label. They use the combo and the second
// edit; the first edit is not placed, because the first value is chosen in the combo.
#define ACTOR_VALUE_MULT(label)                                                                        \
  {{0, 0, label, 0, 25, 0, 20}, {3, kActorValues, nullptr, 80, 25, 140, 20}, {1, 0, "*", 230, 25, 20, 20}, \
   {5, 0, nullptr, 260, 25, 40, 20}}
constexpr Placement kAddActorValueMult[] = ACTOR_VALUE_MULT("Value = Value +");
constexpr Placement kSetToActorValueMult[] = ACTOR_VALUE_MULT("Value =");
constexpr Placement kMultiplyActorValueMult[] = ACTOR_VALUE_MULT("Value = Value *");
constexpr Placement kMultiplyOnePlusActorValueMult[] = ACTOR_VALUE_MULT("Value *= 1 + ");
#undef ACTOR_VALUE_MULT
constexpr Placement kAbsolute[] = {{0, 0, "Value = Abs( Value )", 0, 25, 0, 20}};
constexpr Placement kNegativeAbsolute[] = {{0, 0, "Value = -Abs( Value )", 0, 25, 0, 20}};
constexpr Placement kLeveledList[] = {{0, 0, "Add Leveled List:", 0, 25, 0, 20},
                                      {3, kLeveledLists, nullptr, 90, 25, 70, 20}};
// Rows are 25 apart, and the last placement reserves 340 by 160 below them for the fragment pane.
constexpr Placement kActivateChoice[] = {
    {0, 0, "Button Label", 0, 25, 0, 20},          {4, 0, nullptr, 70, 25, 70, 20},
    {1, 0, "Start Script", 0, 50, 0, 20},          {6, 0, "Run Immediately", 150, 25, 190, 20},
    {7, 0, "Replace Default", 150, 50, 190, 20},   {2, 0, "Apply Spell:", 0, 75, 0, 20},
    {3, kNoneAndSpells, nullptr, 90, 75, 70, 20},  {8, 0, nullptr, 0, 100, 340, 160}};
constexpr Placement kSelectSpell[] = {{0, 0, "Select Spell:", 0, 25, 0, 20}, {3, kSpells, nullptr, 90, 25, 70, 20}};
constexpr Placement kSelectText[] = {{0, 0, "Enter Text:", 0, 25, 0, 20}, {4, 0, nullptr, 90, 25, 80, 20}};
constexpr Placement kSetText[] = {{0, 0, "Text =", 0, 25, 0, 20}, {4, 0, nullptr, 43, 25, 70, 20}};

#define LAYOUT(table) {table, uint32_t(std::size(table))}
// Indexed by function number, so the order must follow the numbering in entry_point_functions. A
// surplus row does not compile, but a missing one does: the tail is then zero-filled and those
// functions show no controls. Function 0 has no controls on purpose.
constexpr FunctionLayout kLayouts[entry_point_functions::kFunctionCount] = {
    {nullptr, 0},
    LAYOUT(kSetValue),
    LAYOUT(kAddValue),
    LAYOUT(kMultiplyValue),
    LAYOUT(kAddRange),
    LAYOUT(kAddActorValueMult),
    LAYOUT(kAbsolute),
    LAYOUT(kNegativeAbsolute),
    LAYOUT(kLeveledList),
    LAYOUT(kActivateChoice),
    LAYOUT(kSelectSpell),
    LAYOUT(kSelectText),
    LAYOUT(kSetToActorValueMult),
    LAYOUT(kMultiplyActorValueMult),
    LAYOUT(kMultiplyOnePlusActorValueMult),
    LAYOUT(kSetText),
};
#undef LAYOUT

// The position in this array is the kind number used in the tables, so reordering it changes every
// layout.
constexpr int kControls[] = {kLabel1, kLabel2, kLabel3, kCombo, kEdit1, kEdit2, kCheck1, kCheck2, kFragmentArea};

// A filter for FillFormComboBox. Deleted spells are left out, and so are those without an editor
// ID, the text by which SelectForm finds an item again.
bool IsTouchSpell(QRNForm* form, void*) {
  auto* spell = dynamic_cast<SpellItem*>(form);
  return spell != nullptr && !spell->IsDeleted() && spell->GetFormEditorID()[0] != '\0' && spell->GetDelivery() == 1;
}
bool IsAbility(QRNForm* form, void*) {
  auto* spell = dynamic_cast<SpellItem*>(form);
  return spell != nullptr && !spell->IsDeleted() && spell->GetFormEditorID()[0] != '\0' && spell->GetSpellType() == 4;
}

void FillCombo(HWND combo, uint8_t fill) {
  // Needed because the same combo serves several functions; items of the previous one would
  // otherwise stay in the list.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  switch (fill) {
    case kActorValues:
      for (uint32_t index = 0; index < 164; ++index) {
        const ActorValueInfo* info = GetActorValueInfo(index);
        // Skipped values make list positions and actor value indices drift apart: if index 3 is
        // skipped, position 3 holds index 4. A value without info is still listed.
        if (info != nullptr && (info->GetFlags() & 0x2000) != 0) continue;
        const char* name = GetActorValueName(index);
        // The index travels as item data, which GetDialog reads back, so the position in the list
        // does not matter.
        ComboBoxAddItem(combo, name != nullptr ? name : "", reinterpret_cast<void*>(uintptr_t(index)), false);
      }
      break;
    case kLeveledLists:
      QRNDialog::FillFormComboBox(combo, kFormTypeLVLI, false, false, nullptr, nullptr, nullptr, nullptr);
      break;
    case kSpells:
      // Two passes with different filters put both groups of spells into one list.
      QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, false, false, &IsTouchSpell, nullptr, nullptr, nullptr);
      QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, false, false, &IsAbility, nullptr, nullptr, nullptr);
      break;
    case kNoneAndSpells:
      // Its null item data makes SelectedForm return a null form, which is how a spell is taken
      // off an activate choice.
      ComboBoxAddItem(combo, " NONE ", nullptr, false);
      QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, false, false, &IsTouchSpell, nullptr, nullptr, nullptr);
      break;
    default:
      break;
  }
  // Preselects the first item. LoadDialog moves the selection when it finds the stored entry;
  // otherwise this item stays selected and GetDialog will store it.
  ComboBoxSetCurSel(combo, 0);
}

// The combo item whose text is editorID (ignoring case); -1 when none.
int FindComboText(HWND combo, const char* editorID) {
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[300] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    if (strcasecmp(text, editorID) == 0) return i;
  }
  return -1;
}

void SelectForm(HWND window, QRNForm* form, const char* warning) {
  // Without a form the selection made by FillCombo is left alone.
  if (form == nullptr) return;
  HWND combo = GetDlgItem(window, kCombo);
  const int index = FindComboText(combo, form->GetFormEditorID());
  if (index >= 0) {
    ComboBoxSetCurSel(combo, index);
  } else {
    // The warning text must take the editor ID and then the form ID, as in \"%s\" (%08X).
    ReportWarning(WarningCategory::Dialogue, warning, form->GetFormEditorID(), form->GetFormID());
  }
}

// The selected form: unchanged without a selection (false), null for item data -1.
bool SelectedForm(HWND window, QRNForm*& form) {
  HWND combo = GetDlgItem(window, kCombo);
  // No selection, as with an empty list, is kept apart from a chosen null form, so callers can
  // leave the stored form alone.
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return false;
  void* data = ComboBoxGetSelectedData(combo);
  // The cast is right only while the combo holds forms. For actor values the item data is an
  // index, so those functions must not come through here.
  form = data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr : static_cast<QRNForm*>(data);
  return true;
}

void SetValueEdit(HWND window, int control, float value) {
  ClampEditControl(GetDlgItem(window, control), -2147483648.0f, 2147483648.0f, false, 2);
  SetDlgItemFloat(window, control, value, 2);
}

}  // namespace

int ControlOfKind(uint32_t kind) { return kind < std::size(kControls) ? kControls[kind] : 0; }

uint32_t GetPlacementCount(uint32_t function) {
  // An unknown function counts as having no placements, which keeps the loops and lookups below
  // inside kLayouts.
  return function < entry_point_functions::kFunctionCount ? kLayouts[function].m_count : 0;
}

int PlacementWidth(uint32_t function, uint32_t placement) {
  // Covers a bad function number too, since its count is 0 and no placement is below that.
  if (placement >= GetPlacementCount(function)) return 0;
  const Placement& p = kLayouts[function].m_placements[placement];
  // Five units for each character plus five spare: \"Value =\" has 7 characters and gets 40, which
  // ends just before the edit placed at 43.
  if (p.m_text != nullptr && p.m_width == 0) return 5 * int(std::strlen(p.m_text)) + 5;
  return p.m_width;
}

// To be called before laying out another function, because LayoutFunctionDataControls shows the
// controls it needs but leaves the previous function's other controls visible.
void HideFunctionDataControls(HWND window) {
  for (int control : kControls) {
    if (HWND item = GetDlgItem(window, control)) ShowWindow(item, SW_HIDE);
  }
}

void LayoutFunctionDataControls(HWND window, VLTEntryPointFunctionData* data, uint32_t function) {
  POINT origin{0, 0};
  if (HWND label = GetDlgItem(window, kOriginLabel)) {
    RECT rect{};
    GetWindowRect(label, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(nullptr, window, corners, 2);
    // The label's rectangle was mapped from screen to client coordinates. With its bottom at 113
    // the origin is at 103, and a placement at y 25 lands at 128. Without the label, places count
    // from the client corner.
    origin = {corners[0].x, corners[1].y - 10};
  }
  for (uint32_t i = 0; i < GetPlacementCount(function); ++i) {
    const Placement& p = kLayouts[function].m_placements[i];
    HWND control = GetDlgItem(window, ControlOfKind(p.m_kind));
    if (control == nullptr) continue;
    ShowWindow(control, SW_SHOW);
    if (p.m_kind == 3) {
      // Has to happen before LoadDialog below, which can only select items already in the list.
      FillCombo(control, p.m_fill);
    } else if (p.m_kind == 4 || p.m_kind == 5) {
      // Clears what another function left behind, so the edits are blank when data is null or has
      // nothing to show in them.
      SetWindowTextA(control, "");
    } else if (p.m_text != nullptr) {
      SetWindowTextA(control, p.m_text);
    }
    // The combo and the edits sit 2 higher than labels given the same y in the tables.
    const int offset = (p.m_kind == 3 || p.m_kind == 4 || p.m_kind == 5) ? -2 : 0;
    MoveWindow(control, origin.x + p.m_x, origin.y + p.m_y + offset, PlacementWidth(function, i), p.m_height, TRUE);
  }
  // The fragment pane takes the area's place.
  if (HWND area = GetDlgItem(window, kFragmentArea)) ShowWindow(area, SW_HIDE);
  if (data != nullptr) LoadDialog(data, window, function);
}

void LoadDialog(VLTEntryPointFunctionData* data, HWND window, uint32_t function) {
  if (data == nullptr) return;
  if (auto* one = dynamic_cast<VLTEntryPointFunctionDataOneValue*>(data)) {
    SetValueEdit(window, kEdit1, one->GetValue());
  } else if (auto* two = dynamic_cast<VLTEntryPointFunctionDataTwoValue*>(data)) {
    SetValueEdit(window, kEdit1, two->GetValue1());
    SetValueEdit(window, kEdit2, two->GetValue2());
    // For these functions the first value is an actor value index stored as a float, 24.0 for
    // index 24. A negative one selects nothing, and the check also keeps it out of the conversion
    // to unsigned below.
    if (entry_point_functions::UsesActorValue(function) && two->GetValue1() >= 0.0f) {
      const auto index = uint32_t(std::trunc(two->GetValue1()));
      const char* name = GetActorValueName(index);
      HWND combo = GetDlgItem(window, kCombo);
      // Found by name, ignoring case. A value that FillCombo left out is not found, so it is
      // reported and the first item stays selected.
      const int found = name != nullptr ? FindComboText(combo, name) : -1;
      if (found >= 0) {
        ComboBoxSetCurSel(combo, found);
      } else {
        ReportWarning(WarningCategory::Dialogue,
                      "Could not select actor value \"%s\" (%i) in LoadDialog for VLTEntryPointFunctionDataTwoValue.",
                      name != nullptr ? name : "", int(index));
      }
    }
  } else if (auto* choice = dynamic_cast<VLTEntryPointFunctionDataActivateChoice*>(data)) {
    const bool runImmediately = (choice->GetFlags() & VLTEntryPointFunctionDataActivateChoice::kRunImmediately) != 0;
    // With run immediately set, the label stays blank and its edit is disabled below; GetDialog
    // stores an empty label in that case.
    if (choice->GetLabel().GetLength() != 0 && !runImmediately) SetDlgItemTextA(window, kEdit1, choice->GetLabel().GetText());
    CheckDlgButton(window, kCheck1, runImmediately ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kCheck2,
                   (choice->GetFlags() & VLTEntryPointFunctionDataActivateChoice::kReplaceDefault) != 0 ? BST_CHECKED
                                                                                                    : BST_UNCHECKED);
    EnableDlgItem(window, kEdit1, !runImmediately);
    SelectForm(window, choice->GetForm(),
               "Could not select spell \"%s\" (%08X) in LoadDialog for VLTEntryPointFunctionDataActivateChoice.");
  } else if (auto* list = dynamic_cast<VLTEntryPointFunctionDataLeveledList*>(data)) {
    SelectForm(window, list->GetForm(),
               "Could not select leveled item \"%s\" (%08X) in LoadDialog for VLTEntryPointFunctionDataLeveledList.");
  } else if (auto* spell = dynamic_cast<VLTEntryPointFunctionDataSpellItem*>(data)) {
    SelectForm(window, spell->GetForm(),
               "Could not select spell \"%s\" (%08X) in LoadDialog for VLTEntryPointFunctionDataSpellItem.");
  } else if (auto* plain = dynamic_cast<VLTEntryPointFunctionDataBooleanGraphVariable*>(data)) {
    SetDlgItemTextA(window, kEdit1, plain->GetText());
  } else if (auto* text = dynamic_cast<VLTEntryPointFunctionDataText*>(data)) {
    SetDlgItemTextA(window, kEdit1, text->GetText().GetText());
  }
}

void GetDialog(VLTEntryPointFunctionData* data, HWND window, uint32_t function) {
  if (data == nullptr) return;
  if (auto* one = dynamic_cast<VLTEntryPointFunctionDataOneValue*>(data)) {
    one->SetValue(GetDlgItemFloat(window, kEdit1));
  } else if (auto* two = dynamic_cast<VLTEntryPointFunctionDataTwoValue*>(data)) {
    float value1 = GetDlgItemFloat(window, kEdit1);
    if (entry_point_functions::UsesActorValue(function)) {
      HWND combo = GetDlgItem(window, kCombo);
      // Without a selection the number from the first edit is kept. LoadDialog wrote the stored
      // index there even though these layouts do not place that edit, so the old choice survives.
      if (SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0) value1 = float(uintptr_t(ComboBoxGetSelectedData(combo)));
    }
    two->SetValues(value1, GetDlgItemFloat(window, kEdit2));
  } else if (auto* choice = dynamic_cast<VLTEntryPointFunctionDataActivateChoice*>(data)) {
    // Both check box bits are cleared first so that an unticked box removes its flag; the
    // remaining flags are kept.
    uint16_t flags = choice->GetFlags() & ~uint16_t(VLTEntryPointFunctionDataActivateChoice::kRunImmediately |
                                                    VLTEntryPointFunctionDataActivateChoice::kReplaceDefault);
    if (IsDlgItemChecked(window, kCheck1)) flags |= VLTEntryPointFunctionDataActivateChoice::kRunImmediately;
    if (IsDlgItemChecked(window, kCheck2)) flags |= VLTEntryPointFunctionDataActivateChoice::kReplaceDefault;
    choice->SetFlags(flags);
    // Stays empty when the choice runs immediately, so saving with that box ticked drops an
    // earlier label. Otherwise at most 259 characters are taken.
    char label[260] = "";
    if ((flags & VLTEntryPointFunctionDataActivateChoice::kRunImmediately) == 0) {
      GetDlgItemTextA(window, kEdit1, label, sizeof label);
    }
    choice->GetLabel().SetText(label);
    QRNForm* spell = nullptr;
    // Choosing the NONE item stores a null form, while no selection at all keeps the present one.
    if (SelectedForm(window, spell)) choice->SetForm(spell);
  } else if (auto* forms = dynamic_cast<VLTEntryPointFunctionFormData*>(data)) {
    QRNForm* form = nullptr;
    if (SelectedForm(window, form)) forms->SetForm(form);
  } else if (auto* plain = dynamic_cast<VLTEntryPointFunctionDataBooleanGraphVariable*>(data)) {
    QXString text;
    GetDlgItemString(window, kEdit1, text);
    plain->SetText(text.c_str());
  } else if (auto* text = dynamic_cast<VLTEntryPointFunctionDataText*>(data)) {
    QXString typed;
    GetDlgItemString(window, kEdit1, typed);
    text->GetText().SetText(typed.c_str());
  }
}

}  // namespace EntryPointFunctionDataLayout
