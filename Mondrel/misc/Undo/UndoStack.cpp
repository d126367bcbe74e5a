/*
 * Keeps the editor's undo history as a doubly linked list behind a permanent, empty head record,
 * and plays it backwards and forwards. m_current is the last record in effect: records up to it
 * can be undone, those after it redone, and linking a new record drops the latter. An operation on
 * several references is a run of neighbouring records with index 0 to groupSize - 1. Deletes and
 * creates take one run, while transforms and land strokes take two recordings, before and after
 * the change, with nothing recorded in between. Undo applies the before half, Redo the after half,
 * and both refresh the views once at the end.
 */
#include "Mondrel/misc/Undo/UndoStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRefMoveData.h"
#include "QRNShared/ExtraData/ExtraOcclusionPlaneRefData.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/MessageHandler.h"

namespace UndoStackSettings {
// The limit counts records, not user actions: moving three references uses six records, three
// before and three after.
SettingT<INISettingCollection> uMaxUndoCount(uint32_t(10000), "uMaxUndoCount:General");
// How far below the maximum Trim goes once the limit is passed, so that a full history is not
// trimmed again on the very next action.
SettingT<INISettingCollection> uUndoClearBuffer(uint32_t(2000), "uUndoClearBuffer:General");
}  // namespace UndoStackSettings

namespace {

// Owned here: null until Create and again after Destroy, so callers of Get must check it.
UndoStack* g_undoStack = nullptr;

constexpr uint32_t kEditorFlagNotSelectable = 0x1;
constexpr float kLandVertexSpacing = QRNObjectLAND::kVertexSpacing;
// The widest land change recorded, in land vertices (eight cells each way).
constexpr int32_t kMaxLandRadius = 256;

// Records hold handles instead of pointers, so a reference may be gone by the time its record is
// applied. Each caller checks for null and skips that reference.
QRNObjectREFR* Resolve(uint32_t handle) {
  return MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle)).Get();
}

bool IsNotSelectable(const QRNObjectREFR* reference) {
  return reference->GetExtraDataList().HasEditorFlags(kEditorFlagNotSelectable);
}

void SelectReference(QRNObjectREFR* reference, uint32_t handle) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr && !IsNotSelectable(reference)) {
    renderWindow->GetSelection().AddReference(QXPointerHandle<QRNObjectREFR>(handle), false);
  }
}

QRNObjectREFR* LinkedTeleportDoor(const QRNObjectREFR* reference) {
  const TeleportData* teleport = reference->GetExtraDataList().GetTeleport();
  return teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
}

// Truncation toward zero, clamped into the 32-bit range, then the arithmetic
// shift by 12 bits that turns a world coordinate into a cell coordinate.
int32_t CellCoordinateOf(float world) {
  // Truncation comes before the shift, and the shift rounds down: 5000 gives cell 1, -100.5
  // becomes -100 and gives cell -1, but -0.5 becomes 0 and gives cell 0.
  const float truncated = std::trunc(world);
  // The limits keep the integer conversion defined. Too large a value gives 524287, too small a
  // one -524288. NaN fails both comparisons and also ends at -524288.
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) return truncated > 0 ? (INT32_MAX >> 12) : (INT32_MIN >> 12);
  return int32_t(truncated) >> 12;
}

// The land vertex nearest to the change's point: the centre of its square.
void LandCentre(const float* point, float& x, float& y) {
  // Rounding to the nearest multiple of the spacing puts every point visited on a land vertex, so
  // recording and restoring reach the same vertices from the same raw point.
  x = std::round(point[0] / kLandVertexSpacing) * kLandVertexSpacing;
  y = std::round(point[1] / kLandVertexSpacing) * kLandVertexSpacing;
}

// A radius of 2 gives a side of 5, which makes 25 slots; the centre vertex is counted once.
uint32_t SquareSide(int32_t radius) { return uint32_t(2 * radius + 1); }

