/*
 * Keeps a scene node and its physics object in step. UpdateFromScene chooses the direction from
 * the flags, the motion type and the sync mode: fixed and keyframed bodies follow the node, while
 * other bodies drive it. Poses cross between the two unit systems in NodeToPhysics and
 * PhysicsToNode, and SetNodeWorldTransform writes a pose to the node only when it differs enough.
 * The remaining code streams the link to the physics object, shows its shape for debugging and
 * applies changes to whole scene trees.
 */
#include "QXHavok/phxNiCollisionObject.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxPhantom.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/SettingT.h"

const NiRTTI phxNiCollisionObject::ms_RTTI("phxNiCollisionObject", &NiCollisionObject::ms_RTTI);

bool phxNiCollisionObject::IsFixedOrKeyframed() const {
  auto* body = NiDynamicCast<phxRigidBody>(GetWorldObject());
  // Anything that is not a rigid body, or has no kit body yet, counts as fixed, so in
  // UpdateFromScene the node leads and physics follows.
  if (body == nullptr || body->GetBody() == nullptr) return true;
  const hkpMotionType motion = body->GetMotionType();
  return motion == hkpMotionType::MOTION_KEYFRAMED || motion == hkpMotionType::MOTION_FIXED;
}

void phxNiCollisionObject::LoadBinary(NiStream& stream) {
  NiCollisionObject::LoadBinary(stream);
  stream.Read(m_flags);
  stream.ReadLinkID();
  // Set whatever the file held: a block saved with this flag clear comes back with it set, and
  // UpdateFromScene syncs nothing without it.
  m_flags |= kSyncOnUpdateFlag;
}

bool phxNiCollisionObject::RegisterStreamables(NiStream& stream) {
  // The linked object is registered as well, so that SaveBinary has an ID to write for it.
  if (phxWorldObject* object = GetWorldObject()) object->RegisterStreamables(stream);
  return NiCollisionObject::RegisterStreamables(stream);
}

void phxNiCollisionObject::SaveBinary(NiStream& stream) {
  NiCollisionObject::SaveBinary(stream);
  // Flags first, then the link: LoadBinary reads them in this order.
  stream.Write(m_flags);
  stream.SaveLinkID(GetWorldObject());
}

bool phxNiCollisionObject::IsEqual(NiObject* other) {
  if (!NiCollisionObject::IsEqual(other)) return false;
  auto* object = static_cast<phxNiCollisionObject*>(other);
  if (object->m_flags != m_flags) return false;
  phxWorldObject* mine = GetWorldObject();
  phxWorldObject* theirs = object->GetWorldObject();
  // Two missing objects are equal; one missing against one present is not.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return mine->IsEqual(theirs);
}

void phxNiCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  MemoryContextTracker memoryContext(66, true, __FILE__, __LINE__);
  NiCollisionObject::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString(
      "phxWorldObject",
      NiFormatViewerString("0x%08llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetWorldObject())))
          .c_str()));
  const struct {
    const char* name;
    uint16_t bit;
  } bits[] = {{"bActive", kActiveFlag},           {"bReset", kResetFlag},   {"bSyncOnUpdate", kSyncOnUpdateFlag},
              {"bAnimTargeted", kAnimTargetedFlag}, {"bNotify", kNotifyFlag}, {"bSetLocal", kSetLocalFlag}};
  for (const auto& bit : bits) strings->push_back(NiGetViewerString(bit.name, (m_flags & bit.bit) != 0));
  strings->push_back(NiGetViewerString("bKeyframe", IsFixedOrKeyframed()));
  const NiAVObject* node = GetSceneObject();
  // Entry (2, 0) is the world z of the node's local x axis, so this is true when that axis points
  // below the horizontal.
  strings->push_back(NiGetViewerString("bFaceDown", node != nullptr && node->GetWorldRotate().GetEntry(2, 0) < 0.0f));
}

// ---- scene updates ----

