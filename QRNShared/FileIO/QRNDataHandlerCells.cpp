// Cells and references: exterior cells found or made by grid coordinates,
// interior cells listed, references created and placed, cells unloaded.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <unordered_set>

#include "Platform/Gamebryo/NiCamera.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/MatrixToAngles.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Finds or makes exterior cells by grid coordinates, keeps the interior cell list, puts references
// into cells and walks the references of the loaded cells. World positions become grid coordinates
// by a shift of 12 bits and are then looked up in a worldspace's cell map. PlaceObject and
// CreateReferenceAt work out a point, an angle and the current interior or worldspace, and both
// end in CreateReference, which files the reference. The interior array may hold empty slots:
// walks step over them, while access by index closes them first. Code that searches for an owner,
// or for references of a base, goes through the interior array, the worldspace array or both.
constexpr int32_t kMaxCellCoordinate = 110;
constexpr uint32_t kFlagSpecialPlacement = 0x10000;
// A placed object goes this far in front of the view: bound radius x 2.5 + 60, at most 2048.
constexpr float kPlaceDistanceFactor = 2.5f;
constexpr float kPlaceDistanceMargin = 60.0f;
constexpr float kMaxPlaceDistance = 2048.0f;
// Lights of these shadow types are placed turned by -pi/2 about Y.
constexpr uint32_t kLightTurnedFlags = 0x400 | 0x800;

// The object's bounds from its model, loaded through a temporary reference.
void LoadBoundsFromModel(QRNBoundObject* object) {
  // The reference exists only to get a model loaded for the object and is never put into a cell.
  // The count taken here is given back by the final DecRefCount, after the 3D, the handle and the
  // base have been let go in that order. When Load3D gives no model, the object's bounds stay as
  // they were and the teardown still runs.
  auto* reference = new QRNObjectREFR();
  reference->IncRefCount();
  reference->SetBaseObject(object);
  if (NiAVObject* model = reference->Load3D()) object->UpdateBoundsFromModel(model);
  reference->Set3D(nullptr, false);
  reference->DestroyHandle();
  reference->SetBaseObject(nullptr);
  reference->DecRefCount();
}

// Truncated toward zero, then an arithmetic shift by 12: a floor division by 4096 of the truncated value.
int32_t CellCoordinate(float world) {
  // Cells are 4096 units wide. 5000 gives 1, -4096 gives -1 and -4097 gives -2. Because the
  // fraction is dropped toward zero first, -0.5 becomes 0 and lands in cell 0, where a plain floor
  // would give -1.
  const float truncated = std::trunc(world);
  // Converting a float outside the int32 range is undefined, so such values are clamped: to 524287
  // above and -524288 below. The test is written in the negative so that NaN, which fails both
  // comparisons, takes this branch too and gives -524288. The upper constant rounds to 2147483648
  // as a float, so the strict comparison shuts out exactly the values that do not fit.
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) {
    return truncated > 0 ? (INT32_MAX >> 12) : (INT32_MIN >> 12);
  }
  return int32_t(truncated) >> 12;
}

bool IsBusy() { return FormThreadMarks::Get().m_busy; }

const char* EditorIDText(const QRNObjectCELL* cell) {
  return cell != nullptr ? cell->GetFormEditorID() : "";
}

// Does the worldspace hold the cell (as its persistent cell, or in its map at the cell's coordinates)?
bool WorldSpaceHoldsCell(const QRNWorldSpace* worldSpace, const QRNObjectCELL* cell) {
  if (worldSpace->GetPersistentCell() == cell) {
    return true;
  }
  // Comparing the pointer matters, since two worldspaces can both have a cell at (3, -2); finding
  // something at the coordinates does not prove that it is this cell.
  return worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(cell->GetGridX(), cell->GetGridY())) == cell;
}

}  // namespace

QRNObjectCELL* QRNDataHandler::GetCellFromCellCoord(int32_t x, int32_t y, QRNWorldSpace* worldSpace, bool create) {
  if (worldSpace == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "QRNDataHandler::GetCellFromCellCoord: NULL worldspace.");
    return nullptr;
  }
  if (QRNObjectCELL* cell = worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y))) {
    return cell;
  }
  // While the calling thread is marked busy a missing cell is simply not found, even when create
  // is set, so callers must be ready for null.
  if (create && !IsBusy()) {
    return NewCell("", x, y, worldSpace);
  }
  return nullptr;
}

