#pragma once
// VLTSceneInfo: the scene statistics of one measured subject (a cell, or a
// reference or land of one) against the performance budget: 16 counters, one
// per budget category of "[BudgetCaps]", filled by one walk of the scene
// graph that the scene information window and the render window share. The
// category table, the cost and percentage arithmetic, the memory figures of
// the render window and the program's build strings live here too. UI thread.
//
// The walk leaves out furniture and interaction markers, counts each
// reference whose 3D is walked (levelled NPCs and NPCs as actors, whose own
// 3D is walked only when a reference or a selection is measured), animated
// references and their unique bases, particles, emitters, geometry, triangles,
// geometry memory (skin partitions too), texture memory (not from the walk:
// each texture a record met, once),
// lights registered with the shadow scene node, decals (geometry drawn as a
// decal, or a child of a decal node) and collision triangles. Water objects,
// water memory and lights with excess geometry stay 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Win32/Win32CommonControls.h"

class NiAVObject;
class QRNForm;
class QRNObjectCELL;
class QRNObjectLAND;
class QRNObjectREFR;
class VLTTextureUseMap;
struct TEX_USER_DATA;

class VLTSceneInfo {
 public:
  static constexpr int kCategoryCount = 16;
  enum Category : int {
    kReferences = 0,
    kActorReferences = 1,
    kActiveObjects = 2,
    kUniqueAnimations = 3,
    kParticles = 4,
    kEmitters = 5,
    kGeometryObjects = 6,
    kTriangles = 7,
    kWaterObjects = 8,
    kGeometryMemory = 9,
    kTextureMemory = 10,
    kWaterMemory = 11,
    kLights = 12,
    kLightsWithExcessGeometry = 13,
    kDecals = 14,
    kCollisionTriangles = 15,
  };

  // One budget category: its name, the settings of its caps and of the cost
  // of one unit (ms; null for a memory category, counted in bytes).
  struct CategoryRow {
    const char* name;
    const char* exteriorCap;
    const char* interiorCap;
    const char* msPerUnit;
    bool memory;
  };
  static const CategoryRow kCategories[kCategoryCount];

  // What a measurement reads besides the scene (the ignore marks and the two
  // switches) and what it fills: the lists of references and textures met
  // (in the order first met) and the texture use data.
  struct MeasureContext {
    std::set<uint32_t> ignoredReferences;  // handle values
    std::set<const NiTexture*> ignoredTextures;
    std::vector<uint32_t> seenReferences;
    std::unordered_set<uint32_t> seenReferenceSet;  // the same handles, for lookups
    std::vector<NiPointer<NiTexture>> seenTextures;
    VLTTextureUseMap* textureUse = nullptr;  // not owned; null fills none
    // Aggregate texture use: a texture counts once over one pass of records;
    // else once per record.
    bool aggregateTextureUse = true;
    std::set<const NiTexture*> countedTextures;  // of the pass under way
    // Addon nodes count in the figures: a value node naming an addon node (by
    // its index) adds that node's row of the addon node table, categories 4 to 15.
    bool includeAddOnNodes = true;
    // The base objects already counted as a unique animation in this collection.
    std::set<uint32_t> animatedBases;
    // An actor's (NPC or levelled NPC) own 3D is walked: set while a
    // reference or a selection is measured, clear for cells and areas.
    bool walkActors = false;
    // Geometry without a shader property is reported ("Found geometry ...");
    // the render window's status figures, measured at every selection
    // change, leave the reporting to the statistics window.
    bool reportMissingShaders = true;
  };

  // The measured cell, or the parent cell of form.
  QRNObjectCELL* cell = nullptr;
  // The reference or land measured; null for a cell's own record.
  QRNForm* form = nullptr;
  uint64_t counts[kCategoryCount] = {};

  // The subject: form, else cell (null when neither).
  QRNForm* GetSubject() const;
  // The counter; 0 above 15.
  uint64_t GetCount(uint32_t category) const { return category < kCategoryCount ? counts[category] : 0; }
  // The category's name; "" above 15.
  static const char* GetCategoryName(uint32_t category);
  // The counter times the category's cost (ms); 0 for memory categories or above 15.
  double GetCost(uint32_t category) const { return StatisticTime(int(category), GetCount(category)); }
  // The category's interior or exterior cap; 0 above 15.
  static uint32_t GetBudget(uint32_t category, bool interior);
  // Whether the subject is an interior cell or stands in one.
  bool IsInterior() const;
  // Memory categories: the counter as a share of the cap (the interior cap
  // when IsInterior); the others: the cost as a share of
  // "fMaxMsUsagePerFrame:BudgetCaps"; in percent, 0 above 15.
  double GetPercentOfBudget(uint32_t category) const;
  // The mean of GetPercentOfBudget over the non-memory categories.
  double GetAveragePercent() const;
  // The largest GetPercentOfBudget over all 16 categories.
  double GetMaxPercent() const;
  // "fMaxMsUsagePerFrame:BudgetCaps" (ms).
  static double GetMaxMsPerFrame();

  // The time of count units of a category (count x its cost), 0 for a memory
  // category or one above 15 (ms).
  static double StatisticTime(int category, uint64_t count);

