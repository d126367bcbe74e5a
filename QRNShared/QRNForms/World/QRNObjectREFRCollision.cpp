// A reference's part in its cell's physics world: adding its collision
// (keyframed, or dynamic while the simulation runs it), removing it, the
// data update that writes a simulated body's new place back into the
// reference, and the filter that keeps objects out of the simulation
// (see QRNObjectREFR.h). UI thread, under the world manager's physics lock.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/Water/phxAutoWater.h"
#include "QRNShared/Water/phxPlaceableWater.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPlaceableWater.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "QXHavok/phxWorldM.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXXFlags.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Both settings are off by default and are read by FilterPhysicsAdd on each call, not once at
// start-up.
SettingT<INISettingCollection> bPreventHavokAddAll(false, "bPreventHavokAddAll:HAVOK");
SettingT<INISettingCollection> bPreventHavokAddClutter(false, "bPreventHavokAddClutter:HAVOK");

// In world units and for each axis by itself. A smaller move reported by the physics is not
// written back to the reference, unless its model is dynamic.
constexpr float kPositionTolerance = 0.01f;
// An eighth of pi is about 0.393 radians, or 22.5 degrees. A turn is written back once one of the
// three angles differs by more than this.
constexpr float kAngleTolerance = QXMath::kPi / 8.0f;
// How far below the land's lowest point a body counts as fallen through.
constexpr float kFallenBelowLand = 128.0f;
constexpr float kSpeedLimitFactor = 0.25f;
constexpr float kLowestSpeedLimit = 5.0f;

// Holds the physics lock for a scope, so that early returns release it too. OnHavokDataUpdate
// calls RemoveCollision while it holds one guard, and RemoveCollision makes another, so the lock
// must let its own thread take it again.
class PhysicsLockGuard {
 public:
  PhysicsLockGuard() { QRN::GetPhysicsLock().Lock(); }
  ~PhysicsLockGuard() { QRN::GetPhysicsLock().Unlock(); }
  // A copy would unlock a second time for a single lock.
  PhysicsLockGuard(const PhysicsLockGuard&) = delete;
  PhysicsLockGuard& operator=(const PhysicsLockGuard&) = delete;
};

// The type test makes the static cast valid. The result is null for a null node, a node without
// collision, and a collision object of another kind.
phxCollisionObject* CollisionOf(const NiAVObject* node) {
  NiCollisionObject* collision = node != nullptr ? node->GetCollisionObject() : nullptr;
  return collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)
             ? static_cast<phxCollisionObject*>(collision)
             : nullptr;
}

// The physics world of the reference's cell: an interior's own, else the exterior world.
phxWorld* WorldOf(const QRNObjectCELL* cell) {
  // Callers must expect null: AddCollision then adds no bodies, and BuildPlaceableWater converts
  // its position without a world.
  if (cell == nullptr) return nullptr;
  if (cell->IsInterior()) return cell->GetPhysicsWorld();
  return QRNObjectCELL::GetExteriorPhysicsWorld();
}

bool IsFinite(const NiPoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// X, Y and Z angles of a rotation made as Rx(x) Ry(y) Rz(z) (GetRotationMatrix).
QRNPoint3 AnglesOf(const NiMatrix3& m) {
  // Entry (0, 2) holds minus the sine of the Y angle. Rounding can push it slightly past 1, for
  // which asin would give NaN, hence the clamp.
  const float sy = std::clamp(-m.GetEntry(0, 2), -1.0f, 1.0f);
  const float y = std::asin(sy);
  if (std::fabs(sy) < 0.99999f) {
    return {std::atan2(m.GetEntry(1, 2), m.GetEntry(2, 2)), y, std::atan2(m.GetEntry(0, 1), m.GetEntry(0, 0))};
  }
  // With Y at a quarter turn, X and Z turn about the same axis and only their combination is
  // known. Z is set to 0 and X takes the whole turn.
  return {std::atan2(-m.GetEntry(2, 1), m.GetEntry(1, 1)), y, 0.0f};
}

// Tests a cube, not a distance: offsets of 0.009 on all three axes pass a tolerance of 0.01. A NaN
// coordinate fails the test, so a body with a broken position still counts as moved and reaches
// the reset in OnHavokDataUpdate.
bool Within(const NiPoint3& a, const QRNPoint3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Clutter the clutter filter keeps out: inventory items but lights that
// cannot be carried.
bool IsFilteredClutter(const QRNForm* base) {
  if (base == nullptr || !IsInventoryItemType(base->GetFormType())) return false;
  return base->GetFormType() != kFormTypeLIGH || QRNObjectLIGH::CanBeCarried(base);
}

void MakeFixed(phxCollisionObject* object) {
  if (object->GetRigidBody() != nullptr) object->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_FIXED);
}

// Moves each graph's ragdoll into the world given, or out of its world for null.
class GraphRagdollPlacer : public QXAnimationGraphManager::GraphVisitor {
 public:
  explicit GraphRagdollPlacer(phxWorld* world) : m_world(world) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    // The ragdoll is taken out while the graph still holds its old world, because SetWorld
    // replaces that world just after. If the graph is in the wanted world already, nothing is
    // removed.
    const bool leaves = graph->GetWorld() != nullptr && graph->GetWorld() != m_world;
    if (leaves && graph->IsRagdollInWorld()) graph->RemoveRagdollFromWorld();
    graph->SetWorld(m_world);
    // The last test keeps a ragdoll from being added twice, so visiting again with the same world
    // changes nothing.
    if (m_world != nullptr && graph->HasRagdoll() && !graph->IsRagdollInWorld()) graph->AddRagdollToWorld();
    return 1;
  }

 private:
  phxWorld* m_world;
};

}  // namespace

