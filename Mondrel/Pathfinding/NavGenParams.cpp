#include "Mondrel/Pathfinding/NavGenParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

constexpr double kNavGenPi = 3.14159265358979323846;

// The eleven values and the boolean of one preset group, in load order.
struct NavGenPresetGroup {
  SettingT<INISettingCollection> wieldVertexDistance;
  SettingT<INISettingCollection> overlapDistance;
  SettingT<INISettingCollection> minIslandArea;
  SettingT<INISettingCollection> simplificationLevel;
  SettingT<INISettingCollection> maxWalkableAngle;
  SettingT<INISettingCollection> simplifyEdgeSwapAngle;
  SettingT<INISettingCollection> shortestEdgeLength;
  SettingT<INISettingCollection> longestEdge;
  SettingT<INISettingCollection> cornerSimplifyThreshold;
  SettingT<INISettingCollection> stepHeight;
  SettingT<INISettingCollection> maxXYThreshold;
  SettingT<INISettingCollection> finalizeNavMesh;
};

NavGenPresetGroup g_preset1{{2.5f, "fWieldVertexDistance1:NavMeshGeneration"},
                      {128.0f, "fOverlapDistance1:NavMeshGeneration"},
                      {150.0f, "fMinIslandArea1:NavMeshGeneration"},
                      {2.5f, "fSimplificationLevel1:NavMeshGeneration"},
                      {45.0f, "fMaxWalkableAngle1:NavMeshGeneration"},
                      {25.0f, "fSimplifyEdgeSwapAngle1:NavMeshGeneration"},
                      {10.0f, "fShortestEdgeLength1:NavMeshGeneration"},
                      {512.0f, "fLongestEdge1:NavMeshGeneration"},
                      {0.9f, "fCornerSimplifyThreshold1:NavMeshGeneration"},
                      {25.0f, "fStepHeight1:NavMeshGeneration"},
                      {8.0f, "fMaxXYThreshold1:NavMeshGeneration"},
                      {false, "bFinalizeNavMesh1:NavMeshGeneration"}};
NavGenPresetGroup g_preset2{{2.5f, "fWieldVertexDistance2:NavMeshGeneration"},
                      {128.0f, "fOverlapDistance2:NavMeshGeneration"},
                      {150.0f, "fMinIslandArea2:NavMeshGeneration"},
                      {2.5f, "fSimplificationLevel2:NavMeshGeneration"},
                      {45.0f, "fMaxWalkableAngle2:NavMeshGeneration"},
                      {25.0f, "fSimplifyEdgeSwapAngle2:NavMeshGeneration"},
                      {10.0f, "fShortestEdgeLength2:NavMeshGeneration"},
                      {512.0f, "fLongestEdge2:NavMeshGeneration"},
                      {0.9f, "fCornerSimplifyThreshold2:NavMeshGeneration"},
                      {25.0f, "fStepHeight2:NavMeshGeneration"},
                      {8.0f, "fMaxXYThreshold2:NavMeshGeneration"},
                      {false, "bFinalizeNavMesh2:NavMeshGeneration"}};

// Above the maximum gives the maximum, below the minimum the minimum.
float ClampNavGenValue(float value, float minimum, float maximum) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

}  // namespace

bool NavGenParams::IsCurrentCellInterior() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  const QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  return cell != nullptr && cell->IsInterior();
}

NavGenParams& NavGenParams::Get() {
  static NavGenParams params;
  return params;
}

void NavGenParams::SetDefaults() { SetDefaults(IsCurrentCellInterior()); }

void NavGenParams::SetDefaults(bool interior) {
  const float maxNormalChangeAngle = MaxNormalChangeAngle;
  *this = NavGenParams{};
  MaxNormalChangeAngle = maxNormalChangeAngle;
  LongestEdge = interior ? 512.0f : 1024.0f;
}

