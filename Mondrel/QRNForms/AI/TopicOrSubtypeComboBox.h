#pragma once
// TopicOrSubtypeComboBox: the topic combo box of a topic-or-subtype value
// (the package's begin/end/change actions, a template's "Topic" values):
// "  NONE ", the subtypes 1 to 96 but the scene subtype as " (<name>)", then
// the topics of subtypes 0 to 2. A value none of these entries stands for
// (the custom or scene subtype, a subtype code the table lacks, a topic of
// another subtype) is listed once under its own text, so that it survives a
// read-back unless another entry is chosen. UI thread only.

#include "Platform/Win32/Win32.h"

struct TopicOrSubtype;

namespace TopicOrSubtypeComboBox {

// Refills combo and selects the value.
void FillComboBox(HWND combo, const TopicOrSubtype& value);
// Stores the selected entry into value: a subtype for 1 to 96, else a
// topic ("  NONE ": none); false (value unchanged) when nothing is
// selected, the entry is the value's own or it names the value already.
bool ReadComboBox(HWND combo, TopicOrSubtype& value);

}  // namespace TopicOrSubtypeComboBox