// Calls visit(x, y, slot) for each vertex of the record's square, x outer and y inner.
template <class Visit>
void ForEachSquareVertex(const float* point, int32_t radius, Visit visit) {
  float centreX = 0.0f;
  float centreY = 0.0f;
  LandCentre(point, centreX, centreY);
  uint32_t slot = 0;
  // The slot number is the only link between a stored value and its vertex, so recording and
  // restoring must both go through this order. With radius 1, slot 0 is the corner at (-1, -1),
  // slot 1 is (-1, 0), slot 3 is (0, -1), slot 4 the centre and slot 8 the corner at (1, 1).
  for (int32_t i = -radius; i <= radius; ++i) {
    for (int32_t j = -radius; j <= radius; ++j) {
      visit(centreX + kLandVertexSpacing * float(i), centreY + kLandVertexSpacing * float(j), slot++);
    }
  }
}

}  // namespace

UndoStack::UndoStack() : m_head(new UndoRecord()), m_current(m_head) {}

UndoStack::~UndoStack() {
  // Clear leaves the head in place because the list needs it while in use, so the head is deleted
  // separately.
  Clear();
  delete m_head;
}

UndoStack* UndoStack::Get() { return g_undoStack; }

void UndoStack::Create() {
  if (g_undoStack == nullptr) g_undoStack = new UndoStack();
}

void UndoStack::Destroy() {
  delete g_undoStack;
  g_undoStack = nullptr;
}

// ---- Records ----

void UndoStack::Link(UndoRecord* record) {
  // A new action ends the redo chain.
  if (m_current->next != nullptr) DiscardFrom(m_current->next);
  // m_current is the tail by now, since everything after it has been discarded, so the new record
  // is both the tail and the current one.
  record->previous = m_current;
  m_current->next = record;
  m_current = record;
  ++m_count;
}

// Frees the record and everything after it. With A, B, C, D in the list and D current, discarding
// from C leaves A and B, makes B current and lowers the count by two. Passing the head empties the
// list but keeps the head.
void UndoStack::DiscardFrom(UndoRecord* record) {
  if (record == nullptr) return;
  if (record == m_head) {
    Clear();
    return;
  }
  UndoRecord* before = record->previous;
  bool currentFreed = false;
  while (record != nullptr) {
    UndoRecord* next = record->next;
    // Compared before the delete, while the record still exists. When Link discards the redo
    // chain, m_current lies in front of it and stays where it is.
    currentFreed |= record == m_current;
    delete record;
    if (m_count > 0) --m_count;
    record = next;
  }
  if (before != nullptr) before->next = nullptr;
  if (currentFreed) m_current = before != nullptr ? before : m_head;
}

void UndoStack::Clear() {
  UndoRecord* record = m_head->next;
  while (record != nullptr) {
    UndoRecord* next = record->next;
    delete record;
    record = next;
  }
  m_head->next = nullptr;
  m_current = m_head;
  m_count = 0;
}

void UndoStack::FreeOldest() {
  UndoRecord* oldest = m_head->next;
  if (oldest == nullptr) return;
  m_head->next = oldest->next;
  if (oldest->next != nullptr) oldest->next->previous = m_head;
  // If the only step in effect is freed, the position falls back to the head: there is nothing
  // left to undo, but later records can still be redone.
  if (m_current == oldest) m_current = m_head;
  delete oldest;
  if (m_count > 0) --m_count;
}

// The number of neighbouring records that must be freed together, counted from the first record of
// an operation. A transform of three references gives 6, a delete of three gives 3, and a land
// stroke gives 2. A group size of 0 counts as 1, so Trim's loop always moves on.
uint32_t UndoStack::UnitSize(const UndoRecord* record) {
  const uint32_t group = std::max<uint32_t>(record->groupSize, 1);
  switch (record->kind) {
    case kUndoReferenceTransform:
      return 2 * group;  // the before and the after group
    case kUndoLandHeights:
    case kUndoLandColours:
    case kUndoLandTextures:
      return 2;  // before and after the stroke
    default:
      return group;
  }
}

