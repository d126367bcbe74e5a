// Placing a reference's 3D under the room or multibound that holds it, and
// the vertex checks on the I/O manager that settle the doubtful cases (see
// QRNObjectCELL.h). UI thread.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/CheckWithinMultiBoundTask.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalSharedNode.h"

namespace {

// Set by the reference dialog's MultiBound picker: the reference keeps the
// multibound link the user gave it.
constexpr uint32_t kFlagKeepsMultiBoundLink = 0x80000000u;

// What is remembered while a vertex check runs: the marker's handle value, which
// LookupHandleMapEntry gives back, and the serial by which FinishMultiBoundCheck tells the latest
// check from an older one.
struct PendingCheck {
  uint32_t m_marker = 0;
  uint32_t m_serial = 0;
};

// Reference handle to the check queued for it; made on first use, gone at exit.
std::unordered_map<uint32_t, PendingCheck>& PendingChecks() {
  static std::unordered_map<uint32_t, PendingCheck> pending(37);
  return pending;
}

// Serial of the last check queued. QueueMultiBoundCheck steps over 0, so the 0 of a default
// PendingCheck matches no queued check.
uint32_t g_lastSerial = 0;

// The null test comes first so that a reference without a base does not match a built-in form that
// is itself null.
bool IsBase(const QRNObjectREFR* reference, BuiltInForm which) {
  return reference->GetBaseObject() != nullptr && reference->GetBaseObject() == QRNBuiltInForms::Get(which);
}

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// Turns a stored handle value back into a reference. The maps here keep plain values, which may
// outlive what they name, so callers test the result for null.
QXHandleRefPointer<QRNObjectREFR> Resolve(uint32_t value) {
  QXPointerHandle<QRNObjectREFR> handle;
  handle.SetValue(value);
  return MakeReferencePointerFromConstHandle(handle);
}

// NPCs, leveled NPCs, projectiles, hazards and explosions move about: they
// are not tested against every multibound.
bool MovesAbout(const QRNForm* base) {
  // A missing base counts as standing still, so such a reference is still tested by default.
  if (base == nullptr) return false;
  switch (base->GetFormType()) {
    case kFormTypeNPC_:
    case kFormTypeLVLN:
    case kFormTypePROJ:
    case kFormTypeHAZD:
    case kFormTypeEXPL: return true;
    default: return false;
  }
}

// A box reaching past the world's limit (or not finite) lies outside the
// loaded world's extents; other shapes never do.
bool IsOutsideLoadedWorld(const QXMultiBoundShape& shape) {
  // Both box kinds are read through QXMultiBoundAABB below, so an OBB has to remain usable as one.
  if (shape.GetType() != QXMultiBoundShape::TYPE_AABB && shape.GetType() != QXMultiBoundShape::TYPE_OBB) return false;
  const auto& box = static_cast<const QXMultiBoundAABB&>(shape);
  // The length of the half extents is the distance from the centre to a corner, which no rotation
  // changes, so one test serves both box kinds. Half extents of (3, 4, 0) give a reach of 5, a
  // little more than an unrotated box needs on either axis.
  const float reach = box.GetHalfExtents().Length();
  if (!std::isfinite(reach)) return true;
  const NiPoint3& centre = box.GetCenter();
  for (const float value : {centre.x, centre.y, centre.z}) {
    // Tested per axis and on both sides through the absolute value. A box whose reach ends exactly
    // at the limit still passes.
    if (!std::isfinite(value) || std::fabs(value) + reach > QRNObjectCELL::kLoadedWorldExtent) return true;
  }
  return false;
}

// Whether a vertex check found the reference inside the marker's multibound.
bool CheckFoundInside(QRNObjectREFR* reference, QRNObjectREFR* marker) {
  // The map holds one marker per reference, so an answer for another marker counts as no here.
  const auto& results = QRNObjectREFR::GetMultiBoundTaskMap();
  const auto found = results.find(HandleOf(reference).GetValue());
  return found != results.end() && found->second == HandleOf(marker).GetValue();
}

}  // namespace

// A handle that no longer resolves is passed over silently.
void QRNObjectCELL::PlaceReferenceInMultiboundByHandle(const QXPointerHandle<QRNObjectREFR>& handle, bool force,
                                                       bool skipOwnLink) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() != nullptr) PlaceReferenceInMultibound(reference.Get(), force, skipOwnLink);
}

