/*
 * Scatters generated references of region objects over the land of a cell and later pulls them
 * together and adds them to the worldspace. Points are sampled on a jittered grid, and an accepted
 * point becomes a reference with a record in the pending list of the shared RegionGenerationState,
 * followed recursively by the objects of its child entries. Clustering then shifts the pending
 * references, children moving with their parents, before the final step hands them to the data
 * handler and empties the list. The state's worldspace and pending list must be set before
 * generation starts, and clustering and placing come after it, since they work on what generation
 * left in that list.
 */
#include "Mondrel/Regions/RegionObjectGeneration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationEffects.h"
#include "Mondrel/Regions/RegionGenerationProgress.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionPlacement.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionObjectList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

// Stands in for a radius of 0, which would otherwise give a grid step of 0; it equals the spacing
// of a radius of 16.
constexpr float kDefaultObjectSpacing = 32.0f;
// IsCellHandChanged tests the bits of GetCellFlags with this class's own constant, so the two
// values have to stay equal.
static_assert(RegionObjectGeneration::kCellFlagHandChanged == QRNObjectCELL::kCellFlagMoved);

// A value of 0 or less skips clustering altogether, and the objects are placed where they were
// generated.
constexpr GameSettingTableEntry kClusterPasses = IntGameSetting("iRegionGenClusterPasses", 2);
// Also sets how finely a pull is shortened: 10 attempts try 1.0, 0.9 and so on down to 0.1 of it.
constexpr GameSettingTableEntry kClusterAttempts = IntGameSetting("iRegionGenClusterAttempts", 10);
// At 0 the walk keeps an even grid; other values stretch or shrink each step by a share of the
// spacing.
constexpr GameSettingTableEntry kNoiseFactor = FloatGameSetting("fRegionGenNoiseFactor", 0.0f);
constexpr GameSettingTableEntry kObjectGenerationGameSettings[] = {kClusterPasses, kClusterAttempts, kNoiseFactor};
static_assert(IsGameSettingTableSound(kObjectGenerationGameSettings));

// Accepts null so that the result of GenerationCellAt can be passed in directly.
bool CellHasLand(const QRNObjectCELL* cell) { return cell != nullptr && cell->GetLand() != nullptr; }
// Reads the cell without a null check, so CellHasLand has to be asked first.
bool IsCellHandChanged(const QRNObjectCELL* cell) { return (cell->GetCellFlags() & RegionObjectGeneration::kCellFlagHandChanged) != 0; }

// The spacing is the object's diameter, so neighbours on an even grid just touch: radius 40 gives
// 80.
float ObjectSpacing(const QRNRegionObject& entry) {
  return entry.GetRadius() != 0 ? 2.0f * float(entry.GetRadius()) : kDefaultObjectSpacing;
}

// The grid step after spacing from the last sampled point; a jitter that
// would stop the walk (a step not above 0, or not a number) gives fallback.
float WalkStep(float spacing, const QRNPoint3& last, float fallback) {
  // With spacing 64, a noise factor of 0.5 and a noise value of 0.25 the step is 64 + 0.5 * 64 *
  // 0.25 = 72.
  const float step =
      spacing + RegionObjectGeneration::GetNoiseFactor() * spacing *
                    RegionPlacement::RegionNoiseValue(last.x, last.y, last.z, 2);
  // The fallback is returned unchecked, so callers must pass a positive one or their loops would
  // not advance.
  return step > 0.0f ? step : fallback;
}

// Height is left out, so a child on a steep slope is measured against the same ring as one on flat
// ground.
float PlanarDistance(const QRNPoint3& a, float x, float y) {
  const float dx = a.x - x;
  const float dy = a.y - y;
  return std::sqrt(dx * dx + dy * dy);
}

// Keeps the position, the editor's move data and a loaded model in step. The model's update comes
// last because it carries the new transform down to its child nodes; without a model just the data
// changes.
void MoveGeneratedReference(QRNObjectREFR* reference, const QRNPoint3& position) {
  reference->SetPosition(position);
  reference->SetEditorMoveData(position.x, position.y, position.z);
  if (NiAVObject* model = reference->Get3D()) {
    reference->Update3DPosition();
    model->Update(0.0f);
  }
}