void phxNiCollisionObject::UpdateFromScene(uint32_t updateFlags) {
  // The flag mirrors bit 0x2000 of this update alone; an update without the bit clears it again.
  m_flags = (updateFlags & 0x2000) != 0 ? uint16_t(m_flags | kUseVelocityFlag) : uint16_t(m_flags & ~kUseVelocityFlag);
  // Mode 1 lets only the node drive physics, mode 2 lets only physics drive the node, and mode 3
  // stops both directions.
  const int32_t mode = t_syncMode;
  if ((m_flags & kSyncOnUpdateFlag) != 0 && mode != 3) {
    // A reset comes before the active flag and ignores the motion type: even a dynamic body is
    // stopped and moved to its node once. In mode 2 the flag stays set, so the reset waits for a
    // later update in another mode.
    if ((m_flags & kResetFlag) != 0) {
      if (mode != 2) {
        ClearVelocities();
        UpdatePhysicsFromNode();
        m_flags &= uint16_t(~kResetFlag);
        return;
      }
    } else if ((m_flags & kActiveFlag) != 0) {
      if (IsFixedOrKeyframed()) {
        if (mode != 2) {
          UpdatePhysicsFromNode();
          return;
        }
      } else if (mode != 1) {
        UpdateNodeFromPhysics();
        return;
      }
    }
  }
  // Reached only when no sync ran above; the node then gets its ordinary scene update.
  if (NiAVObject* node = GetSceneObject()) node->UpdateWorldData();
}

// Tells which parts differ by more than a tolerance: 0.01 on an axis of the position, 0.001 in an
// entry of the rotation matrix. A turn of 0.1 degrees about z changes the sine entries by about
// 0.0017 and counts, while one of 0.05 degrees, about 0.0009, does not. Scale is not compared.
uint32_t phxNiCollisionObject::TransformChange(const NiTransform& from, const NiTransform& to) {
  uint32_t changed = 0;
  const NiPoint3 d = from.m_Translate - to.m_Translate;
  if (std::fabs(d.x) > 0.01f || std::fabs(d.y) > 0.01f || std::fabs(d.z) > 0.01f) changed |= kChangedPosition;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(from.m_Rotate.GetEntry(r, c) - to.m_Rotate.GetEntry(r, c)) > 0.001f) changed |= kChangedRotation;
    }
  }
  return changed;
}

// Undoes the parent's transform to find the local one that gives the wanted world pose. With an
// unrotated parent at x = 10 and scale 2, world x = 14 becomes (14 - 10) * 0.5 = 2. Without a
// parent, the world pose is the local one.
NiTransform phxNiCollisionObject::LocalForWorld(const NiAVObject& node, const NiTransform& world) {
  NiTransform local = world;
  if (const NiNode* parent = node.GetParent()) {
    const NiTransform& above = parent->GetWorldTransform();
    // The transpose serves as the inverse, which holds only while the parent's matrix is a pure
    // rotation; scale is kept apart in m_fScale.
    NiMatrix3 back;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) back.SetEntry(r, c, above.m_Rotate.GetEntry(c, r));
    // A parent scale of 0 is taken as 1 to keep the division below finite.
    const float scale = above.m_fScale != 0.0f ? above.m_fScale : 1.0f;
    local.m_Rotate = back * world.m_Rotate;
    local.m_Translate = (back * (world.m_Translate - above.m_Translate)) * (1.0f / scale);
  }
  // The node keeps its own scale; the one in the given world transform is ignored.
  local.m_fScale = node.GetScale();
  return local;
}

