// The per-frame update of the loaded world, the display switches over the
// loaded cells and the small scene services of the world manager.

#include "QRNShared/FileIO/QRN.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/misc/GeometryTint.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureDB.h"
#include "QXHavok/phxWindListener.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/QXWindModifier.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/SettingCollectionList.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"

namespace {

// The tree wind speed of the strongest weather wind (1.0): the top of the tree wind scale.
constexpr float kTreeWindSpeedPerWeatherWind = 10.0f;

// Compared by exact name in SwitchPortalNode, where the child that carries it keeps whatever
// hidden flag it has.
constexpr const char kSharedPortalGeometry[] = "Shared Portal Geometry";

// Gives null for a null parent, an empty slot and a child that is not a node, so callers need a
// single null test. The index goes to GetAt as it is, without a range check here.
NiNode* ChildNode(NiNode* parent, uint32_t index) {
  if (parent == nullptr) {
    return nullptr;
  }
  NiAVObject* child = parent->GetAt(index);
  return child != nullptr ? child->IsNode() : nullptr;
}

// Portal node: its own hidden flag cleared, every child but the shared portal geometry switched.
void SwitchPortalNode(NiNode* portals, bool visible) {
  if (portals == nullptr) {
    return;
  }
  // A culled node hides its whole subtree whatever the children's own flags say, so the parent is
  // opened first and the hiding is done child by child.
  portals->SetAppCulled(false);
  for (uint32_t i = 0; i < portals->GetArrayCount(); ++i) {
    NiAVObject* child = portals->GetAt(i);
    // A node's child array can hold empty slots.
    if (child == nullptr) {
      continue;
    }
    const char* name = child->GetName().c_str();
    if (name != nullptr && std::strcmp(name, kSharedPortalGeometry) == 0) {
      continue;
    }
    child->SetAppCulled(!visible);
    child->Update(0.0f);
  }
}

// The land quads follow the hidden-type mask.
void RefreshLandDisplay(QRNObjectCELL* cell, bool visible) {
  NiNode* land = cell->GetCellChildNode(QRNObjectCELL::kLandNode);
  // The null test sits in the loop condition, so a cell without a land node simply runs no pass.
  for (uint32_t quad = 0; land != nullptr && quad < land->GetArrayCount(); ++quad) {
    if (NiAVObject* node = land->GetAt(quad)) {
      node->SetAppCulled(!visible);
    }
  }
}

// Steps 3 and 5 of SetCellNodeTypeVisible for one cell.
void SwitchCellNodeType(QRNObjectCELL* cell, uint32_t type, bool visible, bool record) {
  // The null test lets callers hand over buffer slots and the current interior unchecked. Types
  // above 13 have no node here, so for them only the mask kept by SetCellNodeTypeVisible changes.
  if (cell == nullptr || type > 13) {
    return;
  }
  if (type == QRN::kNodeTypeLand) {
    RefreshLandDisplay(cell, visible);
  } else if (type == QRN::kNodeTypePortal) {
    SwitchPortalNode(cell->GetCellChildNode(QRNObjectCELL::kPortalNode), visible);
  } else if (type == QRN::kNodeTypeLightMarkers || type == QRN::kNodeTypeSoundMarkers) {
    // Light and sound markers follow their own switches.
  } else {
    NiNode* node = nullptr;
    // Types below kChildNodeCount are direct children of the cell's root. The others sit one level
    // deeper, under the dynamic node, where the subtraction gives their slot: type 11 becomes
    // child 0 and type 13 becomes child 2.
    if (type < QRNObjectCELL::kChildNodeCount) {
      node = cell->GetCellChildNode(type);
    } else {
      node = ChildNode(cell->GetCellChildNode(QRNObjectCELL::kDynamicNode), type - 11);
    }
    if (node != nullptr) {
      node->SetAppCulled(!visible);
    }
  }
  // The choice is recorded even when no node was switched, as for light and sound markers or a
  // node the cell does not have.
  if (record) {
    cell->SetNodeTypeVisible(visible, type);
  }
}

// Follows the type chain from the object's own class to its bases and compares names, so classes
// derived from NiLight count too. The object must not be null.
bool IsLightNode(const NiAVObject* object) {
  for (const NiRTTI* rtti = object->GetRTTI(); rtti != nullptr; rtti = rtti->GetBaseRTTI()) {
    if (std::strcmp(rtti->GetName(), "NiLight") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Calls the visitor for the grid cells in the active load state, then for the current interior,
// whose load state is not tested. The grid is used without a null test, so it has to exist
// whenever the dimension is above zero. The display switches check for the data handler before
// they come here.
template <class Visitor>
void QRN::ForEachLoadedCell(Visitor&& visitor) {
  const uint32_t dimension = GetGridDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
        visitor(cell);
      }
    }
  }
  if (m_currentInterior != nullptr) {
    visitor(m_currentInterior);
  }
}

// The display switches call this once after their last cell, so the scene catches up in a single
// pass instead of once per changed node.
void QRN::UpdateObjectRoot() {
  if (m_objectRoot != nullptr) {
    m_objectRoot->Update(0.0f);
  }
}

// ---- Per-frame update ----

void QRN::UpdateFrame(float) {
  // Milliseconds become seconds here, so 16 gives 0.016. In a frozen world the last value stays,
  // and the cell updates below still receive it.
  if (!s_worldFrozen) {
    s_frameSeconds = float(s_frameMilliseconds) / 1000.0f;
  }
  // The physics frame: its time first, then each shown world steps once. A
  // frozen world's frames pass no physics time, so none is carried into the
  // frames after it thaws.
  // The sky's wind reaches the particles and the physics before the step; none indoors.
  const bool indoors = m_currentInterior != nullptr;
  // Without a sky, or with an interior loaded, both values are zero. They are still passed on,
  // which stops wind left over from an earlier outdoor frame.
  const float windSpeed = m_sky != nullptr && !indoors ? m_sky->GetWindSpeed() : 0.0f;
  const float windDirection = m_sky != nullptr && !indoors ? m_sky->GetWindDirection() : 0.0f;
  SetSceneWindVector(windSpeed, windDirection);
  phxWindListener::SetWind(windSpeed, windDirection);
  // The trees sway with it too: the weather's wind 0..1 spans the tree wind's whole range (speeds 0..10).
  if (QXTreeManager* trees = QXTreeManager::GetSingleton()) trees->SetWindSpeed(windSpeed * kTreeWindSpeedPerWeatherWind);
  phxWorld::SetFrameTime(s_worldFrozen ? 0.0f : s_frameSeconds, false);
  // The lock is held by hand over the cell and water updates, so a return added before the
  // matching unlock would leave it locked. The image space modifiers run after it is released.
  LockWorldUpdate(true);
  // One frame updates either the interior or the grid, never both.
  if (m_currentInterior != nullptr) {
    m_currentInterior->UpdateLoadedCell(s_frameSeconds);
  } else if (m_grid != nullptr) {
    m_grid->UpdateAllCells(s_frameSeconds);
  }
  // The water's buoyancy and currents once per physics update, on its time.
  if (!s_worldFrozen && phxWorld::GetFramePhysicsTime() > 0.0f)
    VLTWaterCollisionManager::UpdateAll(phxWorld::GetFramePhysicsTime());
  LockWorldUpdate(false);
  ApplyImageSpaceModifierInstances();
}

// There is no guard object behind this: each call with true needs its own call with false on every
// path out of the caller.
void QRN::LockWorldUpdate(bool lock) {
  if (lock) {
    s_worldUpdateLock.Lock();
  } else {
    s_worldUpdateLock.Unlock();
  }
}

void QRN::ToggleWorldFrozen() {
  s_worldFrozen = !s_worldFrozen;
  SetWorldFrozen(s_worldFrozen);
}

// Sets the physics world and the loaded references to the new state. The keyframing pass runs on
// freezing and on thawing alike; a thaw then releases only the selected references, so the rest
// stay put while the simulation runs.
void QRN::SetWorldFrozen(bool frozen) {
  s_worldFrozen = frozen;
  // The first world found is the only one switched: the interior's own, then the exterior world
  // known to the cell class, then the one held by this object.
  phxWorld* world = m_currentInterior != nullptr ? m_currentInterior->GetPhysicsWorld() : nullptr;
  if (world == nullptr) world = QRNObjectCELL::GetExteriorPhysicsWorld();
  if (world == nullptr) world = m_exteriorPhysicsWorld;
  if (world != nullptr) world->SetEnabled(!frozen);
  // Nothing moves by itself: every loaded reference is keyframed.
  const auto keyframeAll = [](QRNObjectCELL* cell) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      if (QRNObjectREFR* reference = cell->GetReferenceAt(i)) reference->SetPhysicsKeyframed(true);
    }
  };
  if (m_currentInterior != nullptr) {
    keyframeAll(m_currentInterior);
  } else if (m_grid != nullptr) {
    const uint32_t dimension = GetGridDimension();
    for (uint32_t i = 0; i < dimension; ++i) {
      for (uint32_t j = 0; j < dimension; ++j) {
        // Every cell present in the grid is taken here, whatever its load state, unlike in
        // ForEachLoadedCell.
        if (QRNObjectCELL* cell = m_grid->GetCell(i, j)) keyframeAll(cell);
      }
    }
  }
  // Running, the simulation moves the selected references.
  if (!frozen && s_selectedReferences != nullptr) {
    // This has to follow the keyframing pass, which would otherwise set the selected references
    // back to keyframed.
    s_selectedReferences([](QRNObjectREFR* reference) { reference->SetPhysicsKeyframed(false); });
  }
}

