// A reference's 3D life: preparing and queueing it when its cell attaches,
// building or taking it, storing it in ExtraEditorRef3DData, replacing and
// releasing it, and taking it out of the loaded cell's lists (see
// QRNObjectREFR.h). UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QXShader/QXTreeNode.h"

#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraEditorRef3DData.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/Havok/QRNTrapListener.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/RagDollData.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/IAssertionHandler.h"
#include "QXAudio/QXAudioManager.h"
#include "QXCore/QXString.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// An NPC's 3D while NPCs build no skeleton of their own: its FaceGen head,
// built by its race, bound to a lone head bone under a fade node. Null when
// the race builds no head or the head has no parts.
NiPointer<NiAVObject> NPCHead3D(QRNForm* base) {
  auto* npc = dynamic_cast<QRNNPC*>(base);
  auto* race = npc != nullptr ? dynamic_cast<QRNRace*>(npc->GetRace()) : nullptr;
  NiPointer<NiNode> head;
  if (race == nullptr || !race->BuildFaceGenHead(head, npc, true, false) || head == nullptr ||
      head->GetChildCount() == 0) {
    return nullptr;
  }
  NiPointer<QXFadeNode> root = new QXFadeNode;
  NiPointer<NiNode> bone = new NiNode;
  bone->SetName("NPC Head [Head]");
  root->AttachChild(bone);
  root->AttachChild(head);
  if (auto* face = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(head))) face->BindSkinToBones(root, true);
  return NiPointer<NiAVObject>(static_cast<NiAVObject*>(root));
}

// Form flag 0x100000: the reference's 3D settles onto the world below when loaded.
constexpr uint32_t kFlagSettles = 0x100000;
// Form flag 0x80: the reference's 3D shows no add-on nodes.
constexpr uint32_t kFlagAddonsOff = 0x80;

bool HasBaseType(const QRNObjectREFR* reference, uint8_t type) {
  return reference->GetBaseObject() != nullptr && reference->GetBaseObject()->GetFormType() == type;
}

bool HasBuiltInBase(const QRNObjectREFR* reference, BuiltInForm which) {
  return reference->GetBaseObject() != nullptr && reference->GetBaseObject() == QRNBuiltInForms::Get(which);
}

// A copy of the base object's model for one reference (the error model where
// the model is missing), with the base's texture swaps; null without a model.
NiPointer<NiAVObject> CloneBaseModel(QRNForm* base) {
  if (base == nullptr) return nullptr;
  QXString path;
  base->GetModelPath(path);
  if (path.c_str() == nullptr || path.c_str()[0] == '\0') return nullptr;
  NiPointer<NiNode> model;
  if (!QRNModelDB::RequestModel(base, path.c_str(), model)) return nullptr;
  NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
  NiPointer<NiAVObject> node(copy != nullptr ? copy->IsAVObject() : nullptr);
  if (node != nullptr) QRNModelTextureSwap::ApplyBaseObjectSwaps(base, node);
  return node;
}

// Cancels the reference's queued model load, if any.
void CancelQueuedLoad(QRNObjectREFR* reference) {
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) loader->CancelReference(reference);
}

}  // namespace

NiAVObject* QRNObjectREFR::Get3D() const {
  const auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  return extra != nullptr ? static_cast<NiAVObject*>(extra->m_3D) : nullptr;
}

void QRNObjectREFR::Store3D(NiAVObject* node) {
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (node == nullptr) {
    if (HasAnimationGraphManager()) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "Precondition: If we are clearing the 3D, the animation graph manager should already have been cleared.");
    }
    if (VLTPrimitive* primitive = m_extraData->GetPrimitive()) primitive->Release3D();
    // The base's reference list lets go of the reference with its 3D.
    if (extra != nullptr && extra->m_3D != nullptr) {
      if (auto* object = dynamic_cast<QRNObject*>(m_baseObject)) object->RemoveReference(this);
    }
    if (extra != nullptr) m_extraData->RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) extra = static_cast<ExtraEditorRef3DData*>(m_extraData->AddExtra(new ExtraEditorRef3DData()));
  extra->m_3D = node;
  GetOrCreateLoadedData();
}

void QRNObjectREFR::SetLoaded3D(NiAVObject* node) {
  NiPointer<NiAVObject> hold(node);
  if (node == nullptr) {
    if (HasBuiltInBase(this, BuiltInForm::RoomMarker)) m_extraData->SetRoom(nullptr);
    if (HasBuiltInBase(this, BuiltInForm::PortalMarker)) m_extraData->SetPortal(nullptr);
  }
  NiAVObject* current = Get3D();
  // The collision and the water registration belong to the 3D that goes.
  if (current != nullptr && current != node) {
    RemoveCollision();
    UnregisterWater();
  }
  Store3D(node);
}