void phxNiCollisionObject::SetNodeWorldTransform(const NiTransform& transform) {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  // Written before the comparison below, so the local pose follows even a change too small for the
  // world transform.
  if ((m_flags & kSetLocalFlag) != 0) {
    const NiTransform local = LocalForWorld(*node, transform);
    node->SetRotate(local.m_Rotate);
    node->SetTranslate(local.m_Translate);
  }
  // The comparison is with the pose last stored in the node, so slow drift is not lost: at 0.004 a
  // call, the third call reaches 0.012 and is written. With s_compareOff set, each call counts as
  // a full change.
  const uint32_t changed =
      s_compareOff ? (kChangedPosition | kChangedRotation) : TransformChange(node->GetWorldTransform(), transform);
  if (changed == 0) return;
  // Starts from the present transform so that the node's world scale survives.
  NiTransform world = node->GetWorldTransform();
  world.m_Rotate = transform.m_Rotate;
  world.m_Translate = transform.m_Translate;
  node->SetWorldTransform(world);
  // Called last, so the callback finds the new pose already in the node.
  if ((m_flags & kNotifyFlag) != 0 && s_notify != nullptr) s_notify(this, changed);
}

phxWorld* phxNiCollisionObject::GetConversionWorld() const {
  phxWorldObject* object = GetWorldObject();
  if (object == nullptr) return nullptr;
  // Box phantoms stand beside the kit world: their wrapper knows the world.
  if (auto* phantom = NiDynamicCast<phxPhantom>(object); phantom != nullptr && phantom->GetWorld() != nullptr)
    return phantom->GetWorld();
  return object->GetKitWorldWrapper();
}

// Uses the conversion of the object's world when it has one and the global functions otherwise.
// PhysicsToNode chooses in the same way, so the two stay a matching pair.
hkTransform phxNiCollisionObject::NodeToPhysics(const NiTransform& transform) const {
  if (const phxWorld* world = GetConversionWorld())
    return world->ToPhysicsTransform(transform);
  hkTransform out;
  ConvertTransformToPhysics(out, transform);
  return out;
}

// A kit transform carries no scale, so the caller supplies the one to put in the result.
NiTransform phxNiCollisionObject::PhysicsToNode(const hkTransform& transform, float scale) const {
  if (const phxWorld* world = GetConversionWorld())
    return world->FromPhysicsTransform(transform, scale);
  NiTransform out;
  ConvertRotationFromPhysics(out.m_Rotate, transform.m_rotation);
  ConvertPhysicsToWorldUnits(out.m_Translate, transform.m_translation);
  out.m_fScale = scale;
  return out;
}

// ---- debug display ----

namespace {

// The display's geometry draws through the effect shader, in its vertex colours.
void AssignDisplayShaders(NiAVObject* object) {
  if (NiGeometry* geometry = object->IsGeometry()) {
    QXEffectShaderStep::AssignEffectShader(geometry);
    return;
  }
  // Goes down through the whole subtree; empty child slots are passed over.
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) AssignDisplayShaders(child);
  }
}

// Only a NiNode can hold children, so a leaf's display goes under its parent. The result is null
// for a leaf without one.
NiNode* DisplayParentOf(NiAVObject* node) {
  if (node == nullptr) return nullptr;
  if (NiNode* own = node->IsNode()) return own;
  return node->GetParent();
}

}  // namespace

NiPointer<NiNode> phxNiCollisionObject::MakeDebugDisplayNode(phxWorldObject* object, NiNode* parent) {
  MemoryContextTracker memoryContext(66, true, __FILE__, __LINE__);
  if (object == nullptr) return nullptr;
  NiPointer<NiNode> node = new NiNode();
  // SetDebugDisplay finds the display by this name when it takes it away.
  node->SetName(kDebugDisplayNodeName);
  // The shapes are sized in the physics object's frame: the parent's scale is taken out again.
  if (parent != nullptr && parent->GetWorldScale() != 0.0f) node->SetScale(1.0f / parent->GetWorldScale());
  // When the object builds nothing, the smart pointer releases the new node on return.
  if (object->BuildDebugDisplay(node) == nullptr) return nullptr;
  AssignDisplayShaders(node);
  QXEffectShaderStep::PrepareObject(node);
  node->SetFlags(node->GetFlags() | phxWorld::kEditorGeometryFlag);
  return node;
}