uint32_t UndoStack::Trim() {
  const uint32_t maximum = UndoStackSettings::uMaxUndoCount.GetUnsigned();
  if (m_count <= maximum) return 0;
  uint32_t buffer = UndoStackSettings::uUndoClearBuffer.GetUnsigned();
  // A buffer above the maximum would make the unsigned subtraction below wrap around. With a
  // maximum of 1000 and a buffer of 2000, the buffer becomes 500, is written back to the setting,
  // and the target is 500.
  if (buffer > maximum) {
    buffer = maximum / 2;
    UndoStackSettings::uUndoClearBuffer.SetUnsigned(buffer);
  }
  // With the default settings the target is 8000, so the 10001st record causes at least 2001 to be
  // freed. A last unit larger than what remains to be freed takes the count below the target.
  const uint32_t target = maximum - buffer;
  uint32_t freed = 0;
  // Whole groups (a transform's or a stroke's two halves together) go, so
  // that no group is ever cut.
  while (m_count > target && m_head->next != nullptr) {
    const uint32_t unit = UnitSize(m_head->next);
    for (uint32_t i = 0; i < unit && m_head->next != nullptr; ++i) {
      FreeOldest();
      ++freed;
    }
  }
  return freed;
}

// Null stands for "no such record", and the head counts as none, so a caller never gets the head's
// empty contents as a snapshot.
UndoRecord* UndoStack::Back(UndoRecord* record, uint32_t steps) const {
  for (uint32_t i = 0; i < steps && record != nullptr; ++i) {
    record = record->previous;
    if (record == m_head) return nullptr;
  }
  return record == m_head ? nullptr : record;
}

// Gives null when the steps run past the tail, which IsCounterpart then rejects.
UndoRecord* UndoStack::Forward(UndoRecord* record, uint32_t steps) {
  for (uint32_t i = 0; i < steps && record != nullptr; ++i) record = record->next;
  return record;
}

// Tells whether two records are the before and after halves for the same thing. Undo and Redo find
// the other half by position alone, so this check keeps them from applying a neighbouring
// operation's data when one half is missing.
bool UndoStack::IsCounterpart(const UndoRecord* record, const UndoRecord* snapshot) {
  if (record == nullptr || snapshot == nullptr || snapshot->kind != record->kind) return false;
  if (record->kind == kUndoReferenceTransform) {
    return snapshot->reference == record->reference && snapshot->index == record->index &&
           snapshot->groupSize == record->groupSize;
  }
  // The points are compared byte by byte, so both halves of a stroke must be recorded with exactly
  // the same point; even 0.0 and -0.0 would not match.
  return snapshot->landRadius == record->landRadius &&
         std::memcmp(snapshot->landPoint, record->landPoint, sizeof(record->landPoint)) == 0;
}

// ---- Adding ----