// A request to join counts only if the collision is marked as added and the 3D exists. Otherwise
// the placer gets a null world and takes the ragdolls out, just as for a request to leave.
// AddCollision must therefore set the state before it calls this.
void QRNObjectREFR::PlaceGraphRagdolls(bool join) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return;
  const bool added = m_loadedData != nullptr && m_loadedData->HasState(LoadedReferenceData::kCollisionAdded);
  GraphRagdollPlacer placer(join && added && Get3D() != nullptr ? WorldOf(m_parentCell) : nullptr);
  manager->VisitGraphs(placer);
}

// The data is made on first use. Code that only asks about a state tests m_loadedData for null
// instead, so that asking does not create it.
LoadedReferenceData& QRNObjectREFR::GetOrCreateLoadedData() {
  if (m_loadedData == nullptr) m_loadedData = std::make_unique<LoadedReferenceData>();
  return *m_loadedData;
}

bool QRNObjectREFR::HasDynamicPhysics(const NiAVObject* root) {
  const QXXFlags* flags = QXXFlags::FindIn(root);
  return flags != nullptr && flags->HasFlags(QXXFlags::COMPLEX | QXXFlags::DYNAMIC);
}

bool QRNObjectREFR::IsDeadActor() const { return HasNPCBase() && (GetFlags() & 0x200u) != 0; }

// A request for dynamic motion can be overruled, one for keyframed motion cannot: a static base or
// the flag below keeps the whole tree keyframed even when false is passed.
void QRNObjectREFR::SetPhysicsKeyframed(bool keyframed) {
  // References that never move by simulation in the editor.
  constexpr uint32_t kFlagKeptKeyframed = 0x20000000;
  const QRNForm* base = GetBaseObject();
  const bool kept = keyframed || (base != nullptr && base->GetFormType() == kFormTypeSTAT) ||
                    (GetFlags() & kFlagKeptKeyframed) != 0;
  phxWorld::SetTreeMotionType(Get3D(), kept ? hkpMotionType::MOTION_KEYFRAMED : hkpMotionType::MOTION_DYNAMIC);
}

QRNPoint3 QRNObjectREFR::GetStartingPosition() {
  QRNPoint3 position;
  m_extraData->GetStartingPosition(this, position);
  return position;
}

// The angle stored with the position is the one the reference has now, so a caller that wants
// another must set it first.
void QRNObjectREFR::SaveStartingPosition(const QRNPoint3& position) {
  m_extraData->SetStartingPosition(this, position, m_angle, 0);
}

bool QRNObjectREFR::IsPhysicsSimulationOn() { return !QRN::IsWorldFrozen(); }

// Until a query is installed nothing counts as simulated. AddCollision then adds ordinary models
// keyframed, and OnHavokDataUpdate writes nothing back.
bool QRNObjectREFR::IsSimulated() {
  if (s_simulatedQuery == nullptr) return false;
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  return s_simulatedQuery(handle.GetValue());
}

// Both callbacks are static members and find their reference from the scene node. The filter
// affects bodies added after this call, so it belongs before the first cell attaches.
void QRNObjectREFR::InstallPhysicsCallbacks() {
  phxWorld::SetDataUpdateCallback(&QRNObjectREFR::OnHavokDataUpdate);
  phxWorld::SetAddFilter(&QRNObjectREFR::FilterPhysicsAdd);
}

