#pragma once
// QRNObjectLAND: the landscape of one exterior cell (form type 72, record
// LAND): heights, normals, vertex colours and texture layers of a 4096 x 4096
// square, split into four quads of 17 x 17 vertices (LandData.h). Between uses
// the form keeps only its flags; the data is a pooled LandData block taken
// when the land is loaded or edited and given back by UnloadData. Owned by its
// parent cell. The pool may be used from any thread; everything else here on
// the thread that works on the land (the UI thread in the editor).
//
// The record and the form's operations are in QRNObjectLAND.cpp, the data and
// the queries in QRNObjectLANDData.cpp, the texture layers in
// QRNObjectLANDLayers.cpp, the normals in QRNObjectLANDNormals.cpp and the
// editing calls of the editor's tools in QRNObjectLANDEditing.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/LandData.h"
#include "QRNShared/QRNForms/World/QRNChildCell.h"

// Whether GetHeightAt has a build for AVX beside its portable one.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWICK_LAND_HEIGHT_AVX 1
#else
#define TARNWICK_LAND_HEIGHT_AVX 0
#endif

class NiNode;
class NiTriShape;
class NiLines;
class QRNFile;
class QXLightingShaderProperty;
class QRNLandTexture;
struct GrassTypeEntry;
class QRNObjectCELL;
class QRNWorldSpace;
class QRNBitArrayFile;
class QRNVersionControl;
struct CellMoveRequest;
struct QRNLandTextureSnapshot;

// Where a world point falls on a land (QRNObjectLAND::Locate).
struct LandPosition {
  float cellOffsetX = 0.0f;  // from the cell's south-west corner, 0 to 4096
  float cellOffsetY = 0.0f;
  float quadOffsetX = 0.0f;  // from the quad's south-west corner
  float quadOffsetY = 0.0f;
  int32_t quadColumn = 0;  // 0 or 1
  int32_t quadRow = 0;
  int32_t quad = 0;  // column + 2 row
  float squareOffsetX = 0.0f;  // from the south-west vertex of the 128-unit square
  float squareOffsetY = 0.0f;
  int32_t squareColumn = 0;  // 0 to 15 within the quad
  int32_t squareRow = 0;
  int32_t quadAgain = 0;
  QRNPoint3 snappedPoint;  // world position of the chosen vertex (flags 1 and 2)
  int32_t vertex = 0;      // the chosen vertex, 0 to 288
  int32_t triangle[3] = {};  // the corner off the diagonal, then the diagonal's two ends
  bool upperTriangle = false;
  bool oddSquare = false;  // split from south-east to north-west
};

// The layers of one quad of a land, kept for undo of the texture brush.
struct LandTextureCapture {
  uint32_t landFormID = 0;
  int32_t quad = 0;
  QRNLandTexture* layers[LandData::kLayerCount] = {};
  float opacities[LandData::kVertexCount][LandData::kLayerCount] = {};
};

class QRNObjectLAND : public QRNForm, public QRNChildCell {
 public:
  static constexpr float kDefaultHeight = -2048.0f;
  // Flag bits of the land (saved whole as DATA).
  static constexpr uint32_t kFlagVertexData = 0x1;
  static constexpr uint32_t kFlagColours = 0x2;
  static constexpr uint32_t kFlagTextures = 0x4;
  static constexpr uint32_t kFlagDataLoaded = 0x8;
  static constexpr uint32_t kFlagSeamsSettled = 0x10;
  static constexpr uint32_t kFlagParentLandData = 0x400;
  static constexpr uint32_t kFlagMoppLoaded = 0x800;
  static constexpr uint32_t kContentFlags = kFlagVertexData | kFlagColours | kFlagTextures;
  // Locate flags.
  static constexpr uint32_t kLocateFillSnapped = 1;
  static constexpr uint32_t kLocateSnap = 2;
  static constexpr uint32_t kLocateNearest = 4;
  static constexpr uint32_t kLocateQuadOnly = 8;
  static constexpr int kQuadrantCount = LandData::kQuadCount;
  static constexpr int kLayerCount = LandData::kLayerCount;
  static constexpr int kQuadrantPoints = LandData::kVertexCount;