uint32_t UndoStack::AddReferenceChange(uint32_t kind, VLTRenderWindowSelection& list) {
  // Counts the records made, not the list positions: handles that no longer resolve are skipped,
  // yet the indices must run from 0 without gaps because Undo stops at index 0. If nothing is
  // recorded, Link is not called and the redo chain survives.
  uint32_t recorded = 0;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    const QXPointerHandle<QRNObjectREFR> handle = list.GetHandleAt(i);
    QRNObjectREFR* reference = Resolve(handle.GetValue());
    if (reference == nullptr) continue;
    auto* record = new UndoRecord();
    record->kind = kind;
    record->reference = handle.GetValue();
    record->index = int32_t(recorded);
    const QRNPoint3& angle = reference->GetAngle();
    const QRNPoint3& position = reference->GetPosition();
    record->angle[0] = angle.x;
    record->angle[1] = angle.y;
    record->angle[2] = angle.z;
    record->position[0] = position.x;
    record->position[1] = position.y;
    record->position[2] = position.z;
    // The reference's own scale: GetScale includes an NPC's height, which
    // writing it back would multiply in a second time.
    record->scale = float(reference->GetScalePercent()) / 100.0f;
    const ExtraDataList& extra = reference->GetExtraDataList();
    if (const VLTPrimitive* primitive = extra.GetPrimitive()) {
      record->primitiveBounds[0] = primitive->GetBounds().x;
      record->primitiveBounds[1] = primitive->GetBounds().y;
      record->primitiveBounds[2] = primitive->GetBounds().z;
    }
    if (const auto* occlusion = extra.Find<ExtraOcclusionPlaneRefData>(); occlusion && occlusion->GetRecord()) {
      // The links are kept as plain handle values, and ApplyTransform builds new handles from
      // them.
      for (int k = 0; k < 4; ++k) record->occlusionLinks[k] = occlusion->GetRecord()->m_neighbours[k].GetValue();
    }
    if (const auto* portal = extra.Find<ExtraPortalRefData>(); portal && portal->GetRecord()) {
      for (int k = 0; k < 2; ++k) record->portalConnections[k] = portal->GetRecord()->m_sides[k].GetValue();
    }
    const QRNForm* base = reference->GetBaseObject();
    if (base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH) {
      // The two values are stored crosswise, value 1 in slot 0 and value 0 in slot 1.
      // ApplyTransform reads them back the same way, so the two places must change together.
      record->lightValues[0] = extra.GetLightValue(1);
      record->lightValues[1] = extra.GetLightValue(0);
    }
    Link(record);
    ++recorded;
  }
  // The group size of the records just made.
  UndoRecord* record = m_current;
  // The size is known only after unresolved handles have been skipped, so it is filled in
  // afterwards by walking back over exactly the records just linked.
  for (uint32_t i = 0; i < recorded && record != m_head; ++i, record = record->previous) record->groupSize = recorded;
  // References that are kept out of the selection leave it again.
  for (uint32_t i = list.GetCount(); i-- > 0;) {
    // The list is walked from its end so that removing an entry does not shift those still to be
    // visited.
    QRNObjectREFR* reference = Resolve(list.GetHandleAt(i).GetValue());
    if (reference != nullptr && IsNotSelectable(reference)) {
      reference->GetExtraDataList().SetEditorFlags(kEditorFlagNotSelectable, false);
      list.RemoveAtIndex(i);
    }
  }
  list.FinishIteration();
  // Trimming waits until the whole group is linked and has its size, because UnitSize relies on
  // groupSize. The result is the number of old records freed.
  return Trim();
}

void UndoStack::AddLandChange(uint32_t kind, LandChange* change) {
  if (change == nullptr) {
    ReportWarning(WarningCategory::Default, "Program tried to add null land change to undo list.\r\n(safe to continue)\r\n");
    return;
  }
  // The square's arrays grow with the square of the radius: a radius past
  // any brush is refused rather than allocated.
  if (change->radius > kMaxLandRadius) {
    ReportWarning(WarningCategory::Default, "Program tried to add a land change of radius %d to undo list.\r\n(safe to continue)\r\n",
                  int(change->radius));
    return;
  }
  auto* record = new UndoRecord();
  record->kind = kind;
  std::memcpy(record->landPoint, change->point, sizeof(record->landPoint));
  // A negative radius becomes 0, which records the single vertex nearest to the point.
  record->landRadius = std::max<int32_t>(change->radius, 0);
  // Data the caller has already collected is moved out of the change into the record. Where the
  // array for this kind is empty, the blocks below read the land as it is now, so the moment of
  // the call decides whether the record is a before or an after half.
  record->heights = std::move(change->heights);
  record->colours = std::move(change->colours);
  record->textures = std::move(change->textures);
  const uint32_t side = SquareSide(record->landRadius);
  QRN* world = QRN::GetSingletonOrNull();
  if (kind == kUndoLandHeights && !record->heights) {
    record->heights = std::make_unique<float[]>(side * side);
    float* heights = record->heights.get();
    ForEachSquareVertex(record->landPoint, record->landRadius, [&](float x, float y, uint32_t slot) {
      const float position[3] = {x, y, 0.0f};
      // This value stays in the slot when there is no world to ask.
      float height = QRNObjectLAND::kDefaultHeight;
      if (world != nullptr) world->GetLandHeight(position, height);
      heights[slot] = height;
    });
  }
  if (kind == kUndoLandColours && !record->colours) {
    record->colours = std::make_unique<QRNObjectLAND::VertexValue[]>(side * side);
    QRNObjectLAND::VertexValue* colours = record->colours.get();
    ForEachSquareVertex(record->landPoint, record->landRadius, [&](float x, float y, uint32_t slot) {
      const float position[3] = {x, y, 0.0f};
      float value[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      if (world != nullptr) world->GetLandVertexValueAt(position, value);
      colours[slot] = QRNObjectLAND::VertexValue{value[0], value[1], value[2], value[3]};
    });
  }
  if (kind == kUndoLandTextures && !record->textures) {
    record->textures = QRNObjectLAND::TakeTextureSnapshot(record->landPoint[0], record->landPoint[1],
                                                          float(record->landRadius) * kLandVertexSpacing);
  }
  record->groupSize = 1;
  Link(record);
  Trim();
}

// ---- Applying ----

void UndoStack::EndInteraction() {
  // Of the edit modules only the navmesh module exists as an object yet.
  const char* active = VLTRenderWindowEditModuleManager::Get().GetActiveModuleName();
  if (active != nullptr && std::strcmp(active, "NavMeshEditModule") == 0) {
    if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) module->EndInteraction();
  }
}