void NavGenParams::Validate() {
  WieldVertexDistance = ClampNavGenValue(WieldVertexDistance, 0.1f, 1000.0f);
  SnapDistance = WieldVertexDistance;
  HalfWeldDistance = 0.5f * WieldVertexDistance;
  MaxWalkableAngle = ClampNavGenValue(MaxWalkableAngle, 0.0f, 90.0f);
  MaxSlopeRadians = float(double(MaxWalkableAngle) * kNavGenPi / 180.0);
  SimplificationLevel = ClampNavGenValue(SimplificationLevel, 0.0f, 10000.0f);
  OverlapDistance = ClampNavGenValue(OverlapDistance, 2.0f * WieldVertexDistance, 4096.0f);
  SimplifyEdgeSwapAngle = ClampNavGenValue(SimplifyEdgeSwapAngle, 0.1f, 44.5f);
  MinIslandArea = ClampNavGenValue(MinIslandArea, 0.0f, 4096.0f);
  CornerSimplifyThreshold = ClampNavGenValue(CornerSimplifyThreshold, 0.5f, 0.9999f);
  StepHeight = ClampNavGenValue(StepHeight, 0.5f, 1000.0f);
  MaxXYThreshold = ClampNavGenValue(MaxXYThreshold, 0.1f, 100.0f);
  BalanceSplitLength = ClampNavGenValue(BalanceSplitLength, 16.0f, 10000.0f);
  ShortestEdgeLength = ClampNavGenValue(ShortestEdgeLength, 0.0f, 5000.0f);
  LongestEdge = ClampNavGenValue(LongestEdge, std::max(2.0f * ShortestEdgeLength, 2.0f * BalanceSplitLength), 10000.0f);
  LongestEdgeSquared = float(double(LongestEdge) * double(LongestEdge));
  HeightmapResolution = ClampNavGenValue(HeightmapResolution, 16.0f, 4096.0f);
  MaxNormalChangeAngle = ClampNavGenValue(MaxNormalChangeAngle, 10.0f, 89.0f);
  CosMaxNormalChange = float(std::cos(double(MaxNormalChangeAngle) * kNavGenPi / 180.0));
}

void NavGenParams::LoadPreset(int group) {
  const NavGenPresetGroup& preset = group == 2 ? g_preset2 : g_preset1;
  WieldVertexDistance = Setting::GetFloat(&preset.wieldVertexDistance);
  OverlapDistance = Setting::GetFloat(&preset.overlapDistance);
  MinIslandArea = Setting::GetFloat(&preset.minIslandArea);
  SimplificationLevel = Setting::GetFloat(&preset.simplificationLevel);
  MaxWalkableAngle = Setting::GetFloat(&preset.maxWalkableAngle);
  SimplifyEdgeSwapAngle = Setting::GetFloat(&preset.simplifyEdgeSwapAngle);
  ShortestEdgeLength = Setting::GetFloat(&preset.shortestEdgeLength);
  LongestEdge = Setting::GetFloat(&preset.longestEdge);
  CornerSimplifyThreshold = Setting::GetFloat(&preset.cornerSimplifyThreshold);
  StepHeight = Setting::GetFloat(&preset.stepHeight);
  MaxXYThreshold = Setting::GetFloat(&preset.maxXYThreshold);
}

float NavGenParams::ReadFloatField(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return float(std::strtod(text, nullptr));
}

void NavGenParams::WriteFloatField(HWND dialog, int id, float value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.*f", decimals, double(value));
  SetDlgItemTextA(dialog, id, text);
}

