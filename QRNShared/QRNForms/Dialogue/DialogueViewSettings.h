#pragma once
// DialogueViewSettings: the preference settings (section Flowchart) that the
// dialogue views' charts read: arrow routing, the routing's vicinity cost,
// the arrow style given to layouts and link arrows, and the link arrows'
// segment count. Defined once here; the Preferences dialog edits them by name.

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace DialogueViewSettings {

extern SettingT<INIPrefSettingCollection> bDialogueViewRouteArrows;       // 1
extern SettingT<INIPrefSettingCollection> iDialogueViewNodeVicinityCost;  // 32
extern SettingT<INIPrefSettingCollection> iDialogueViewArrowStyle;        // 2
extern SettingT<INIPrefSettingCollection> iDialogueViewArrowSegmentCount; // 3

}  // namespace DialogueViewSettings