// The count starts at 1: with divisor 3 the bar steps at 3, 6, 9. Testing divisor < 2 first also
// keeps a divisor of 0 away from the modulo. Without a progress window nothing happens.
void StepGenerationProgress(uint32_t count, uint32_t divisor) {
  RegionGenerationProgress* progress = RegionGenerationState::Get().progress;
  if (progress != nullptr && (divisor < 2 || count % divisor == 0)) progress->Step();
}

// Creates a generated object at (x, y, z) of entry with size change delta
// and, when it is placed, its children. rock: the huge rock under a
// top-level point, or null. The record, or null when nothing was placed.
RegionGenerationRecord* CreateGeneratedObject(const QRNRegionObject* entry, float x, float y, float z, float delta,
                                              RegionGenerationRecord* parent, QRNLandTexture* texture,
                                              const RegionGenerationRecord* rock, bool child) {
  RegionGenerationState& state = RegionGenerationState::Get();
  // Sinking comes first, so the rotation, the reference and the painting below all use the lowered
  // height.
  z -= RegionPlacement::SinkDepth(entry, x, y);
  const QRNPoint3 normal = RegionPlacement::AverageTerrainNormal(entry, x, y);
  const QRNPoint3 rotation = RegionPlacement::RandomRotation(entry, x, y, z);
  // Children can fall outside the area being filled because their ring reaches beyond the parent;
  // top-level points are not tested here.
  if (child && state.currentArea != nullptr && !state.currentArea->Contains(QRNRegionPoint{x, y})) return nullptr;
  QRNObjectREFR* reference =
      RegionGenerationEffects::CreateGeneratedReference(entry->GetObject(), QRNPoint3{x, y, z}, normal, rotation);
  if (reference == nullptr) return nullptr;
  // The record is owned here until it moves into the pending list. The raw pointer stays valid
  // after that move and when the list grows, because the list holds pointers and the record itself
  // stays put; children rely on this for their parent link.
  auto owned = std::make_unique<RegionGenerationRecord>();
  RegionGenerationRecord* record = owned.get();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  record->handle = handle.GetValue();
  record->reference = reference;
  record->entry = const_cast<QRNRegionObject*>(entry);
  record->parent = parent;
  record->landTexture = texture;
  ++QRNRegionDataObjectsEditor::GetGenerationStatistics().generated;
  // The size change is added to the scale, not multiplied: scale 1.0 with delta -0.2 gives 0.8. It
  // is set before the drop onto the rock and before the children, whose inner distance depends on
  // the parent's scale.
  reference->SetScale(reference->GetScale() + delta);
  if (!child && rock != nullptr) RegionGenerationEffects::DropOntoModel(rock, record);
  if ((entry->GetFlags() & QRNRegionDataObjectsEditor::kFlagTree) != 0 && reference->Get3D() == nullptr) {
    reference->Load3D();
  }
  // Appended before the children are made, so a parent stands ahead of its descendants in the
  // list.
  state.pendingList->push_back(std::move(owned));
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  RegionGenerationEffects::PaintVertexColourUnderObject(record, cell, x, y, z, false);
  RegionGenerationEffects::PaintLandTextureChildren(record, cell, x, y, z);
  const QRNRegionObjectList& children = entry->GetChildren();
  // Accepted children come back through this function, so the recursion goes as deep as the tree
  // of entries.
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    RegionObjectGeneration::PlaceRegionObjectChildren(record, children.GetAt(i));
  }
  return record;
}

// The cell at a child's point when it may take one: with land, not changed by hand.
QRNObjectCELL* ChildCellAtPoint(float x, float y) {
  // Land is tested first because the second test reads the cell and it may be null.
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  return CellHasLand(cell) && !IsCellHandChanged(cell) ? cell : nullptr;
}