void UndoStack::RefreshViews() {
  // However the undo or redo came (render-window key, menu, toolbar or main
  // window shortcut), the active module's gizmo goes onto the restored placement.
  if (VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule())
    module->RefreshGizmo();
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr && renderWindow->GetWindow() != nullptr) {
    SendMessageA(renderWindow->GetWindow(), WM_USER + 10, 0, 1);
  }
  RedrawObjectWindows();
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefillObjectsMessage, 0, 0);
}

// A deleted reference comes back (undo of a delete, redo of a create). The
// base objects keep no count of their references yet, so there is no one to notify.
void UndoStack::RestoreReference(uint32_t handle, bool withLinkedDoor) {
  QRNObjectREFR* reference = Resolve(handle);
  if (reference == nullptr) return;
  // The deleted mark is cleared even without a world; only the attaching below needs one.
  reference->SetDeleted(false);
  SelectReference(reference, handle);
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  if (withLinkedDoor) {
    QRNObjectREFR* door = LinkedTeleportDoor(reference);
    // The door on the other side is attached only if its own cell is loaded, and before the
    // reference itself.
    if (door != nullptr && QRNObjectCELL::IsLoaded(door->GetParentCell(), false)) {
      world->AttachReference(door, door->GetParentCell(), nullptr, 0, nullptr);
    }
  }
  world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
}

// A reference goes again (undo of a create, redo of a delete).
void UndoStack::RemoveReference(uint32_t handle, bool withLinkedDoor) {
  QRNObjectREFR* reference = Resolve(handle);
  if (reference == nullptr) return;
  // The reference is only marked as deleted and loses its 3D, so its handle stays usable and
  // RestoreReference can bring it back later.
  reference->SetDeleted(true);
  if (withLinkedDoor) {
    if (QRNObjectREFR* door = LinkedTeleportDoor(reference)) door->Set3D(nullptr, false);
  }
  reference->SetAltered(true);
  reference->Set3D(nullptr, false);
}