  explicit QRNObjectLAND(QRNObjectCELL* cell = nullptr);
  // Unloads the data and counts one land less.
  ~QRNObjectLAND() override;
  QRNObjectLAND(const QRNObjectLAND&) = delete;
  QRNObjectLAND& operator=(const QRNObjectLAND&) = delete;

  // ---- Form operations (QRNObjectLAND.cpp) ----
  // Gives the data back (a re-read starts from defaults).
  void FreeFormData() override;
  // False unless the current record is a LAND. Reads the flags, and the data
  // when the file is the active one or the thread asks for land data.
  bool Load(QRNFile* file) override;
  // DATA, VNML, VHGT, VCLR, BTXT, ATXT and VTXT; nothing without content flags.
  void SaveData() override;
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  bool FormTypeBelow(const QRNForm* other) const override;
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  // Also marks the parent cell when setting.
  void SetAltered(bool altered) override;
  // Copies another land's data (its data is loaded for that and unloaded again).
  void CopyForm(QRNForm* source) override;
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  bool IsNotCheckedOutByOther() const override;
  bool TryCheckOut() override;
  bool CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool UndoCheckOut(QRNBitArrayFile* checkOutBits) override;
  void ClearFileList() override;
  QRNObjectCELL* GetChildCell() const override { return m_cell; }

  // ---- Form fields ----
  QRNObjectCELL* GetCell() const { return m_cell; }
  QRNObjectCELL* GetParentCell() const { return m_cell; }
  // Stores the cell and sets or clears flag 0x400 from its worldspace.
  void SetParentCell(QRNObjectCELL* cell);
  uint32_t GetLandFlags() const { return m_landFlags; }
  void SetLandFlags(uint32_t flags) { m_landFlags = flags; }
  // Marks the land altered unless its worldspace uses its parent's land data.
  void MarkAltered();
  QRNWorldSpace* GetWorldSpace() const;
  // Whether the parent cell's worldspace takes its land data from its parent worldspace.
  bool UsesParentLandData() const;
  // The data's cell coordinates, else the parent cell's, else 0.
  int32_t GetCellX() const;
  int32_t GetCellY() const;
  float GetBaseHeight() const { return m_data != nullptr ? m_data->baseHeight : 0.0f; }
  const LandMoppCode* GetMoppCode() const { return m_data != nullptr ? &m_data->collisionCode : nullptr; }
  // The data block while taken (read it on the land's thread only), or null.
  LandData* GetLandData() const { return m_data; }
  // Whether the last load of the data failed: the land then holds default data and is never saved.
  bool HasDataLoadFailed() const { return m_dataLoadFailed; }
  // Lands alive now.
  static uint32_t GetLiveLandCount();