// One child try at (x, y): placed when the distance from the parent lies in
// [inner, outer] and the placement value reaches the noise. True when placed.
bool TryChildAtPoint(RegionGenerationRecord* parent, const QRNRegionObject* child, float x, float y, float delta,
                float inner, float outer) {
  float z = 0.0f;
  RegionPlacement::GroundHeightAt(x, y, true, z);
  const float distance = PlanarDistance(parent->reference->GetPosition(), x, y);
  // Both edges of the ring count as inside. A caller passes FLT_MAX as outer to drop the outer
  // limit.
  if (distance < inner || distance > outer) return false;
  // No record exists yet for this object, so null goes where the clustering code passes the record
  // being moved.
  const float value = RegionPlacement::PlacementTest(child, nullptr, parent->landTexture, x, y, z, delta, nullptr);
  const float noise = RegionPlacement::RegionNoiseValue(x, y, z, 0);
  // Written as a negated comparison so that a value that is not a number is refused. A value equal
  // to the noise is enough here, while top-level points need a greater one.
  if (!(value >= noise)) return false;
  return CreateGeneratedObject(child, x, y, z, delta, parent, parent->landTexture, nullptr, true) != nullptr;
}

}  // namespace

std::span<const GameSettingTableEntry> RegionObjectGeneration::GetGameSettings() { return kObjectGenerationGameSettings; }

// Not clamped, unlike the attempts: the loop over the passes simply does not run for 0 or less.
int32_t RegionObjectGeneration::GetClusterPasses() { return RegionPlacement::IntSettingValue(kClusterPasses); }

// A negative setting becomes 0, and the attempt loops then do not run, so their division by the
// count never meets 0.
int32_t RegionObjectGeneration::GetClusterAttempts() {
  const int32_t tries = RegionPlacement::IntSettingValue(kClusterAttempts);
  return tries < 0 ? 0 : tries;
}

float RegionObjectGeneration::GetNoiseFactor() { return RegionPlacement::FloatSettingValue(kNoiseFactor); }

// Draws a new random value on each call, so two calls for one entry generally differ. With
// variance 0.4 and a fraction of 0.5 the result is 0.2, or -0.2 in about half the cases when the
// sign flag is set.
float RegionObjectGeneration::SizeDelta(const QRNRegionObject* entry) {
  if (entry == nullptr) return 0.0f;
  float delta = RegionPlacement::RandomFraction() * entry->GetSizeVariance();
  if ((entry->GetFlags() & QRNRegionDataObjectsEditor::kFlagSizeSign) != 0 &&
      (GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu) & 1u) != 0) {
    delta = -delta;
  }
  return delta;
}

// Keeps the bar's range within 16 bits: 65,533 objects give divisor 1 and range 65,533, 65,534
// give divisor 2 and range 32,767, and 100,000 give divisor 3 and range 33,333. The cap on the
// range matters for counts so large that the divisor itself is capped.
RegionProgressScale RegionObjectGeneration::ProgressScale(uint64_t count) {
  RegionProgressScale scale;
  if (count >= 32768) scale.divisor = uint32_t(std::min<uint64_t>(count / 32767, 0xFFFFFFFFu));
  scale.range = uint32_t(std::min<uint64_t>(count / scale.divisor, 0xFFFF));
  return scale;
}