void UndoStack::ApplyTransform(const UndoRecord& snapshot) {
  QRNObjectREFR* reference = Resolve(snapshot.reference);
  if (reference == nullptr) return;
  SelectReference(reference, snapshot.reference);
  // The cells under the reference now and under the snapshot's position.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNObjectCELL* parent = reference->GetParentCell();
  QRNWorldSpace* worldSpace = parent != nullptr && !parent->IsInterior() ? parent->GetWorldSpace() : nullptr;
  QRNObjectCELL* fromCell = nullptr;
  QRNObjectCELL* toCell = nullptr;
  if (handler != nullptr && worldSpace != nullptr) {
    // This must run before SetPosition below, because it looks up the cell under the reference's
    // old position. For interior cells, or without a world space, both cells stay null and the
    // reference keeps its parent cell.
    fromCell = handler->GetCellAtPosition(reference->GetPosition().x, reference->GetPosition().y, worldSpace, false);
    toCell = handler->GetCellAtPosition(snapshot.position[0], snapshot.position[1], worldSpace, true);
  }
  const QRNPoint3 angle{snapshot.angle[0], snapshot.angle[1], snapshot.angle[2]};
  const QRNPoint3 position{snapshot.position[0], snapshot.position[1], snapshot.position[2]};
  ExtraDataList& extra = reference->GetExtraDataList();
  // A move in progress keeps its own copy of the placement.
  if (auto* move = extra.Find<ExtraEditorRefMoveData>()) {
    // Without this, the move in progress would still hold the placement from before the undo or
    // redo.
    move->m_rotation = angle;
    move->m_position = position;
  }
  reference->SetAngle(angle);
  reference->SetPosition(position);
  reference->SetScale(snapshot.scale);
  if (auto* occlusion = extra.Find<ExtraOcclusionPlaneRefData>(); occlusion && occlusion->GetRecord()) {
    for (int k = 0; k < 4; ++k) occlusion->GetRecord()->m_neighbours[k] = ExtraRefHandle(snapshot.occlusionLinks[k]);
  }
  if (auto* portal = extra.Find<ExtraPortalRefData>(); portal && portal->GetRecord()) {
    for (int k = 0; k < 2; ++k) portal->GetRecord()->m_sides[k] = ExtraRefHandle(snapshot.portalConnections[k]);
  }
  if (VLTPrimitive* primitive = extra.GetPrimitive()) {
    primitive->SetBounds(NiPoint3(snapshot.primitiveBounds[0], snapshot.primitiveBounds[1], snapshot.primitiveBounds[2]));
    if (NiNode* node = primitive->GetNode()) node->SetTranslate(NiPoint3(position.x, position.y, position.z));
  }
  if (NiAVObject* node = reference->Get3D()) {
    reference->Update3DPosition();
    node->Update(0.0f);
  }
  const QRNForm* base = reference->GetBaseObject();
  if (base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH) {
    extra.SetLightValue(1, snapshot.lightValues[0]);
    extra.SetLightValue(0, snapshot.lightValues[1]);
  }
  // Moving to the other cell comes last, when the reference already has its restored position. A
  // non-null toCell also means that handler is not null.
  if (toCell != nullptr && fromCell != toCell) handler->MoveReferenceToCell(toCell, reference);
}

void UndoStack::RestoreLand(const UndoRecord& record) {
  if (record.kind == kUndoLandTextures) {
    if (record.textures) QRNObjectLAND::RestoreTextureSnapshot(*record.textures);
    return;
  }
  const bool heights = record.kind == kUndoLandHeights;
  // Past the texture case, every kind other than heights is treated as colours. A record without
  // its array restores nothing.
  if ((heights && !record.heights) || (!heights && !record.colours)) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRN* world = QRN::GetSingletonOrNull();
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  if (handler == nullptr || worldSpace == nullptr) return;
  QRNObjectCELL* cell = nullptr;
  int32_t cellX = 0;
  int32_t cellY = 0;
  std::vector<QRNObjectLAND*> touched;
  ForEachSquareVertex(record.landPoint, record.landRadius, [&](float x, float y, uint32_t slot) {
    const int32_t vertexCellX = CellCoordinateOf(x);
    const int32_t vertexCellY = CellCoordinateOf(y);
    // Since y is the inner loop, neighbouring vertices mostly share a cell, and the lookup is
    // repeated only when the cell changes or the last one was null.
    if (cell == nullptr || vertexCellX != cellX || vertexCellY != cellY) {
      cell = handler->GetCellFromCellCoord(vertexCellX, vertexCellY, worldSpace, true);
      cellX = vertexCellX;
      cellY = vertexCellY;
    }
    QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
    // Leaves only this vertex out; the slot number still advances, so the remaining values stay
    // with their vertices.
    if (land == nullptr) return;
    if (heights) {
      land->SetHeightAt(record.heights[slot], x, y);
    } else {
      land->SetVertexValueAt(x, y, record.colours[slot]);
    }
    // A square can cover several cells, and each land is listed once so that the costly update
    // below runs once per land.
    if (std::find(touched.begin(), touched.end(), land) == touched.end()) touched.push_back(land);
  });
  // Each land changed recomputes its data over the square once.
  float centreX = 0.0f;
  float centreY = 0.0f;
  LandCentre(record.landPoint, centreX, centreY);
  const float extent = float(record.landRadius) * kLandVertexSpacing;
  // The order is lowest x, highest y, highest x, lowest y. Around a centre of (0, 0) with an
  // extent of 256 this gives -256, 256, 256, -256.
  const float rectangle[4] = {centreX - extent, centreY + extent, centreX + extent, centreY - extent};
  for (QRNObjectLAND* land : touched) land->UpdateArea(rectangle);
}

