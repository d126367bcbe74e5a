/*
 * Keeps the tolerances of navmesh generation in one shared instance and moves them between
 * defaults, INI presets and dialog fields. Values come in raw through SetDefaults, LoadPreset or
 * the Read methods; Validate then clamps them and works out the derived values, so it has to run
 * after such a change and before the generator reads them. FillDialog and CheckOptionBoxes carry
 * the stored state back to the controls. The pass options stand apart from this: Validate does not
 * touch them.
 */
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
  // The two groups below fill these members by position, so a member moved here without its row
  // moved in both groups would load the wrong setting, with no compile error between two floats.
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

// Each row is a default and its key with the section. LongestEdge starts at 512 here, unlike the
// 1024 of the class's own initialiser.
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

// Above the maximum gives the maximum, below the minimum the minimum; a value
// that is no finite number (NaN or an infinity) gives the fallback, the default.
float ClampNavGenValue(float value, float minimum, float maximum, float fallback) {
  // Every ordering comparison with NaN is false, so without this test NaN would pass both limits.
  // The fallback is clamped too: with a WieldVertexDistance of 100, a NaN OverlapDistance takes
  // 128 and is then raised to the minimum of 200.
  if (!std::isfinite(value)) value = fallback;
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

}  // namespace

bool NavGenParams::IsCurrentCellInterior() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  // Without a window or a current cell the answer is false, so SetDefaults then picks the length
  // of 1024.
  const QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  return cell != nullptr && cell->IsInterior();
}

NavGenParams& NavGenParams::Get() {
  static NavGenParams params;
  return params;
}

void NavGenParams::SetDefaults() { SetDefaults(IsCurrentCellInterior()); }

void NavGenParams::SetDefaults(bool interior) {
  // The assignment below resets the whole object, options and derived values included, so the one
  // value to keep is held aside. CosMaxNormalChange goes back to its default even when the kept
  // angle differs, and LongestEdgeSquared to 1024 squared even for an interior; both match again
  // after Validate.
  const float maxNormalChangeAngle = MaxNormalChangeAngle;
  *this = NavGenParams{};
  MaxNormalChangeAngle = maxNormalChangeAngle;
  LongestEdge = interior ? 512.0f : 1024.0f;
}

// The order matters: WieldVertexDistance is settled before the OverlapDistance limit that uses it,
// ShortestEdgeLength and BalanceSplitLength before the limit of LongestEdge, and each derived
// value after its source.
void NavGenParams::Validate() {
  // A separate object, not the shared instance, so the fallbacks are the member initialisers
  // whatever has been loaded or typed. A LongestEdge that is not finite thus takes 1024 even in an
  // interior.
  static const NavGenParams kDefaults{};
  WieldVertexDistance = ClampNavGenValue(WieldVertexDistance, 0.1f, 1000.0f, kDefaults.WieldVertexDistance);
  SnapDistance = WieldVertexDistance;
  HalfWeldDistance = 0.5f * WieldVertexDistance;
  MaxWalkableAngle = ClampNavGenValue(MaxWalkableAngle, 0.0f, 90.0f, kDefaults.MaxWalkableAngle);
  MaxSlopeRadians = float(double(MaxWalkableAngle) * kNavGenPi / 180.0);
  SimplificationLevel = ClampNavGenValue(SimplificationLevel, 0.0f, 10000.0f, kDefaults.SimplificationLevel);
  // The lower limit follows the weld distance: 2.5 gives a minimum of 5, and 200 gives 400, which
  // lifts even the default of 128.
  OverlapDistance = ClampNavGenValue(OverlapDistance, 2.0f * WieldVertexDistance, 4096.0f, kDefaults.OverlapDistance);
  SimplifyEdgeSwapAngle = ClampNavGenValue(SimplifyEdgeSwapAngle, 0.1f, 44.5f, kDefaults.SimplifyEdgeSwapAngle);
  MinIslandArea = ClampNavGenValue(MinIslandArea, 0.0f, 4096.0f, kDefaults.MinIslandArea);
  CornerSimplifyThreshold = ClampNavGenValue(CornerSimplifyThreshold, 0.5f, 0.9999f, kDefaults.CornerSimplifyThreshold);
  StepHeight = ClampNavGenValue(StepHeight, 0.5f, 1000.0f, kDefaults.StepHeight);
  MaxXYThreshold = ClampNavGenValue(MaxXYThreshold, 0.1f, 100.0f, kDefaults.MaxXYThreshold);
  BalanceSplitLength = ClampNavGenValue(BalanceSplitLength, 16.0f, 10000.0f, kDefaults.BalanceSplitLength);
  ShortestEdgeLength = ClampNavGenValue(ShortestEdgeLength, 0.0f, 5000.0f, kDefaults.ShortestEdgeLength);
  // The lower limit is twice the larger of the two lengths. With ShortestEdgeLength 10 and
  // BalanceSplitLength 64 that is the larger of 20 and 128, so a LongestEdge of 100 becomes 128.
  const float shortestLongestEdge = std::max(2.0f * ShortestEdgeLength, 2.0f * BalanceSplitLength);
  LongestEdge = ClampNavGenValue(LongestEdge, shortestLongestEdge, 10000.0f, kDefaults.LongestEdge);
  LongestEdgeSquared = float(double(LongestEdge) * double(LongestEdge));
  HeightmapResolution = ClampNavGenValue(HeightmapResolution, 16.0f, 4096.0f, kDefaults.HeightmapResolution);
  MaxNormalChangeAngle = ClampNavGenValue(MaxNormalChangeAngle, 10.0f, 89.0f, kDefaults.MaxNormalChangeAngle);
  // The cosine falls as the angle grows, so a wider allowance gives a smaller number: 44.9 degrees
  // gives about 0.7083, 89 degrees about 0.0175.
  CosMaxNormalChange = float(std::cos(double(MaxNormalChangeAngle) * kNavGenPi / 180.0));
}

