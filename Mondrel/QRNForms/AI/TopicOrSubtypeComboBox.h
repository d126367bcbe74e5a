#pragma once
// TopicOrSubtypeComboBox: the topic combo box of a topic-or-subtype value
// (the package's begin/end/change actions, a template's "Topic" values):
// " NONE ", then every dialogue topic; a subtype value, which no topic
// stands for, is listed once under its own text so that it survives a
// read-back unless another entry is chosen. UI thread only.

#include "Platform/Win32/Win32.h"

struct TopicOrSubtype;

namespace TopicOrSubtypeComboBox {

// Refills combo and selects the value.
void Fill(HWND combo, const TopicOrSubtype& value);
// Stores the selected entry into value; false (value unchanged) when
// nothing is selected or the entry is the value's own subtype.
bool Read(HWND combo, TopicOrSubtype& value);

}  // namespace TopicOrSubtypeComboBox