// ---- Display switches ----

void QRN::SetMarkersHidden(bool hidden) {
  // The display switches do nothing until the data handler exists.
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) {
    return;
  }
  ForEachLoadedCell([hidden](QRNObjectCELL* cell) {
    if (NiNode* markers = GetCellMarkerNode(cell)) {
      markers->SetAppCulled(hidden);
    }
    cell->SetMarkerReferencesHidden(hidden);
    // Counts down with i - 1 as the index, so the unsigned counter stops at zero without wrapping
    // and an empty cell runs no pass.
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
      NiAVObject* node = reference->Get3D();
      if (node == nullptr) {
        continue;
      }
      // Furniture shows its markers' models under its own 3D.
      if (reference->IsFurniture()) {
        QRNFurniture::SetMarkersVisible(reference, hidden);
        continue;
      }
      // Markers, and activators drawn as a primitive (trigger volumes).
      const QRNForm* base = reference->GetBaseObject();
      // An activator counts only if its reference carries a primitive; one with an ordinary model
      // is left alone.
      const bool primitiveActivator = base != nullptr && base->GetFormType() == kFormTypeACTI &&
                                      reference->GetExtraDataList().GetPrimitive() != nullptr;
      if (primitiveActivator || QRNObjectREFR::IsMarkerBaseObject(base)) {
        // Showing the markers does not reveal a reference that was hidden on its own: with hidden
        // false and IsEditorHidden true the node stays culled.
        node->SetAppCulled(hidden || reference->IsEditorHidden());
      }
    }
  });
  UpdateObjectRoot();
}

