/*
 * Carries out a region generation run on the world: it builds and seats placed references, paints
 * land colours and textures, and takes earlier placements away again. The paint methods reach the
 * land through its cell, give up when there is none, and check it out before changing it; those
 * that paint under an object also load the land's data and rebuild its geometry. The whole-land
 * passes turn quad and vertex numbers into world positions, and the texture ones weigh each vertex
 * with RegionPlacement. Seating works on the world vertices of loaded models, so models are moved
 * and updated before they are measured.
 */
#include "Mondrel/Regions/RegionGenerationEffects.h"

#include <cfloat>
#include <cmath>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/Regions/GradientNoise.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionPlacement.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionObjectList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

// A cell's land is 2 x 2 quads of 17 x 17 = 289 vertices, 128 units apart. A quad spans 16 x 128 =
// 2048 units, so neighbouring quads repeat the vertices of their common edge and a loop over all
// quads visits those positions more than once.
constexpr int kLandQuads = 4;
constexpr int kLandQuadVertices = 289;

QRNLandTexture* LandTextureOf(const QRNRegionObject* entry) {
  // The cast is only valid once IsLandTexture has confirmed the kind of the object.
  return entry != nullptr && entry->IsLandTexture() ? static_cast<QRNLandTexture*>(entry->GetObject()) : nullptr;
}

bool IsEmptyOverridingBlock(const QRNRegionDataObjects& block) {
  return block.IsOverride() && block.GetObjects().GetCount() == 0;
}

// The larger of the X and Y extents of the reference's bounds, over 128 (0 without bounds).
float FootprintInVertices(const QRNObjectREFR* reference) {
  NiPoint3 low, high;
  // Both bounds must be read before they are used. Extents of 512 by 256 give 512 / 128 = 4 vertex
  // steps.
  if (reference == nullptr || !reference->GetBoundMin(low) || !reference->GetBoundMax(high)) return 0.0f;
  return std::fmax(high.x - low.x, high.y - low.y) / 128.0f;
}

// The entry's radius percent: the top byte of its colour.
float RadiusPercent(const QRNRegionObject& entry) { return float(entry.GetColour() >> 24); }

// The geometry is rebuilt only for land that had its data before the paint call and whose cell is
// attached. Callers must therefore sample loadedAtStart before EnsurePaintedLandData, which may
// load the data itself.
void RefreshPaintedLandGeometry(QRNObjectCELL* cell, QRNObjectLAND* land, bool loadedAtStart) {
  if (loadedAtStart && cell != nullptr && cell->GetLoadState() == RegionGenerationEffects::kCellLoadStateAttached) {
    land->UpdateGeometry(true, false);
  }
}

// Loads the land's data when it has none.
void EnsurePaintedLandData(QRNObjectLAND* land) {
  if (!land->IsDataLoaded()) land->LoadData(false, false);
}

// Depth-first walk that hands each geometry leaf to visit. A hidden child is skipped with
// everything below it, but the flags of the object passed in first are not tested.
template <class Visit>
void ForEachVisibleGeometry(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    visit(*geometry);
    return;
  }
  NiNode* node = object->IsNode();
  if (node == nullptr) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    // Slots of a node's child array can be empty.
    NiAVObject* child = node->GetAt(i);
    // Bit 0 of the object flags hides a child.
    if (child == nullptr || (child->GetFlags() & 0x1u) != 0) continue;
    ForEachVisibleGeometry(child, visit);
  }
}

// Model vertices are local to their geometry, so each is taken through the geometry's world
// transform. That transform must be up to date, which is why DropOntoModel gets its models from
// PlacedModelOf. Geometry without vertices contributes nothing.
template <class Visit>
void ForEachWorldVertex(NiAVObject* object, Visit&& visit) {
  ForEachVisibleGeometry(object, [&](NiGeometry& geometry) {
    const NiGeometryData* data = geometry.GetModelData();
    const NiPoint3* vertices = data != nullptr ? data->GetVertices() : nullptr;
    if (vertices == nullptr) return;
    const NiTransform& world = geometry.GetWorldTransform();
    for (uint32_t i = 0; i < data->GetVertexCount(); ++i) visit(world * vertices[i]);
  });
}