QRNObjectCELL* QRNDataHandler::GetCellAtPosition(float x, float y, QRNWorldSpace* worldSpace, bool create) {
  return GetCellFromCellCoord(CellCoordinate(x), CellCoordinate(y), worldSpace, create);
}

// The height is not used. Without a worldspace argument the world's current interior wins and is
// returned whatever x and y are; only when there is none does the current worldspace serve for the
// grid lookup. Null comes back when neither exists.
QRNObjectCELL* QRNDataHandler::GetOrCreateCellAt(float x, float y, float, bool* created, QRNWorldSpace* worldSpace) {
  if (created != nullptr) {
    *created = false;
  }
  QRN* world = QRN::GetSingletonOrNull();
  if (worldSpace == nullptr) {
    if (world != nullptr && world->GetCurrentInteriorCell() != nullptr) {
      return world->GetCurrentInteriorCell();
    }
    worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  }
  if (worldSpace == nullptr) {
    return nullptr;
  }
  const int32_t cellX = int16_t(CellCoordinate(x));
  const int32_t cellY = int16_t(CellCoordinate(y));
  QRNObjectCELL* cell = GetCellFromCellCoord(cellX, cellY, worldSpace, true);
  // GetCellFromCellCoord declines to make a cell for a busy thread, so null here does not mean
  // that the cell cannot exist. Calling NewCell directly makes it regardless of the busy mark,
  // which sets this method apart from GetCellAtPosition.
  if (cell == nullptr) {
    cell = NewCell("", cellX, cellY, worldSpace);
    if (created != nullptr) {
      *created = cell != nullptr;
    }
  }
  return cell;
}

QRNObjectCELL* QRNDataHandler::NewCell(const char* editorID, int32_t x, int32_t y, QRNWorldSpace* worldSpace) {
  if (worldSpace == nullptr) {
    return nullptr;
  }
  MemoryContextTracker scope(102, true, __FILE__, __LINE__);
  // Coordinates beyond -110 to 110 are reported but do not stop the call; the cell is still made
  // and offered to the worldspace.
  if (x < -kMaxCellCoordinate || x > kMaxCellCoordinate) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid X coord passed to QRNDataHandler::NewCell");
  }
  if (y < -kMaxCellCoordinate || y > kMaxCellCoordinate) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid Y coord passed to QRNDataHandler::NewCell");
  }
  auto* cell = new QRNObjectCELL();
  if (editorID != nullptr && editorID[0] != '\0') {
    cell->SetEditorID(editorID);
  }
  cell->SetInterior(false);
  cell->SetFlags(cell->GetFlags() | QRNForm::kFlagAltered);
  cell->AllocateCellData();
  // The coordinates must be set before AddCell, which is handed nothing but the cell, and the cell
  // data is allocated before they are stored.
  cell->SetGridCoordinates(x, y);
  // A worldspace that refuses the cell leaves it without an owner, so it is freed here and the
  // caller gets null. After a success the cell must not be deleted by the caller.
  if (!worldSpace->AddCell(cell)) {
    delete cell;
    return nullptr;
  }
  return cell;
}

QRNObjectCELL* QRNDataHandler::NewInteriorCell(const char* editorID) {
  MemoryContextTracker scope(102, true, __FILE__, __LINE__);
  auto* cell = new QRNObjectCELL();
  cell->SetEditorID(editorID);
  cell->SetInterior(true);
  // The altered flag is cleared while the cell is being set up and set through SetAltered only at
  // the end, once the cell is in the interior list and counts its reference uses.
  cell->SetFlags(cell->GetFlags() & ~QRNForm::kFlagAltered);
  cell->AllocateCellData();
  m_interiorCells.Add(cell);
  cell->SetCountsReferenceUses(true);
  cell->SetAltered(true);
  return cell;
}

void QRNDataHandler::CompactInteriorCells() {
  // Closes the gaps in place and keeps the order: A, empty, B becomes A, B. The write index never
  // passes the read index, so no unread slot is overwritten. Cells behind a gap get a lower index,
  // so an index into the raw array does not survive this call.
  uint32_t used = 0;
  for (uint32_t i = 0; i < m_interiorCells.GetSize(); ++i) {
    if (m_interiorCells[i] != nullptr) {
      m_interiorCells[used++] = m_interiorCells[i];
    }
  }
  m_interiorCells.SetSize(used);
}

