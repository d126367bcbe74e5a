/*
 * Holds the Recast settings as preference entries and moves their values between defaults, dialog
 * controls and RecastConfig. Two tables tie each setting to its control and default; SetDefaults,
 * FillDialog, ReadDialog and GetSettingOfField walk them, while CopyToConfig names each setting
 * itself. A new setting therefore needs a table row and a line in CopyToConfig.
 */
#include "Mondrel/Pathfinding/RecastSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// Each default is written twice, here and in the setting's table row. Change both together, or
// SetDefaults will restore a value other than the one the setting starts with.
SettingT<INIPrefSettingCollection> fRecastCellSize(8.0f, "fRecastCellSize:Recast");
SettingT<INIPrefSettingCollection> fRecastCellHeight(8.0f, "fRecastCellHeight:Recast");
SettingT<INIPrefSettingCollection> fRecastAgentHeight(128.0f, "fRecastAgentHeight:Recast");
SettingT<INIPrefSettingCollection> fRecastAgentRadius(32.0f, "fRecastAgentRadius:Recast");
SettingT<INIPrefSettingCollection> fRecastAgentMaxClimb(32.0f, "fRecastAgentMaxClimb:Recast");
SettingT<INIPrefSettingCollection> fRecastAgentMaxSlope(45.0f, "fRecastAgentMaxSlope:Recast");
SettingT<INIPrefSettingCollection> uRecastRegionMinSize(uint32_t(50), "uRecastRegionMinSize:Recast");
SettingT<INIPrefSettingCollection> uRecastRegionMergeSize(uint32_t(20), "uRecastRegionMergeSize:Recast");
SettingT<INIPrefSettingCollection> fRecastEdgeMaxLen(512.0f, "fRecastEdgeMaxLen:Recast");
SettingT<INIPrefSettingCollection> fRecastEdgeMaxError(1.3f, "fRecastEdgeMaxError:Recast");

struct RecastFloatRow {
  int id;
  Setting* setting;
  float defaultValue;
};

const RecastFloatRow kFloatRows[] = {
    {RecastSettings::kCellSizeField, &fRecastCellSize, 8.0f},
    {RecastSettings::kCellHeightField, &fRecastCellHeight, 8.0f},
    {RecastSettings::kAgentHeightField, &fRecastAgentHeight, 128.0f},
    {RecastSettings::kAgentRadiusField, &fRecastAgentRadius, 32.0f},
    {RecastSettings::kAgentMaxClimbField, &fRecastAgentMaxClimb, 32.0f},
    {RecastSettings::kAgentMaxSlopeField, &fRecastAgentMaxSlope, 45.0f},
    {RecastSettings::kEdgeMaxLengthField, &fRecastEdgeMaxLen, 512.0f},
    {RecastSettings::kEdgeMaxErrorField, &fRecastEdgeMaxError, 1.3f},
};

// Counts have a table of their own because they go through the unsigned accessors instead of the
// float ones.
struct RecastCountRow {
  int id;
  Setting* setting;
  uint32_t defaultValue;
};

const RecastCountRow kCountRows[] = {
    {RecastSettings::kRegionMinSizeField, &uRecastRegionMinSize, 50},
    {RecastSettings::kRegionMergeSizeField, &uRecastRegionMergeSize, 20},
};

}  // namespace

// Changes the settings only; an open dialog shows the defaults after the next FillDialog.
void RecastSettings::SetDefaults() {
  for (const RecastFloatRow& row : kFloatRows) row.setting->SetFloat(row.defaultValue);
  for (const RecastCountRow& row : kCountRows) row.setting->SetUnsigned(row.defaultValue);
}

void RecastSettings::FillDialog(HWND dialog) {
  for (const RecastFloatRow& row : kFloatRows) NavGenParams::WriteFloatField(dialog, row.id, row.setting->GetFloat(), 4);
  for (const RecastCountRow& row : kCountRows) {
    // The largest value, 4294967295, has ten digits, so it fits with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", row.setting->GetUnsigned());
    SetDlgItemTextA(dialog, row.id, text);
  }
}

void RecastSettings::ReadDialog(HWND dialog) {
  for (const RecastFloatRow& row : kFloatRows) {
    row.setting->SetFloat(NavGenParams::ReadFloatField(dialog, row.id, row.setting->GetFloat()));
  }
  for (const RecastCountRow& row : kCountRows) {
    char text[32] = {};
    GetDlgItemTextA(dialog, row.id, text, sizeof(text));
    // "nan", "inf" and the like are no count: the setting keeps its value.
    if (!std::isfinite(std::strtod(text, nullptr))) continue;
    // Reading stops at the first character that is no digit: "50.7" gives 50, and empty text gives
    // 0. The result is then clamped to 32 bits, so -3 becomes 0 and 5000000000 becomes 4294967295.
    const long long value = std::strtoll(text, nullptr, 10);
    row.setting->SetUnsigned(value < 0 ? 0u : (value > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(value)));
  }
}

// Sets every field of the block, so its earlier content does not matter. Values go over as stored,
// with no range check or unit conversion.
void RecastSettings::CopyToConfig(RecastConfig& config) {
  config.cellHeight = fRecastCellHeight.GetFloat();
  config.cellSize = fRecastCellSize.GetFloat();
  config.agentHeight = fRecastAgentHeight.GetFloat();
  config.agentMaxSlope = fRecastAgentMaxSlope.GetFloat();
  config.agentMaxClimb = fRecastAgentMaxClimb.GetFloat();
  config.agentRadius = fRecastAgentRadius.GetFloat();
  config.regionMinSize = uRecastRegionMinSize.GetUnsigned();
  config.regionMergeSize = uRecastRegionMergeSize.GetUnsigned();
  config.edgeMaxLength = fRecastEdgeMaxLen.GetFloat();
  config.edgeMaxError = fRecastEdgeMaxError.GetFloat();
}

// No id occurs twice across the two tables, so the search order does not affect the result.
Setting* RecastSettings::GetSettingOfField(int id) {
  for (const RecastFloatRow& row : kFloatRows) {
    if (row.id == id) return row.setting;
  }
  for (const RecastCountRow& row : kCountRows) {
    if (row.id == id) return row.setting;
  }
  return nullptr;
}