// The reference's 3D, loaded when it has none, moved to the reference and updated.
NiAVObject* PlacedModelOf(QRNObjectREFR* reference) {
  NiAVObject* model = reference->Get3D();
  if (model == nullptr) model = reference->Load3D();
  if (model == nullptr) return nullptr;
  // The position has to reach the model before Update, which recomputes the world transforms that
  // the vertex walks and the pick depend on.
  reference->Update3DPosition();
  model->Update(0.0f);
  return model;
}

}  // namespace

QRNRegionDataObjects* RegionGenerationEffects::GetObjectsBlock(QRNForm* form) {
  // The casts also filter: a null form, a form of another type and a region without an objects
  // block all end as null, so callers need a single test.
  auto* region = dynamic_cast<QRNRegion*>(form);
  if (region == nullptr || region->IsDeleted()) return nullptr;
  return dynamic_cast<QRNRegionDataObjects*>(region->GetDataList().FindByType(QRNRegionData::kObjects));
}

QRNPoint3 RegionGenerationEffects::VertexWorldPosition(const QRNObjectLAND& land, int quad, int vertex) {
  // The low bit of quad selects the east half and the next bit the north half; vertices run row by
  // row from the south-west corner. For cell (1, -1), quad 3, vertex 20: x = 4096 + 2048 + 3 x 128
  // = 6528 and y = -4096 + 2048 + 1 x 128 = -1920.
  return {float(land.GetCellX()) * 4096.0f + float(quad & 1) * 2048.0f + float(vertex % 17) * 128.0f,
          float(land.GetCellY()) * 4096.0f + float(quad >> 1) * 2048.0f + float(vertex / 17) * 128.0f,
          land.GetVertexHeight(quad, vertex)};
}

QRNObjectREFR* RegionGenerationEffects::CreateGeneratedReference(QRNForm* form, const QRNPoint3& position,
                                                                 const QRNPoint3& normal, const QRNPoint3& rotation) {
  if (form == nullptr) return nullptr;
  auto* reference = new QRNObjectREFR();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // The base object's use count follows the reference when it joins its cell.
  reference->SetBaseObject(form);
  // The top byte of the stamp is its user byte; the reference is checked out only while that byte
  // is still 0.
  if ((reference->GetStamp() >> 24) == 0) reference->TryCheckOut();
  reference->SetPosition(position);
  reference->SetEditorMoveData(position.x, position.y, position.z);
  QRNPoint3 angle{0.0f, 0.0f, 0.0f};
  // The tilt comes from the slope of the normal along each axis, and the test on z keeps the
  // divisions away from zero. A normal of (0, 0.6, 0.8) gives angle.x = atan(0.75), about 0.64
  // radians, and no tilt about Y. Without an upward normal only the rotation counts.
  if (normal.z > 0.0f) {
    angle.x = std::atan(normal.y / normal.z);
    angle.y = -std::atan(normal.x / normal.z);
  }
  // The rotation is added per axis to the tilt; the two are not combined as matrices.
  angle = {angle.x + rotation.x, angle.y + rotation.y, angle.z + rotation.z};
  reference->SetAngle(angle);
  reference->SetEditorMoveAngle(angle.x, angle.y, angle.z);
  if (reference->BaseObjectHasDistantLOD()) reference->SetHasDistantLOD(true);
  return reference;
}

float RegionGenerationEffects::LowestVertexHeight(NiAVObject* node) {
  // FLT_MAX doubles as the answer for a model without visible vertices, so callers must test for
  // it before using the height.
  float lowest = FLT_MAX;
  ForEachWorldVertex(node, [&](const NiPoint3& point) { lowest = std::fmin(lowest, point.z); });
  return lowest;
}

void RegionGenerationEffects::CollectVerticesNearHeight(NiAVObject* node, float z, std::vector<NiPoint3>& points) {
  ForEachWorldVertex(node, [&](const NiPoint3& point) {
    if (std::fabs(point.z - z) < 1.0f) points.push_back(point);
  });
}

