#pragma once
// The world LOD settings dialog (resource 328, modeless, one at a time): the
// worldspace whose distant LOD is built, what to build (terrain meshes,
// objects, trees, diffuse and normal textures), optionally one chunk only,
// and Generate, which starts the LOD build with its progress window. Its
// visibility rectangle shows the cell count and the estimated time. UI
// thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNWorldSpace;

namespace VLTWorldLODSettingsDialog {
constexpr int kResource = 328;
constexpr int kWorldSpaceList = 2446;
constexpr int kMeshes = 5308;
constexpr int kObjects = 1010;
constexpr int kTrees = 1011;
constexpr int kBackgroundPriority = 1033;
constexpr int kHighPriority = 1035;
constexpr int kDiffuse = 1008;
constexpr int kNormal = 1009;
constexpr int kSourceOnly = 1034;
constexpr int kPublish = 1036;
constexpr int kCheckMesh = 1021;
constexpr int kClearScratch = 1020;
constexpr int kExportMesh = 1022;
constexpr int kImportMesh = 1023;
constexpr int kSingleChunk = 1007;
constexpr int kChunkX = 5098;
constexpr int kChunkY = 5099;
constexpr int kChunkDimension = 5100;
constexpr int kChunkRebuild = 5518;
constexpr int kObjectStatistics = 5733;
constexpr int kFirstX = 5700;
constexpr int kLastX = 5701;
constexpr int kFirstY = 5702;
constexpr int kLastY = 5703;
constexpr int kUseRegion = 5803;
constexpr int kRegion = 5802;
constexpr int kEstimate = 5705;
constexpr int kVisibility = 5697;
constexpr int kVisibilityFromFile = 5698;
constexpr int kNudgeMouse = 1015;
constexpr int kGenerate = 1019;
// 50 seconds of build per cell.
constexpr double kSecondsPerCell = 50.0;

// Opens the dialog owned by the main window, or brings the open one forward.
HWND Open(HWND mainWindow);
// The open dialog, or null.
HWND Get();
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The build time of cells: "%.1f seconds" below 120 s, then minutes below
// 120, hours below 48, days below 365.25, else "%.1f years!".
void FormatEstimatedTime(char* buffer, size_t size, int32_t cells);
// The estimate text for the rectangle (x0, y0)-(x1, y1), ordered: one cell
// names its cell; with a region (regionGiven) only the rectangle's cells of
// that region are counted, and a region that does not exist (regionFormID 0)
// reads "INVALID REGION".
std::string EstimateText(QRNWorldSpace* worldspace, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         bool regionGiven, uint32_t regionFormID);
// Whether the rectangle (ordered) holds more cells than one visibility run
// takes on; answered from the corners, before any list is made.
bool TooManyVisibilityCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The cells x << 16 | (y & 0xFFFF) of the rectangle, row by row in x; with a
// region (regionFormID not 0) only the worldspace's cells whose region list
// holds it.
std::vector<uint32_t> ListVisibilityCells(QRNWorldSpace* worldspace, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                          uint32_t regionFormID);
// The (x, y) pairs of a cell-list text: each number is found by skipping to
// the next digit or '-' and read as a decimal; the first failed read ends it.
std::vector<std::pair<int32_t, int32_t>> ParseCellList(const std::string& text);
// The question asked before computing the listed cells, at most 2047
// characters (pairs past that are counted as " ... and n more").
std::string CellListQuestion(const std::vector<std::pair<int32_t, int32_t>>& cells);
constexpr size_t kQuestionLimit = 2047;
// The leading decimal digits of at most 100 characters of text (a leading
// '-' kept), 0 when none.
int32_t ParseLeadingInteger(const char* text);
}  // namespace VLTWorldLODSettingsDialog
