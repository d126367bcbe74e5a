#pragma once
// RecastSettings: the ten settings of Recast-based navmesh generation, kept
// with the editor's preferences (section "Recast"), the controls of dialog
// 5498 that show them, and the configuration block the Recast job reads.
// Lengths in world units, the slope in degrees, region sizes in voxels.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class Setting;

// What a Recast build is set up from, in this order.
struct RecastConfig {
  float cellHeight = 0.0f;
  float cellSize = 0.0f;
  float agentHeight = 0.0f;
  float agentMaxSlope = 0.0f;
  float agentMaxClimb = 0.0f;
  float agentRadius = 0.0f;
  uint32_t regionMinSize = 0;
  uint32_t regionMergeSize = 0;
  float edgeMaxLength = 0.0f;
  float edgeMaxError = 0.0f;
};

class RecastSettings {
 public:
  static constexpr int kCellSizeField = 5498;
  static constexpr int kCellHeightField = 2473;
  static constexpr int kAgentHeightField = 2474;
  static constexpr int kAgentRadiusField = 5499;
  static constexpr int kAgentMaxClimbField = 2454;
  static constexpr int kAgentMaxSlopeField = 5500;
  static constexpr int kRegionMinSizeField = 5501;
  static constexpr int kRegionMergeSizeField = 2471;
  static constexpr int kEdgeMaxLengthField = 2469;
  static constexpr int kEdgeMaxErrorField = 2453;

  // The ten settings back to their defaults.
  static void SetDefaults();
  // The ten fields from the settings (floats with 4 decimals, the two sizes as whole numbers).
  static void FillDialog(HWND dialog);
  // The ten fields into the settings; what is no number reads 0.
  static void ReadDialog(HWND dialog);
  // The settings into the block, in the block's order.
  static void CopyToConfig(RecastConfig& config);

  // The setting of a control of dialog 5498, or null.
  static Setting* GetSettingOfField(int id);
};