// Raises the object above the rock, casts a ray down from each of its lowest vertices, and moves
// it by the smallest gap found. Both references need a model, and the dropped one's must be a
// node; otherwise the object goes back to its old height.
void RegionGenerationEffects::DropOntoModel(const RegionGenerationRecord* rock, const RegionGenerationRecord* record) {
  if (rock == nullptr || record == nullptr || rock->reference == nullptr || record->reference == nullptr) return;
  QRNObjectREFR* base = rock->reference;
  QRNObjectREFR* dropped = record->reference;
  // The lift uses the rock's scale and its entry's radius, so that the rays start higher up: scale
  // 2 and radius 150 raise the object by 300. Without an entry there is no lift.
  const float lift = base->GetScale() * float(rock->entry != nullptr ? rock->entry->GetRadius() : 0);
  QRNPoint3 raised = dropped->GetPosition();
  raised.z += lift;
  dropped->SetPosition(raised);
  // Both models are brought up to date only after the lift, so the vertices measured below already
  // include it.
  NiAVObject* rockModel = PlacedModelOf(base);
  NiAVObject* model = PlacedModelOf(dropped);
  float kept = FLT_MAX;
  if (model != nullptr && model->IsNode() != nullptr && rockModel != nullptr) {
    // The points the object stands on: its lowest vertices (copies, freed with the list).
    std::vector<NiPoint3> points;
    const float lowest = LowestVertexHeight(model);
    if (lowest != FLT_MAX) CollectVerticesNearHeight(model, lowest, points);
    // A model without usable vertices is represented by the reference's own raised position.
    if (points.empty()) points.push_back(NiPoint3(raised.x, raised.y, raised.z));
    NiPick pick;
    pick.SetRoot(rockModel);
    for (const NiPoint3& point : points) {
      if (!pick.PickObjects(point, NiPoint3(0.0f, 0.0f, -1.0f)) || pick.GetResults().GetValidCount() == 0) continue;
      // Only the first record of the pick is considered for each point.
      const NiPick::Record* hit = pick.GetResults().GetAt(0);
      if (hit == nullptr) continue;
      // A surface below the point gives a negative dz: a vertex at 500 over a hit at 380 gives
      // -120.
      const float dz = hit->GetIntersection().z - point.z;
      // The smallest gap wins because the whole object moves by one amount, and a larger one would
      // push the nearest vertex into the rock. Gaps under 0.1 are ignored.
      if (std::fabs(dz) >= 0.1f && std::fabs(dz) < std::fabs(kept)) kept = dz;
    }
  }
  // No surface was found, so the lift is taken back. The editor move data has not been touched yet
  // and needs no undoing.
  if (kept == FLT_MAX) {
    raised.z -= lift;
    dropped->SetPosition(raised);
    if (model != nullptr) {
      dropped->Update3DPosition();
      model->Update(0.0f);
    }
    return;
  }
  // Reaching this point means a hit was recorded, so model is not null. With raised.z = 520 and
  // kept = -120 the object lands at 400, less the sink depth its entry asks for at that spot.
  const float z = raised.z + kept - RegionPlacement::SinkDepth(record->entry, raised.x, raised.y);
  dropped->SetPositionZ(z);
  const QRNPoint3& at = dropped->GetPosition();
  // The editor's move data must follow the final position, as it does when the reference is
  // created.
  dropped->SetEditorMoveData(at.x, at.y, at.z);
  dropped->Update3DPosition();
  model->Update(0.0f);
}

void RegionGenerationEffects::PaintVertexColourUnderObject(const RegionGenerationRecord* record, QRNObjectCELL* cell,
                                                           float x, float y, float z, bool restore) {
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr || record == nullptr) return;
  // Sampled first, because loading the data further down would hide whether the land had it on
  // entry.
  const bool loadedAtStart = (land->GetLandFlags() & QRNObjectLAND::kFlagDataLoaded) != 0;
  const QRNRegionObject* entry = record->entry;
  const bool paints = entry != nullptr && (entry->GetFlags() & QRNRegionDataObjectsEditor::kFlagVertexColour) != 0;
  const float extent = FootprintInVertices(record->reference);
  const QRNPoint3 point{x, y, z};
  if (restore) {
    // The flag first: a restore that paints nothing leaves the land unaltered.
    if (paints && land->TryCheckOut()) {
      // A restore covers a wider circle than the paint did and ignores scale and percentage. An
      // extent of 2 gives 3 x 2 + 1 = 7 and a radius of 14; extents up to 1 give 4 and a radius of
      // 8.
      int32_t reach = int32_t(3.0f * std::fmax(extent, 1.0f) + 1.0f);
      if (reach < 2) reach = 1;
      land->PaintVertexColour(point, 1.0f, 1.0f, 1.0f, 2 * reach);
    }
  } else if (land->IsNotCheckedOutByOther() && paints && land->TryCheckOut()) {
    EnsurePaintedLandData(land);
    land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagColours);
    const float scale = record->reference != nullptr ? record->reference->GetScale() : 1.0f;
    // The footprint is scaled, widened by half a vertex step and cut to the entry's percentage.
    // Extent 4 at scale 1 and 50 percent gives 4.5 x 0.5 = 2.25, so 2; results below 2 become 1,
    // so at least a radius of 1 is painted.
    int32_t radius = int32_t((extent * scale + 0.5f) * RadiusPercent(*entry) / 100.0f);
    if (radius < 2) radius = 1;
    const uint32_t colour = entry->GetColour();
    // The colour's low three bytes become components from 0 to 1, lowest byte first. The top byte
    // is left out, since it holds the radius percentage.
    land->PaintVertexColour(point, float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                            float((colour >> 16) & 0xFF) / 255.0f, radius);
  }
  RefreshPaintedLandGeometry(cell, land, loadedAtStart);
}