  // ---- Data (QRNObjectLANDData.cpp) ----
  // Takes a block from the pool and fills it with defaults; false when the land has data already.
  bool AllocateData();
  // Loads the data once (flag 0x8) and, with build3D, builds the 3D
  // (Build3D); false only when reading the file or the parent land failed.
  bool LoadData(bool build3D, bool buildCollision);
  bool IsDataLoaded() const { return (m_landFlags & kFlagDataLoaded) != 0 && m_data != nullptr; }
  // Reads the land's record again from its file, or the parent worldspace's land record.
  bool LoadDataFromFile();
  // Clears flag 0x8 and gives the block back to the pool; true.
  bool UnloadData();
  // Gives the loaded data back unless it is altered or could not be read
  // again (contents with neither a file nor a parent land to read them
  // from); true when it was given back.
  bool UnloadUnchangedData();
  // Copies the parent worldspace's land at the same coordinates into this land.
  bool PullParentData();
  // Copies this land's data into the parent worldspace's land.
  bool PushDataToParent();
  // The lands of the eight neighbouring cells (north-west, north, north-east,
  // west, east, south-west, south, south-east) of the same worldspace; one
  // without data is loaded only when asked, and its loaded flag set.
  void GetNeighbourLands(QRNObjectLAND* (&lands)[8], bool loadMissing, bool (&loadedHere)[8]) const;
  // Where the world point falls; false without data or outside the cell (its edges belong to it).
  bool Locate(const QRNPoint3& point, LandPosition& position, uint32_t flags) const;
  // The interpolated height; without data or outside the cell the default land height and false.
  bool GetHeightAt(const QRNPoint3& point, float& height) const {
#if TARNWICK_LAND_HEIGHT_AVX
    if (ms_heightsByAvx) return GetHeightAtAvx(point, height);
#endif
    return GetHeightAtPortable(point, height);
  }
  bool GetHeightAt(float x, float y, float& height) const { return GetHeightAt(QRNPoint3{x, y, 0.0f}, height); }
  // GetHeightAt's steps, and the same built for AVX (its three-operand forms
  // and one-step lane pick leave fewer instructions a query; the results are
  // the same bits), which answers where the processor has it.
  bool GetHeightAtPortable(const QRNPoint3& point, float& height) const;
#if TARNWICK_LAND_HEIGHT_AVX
  __attribute__((target("avx"))) bool GetHeightAtAvx(const QRNPoint3& point, float& height) const;
  static const bool ms_heightsByAvx;
#endif
  // The interpolation on a located triangle.
  float GetHeightAtPosition(const LandPosition& position) const;
  bool GetNormalsAt(const QRNPoint3& point, QRNPoint3& smooth, QRNPoint3& face) const;
  // The smooth normal of GetNormalsAt; false (and the vertical) without data or outside the cell.
  bool GetNormalAt(const QRNPoint3& point, QRNPoint3& normal) const {
    QRNPoint3 face;
    return GetNormalsAt(point, normal, face);
  }
  // The mesh triangle under the point, without snapping to a vertex; false without data or outside the cell.
  bool LocateTriangle(const QRNPoint3& point, LandPosition& position) const { return Locate(point, position, 0); }
  // The height on a triangle LocateTriangle found.
  float InterpolateTriangleHeight(const LandPosition& position) const { return GetHeightAtPosition(position); }
  // A vertex's absolute height; the default height without data.
  float GetVertexHeight(int quad, int vertex) const { return GetVertexPosition(quad, vertex).z; }
  bool GetColorAt(const QRNPoint3& point, LandColour& colour) const;
  // Height, the nearest vertex's normal (as both normals) and its colour in one pass.
  bool GetSurfaceAt(const LandPosition& position, float& height, QRNPoint3& smooth, QRNPoint3& face,
                    LandColour& colour) const;
  // The dominant texture at the nearest vertex, or null.
  QRNLandTexture* GetTextureAt(const QRNPoint3& point) const;
  QRNLandTexture* GetTextureAt(float x, float y) const { return GetTextureAt(QRNPoint3{x, y, 0.0f}); }
  // Height bounds (computed once when unknown); without data FLT_MAX and -FLT_MAX.
  void GetHeightBounds(float& minimum, float& maximum) const;
  bool GetQuadHeightBounds(int quad, float& minimum, float& maximum) const;
  // A vertex's local x, y and absolute z; without data (0, 0, default height).
  QRNPoint3 GetVertexPosition(int quad, int vertex) const;
  QRNPoint3 GetVertexNormal(int quad, int vertex) const;  // (0, 0, 1) without data
  LandColour GetVertexColour(int quad, int vertex) const;  // opaque white without data
  QRNPoint3 GetVertexWorldPosition(int quad, int vertex) const;  // z 0
  QRNPoint3 GetCenter() const;
  int32_t GetOriginX() const;
  int32_t GetOriginY() const;
  // rect {left, top, right, bottom} in world units; null contains every point. point is local to the land centre.
  bool IsPointInRect(const int32_t* rect, const QRNPoint3& localPoint) const;
  // Copies each group whose destination is given (per quad 289 vertices,
  // 289 normals, 289 colours, the base texture, six layer textures, 289 x 6
  // opacities) and sets or clears its flag bit in flags (0x1 vertices and
  // normals, 0x2 colours, 0x4 textures); false without data or flags.
  bool ExportData(QRNPoint3 (*vertices)[LandData::kVertexCount], QRNPoint3 (*normals)[LandData::kVertexCount],
                  LandColour (*colours)[LandData::kVertexCount], QRNLandTexture** baseTextures,
                  QRNLandTexture* (*layerTextures)[LandData::kLayerCount],
                  float (*opacities)[LandData::kVertexCount][LandData::kLayerCount], uint32_t* flags) const;
  // Clears flag 0x800; z becomes z + value when adding, else value - base height.
  void SetVertexHeight(bool add, int quad, int vertex, float value);
  void SetVertexColor(int quad, int vertex, const LandColour& colour);
  // The land's share of moving its cell inside master: when the land's
  // first file is master, master has state flag 0 set and the data is
  // loaded, every vertex z rises by the request's height offset and flag
  // 0x1 is set; then the land is checked in through pass and the three bit arrays.
  void OffsetHeightsAndCheckIn(const CellMoveRequest& request, QRNFile* master, QRNVersionControl* pass,
                               QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits, QRNBitArrayFile* versionBits);
  // The same move in memory, for a cell moved inside the active plugin: the
  // data is loaded when missing, the heights rise by offset, the data takes
  // the parent cell's coordinates and the land is marked altered.
  void OffsetHeights(float offset);