void QRN::SetMultiBoundMarkersHidden(bool hidden) {
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) {
    return;
  }
  // Looked up once, since the same form is compared with the base object of each reference below.
  const QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
  ForEachLoadedCell([hidden, marker](QRNObjectCELL* cell) {
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
      // The test for a null marker matters: without it, a reference that has no base object would
      // compare equal to a missing marker form and be switched.
      if (reference->Get3D() != nullptr && marker != nullptr && reference->GetBaseObject() == marker) {
        reference->Get3D()->SetAppCulled(hidden);
      }
    }
  });
  UpdateObjectRoot();
}

// Switches one marker node per cell rather than going through the references.
void QRN::SetLightMarkersHidden(bool hidden) {
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) {
    return;
  }
  ForEachLoadedCell([hidden](QRNObjectCELL* cell) {
    if (NiNode* node = cell->GetLightMarkerNode()) {
      node->SetAppCulled(hidden);
    }
    // Lighting is refreshed only when the markers come back, and after their node has been
    // switched.
    if (!hidden) {
      cell->RefreshLighting(false);
    }
  });
  UpdateObjectRoot();
}

// Works like the light marker switch, but no lighting depends on it, so nothing is refreshed per
// cell.
void QRN::SetSoundMarkersHidden(bool hidden) {
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) {
    return;
  }
  ForEachLoadedCell([hidden](QRNObjectCELL* cell) {
    if (NiNode* node = cell->GetSoundMarkerNode()) {
      node->SetAppCulled(hidden);
    }
  });
  UpdateObjectRoot();
}