  // The grid places measured for a loaded grid of dimension g: both indices
  // in [g/2 - r, g/2 + r], r = min(g/2, 2); (i, j) pairs in grid order.
  static std::vector<std::pair<uint32_t, uint32_t>> MeasuredGridPlaces(uint32_t dimension);
  // Measures cell by walking its 3D (its references' 3D and its land),
  // leaving out ignored references (by handle value); context gets what was met.
  static VLTSceneInfo MeasureCell(QRNObjectCELL* cell, const std::set<uint32_t>& ignored);
  static VLTSceneInfo MeasureCell(QRNObjectCELL* cell, MeasureContext& context);
  // Whether a reference is measured at all: it has 3D and is not deleted.
  static bool IsMeasurable(QRNObjectREFR* reference);
  // Measures land's four quads (a record with the land as form, in cell).
  static VLTSceneInfo MeasureLand(QRNObjectLAND* land, QRNObjectCELL* cell, MeasureContext& context);
  // Measures one reference's 3D, an actor's too (a record with the reference as form).
  static VLTSceneInfo MeasureReference(QRNObjectREFR* reference, MeasureContext& context);
  // The budget figures of one reference, or of every reference of a
  // selection together: bytes = geometry memory and the textures (each once);
  // ms = the costs of the non-memory categories. Nothing is left out.
  static void MeasureReference(QRNObjectREFR* reference, double& ms, uint64_t& bytes);
  static void MeasureSelection(const std::vector<QRNObjectREFR*>& selection, double& ms, uint64_t& bytes);
  // The same, reporting geometry without a shader property only when asked.
  static void MeasureSelection(const std::vector<QRNObjectREFR*>& selection, double& ms, uint64_t& bytes,
                               bool reportMissingShaders);
  // The loaded area's figures: the current interior cell's 3D, or in an
  // exterior the cells of MeasuredGridPlaces, actors' own 3D left out and the
  // references context ignores too. bytes = the cells' geometry memory and,
  // with includeTextures, every texture of the area once (ignored ones not);
  // ms = the costs of the non-memory categories. precomputeAddOnNodes builds
  // the addon node table first while it is empty. 0 without a world.
  static void MeasureLoadedArea(MeasureContext& context, double& ms, uint64_t& bytes, bool includeTextures,
                                bool precomputeAddOnNodes);
  // The walk: adds the figures of the scene under node to counts, the
  // textures met used by user. It counts no texture memory: the measurements
  // add each texture of a record once.
  static void MeasureNode(NiAVObject* node, QRNForm* user, MeasureContext& context,
                          uint64_t (&counts)[kCategoryCount]);
  // The figures of each addon node's model by addon index (zero without a
  // model or for a node of the master file): one table for every
  // measurement, filled once on demand.
  using AddOnRow = std::array<uint64_t, kCategoryCount>;
  static const std::vector<AddOnRow>& GetAddOnNodeTable();
  // Fills the addon node table from the data handler's addon nodes when it
  // is empty: each model ("Meshes\\" + its path, from the model database) is
  // measured as a scene of its own. Nothing without a data handler.
  static void BuildAddOnNodeTable();
  // Empties the table (the data handler's forms it was filled from are gone).
  static void ClearAddOnNodeTable();

  // The geometry memory of the geometries under root, each counted once
  // (bytes): vertices x (12 with positions + 16 with colours + 12 with
  // normals + 8 with texture coordinates), and a skinned one's partitions.
  static uint64_t MeasureGeometryMemory(NiAVObject* root);
  // The memory of one texture (bytes): its source pixels when it holds
  // them, else what the renderer keeps (every mipmap level; DXT1 8 bytes and
  // DXT3/5 16 bytes a 4 x 4 block, palettes 1 byte and other formats 4 bytes
  // a pixel); 0 when neither is known. Beyond 32 bits gives UINT32_MAX.
  static uint32_t ComputeTextureSize(const NiTexture* texture);
  // "uLoadedAreaNonActorMemoryBudgetCap:BudgetCaps"; in an exterior less
  // "uWastelandLODBudgetAdjustment:BudgetCaps" when the root worldspace has
  // form ID 0x3C, else less "uCityLODBudgetAdjustment:BudgetCaps" (bytes).
  static uint32_t GetNonActorMemoryBudget();
  // bytes as a share of the budget ("uActorMemoryBudgetCap:BudgetCaps" for
  // actors, else GetNonActorMemoryBudget): "%.2f%% (%.2f MB / %.2f MB)" above
  // 1,048,576 bytes, "%.2f%% (%.2f KB / %.2f MB)" above 1024, else
  // "%.2f%% (%.0f bytes / %.2f MB)".
  static void FormatMemoryUsage(uint64_t bytes, char* text, size_t size, bool actor);