  // ---- Normals (QRNObjectLANDNormals.cpp) ----
  // The 512 triangles over a quad's 17 x 17 grid, 1536 vertex indices, shared by all lands.
  static const uint16_t* GetTriangleList();
  static constexpr int kTriangleCount = 512;
  // Recomputes the normals from the heights inside rect (all with null); false without data.
  bool RecomputeNormals(const int32_t* rect);
  // The normal of a seam vertex matched with its copies in the other quads and the neighbours.
  void MatchSeamNormal(int quad, int vertex, QRNPoint3& normal, QRNObjectLAND* const* neighbours);
  // Matches every quad-border vertex (inside rect when given); sets 0x10 when all eight neighbours exist.
  bool MatchSeams(QRNObjectLAND* const* neighbours, const int32_t* rect);
  // The seam flag of the vertex nearest to the point; false when it cannot be located.
  bool GetSeamFlagAt(const QRNPoint3& point) const;
  // Recomputes the normals with the neighbours, matches the seams and rounds
  // each component to what the file holds; false without data or with parent land data.
  bool FinalizeNormalsForSave();

  // ---- Grass (QRNObjectLANDGrass.cpp) ----
  // Whether the quadrant (0-3) has land data to grow grass on.
  bool HasQuadrantData(int quad) const { return IsQuad(quad) && IsDataLoaded(); }
  // The grass forms growing at a vertex of a quadrant: those of the base
  // texture, then of each layer present near the vertex, at most
  // "iMaxGrassTypesPerTexure:Grass" + 1 per texture and maximum in all,
  // each with its density at the nine vertices around (0 where the
  // texture's weight is at most "fTexturePctThreshold:Grass"). The count.
  uint32_t GetGrassAt(int quad, int vertex, GrassTypeEntry* entries, uint32_t maximum) const;