void QRNObjectREFR::Prepare3D() {
  NiAVObject* node = Get3D();
  // Without 3D: queued with the model loader at the cell's priority.
  if (node == nullptr && m_3DState != ModelLoader::kQueued && !IsDeleted()) {
    QRN* world = QRN::GetSingletonOrNull();
    QueueLoad3D(world != nullptr ? world->GetCellDistanceLevel(m_parentCell, nullptr) : 3);
    node = Get3D();
  }
  // With 3D (or a primitive): updated, with its collision.
  if (node != nullptr) {
    node->Update(0.0f);
    AddCollision();
  } else if (m_extraData->GetPrimitive() != nullptr) {
    AddCollision();
  }
}

NiAVObject* QRNObjectREFR::Load3D() {
  // A deleted reference has no 3D.
  if (IsDeleted()) return nullptr;
  // The current 3D, else a new one: the primitive's own, or the base's model.
  NiPointer<NiAVObject> node(Get3D());
  VLTPrimitive* primitive = m_extraData->GetPrimitive();
  // A primitive draws itself, in place of any model of its base (a queued
  // load brings the base's model); its 3D is built again after a release (a
  // reload or rescale).
  if (primitive != nullptr && primitive->GetNode() == nullptr) primitive->Build3D();
  if (primitive != nullptr && primitive->GetNode() != nullptr) {
    node = primitive->GetNode();
  } else if (node == nullptr) {
    // A bound object builds the 3D (and lists the reference); the base's texture swaps go onto it.
    if (auto* bound = dynamic_cast<QRNBoundObject*>(m_baseObject)) {
      node = bound->Create3D(this);
      if (node != nullptr) QRNModelTextureSwap::ApplyBaseObjectSwaps(m_baseObject, node);
      if (node == nullptr && HasNPCBase()) node = NPCHead3D(m_baseObject);
    } else {
      node = CloneBaseModel(m_baseObject);
    }
  }
  if (node == nullptr) return nullptr;
  // Stored.
  SetLoaded3D(node);
  // An NPC's 3D is named after its base and itself.
  if (HasNPCBase()) {
    char name[512];
    std::snprintf(name, sizeof(name), "%s (%08X) -> %s (%08X)", m_baseObject->GetFullName(),
                  m_baseObject->GetFormID(), GetEditorID().c_str(), GetFormID());
    node->SetName(name);
  }
  // Add-on nodes: the loaded data records them; form flag 0x80 keeps them off.
  const bool addons = HasAddonNodes(node);
  SetLoadedStateBits(LoadedReferenceData::kHasAddons, addons);
  if (addons && (GetFlags() & kFlagAddonsOff) != 0) {
    DetachAddonNodes(node);
  } else if (addons) {
    AttachAddonNodeModels(node);
  }
  // Copies of one model start their controllers at different times.
  if (m_baseObject != nullptr && m_baseObject->IsFlagBit16Set()) SetControllerPhase(node, RandomControllerPhase());
  // Placed at the reference; flagged references settle onto the world below.
  node->SetTranslate(NiPoint3(m_position.x, m_position.y, m_position.z));
  node->SetRotate(GetRotationMatrix());
  if (!HasNPCBase() && (GetFlags() & kFlagSettles) != 0) Settle3D(node);
  SetCollisionUpdateFlagInTree(node, true);
  // The fade node names its reference, through which it is picked.
  if (auto* fade = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(node))) {
    fade->SetOwner(this);
    // A tree's 3D joins the tree manager (the tree task registers the ones it builds itself).
    if (HasBaseType(this, kFormTypeTREE)) RegisterTree3D(fade);
  } else if (!IsProjectile() && !IsTemporary()) {
    ReportWarning(WarningCategory::Models,
                  "Root 3D for reference '%s' (%08X) is not a Fade Node. This reference can not be picked.",
                  GetEditorID().c_str(), GetFormID());
  }
  // The absolute effective scale; at scale 1 the base's bounds follow the model.
  node->SetScale(std::fabs(GetScale()));
  if (node->GetScale() == 1.0f) {
    if (QRNBoundObject* bound = GetBoundBaseObject()) bound->UpdateBoundsFromModel(node);
  }
  // A map marker shows its radius as a circle. Otherwise a radius of the
  // reference's own shows as a sphere, unless the sky post stands for it or
  // the base is a light (whose radius is the light's, kept as an offset).
  const bool circle = HasBuiltInBase(this, BuiltInForm::MapMarker) && AttachMapMarkerRadius(node);
  const bool lightBase = m_baseObject != nullptr && m_baseObject->GetFormType() == kFormTypeLIGH;
  if (!circle && (GetFlags() & kFlagSkyPost) == 0 && m_extraData->GetRadius() > 0.0f && !lightBase) {
    UpdateRadiusSphereUnder(node);
  }
  SetFadeFlag(node);
  SetupAnimationGraph();
  // A posed ragdoll takes its stored pose.
  if (const RagDollData* pose = m_extraData->GetRagDollData()) pose->Apply(this);
  return node;
}

