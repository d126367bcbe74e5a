/*
 * Defines the chart preferences with their defaults; the int32_t casts fix the type each
 * whole-number setting is constructed from, and the text after the colon names the INI section.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"

namespace DialogueViewSettings {

SettingT<INIPrefSettingCollection> bDialogueViewRouteArrows(true, "bDialogueViewRouteArrows:Flowchart");
SettingT<INIPrefSettingCollection> iDialogueViewNodeVicinityCost(int32_t(32), "iDialogueViewNodeVicinityCost:Flowchart");
SettingT<INIPrefSettingCollection> iDialogueViewArrowStyle(int32_t(2), "iDialogueViewArrowStyle:Flowchart");
SettingT<INIPrefSettingCollection> iDialogueViewArrowSegmentCount(int32_t(3),
                                                                  "iDialogueViewArrowSegmentCount:Flowchart");

}  // namespace DialogueViewSettings