uint32_t QRNDataHandler::GetInteriorCellCount() const {
  // Counts filled slots without compacting, which keeps the method const. The result equals the
  // array size that GetInteriorCellAt sees after it has compacted.
  uint32_t count = 0;
  for (const QRNObjectCELL* cell : m_interiorCells) {
    count += cell != nullptr ? 1 : 0;
  }
  return count;
}

QRNObjectCELL* QRNDataHandler::GetInteriorCellAt(uint32_t index) {
  // Compacting first makes indexes 0 to GetInteriorCellCount() - 1 all give a cell; anything
  // higher gives null.
  CompactInteriorCells();
  return index < m_interiorCells.GetSize() ? m_interiorCells[index] : nullptr;
}

void QRNDataHandler::SortInteriorCells() {
  CompactInteriorCells();
  const uint32_t count = m_interiorCells.GetSize();
  // Selection sort on the editor ID, ignoring case. It makes at most one swap per position, and
  // cells with equal names may change places relative to each other. The condition i + 1 < count
  // also covers an empty list, where count - 1 would wrap around.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    uint32_t smallest = i;
    for (uint32_t j = i + 1; j < count; ++j) {
      if (strcasecmp(EditorIDText(m_interiorCells[j]), EditorIDText(m_interiorCells[smallest])) < 0) {
        smallest = j;
      }
    }
    if (smallest != i) {
      QRNObjectCELL* swap = m_interiorCells[i];
      m_interiorCells[i] = m_interiorCells[smallest];
      m_interiorCells[smallest] = swap;
    }
  }
}

uint32_t QRNDataHandler::GetTotalCellCount() const {
  uint32_t count = GetInteriorCellCount();
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) {
      count += worldSpace->GetCellCount();
    }
  }
  return count;
}

// Numbers the cells as GetTotalCellCount adds them up: interiors first, then each worldspace's
// cells in array order. With 3 interiors and worldspaces of 5 and 4 cells, index 9 becomes 6 after
// the interiors and 1 after the first worldspace, so it is the second cell of the second
// worldspace. An index past the total gives null.
QRNObjectCELL* QRNDataHandler::GetCellByIndex(uint32_t index) {
  CompactInteriorCells();
  if (index < m_interiorCells.GetSize()) {
    return m_interiorCells[index];
  }
  index -= m_interiorCells.GetSize();
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form);
    if (worldSpace == nullptr) {
      continue;
    }
    if (index < worldSpace->GetCellCount()) {
      return worldSpace->GetCellByIndex(index);
    }
    index -= worldSpace->GetCellCount();
  }
  return nullptr;
}

QRNWorldSpace* QRNDataHandler::GetWorldSpaceOfCell(QRNObjectCELL* cell) {
  if (cell == nullptr) {
    return nullptr;
  }
  // The cached worldspace is only a first guess and is checked against the cell each time. That is
  // needed because the search below stores every worldspace it tries, so after a failed search the
  // cache holds the last one tried and not an owner.
  if (m_cachedWorldSpace != nullptr && WorldSpaceHoldsCell(m_cachedWorldSpace, cell)) {
    return m_cachedWorldSpace;
  }
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form);
    if (worldSpace == nullptr) {
      continue;
    }
    m_cachedWorldSpace = worldSpace;
    if (WorldSpaceHoldsCell(worldSpace, cell)) {
      return worldSpace;
    }
  }
  return nullptr;
}