void NavGenParams::FillDialog(HWND dialog, bool advanced) const {
  WriteFloatField(dialog, kWieldVertexDistanceField, WieldVertexDistance, 4);
  WriteFloatField(dialog, kOverlapDistanceField, OverlapDistance, 1);
  WriteFloatField(dialog, kMinIslandAreaField, MinIslandArea, 1);
  WriteFloatField(dialog, kSimplificationLevelField, SimplificationLevel, 2);
  WriteFloatField(dialog, kMaxWalkableAngleField, MaxWalkableAngle, 1);
  WriteFloatField(dialog, kShortestEdgeLengthField, ShortestEdgeLength, 2);
  WriteFloatField(dialog, kLongestEdgeField, LongestEdge, 2);
  WriteFloatField(dialog, kCornerSimplifyThresholdField, CornerSimplifyThreshold, 2);
  WriteFloatField(dialog, kStepHeightField, StepHeight, 2);
  if (advanced) {
    WriteFloatField(dialog, kBalanceSplitLengthField, BalanceSplitLength, 2);
    WriteFloatField(dialog, kSimplifyEdgeSwapAngleField, SimplifyEdgeSwapAngle, 2);
    WriteFloatField(dialog, kMaxXYThresholdField, MaxXYThreshold, 2);
  } else {
    WriteFloatField(dialog, kHeightmapResolutionField, HeightmapResolution, 1);
    CheckDlgButton(dialog, kFinalizeNavMeshBox, FinalizeNavMesh != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void NavGenParams::CheckOptionBoxes(HWND dialog) const {
  const struct {
    int id;
    uint32_t value;
  } boxes[] = {{kFinalizeNavMeshBox, FinalizeNavMesh}, {kRemoveOverlapsBox, RemoveOverlaps},
               {kRemoveIslandsBox, RemoveIslands},     {kConnectStairsBox, ConnectStairs},
               {kHeightMapModeBox, HeightMapMode},     {kDeleteThinAreasBox, DeleteThinAreas}};
  for (const auto& box : boxes) CheckDlgButton(dialog, box.id, box.value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void NavGenParams::ReadOptionBoxes(HWND dialog) {
  const auto checked = [dialog](int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1u : 0u; };
  FinalizeNavMesh = checked(kFinalizeNavMeshBox);
  RemoveOverlaps = checked(kRemoveOverlapsBox);
  RemoveIslands = checked(kRemoveIslandsBox);
  ConnectStairs = checked(kConnectStairsBox);
  HeightMapMode = checked(kHeightMapModeBox);
  DeleteThinAreas = checked(kDeleteThinAreasBox);
}

void NavGenParams::ReadStandardFields(HWND dialog) {
  WieldVertexDistance = ReadFloatField(dialog, kWieldVertexDistanceField);
  OverlapDistance = ReadFloatField(dialog, kOverlapDistanceField);
  MinIslandArea = ReadFloatField(dialog, kMinIslandAreaField);
  SimplificationLevel = ReadFloatField(dialog, kSimplificationLevelField);
  CornerSimplifyThreshold = ReadFloatField(dialog, kCornerSimplifyThresholdField);
  MaxWalkableAngle = ReadFloatField(dialog, kMaxWalkableAngleField);
  ShortestEdgeLength = ReadFloatField(dialog, kShortestEdgeLengthField);
  LongestEdge = ReadFloatField(dialog, kLongestEdgeField);
  StepHeight = ReadFloatField(dialog, kStepHeightField);
  HeightmapResolution = ReadFloatField(dialog, kHeightmapResolutionField);
}

void NavGenParams::ReadAdvancedFields(HWND dialog) {
  WieldVertexDistance = ReadFloatField(dialog, kWieldVertexDistanceField);
  OverlapDistance = ReadFloatField(dialog, kOverlapDistanceField);
  MinIslandArea = ReadFloatField(dialog, kMinIslandAreaField);
  SimplificationLevel = ReadFloatField(dialog, kSimplificationLevelField);
  MaxWalkableAngle = ReadFloatField(dialog, kMaxWalkableAngleField);
  SimplifyEdgeSwapAngle = ReadFloatField(dialog, kSimplifyEdgeSwapAngleField);
  BalanceSplitLength = ReadFloatField(dialog, kBalanceSplitLengthField);
  ShortestEdgeLength = ReadFloatField(dialog, kShortestEdgeLengthField);
  LongestEdge = ReadFloatField(dialog, kLongestEdgeField);
  CornerSimplifyThreshold = ReadFloatField(dialog, kCornerSimplifyThresholdField);
  StepHeight = ReadFloatField(dialog, kStepHeightField);
  MaxXYThreshold = ReadFloatField(dialog, kMaxXYThresholdField);
}