  // ---- Texture layers (QRNObjectLANDLayers.cpp) ----
  // Out-of-range arguments or a land without data give null, -1, 0 or no change.
  QRNLandTexture* GetBaseTexture(int quad) const;
  void SetBaseTexture(int quad, QRNLandTexture* texture);
  QRNLandTexture* GetLayerTexture(int quad, int layer) const;
  void SetLayerTexture(int quad, int layer, QRNLandTexture* texture);
  int FindLayer(int quad, const QRNLandTexture* texture) const;
  int FindFreeLayer(int quad) const;
  float GetLayerOpacity(int quad, int vertex, int layer) const;
  // Stores the value when above 0, else 0.
  void SetLayerOpacity(int quad, int vertex, int layer, float value);
  float GetBaseOpacity(int quad, int vertex) const;
  // The sum of the layer's 289 opacities; 0 for an empty slot.
  float GetLayerTotal(int quad, int layer) const;
  // Slots above move down one; slot 5 becomes empty. True when the slot held a texture.
  bool RemoveLayer(int quad, int layer);
  void SwapBaseWithLayer(int quad, int layer);
  bool RemoveFaintLayers(int quad, float threshold);
  // Empties faint slots, packs the slots and makes the widest texture the base.
  void CleanUpLayers();
  QRNLandTexture* GetDominantTexture(int quad, int vertex) const;
  void PaintTexture(int quad, int vertex, QRNLandTexture* texture, float strength);
  // PaintTexture on the vertex and every copy of it in this land and the neighbouring lands.
  void PaintTextureShared(int quad, int vertex, QRNLandTexture* texture, float strength);
  // True when anything changed.
  bool ReplaceTexture(int quad, QRNLandTexture* oldTexture, QRNLandTexture* newTexture);
  void ResetTextures();
  // The region generation's names for the layer operations above.
  void ClearTextures() { ResetTextures(); }
  int FindTextureLayer(int quad, const QRNLandTexture* texture) const { return FindLayer(quad, texture); }
  void MakeLayerBase(int quad, int layer) { SwapBaseWithLayer(quad, layer); }
  bool RemoveTextureLayer(int quad, int layer) { return RemoveLayer(quad, layer); }
  // Adds amount to the texture's opacity at the vertex, in the layer that
  // holds the texture or else the first free one; the result is at most 1
  // and the other layers keep theirs. Nothing without data, a slot or a
  // positive amount.
  void AddTextureOpacity(int quad, int vertex, QRNLandTexture* texture, float amount);
  // Undo of the texture brush: the layers under nine points, the point and
  // the points radius x 128 units away in x, y or both ((-x, +y), (0, +y),
  // (+x, +y), (-x, 0), (0, 0), (+x, 0), (-x, -y), (0, -y), (+x, -y)), taken
  // from the loaded cells of the world manager's current worldspace.
  static void CaptureTextureState(const QRNPoint3& point, int32_t radius, LandTextureCapture (&records)[9]);
  // Writes the records back into the lands they came from (found by form ID) and refreshes their geometry.
  static void RestoreTextureState(const LandTextureCapture (&records)[9]);

  // ---- The editor's tools (QRNObjectLANDEditing.cpp) ----
  // Builds the 3D with collision when it is not built (taking data when
  // missing); otherwise with refresh copies the data into the meshes and
  // their properties again; a refresh also shows or hides the bound lines
  // as the world manager's land-border display says. Counted (QRNObjectLAND3D.cpp).
  void UpdateGeometry(bool refresh, bool secondFlag);
  // Keeps the world manager's land display flag (nothing is built here).
  uint32_t Setup3D(uint8_t displayFlag);
  uint8_t GetDisplayFlag() const { return m_displayFlag; }
  uint32_t GetGeometryUpdateCount() const { return m_geometryUpdates; }
  // Puts texture into the layer that holds it or the first free one, with the
  // given 289 opacities (null: all 0); the slot, or -1 (no quad, no texture, no free slot).
  int AddLayer(int quad, QRNLandTexture* texture, const float* opacities);
  // Whether the land's layers may be edited: not checked out by another user.
  bool IsEditable() const;
  // Rebuilds the land's textures after a layer edit; the count of rebuilds.
  void RefreshTextures() { ++m_textureRefreshes; }
  uint32_t GetTextureRefreshCount() const { return m_textureRefreshes; }
  // One quadrant's texture state, as undo keeps it.
  struct Quadrant {
    QRNLandTexture* base = nullptr;
    QRNLandTexture* layers[kLayerCount] = {};
    float opacity[kLayerCount][kQuadrantPoints] = {};
  };
  void CopyQuadrants(Quadrant* target) const;
  void ApplyQuadrants(const Quadrant* source);
  // Copies the layers of the loaded exterior lands within radius of the point into a block the caller owns.
  static std::unique_ptr<QRNLandTextureSnapshot> TakeTextureSnapshot(float x, float y, float radius);
  // Writes the layers back into the lands they came from, found again by form ID.
  static void RestoreTextureSnapshot(const QRNLandTextureSnapshot& block);
  static constexpr int kVerticesPerSide = 33;
  static constexpr float kVertexSpacing = 128.0f;
  struct VertexValue {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };
  bool HasHeights() const { return (m_landFlags & kFlagVertexData) != 0; }
  // Writes the height (world units) of the vertex nearest to the point, every
  // copy of it in this land; false outside the land's square.
  bool SetHeightAt(float height, float x, float y);
  // The colour at the point (white without colours).
  VertexValue GetVertexValueAt(float x, float y) const;
  bool SetVertexValueAt(float x, float y, const VertexValue& value);
  // Recomputes the normals over rect {minimum x, maximum y, maximum x, minimum
  // y} (world units), refreshes the geometry and marks the land changed.
  void UpdateArea(const float* rectangle);
  uint32_t GetAreaUpdateCount() const { return m_areaUpdates; }

