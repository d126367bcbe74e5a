#pragma once
// NavGenParams: every tolerance of navmesh generation, its six pass options,
// the two user presets of the editor's INI file ("NavMeshGeneration") and
// the values derived from them. One instance for the whole run; the dialogs
// edit it and Validate keeps each value inside its range. Lengths are in
// world units, angles in degrees. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class NavGenParams {
 public:
  // The fields of the generation dialogs (338 and, where noted, 3279).
  static constexpr int kWieldVertexDistanceField = 2452;
  static constexpr int kOverlapDistanceField = 1014;
  static constexpr int kMinIslandAreaField = 2454;
  static constexpr int kSimplificationLevelField = 2453;
  static constexpr int kMaxWalkableAngleField = 2466;
  static constexpr int kSimplifyEdgeSwapAngleField = 2465;  // 3279 only
  static constexpr int kShortestEdgeLengthField = 2467;
  static constexpr int kLongestEdgeField = 2468;
  static constexpr int kCornerSimplifyThresholdField = 2469;
  static constexpr int kStepHeightField = 2471;
  static constexpr int kMaxXYThresholdField = 2472;        // 3279 only
  static constexpr int kBalanceSplitLengthField = 2464;    // 3279 only
  static constexpr int kHeightmapResolutionField = 2470;   // 338 only
  static constexpr int kFinalizeNavMeshBox = 1009;
  static constexpr int kRemoveOverlapsBox = 1012;
  static constexpr int kRemoveIslandsBox = 1013;
  static constexpr int kConnectStairsBox = 1015;
  static constexpr int kDeleteThinAreasBox = 1006;
  static constexpr int kHeightMapModeBox = 1007;

  float WieldVertexDistance = 2.5f;
  float OverlapDistance = 128.0f;
  float MinIslandArea = 150.0f;
  float SimplificationLevel = 2.5f;
  float MaxWalkableAngle = 45.0f;
  float SimplifyEdgeSwapAngle = 25.0f;
  float ShortestEdgeLength = 10.0f;
  float LongestEdge = 1024.0f;
  float CornerSimplifyThreshold = 0.9f;
  float StepHeight = 25.0f;
  float MaxXYThreshold = 8.0f;
  float BalanceSplitLength = 64.0f;
  float HeightmapResolution = 64.0f;
  float MaxNormalChangeAngle = 44.9f;

  // Derived by Validate.
  float SnapDistance = 2.5f;
  float HalfWeldDistance = 1.25f;
  float MaxSlopeRadians = 0.785398f;
  float LongestEdgeSquared = 1048576.0f;
  float CosMaxNormalChange = 0.708340f;

  // Pass options (32-bit booleans).
  uint32_t FinalizeNavMesh = 0;
  uint32_t RemoveOverlaps = 1;
  uint32_t RemoveIslands = 1;
  uint32_t ConnectStairs = 1;
  uint32_t HeightMapMode = 0;
  uint32_t DeleteThinAreas = 1;

  // The one instance.
  static NavGenParams& Get();

  // The defaults of every parameter and option but MaxNormalChangeAngle;
  // LongestEdge is 512 when the render window's current cell is interior.
  void SetDefaults();
  void SetDefaults(bool interior);
  // Clamps every parameter to its range (one that is no finite number takes its
  // default) and recomputes the derived values.
  void Validate();
  // Loads the eleven values of preset group 1 or 2 (the group's boolean is not read).
  void LoadPreset(int group);
  // Writes the parameters into the dialog's fields; advanced: dialog 3279's set.
  void FillDialog(HWND dialog, bool advanced) const;
  // The options to and from the dialog's six check boxes.
  void CheckOptionBoxes(HWND dialog) const;
  void ReadOptionBoxes(HWND dialog);
  // The ten fields of dialog 338 into the parameters (not validated).
  void ReadStandardFields(HWND dialog);
  // The twelve fields of dialog 3279 into the parameters (not validated).
  void ReadAdvancedFields(HWND dialog);

  // Whether the render window's current cell is an interior (false without one).
  static bool IsCurrentCellInterior();
  // Text of a field as a number: what is no number reads 0; "nan", "inf" and
  // anything else that reads as no finite number gives lastGood.
  static float ReadFloatField(HWND dialog, int id, float lastGood);
  static void WriteFloatField(HWND dialog, int id, float value, int decimals);
};