  // The statistics window's lists. A sort parameter is the column + 1,
  // negative for descending. The Setup*Columns functions delete the list's
  // old columns first; w is the list's client width less a scroll bar.
  //
  // The per-area table: rows 0-15 the categories, then the two total rows
  // (item data = the row number); column 0 the row's name, column 1 all
  // areas together, column k >= 2 the (k - 2)-th area of the area list.
  static constexpr uint32_t kTotalTimeRow = 16;    // "-- Total T-Number --": the non-memory rows
  static constexpr uint32_t kTotalMemoryRow = 17;  // "-- Total M-Number --": the memory rows
  static constexpr uint32_t kAreaRowCount = 18;
  // The row's name; "" above 17.
  static const char* GetAreaRowName(uint32_t row);
  // Whether the row counts bytes: a memory category or the total memory row.
  static bool IsAreaMemoryRow(uint32_t row);
  // Full-row select, sub-item images and grid lines; "Category" and "Loaded
  // Area" 0.15 w each, then "%s (%08X)" (editor ID, form ID) 0.075 w for
  // every area whose subject is a cell.
  static void SetupAreaColumns(HWND list, const std::vector<VLTSceneInfo>& areas);
  // Memory rows "%.2f MB (%.2f%%)" above 1,048,576 bytes, "%.2f KB (%.2f%%)"
  // above 1024, else "%.0f bytes (%.2f%%)"; the others "%.2f ms (%.2f%%)".
  // Column 1 sums the areas' figures and percents (a memory category's
  // percent is the areas' mean); a total row sums its rows. "" for a column
  // or row that names nothing.
  static std::string GetAreaCellText(const std::vector<VLTSceneInfo>& areas, uint32_t row, int column);
  // The per-area table's custom draw, the answer for the stage: items and
  // sub-items are asked for; a cell's background by column and memory row
  // ((200, 200, 200) / (180, 180, 220) in column 0, white / (200, 200, 255) in
  // column 1, white / (220, 220, 255) in the area columns), (255, 255, 200)
  // in the column of the row's largest area; black text in columns 0 and 1.
  static LRESULT GetAreaCellColors(NMLVCUSTOMDRAW* draw);
  // The area (index in the area list) the window found largest for row; -1 for none.
  static void SetWorstArea(uint32_t row, int area);
  static int GetWorstArea(uint32_t row);
  // Forgets every row's largest area.
  static void ClearWorstAreas();
  //
  // The per-form table: "Form" 0.2 w and "Form ID" 4 pixels (w here less 4
  // more), the 16 category names centred and "T number", each
  // max(50, 0.047058824 w) wide.
  static void SetupFormColumns(HWND list);
  // The texture table: "Texture File" 0.5 w, "大小" 0.25 w, "User Count" 0.25 w (w less 4).
  static void SetupTextureColumns(HWND list);
  // The user table: "Form" w - 4 (w less 4) and "Form ID" 4 pixels.
  static void SetupUserColumns(HWND list);
  //
  // The reference map of later walks: emptied, then every reference of the
  // selection is left out (null entries are skipped).
  static void ExcludeReferences(const std::vector<QRNObjectREFR*>& selection, MeasureContext& context);
  // The per-form table: column 0 "Ref '%s' to '%s' (%08X)" for a reference
  // (its editor ID, its base's editor ID and form ID), "%s '%s'" (record
  // signature, editor ID) for other forms, "MAX VALUE" for the budget row
  // (null row); column 1 "%08X" ("-" for the budget row); columns 2-17 the
  // categories (memory as "%.2f MB (%.2f %%)" above 1,048,576 bytes, "%.2f KB
  // (%.2f %%)" above 1024, else "%.0f bytes (%.2f %%)"; the others "%.2f ms
  // (%.2f %%)"; the budget row shows the memory caps of the current space at
  // 100 % and leaves the others empty); column 18 "T number": the average
  // percent and that over "fMaxMsUsagePerFrame:BudgetCaps" ("-" for the budget row).
  static std::string GetFormCellText(const VLTSceneInfo* row, int column);
  // Category columns by the counters, "T number" by the integer part of the
  // average percent, the first two by their texts; the budget row first in
  // both directions.
  static int CompareFormRows(const VLTSceneInfo* first, const VLTSceneInfo* second, int32_t parameter);
  // The texture table: the file name (or ""), the size ("%.2f MB" above
  // 1,048,576 bytes, "%.2f KB" above 1024, else "%.0f bytes"), "%i" users.
  static std::string GetTextureCellText(const TEX_USER_DATA& entry, int column);
  // Column 1 by the file names byte by byte (a missing name first), 2 by
  // size, 3 by user count; equal counts give 1, other columns 0.
  static int CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t parameter);
  // The user table: column 0 "Ref '%s' to '%s' (%08X)" for a reference,
  // "Land (%08X) in cell (%i, %i)" for land, else "%s '%s' (%08X)"
  // (signature, editor ID, form ID); column 1 "%08X".
  static std::string GetUserCellText(const QRNForm* form, int column);
  // By the texts of column 1 or 2.
  static int CompareUserRows(const QRNForm* first, const QRNForm* second, int32_t parameter);
};

// The program's build: the machine that built it, "Release Beta", "1.4.23.0".
const char* GetBuildMachineName();
const char* GetBuildConfiguration();
const char* GetBuildVersion();
// True for form types 32 to 39 inclusive.
bool IsFormTypeInRange32To39(uint32_t formType);
