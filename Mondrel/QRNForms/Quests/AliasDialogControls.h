#pragma once
// AliasDialogControls: what the reference and location alias dialogs fill
// alike: flag check boxes, the story event box, the external quest and its
// aliases, and the selection of an ID or form by item data. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNQuest;

namespace AliasDialogControls {

// A check box and the alias flag it shows.
struct FlagBox {
  int control;
  uint32_t flag;
};
void ShowFlags(HWND dialog, const FlagBox* boxes, int count, uint32_t flags);
// The flags with each box's bit set or cleared from its box (other bits kept).
uint32_t ReadFlags(HWND dialog, const FlagBox* boxes, int count, uint32_t flags);

// An alias ID or other code as item data, and back.
inline void* IDData(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }
// A 32-bit code (an event or member ID; 0xFFFFFFFF for none) as item data.
inline void* CodeData(uint32_t code) { return IDData(int32_t(code)); }
int32_t SelectedID(HWND dialog, int control);
QRNForm* SelectedForm(HWND dialog, int control);
// Selects the entry whose item data is data, else the first.
void SelectData(HWND dialog, int control, void* data);

// " NONE " (-1) and every registered story event by name (item data the event ID), in registry order.
void FillEventComboBox(HWND combo);
// The members of the story event at eventIndex of one kind (locations or
// references) after " NONE " (-1), selectedMember selected; without an event
// " NONE " alone, disabled.
void FillEventMemberComboBox(HWND dialog, int control, int32_t eventIndex, bool locations, uint32_t selectedMember);
// " NONE " and every quest but the owner; for a working copy, the quest of its form ID is left out.
void FillExternalQuestComboBox(HWND combo, const QRNQuest* owner);
// The location (or reference) aliases of the external quest; " NONE " (-1) alone without one.
void FillExternalAliasComboBox(HWND combo, const QRNQuest* external, bool locations);

}  // namespace AliasDialogControls