// The choice rests on GetCollectibility alone: references that return a nonzero value are
// switched, and those that return zero keep their present state. The hidden flag is written
// directly, without regard to a reference's own editor hiding.
void QRN::SetNonCollectibleReferencesHidden(bool hidden) {
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) {
    return;
  }
  ForEachLoadedCell([hidden](QRNObjectCELL* cell) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference->Get3D() != nullptr && reference->GetCollectibility() != 0) {
        reference->Get3D()->SetAppCulled(hidden);
      }
    }
  });
  UpdateObjectRoot();
}

// Records the type in the hidden mask, then switches the cells on one of two separate paths. With
// gridOnly the grid's cells are switched and nothing is recorded in them; without it the interiors
// and the buffered exterior cells are switched, and only the interiors record the choice.
void QRN::SetCellNodeTypeVisible(uint32_t type, bool visible, bool gridOnly) {
  // The mask has 32 bits, and a shift by 32 or more would be undefined. Types 14 to 31 pass this
  // test but change only the mask, since SwitchCellNodeType turns them away.
  if (type >= 32) {
    return;
  }
  // One bit per type: hiding type 3 sets 0x8, showing it clears that bit, and the other types keep
  // theirs.
  s_hiddenNodeTypes = visible ? (s_hiddenNodeTypes & ~(1u << type)) : (s_hiddenNodeTypes | (1u << type));
  // The water root belongs to the water system, which has no root node yet.
  if (type == kNodeTypeWater) {
    return;
  }
  if (!gridOnly) {
    SwitchCellNodeType(m_currentInterior, type, visible, true);
    for (uint32_t i = 0; i < m_interiorBufferSize; ++i) {
      // The current interior may also stand in the buffer, and it has been switched just above.
      if (m_interiorBuffer[i] != m_currentInterior) {
        SwitchCellNodeType(m_interiorBuffer[i], type, visible, true);
      }
    }
  }
  if (gridOnly && m_grid != nullptr) {
    const uint32_t dimension = GetGridDimension();
    for (uint32_t i = 0; i < dimension; ++i) {
      for (uint32_t j = 0; j < dimension; ++j) {
        QRNObjectCELL* cell = m_grid->GetCell(i, j);
        if (cell == nullptr) {
          continue;
        }
        NiNode* root = cell->Get3D();
        // Types below 9 are skipped when the cell's root has too few children to hold them, while
        // 9 to 13 pass without that test. With a root of five children, type 6 is skipped and type
        // 9 goes on. A cell without a root is passed on as well.
        if (type <= 13 && (type >= 9 || root == nullptr || type < root->GetArrayCount())) {
          SwitchCellNodeType(cell, type, visible, false);
        }
      }
    }
  }
  if (!gridOnly) {
    // Empty slots in the buffer are sorted out by the null test in SwitchCellNodeType.
    for (uint32_t i = 0; i < m_exteriorBufferSize; ++i) {
      SwitchCellNodeType(m_exteriorBuffer[i], type, visible, false);
    }
  }
}

