#pragma once
// The selection lists of the conditions on story event data: the event-data
// functions, the members of an event and the values a function and member
// take, for the event of the condition list's owner (a 4-character code,
// VLTStoryEventManager::kNoEvent for none). UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

namespace StoryEventComboBoxes {

// Nothing for a null box or event kNoEvent; else the box is emptied and takes
// the five event-data functions, item data 0-4.
void FillEventDataFunctionComboBox(HWND box, uint32_t eventID);
// Nothing for a null box; else the box is emptied and, for a known event,
// takes every member that is no reference, item data its ID, in member order.
void FillEventDataMemberComboBox(HWND box, uint32_t eventID);
// Nothing for a null box; else emptied; for a known event: GetIsID the
// locations of a Location member, the keywords of a Keyword member, else the
// forms of every type; IsInList " NONE " and the form lists; HasKeyword the
// keywords; each enabled. GetValue and GetItemValue leave it disabled.
void FillEventDataValueComboBox(HWND box, uint32_t eventID, uint32_t function, uint32_t memberID);

// The box is emptied and takes " NONE " (item data -1); for a known event
// then every member that is a reference (item data its ID). Answers the
// event's member count (0 for none), -1 for an unknown event.
int FillEventReferenceMemberComboBox(HWND box, uint32_t eventID);
// The text of an event-data value: "N/A".
const char* GetEventDataValueText();

}  // namespace StoryEventComboBoxes