void QRNDataHandler::CreateReference(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject,
                                     const QRNPoint3& position, const QRNPoint3& rotation, QRNObjectCELL* cell,
                                     QRNWorldSpace* worldSpace, QRNObjectREFR* existing,
                                     std::unique_ptr<VLTPrimitive> primitive, QRNObjectREFR* portalLink,
                                     bool forcePersistent) {
  MemoryContextTracker scope(99, true, __FILE__, __LINE__);
  // Emptied first, so that every early return leaves the caller with an empty handle.
  out.SetValue(0);
  // An exterior cell argument is ignored: the worldspace decides.
  if (cell != nullptr && !cell->IsInterior()) {
    cell = nullptr;
  }
  if (baseObject == nullptr || (cell == nullptr && worldSpace == nullptr)) {
    return;
  }
  QRNObjectREFR* reference = existing;
  const bool created = existing == nullptr;
  bool persistent = false;
  if (reference != nullptr) {
    // An existing reference leaves its old cell before it is moved, and its persistence is cleared
    // first and decided anew. It keeps its own base if it has one; baseObject only fills a gap.
    // The primitive and portalLink are used for new references only, so a primitive passed along
    // with an existing one is destroyed when the call ends.
    reference->SetPersistent(false);
    if (QRNObjectCELL* parent = reference->GetParentCell()) {
      parent->RemoveReference(reference);
    }
    if (reference->GetBaseObject() == nullptr) {
      reference->SetBaseObject(baseObject);
    }
    persistent = forcePersistent || reference->RequiresPersistence(false);
  } else {
    reference = new QRNObjectREFR();
    QXPointerHandle<QRNObjectREFR> own;
    reference->GetHandle(own);
    if (portalLink != nullptr && baseObject == QRNBuiltInForms::Get(BuiltInForm::PortalMarker)) {
      QXPointerHandle<QRNObjectREFR> link;
      portalLink->GetHandle(link);
      reference->GetExtraDataList().SetPortalConnection(0, link);
    }
    reference->SetBaseObject(baseObject);
    if (primitive != nullptr) {
      reference->GetExtraDataList().AddPrimitive(std::move(primitive));
    }
    reference->SetHasDistantLOD((baseObject->GetFlags() & QRNForm::kFlagDistantLOD) != 0);
    persistent = forcePersistent || reference->RequiresPersistence(false);
  }
  reference->SetPosition(position);
  reference->SetAngle(rotation);
  // Undo reads the place the reference was put at.
  reference->SetEditorMoveData(position.x, position.y, position.z);

  QRNObjectCELL* target = cell;
  if (target == nullptr) {
    // Looks the cell up without making one. Where no cell is found under the point, the reference
    // goes to the worldspace's persistent references below.
    target = GetCellAtPosition(position.x, position.y, worldSpace, false);
  }
  if (target != nullptr) {
    target->AddReference(reference);
    // For such statics the cell alone decides persistence: on in a worldspace's cell, off in an
    // interior. The value worked out above, forcePersistent included, is not used for them.
    auto* staticBase = dynamic_cast<QRNObjectSTAT*>(baseObject);
    if (staticBase != nullptr && staticBase->HasSpecialPlacement()) {
      reference->SetFlags(reference->GetFlags() | kFlagSpecialPlacement);
      reference->SetPersistent(target->GetWorldSpace() != nullptr);
    } else {
      reference->SetPersistent(persistent);
    }
    // Loaded 3D follows the reference and is lit and collided where it now stands.
    if (NiAVObject* model = reference->Get3D()) {
      reference->Update3DPosition();
      SetCollisionUpdateFlagInTree(model, true);
      if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->RegisterObject(model, false);
      model->Update(0.0f);
    }
  } else {
    // Reached only with a worldspace, since the check at the top returns when both cell and
    // worldspace are null. With no cell to hold it the reference has to be persistent whatever was
    // worked out above, and its 3D is dropped.
    reference->Set3D(nullptr, false);
    reference->SetPersistent(true);
    worldSpace->AddPersistentReference(reference);
  }
  // Sent only once the reference has its base, place and owner, and not for an existing reference
  // that was merely moved.
  if (created) reference->SendCreatedEvent();
  reference->GetHandle(out);
  // The Cell View lists the new reference under the cell it stands in.
  const float corner[3] = {position.x, position.y, position.z};
  DataHandlerEditorHooks::RefreshCellView(corner);
}

// How far a placed object goes in front of the view: the base's bound
// radius x 2.5 + 60, at most 2048; 0 without a radius or margin.
float QRNDataHandler::PlacementDistance(QRNForm* baseObject) {
  // A base that is not a bound object keeps radius 0 and still gets the margin of 60. Radius 100
  // gives 310, and radius 800 gives 2060, which is cut to 2048.
  float radius = 0.0f;
  if (auto* bound = dynamic_cast<QRNBoundObject*>(baseObject)) {
    radius = bound->GetBoundRadius();
    // An unset radius is read from the model, which loads 3D and changes the base object's bounds.
    // The call can therefore be slow the first time and is not a pure query.
    if (radius <= 0.0f && FormHasModelPath(baseObject) != 0) {
      LoadBoundsFromModel(bound);
      radius = bound->GetBoundRadius();
    }
  }
  const float distance = radius * kPlaceDistanceFactor + kPlaceDistanceMargin;
  return distance > 0.0f ? std::min(distance, kMaxPlaceDistance) : 0.0f;
}