void phxNiCollisionObject::SetDebugDisplay(bool show) {
  MemoryContextTracker memoryContext(66, true, __FILE__, __LINE__);
  NiNode* parent = DisplayParentOf(GetSceneObject());
  phxWorldObject* object = GetWorldObject();
  if (show) {
    // The flag guards against a second display when show is asked for twice.
    if ((m_flags & kDebugDisplayFlag) != 0 || object == nullptr) return;
    // Ground is left out, and its flag stays clear.
    if (phxCollisionFilter::LayerOf(object->GetCollisionFilterInfo()) == kGroundLayer) return;
    NiPointer<NiNode> node = MakeDebugDisplayNode(object, parent);
    if (node != nullptr && parent != nullptr) {
      parent->AttachChild(node);
      // Brings the new subtree's world transforms up to date under its parent.
      node->Update(0.0f);
    }
    // Set even if no node was made or attached, so the build is not tried again until the display
    // has been hidden.
    m_flags |= kDebugDisplayFlag;
    return;
  }
  if ((m_flags & kDebugDisplayFlag) == 0) return;
  if (object != nullptr) object->ForwardShapeQuery();
  if (parent != nullptr) {
    const NiFixedString name(kDebugDisplayNodeName);
    // Collected first and detached afterwards, because detaching during the walk would change the
    // child array being indexed. The smart pointers keep each display alive until the loop is
    // done.
    std::vector<NiAVObjectPtr> displays;
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      NiAVObject* child = parent->GetAt(i);
      // The search covers the child's whole subtree, so a display may sit deeper; that is why it
      // is detached from its own parent below.
      if (NiAVObject* display = child != nullptr ? child->GetObjectByName(name) : nullptr) displays.push_back(display);
    }
    for (NiAVObject* display : displays) {
      if (display->GetParent() != nullptr) display->GetParent()->DetachChild(display);
    }
  }
  m_flags &= uint16_t(~kDebugDisplayFlag);
}

// ---- names and trees ----

namespace {
SettingT<INISettingCollection> bWONameSync(true, "bWONameSync:Havok");

// Visits a node's own collision object before those of its children and skips collision objects of
// other types. The callable is passed down as an lvalue, so one instance serves the whole tree.
template <class Visit>
void ForEachCollisionObject(NiAVObject* node, Visit&& visit) {
  if (node == nullptr) return;
  if (auto* collision = NiDynamicCast<phxNiCollisionObject>(node->GetCollisionObject())) visit(collision);
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ForEachCollisionObject(parent->GetAt(i), visit);
  }
}
}  // namespace

void phxNiCollisionObject::SetSceneObject(NiAVObject* node) {
  NiCollisionObject::SetSceneObject(node);
  // Must follow the base call, since SyncName reads the node just set.
  SyncName();
}

void phxNiCollisionObject::SyncName() {
  if (!bWONameSync.GetBool()) return;
  NiAVObject* node = GetSceneObject();
  phxWorldObject* object = GetWorldObject();
  // The name is copied only once both ends of the link exist.
  if (node == nullptr || object == nullptr) return;
  object->SetKitName(node->GetName());
}

void phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType motion, NiAVObject* node, bool activate) {
  ForEachCollisionObject(node, [&](phxNiCollisionObject* object) { object->SetMotionType(motion, nullptr, activate); });
}

// Unlike ForEachCollisionObject, this makes no type check: collision objects of every kind are
// removed from the node and all below it.
void phxNiCollisionObject::RemoveCollisionInTree(NiAVObject* node) {
  if (node == nullptr) return;
  if (node->GetCollisionObject() != nullptr) node->SetCollisionObject(nullptr);
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) RemoveCollisionInTree(parent->GetAt(i));
  }
}

// Affects this node alone, not its children. A null node, another type of collision object or a
// missing physics object makes it do nothing.
void phxNiCollisionObject::SetNodeCollisionEnabled(NiAVObject* node, bool enabled) {
  auto* collision = node != nullptr ? NiDynamicCast<phxNiCollisionObject>(node->GetCollisionObject()) : nullptr;
  if (phxWorldObject* object = collision != nullptr ? collision->GetWorldObject() : nullptr)
    object->SetCollisionEnabled(enabled);
}
