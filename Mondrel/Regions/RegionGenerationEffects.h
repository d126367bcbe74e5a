#pragma once
// RegionGenerationEffects: what a region generation run does to the world:
// it creates a generated reference with its tilt and turn, drops an object
// onto the huge rock it stands on, paints and restores the vertex colour
// under an object, paints land textures (whole land-texture entries over a
// cell, the land-texture children under a placed object, noise patches of
// nested land textures), clears textures outside overriding regions and
// removes the references earlier runs placed. All work within a run and read
// the process-wide RegionGenerationState. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"

class NiAVObject;
class QRNForm;
class QRNObjectCELL;
class QRNObjectLAND;
class QRNObjectREFR;
class QRNRegionDataObjects;
class QRNRegionObject;
struct RegionGenerationRecord;

// The removal walk's state: the cell walked and the handle of the reference last removed.
struct RegionRemovalState {
  QRNObjectCELL* cell = nullptr;
  uint32_t handle = 0;
};

class RegionGenerationEffects {
 public:
  // The stamp's user byte of a reference the region system placed.
  static constexpr uint32_t kRegionStampByte = 0xFF;
  // The cell's load state in which its land's geometry is built.
  static constexpr uint8_t kCellLoadStateAttached = 7;

  // The objects block of a region of a cell's list that takes part (a
  // region, not deleted, with an objects block), or null.
  static QRNRegionDataObjects* GetObjectsBlock(QRNForm* form);

  // A new reference of form at position, tilted to the normal (when its z is
  // above 0) and turned by rotation (radians), stored as its editor move
  // data; in no cell yet. Null for a null form.
  static QRNObjectREFR* CreateGeneratedReference(QRNForm* form, const QRNPoint3& position, const QRNPoint3& normal,
                                                 const QRNPoint3& rotation);
  // Lowers record's reference onto the model of rock's reference: the
  // nearest surface at least 0.1 under its lowest vertices; no surface
  // leaves it where it was.
  static void DropOntoModel(const RegionGenerationRecord* rock, const RegionGenerationRecord* record);
  // The smallest world Z of the visible geometry under node; FLT_MAX without any.
  static float LowestVertexHeight(NiAVObject* node);
  // Appends the world position of every visible vertex under node whose Z is within 1 of z.
  static void CollectVerticesNearHeight(NiAVObject* node, float z, std::vector<NiPoint3>& points);
  // Paints (restore false) the entry's vertex colour under the record's
  // object, or puts the land's white back (restore true); only for an entry
  // with the vertex-colour flag.
  static void PaintVertexColourUnderObject(const RegionGenerationRecord* record, QRNObjectCELL* cell, float x,
                                           float y, float z, bool restore);
  // Appends the children of entry that are land textures; recursive: every level below.
  static void CollectLandTextureEntries(const QRNRegionObject* entry, std::vector<QRNRegionObject*>& list,
                                        bool recursive);
  // Paints the direct land-texture children of the record's entry around (x, y, z).
  static void PaintLandTextureChildren(const RegionGenerationRecord* record, QRNObjectCELL* cell, float x, float y,
                                       float z);
  // Whether a region of the exterior cell has a land-texture entry at any level.
  static bool CellHasLandTextureEntries(QRNObjectCELL* cell);
  // Whether a region of the exterior cell overrides with an empty objects list.
  static bool CellHasEmptyOverridingRegion(QRNObjectCELL* cell);
  // Every vertex outside the areas of the cell's empty overriding regions loses its layer opacities.
  static void ClearTexturesOutsideOverridingRegions(QRNObjectCELL* cell);
  // Mode 0: the entry's land texture weighed by its density; mode 1: the
  // default land texture at full weight; added over the whole land by the
  // placement value at each vertex.
  static void PaintEntryTexture(QRNObjectCELL* cell, const QRNRegionObject* entry, int32_t mode);
  // Noise patches of the entry's land-texture descendants over the cell's land.
  static void PaintNoiseTextureChildren(QRNObjectCELL* cell, const QRNRegionObject* entry);
  // One step of the removal walk: a reference the region system placed is
  // deleted; removed tells that it also left its cell and was destroyed.
  static void RemoveGeneratedReference(RegionRemovalState& state, QRNObjectREFR* reference, bool& removed);
  // Empties the visited-cells list; the render window's scene follows when it shows the run's worldspace.
  static void ClearVisitedCells();
  // Whether the reference's stamp marks it as placed by the region system.
  static bool IsRegionGenerated(const QRNObjectREFR* reference);
  // The world position of vertex v of quad q of the land: the cell's corner
  // plus (q & 1) x 2048 + (v mod 17) x 128 across and (q >> 1) x 2048 +
  // (v / 17) x 128 up, at the vertex's height.
  static QRNPoint3 VertexWorldPosition(const QRNObjectLAND& land, int quad, int vertex);
  // Checks out the land and the lands of its eight neighbouring cells that exist.
  static void CheckOutLandAndNeighbours(QRNObjectCELL* cell);
};