void QRN::SetLandDisplayFlag(uint8_t flag) {
  // Indoors the request is dropped before the flag is stored, so it has to be made again once the
  // exterior is shown. An unchanged flag spares the pass over the attached land.
  if (flag == m_landDisplayFlag || m_currentInterior != nullptr) {
    return;
  }
  m_landDisplayFlag = flag;
  if (m_grid != nullptr) {
    m_grid->UpdateAttachedLand(flag);
  }
}

void QRN::SetLandBordersShown(bool shown) {
  // Stored even without a grid. The dimension is then taken as zero, which keeps both loops from
  // touching the null grid.
  m_landBordersShown = shown;
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      QRNObjectLAND* land = cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive ? cell->GetLand()
                                                                                                     : nullptr;
      if (land != nullptr) land->ShowBoundLines(shown, 0);
    }
  }
}

// Refreshes the active grid cells only, not the current interior. The lights are marked for
// collecting even when there is no grid.
void QRN::RefreshActiveCellLighting() {
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
        cell->RefreshLighting(false);
      }
    }
  }
  // Every light collects again what it reaches at the scene's next update.
  if (ShadowSceneNode* scene = ShadowSceneNode::Get(0)) scene->MarkAllLightsDirty(true, true);
}

// Rebuilds the scene lights of the active grid cells and, despite the name, of the current
// interior too. The lights are marked dirty last, once the rebuilt set is in place.
void QRN::RebuildExteriorSceneLights() {
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cell->RebuildSceneLights(false);
    }
  }
  if (QRNObjectCELL* interior = GetCurrentInterior()) interior->RebuildSceneLights(false);
  if (ShadowSceneNode* scene = ShadowSceneNode::Get(0)) scene->MarkAllLightsDirty(true, true);
}

// The result is 1 whether or not there was a reference to refresh, so it tells the caller nothing
// about success.
int32_t QRN::RefreshReferenceLight(QRNObjectREFR* reference) {
  if (reference != nullptr) reference->RefreshLight();
  return 1;
}

// The load state of the cell is not asked; what counts is that its land exists and has its data,
// since the geometry is updated from that.
void QRN::UpdateGridLand() {
  if (m_grid == nullptr) {
    return;
  }
  const uint32_t dimension = GetGridDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLand() != nullptr && cell->GetLand()->IsDataLoaded()) {
        cell->GetLand()->UpdateGeometry(false, false);
      }
    }
  }
}

// ---- Services ----

void QRN::AttachTemporaryNode(NiAVObject* object, float) {
  // Checked before anything is allocated, so a refused object leaves no holder behind and remains
  // the caller's concern.
  if (object == nullptr || m_tempNodeManager == nullptr) {
    return;
  }
  MemoryContextTracker scope(86, true, __FILE__, __LINE__);
  // The object is wrapped in a node of its own, and the manager gets that node. Once attached, the
  // holder is kept alive by its parent's child reference, so no pointer to it is kept here.
  auto* holder = new NiNode();
  holder->SetName("QXTempNode");
  holder->AttachChild(object);
  m_tempNodeManager->AttachChild(holder, true);
}

namespace {

// Children before their parent, so the deepest geometry comes first.
void PrepareSubtreeTextures(NiAVObject* object) {
  if (object == nullptr) return;
  if (NiNode* node = object->IsNode()) {
    // Empty slots are passed down as null and end at the test at the top.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) PrepareSubtreeTextures(node->GetAt(i));
  }
  if (NiGeometry* geometry = object->IsGeometry()) {
    // Geometry whose shader property is of another type has nothing prepared.
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->PrecacheTextures();
  }
}

}  // namespace

// A null node ends the walk at once, which lets CloneModel pass on its clone unchecked.
void QRN::PrepareModelTextures(NiAVObject* node) {
  MemoryContextTracker scope(31, true, __FILE__, __LINE__);
  PrepareSubtreeTextures(node);
}