// Puts the 3D's bodies into the cell's world, then adds the trigger phantom and the water, and
// last lets the graphs' ragdolls join. It can be called again: bodies already in that world are
// not added twice, and the phantom and water builders stop when theirs exists. RemoveCollision
// undoes it.
void QRNObjectREFR::AddCollision() {
  // Temporary references, and cells neither attaching nor attached, take no part.
  if (IsTemporary()) return;
  // A reference without a parent cell passes this test. It has no world, so no body is added, but
  // its state is still marked as added at the end.
  if (m_parentCell != nullptr && m_parentCell->GetLoadState() != QRNObjectCELL::kLoadStateAttached &&
      m_parentCell->GetLoadState() != QRNObjectCELL::kLoadStateActive) {
    return;
  }
  NiAVObject* root = Get3D();
  if (root == nullptr) return;
  {
    PhysicsLockGuard lock;
    // An actor's whole 3D; otherwise its collision root (or the 3D without one).
    const bool npc = HasNPCBase();
    NiAVObject* node = npc ? root : FindCollisionRoot(root);
    if (node == nullptr) node = root;
    phxWorld* world = WorldOf(m_parentCell);
    if (world != nullptr) {
      phxCollisionObject* collision = CollisionOf(node);
      // The body's own world is compared with the cell's, so a body left in another world does not
      // count as present.
      const bool inWorld = collision != nullptr && collision->GetRigidBody() != nullptr &&
                           collision->GetRigidBody()->GetBody()->getWorld() == world->GetWorld();
      if (!inWorld) {
        // The bodies are placed from the nodes' world transforms, which a newly loaded 3D may not
        // have computed yet.
        root->Update(0.0f);
        const bool dynamicModel = HasDynamicPhysics(root);
        if (npc) {
          // An actor's bodies enter keyframed, and the next call then sets the final motion: a
          // dead actor asks for dynamic motion, a living one stays keyframed.
          world->AddTree(root, hkpMotionType::MOTION_KEYFRAMED);
          SetPhysicsKeyframed(!IsDeadActor());
        } else if (dynamicModel) {
          world->AddTree(root, hkpMotionType::MOTION_DYNAMIC);
          SetPhysicsKeyframed(false);
        } else {
          // Dynamic motion needs both the running simulation and this reference's part in it. If
          // either is absent, the bodies follow the scene node.
          const bool keyframed = !IsPhysicsSimulationOn() || !IsSimulated();
          world->AddTree(node, keyframed ? hkpMotionType::MOTION_KEYFRAMED : hkpMotionType::MOTION_DYNAMIC);
        }
        // The reference's place is written back through the body's node, so a dynamic model should
        // have its collision object at the root. This case is only reported; the bodies have been
        // added by now.
        if (!npc && dynamicModel && CollisionOf(root) == nullptr) {
          QXString path;
          if (m_baseObject != nullptr) m_baseObject->GetModelPath(path);
          ReportWarning(WarningCategory::Models,
                        "Model '%s' for reference '%s' (%08X) has no havok object at the root, but it does have "
                        "dynamic rigid bodies and no fixed or keyframed rigid bodies.  This means when the reference "
                        "is moved in the world, it's location will not be updated.  If this reference is supposed to "
                        "move and update its location, one of the rigid bodies must be moved to the root.  If the "
                        "reference is not supposed to move when its havok objects move, then place a non-collidable "
                        "fixed sphere in the scenegraph to eliminate this warning",
                        path.c_str() != nullptr ? path.c_str() : "", GetFormEditorID(), GetFormID());
        }
      }
      AddTriggerPhantom(world);
      BuildWaterCollision();
    }
  }
  // The state comes before the ragdolls because PlaceGraphRagdolls reads it. With the two lines
  // swapped, the ragdolls would be taken out instead of joining.
  GetOrCreateLoadedData().SetState(LoadedReferenceData::kCollisionAdded, true);
  PlaceGraphRagdolls(true);
}

// Applies to activators with a box primitive; other shapes and bases get no phantom here. A
// phantom that exists is kept as it is, so a changed box or scale shows only after
// RemoveTriggerPhantom and a new call.
void QRNObjectREFR::AddTriggerPhantom(phxWorld* world) {
  const VLTPrimitive* primitive = m_extraData->GetPrimitive();
  if (world == nullptr || primitive == nullptr || primitive->GetShapeType() != VLTPrimitive::kBox) return;
  if (m_baseObject == nullptr || m_baseObject->GetFormType() != kFormTypeACTI) return;
  LoadedReferenceData& loaded = GetOrCreateLoadedData();
  if (loaded.m_triggerPhantom != nullptr) return;
  // The box in physics units at the reference's scale, placed and turned as the reference.
  const float scale = std::fabs(GetScale());
  // The bounds serve as half extents. Bounds of 64, 32, 16 at scale 0.5 give 32, 16, 8 before the
  // change of units. The absolute scale keeps a mirrored reference from getting negative extents.
  const NiPoint3& half = primitive->GetBounds();
  const hkVector4 extents = ConvertWorldToPhysicsUnits(NiPoint3(half.x * scale, half.y * scale, half.z * scale));
  NiPointer<phxBoxShape> box = new phxBoxShape(extents, 0.0f);
  phxSimpleShapePhantomCinfo record;
  record.m_filterInfo = kTriggerLayer;
  ConvertRotationToPhysics(record.m_transform.m_rotation, GetRotationMatrix());
  // A position goes through the world, which has an origin of its own, while the extents above are
  // plain lengths and need only the change of units.
  record.m_transform.m_translation = world->ToWorldPosition(NiPoint3(m_position.x, m_position.y, m_position.z));
  NiPointer<phxSimpleShapePhantom> phantom = new phxSimpleShapePhantom(record, box);
  // The owner is set before the phantom enters the world, so that whatever meets it there can be
  // traced to this reference from the start.
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  phantom->SetOwnerHandle(handle);
  loaded.m_triggerPhantom = phantom;
  world->AddPhantom(phantom);
}

void QRNObjectREFR::RemoveTriggerPhantom() {
  if (m_loadedData == nullptr || m_loadedData->m_triggerPhantom == nullptr) return;
  // The local pointer keeps the phantom alive after the member is cleared, until the world has let
  // go of it. The world is asked of the phantom, not of the parent cell, so a changed cell does
  // not matter.
  NiPointer<phxSimpleShapePhantom> phantom = m_loadedData->m_triggerPhantom;
  m_loadedData->m_triggerPhantom = nullptr;
  if (phxWorld* world = phantom->GetWorldOrPending()) world->RemovePhantom(phantom);
}