void QRNDataHandler::PlaceObject(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject, const QRNPoint3& position,
                                 const QRNPoint3& rotation, bool moveForward, std::unique_ptr<VLTPrimitive> primitive,
                                 QRNObjectREFR* portalLink) {
  MemoryContextTracker scope(99, true, __FILE__, __LINE__);
  out.SetValue(0);
  if (baseObject == nullptr) {
    return;
  }
  QRN* world = QRN::GetSingletonOrNull();
  QRNPoint3 place = position;
  QRNPoint3 angle = rotation;
  const bool light = baseObject->GetFormType() == kFormTypeLIGH;
  if (moveForward) {
    const float distance = PlacementDistance(baseObject);
    if (distance > 0.0f) {
      // A primitive keeps both its given point and its angle. A light keeps its point but takes
      // the camera's rotation, and other bases take both changes. With a forward direction of (1,
      // 0, 0) and radius 20, the distance is 110 and a point at (0, 0, 100) becomes (110, 0, 100).
      // Without a view camera nothing is shifted or turned, but the land check still runs.
      if (primitive == nullptr) {
        if (const NiCamera* camera = DataHandlerEditorHooks::GetViewCamera()) {
          if (!light) {
            const NiPoint3 forward = camera->GetWorldDirection();
            place = {place.x + forward.x * distance, place.y + forward.y * distance, place.z + forward.z * distance};
          }
          NiPoint3 angles;
          MatrixToAngles(camera->GetWorldRotate(), angles);
          angle = {angles.x, angles.y, angles.z};
        }
      }
      KeepAboveLand(world, place);
    }
  }
  // Comes after the view's rotation so that it replaces the Y angle from either source; X and Z
  // stay as they are.
  if (light && (QRNObjectLIGH::GetLightFlags(baseObject) & kLightTurnedFlags) != 0) {
    angle.y = -QXMath::kHalfPi;
  }
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  // An interior rules out the worldspace, so at most one of the two is passed on. With neither,
  // CreateReference returns at once and out stays empty.
  QRNWorldSpace* worldSpace = interior == nullptr && world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  CreateReference(out, baseObject, place, angle, interior, worldSpace, nullptr, std::move(primitive), portalLink, false);
}

void QRNDataHandler::CreateReferenceAt(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject,
                                       const QRNPoint3& position, const QRNPoint3& anglesOrDirection, bool drop,
                                       std::unique_ptr<VLTPrimitive> primitive, QRNObjectREFR* portalLink) {
  MemoryContextTracker scope(99, true, __FILE__, __LINE__);
  out.SetValue(0);
  if (baseObject == nullptr) {
    return;
  }
  QRN* world = QRN::GetSingletonOrNull();
  QRNPoint3 place = position;
  QRNPoint3 angle = anglesOrDirection;
  const bool light = baseObject->GetFormType() == kFormTypeLIGH;
  if (drop) {
    // Along the given direction, unturned.
    angle = {};
    if (const float distance = PlacementDistance(baseObject); distance > 0.0f && !light && primitive == nullptr) {
      // With drop set this argument is a direction and not angles, which is why the angle was
      // reset above. It is multiplied by the distance as it comes, so the shift has the intended
      // length only for a unit vector.
      const QRNPoint3& d = anglesOrDirection;
      place = {place.x + d.x * distance, place.y + d.y * distance, place.z + d.z * distance};
    }
    KeepAboveLand(world, place);
  }
  if (light && (QRNObjectLIGH::GetLightFlags(baseObject) & kLightTurnedFlags) != 0) {
    angle.y = -QXMath::kHalfPi;
  }
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  QRNWorldSpace* worldSpace = interior == nullptr && world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  CreateReference(out, baseObject, place, angle, interior, worldSpace, nullptr, std::move(primitive), portalLink, false);
}

void QRNDataHandler::KeepAboveLand(QRN* world, QRNPoint3& place) {
  float height = 0.0f;
  const float point[2] = {place.x, place.y};
  // Only ever raises the point: land at 500 lifts a z of 450 to 500 and leaves 600 alone. In an
  // interior, without a world or where no land height is found, the point is unchanged.
  if (world != nullptr && world->GetCurrentInteriorCell() == nullptr && world->GetLandHeight(point, height) &&
      height > place.z) {
    place.z = height;
  }
}