void QRNObjectCELL::PlaceReferenceInMultibound(QRNObjectREFR* reference, bool force, bool skipOwnLink) {
  if (reference == nullptr) return;
  // A new placement asks again: earlier answers were for where the reference was.
  const uint32_t handle = HandleOf(reference).GetValue();
  // Both maps must be cleared: the first would let an old answer pass as a hit in
  // CheckFoundInside, and without its entry in the second a check still running is ignored when it
  // reports back.
  QRNObjectREFR::GetMultiBoundTaskMap().erase(handle);
  PendingChecks().erase(handle);
  PlaceReferenceInMultibound(reference, force, skipOwnLink, true);
}

// Tries the candidates in a fixed order: the reference's own link, the markers, a queued vertex
// check, the rooms of the graph, and last the home node. With allowDeferred false the check is
// left out, which keeps FinishMultiBoundCheck from queueing another one for the same place.
void QRNObjectCELL::PlaceReferenceInMultibound(QRNObjectREFR* reference, bool force, bool skipOwnLink,
                                               bool allowDeferred) {
  NiAVObject* node = reference->Get3D();
  if (node == nullptr || m_loadedData == nullptr) return;
  // Done before the link is read below, so a link found there is one that the flag protects.
  if ((reference->GetFlags() & kFlagKeepsMultiBoundLink) == 0) reference->SetMultiBoundRef(nullptr);
  // Markers, and what hangs straight under "DynamicNode", stay where they are.
  if (QRNObjectREFR::IsMarkerBaseObject(reference->GetBaseObject()) || IsBase(reference, BuiltInForm::PortalMarker) ||
      IsBase(reference, BuiltInForm::RoomMarker)) {
    return;
  }
  NiNode* dynamic = GetCellChildNode(kDynamicNode);
  if (dynamic != nullptr && node->GetParent() == dynamic) return;
  if (QXMultiBoundNode::IsPlacementSuspended()) return;
  QRNObjectREFR* link = reference->GetMultiBoundRef();
  // Without force, a reference that has a link or moves about is left where it is, as is
  // everything while testing of all objects is off.
  const bool testedByDefault =
      QXMultiBoundNode::IsTestingAllObjects() && link == nullptr && !MovesAbout(reference->GetBaseObject());
  if (!testedByDefault && !force) return;
  // The bound where the reference is now; a 3D without one has nothing to cull.
  node->Update(0.0f);
  // Written as a negated comparison so that a radius that is not a number is turned away along
  // with zero.
  if (!(node->GetWorldBound().GetRadius() > 0.0f)) return;
  QXPortalGraph* graph = GetPortalGraph();
  // Shared by all the searches of this placement. A multibound inside a room can be reached
  // through the room and through its own map entry, and the link is in the map as well; each is
  // tested once.
  std::unordered_set<uint32_t> tested;
  // Receives the first marker whose volume test leaves doubt. It matters only if no marker gives a
  // clear hit.
  QRNObjectREFR* deferred = nullptr;
  bool found = false;
  // The link goes first so that it wins over any other marker that also holds the reference.
  if (link != nullptr && !skipOwnLink) FindMultiboundForReference(reference, node, link, found, false, &tested, &deferred);
  if (!found) {
    // Every marker in handle order, so that a result does not hang on the map's order.
    std::vector<uint32_t> markers;
    if (LoadedCellData::MultiBoundRefMap* map = GetMultiboundRefMap()) {
      for (const auto& entry : *map) markers.push_back(entry.first);
    }
    std::sort(markers.begin(), markers.end());
    for (uint32_t value : markers) {
      QXHandleRefPointer<QRNObjectREFR> marker = Resolve(value);
      if (marker.Get() == nullptr || marker->IsDeleted()) continue;
      FindMultiboundForReference(reference, node, marker.Get(), found, skipOwnLink, &tested, &deferred);
      if (found) break;
    }
  }
  // The search has already moved the 3D under its multibound node.
  if (found) return;
  // Overlapping a multibound: its vertices decide, drawn always meanwhile.
  if (deferred != nullptr && allowDeferred && QueueMultiBoundCheck(reference, node, deferred)) {
    // FinishMultiBoundCheck runs the placement again, and its branches take the node off this list
    // where it has found a place. If the check could not be queued, the rooms below decide at
    // once.
    if (graph != nullptr) graph->AttachAlwaysRenderChild(node);
    return;
  }
  // The rooms of the graph whose bounds hold the 3D (those of deleted markers passed over).
  QXMultiBoundRoom* holder = nullptr;
  // Counts rooms that hold the whole bounding sphere. A sphere in the overlap of two rooms gives 2
  // and is drawn always; one that merely crosses a room's border adds nothing.
  uint32_t holders = 0;
  const LoadedCellData::MultiBoundNodeMap* nodes = GetMultiboundNodeMap();
  for (uint32_t i = 0; graph != nullptr && i < graph->GetRoomCount(); ++i) {
    QXMultiBoundRoom* room = graph->GetRoom(i);
    if (room == nullptr || room->GetShape() == nullptr) continue;
    if (nodes != nullptr) {
      const auto entry = nodes->find(room);
      // A room without an entry has no marker to ask about and still counts.
      if (entry != nodes->end()) {
        QXHandleRefPointer<QRNObjectREFR> marker = Resolve(entry->second);
        if (marker.Get() == nullptr || marker->IsDeleted()) continue;
      }
    }
    if (room->TestSphere(node->GetWorldBound()) != QXMultiBoundShape::INSIDE) continue;
    holder = room;
    ++holders;
  }
  if (holders == 1) {
    // The graph is not null here, since a holder can only have come from its room list.
    if (graph->IsAlwaysRendered(node)) graph->DetachAlwaysRenderChild(node);
    HangInTree(holder);
    MoveNodeUnder(node, holder);
  } else if (holders > 1) {
    // Seen from either room: drawn always, out of the tree. Actors stay where they are.
    if (!reference->HasNPCBase()) {
      // Keeps the node alive while its parent lets go of it.
      NiPointer<NiAVObject> hold(node);
      graph->AttachAlwaysRenderChild(node);
      if (NiNode* parent = node->GetParent()) parent->DetachChild(node);
    }
  } else {
    // In no room: back under its own node when it had left the cell's nodes.
    NiNode* parent = node->GetParent();
    // A node under one of the cell's ordinary nodes is left there. One without a parent, as the
    // always drawn case leaves it, or under a multibound node goes home.
    if (parent == nullptr || NiDynamicCast<QXMultiBoundNode>(parent) != nullptr) {
      MoveNodeUnder(node, GetHomeNodeForReference(reference));
    }
    if (graph != nullptr && graph->IsAlwaysRendered(node)) graph->DetachAlwaysRenderChild(node);
  }
}