  // ---- The heightmap editor's calls (QRNObjectLANDEditing.cpp) ----
  // Where a world point falls on the land (nearest vertex, not snapped onto
  // it, so the height stays the point's own); false without data or outside
  // the land's 4096 x 4096 square (edges included).
  bool PickPoint(LandPosition& pick, const QRNPoint3& point) const;
  // The interpolated height (world units) at a picked point.
  float HeightAtPick(const LandPosition& pick) const { return GetHeightAtPosition(pick); }
  // Sets the picked vertex, with its copies in the land's other quads and in
  // the loaded neighbours, to height (world units); false without loaded data.
  bool SetHeightAtPick(const LandPosition& pick, float height) { return SetHeightShared(false, pick, height, false); }
  // After vertex heights changed: the normals, the seams with the loaded
  // neighbours and the drawn meshes when built; false without data.
  bool FinishHeightEdit();
  // A data block at the worldspace's default land height (-2048 without
  // one); false, changing nothing, when the land has one.
  bool CreateDefaultData() { return AllocateData(); }

 private:
  struct ReadState;
  enum class ReadKind : uint8_t { kFileLoad, kOwnRecord, kParentRecord };
  // Reads the current record's sub-records; ids resolve through idFile.
  void ReadSubRecords(QRNFile* reader, QRNFile* idFile, ReadKind kind, bool loading);
  void ReadTextureSubRecord(QRNFile* reader, QRNFile* idFile, uint32_t code, ReadKind kind, ReadState& state);
  // A sub-record of a wrong size or quad: reported (MASTERFILE) and skipped.
  void ReportBadSubRecord(const QRNFile* file, uint32_t code, const char* problem, uint32_t value) const;
  void WriteTextureSubRecords(bool swap);
  // The edits of a texture slot go through here so the textures' use counts
  // follow them. Loading, copying and giving the data back leave the counts
  // alone: the data handler may destroy the textures before the lands.
  void AssignTexture(QRNLandTexture*& slot, QRNLandTexture* texture);
  // Empties the layer slots without touching the textures.
  void ReleaseTextureUses();
  // Calls visit(land, quad, vertex) for every other copy of the vertex: in
  // this land's other quads and, with neighbours, in the lands of the
  // neighbouring cells of the worldspace (created when missing).
  void VisitVertexCopies(int quad, int vertex, bool neighbours,
                         const std::function<void(QRNObjectLAND*, int, int)>& visit);
  bool IsQuad(int quad) const { return quad >= 0 && quad < kQuadrantCount; }
  bool IsVertex(int vertex) const { return vertex >= 0 && vertex < kQuadrantPoints; }
  bool IsLayer(int layer) const { return layer >= 0 && layer < kLayerCount; }
  float DefaultLandHeight() const;
  // Copies the other land's vertices, normals, colours, seam flags, layers,
  // bases, bounds and base height into this land's data (both must have data).
  void CopyLandData(const QRNObjectLAND& source);
  // Opens a reader of its own on the land's file at the land's record; null when that fails.
  std::unique_ptr<QRNFile> OpenRecordReader(QRNFile* file) const;