bool QRNDataHandler::MoveReferenceToCell(QRNObjectCELL* cell, QRNObjectREFR* reference) {
  if (cell == nullptr || reference == nullptr) {
    return false;
  }
  QRNWorldSpace* worldSpace = cell->GetWorldSpace();
  if (worldSpace == nullptr) {
    return false;
  }
  const QRNPoint3& position = reference->GetPosition();
  // The cell must be the one under the reference's position, otherwise nothing is added. For cell
  // (0, 0) a reference at x 5000 is refused, because it belongs to grid x 1. The lookup may make
  // the cell at that position, even when the answer is then false.
  if (GetCellAtPosition(position.x, position.y, worldSpace, true) != cell) {
    return false;
  }
  // Read before AddReference so that the cell's altered flag can be put back for the two marker
  // bases below. For other bases the flag stays as AddReference leaves it.
  const bool wasAltered = cell->IsAltered();
  cell->AddReference(reference);
  QRNForm* base = reference->GetBaseObject();
  if (base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
                          base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker))) {
    cell->SetFlags(wasAltered ? (cell->GetFlags() | QRNForm::kFlagAltered) : (cell->GetFlags() & ~QRNForm::kFlagAltered));
  }
  return true;
}

bool QRNDataHandler::AddReferenceAtPosition(QRNObjectREFR* reference, QRNWorldSpace* worldSpace) {
  if (reference == nullptr) {
    return false;
  }
  const QRNPoint3& position = reference->GetPosition();
  QRNObjectCELL* cell = GetOrCreateCellAt(position.x, position.y, position.z, nullptr, worldSpace);
  // A null cell from the lookup is turned into false here, so it needs no check of its own.
  return MoveReferenceToCell(cell, reference);
}

void QRNDataHandler::VisitReferencesOfBase(const QRNForm* baseObject, void (*visit)(QRNObjectREFR*, void*),
                                           void* userData) {
  if (baseObject == nullptr) {
    return;
  }
  auto visitCell = [&](QRNObjectCELL* cell) {
    if (cell == nullptr) {
      return;
    }
    // The count is read again on each step and the index runs upward, so a visitor should not take
    // references out of the cell: those behind could move down and be passed over.
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference != nullptr && reference->GetBaseObject() == baseObject) {
        visit(reference, userData);
      }
    }
  };
  for (QRNObjectCELL* cell : m_interiorCells) {
    visitCell(cell);
  }
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form);
    if (worldSpace == nullptr) {
      continue;
    }
    visitCell(worldSpace->GetPersistentCell());
    for (uint32_t i = 0; i < worldSpace->GetCellCount(); ++i) {
      visitCell(worldSpace->GetCellByIndex(i));
    }
  }
}

void QRNDataHandler::DeleteReferencesOfBase(QRNForm* baseObject, bool clearBase) {
  if (baseObject == nullptr) {
    return;
  }
  // Each cell drops the references' 3D with them (and a door partner's).
  for (QRNObjectCELL* cell : m_interiorCells) {
    if (cell != nullptr) {
      cell->DeleteReferencesOfBaseObject(baseObject, clearBase);
    }
  }
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) {
      worldSpace->DeleteReferencesOfBaseObject(baseObject, clearBase);
    }
  }
}

uint32_t QRNDataHandler::CountReferencesOfBase(const QRNForm* baseObject) {
  // A persistent exterior reference is in two arrays: it counts once.
  std::unordered_set<const QRNObjectREFR*> counted;
  // The visitor is a plain function pointer, so the lambda cannot capture and the set travels
  // through userData. A null base visits nothing and gives 0.
  VisitReferencesOfBase(
      baseObject,
      [](QRNObjectREFR* reference, void* seen) {
        if (!reference->IsDeleted() && !reference->IsTemporary()) {
          static_cast<std::unordered_set<const QRNObjectREFR*>*>(seen)->insert(reference);
        }
      },
      &counted);
  return uint32_t(counted.size());
}

void QRNDataHandler::ForgetReferenceUsesOf(const QRNBoundObject* baseObject) {
  // Unlike the count above, this does not filter repeats, so ForgetBaseUse can run twice for a
  // persistent exterior reference that is in two arrays. The const_cast serves only to pass the
  // base through userData; the callback makes it const again.
  VisitReferencesOfBase(
      baseObject,
      [](QRNObjectREFR* reference, void* base) { reference->ForgetBaseUse(static_cast<const QRNBoundObject*>(base)); },
      const_cast<QRNBoundObject*>(baseObject));
}