void NavGenParams::LoadPreset(int group) {
  // Any group other than 2 means group 1. The values arrive unclamped, and BalanceSplitLength,
  // HeightmapResolution, MaxNormalChangeAngle and the options keep what they had.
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

float NavGenParams::ReadFloatField(HWND dialog, int id, float lastGood) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  // strtod stops at the first character that cannot belong to a number: "12abc" gives 12 and "abc"
  // gives 0. "1e999" overflows to infinity, so lastGood is returned.
  const float value = float(std::strtod(text, nullptr));
  return std::isfinite(value) ? value : lastGood;
}

void NavGenParams::WriteFloatField(HWND dialog, int id, float value, int decimals) {
  char text[64];
  // The field holds only the rounded text, so reading it back can change the parameter: 45.26 with
  // one decimal is written as 45.3 and comes back as 45.3.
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
  // The nine fields above are shared by both dialogs. A parameter added to one branch also needs
  // its line in the matching Read method, or edits to it are lost.
  if (advanced) {
    WriteFloatField(dialog, kBalanceSplitLengthField, BalanceSplitLength, 2);
    WriteFloatField(dialog, kSimplifyEdgeSwapAngleField, SimplifyEdgeSwapAngle, 2);
    WriteFloatField(dialog, kMaxXYThresholdField, MaxXYThreshold, 2);
  } else {
    WriteFloatField(dialog, kHeightmapResolutionField, HeightmapResolution, 1);
    // ReadStandardFields does not read this box back; ReadOptionBoxes does.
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
  // Only BST_CHECKED counts, so an indeterminate box stores 0.
  const auto checked = [dialog](int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1u : 0u; };
  FinalizeNavMesh = checked(kFinalizeNavMeshBox);
  RemoveOverlaps = checked(kRemoveOverlapsBox);
  RemoveIslands = checked(kRemoveIslandsBox);
  ConnectStairs = checked(kConnectStairsBox);
  HeightMapMode = checked(kHeightMapModeBox);
  DeleteThinAreas = checked(kDeleteThinAreasBox);
}

// Each parameter passes its own current value as the fallback, so bad text in one field leaves
// that parameter as it was. Finite numbers are stored even when out of range: a
// WieldVertexDistance of 0 stays 0 until Validate raises it to 0.1.
void NavGenParams::ReadStandardFields(HWND dialog) {
  WieldVertexDistance = ReadFloatField(dialog, kWieldVertexDistanceField, WieldVertexDistance);
  OverlapDistance = ReadFloatField(dialog, kOverlapDistanceField, OverlapDistance);
  MinIslandArea = ReadFloatField(dialog, kMinIslandAreaField, MinIslandArea);
  SimplificationLevel = ReadFloatField(dialog, kSimplificationLevelField, SimplificationLevel);
  CornerSimplifyThreshold = ReadFloatField(dialog, kCornerSimplifyThresholdField, CornerSimplifyThreshold);
  MaxWalkableAngle = ReadFloatField(dialog, kMaxWalkableAngleField, MaxWalkableAngle);
  ShortestEdgeLength = ReadFloatField(dialog, kShortestEdgeLengthField, ShortestEdgeLength);
  LongestEdge = ReadFloatField(dialog, kLongestEdgeField, LongestEdge);
  StepHeight = ReadFloatField(dialog, kStepHeightField, StepHeight);
  HeightmapResolution = ReadFloatField(dialog, kHeightmapResolutionField, HeightmapResolution);
}

// Leaves HeightmapResolution alone, just as ReadStandardFields leaves SimplifyEdgeSwapAngle,
// BalanceSplitLength and MaxXYThreshold, so values set through one dialog survive a read of the
// other.
void NavGenParams::ReadAdvancedFields(HWND dialog) {
  WieldVertexDistance = ReadFloatField(dialog, kWieldVertexDistanceField, WieldVertexDistance);
  OverlapDistance = ReadFloatField(dialog, kOverlapDistanceField, OverlapDistance);
  MinIslandArea = ReadFloatField(dialog, kMinIslandAreaField, MinIslandArea);
  SimplificationLevel = ReadFloatField(dialog, kSimplificationLevelField, SimplificationLevel);
  MaxWalkableAngle = ReadFloatField(dialog, kMaxWalkableAngleField, MaxWalkableAngle);
  SimplifyEdgeSwapAngle = ReadFloatField(dialog, kSimplifyEdgeSwapAngleField, SimplifyEdgeSwapAngle);
  BalanceSplitLength = ReadFloatField(dialog, kBalanceSplitLengthField, BalanceSplitLength);
  ShortestEdgeLength = ReadFloatField(dialog, kShortestEdgeLengthField, ShortestEdgeLength);
  LongestEdge = ReadFloatField(dialog, kLongestEdgeField, LongestEdge);
  CornerSimplifyThreshold = ReadFloatField(dialog, kCornerSimplifyThresholdField, CornerSimplifyThreshold);
  StepHeight = ReadFloatField(dialog, kStepHeightField, StepHeight);
  MaxXYThreshold = ReadFloatField(dialog, kMaxXYThresholdField, MaxXYThreshold);
}