// Clones the tree and prepares the clone's textures, but leaves geometry data shared with the
// source. The result is a plain pointer with no reference taken here, so the caller has to hold
// it. Use CopyModel when the geometry itself will be changed.
NiAVObject* QRN::CloneModel(NiAVObject* source, NiCloningProcess& cloner) {
  if (source == nullptr) return nullptr;
  auto* clone = static_cast<NiAVObject*>(source->Clone(cloner));
  PrepareModelTextures(clone);
  return clone;
}

namespace {

// Gives every geometry under object a data block of its own (clones share theirs).
void GiveGeometryOwnDataForModelCopy(NiAVObject* object, NiCloningProcess& cloner) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (NiGeometryData* data = geometry->GetModelData()) {
      // The smart pointer owns the copied block during the swap, so a copy that fails the cast
      // below is released at the end of the scope and the geometry keeps its shared block.
      NiPointer<NiObject> copy(data->Clone(cloner));
      if (auto* copiedData = NiDynamicCast<NiGeometryData>(static_cast<NiObject*>(copy))) geometry->SetModelData(copiedData);
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) GiveGeometryOwnDataForModelCopy(node->GetAt(i), cloner);
  }
}

}  // namespace

// Unlike CloneModel, this gives each geometry its own data block, so changes to the copy's model
// data do not reach the source. No textures are prepared here.
NiAVObject* QRN::CopyModel(NiAVObject* model, NiCloningProcess& cloner) {
  if (model == nullptr) return nullptr;
  auto* copy = static_cast<NiAVObject*>(model->Clone(cloner));
  GiveGeometryOwnDataForModelCopy(copy, cloner);
  return copy;
}

// Counts the object itself and everything below it, hidden or not: a node with two lights and a
// child node holding a third gives 3. Null gives 0, which also covers empty child slots.
uint32_t QRN::CountLights(NiAVObject* node) {
  if (node == nullptr) {
    return 0;
  }
  uint32_t count = IsLightNode(node) ? 1 : 0;
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      count += CountLights(parent->GetAt(i));
    }
  }
  return count;
}

uint32_t QRN::CountTriangles(NiAVObject* node, bool includeHidden) {
  // Unless hidden objects are included, a culled node cuts off its whole subtree: a visible mesh
  // of 200 triangles under a culled parent adds nothing.
  if (node == nullptr || (!includeHidden && node->GetAppCulled())) {
    return 0;
  }
  uint32_t count = 0;
  if (const NiTriBasedGeom* geometry = NiDynamicCast<NiTriBasedGeom>(node)) {
    count += geometry->GetTriangleCount();
  }
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      count += CountTriangles(parent->GetAt(i), includeHidden);
    }
  }
  return count;
}

// Sorts a base object into load category 1, 2 or 3, with 1 for null and for types not listed.
// QueuedReference::RequestFiles stores the result unless the reference or its base has distant
// LOD.
uint32_t QRN::GetReferenceLoadCategory(const QRNForm* baseObject) {
  if (baseObject == nullptr) {
    return 1;
  }
  switch (baseObject->GetFormType()) {
    case 23:
    case 26:
    case 27:
    case 30:
    case 32:
    case 41:
    case 42:
    case 45:
    case 46:
    case 51:
    case 52:
      return 2;
    case kFormTypeNPC_:
      return 3;
    case kFormTypeLIGH:
      // Carried lights load with the items.
      return (QRNObjectLIGH::GetLightFlags(baseObject) & QRNObjectLIGH::kFlagCanBeCarried) != 0 ? 2 : 1;
    default:
      return 1;
  }
}

NiNode* QRN::GetCellMarkerNode(const QRNObjectCELL* cell) {
  NiNode* root = cell != nullptr ? cell->Get3D() : nullptr;
  // A root with no child or only one has no marker node to give. The null result tells
  // SetMarkersHidden to skip the node and go on with the references.
  if (root == nullptr || root->GetArrayCount() <= 1) {
    return nullptr;
  }
  return ChildNode(root, QRNObjectCELL::kMarkerNode);
}