void RegionObjectGeneration::GenerateRegionObjectInCell(QRNObjectCELL* cell, const QRNRegionObject* entry) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  if (cell == nullptr || entry == nullptr || !entry->IsBoundObject() || state.pendingList == nullptr ||
      state.worldSpace == nullptr) {
    return;
  }
  const float x0 = float(cell->GetGridX()) * RegionObjectGeneration::kCellSize;
  const float y0 = float(cell->GetGridY()) * RegionObjectGeneration::kCellSize;
  const float spacing = ObjectSpacing(*entry);
  const QRNRegionObject* parent = entry->GetParent();
  // An entry under a land texture passes that texture to the placement test and on to its record;
  // under another kind of parent, or none, it is null.
  QRNLandTexture* texture = parent != nullptr && parent->IsLandTexture()
                                ? static_cast<QRNLandTexture*>(parent->GetObject())
                                : nullptr;
  // Until a usable point is sampled, the step's jitter is computed from the origin.
  QRNPoint3 last{0.0f, 0.0f, 0.0f};
  // Both ends are included, so a point may lie on the border or in a neighbour; the cell is
  // therefore looked up for each point instead of using the one passed in.
  for (float y = y0; y <= y0 + RegionObjectGeneration::kCellSize;) {
    for (float x = x0; x <= x0 + RegionObjectGeneration::kCellSize;) {
      QRNObjectCELL* at = RegionPlacement::GenerationCellAt(x, y);
      if (CellHasLand(at) && at->GetRegionList(false) != nullptr) {
        float z = 0.0f;
        RegionPlacement::GroundHeightAt(x, y, true, z);
        last = {x, y, z};
        const float delta = SizeDelta(entry);
        const RegionGenerationRecord* rock = nullptr;
        float value = RegionPlacement::PlacementTest(entry, nullptr, texture, x, y, z, delta, &rock);
        // The sign of the value tells whether the point rests on a huge rock: -0.6 counts as 0.6
        // with the rock kept, while 0.6 drops the rock.
        if (value < 0.0f) {
          value = -value;
        } else {
          rock = nullptr;
        }
        const float noise = RegionPlacement::RegionNoiseValue(x, y, z, 0);
        // The comparison is strict, so a value of 0 places nothing even when the noise is 0.
        if (value > noise) CreateGeneratedObject(entry, x, y, z, delta, nullptr, texture, rock, false);
      }
      x += WalkStep(spacing, last, spacing);
    }
    y += WalkStep(spacing, last, spacing);
  }
}

// Fills a ring around the parent. With parent radius 100, scale 1.5, child radius 20 and a child's
// parent radius of 300, the children lie between 170 and 400 units from the parent's centre.
void RegionObjectGeneration::PlaceRegionObjectChildren(RegionGenerationRecord* parent, const QRNRegionObject* child) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  if (parent == nullptr || parent->reference == nullptr || parent->entry == nullptr || child == nullptr ||
      child->GetDensity() == 0.0f || !child->IsBoundObject() || state.pendingList == nullptr ||
      state.worldSpace == nullptr) {
    return;
  }
  const float outer = float(child->GetParentRadius()) + float(parent->entry->GetRadius());
  const float inner = parent->reference->GetScale() * float(parent->entry->GetRadius()) + float(child->GetRadius());
  // The parent's own body fills the whole reach, so no ring is left; equal distances still go on.
  if (outer < inner) return;
  const QRNPoint3 centre = parent->reference->GetPosition();
  const float minX = centre.x - outer;
  const float maxX = centre.x + outer;
  const float minY = centre.y - outer;
  const float maxY = centre.y + outer;
  const float width = maxX - minX;
  const float height = maxY - minY;
  const float base = ObjectSpacing(*child);
  float delta = SizeDelta(child);
  float spacing = base * (1.0f + delta);
  // The box is twice the outer distance wide, so this is reached once the spacing is as large as
  // that distance and a grid would hold very few points.
  if (spacing >= width / 2.0f || spacing >= height / 2.0f) {
    // One try at a random point of the box (the noise at the origin is a random fraction).
    const float x = minX + width * RegionPlacement::RegionNoiseValue(0.0f, 0.0f, 0.0f, 0);
    const float y = minY + height * RegionPlacement::RegionNoiseValue(0.0f, 0.0f, 0.0f, 0);
    // The outer limit is lifted because the point comes from the whole box, whose corners lie
    // about 1.41 times the outer distance away; the inner limit still holds.
    if (ChildCellAtPoint(x, y) != nullptr) TryChildAtPoint(parent, child, x, y, delta, inner, FLT_MAX);
    return;
  }
  QRNPoint3 last{0.0f, 0.0f, 0.0f};
  for (float y = minY; y <= maxY;) {
    for (float x = minX; x <= maxX;) {
      delta = SizeDelta(child);
      if (ChildCellAtPoint(x, y) != nullptr) {
        float z = 0.0f;
        RegionPlacement::GroundHeightAt(x, y, true, z);
        last = {x, y, z};
        // The spacing changes after a successful placement and stays as it was after a refused
        // try.
        if (TryChildAtPoint(parent, child, x, y, delta, inner, outer)) {
          delta = SizeDelta(child);
          spacing = base * (1.0f + delta);
        }
      }
      // A size change of -1 or below makes the spacing 0 or negative, for example 40 * (1 - 1.5) =
      // -20; the unscaled base then keeps the walk going.
      x += WalkStep(spacing, last, base);
    }
    y += WalkStep(spacing, last, base);
  }
}