// The entry itself is not added. In the recursive case the walk also goes below children that are
// not land textures, so textures nested under other objects are found, parents before their own
// children. The list receives borrowed pointers.
void RegionGenerationEffects::CollectLandTextureEntries(const QRNRegionObject* entry,
                                                        std::vector<QRNRegionObject*>& list, bool recursive) {
  if (entry == nullptr) return;
  const QRNRegionObjectList& children = entry->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QRNRegionObject* child = children.GetAt(i);
    if (child == nullptr) continue;
    if (child->IsLandTexture()) list.push_back(child);
    if (recursive) CollectLandTextureEntries(child, list, true);
  }
}

void RegionGenerationEffects::CheckOutLandAndNeighbours(QRNObjectCELL* cell) {
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr) return;
  QRNObjectLAND* neighbours[8] = {};
  bool loadedHere[8] = {};
  land->GetNeighbourLands(neighbours, false, loadedHere);
  for (QRNObjectLAND* neighbour : neighbours) {
    // The results are ignored, so a neighbour that can't be checked out does not stop the others
    // or the land itself. Slots stay null where there is no neighbouring land.
    if (neighbour != nullptr) neighbour->TryCheckOut();
  }
  land->TryCheckOut();
}

void RegionGenerationEffects::PaintLandTextureChildren(const RegionGenerationRecord* record, QRNObjectCELL* cell,
                                                       float x, float y, float z) {
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr || record == nullptr || record->entry == nullptr) return;
  const bool loadedAtStart = (land->GetLandFlags() & QRNObjectLAND::kFlagDataLoaded) != 0;
  std::vector<QRNRegionObject*> children;
  CollectLandTextureEntries(record->entry, children, false);
  // An entry without texture children leaves here before the land is checked out or marked
  // altered.
  if (children.empty() || !land->IsNotCheckedOutByOther() || !land->TryCheckOut()) return;
  // The neighbours are taken as well, since a circle painted near the cell's border can reach over
  // it.
  CheckOutLandAndNeighbours(cell);
  EnsurePaintedLandData(land);
  land->MarkAltered();
  NiPoint3 low, high;
  float width = 0.0f;
  if (record->reference != nullptr && record->reference->GetBoundMin(low) && record->reference->GetBoundMax(high)) {
    width = (high.x - low.x) * record->reference->GetScale();
  }
  for (const QRNRegionObject* child : children) {
    // Each child takes its own percentage of the object's scaled X width, in vertex steps rounded
    // up. A width of 512 at 50 percent gives 256 / 128 = 2; a width of 0, as when there are no
    // bounds, gives radius 0.
    const int32_t radius = int32_t(std::ceil(RadiusPercent(*child) / 100.0f * width / 128.0f));
    land->PaintTexture(QRNPoint3{x, y, z}, LandTextureOf(child), radius, 100.0f);
  }
  RefreshPaintedLandGeometry(cell, land, loadedAtStart);
}

bool RegionGenerationEffects::CellHasLandTextureEntries(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return false;
  QRNRegionList* regions = cell->GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    QRNRegionDataObjects* block = RegionGenerationEffects::GetObjectsBlock(regions->GetAt(i));
    if (block == nullptr) continue;
    const QRNRegionObjectList& entries = block->GetObjects();
    for (uint32_t j = 0; j < entries.GetCount(); ++j) {
      const QRNRegionObject* entry = entries.GetAt(j);
      if (entry == nullptr) continue;
      // The entry itself is tested first because the collector looks only below it.
      if (entry->IsLandTexture()) return true;
      std::vector<QRNRegionObject*> below;
      CollectLandTextureEntries(entry, below, true);
      if (!below.empty()) return true;
    }
  }
  return false;
}