// Tests one marker and, on a hit, moves the 3D under its node. A room marker is not a hit by its
// volume; the search goes on into the multibounds hung under it. The result in found is reset on
// entry, so a caller looping over markers has to stop at the first hit or lose it.
void QRNObjectCELL::FindMultiboundForReference(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker,
                                               bool& found, bool skipOwnLink, std::unordered_set<uint32_t>* tested,
                                               QRNObjectREFR** deferred) {
  found = false;
  if (reference == nullptr || node == nullptr || marker == nullptr || marker->IsDeleted()) return;
  const QXPointerHandle<QRNObjectREFR> handle = HandleOf(marker);
  // A marker seen before ends the search here, which also stops the recursion if rooms should lead
  // back to one another.
  if (tested != nullptr && !tested->insert(handle.GetValue()).second) return;
  QXMultiBoundNode* bound = GetMultiBoundNode(handle);
  QXMultiBound* multiBound = bound != nullptr ? bound->GetMultiBound() : nullptr;
  if (multiBound == nullptr || multiBound->GetShape() == nullptr) return;
  // This comes before the link test, so even the reference's own link is refused when its box lies
  // too far out.
  if (IsOutsideLoadedWorld(*multiBound->GetShape())) {
    const char* editorID = GetFormEditorID();
    ReportWarning(WarningCategory::Cells, "Multibound for ref %08X in cell %s (%08X) is outside of the loaded world's extents",
                  reference->GetFormID(), editorID != nullptr && editorID[0] != '\0' ? editorID : "(none)", GetFormID());
    return;
  }
  QXPortalGraph* graph = GetPortalGraph();
  // The bound is hung in the cell's tree first, so that the 3D does not move under a node that is
  // not part of it.
  auto attach = [&](QXMultiBoundNode* parent) {
    if (graph != nullptr && graph->IsAlwaysRendered(node)) graph->DetachAlwaysRenderChild(node);
    HangInTree(parent);
    found = MoveNodeUnder(node, parent);
  };
  // The user's link is taken without any test of the volume, and it may name a room as well as a
  // multibound.
  if (!skipOwnLink && reference->GetMultiBoundRef() == marker) {
    attach(bound);
    return;
  }
  if (QXMultiBoundRoom* room = bound->GetMultiBoundRoom()) {
    // A room's own multibounds; the rooms themselves are counted by the caller.
    const LoadedCellData::MultiBoundNodeMap* nodes = GetMultiboundNodeMap();
    // Children that are not multibound nodes, such as the 3D of placed references, or that have no
    // marker in the map are left out.
    std::vector<uint32_t> inner;
    for (uint32_t i = 0; nodes != nullptr && i < room->GetArrayCount(); ++i) {
      auto* child = NiDynamicCast<QXMultiBoundNode>(room->GetAt(i));
      const auto entry = child != nullptr ? nodes->find(child) : nodes->end();
      if (entry != nodes->end()) inner.push_back(entry->second);
    }
    for (uint32_t value : inner) {
      QXHandleRefPointer<QRNObjectREFR> contained = Resolve(value);
      if (contained.Get() == nullptr || contained->IsDeleted()) continue;
      FindMultiboundForReference(reference, node, contained.Get(), found, skipOwnLink, tested, deferred);
      if (found) return;
    }
    return;
  }
  // On the pass after a vertex check the recorded answer counts like a clear hit, although the
  // volume test is as doubtful as before.
  if (reference->IsBoundInsideVolume(*multiBound) || CheckFoundInside(reference, marker)) {
    attach(bound);
    return;
  }
  // The first doubtful marker is kept and later ones do not replace it. With the markers sorted by
  // the caller, the choice is the same each time.
  if (deferred != nullptr && *deferred == nullptr && reference->NeedsDeferredMultiBoundCheck(*multiBound)) {
    *deferred = marker;
  }
}