// The output is written on every call, so after a failure it holds null rather than an earlier
// setting. A null collection or name counts as not found.
bool FindIniSetting(const SettingCollectionList* collection, const char* name, Setting*& out) {
  out = collection != nullptr && name != nullptr ? collection->Find(name) : nullptr;
  return out != nullptr;
}

// ---- Grass around the centre ----

namespace {

// Every exterior cell within the grass manager's radius of the centre on
// both axes, rows of Y outermost.
template <class Step>
void ForEachGrassCell(QRN& world, int32_t centreX, int32_t centreY, int32_t radius, Step step) {
  // Both ends are included, so a radius of 2 around (5, 3) covers x 3 to 7 and y 1 to 5, 25 cells
  // in all. Positions for which GetExteriorCell returns nothing are skipped.
  for (int32_t y = centreY - radius; y <= centreY + radius; ++y) {
    for (int32_t x = centreX - radius; x <= centreX + radius; ++x) {
      if (QRNObjectCELL* cell = world.GetExteriorCell(x, y)) {
        step(cell);
      }
    }
  }
}

}  // namespace

void QRN::AddGrassAroundCentre() {
  VLTGrassManager* grass = VLTGrassManager::GetSingleton();
  // Until both centre coordinates are set there is no square to walk; the marker value would
  // otherwise be taken for a real position.
  if (grass != nullptr && m_centreX != kUnset && m_centreY != kUnset) {
    ForEachGrassCell(*this, m_centreX, m_centreY, grass->GetCellRadius(),
                     [grass](QRNObjectCELL* cell) { grass->CreateGrassForCell(cell, nullptr); });
  }
}

// Clears the square around the centre as it stands now. Once the centre has moved, the old square
// is cleared through RecentreGrass, which is given the old coordinates.
void QRN::RemoveGrassAroundCentre() {
  VLTGrassManager* grass = VLTGrassManager::GetSingleton();
  if (grass != nullptr && m_centreX != kUnset && m_centreY != kUnset) {
    ForEachGrassCell(*this, m_centreX, m_centreY, grass->GetCellRadius(),
                     [grass](QRNObjectCELL* cell) { grass->RemoveGrassForCell(cell); });
  }
}

// Expects the centre members to hold the new position already. Cells only in the old square lose
// their grass, cells only in the new one gain it, and the overlap is untouched. With radius 1, a
// move from (0, 0) to (1, 0) clears the three cells at x -1, fills the three at x 2 and keeps six.
void QRN::RecentreGrass(int32_t oldX, int32_t oldY) {
  VLTGrassManager* grass = VLTGrassManager::GetSingleton();
  if (grass == nullptr || m_centreX == kUnset || m_centreY == kUnset || (oldX == m_centreX && oldY == m_centreY)) {
    return;
  }
  const int32_t radius = grass->GetCellRadius();
  const auto within = [radius](int32_t x, int32_t y, int32_t centreX, int32_t centreY) {
    // Widened to 64 bits because the difference of two 32-bit coordinates can overflow when they
    // lie far apart.
    return std::llabs(int64_t(x) - centreX) <= radius && std::llabs(int64_t(y) - centreY) <= radius;
  };
  // On the first centring there is no old square to clear, and the pass below then creates grass
  // in the whole new one.
  if (oldX != kUnset && oldY != kUnset) {
    ForEachGrassCell(*this, oldX, oldY, radius, [&](QRNObjectCELL* cell) {
      if (!within(cell->GetGridX(), cell->GetGridY(), m_centreX, m_centreY)) grass->RemoveGrassForCell(cell);
    });
  }
  ForEachGrassCell(*this, m_centreX, m_centreY, radius, [&](QRNObjectCELL* cell) {
    if (oldX == kUnset || !within(cell->GetGridX(), cell->GetGridY(), oldX, oldY)) grass->CreateGrassForCell(cell, nullptr);
  });
}

// ---- Reference display and texture images ----