bool RegionGenerationEffects::CellHasEmptyOverridingRegion(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return false;
  QRNRegionList* regions = cell->GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    const QRNRegionDataObjects* block = RegionGenerationEffects::GetObjectsBlock(regions->GetAt(i));
    if (block != nullptr && IsEmptyOverridingBlock(*block)) return true;
  }
  return false;
}

void RegionGenerationEffects::ClearTexturesOutsideOverridingRegions(QRNObjectCELL* cell) {
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr) return;
  QRNRegionList* regions = cell->GetRegionList(true);
  for (int quad = 0; quad < kLandQuads; ++quad) {
    for (int vertex = 0; vertex < kLandQuadVertices; ++vertex) {
      const QRNPoint3 at = VertexWorldPosition(*land, quad, vertex);
      // One covering area of one qualifying region is enough, and both loops stop there. Where no
      // region qualifies, or the cell has no list, nothing is kept and the whole land loses its
      // layer opacities.
      bool kept = false;
      for (uint32_t i = 0; !kept && regions != nullptr && i < regions->GetCount(); ++i) {
        const QRNRegionDataObjects* block = RegionGenerationEffects::GetObjectsBlock(regions->GetAt(i));
        if (block == nullptr || !IsEmptyOverridingBlock(*block)) continue;
        // GetObjectsBlock returned a block, which proves that this form is a region and makes the
        // static_cast valid.
        const auto* region = static_cast<const QRNRegion*>(regions->GetAt(i));
        for (uint32_t a = 0; !kept && a < region->GetAreaCount(); ++a) {
          const QRNRegionPointList* area = region->GetArea(a);
          kept = area != nullptr && area->Contains(QRNRegionPoint{at.x, at.y});
        }
      }
      if (kept) continue;
      for (int layer = 0; layer < QRNObjectLAND::kLayerCount; ++layer) land->SetLayerOpacity(quad, vertex, layer, 0.0f);
    }
  }
}

void RegionGenerationEffects::PaintEntryTexture(QRNObjectCELL* cell, const QRNRegionObject* entry, int32_t mode) {
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  // The entry must be a land texture in both modes, even though mode 1 paints the default texture
  // and uses the entry only for its placement values.
  if (land == nullptr || RegionGenerationState::Get().worldSpace == nullptr || LandTextureOf(entry) == nullptr ||
      !land->TryCheckOut()) {
    return;
  }
  // In mode 0 a density of 40 caps the added opacity at 0.4 times the placement value.
  const float weight = mode == 0 ? entry->GetDensity() / 100.0f : 1.0f;
  QRNLandTexture* texture = mode == 0 ? LandTextureOf(entry) : QRNLandTexture::GetDefault();
  land->MarkAltered();
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagTextures);
  for (int quad = 0; quad < kLandQuads; ++quad) {
    for (int vertex = 0; vertex < kLandQuadVertices; ++vertex) {
      const QRNPoint3 at = VertexWorldPosition(*land, quad, vertex);
      // A free point: the height is taken at the point, not from the vertex.
      land->AddTextureOpacity(quad, vertex, texture,
                              weight * RegionPlacement::PlacementValueAt(entry, at.x, at.y, at.z, -1, -1));
    }
  }
  // Quads whose base is still the default texture get the painted one as their base, if it has a
  // layer there. A layer of the default texture that remains afterwards is removed. Quads with
  // another base are left alone.
  QRNLandTexture* fallback = QRNLandTexture::GetDefault();
  for (int quad = 0; quad < kLandQuads; ++quad) {
    if (land->GetBaseTexture(quad) != fallback) continue;
    const int painted = land->FindTextureLayer(quad, texture);
    if (painted >= 0) land->MakeLayerBase(quad, painted);
    // Searched only now, because MakeLayerBase may have changed the layers and an index taken
    // earlier could be stale.
    const int left = land->FindTextureLayer(quad, fallback);
    if (left >= 0) land->RemoveTextureLayer(quad, left);
  }
}