// Takes out what AddCollision put in and tells whether there was anything to take. The cell water
// goes first, then the ragdolls, the placed water, the trigger phantom and the node's bodies. The
// 3D must still be attached, since the placed water and the bodies are found through it.
bool QRNObjectREFR::RemoveCollision() {
  const uint8_t type = m_baseObject != nullptr ? m_baseObject->GetFormType() : 0;
  const bool waterActivator = m_baseObject != nullptr && m_baseObject->GetFormType() == kFormTypeACTI &&
                              m_baseObject->HasWaterType();
  // Statics and movable statics that are water or flagged 0x80000 own collision of their own.
  const bool owner = (type == kFormTypeSTAT || type == kFormTypeMSTT) &&
                     (waterActivator || m_baseObject->IsFlagBit19Set());
  const bool added = m_loadedData != nullptr && m_loadedData->HasState(LoadedReferenceData::kCollisionAdded);
  // A cell water's volume is built without the reference's collision.
  const bool autoWater = waterActivator && RemoveAutoWaterCollision();
  // With no collision of its own and none marked as added, the cell water was the only thing that
  // could go, so the answer is whether it did.
  if (!owner && !added) return autoWater;
  // The graphs' ragdolls hold bodies of this collision.
  PlaceGraphRagdolls(false);
  PhysicsLockGuard lock;
  phxWorld* world = WorldOf(m_parentCell);
  NiAVObject* root = Get3D();
  // Placed water leaves with the collision (a water activator's own too, so
  // no phantom outlives its 3D in the cell's world).
  if (owner || waterActivator) RemoveWaterfallCollision();
  // Covers an owner whose collision was not marked as added. The block below handles the marked
  // case, so the bodies are removed once in either case.
  if (owner && !added && world != nullptr && root != nullptr) world->RemoveNodeCollision(root);
  if (added) {
    RemovePrimitiveCollision();
    if (world != nullptr && root != nullptr) world->RemoveNodeCollision(root);
    // Clearing the state makes a repeated call end early for references that are not owners, and
    // keeps PlaceGraphRagdolls from putting ragdolls back.
    m_loadedData->SetState(LoadedReferenceData::kCollisionAdded, false);
  }
  // A water activator's current marker link goes with its collision.
  if (waterActivator) {
    if (auto* water = m_extraData->Find<ExtraWaterData>()) water->m_handle = ExtraRefHandle();
  }
  return true;
}

void QRNObjectREFR::SetCollisionUpdateFlag(bool flag) {
  if (flag) {
    SetCollisionUpdateFlagInTree(Get3D(), true);
  } else {
    ClearCollisionUpdateFlagInTree(Get3D());
  }
}

// The result is in world units. It stays at zero when the 3D has no rigid body at its root, which
// a caller cannot tell from a body centred on the origin.
void QRNObjectREFR::GetCollisionCentre(NiPoint3& out) const {
  out = NiPoint3(0.0f, 0.0f, 0.0f);
  const NiAVObject* root = Get3D();
  auto* collision = root != nullptr ? NiDynamicCast<phxCollisionObject>(root->GetCollisionObject()) : nullptr;
  phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr;
  if (body == nullptr) return;
  // A body in a world is placed from the world's origin.
  const phxWorld* world = body->GetKitWorldWrapper();
  if (world != nullptr) {
    out = world->FromWorldPosition(body->GetCenterOfMass());
  } else {
    ConvertPhysicsToWorldUnits(out, body->GetCenterOfMass());
  }
}

namespace {

// The shared gate of the water methods below: an activator with a water type. Null is allowed and
// answers false.
bool IsPlaceableWaterBase(const QRNForm* base) {
  return base != nullptr && base->GetFormType() == kFormTypeACTI && base->HasWaterType();
}

}  // namespace

// The state flag keeps the 3D's water from being added twice. If the water system does not exist
// yet, the method leaves before setting the flag, so a later call can still register.
void QRNObjectREFR::RegisterWater() {
  NiAVObject* root = Get3D();
  if (!IsPlaceableWaterBase(m_baseObject) || root == nullptr) return;
  LoadedReferenceData& loaded = GetOrCreateLoadedData();
  if (loaded.HasState(LoadedReferenceData::kWaterRegistered)) return;
  QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull();
  if (water == nullptr) return;
  // Every water shape of the 3D, its plane through the shape.
  const auto* activator = dynamic_cast<const QRNObjectACTI*>(m_baseObject);
  const uint32_t flags = activator != nullptr ? activator->GetActivatorFlags() : 0;
  water->AddWaterFromScene(root, dynamic_cast<QRNWaterForm*>(activator != nullptr ? activator->GetWaterForm() : nullptr), FLT_MAX,
                           (flags & QRNObjectACTI::kFlagNoDisplacement) != 0, (flags & QRNObjectACTI::kFlagLODWater) != 0);
  // The references linked to this water are reflected by its new reflections.
  water->UpdateReflectedRefs(this, QXPointerHandle<QRNObjectREFR>(), true);
  loaded.SetState(LoadedReferenceData::kWaterRegistered, true);
}

void QRNObjectREFR::UnregisterWater() {
  if (!IsPlaceableWaterBase(m_baseObject) || m_loadedData == nullptr ||
      !m_loadedData->HasState(LoadedReferenceData::kWaterRegistered)) {
    return;
  }
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull(); water != nullptr && Get3D() != nullptr) {
    // Undoes RegisterWater in reverse: the linked references lose their reflections before the
    // water itself leaves the scene. Both steps need the 3D, so this must run before the 3D is
    // dropped.
    water->UpdateReflectedRefs(this, QXPointerHandle<QRNObjectREFR>(), false);
    water->RemoveWaterFromScene(Get3D());
  }
  // Cleared even if the water system or the 3D is gone, so that the next 3D can be registered.
  m_loadedData->SetState(LoadedReferenceData::kWaterRegistered, false);
}