// Returns false when nothing was queued, and leaves no pending entry behind, so the caller can
// settle the placement itself.
bool QRNObjectCELL::QueueMultiBoundCheck(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker) {
  IOManager* manager = IOManager::GetSingleton();
  QXMultiBound* multiBound = GetOrCreateMarkerMultiBound(HandleOf(marker));
  if (manager == nullptr || multiBound == nullptr) return false;
  // After 4294967295 the counter wraps to 0 and is stepped on to 1.
  if (++g_lastSerial == 0) ++g_lastSerial;
  const uint32_t handle = HandleOf(reference).GetValue();
  // Entered before the task is handed over, so that its result finds the entry. An older check for
  // the same reference is replaced and its serial no longer matches.
  PendingChecks()[handle] = PendingCheck{HandleOf(marker).GetValue(), g_lastSerial};
  NiPointer<CheckWithinMultiBoundTask> task(new CheckWithinMultiBoundTask(reference, node, marker, multiBound, g_lastSerial));
  if (manager->AddTask(task)) return true;
  PendingChecks().erase(handle);
  return false;
}

// Takes a check's result and places the reference with it. It calls the overload with four
// arguments because the public one would erase the answer just stored.
void QRNObjectCELL::FinishMultiBoundCheck(const QXPointerHandle<QRNObjectREFR>& reference,
                                          const QXPointerHandle<QRNObjectREFR>& marker, uint32_t serial, bool inside) {
  auto& pending = PendingChecks();
  const auto entry = pending.find(reference.GetValue());
  // If check 7 is followed by a new placement that queues check 8, the result of 7 finds serial 8
  // and is dropped, while the entry for 8 stays.
  if (entry == pending.end() || entry->second.m_serial != serial) return;  // placed again since
  pending.erase(entry);
  QXHandleRefPointer<QRNObjectREFR> placed = MakeReferencePointerFromConstHandle(reference);
  // The reference may have changed cells or lost its cell's loaded data since the check was
  // queued, so its present cell is asked.
  QRNObjectCELL* cell = placed.Get() != nullptr ? placed->GetParentCell() : nullptr;
  if (cell == nullptr || cell->GetLoadedData() == nullptr) return;
  const LoadedCellData::MultiBoundRefMap* map = cell->GetMultiboundRefMap();
  // The answer is kept only while the marker is still among that cell's multibounds. Otherwise the
  // reference is placed as if the check had said no.
  if (inside && map != nullptr && map->count(marker.GetValue()) != 0) {
    QRNObjectREFR::GetMultiBoundTaskMap()[reference.GetValue()] = marker.GetValue();
  }
  // Placed with the answer; no second check for the same place.
  cell->PlaceReferenceInMultibound(placed.Get(), true, false, false);
}

// Forgets the check queued for a reference. The task itself is not stopped, but its result will
// find no entry and be ignored.
void QRNObjectCELL::RemoveHandleMapEntry(const QXPointerHandle<QRNObjectREFR>& handle) {
  PendingChecks().erase(handle.GetValue());
}

// Gives the handle value of the marker being checked against, or 0 when no check is pending.
uint32_t QRNObjectCELL::LookupHandleMapEntry(const QXPointerHandle<QRNObjectREFR>& handle) {
  const auto& pending = PendingChecks();
  const auto entry = pending.find(handle.GetValue());
  return entry != pending.end() ? entry->second.m_marker : 0;
}