void RegionGenerationEffects::PaintNoiseTextureChildren(QRNObjectCELL* cell, const QRNRegionObject* entry) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr || !state.texturePlacementsOpen || state.worldSpace == nullptr || entry == nullptr ||
      !land->TryCheckOut()) {
    return;
  }
  land->MarkAltered();
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagTextures);
  CheckOutLandAndNeighbours(cell);
  std::vector<QRNRegionObject*> descendants;
  CollectLandTextureEntries(entry, descendants, true);
  // A descendant with the same texture as the entry is skipped, as it would only paint over the
  // entry's texture with itself.
  const QRNLandTexture* own = LandTextureOf(entry);
  for (const QRNRegionObject* child : descendants) {
    QRNLandTexture* texture = LandTextureOf(child);
    if (texture == nullptr || texture == own) continue;
    // Density 0 to 100 maps to a threshold of 0.25 to 0.75, so even the extremes leave a mixture:
    // density 50 gives 0.5.
    const float threshold = child->GetDensity() / 100.0f * 0.5f + 0.25f;
    // Clustering sets how fast the noise changes: 5 gives one noise unit per cell, 10 gives two
    // and so smaller patches. Zero counts as 5.
    const float frequency = child->GetClustering() != 0 ? float(child->GetClustering()) / 5.0f : 1.0f;
    // Seeding with the form ID gives a texture the same pattern in each cell. Together with world
    // coordinates below, this lets patches continue across cell borders, so the seed must be set
    // before the vertices are sampled.
    GradientNoise2D::SeedNoise(texture->GetFormID());
    for (int quad = 0; quad < kLandQuads; ++quad) {
      for (int vertex = 0; vertex < kLandQuadVertices; ++vertex) {
        const QRNPoint3 at = VertexWorldPosition(*land, quad, vertex);
        const float noise = GradientNoise2D::Noise2(frequency * at.x / 4096.0f, frequency * at.y / 4096.0f);
        const float value = RegionPlacement::PlacementValueAt(child, at.x, at.y, at.z, quad, vertex);
        // Noise from -1 to 1 is moved to 0 to 1 before the comparison. The placement value must
        // also pass 0.5, and it then sets the opacity: 0.8 paints at 80.
        if (threshold > (noise + 1.0f) / 2.0f && value > 0.5f) land->PaintTexture(at, texture, 1, value * 100.0f);
      }
    }
  }
}

bool RegionGenerationEffects::IsRegionGenerated(const QRNObjectREFR* reference) {
  if (reference == nullptr) return false;
  // The mark counts in the top byte, or in the next byte while the top one is 0. 0xFF120000 and
  // 0x00FF0000 qualify; 0x05FF0000 does not, because another user holds the top byte.
  const uint32_t stamp = reference->GetStamp();
  const uint32_t user = stamp >> 24;
  return user == kRegionStampByte || (user == 0 && ((stamp >> 16) & 0xFF) == kRegionStampByte);
}

void RegionGenerationEffects::RemoveGeneratedReference(RegionRemovalState& state, QRNObjectREFR* reference,
                                                       bool& removed) {
  removed = false;
  if (!IsRegionGenerated(reference)) return;
  // Copied before the deletion, so the later steps don't depend on what the deleted reference
  // still holds.
  const QRNPoint3 at = reference->GetPosition();
  // Deleted and altered, its 3D released; the base object's use count follows the deletion.
  reference->DeleteAndRelease();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // The handle is stored before the reference can be released below, so the state does not need
  // the pointer afterwards.
  state.handle = handle.GetValue();
  RegionGenerationRecord restore;
  restore.reference = reference;
  PaintVertexColourUnderObject(&restore, state.cell, at.x, at.y, at.z, true);
  // A reference that another file holds stays in the cell, deleted, so that
  // saving records its deletion: one of a master (whose form IDs come from
  // the shared ID bits) or of a file other than the active one.
  QRNFile* first = reference->GetFile(0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (first != nullptr && (first->GetStateFlag0() || handler == nullptr || first != handler->GetActiveFile())) {
    return;
  }
  // Only a reference with no file, or one whose first file is the active one and has flag 0 clear,
  // gets this far. It must leave its cell before the release, or the cell would keep a pointer to
  // it; when removed is true the caller must not use the reference again.
  removed = true;
  if (QRNObjectCELL* parent = reference->GetParentCell()) parent->RemoveReference(reference);
  QRNObjectREFR::Release(reference);
}

void RegionGenerationEffects::ClearVisitedCells() {
  RegionGenerationState& state = RegionGenerationState::Get();
  // The list is emptied but not freed, because the state only borrows it.
  if (state.visitedCells != nullptr) state.visitedCells->clear();
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr && state.worldSpace != nullptr && world->GetCurrentWorldSpace() == state.worldSpace) {
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
  }
}