namespace {

constexpr uint32_t kDefaultKeywordMovable = 199;
constexpr float kLowestWaterExtent = 1.0f;

// Looks at the root's direct children only and compares the name exactly. The node doubles as the
// mark that placed water exists: BuildPlaceableWater stops when it is found, and
// RemoveWaterfallCollision starts from it.
NiNode* FindWaterfallCollisionNode(NiAVObject* root) {
  NiNode* node = root != nullptr ? root->IsNode() : nullptr;
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    const char* name = child != nullptr ? child->GetName() : nullptr;
    if (name != nullptr && std::strcmp(name, QRNObjectREFR::kWaterfallCollisionNodeName) == 0) return child->IsNode();
  }
  return nullptr;
}

// Null at any step, whether no node, no collision, another kind of collision object or another
// kind of phantom, comes out as null.
phxPlaceableWater* PlaceableWaterOf(const NiAVObject* node) {
  NiCollisionObject* collision = node != nullptr ? node->GetCollisionObject() : nullptr;
  auto* phantomCollision = NiDynamicCast<phxSPCollisionObject>(collision);
  return phantomCollision != nullptr ? NiDynamicCast<phxPlaceableWater>(phantomCollision->GetSimplePhantom()) : nullptr;
}

}  // namespace

// Makes a water phantom, lists it with the cell, adds it to the world if there is one, and hangs
// it under the root on a named node. False means that nothing was made, also when the node is
// there already. The phantom has no water volume yet; BuildWaterCollision gives it one.
bool QRNObjectREFR::BuildPlaceableWater() {
  NiAVObject* root = Get3D();
  NiNode* rootNode = root != nullptr ? root->IsNode() : nullptr;
  if (!IsPlaceableWaterBase(m_baseObject) || m_parentCell == nullptr || rootNode == nullptr) return false;
  if (FindWaterfallCollisionNode(root) != nullptr) return false;
  const auto* activator = dynamic_cast<const QRNObjectACTI*>(m_baseObject);
  const bool procedural =
      activator != nullptr && (activator->GetActivatorFlags() & QRNObjectACTI::kFlagProceduralWater) != 0;
  NiPoint3 centre(m_position.x, m_position.y, m_position.z);
  float extent = 0.0f;
  if (!procedural) {
    // The water's box: the bound of the 3D's first child.
    NiAVObject* water = rootNode->GetArrayCount() > 0 ? rootNode->GetAt(0) : nullptr;
    if (water == nullptr) return false;
    // The world bound read next is current only after an update.
    rootNode->Update(0.0f);
    // The bounding sphere's radius becomes the half extent on all three axes, so a radius of 100
    // gives a cube 200 units wide, however flat the water is.
    extent = water->GetWorldBound().GetRadius();
  } else {
    NiNode* land = m_parentCell->GetCellChildNode(QRNObjectCELL::kLandNode);
    if (land == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "No land node on cell we're loading water in.");
      return false;
    }
    extent = land->GetWorldBound().GetRadius();
    // Only the height is replaced; X and Y remain the reference's own.
    centre.z = m_parentCell->GetWaterHeight();
  }
  // Written as a negation so that a NaN radius is refused along with one below 1.
  if (!(extent >= kLowestWaterExtent) || !std::isfinite(centre.z)) return false;
  phxWorld* world = WorldOf(m_parentCell);
  const hkVector4 halfExtents = ConvertWorldToPhysicsUnits(NiPoint3(extent, extent, extent));
  NiPointer<phxBoxShape> box = new phxBoxShape(halfExtents, 0.0f);
  phxSimpleShapePhantomCinfo record;
  ConvertRotationToPhysics(record.m_transform.m_rotation, GetRotationMatrix());
  // Without a world there is no origin to place from, so the position is only changed into physics
  // units.
  record.m_transform.m_translation =
      world != nullptr ? world->ToWorldPosition(centre) : ConvertWorldToPhysicsUnits(centre);
  NiPointer<phxPlaceableWater> phantom = new phxPlaceableWater(record, box);
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  QRNForm* movable = defaults != nullptr ? defaults->GetDefaultObject(kDefaultKeywordMovable) : nullptr;
  // With the keyword the filter value is 4 with 9 in the top byte, 0x09000004; without it, or
  // without the default object, it is 5.
  phantom->SetCollisionFilterInfo(movable != nullptr && HasKeyword(movable) ? (4u | (9u << 24)) : 5u);
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  phantom->SetOwnerHandle(handle);
  // The cell lists the phantom whether or not a world exists, so removal has to clear both places,
  // as RemoveWaterfallCollision does.
  m_parentCell->AddPlaceableWater(phantom);
  if (world != nullptr) world->AddPhantom(phantom);
  NiPointer<NiNode> node = new NiNode();
  node->SetName(kWaterfallCollisionNodeName);
  // The water places its phantom itself (a procedural one at the water's
  // height): scene updates leave it where it is.
  NiPointer<phxSPCollisionObject> collision = new phxSPCollisionObject(phantom);
  collision->SetFlags(uint16_t(collision->GetFlags() & ~phxNiCollisionObject::kSyncOnUpdateFlag));
  node->SetCollisionObject(collision);
  rootNode->AttachChild(node, true);
  rootNode->Update(0.0f);
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->RegisterObject(node, false);
  return true;
}