void QRN::HideIgnoredReferences() {
  // References based on these four forms are passed over, so their present display state is kept.
  const QRNForm* const ownDisplay[] = {
      QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), QRNBuiltInForms::Get(BuiltInForm::PlaneMarker),
      QRNBuiltInForms::Get(BuiltInForm::RoomMarker), QRNBuiltInForms::Get(BuiltInForm::PortalMarker)};
  auto visit = [&ownDisplay](QRNObjectCELL* cell) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      const QRNForm* base = reference->GetBaseObject();
      if (std::find(std::begin(ownDisplay), std::end(ownDisplay), base) == std::end(ownDisplay)) {
        QRNObjectCELL::UpdateReferenceDisplay(reference);
      }
    }
  };
  // An interior is handled alone. Otherwise each cell present in the grid is visited, whatever its
  // load state.
  if (m_currentInterior != nullptr) {
    visit(m_currentInterior);
    return;
  }
  const uint32_t dimension = GetGridDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      if (QRNObjectCELL* cell = m_grid->GetCell(i, j)) {
        visit(cell);
      }
    }
  }
}

bool QRN::CreateTextureImage(const char* path, NiPointer<NiTexture>& texture, bool silent, bool cubeMap) {
  // Cleared first, so a failed load leaves null instead of the texture the caller had before.
  texture = nullptr;
  // An empty or null path never reaches the texture database but still counts as a failure, with a
  // warning unless silent is set.
  if (path != nullptr && path[0] != '\0') {
    QXTextureDB::DemandTexture(path, texture, false, cubeMap, 0, cubeMap);
  }
  if (texture == nullptr && !silent) {
    ReportWarning(WarningCategory::Models, "QRN::CreateTextureImage unable to create image for \"%s\".\r\n",
                  path != nullptr ? path : "");
  }
  return texture != nullptr;
}

// The format is cast straight to D3DXIMAGE_FILEFORMAT, so it must be one of that enumeration's
// values. Null arguments, and a texture whose renderer data is not of the Direct3D 9 kind, give
// false before anything is written.
bool QRN::SaveTextureToFile(NiTexture* texture, const char* path, uint32_t format) {
  auto* data = texture != nullptr ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  if (data == nullptr || data->GetD3DTexture() == nullptr || path == nullptr) {
    return false;
  }
  return SUCCEEDED(D3DXSaveTextureToFileA(path, D3DXIMAGE_FILEFORMAT(format), data->GetD3DTexture(), nullptr));
}

// ---- Light marker tint ----

namespace {

// Shared by the whole program. Changing it recolours nothing by itself: a marker takes the new
// colour when TintLightMarker next runs for it.
bool g_lightMarkerTintOverride = false;

}  // namespace

void SetLightMarkerTintOverride(bool on) { g_lightMarkerTintOverride = on; }

bool IsLightMarkerTintOverride() { return g_lightMarkerTintOverride; }

// Returns true on every path, tinted or not. Only a light reference that has a light record and
// one of the shadow light type flags gets as far as the tint.
bool TintLightMarker(QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base == nullptr || base->GetFormType() != kFormTypeLIGH) return true;
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  if (record == nullptr || (QRNObjectLIGH::GetLightFlags(base) & QRNObjectLIGH::kShadowLightTypeFlags) == 0) {
    return true;
  }
  const ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  const NiLight* light = record->m_light != nullptr ? NiDynamicCast<NiLight>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
  // The light counts as held only if the first shadow scene finds it; without a scene or a light
  // the answer is no.
  const bool held = scene != nullptr && light != nullptr && scene->FindLight(light) != nullptr;
  static const float kWhite[3] = {1.0f, 1.0f, 1.0f};
  static const float kRed[3] = {1.0f, 0.0f, 0.0f};
  // White when the light is held or the override is on, red otherwise.
  SetGeometryTint(reference->Get3D(), g_lightMarkerTintOverride || held ? kWhite : kRed);
  return true;
}
