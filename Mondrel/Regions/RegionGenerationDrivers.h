#pragma once
// RegionGenerationDrivers: the entry points of region generation. A request
// covers one exterior cell, one area of a region, a region (every area) or a
// list of regions of a worldspace; textures are generated before objects.
// Each driver decides the cells it visits and what the regions of a cell
// contribute, refuses cells that others hold, and owns the generation
// state's lists while it is the outermost driver of a run. Every visited
// cell first loses the references earlier runs placed, so running again
// replaces the result; with a region's skip flag or the removal-only switch
// set the same drivers clear. UI thread only.

class QRNObjectCELL;
class QRNRegion;
class QRNRegionList;
class QRNRegionPointList;
class QRNWorldSpace;

class RegionGenerationDrivers {
 public:
  static void GenerateRegionTexturesInCell(QRNObjectCELL* cell);
  static void GenerateRegionObjectsInCell(QRNObjectCELL* cell);
  // The cells of the area's bounding box whose region list holds the region
  // (missing cells are created); cells changed by hand are left out.
  static void GenerateRegionTexturesInArea(QRNRegion* region, QRNRegionPointList* area);
  static void GenerateRegionObjectsInArea(QRNRegion* region, QRNRegionPointList* area);
  // Every area of the region, in order.
  static void GenerateRegionTextures(QRNRegion* region);
  static void GenerateRegionObjects(QRNRegion* region);
  // Every region of the list whose worldspace is the given one.
  static void GenerateRegionListTextures(QRNWorldSpace* worldSpace, QRNRegionList* list);
  static void GenerateRegionListObjects(QRNWorldSpace* worldSpace, QRNRegionList* list);

  // The zero-radius question over every cell a request visits (handled: the
  // regions asked about already, or null); true when the user chose to stop.
  static bool CheckZeroRadiusInArea(QRNRegion* region, QRNRegionPointList* area, QRNRegionList* handled);
  static bool CheckZeroRadiusInRegion(QRNRegion* region, QRNRegionList* handled);
  static bool CheckZeroRadiusInRegionList(QRNRegionList* list, QRNWorldSpace* worldSpace, QRNRegionList* handled);

  // Removes the references earlier runs placed in the cell.
  static void RemoveGeneratedReferencesInCell(QRNObjectCELL* cell);
};