void RegionObjectGeneration::ClusterGeneratedObjectsPass(uint32_t divisor) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  if (state.pendingList == nullptr || state.worldSpace == nullptr) return;
  const int32_t tries = GetClusterAttempts();
  RegionGenerationRecordList& pending = *state.pendingList;
  for (size_t index = 0; index < pending.size(); ++index) {
    // Stepped before the checks, so skipped records still advance the bar.
    StepGenerationProgress(uint32_t(index + 1), divisor);
    RegionGenerationRecord* record = pending[index].get();
    if (record == nullptr || record->reference == nullptr || record->entry == nullptr ||
        record->entry->GetClustering() == 0) {
      continue;
    }
    const QRNPoint3 pull = RegionPlacement::ClusterPullVector(record);
    for (int32_t k = 0; k < tries; ++k) {
      // The pull is shortened from its full length, so the first accepted try is the longest move
      // tested; with 4 attempts the factors are 1, 0.75, 0.5 and 0.25.
      const float f = 1.0f - float(k) / float(tries);
      const QRNPoint3& at = record->reference->GetPosition();
      const QRNPoint3 candidate{at.x + pull.x * f, at.y + pull.y * f, at.z + pull.z * f};
      if (!CellHasLand(RegionPlacement::GenerationCellAt(candidate.x, candidate.y))) continue;
      float z = 0.0f;
      RegionPlacement::GroundHeightAt(candidate.x, candidate.y, false, z);
      const float delta = SizeDelta(record->entry);
      const float value = RegionPlacement::PlacementTest(record->entry, record, record->landTexture, candidate.x,
                                                         candidate.y, z, delta, nullptr);
      // Zero is a refusal and other values are accepted, without the comparison with noise made at
      // generation. If all tries are refused the object stays where it is.
      if (value == 0.0f) continue;
      z -= RegionPlacement::SinkDepth(record->entry, candidate.x, candidate.y);
      MoveGeneratedReference(record->reference, QRNPoint3{candidate.x, candidate.y, z});
      // The children get the shortened pull the parent really moved by, not the full one.
      MoveChildRecords(record, pull.x * f, pull.y * f, pull.z * f);
      break;
    }
  }
}

// Finds direct children by scanning the whole pending list for their parent link and then calls
// itself for each child it moves. The list keeps its size meanwhile, so the indices of the outer
// loops stay valid.
void RegionObjectGeneration::MoveChildRecords(RegionGenerationRecord* record, float dx, float dy, float dz) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  const int32_t tries = GetClusterAttempts();
  if (tries < 1 || state.worldSpace == nullptr || state.pendingList == nullptr || record == nullptr ||
      record->entry == nullptr) {
    return;
  }
  RegionGenerationRecordList& pending = *state.pendingList;
  for (size_t index = 0; index < pending.size(); ++index) {
    RegionGenerationRecord* moved = pending[index].get();
    if (moved == nullptr || moved->parent != record || moved->reference == nullptr) continue;
    for (int32_t k = 0; k < tries; ++k) {
      const float t = 1.0f - float(k) / float(tries);
      // A copy, because the old position is needed for the offset and the repainting.
      const QRNPoint3 old = moved->reference->GetPosition();
      const QRNPoint3 candidate{old.x + dx * t, old.y + dy * t, old.z + dz * t};
      QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(candidate.x, candidate.y);
      if (!CellHasLand(cell)) continue;
      float z = 0.0f;
      RegionPlacement::GroundHeightAt(candidate.x, candidate.y, false, z);
      const float delta = SizeDelta(moved->entry);
      RegionGenerationEffects::PaintVertexColourUnderObject(moved, cell, old.x, old.y, old.z, true);
      const float value = RegionPlacement::PlacementTest(moved->entry, moved, moved->landTexture, candidate.x,
                                                         candidate.y, z, delta, nullptr);
      if (value == 0.0f) continue;
      MoveGeneratedReference(moved->reference, QRNPoint3{candidate.x, candidate.y, z});
      RegionGenerationEffects::PaintVertexColourUnderObject(moved, cell, candidate.x, candidate.y, z, false);
      // Each level passes on its own shortened offset: a child that moves 0.9 of 100 units hands
      // 90 to its children. A child that finds no place stays, and so do its descendants.
      MoveChildRecords(moved, dx * t, dy * t, dz * t);
      break;
    }
  }
}