void QRNObjectCELL::HangInTree(QXMultiBoundNode* node) {
  // A node that already has a parent keeps it, so a linked marker's node stays under the node it
  // was hung on.
  if (node == nullptr || node->GetParent() != nullptr) return;
  if (NiNode* multiBounds = GetCellChildNode(kMultiBoundNode)) multiBounds->AttachChild(node, true);
}

// Places again what hangs under a room marker's room or a portal marker's shared node. Other
// markers have no holder here and nothing happens. The link is passed as skipped, so it gets no
// preference and its marker is tested by volume like the others.
void QRNObjectCELL::PlaceMarkerContentsAgain(QRNObjectREFR* marker) {
  if (marker == nullptr) return;
  NiNode* holder = nullptr;
  if (IsBase(marker, BuiltInForm::RoomMarker)) {
    holder = marker->GetExtraDataList().GetRoom();
  } else if (IsBase(marker, BuiltInForm::PortalMarker)) {
    QXPortal* portal = marker->GetExtraDataList().GetPortal();
    holder = portal != nullptr ? portal->GetSharedNode() : nullptr;
  }
  if (holder == nullptr) return;
  // Collected first: placing moves them out of the node.
  std::vector<QXHandleRefPointer<QRNObjectREFR>> contents;
  for (uint32_t i = 0; i < holder->GetArrayCount(); ++i) {
    QRNObjectREFR* reference = QRNObjectREFR::FindForNode(holder->GetAt(i));
    // The placement runs on the reference's own cell, so one without a cell is left out.
    if (reference != nullptr && reference->GetParentCell() != nullptr) {
      contents.push_back(MakeReferencePointerFromConstHandle(HandleOf(reference)));
    }
  }
  for (const QXHandleRefPointer<QRNObjectREFR>& reference : contents) {
    if (reference.Get() != nullptr) reference->GetParentCell()->PlaceReferenceInMultibound(reference.Get(), true, true);
  }
}

// True means that the node now hangs under the parent, including when it already did. With a null
// parent it returns false and the node stays where it was.
bool QRNObjectCELL::MoveNodeUnder(NiAVObject* node, NiNode* parent) {
  if (node == nullptr || parent == nullptr) return false;
  if (node->GetParent() == parent) return true;
  // Detaching may release the last reference to the node, so one is held until the new parent has
  // it.
  NiPointer<NiAVObject> hold(node);
  if (NiNode* old = node->GetParent()) old->DetachChild(node);
  parent->AttachChild(node, true);
  // The world transform and bound still follow the old parent until this update.
  node->Update(0.0f);
  return true;
}

// Chooses the cell node a reference's 3D belongs under when no room or multibound holds it. The
// tests run from the special to the general, and the base type decides last.
NiNode* QRNObjectCELL::GetHomeNodeForReference(const QRNObjectREFR* reference) const {
  if (reference == nullptr) return nullptr;
  if (reference->HasNPCBase()) return GetCellChildNode(kActorNode);
  const QRNForm* base = reference->GetBaseObject();
  const uint8_t baseType = base != nullptr ? base->GetFormType() : 0;
  // Must come before the general marker test, which a light marker would also pass and so end up
  // under the marker node.
  if (QRNObjectREFR::IsMarkerBaseObject(base) && baseType == kFormTypeLIGH) return GetLightMarkerNode();
  if (QRNObjectREFR::IsMarkerBaseObject(base) || reference->GetExtraDataList().GetPrimitive() != nullptr) {
    return baseType == kFormTypeASPC ? GetSoundMarkerNode() : GetCellChildNode(kMarkerNode);
  }
  // "EditorStaticNode", "EditorDynamicNode" and "EditorWaterNode" under "DynamicNode".
  constexpr uint32_t kEditorStatic = 11;
  constexpr uint32_t kEditorDynamic = 12;
  constexpr uint32_t kEditorWater = 13;
  switch (baseType) {
    case kFormTypeSOUN: return GetSoundMarkerNode();
    // The base is not null here, since a missing one has type 0 and goes to the default. An
    // activator with a water type goes to child 13, any other to child 12.
    case kFormTypeACTI: return GetCellChildNode(base->HasWaterType() ? kEditorWater : kEditorDynamic);
    case kFormTypeSTAT:
    case kFormTypeSCOL:
    case kFormTypeTREE: return GetCellChildNode(kEditorStatic);
    default: return GetCellChildNode(kEditorDynamic);
  }
}