  QRNObjectCELL* m_cell = nullptr;  // not owned
  LandData* m_data = nullptr;        // from the pool
  uint32_t m_landFlags = 0;
  bool m_dataLoadFailed = false;
  QRNFile* m_recordFile = nullptr;   // the file and offset the record was last read from
  uint32_t m_recordOffset = 0;
  uint8_t m_displayFlag = 0;
  uint32_t m_geometryUpdates = 0;
  uint32_t m_textureRefreshes = 0;
  uint32_t m_areaUpdates = 0;

 public:
  // ---- Brushes (QRNObjectLANDBrushes.cpp) ----
  // The editing operations of the landscape edit module, of undo and redo
  // and of the region and heightmap editors. The brush parameters come from
  // LandscapeBrushParameters; "bCurrentCellOnly:Landscape" keeps the height
  // operations on the land under the brush, "bPreventSafetyCheck:Landscape"
  // skips the height brush's safety checks. A brush answers false, with
  // nothing changed, when the point is not on the land, a safety check fails
  // or a land refuses its check-out. UI thread only.
  //
  // Sets (or adds to) the height of the located vertex and, unless
  // thisVertexOnly, of every copy of it in the other quads and in the
  // neighbouring lands that have loaded data (not with bCurrentCellOnly).
  // Setting stores value minus each land's base height. False without data.
  bool SetHeightShared(bool add, const LandPosition& position, float value, bool thisVertexOnly);
  // Locates the world point (nearest vertex) and calls SetHeightShared; undo and redo use it.
  bool SetHeightAt(bool add, const QRNPoint3& point, float value, bool thisVertexOnly);
  // The same for vertex colours; the neighbours' copies are always written.
  bool SetColorShared(const LandPosition& position, const LandColour& colour, bool thisVertexOnly);
  bool SetColorAt(const QRNPoint3& point, const LandColour& colour, bool thisVertexOnly);
  // Whether the lands a brush of the current radius reaches around the point
  // may be edited: the lands of the active cells under the point and
  // (radius + 7) x 128 units around it must be free of other users and
  // checked out. True when the world manager shows no worldspace.
  static bool CanEditAt(const QRNPoint3& point);
  // Raises or lowers by value (falling off to 0 at the brush radius), or in
  // the flatten mode sets the heights to value with a 640-unit ramp around.
  bool BrushHeight(const QRNPoint3& point, float value);
  // Rounds the heights in the brush circle down to the file's 8-unit steps.
  bool SnapHeights(const QRNPoint3& point);
  // Sets each height in the brush circle to the mean of its 3 x 3 neighbourhood.
  bool SmoothHeights(const QRNPoint3& point);
  // Paints texture (null: the brush texture, else the default land texture)
  // with strength in percent (-1: the brush's) over radius vertices (0: the
  // brush's), fading to nothing at the edge.
  bool BrushTexture(const QRNPoint3& point, QRNLandTexture* texture, int32_t radius, float strength, bool refresh);
  // Blends the vertex colours towards colour (alpha kept) over radius vertices (0: the brush's).
  bool BrushColor(const QRNPoint3& point, const LandColour& colour, int32_t radius, bool refresh);
  // The region generation's brushes: BrushTexture with an explicit texture,
  // radius and strength, and BrushColor with an opaque colour of three
  // values in 0..1 (painting and restoring alike); the geometry is left for
  // the caller to refresh.
  bool PaintTexture(const QRNPoint3& point, QRNLandTexture* texture, int32_t radius, float strength) {
    return BrushTexture(point, texture, radius, strength, false);
  }
  bool PaintVertexColour(const QRNPoint3& point, float red, float green, float blue, int32_t radius);