void RegionObjectGeneration::ClusterAndPlaceGeneratedObjects(const QRNPoint3& centre) {
  RegionGenerationState& state = RegionGenerationState::Get();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (state.worldSpace == nullptr || state.pendingList == nullptr || state.pendingList->empty() ||
      handler == nullptr) {
    return;
  }
  RegionGenerationRecordList& pending = *state.pendingList;
  RegionGenerationProgress* progress = state.progress;
  const int32_t passes = GetClusterPasses();
  // Both bars use the divisor, so that more than 65,535 records never wrap a 16-bit range.
  const RegionProgressScale scale = ProgressScale(pending.size());
  // Copied before the passes overwrite the text, so that it can be put back at the end.
  const std::string saved = progress != nullptr ? progress->GetStatusText() : std::string();
  for (int32_t pass = 1; pass <= passes; ++pass) {
    if (progress != nullptr) {
      char text[64];
      if (passes > 1) {
        std::snprintf(text, sizeof text, "Clustering Objects (%d of %d)...", pass, passes);
      } else {
        std::snprintf(text, sizeof text, "Clustering Objects...");
      }
      progress->SetStatusText(text);
      progress->SetRange(scale.range);
      progress->SetPosition(0);
    }
    ClusterGeneratedObjectsPass(scale.divisor);
  }
  if (progress != nullptr) {
    progress->SetStatusText("Placing Objects...");
    progress->SetRange(scale.range);
  }
  uint32_t count = 0;
  for (std::unique_ptr<RegionGenerationRecord>& record : pending) {
    QRNObjectREFR* reference = record != nullptr ? record->reference : nullptr;
    if (reference == nullptr) continue;
    // A top byte of 0 marks a reference not yet checked out; the lower 24 bits of the stamp are
    // kept when that byte is set below.
    if ((reference->GetStamp() >> 24) == 0) reference->TryCheckOut();
    reference->SetAltered(true);
    // Checked out by the region system: a later run or a clear finds it by this byte.
    reference->SetStamp((reference->GetStamp() & 0x00FFFFFFu) | (RegionGenerationEffects::kRegionStampByte << 24));
    // The position stays the same; the call brings the editor's move data and a loaded model into
    // line with it before the reference joins the world.
    MoveGeneratedReference(reference, reference->GetPosition());
    // A refused reference is released here, after the warning has read its position and base
    // object. The loop then goes on with the next record.
    if (!handler->AddReferenceAtPosition(reference, state.worldSpace)) {
      const QRNPoint3& at = reference->GetPosition();
      const QRNForm* base = reference->GetBaseObject();
      ReportWarning(WarningCategory::Cells, "Object Generation - Failed to place reference to \"%s\" at ( %02f, %02f, %02f ).",
                    base != nullptr ? base->GetFormEditorID() : "", at.x, at.y, at.z);
      QRNObjectREFR::Release(reference);
    }
    // Cleared on both paths, so that the record no longer points to a reference that was released
    // or handed over.
    record->reference = nullptr;
    StepGenerationProgress(++count, scale.divisor);
  }
  // Destroys the records together once the loop is done, as they point to one another through
  // their parent links.
  pending.clear();
  QRN* world = QRN::GetSingletonOrNull();
  // The cell view and the render window are refreshed just when the view is open and the
  // worldspace on show is the one that was filled.
  if (world != nullptr && world->GetCurrentWorldSpace() == state.worldSpace && IsCellViewOpen()) {
    const float point[3] = {centre.x, centre.y, centre.z};
    UpdateCellView(point, false);
    if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefillObjectsMessage, 0, 0);
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
  }
  if (progress != nullptr) {
    progress->SetStatusText(saved);
    progress->SetPosition(0);
  }
}
