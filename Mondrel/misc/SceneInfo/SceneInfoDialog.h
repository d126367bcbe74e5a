#pragma once
// SceneInfoDialog: the scene information window (dialog 3276, command
// 40558). Measures the loaded cells (the current interior, else the middle
// cells of the loaded grid, at most 5 x 5) against the budget caps of
// "[BudgetCaps]" and lists the figures per statistic and cell, with the
// totals line above, the objects of a cell, the references and textures
// met (each can be ignored in the counts), and a texture mode listing each
// texture with its users, from the scene or a texture user map file. The
// figures come from the shared scene statistics (VLTSceneInfo). At most one
// window. UI thread only.

#include <array>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "QXSystem/QXPointerHandle.h"

class NiAVObject;
class QRNForm;
class VLTTextureUseMap;
class QRNObjectCELL;
class QRNObjectREFR;
struct TEX_USER_DATA;

class SceneInfoDialog {
 public:
  static constexpr int kResourceID = 3276;
  static constexpr uint32_t kCommand = 40558;
  static constexpr int kStatisticCount = VLTSceneInfo::kCategoryCount;
  // Rows 16 and 17: the total time and the total memory.
  static constexpr int kTotalTimeRow = int(VLTSceneInfo::kTotalTimeRow);
  static constexpr int kTotalMemoryRow = int(VLTSceneInfo::kTotalMemoryRow);

  // The categories, the figures of one measured form and what a measurement
  // reads and fills are the shared scene statistics' (VLTSceneInfo).
  using BudgetCapEntry = VLTSceneInfo::CategoryRow;
  using CellInfo = VLTSceneInfo;
  using MeasureContext = VLTSceneInfo::MeasureContext;
  static constexpr const BudgetCapEntry (&kBudgetCaps)[kStatisticCount] = VLTSceneInfo::kCategories;

  // The collection over the loaded cells; the cell infos of the last one.
  static void CollectStatistics();
  static const std::vector<CellInfo>& GetCellInfos();
  // One record per reference (with 3D, not deleted) and land of the measured cells.
  static const std::vector<CellInfo>& GetChildInfos();
  // The texture use data of the last collection or file load.
  static const VLTTextureUseMap& GetTextureUse();
  // The whole scene's figures of the last collection: time (ms), memory (bytes).
  static double GetTotalTime();
  static uint64_t GetTotalMemory();
  // References and textures left out of every count until the window closes.
  static void SetReferenceIgnored(uint32_t handle, bool ignored);
  static void SetTextureIgnored(const NiTexture* texture, bool ignored);
  // The aggregate-texture-use and include-add-on-nodes switches (1007, 1008).
  static void SetAggregateTextureUse(bool on);
  static void SetIncludeAddOnNodes(bool on);

  // Opens the window owned by parent, or brings the open one forward.
  static HWND Open(HWND parent);
  static HWND GetWindow();
  // Measures again and refills the window.
  static void Refresh(HWND window);

  // The order of two rows of the geometry list, which hold reference
  // handles: keys ±1 and ±2 compare the editor IDs of the references' base
  // objects byte by byte (a negative key reverses the result), other keys
  // give 1. A handle that no longer resolves sorts first; two such give 1.
  static int CompareGeometryRows(const QXPointerHandle<QRNObjectREFR>& first,
                                 const QXPointerHandle<QRNObjectREFR>& second, int32_t key);
  static int CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t key);
};

INT_PTR CALLBACK SceneInfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
