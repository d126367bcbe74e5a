#pragma once
// SceneInfoDialog: the scene information window (dialog 3276, command
// 40558). Measures the loaded cells (the current interior, else the middle
// cells of the loaded grid, at most 5 x 5) against the budget caps of
// "[BudgetCaps]" and lists the figures per statistic and cell, with the
// totals line above, the objects of a cell, the references and textures
// met (each can be ignored in the counts), and a texture mode listing each
// texture with its users, from the scene or a texture user map file. The
// walk counts no water objects, water memory or lights with excess
// geometry: those rows read 0. At most one window. UI thread only.

#include <array>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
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
  static constexpr int kStatisticCount = 16;
  // Rows 16 and 17: the total time and the total memory.
  static constexpr int kTotalTimeRow = 16;
  static constexpr int kTotalMemoryRow = 17;

  // One statistic: its name, the caps' settings and the cost of one unit.
  struct BudgetCapEntry {
    const char* name;
    const char* exteriorCap;
    const char* interiorCap;
    const char* msPerUnit;  // null for a memory statistic
    bool memory;
  };
  static const BudgetCapEntry kBudgetCaps[kStatisticCount];

  // The figures of one measured form: a cell, or a reference or land of one.
  struct CellInfo {
    QRNObjectCELL* cell = nullptr;  // the cell measured, or the parent cell of form
    QRNForm* form = nullptr;        // the reference or land; null for a cell's own record
    uint64_t counts[kStatisticCount] = {};
  };

  // What a measurement reads besides the scene (the ignore marks and the two
  // switches) and what it fills: the lists of references and textures met
  // (in the order first met; a refresh keeps them) and the texture use data.
  struct MeasureContext {
    std::set<uint32_t> ignoredReferences;  // handle values
    std::set<const NiTexture*> ignoredTextures;
    std::vector<uint32_t> seenReferences;
    std::unordered_set<uint32_t> seenReferenceSet;  // the same handles, for lookups
    std::vector<NiPointer<NiTexture>> seenTextures;
    VLTTextureUseMap* textureUse = nullptr;  // not owned; null fills none
    // Aggregate texture use: a texture counts once over one pass of records
    // (the cells', then the children's); else once per record.
    bool aggregateTextureUse = true;
    std::set<const NiTexture*> countedTextures;  // of the pass under way
    // Add-on nodes count in the figures: a value node naming an addon node
    // (by its index) adds that node's row of addOnRows, statistics 4 to 15.
    bool includeAddOnNodes = true;
    // The figures of each addon node's model by addon index (zero without a
    // model or for a node of the master file); built once, while empty.
    std::vector<std::array<uint64_t, kStatisticCount>> addOnRows;
    // The base objects already counted as a unique animation in this collection.
    std::set<uint32_t> animatedBases;
  };

  // The grid places measured for a grid of dimension g: both indices in
  // [g/2 - r, g/2 + r], r = min(g/2, 2); (i, j) pairs in grid order.
  static std::vector<std::pair<uint32_t, uint32_t>> MeasuredGridPlaces(uint32_t dimension);
  // Measures cell from its references' 3D and its land, leaving out ignored
  // references (by handle value); context gets what was met.
  static CellInfo MeasureCell(QRNObjectCELL* cell, const std::set<uint32_t>& ignored);
  static CellInfo MeasureCell(QRNObjectCELL* cell, MeasureContext& context);
  // Measures one reference's 3D (a record with the reference as form).
  static CellInfo MeasureReference(QRNObjectREFR* reference, MeasureContext& context);
  // Adds the figures of the scene under node to counts, the textures met
  // used by user; ignored textures count no memory.
  static void MeasureNode(NiAVObject* node, QRNForm* user, MeasureContext& context,
                          uint64_t (&counts)[kStatisticCount]);
  // Fills context.addOnRows from the data handler's addon nodes when it is
  // empty: each model ("Meshes\\" + its path, from the model database) is
  // measured as a scene of its own. Nothing without a data handler.
  static void BuildAddOnNodeTable(MeasureContext& context);
  // The time of a count statistic (count x its cost), 0 for a memory statistic (ms).
  static double StatisticTime(int statistic, uint64_t count);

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