  // ---- 3D (QRNObjectLAND3D.cpp) ----
  // The quad's mesh over its 289 vertices, normals and colours, with copies
  // of the shared texture coordinates and triangle list, named
  // "Block (%i, %i)" (quad & 3, quad >> 2); made once per data block. Null without data.
  NiTriShape* CreateQuadMesh(int quad);
  // The quad's mesh moved to the land centre, its data refreshed from the land; null without data.
  NiTriShape* PlaceQuadMesh(int quad);
  // Hangs the quad meshes under the "Land %i" nodes of the parent cell's 3D
  // and, with collision, rebuilds the cell's collision tree from them.
  // Nothing without data, without the cell's 3D or when already built.
  void Build3D(bool buildCollision);
  // A lighting shader property with a landscape material for each quad
  // (texture slot 0 the base, 1-6 the layers); false without data or quad nodes.
  bool ApplyShaders();
  // Hands the distant-terrain textures to the quads' materials that have
  // none yet: the diffuse of the current worldspace's distant block holding
  // the land's centre as the blend texture, the LOD noise texture (or the
  // default one) as the noise, and with the block the blend values.
  void SetLodBlend();
  // The quad's lighting shader property; null without one (asserting when it is another kind).
  QXLightingShaderProperty* GetQuadLightingProperty(int quad) const;
  // SetLodBlend for one quad's property; ApplyShaders calls it before the
  // quad is prepared (which asks for the noise map).
  void SetQuadLodBlend(int quad, QXLightingShaderProperty* property) const;
  // Every quad blends towards the distant land (on: flag 46, then
  // SetLodBlend) or no longer (off: flag 46 cleared, the blend texture
  // given back, so that the next time on takes the block's anew).
  void UpdateLodBlend(bool on);
  // The LOD blend of a quad against the distant block of size cells whose
  // south-west cell is (blockX, blockY): the blend values (u, v, 0, 1), the
  // quad's corner in the block's texture, each brought into 0-1; and the LOD
  // values: the step of the land's texture coordinates across the block's
  // texture (textureSpan: their span over a quad), the blend's start and its
  // length.
  struct LodBlendValues {
    float m_blend[4];
    float m_lod[3];
  };
  static LodBlendValues ComputeLodBlend(int32_t cellX, int32_t cellY, int quad, int32_t blockX, int32_t blockY,
                                        uint32_t size, float textureSpan, float blendStart, float blendLength);
  // Takes the meshes out of the scene and the collision out of the world.
  void Release3D();
  // The outline of the cell border 5 units above the land ("land (%i, %i)
  // bound"), or none; colour 0 takes the iLandBorder1 settings.
  void ShowBoundLines(bool show, uint32_t colour);
  // Hides the quads the display flags or the cell's land-hide bits hide.
  void UpdateQuadVisibility();
  NiNode* GetQuadNode(int quad) const;
  NiTriShape* GetQuadMesh(int quad) const;
  // The cell-border outline while shown, else null.
  NiLines* GetBoundLines() const { return m_data != nullptr ? static_cast<NiLines*>(m_data->boundLines) : nullptr; }
  // The texture coordinates every quad mesh gets (289), from
  // "fLandTextureTilingMult:Landscape" when the first land was made.
  static const NiPoint2* GetSharedTextureCoordinates();

  // The 3D resources all lands share, made with the first land and freed
  // with the last (the land's own shared-resource calls make them).
  static void CreateShared3DResources();
  static void ReleaseShared3DResources();

 private:
  // Copies the quad's vertices, normals and colours into its mesh and recomputes its bound.
  void RefreshQuadMesh(int quad);
  // Sets the property's seven texture slots (0 the base, the default land texture's for none; 1-6 the layers).
  void SetQuadTextures(int quad, QXLightingShaderProperty* property) const;
};

// The texture layers of some lands, taken by QRNObjectLAND::TakeTextureSnapshot.
struct QRNLandTextureSnapshot {
  struct Entry {
    uint32_t landFormID = 0;
    QRNObjectLAND::Quadrant quadrants[QRNObjectLAND::kQuadrantCount];
  };
  std::vector<std::unique_ptr<Entry>> entries;
};