// ---- Undo and redo ----

void UndoStack::Undo() {
  if (m_current == m_head) return;
  EndInteraction();
  for (;;) {
    // Groups are undone from their last record to index 0. For two moved references the list is
    // B0, B1, A0, A1 with A1 current. The first pass applies B1 and steps to A0; the second
    // applies B0 and steps in front of B0.
    UndoRecord* record = m_current;
    switch (record->kind) {
      case kUndoReferencesDeleted:
        RestoreReference(record->reference, true);
        break;
      case kUndoReferencesCreated:
        RemoveReference(record->reference, false);
        break;
      case kUndoReferenceTransform: {
        // The same reference's snapshot from before the operation.
        UndoRecord* before = Back(record, record->groupSize);
        const bool paired = IsCounterpart(record, before);
        if (paired) ApplyTransform(*before);
        // From the first record of the after-group the history goes in front of both groups.
        if (record->index == 0 && paired) m_current = before;
        break;
      }
      case kUndoLandHeights:
      case kUndoLandColours:
      case kUndoLandTextures:
        if (record->previous != m_head && IsCounterpart(record, record->previous)) {
          // The current record is the after half, so the position first moves to the before half,
          // whose data is restored. The common step below then goes in front of both, making the
          // stroke one undo step.
          m_current = record->previous;
          RestoreLand(*m_current);
        }
        break;
      default:
        break;
    }
    if (m_current != m_head) m_current = m_current->previous;
    // The record's own index is tested, not that of the new m_current, which already belongs to
    // the next group or to the other half.
    if (record->index == 0 || m_current == m_head) break;
  }
  RefreshViews();
}

void UndoStack::Redo() {
  if (m_current->next == nullptr) return;
  EndInteraction();
  // Taken once from the first record to be redone, as all records of a group carry the same size.
  // A size of 0 counts as 1.
  const uint32_t groupSize = std::max<uint32_t>(m_current->next->groupSize, 1);
  for (uint32_t pass = 0; pass < groupSize && m_current->next != nullptr; ++pass) {
    UndoRecord* record = m_current->next;
    switch (record->kind) {
      case kUndoReferencesDeleted:
        RemoveReference(record->reference, true);
        break;
      case kUndoReferencesCreated:
        RestoreReference(record->reference, false);
        break;
      case kUndoReferenceTransform: {
        // The same reference's snapshot from after the operation.
        UndoRecord* after = Forward(record, groupSize);
        const bool paired = IsCounterpart(record, after);
        if (paired) ApplyTransform(*after);
        // During the passes m_current walks only through the before group; the last pass jumps
        // over the after group. With B0, B1, A0, A1, the second pass starts at B0, moves two
        // forward to A0, and the step at the loop's end lands on A1.
        if (paired && pass + 1 == groupSize) m_current = Forward(m_current, groupSize);
        break;
      }
      case kUndoLandHeights:
      case kUndoLandColours:
      case kUndoLandTextures:
        if (IsCounterpart(record, record->next)) {
          RestoreLand(*record->next);
          // The step at the end of the loop then lands on the after half, so the next Undo finds
          // the pair complete.
          m_current = record;
        } else {
          // A stroke without its second half only steps over itself.
          m_current = record->previous;
        }
        break;
      default:
        break;
    }
    m_current = m_current->next;
  }
  RefreshViews();
}