void QRNObjectREFR::StoreRagDollPose() {
  if (Get3D() == nullptr) return;
  if (RagDollData* pose = m_extraData->GetRagDollData()) {
    pose->Update(this);
    return;
  }
  RagDollData pose;
  pose.Initialize();
  if (pose.Update(this)) m_extraData->SetRagDollData(&pose);
}

void QRNObjectREFR::StopSoundsInTree(NiAVObject* node) {
  if (node == nullptr) return;
  constexpr uint32_t kFlagHasSounds = 0x20000;
  if ((node->GetFlags() & kFlagHasSounds) != 0) {
    if (QXAudioManager* manager = QXAudioManager::GetSingletonOrNull()) manager->StopSoundsOnObject(node, 0.0f, 0);
  }
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetChildCount(); ++i) StopSoundsInTree(parent->GetAt(i));
  }
}

void QRNObjectREFR::Set3D(NiAVObject* node, bool) {
  NiPointer<NiAVObject> next(node);
  // The queued byte, cleared when the 3D goes.
  const uint8_t queued = m_3DState;
  if (node == nullptr && m_3DState == ModelLoader::kQueued) m_3DState = ModelLoader::kNotQueued;
  NiPointer<NiAVObject> current(Get3D());
  // The current node again: only a queued load of a reference without 3D is cancelled.
  if (node == current) {
    if (node == nullptr && queued == ModelLoader::kQueued) CancelQueuedLoad(this);
    return;
  }
  // A 3D not placed yet may still be queued.
  if (current != nullptr && current->GetParent() == nullptr && queued == ModelLoader::kQueued) {
    CancelQueuedLoad(this);
  }
  // Releasing: the primitive's 3D goes and the cell lets go of the reference.
  if (node == nullptr) {
    if (VLTPrimitive* primitive = m_extraData->GetPrimitive()) primitive->Release3D();
    Detach3D();
  }
  const bool tree = HasBaseType(this, kFormTypeTREE);
  // Trees keep their 3D.
  if (current != nullptr && node != nullptr && tree) return;
  NiNode* parent = nullptr;
  if (current != nullptr) {
    // Out of its parent; the transform is kept for the new node.
    parent = current->GetParent();
    if (parent != nullptr && !(tree && IsTemporary())) parent->DetachChild(current);
    if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->UnregisterObject(current);
    // The released node no longer names us, nor animates for us.
    if (node == nullptr) {
      if (tree) QRNObjectTREE::ReleaseTree3D(current);
      auto* fade = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(current));
      if (fade != nullptr && fade->GetOwner() == this) fade->SetOwner(nullptr);
      if ((current->GetFlags() & 0x20000) != 0) StopSoundsInTree(current);
      UnloadAnimationGraphs();
      // The add-on models go with it.
      const bool addons = HasAddonNodes(current);
      SetLoadedStateBits(LoadedReferenceData::kHasAddons, addons);
      if (addons) DetachAddonNodes(current);
    }
    // Its cell's trap listener forgets the trigger events and trap zone of the old 3D.
    if (QRNTrapListener* traps = FindTrapListenerForReference(this)) {
      QRNReferenceHandle handle;
      GetHandle(handle);
      traps->ClearTriggerEvents(handle);
      traps->RemoveZone(handle);
    }
    // Dropped.
    SetLoaded3D(nullptr);
    if (node == nullptr) {
      if (m_baseObject != nullptr && queued == ModelLoader::kQueued) CancelQueuedLoad(this);
      m_extraData->RemoveExtra(kExtraEditorRefMoveData);
      return;
    }
  } else if (node == nullptr) {
    // Nothing to release.
    SetLoaded3D(nullptr);
    if (queued == ModelLoader::kQueued) CancelQueuedLoad(this);
    return;
  }
  // The new node takes the old one's place.
  SetLoaded3D(node);
  if (current != nullptr && parent != nullptr) {
    node->SetTranslate(current->GetTranslate());
    node->SetRotate(current->GetRotate());
    node->SetScale(current->GetScale());
    parent->AttachChild(node, true);
    node->Update(0.0f);
  }
  // Picking goes through the root's fade node (a tree's root may be another kind).
  if (auto* fade = NiDynamicCast<QXFadeNode>(node)) {
    fade->SetOwner(this);
  } else if (!tree) {
    ReportAssertionFailure(__FILE__, __LINE__, "ref 3D is not a fade node");
  }
}