uint32_t QRNDataHandler::ForEachReferenceInInteriors(QRNFormVisitor visitor, void* userData, QRNObjectCELL* startCell) {
  uint32_t result = 1;
  if (visitor == nullptr) {
    return result;
  }
  uint32_t start = startCell != nullptr ? m_interiorCells.IndexOf(startCell) : 0;
  // A start cell that is not in the list makes the walk cover all interiors from the beginning
  // rather than none.
  if (start == QXTArrayBase::kInvalidIndex) {
    start = 0;
  }
  for (uint32_t c = start; c < m_interiorCells.GetSize() && result == 1; ++c) {
    QRNObjectCELL* cell = m_interiorCells[c];
    if (cell == nullptr) {
      continue;
    }
    // Runs from the last reference to the first, so the indexes still to be visited are below the
    // current one.
    for (uint32_t i = cell->GetReferenceCount(); i > 0 && result == 1; --i) {
      result = visitor(cell->GetReferenceAt(i - 1), userData);
    }
  }
  return result;
}

uint32_t QRNDataHandler::ForEachReferenceInWorld(QRNWorldSpace* worldSpace, QRNFormVisitor visitor, void* userData,
                                                 QRNObjectCELL* startCell) {
  uint32_t result = 1;
  if (worldSpace == nullptr || visitor == nullptr) {
    return result;
  }
  auto visitCell = [&](QRNObjectCELL* cell) {
    for (uint32_t i = 0; cell != nullptr && i < cell->GetReferenceCount() && result == 1; ++i) {
      result = visitor(cell->GetReferenceAt(i), userData);
    }
  };
  // The persistent cell is visited first in every case, even when a start cell is given. The start
  // cell only holds back the listed cells before it; if it is not among them, none of the listed
  // cells is visited. That differs from the interior walk, which falls back to the first cell.
  visitCell(worldSpace->GetPersistentCell());
  bool started = startCell == nullptr;
  for (uint32_t i = 0; i < worldSpace->GetCellCount() && result == 1; ++i) {
    QRNObjectCELL* cell = worldSpace->GetCellByIndex(i);
    started = started || cell == startCell;
    if (started) {
      visitCell(cell);
    }
  }
  return result;
}

uint32_t QRNDataHandler::ForEachReferenceInWorlds(QRNFormVisitor visitor, void* userData) {
  uint32_t result = 1;
  for (uint32_t i = 0; i < GetFormCount(kFormTypeWRLD) && result == 1; ++i) {
    // A null worldspace from the cast answers 1, so the walk goes on to the next entry.
    result = ForEachReferenceInWorld(dynamic_cast<QRNWorldSpace*>(GetFormAt(kFormTypeWRLD, i)), visitor, userData,
                                     nullptr);
  }
  return result;
}

void QRNDataHandler::UnloadCell(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsDeleted() || cell->IsMarkedToStayLoaded()) {
    return;
  }
  MemoryContextTracker scope(102, true, __FILE__, __LINE__);
  // The flag is shared by the whole class and plainly cleared at the end, not counted, so
  // UnloadCell must not be entered again while it runs: the inner call would clear the flag for
  // the outer one. The early return above comes before both marks are set, so a skipped cell
  // leaves them alone.
  s_unloadingCell = true;
  cell->SetUnloading(true);
  ClearCellArrays(cell);
  cell->Release3D();
  // Interiors are not asked for land. The lock is held for this block only and is released before
  // the references and collision data are let go.
  if (QRNObjectLAND* land = cell->IsInterior() ? nullptr : cell->GetLand()) {
    // LOD build workers read land under this lock; an edited land keeps its data.
    std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
    land->UnloadUnchangedData();
  }
  cell->ReleaseReferencesLoadedData();
  cell->ReleaseTemporaryWaterReferences();
  cell->ReleaseCollisionData();
  cell->SetAttached(false);
  cell->SetUnloading(false);
  s_unloadingCell = false;
}

void QRNDataHandler::ClearCellArrays(QRNObjectCELL*) {
  // The per-cell working arrays come with the cell's 3D; nothing is held yet.
}

void QRNDataHandler::DistributeWorldSpacePersistentReferences() {
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    // Null entries and forms of another class are passed over by the cast; each worldspace spreads
    // its own references.
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) worldSpace->DistributePersistentReferences();
  }
}