// Chooses between two forms of water. A procedural activator gets one box for the whole cell, kept
// in the loaded data and the extra data. Other water gets a phantom under the 3D, which then
// receives a volume with its water form and current. True means that new water was built, so a
// second call without a removal answers false.
bool QRNObjectREFR::BuildWaterCollision() {
  NiAVObject* root = Get3D();
  if (!IsPlaceableWaterBase(m_baseObject) || m_parentCell == nullptr || root == nullptr) return false;
  const auto* activator = dynamic_cast<const QRNObjectACTI*>(m_baseObject);
  const bool procedural =
      activator != nullptr && (activator->GetActivatorFlags() & QRNObjectACTI::kFlagProceduralWater) != 0;
  if (procedural) {
    // The cell water: a box over the cell's square (the reference stands at
    // its centre) from half a cell below the surface, or the bottom of the
    // land when that lies deeper, up to the surface.
    LoadedReferenceData& loaded = GetOrCreateLoadedData();
    if (loaded.m_autoWater != nullptr) return false;
    const float surface = m_parentCell->GetWaterHeight();
    // Refuses NaN, the infinities and the float limits themselves, none of which could bound a
    // box.
    if (!(surface > -FLT_MAX && surface < FLT_MAX)) return false;
    constexpr float kHalfCell = 2048.0f;
    // With the surface at 100 the bottom starts at -1948. Land centred at -1500 with radius 3000
    // reaches down to -4500, so the box goes there; land reaching only to -500 leaves -1948.
    float bottom = surface - kHalfCell;
    if (NiNode* land = m_parentCell->GetCellChildNode(QRNObjectCELL::kLandNode)) {
      const NiBound& bound = land->GetWorldBound();
      if (bound.GetRadius() > 0.0f) bottom = std::min(bottom, bound.GetCenter().z - bound.GetRadius());
    }
    phxWorld* world = WorldOf(m_parentCell);
    if (world == nullptr) return false;
    // The box lies along the world axes and ignores the reference's rotation and scale. A
    // reference at X 2048 covers 0 to 4096.
    const NiPoint3 low(m_position.x - kHalfCell, m_position.y - kHalfCell, bottom);
    const NiPoint3 high(m_position.x + kHalfCell, m_position.y + kHalfCell, surface);
    hkAabb box;
    box.m_min = world->ToWorldPosition(low);
    box.m_max = world->ToWorldPosition(high);
    NiPointer<VLTWaterCollisionManager::phxAutoWater> water = new VLTWaterCollisionManager::phxAutoWater(box);
    if (water->GetAutoWater() == nullptr) return false;
    // The current and the owner are filled in before the phantom enters the world, so the world
    // has no moment with half-made water.
    if (auto* extra = m_extraData->Find<ExtraWaterData>()) water->GetAutoWater()->current = extra->GetCurrent();
    QXPointerHandle<QRNObjectREFR> handle;
    GetHandle(handle);
    water->SetOwnerHandle(handle);
    // Kept in two places, and RemoveAutoWaterCollision must clear both, or one of them would go on
    // naming water that has left the world.
    loaded.m_autoWater = water;
    m_extraData->SetAutoWater(water);
    world->AddPhantom(water);
    return true;
  }
  // This also fails when the placed water exists, so its volume is not replaced by a second call.
  if (!BuildPlaceableWater()) return false;
  // BuildPlaceableWater returns only success, so the phantom is fetched through the node it has
  // just attached.
  phxPlaceableWater* phantom = PlaceableWaterOf(FindWaterfallCollisionNode(root));
  if (phantom == nullptr) return false;
  auto volume = std::make_unique<VLTWaterCollisionManager::phxPlaceableWater>();
  volume->SetParentPhantom(phantom);
  volume->waterType = activator != nullptr ? activator->GetWaterForm() : nullptr;
  if (auto* extra = m_extraData->Find<ExtraWaterData>()) volume->current = extra->GetCurrent();
  // The phantom takes ownership and the local pointer is empty afterwards, so the volume must be
  // filled before this.
  phantom->SetWaterVolume(std::move(volume));
  return true;
}

bool QRNObjectREFR::RemoveAutoWaterCollision() {
  if (m_loadedData == nullptr || m_loadedData->m_autoWater == nullptr) return false;
  // Holds the water while both stored pointers are cleared, since it must still exist to leave its
  // world.
  NiPointer<phxPhantom> water = m_loadedData->m_autoWater;
  m_loadedData->m_autoWater = nullptr;
  m_extraData->SetAutoWater(nullptr);
  water->RemoveFromWorld();
  return true;
}

bool QRNObjectREFR::RemoveWaterfallCollision() {
  NiNode* node = FindWaterfallCollisionNode(Get3D());
  if (node == nullptr) return false;
  // Detaching can drop the parent's reference to the node, and the phantom hangs on the node. This
  // pointer keeps both until the method ends.
  NiPointer<NiNode> hold(node);
  if (phxPlaceableWater* phantom = PlaceableWaterOf(node)) {
    // The phantom is switched off and struck from the cell's list while it can still be reached,
    // and the shadow scene forgets the node before it leaves its parent.
    phantom->Disable();
    if (m_parentCell != nullptr) m_parentCell->RemovePlaceableWater(phantom);
  }
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->UnregisterObject(node);
  if (NiNode* parent = node->GetParent()) parent->DetachChild(node);
  return true;
}