void QRNObjectREFR::RegisterTree3D(QXFadeNode* root) {
  QXTreeManager* manager = QXTreeManager::GetSingleton();
  if (manager == nullptr || root == nullptr) return;
  if (QXTreeNode* tree = root->AsTreeNode()) {
    manager->InitTreeNode(tree);
    manager->AddTreeNode(tree);
  } else if (QXLeafAnimNode* leaves = root->AsLeafAnimNode()) {
    manager->AddLeafAnimNode(leaves);
  }
}

void QRNObjectREFR::Detach3D() {
  NiAVObject* node = Get3D();
  if (node == nullptr) return;
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  QRNObjectCELL* cell = m_parentCell;
  const bool unloaded = cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateUnloaded;
  // Texture sets and decal projectiles lose their decals.
  const bool decals = HasBaseType(this, kFormTypeTXST) || HasBaseType(this, kFormTypePROJ);
  if (decals) {
    ClearDecalGroup();
    if (cell != nullptr && !unloaded) cell->RemoveDecalReference(handle);
  }
  QXPortalGraph* graph = cell != nullptr ? cell->GetPortalGraph() : nullptr;
  // A multibound check under way or done is for the 3D that goes; so is being drawn always.
  QRNObjectCELL::RemoveHandleMapEntry(handle);
  GetMultiBoundTaskMap().erase(handle.GetValue());
  if (graph != nullptr && graph->IsAlwaysRendered(node)) graph->DetachAlwaysRenderChild(node);
  // A portal leaves every room and the graph.
  if (HasBuiltInBase(this, BuiltInForm::PortalMarker) && graph != nullptr) {
    if (QXPortal* portal = m_extraData->GetPortal()) {
      for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) graph->GetRoom(i)->RemovePortal(portal);
      graph->RemoveOutsidePortal(portal);
    }
  }
  if (cell == nullptr) return;
  UnregisterWater();
  // The cell's animated light, emittance and water lists.
  if (!unloaded) {
    cell->RemoveAnimatedLight(handle);
    cell->RemoveEmittanceReference(handle);
    if (m_baseObject != nullptr && m_baseObject->HasWaterType()) cell->RemoveWaterReference(handle);
  }
  // The base hears that the 3D goes.
  if (QRNBoundObject* bound = GetBoundBaseObject()) bound->ReleaseSceneNode(node);
  if (graph == nullptr) return;
  // A room leaves the graph; a plane leaves the room of its multibound (or the graph).
  if (HasBuiltInBase(this, BuiltInForm::RoomMarker) && !IsTemporary()) {
    if (QXMultiBoundRoom* room = m_extraData->GetRoom()) graph->RemoveRoom(room);
  }
  if (HasBuiltInBase(this, BuiltInForm::PlaneMarker)) {
    if (QXOcclusionShape* shape = m_extraData->GetOcclusionShape()) {
      QRNObjectREFR* marker = GetMultiBoundRef();
      QXMultiBoundRoom* room = marker != nullptr ? marker->GetExtraDataList().GetRoom() : nullptr;
      if (room != nullptr) {
        room->RemoveOccluder(shape);
      } else {
        graph->RemoveOccluder(shape);
      }
    }
  }
  // A portal leaves the rooms on its two sides; a side without a room leaves the graph.
  if (HasBuiltInBase(this, BuiltInForm::PortalMarker)) {
    if (QXPortal* portal = m_extraData->GetPortal()) {
      for (uint32_t side = 0; side < 2; ++side) {
        QXPointerHandle<QRNObjectREFR> roomHandle;
        m_extraData->GetPortalConnection(roomHandle, side);
        QXHandleRefPointer<QRNObjectREFR> roomMarker = MakeReferencePointerFromConstHandle(roomHandle);
        QXMultiBoundRoom* room = roomMarker.Get() != nullptr ? roomMarker->GetExtraDataList().GetRoom() : nullptr;
        if (room == nullptr) {
          graph->RemoveOutsidePortal(portal);
          continue;
        }
        room->RemovePortal(portal);
        portal->SetRooms(side == 0 ? nullptr : portal->GetRoom(0), side == 1 ? nullptr : portal->GetRoom(1));
      }
    }
  }
}