void QRNObjectREFR::RemovePrimitiveCollision() {
  if (m_extraData->GetPrimitive() == nullptr) return;
  RemoveTriggerPhantom();
}

// Matters outdoors only, where the position decides the cell; a reference in an interior stays
// there wherever it moves.
void QRNObjectREFR::UpdateCellForPosition() {
  if (m_parentCell == nullptr || m_parentCell->IsInterior()) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  // A missing exterior cell at the new position is created empty, so a
  // reference moved past the last cell still belongs to the cell it is in.
  QRNObjectCELL* cell =
      handler->GetOrCreateCellAt(m_position.x, m_position.y, m_position.z, nullptr, m_parentCell->GetWorldSpace());
  // Adding is skipped when the cell is the same, as it is for most small moves.
  if (cell != nullptr && cell != m_parentCell) cell->AddReference(this);
}

// Carries a body's new place back into its reference. Changes within the tolerances are struck
// from the mask first, and if nothing remains or the reference is not simulated, it stops. A
// reference that cannot be checked out is put back and loses its collision. Otherwise a body that
// left the world is reset, then position, cell, angle and ragdoll pose are stored, and the shadow
// scene takes the 3D anew.
void QRNObjectREFR::OnHavokDataUpdate(phxCollisionObject* object, uint32_t changed) {
  if (object == nullptr) return;
  NiAVObject* node = object->GetSceneObject();
  QRNObjectREFR* reference = FindForNode(node);
  if (reference == nullptr) return;
  // Actors are passed over unless their collision object asks for updates.
  if (reference->HasNPCBase() && !object->WantsActorUpdates()) return;
  PhysicsLockGuard lock;
  NiAVObject* root = reference->Get3D();
  const bool dynamicModel = HasDynamicPhysics(root);
  // Moves within the tolerances are no moves.
  if ((changed & phxCollisionObject::kChangedPosition) != 0 && !dynamicModel &&
      Within(node->GetWorldTranslate(), reference->m_position, kPositionTolerance)) {
    changed &= ~phxCollisionObject::kChangedPosition;
  }
  if ((changed & phxCollisionObject::kChangedRotation) != 0) {
    QRNPoint3 angles = AnglesOf(node->GetWorldRotate());
    float* axes[3] = {&angles.x, &angles.y, &angles.z};
    const float own[3] = {reference->m_angle.x, reference->m_angle.y, reference->m_angle.z};
    for (int i = 0; i < 3; ++i) {
      // Brings angles on either side of the half turn together. With 3.1 stored and -3.1 read, the
      // sum is about 3.18, a difference of 0.08 and no turn; unshifted it would be 6.2. The shift
      // serves this comparison alone, as the angles are read again when stored.
      if (*axes[i] < -QXMath::kPi / 2.0f && own[i] > QXMath::kPi / 2.0f) *axes[i] += 2.0f * QXMath::kPi;
    }
    if (std::fabs(angles.x - own[0]) <= kAngleTolerance && std::fabs(angles.y - own[1]) <= kAngleTolerance &&
        std::fabs(angles.z - own[2]) <= kAngleTolerance) {
      changed &= ~phxCollisionObject::kChangedRotation;
    }
  }
  // Tested after the tolerances, so that a mere tremble does not lead to a check-out below.
  if (changed == 0 || !IsPhysicsSimulationOn() || !reference->IsSimulated()) return;
  // A reference that cannot be checked out keeps its place; its body is frozen and taken out.
  if (!reference->TryCheckOut()) {
    char description[512];
    reference->GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::Havok, "The following reference could not be checked out for Havok data update:\n\n%s",
                  description);
    if (object->GetRigidBody() != nullptr) object->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_KEYFRAMED);
    reference->RemoveCollision();
    if (node == root) {
      const QRNPoint3& at = reference->m_position;
      // A reference's root goes back to its stored position, an actor's root to zero. A node below
      // the root gets an identity transform instead, since its place comes from its parents.
      node->SetTranslate(reference->HasNPCBase() ? NiPoint3(0.0f, 0.0f, 0.0f) : NiPoint3(at.x, at.y, at.z));
      node->SetRotate(reference->GetRotationMatrix());
    } else {
      node->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
      node->SetRotate(NiMatrix3());
    }
    (root != nullptr ? root : node)->Update(0.0f);
    // The body goes back to the node when it next enters a world.
    SetCollisionUpdateFlagInTree(node, true);
    return;
  }
  QRNObjectCELL* cell = reference->m_parentCell;
  if ((changed & phxCollisionObject::kChangedPosition) != 0 && cell != nullptr) {
    const NiPoint3 at = node->GetWorldTranslate();
    // A body that left the world (not finite, or fell below it) goes back to its start.
    bool reset = !IsFinite(at);
    // An exterior cell without land has no floor to measure against, so there only a position that
    // is not finite causes a reset.
    if (!reset && !cell->IsInterior() && cell->GetLand() != nullptr) {
      float lowest = 0.0f, highest = 0.0f;
      cell->GetLand()->GetHeightBounds(lowest, highest);
      const float limit = lowest - kFallenBelowLand;
      // With the lowest land at -1000 the limit is -1128, and a body at -1200 is reset. A start at
      // -900 is kept, but one at -1150 would drop the body below the limit again, so the cell's
      // centre replaces it.
      if (at.z < limit) {
        reset = true;
        if (reference->GetStartingPosition().z < limit) {
          NiPoint3 centre, rotation;
          cell->GetCenterPoint(centre, rotation);
          reference->SaveStartingPosition({centre.x, centre.y, centre.z});
        }
      }
    } else if (!reset && cell->IsInterior() && cell->GetStaticNode() != nullptr) {
      const NiBound& bound = cell->GetStaticNode()->GetWorldBound();
      const NiPoint3& c = bound.GetCenter();
      // A bound centred exactly on the origin is taken as not set, and no fall is judged by it.
      const bool valid = c.x != 0.0f || c.y != 0.0f || c.z != 0.0f;
      // A centre at height 500 with radius 800 puts the floor at -300; a body at -301 is reset.
      // The starting position gets the same test, so that the reset does not return the body to a
      // place below the floor.
      if (valid && c.z - at.z > bound.GetRadius()) {
        reset = true;
        if (c.z - reference->GetStartingPosition().z > bound.GetRadius()) {
          NiPoint3 centre, rotation;
          cell->GetCenterPoint(centre, rotation);
          reference->SaveStartingPosition({centre.x, centre.y, centre.z});
        }
      }
    }
    // The root is moved, not the body's node, and its rotation is cleared. The code after this
    // block reads the node again, so the reference receives the reset place.
    if (reset && root != nullptr) {
      const QRNPoint3 start = reference->GetStartingPosition();
      root->SetTranslate(NiPoint3(start.x, start.y, start.z));
      root->SetRotate(NiMatrix3());
      SetCollisionUpdateFlagInTree(root, true);
      root->Update(0.0f);
      if (phxRigidBody* body = object->GetRigidBody()) {
        // Each reset quarters the speed limit, which slows a body that keeps escaping. From 100 it
        // becomes 25, then 6.25; the next value, about 1.56, is not above 5, so the body is made
        // keyframed and inactive instead.
        const float limit = body->GetSpeedLimit() * kSpeedLimitFactor;
        if (limit > kLowestSpeedLimit) {
          body->SetSpeedLimit(limit);
        } else {
          body->SetMotionType(hkpMotionType::MOTION_KEYFRAMED);
          body->SetActiveFlag(false);
          ReportWarning(WarningCategory::Havok, "Disabling collision on ref '%s' (%08X).",
                        reference->GetFormEditorID(), reference->GetFormID());
        }
      }
    }
    // The reference takes the body's place; a moving model's root follows it.
    const NiPoint3 now = node->GetWorldTranslate();
    // A position that is still not finite, as when there was no root to reset, must not reach the
    // reference.
    if (IsFinite(now)) {
      reference->SetPosition({now.x, now.y, now.z});
      if (dynamicModel && root != nullptr) {
        // The root takes the body's world position and a node below it gives up its own offset,
        // which would otherwise count twice. With the root at 100 and the node 20 further on, the
        // root moves to 120 and the node to 0, so the body's node stays at 120.
        root->SetTranslate(now);
        if (node != root) node->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
        root->Update(0.0f);
      }
    }
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // While files are loading the cell is left alone, because this call can create cells. The new
    // position has been stored either way.
    if (handler == nullptr || !handler->IsLoadingFiles()) reference->UpdateCellForPosition();
  }
  if ((changed & phxCollisionObject::kChangedRotation) != 0 && !dynamicModel) {
    // Dynamic models are left out: their bodies turn freely, and the reference keeps its own
    // angle.
    reference->SetAngle(AnglesOf(node->GetWorldRotate()));
  }
  // A simulated ragdoll keeps the pose it fell into.
  if (dynamicModel) reference->StoreRagDollPose();
  // The shadow scene takes the 3D again, settled once its body sleeps.
  if (root != nullptr) {
    if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) {
      // Without a rigid body the 3D counts as not settled. Unregistering first keeps the root from
      // being registered twice.
      const bool settled = object->GetRigidBody() != nullptr && !object->GetRigidBody()->IsActive();
      shadow->UnregisterObject(root);
      shadow->RegisterObject(root, !settled);
    }
  }
}

// Decides whether a collision object may enter a world. The result is written only to refuse; in
// the other cases the value the caller put there stands.
void QRNObjectREFR::FilterPhysicsAdd(phxCollisionObject* object, phxWorld::AddFilterResult& result) {
  if (object == nullptr) return;
  // This setting is tested first and applies to all objects, including those that belong to no
  // reference. The body is made fixed as well as kept out.
  if (bPreventHavokAddAll.GetBool()) {
    MakeFixed(object);
    result.m_add = false;
    return;
  }
  if (bPreventHavokAddClutter.GetBool()) {
    const QRNObjectREFR* reference = FindForNode(object->GetSceneObject());
    // An object whose node leads to no reference passes the clutter filter.
    if (reference != nullptr && IsFilteredClutter(reference->GetBaseObject())) {
      MakeFixed(object);
      result.m_add = false;
    }
  }
}
