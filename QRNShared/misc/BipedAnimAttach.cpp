// BipedAnim: loading the objects' models, attaching them to the skeleton
// (skinned geometry bound to its bones, other parts at their parent nodes)
// and taking them away again.

#include "QRNShared/misc/BipedAnim.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXBodyMorph.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/SettingT.h"
#include "QRNShared/FileIO/ModelTests.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QXCore/QXAssert.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxNiCollisionObject.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXXFlags.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXMain/QXTextureDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

// Read by both QueueModels and MorphByWeight, so that the twin model is queued under the same
// setting that later blends it.
SettingT<INISettingCollection> bUseBodyMorphs(true, "bUseBodyMorphs:General");
// What the shader preparation updates of a weight-morphed part's copy: every vertex stream.
constexpr uint32_t kMorphedPartUpdateMask = 63;

namespace {

// The fixed node names the attaching uses.
constexpr uint32_t kParentNodeName = 17;  // "Prn"
constexpr uint32_t kSkinAttachmentName = 66;  // "SkinAttachment"
constexpr uint32_t kBackpackName = 60;        // "Backpack"
constexpr uint32_t kScabbardName = 69;        // "Scb"
constexpr uint32_t kWeaponSpeedVariable = 105;  // "weaponSpeedMult"
// The biped's and the carried lights' memory contexts.
constexpr int kBipedMemoryContext = 55;
constexpr int kLightMemoryContext = 99;
// The fade multiplier type of a part's fade node.
constexpr uint32_t kPartFadeMultType = 7;

const char* FixedName(uint32_t index) { return FixedStrings::GetSingleton().Get(index).c_str(); }

// Stops at the first geometry with a skin instance. One skinned shape anywhere below is enough to
// make DressPart treat the whole part as skinned.
bool HasSkinnedGeometry(NiAVObject* object) {
  if (object == nullptr) return false;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) return geometry->GetSkinInstance() != nullptr;
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
      if (HasSkinnedGeometry(node->GetAt(i))) return true;
    }
  }
  return false;
}

// The twin of a weight-morphed model path: the fifth character from the end
// "1" marks the heavy model (its twin has "0" there), anything else the light
// one (its twin has "1"). False for a path too short to carry the mark.
bool MakeWeightTwinPath(const char* path, std::string& twin, bool& loadedIsHeavy) {
  const size_t length = path != nullptr ? std::strlen(path) : 0;
  // Guards the index below: with fewer than five characters, length - 5 would wrap around as an
  // unsigned value.
  if (length < 5) return false;
  twin = path;
  // For "body_1.nif" the length is 10 and character 5 is '1', so the loaded model is the heavy one
  // and the twin is "body_0.nif". A path with any other character there gets '1' written over it.
  loadedIsHeavy = twin[length - 5] == '1';
  twin[length - 5] = loadedIsHeavy ? '0' : '1';
  return true;
}

// Null comes back for a null model, a failed clone and a clone that is not a scene object, so
// callers need one test for all three.
NiAVObjectPtr CloneOf(NiAVObject* model) {
  if (model == nullptr) return nullptr;
  NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
  return NiAVObjectPtr(copy != nullptr ? copy->IsAVObject() : nullptr);
}

// A direct child of object of the given name, or null.
NiAVObject* BipedChildNamed(NiAVObject* object, const char* name) {
  NiNode* node = object != nullptr ? object->IsNode() : nullptr;
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    // Unnamed children are common (a part's bare geometry).
    const char* childName = child != nullptr ? child->GetName().c_str() : nullptr;
    if (childName != nullptr && std::strcmp(childName, name) == 0) return child;
  }
  return nullptr;
}

// Moves a node's children to the front of its child array, in order, and drops the empty slots.
void BipedCompactChildren(NiAVObject* object) {
  // An object that is not a node has no child array and is left alone.
  NiNode* node = object != nullptr ? object->IsNode() : nullptr;
  if (node == nullptr) return;
  std::vector<NiAVObjectPtr> children;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    // The vector's smart pointers hold the children while they have no parent; detaching could
    // otherwise release the last reference.
    if (node->GetAt(i) != nullptr) children.emplace_back(node->DetachChildAt(i));
  }
  // Trimming happens while the array is empty, so the children attached next fill it from the
  // start without gaps.
  node->TrimChildArray();
  for (const NiAVObjectPtr& child : children) node->AttachChild(child);
}

// The object counts as below itself, which AttachLoadedPart and EndPendingParts rely on when the
// biped's root is itself the actor's 3D.
bool BipedIsBelow(const NiAVObject* object, const NiAVObject* ancestor) {
  for (; object != nullptr; object = object->GetParent()) {
    if (object == ancestor) return true;
  }
  return false;
}

NiAVObject* TopOf(NiAVObject* object) {
  while (object != nullptr && object->GetParent() != nullptr) object = object->GetParent();
  return object;
}

void SetName(NiAVObject* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetName(NiAVObject* object, const char* format, ...) {
  char name[512];
  va_list arguments;
  va_start(arguments, format);
  // Names are cut to 511 characters plus the terminator, so long editor IDs shorten the name
  // rather than overrun the buffer.
  std::vsnprintf(name, sizeof(name), format, arguments);
  va_end(arguments);
  object->SetName(NiFixedString(name));
}

}  // namespace

// Undoes what attaching set up: collision leaves the physics world, the object leaves the shadow
// scene, and last it leaves its parent. An actor without a cell or physics world skips the first
// step, but the part is still detached.
void BipedAnim::DetachFromWorld(const QRNObjectREFR* actor, NiAVObject* part3D) {
  if (part3D == nullptr) return;
  // Detaching can drop the parent's reference, which may be the last one, so the part is held
  // until the end.
  NiAVObjectPtr hold(part3D);
  QRNObjectCELL* cell = actor != nullptr ? actor->GetParentCell() : nullptr;
  if (phxWorld* world = cell != nullptr ? cell->GetPhysicsWorld() : nullptr) {
    QXSpinLockGuard lock(&QRN::GetPhysicsLock());
    world->RemoveNodeCollision(part3D);
  }
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->UnregisterObject(part3D);
  if (NiNode* parent = part3D->GetParent()) parent->DetachChild(part3D);
}

// Takes down the 3D and graph of one object, live or buffered. With clearForms false the item,
// addon and part stay, so AttachAll can build the same object again; newPart is then ignored.
void BipedAnim::RemovePart(BipedObject& object, bool clearForms, QRNModel* newPart) {
  QRNObjectREFR* actor = GetActor();
  if (object.m_3D != nullptr) {
    // Master particle markers stay culled until the part is shown again.
    QRNObjectREFR::MarkAddonNodes(object.m_3D);
    QXTempEffectWeaponBlood::ClearEffectForWeapon(object.m_3D);
    // A torch's scene light goes out with it.
    if (actor != nullptr && BipedIsBelow(actor->GetLight(), object.m_3D)) actor->ReleaseLight();
    // The clean-up above needs the 3D still in m_3D, so the pointer is cleared after the detach.
    DetachFromWorld(actor, object.m_3D);
    object.m_3D = nullptr;
    object.m_skinned = false;
  }
  if (object.m_graph != nullptr) {
    if (actor != nullptr) object.m_graph->RemoveAsDependentOf(actor);
    object.m_graph = nullptr;
  }
  if (!clearForms) return;
  object.m_item = nullptr;
  object.m_addon = nullptr;
  object.m_part = newPart;
}

// Does nothing while s_bulkRemoval is set or for an index out of range, so callers cannot take its
// return as proof that the slot is empty.
void BipedAnim::RemoveObject(uint32_t index, bool clearForms, QRNModel* newPart) {
  if (s_bulkRemoval || index >= kObjectCount) return;
  RemovePart(m_objects[index], clearForms, newPart);
}

// Clears every object showing the given model, which is how an armour spread over several slots
// goes in one step. A null part is refused because it would match each empty slot.
void BipedAnim::RemoveObjectsWithPart(const QRNModel* part) {
  if (s_bulkRemoval || part == nullptr) return;
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    // The argument is a pointer copied by value, so clearing m_part in the matching object, even
    // the one the caller read it from, does not disturb the remaining comparisons.
    if (m_objects[i].m_part == part) RemoveObject(i, true, nullptr);
  }
}

// Drops all 3D and graphs but keeps the forms, so a later AttachAll can rebuild them. Under
// s_bulkRemoval the live objects are left alone and only the buffered ones are taken down.
void BipedAnim::RemoveAllParts() {
  QXSpinLockGuard lock(&s_lock);
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    if (!s_bulkRemoval) RemovePart(m_objects[i], false, nullptr);
    RemovePart(m_buffered[i], false, nullptr);
  }
}

// Brings the skeleton in line with the forms in m_objects, using m_buffered as the record of what
// was shown before. For each index the old 3D is either moved over or removed before anything new
// is loaded, and the buffered entry ends up reset. Without an actor or root nothing happens.
void BipedAnim::AttachAll() {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || m_root == nullptr) return;
  // Keeps this object alive through the loading and attaching below, should another holder let go
  // of it meanwhile.
  BipedAnimPtr hold(this);
  const int32_t otherHand = OtherHandIndex(actor);
  const float weight = actor->GetWeight();
  // Taken once, before the loop. Buffered 3D whose topmost parent differs belongs to another scene
  // tree and cannot be reused.
  NiAVObject* skeletonTop = TopOf(m_root);
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    BipedObject& object = m_objects[i];
    BipedObject& buffered = m_buffered[i];
    // 1. Unchanged: the 3D shown before stays (when it is still on this skeleton).
    if (object.m_part != nullptr && buffered.m_3D != nullptr && buffered.m_3D->GetParent() != nullptr &&
        TopOf(buffered.m_3D) == skeletonTop && buffered.m_part == object.m_part && buffered.m_item == object.m_item) {
      // Written into the buffered entry first because the copy that follows would otherwise bring
      // back the skin texture of the earlier set-up.
      buffered.m_skinTexture = object.m_skinTexture;
      object.Copy(buffered);
      buffered.Reset();
      // The part itself is unchanged, but its partitions depend on the models in the other slots,
      // and those may have changed.
      if (object.m_skinned) UpdatePartitions(object.m_3D, i, false);
      continue;
    }
    // 2. A graph made for the same weapon before its 3D came stays with it.
    if (buffered.m_3D != nullptr) {
      // The old 3D did not pass the test above, so it leaves the world before its replacement is
      // loaded.
      RemovePart(buffered, true, nullptr);
    } else if (buffered.m_graph != nullptr && object.m_graph == nullptr && buffered.m_part == object.m_part &&
               buffered.m_item == object.m_item) {
      // The next line resets the buffered entry, so the graph has to be taken over before that.
      object.m_graph = buffered.m_graph;
    }
    buffered.Reset();
    // There is nothing to load for an empty slot, and a slot that already has its 3D must not get
    // a second one.
    if (object.m_item == nullptr || object.m_3D != nullptr) continue;
    // 3. A part a character task has loaded is handed over after this.
    if ((m_pendingParts >> i & 1u) != 0) continue;
    switch (object.m_item->GetFormType()) {
      case kFormTypeWEAP:
        AttachWeapon(object.m_item, int32_t(i) == otherHand, *actor);
        break;
      case kFormTypeLIGH:
        AttachTorch(object.m_item, int32_t(i) == otherHand, *actor);
        break;
      case kFormTypeAMMO:
        // Ammunition is attached at its one fixed index; in any other object it is ignored.
        if (i == kAmmoObject) AttachQuiver(object.m_item, *actor);
        break;
      case kFormTypeARMO:
        // Slots whose item is an ARMA fall to the default case instead: they are claimed by an
        // addon outside the armour's own mask and load no model.
        AttachArmorPart(i, *actor, weight);
        break;
      default:
        break;
    }
  }
  m_root->UpdateWorldData();
  // While parts are pending the comparison would be incomplete; EndPendingParts makes the check or
  // calls this method again once they are in.
  if (m_pendingParts == 0) ReportDuplicateGeometry(*actor);
}

void BipedAnim::ReportDuplicateGeometry(const QRNObjectREFR& actor) const {
  // An armour claiming two slots that one addon covers shows its geometry twice.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const BipedObject& first = m_objects[i];
    if (first.m_3D == nullptr || first.m_part == nullptr) continue;
    // Starting at i + 1 compares each pair once. Slots 2 and 7 showing the same item, addon and
    // part are reported once, as 32 and 37.
    for (uint32_t j = i + 1; j < kSlotCount; ++j) {
      const BipedObject& second = m_objects[j];
      if (second.m_3D == nullptr || second.m_item != first.m_item ||
          second.m_addon != first.m_addon || second.m_part != first.m_part) {
        continue;
      }
      ReportWarning(WarningCategory::MasterFile,
                    "Actor '%s' is wearing the geometry '%s' twice from object '%s' in slot %d and %d.",
                    actor.GetFormEditorID(), first.m_part->GetModelPath(),
                    first.m_item != nullptr ? first.m_item->GetFormEditorID() : "", int(i + 30), int(j + 30));
    }
  }
}

// Loads the shared model and returns a prepared copy of it, leaving the shared one unchanged. Null
// means no path, a failed request or a failed clone, and m_model then keeps its earlier value.
NiAVObjectPtr BipedAnim::LoadPartModel(BipedObject& object, bool carried) {
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
  if (path == nullptr || path[0] == '\0') return nullptr;
  NiPointer<NiNode> model;
  if (!QRNModelDB::RequestModel(object.m_item, path, model) || model == nullptr) return nullptr;
  NiAVObjectPtr clone = CloneOf(model);
  if (clone == nullptr) return nullptr;
  PreparePartCopy(object, clone, carried);
  // The original is remembered because later steps read it: AttachToParentNode looks there for the
  // "Prn" string, AttachModelLights for the flags, and MorphByWeight uses it as one end of the
  // blend.
  object.m_model = model;
  return clone;
}

void BipedAnim::PreparePartCopy(const BipedObject& object, NiAVObject* copy, bool carried) {
  auto* swap = object.m_part != nullptr ? dynamic_cast<QRNModelTextureSwap*>(object.m_part->GetAsTextureSwap()) : nullptr;
  // Swaps are applied to the copy, since the loaded model may serve other users of the same path.
  if (swap != nullptr) swap->ApplyTextureSwaps(copy);
  if (carried) {
    // A carried part keeps only its graph, behaviour and model-flag extra data.
    std::vector<NiPointer<NiExtraData>> kept;
    for (const char* name : {"DVPG", "BGED", "QXX"}) {
      if (NiExtraData* extra = copy->FindExtraData(NiFixedString(name))) kept.emplace_back(extra);
    }
    // Clearing would free the three wanted entries if the vector did not hold them. "Prn" is not
    // among them, which is why AttachToParentNode searches the loaded model before the copy.
    copy->RemoveAllExtraData();
    for (const NiPointer<NiExtraData>& extra : kept) copy->AddExtraData(extra);
  }
  if (auto* fade = NiDynamicCast<QXFadeNode>(copy)) fade->SetMultType(kPartFadeMultType);
  // The model root's own placement is dropped, so the part's position comes from the node it is
  // attached to.
  copy->SetLocalTransform(NiTransform());
  copy->SetScale(1.0f);
}

// Loading sets m_model, which DressPart depends on, so the load must come first. Null morphs let
// AttachSkinnedPart look up head morphs itself.
void BipedAnim::AttachArmorPart(uint32_t index, QRNObjectREFR& actor, float weight) {
  NiAVObjectPtr part3D = LoadPartModel(m_objects[index], false);
  if (part3D != nullptr) DressPart(index, actor, weight, part3D, nullptr, true);
}

// Shared last stage for worn parts, whether loaded here or handed over by a task: blend by weight,
// attach by skin or parent node, name, light, prepare for the shaders and create the graph. False
// means the weight twin could not be loaded; nothing is attached then and m_3D is not set.
bool BipedAnim::DressPart(uint32_t index, QRNObjectREFR& actor, float weight, NiAVObjectPtr part3D,
                          const QXFaceGenMorphData* morphs, bool fullName) {
  MemoryContextTracker context(kBipedMemoryContext, true, __FILE__, __LINE__);
  BipedObject& object = m_objects[index];
  // Serves purely for the address comparison below. Both callers hold their own pointer to the
  // loaded copy, so its address cannot be reused by the morphed one.
  const NiAVObject* loaded = part3D;
  if (!MorphByWeight(object, actor, weight, part3D)) {
    // Dropped so that the object does not keep a model for a part that was never attached.
    object.m_model = nullptr;
    return false;
  }
  // A weight-morphed copy has vertex data of its own for the shaders to take up whole.
  const uint32_t updateMask = part3D != loaded ? kMorphedPartUpdateMask : 0u;
  // The part takes the fade node of the actor's 3D, so it fades together with the actor rather
  // than by itself.
  if (QXFadeNode* fade = QXFadeNode::FindFadeNode(actor.Get3D())) QXShaderProperty::SetFadeNodeOnSubtree(part3D, fade);
  part3D->SetAppCulled(false);
  // Keyframed bodies follow the animated node; dynamic ones would be moved by the simulation
  // instead.
  phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_KEYFRAMED, part3D, true);
  if (auto* fade = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(part3D))) fade->SetMultType(kPartFadeMultType);
  // False means there is no skinned geometry, so the part needs a single parent node. A head part
  // first gets vertex data of its own, because morphs would otherwise change data shared with
  // other copies.
  if (!AttachSkinnedPart(part3D, index, actor, morphs)) {
    if (IsHeadPart(object.m_part)) PrepareHeadPart(part3D, index);
    AttachToParentNode(object.m_model, part3D, int32_t(index), actor);
  }
  const QRNForm* item = object.m_item;
  const char* itemID = item != nullptr ? item->GetFormEditorID() : "";
  const uint32_t itemFormID = item != nullptr ? item->GetFormID() : 0u;
  // The part is renamed after attaching, since the warnings raised there print the name the model
  // came with. In the long form a weight of 25 ends the name with "[25%]".
  if (fullName) {
    const int32_t sex = QRNNPC::GetSex(actor.GetBaseObject());
    const QRNForm* addon = object.m_addon;
    SetName(part3D, "%s (%08X)[%d]/%s (%08X) [%2.0f%%]", addon != nullptr ? addon->GetFormEditorID() : "",
            addon != nullptr ? addon->GetFormID() : 0u, sex, itemID, itemFormID, weight);
  } else {
    SetName(part3D, "%s (%08X)", itemID, itemFormID);
  }
  AttachModelLights(object.m_model, part3D, int32_t(index), actor);
  // Catches an unskinned part for which AttachToParentNode found no place; it hangs from the root
  // rather than being lost.
  if (!object.m_skinned && part3D->GetParent() == nullptr) m_root->AttachChild(part3D);
  QXShaderManager::PrepareObject(part3D, 0, updateMask);
  // Must be set before the graph is created, because CreateWeaponAnimationGraph binds the graph to
  // m_3D and gives up without it.
  object.m_3D = part3D;
  CreatePartGraph(index, actor);
  return true;
}

void BipedAnim::CreatePartGraph(uint32_t index, QRNObjectREFR& actor) {
  // A weapon with a graph of its own swings at its speed.
  const BipedObject& object = m_objects[index];
  if (CreateWeaponAnimationGraph(index, &actor) && object.m_item != nullptr &&
      object.m_item->GetFormType() == kFormTypeWEAP) {
    // The form type was tested just above, which makes the cast valid. The speed is set when the
    // graph was created in this call, not when an existing graph was merely bound again.
    const float speed = static_cast<const QRNObjectWEAP*>(object.m_item)->GetWeaponData().m_speed;
    object.m_graph->SetGraphVariableFloat(FixedName(kWeaponSpeedVariable), speed);
  }
}

bool BipedAnim::IsHeadPart(const QRNModel* part) { return part != nullptr && (part->GetModelFlags() & 0x1u) != 0; }

// Attaches a part through its skin and returns true, or returns false so that DressPart uses a
// parent node instead. Textures, bones and partitions are settled before the part is attached, so
// it enters the scene complete.
bool BipedAnim::AttachSkinnedPart(NiAVObject* part3D, uint32_t index, const QRNObjectREFR& actor,
                                  const QXFaceGenMorphData* morphs) {
  BipedObject& object = m_objects[index];
  // Stored before the root test because DressPart and AttachAll read m_skinned afterwards,
  // whatever this method returns.
  object.m_skinned = HasSkinnedGeometry(part3D);
  if (!object.m_skinned || m_root == nullptr) return false;
  // A race of several named body slots dismembers its armour: every skin needs its partitions.
  const auto* npc = dynamic_cast<const QRNNPC*>(actor.GetBaseObject());
  const auto* race = npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : "";
  // With one named slot or none, the check is skipped and ordinary skins are accepted silently.
  if (race != nullptr && race->CountBipedObjectNames() > 1) CheckDismemberableSkins(part3D, path);
  // A head part's FaceGen morphs change its vertices: its geometry gets data and skin of its own.
  QXFaceGenModelPtr holder;
  // Morphs handed in by a finished load are used as they are. The holder lives to the end of this
  // method, at least as long as the pointer taken from it.
  if (morphs == nullptr && IsHeadPart(object.m_part)) morphs = LoadHeadMorphs(index, holder);
  // Comes before the bones are bound: binding rewrites the skin instance, and it should rewrite
  // the part's own one.
  if (morphs != nullptr && npc != nullptr) OwnSkinnedGeometry(part3D);
  ApplySkinTextures(part3D, index);
  BindSkinnedGeometry(part3D, part3D, actor);
  UpdatePartitions(part3D, index, false);
  SkinAttachParent()->AttachChild(part3D);
  return true;
}

// Replaces geometry data, skin instance and skin partition with clones, going down through all
// child nodes. Geometry lacking either data or skin is left as it is.
void BipedAnim::OwnSkinnedGeometry(NiAVObject* object) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiSkinInstance* skin = geometry->GetSkinInstance();
    if (geometry->GetModelData() == nullptr || skin == nullptr) return;
    NiPointer<NiObject> data(geometry->GetModelData()->CloneWithDefaultProcess());
    NiPointer<NiObject> ownSkin(skin->CloneWithDefaultProcess());
    auto* newSkin = NiDynamicCast<NiSkinInstance>(static_cast<NiObject*>(ownSkin));
    // The partition is cloned separately and put into the new skin, so that the new skin does not
    // go on using the partition of the old one.
    if (newSkin != nullptr && skin->GetSkinPartition() != nullptr) {
      NiPointer<NiObject> partition(skin->GetSkinPartition()->CloneWithDefaultProcess());
      newSkin->SetSkinPartition(NiDynamicCast<NiSkinPartition>(static_cast<NiObject*>(partition)));
    }
    // A failed clone leaves the existing data or skin in place, so the geometry stays usable
    // though still shared.
    if (auto* newData = NiDynamicCast<NiGeometryData>(static_cast<NiObject*>(data))) geometry->SetModelData(newData);
    if (newSkin != nullptr) geometry->SetSkinInstance(newSkin);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) OwnSkinnedGeometry(node->GetAt(i));
  }
}

// Returns null when the object has no model path or the manager finds no morph data, which callers
// take as "no morphs". The caller supplies the holder and must keep it as long as it uses the
// result. The s_lock taken here is the one RemoveAllParts holds.
const QXFaceGenMorphData* BipedAnim::LoadHeadMorphs(uint32_t index, QXFaceGenModelPtr& holder) {
  QXSpinLockGuard lock(&s_lock);
  const BipedObject& object = GetObject(index);
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
  if (path == nullptr || path[0] == '\0') return nullptr;
  // The manager reads "Meshes\\" + the path.
  return QXFaceGenManager::GetMorphData(path, holder);
}

// The unskinned counterpart of OwnSkinnedGeometry. Without morph data nobody will move the
// vertices, so the shared data can stay.
void BipedAnim::PrepareHeadPart(NiAVObject* part3D, uint32_t index) {
  QXFaceGenModelPtr holder;
  if (part3D == nullptr || LoadHeadMorphs(index, holder) == nullptr) return;
  NiNode* node = part3D->IsNode();
  // A part that is not a node is itself the geometry.
  if (node == nullptr) {
    OwnGeometryData(part3D);
    return;
  }
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    // Looks at direct children alone: a nested node is reported and skipped, so geometry beneath
    // it keeps sharing its data. m_part cannot be null here, since morph data was found through
    // its path.
    if (NiDynamicCast<NiGeometry>(child) == nullptr) {
      ReportWarning(WarningCategory::FaceGen, "NIF contains non-geometry at root: '%s'", m_objects[index].m_part->GetModelPath());
      continue;
    }
    OwnGeometryData(child);
  }
}

// Clones just the vertex data. An object that is not geometry, or has no data, passes through
// untouched.
void BipedAnim::OwnGeometryData(NiAVObject* object) {
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  if (geometry == nullptr || geometry->GetModelData() == nullptr) return;
  NiPointer<NiObject> data(geometry->GetModelData()->CloneWithDefaultProcess());
  if (auto* newData = NiDynamicCast<NiGeometryData>(static_cast<NiObject*>(data))) geometry->SetModelData(newData);
}

// True means "carry on with part3D", whether it was replaced or not. False is returned solely when
// a needed twin fails to load, and part3D is then null.
bool BipedAnim::MorphByWeight(BipedObject& object, const QRNObjectREFR& actor, float weight, NiAVObjectPtr& part3D) {
  if (!bUseBodyMorphs.GetBool() || object.m_addon == nullptr || object.m_model == nullptr) return true;
  const uint32_t sex = QRNNPC::GetSex(actor.GetBaseObject()) == 1 ? 1u : 0u;
  // With one variant or none there is no second model to blend with, so the loaded copy is used as
  // it is.
  if (object.m_addon->GetAddonData().m_weightVariantCount[sex] <= 1) return true;
  const char* path = object.m_part->GetModelPath();
  std::string twinPath;
  bool loadedIsHeavy = false;
  if (!MakeWeightTwinPath(path, twinPath, loadedIsHeavy)) return true;
  // The twin is demanded without the error marker, so a missing file fails.
  char full[QXModelDB::kMaxPath];
  QRNModelDB::MakeMeshesPath(twinPath.c_str(), full, sizeof(full));
  QXModelDB::Parameters parameters = QRNModelDB::GetRequestParameters();
  parameters.m_useErrorMarker = false;
  NiPointer<NiNode> twin;
  if (QXModelDB::Demand(full, twin, parameters) != QXResource::kResultSuccess || twin == nullptr) {
    ReportWarning(WarningCategory::Models, "Problem loading body part for weight morphing '%s'", twinPath.c_str());
    part3D = nullptr;
    return false;
  }
  // Either end may be the one already loaded, so the two are sorted first and the blend below can
  // always run from light to heavy.
  NiAVObject* light = loadedIsHeavy ? static_cast<NiAVObject*>(twin) : static_cast<NiAVObject*>(object.m_model);
  NiAVObject* heavy = loadedIsHeavy ? static_cast<NiAVObject*>(object.m_model) : static_cast<NiAVObject*>(twin);
  // Weight runs from 0 to 100. At 25, w is 0.25 and the morph is called with 0.75; at 0 the light
  // model is copied, at 100 the heavy one.
  const float w = weight / 100.0f;
  NiAVObjectPtr morphed;
  if (w > 0.0f && w < 1.0f) {
    // Between the two: the light copy moved towards the heavy model.
    QXBodyMorph::CloneWithBodyMorph(light, heavy, 1.0f - w, morphed);
  } else {
    // At or beyond either end no blending is needed, so values below 0 or above 100 simply give
    // the light or the heavy model.
    morphed = CloneOf(w >= 1.0f ? heavy : light);
  }
  // If the blend or clone gives nothing, the part keeps the unblended copy it came with.
  if (morphed == nullptr) return true;
  // The morphed copy was made from the unprepared models, so the swaps and the transform reset
  // that PreparePartCopy gave the first copy have to be repeated.
  if (auto* swap = object.m_part->GetAsTextureSwap()) {
    if (auto* textures = dynamic_cast<QRNModelTextureSwap*>(swap)) textures->ApplyTextureSwaps(morphed);
  }
  morphed->SetLocalTransform(NiTransform());
  morphed->SetScale(1.0f);
  part3D = morphed;
  return true;
}

// Picks where skinned parts hang: the named node if the skeleton has one, else a node above the
// root. It never returns null as long as m_root is set, which AttachSkinnedPart has tested.
NiNode* BipedAnim::SkinAttachParent() const {
  auto* named = NiDynamicCast<NiNode>(m_root->GetObjectByName(NiFixedString(FixedName(kSkinAttachmentName))));
  if (named != nullptr) return named;
  NiNode* parent = m_root->GetParent();
  if (parent == nullptr) return m_root;
  // A parent that is not a fade node is passed over in favour of its own parent; if it has none,
  // it is used after all.
  if (NiDynamicCast<QXFadeNode>(parent) == nullptr && parent->GetParent() != nullptr) return parent->GetParent();
  return parent;
}

// Redirects the skin of every geometry below object from the model's own bones to the actor's
// skeleton, so the skeleton's movement deforms the part. part3D and actor serve the warnings.
void BipedAnim::BindSkinnedGeometry(NiAVObject* object, NiAVObject* part3D, const QRNObjectREFR& actor) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiSkinInstance* skin = geometry->GetSkinInstance();
    if (skin == nullptr) return;
    // Each bone becomes the skeleton's node of its name; one the skeleton
    // lacks is reported and hung under the root.
    std::vector<NiAVObject*> bones;
    for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
      // The new list keeps the order and length of the old one, because vertex weights refer to
      // bones by position. A null entry therefore stays in place as null.
      NiAVObject* bone = skin->GetBone(i);
      NiAVObject* own = bone != nullptr ? m_root->GetObjectByName(bone->GetName()) : nullptr;
      if (bone != nullptr && own == nullptr) {
        const char* boneName = bone->GetName().c_str();
        const char* partName = part3D->GetName().c_str();
        // Ignoring case, a part name that starts with the bone's name points to vertices skinned
        // to the part itself: "Boots:0" with a bone "boots" gives the first message.
        if (strncasecmp(partName, boneName, std::strlen(boneName)) == 0) {
          ReportWarning(WarningCategory::Models,
                        "Bone '%s' not found for part '%s->%s'.\r\nMake sure all the vertices are skinned to a bone in Max.",
                        boneName, part3D->GetParent() != nullptr ? part3D->GetParent()->GetName().c_str() : "NULL",
                        partName);
        } else {
          const QRNForm* base = actor.GetBaseObject();
          const NiNode* rootParent = m_root->GetParent();
          ReportWarning(WarningCategory::Models, "Bone '%s' not found for part '%s'.\r\nRequested by '%s' model '%s'.",
                        boneName, partName, base != nullptr ? base->GetFullName() : "",
                        rootParent != nullptr ? rootParent->GetName().c_str() : "NULL");
        }
        // A bone that already has a parent stays where it is; hanging it under the root would tear
        // it out of its tree.
        if (bone->GetParent() == nullptr) m_root->AttachChild(bone);
        own = bone;
      }
      bones.push_back(own != nullptr ? own : bone);
    }
    skin->SetBones(std::move(bones));
    skin->SetRootParent(m_root);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) BindSkinnedGeometry(node->GetAt(i), part3D, actor);
  }
}

// Works from the flags on the loaded model. If the model has none, no light is created either,
// even for a LIGH item.
void BipedAnim::AttachModelLights(NiAVObject* model, NiAVObject* part3D, int32_t index, QRNObjectREFR& actor) {
  const QXXFlags* flags = model != nullptr ? QXXFlags::FindIn(model) : nullptr;
  if (flags == nullptr || part3D == nullptr) return;
  // The index is checked against the array, so one out of range means "no item" and the addon
  // models can still be attached.
  QRNForm* item = index >= 0 && index < int32_t(kObjectCount) ? m_objects[index].m_item : nullptr;
  if (item != nullptr && item->GetFormType() == kFormTypeLIGH) {
    MemoryContextTracker context(kLightMemoryContext, true, __FILE__, __LINE__);
    static_cast<QRNObjectLIGH*>(item)->CreateLight(&actor, part3D, true, false);
  }
  if ((flags->GetFlags() & QXXFlags::ADDON) != 0) actor.AttachAddonNodeModels(part3D);
}

// Common path for weapons, torches and quivers; the caller has already put the item and part into
// m_objects[index]. If the model cannot be loaded, the forms stay set and m_3D is left as it was.
void BipedAnim::AttachCarried(uint32_t index, const char* label, QRNObjectREFR& actor) {
  MemoryContextTracker context(kBipedMemoryContext, true, __FILE__, __LINE__);
  BipedObject& object = m_objects[index];
  // Asking for a carried copy strips "Prn" from it, so m_model must be passed along to
  // AttachToParentNode below.
  NiAVObjectPtr part3D = LoadPartModel(object, true);
  if (part3D == nullptr) return;
  AttachModelLights(object.m_model, part3D, int32_t(index), actor);
  QRNObjectREFR::AttachAddonNodeEffects(part3D);
  AttachToParentNode(object.m_model, part3D, int32_t(index), actor);
  // AttachToParentNode leaves the part without a parent when it cannot place it; it then goes
  // under the actor's 3D, or under the root if that is not a node.
  if (part3D->GetParent() == nullptr) {
    auto* parent = NiDynamicCast<NiNode>(actor.Get3D());
    (parent != nullptr ? parent : static_cast<NiNode*>(m_root))->AttachChild(part3D);
  }
  object.m_3D = part3D;
  CreatePartGraph(index, actor);
  // Renaming comes last so that earlier warnings show the model's own name.
  SetName(part3D, "%s %s (%08X)", label, object.m_item->GetFormEditorID(), object.m_item->GetFormID());
}

// Finds the object for the weapon and hand, and returns early if the weapon is shown there already
// or is still held in the buffer. SetWeapon must come before AttachCarried, which loads whatever
// part the object names.
void BipedAnim::AttachWeapon(QRNForm* weapon, bool otherHand, QRNObjectREFR& actor) {
  const int32_t index = WeaponObjectFor(weapon, otherHand, &actor);
  if (index == -1) return;
  const BipedObject& object = m_objects[index];
  if (object.m_item == weapon && object.m_3D != nullptr) return;
  // The buffered 3D still matches, so loading another copy would double it; AttachAll can move the
  // buffered one over when it reaches this index.
  if (ShownBefore(uint32_t(index), weapon)) return;
  SetWeapon(weapon, otherHand);
  AttachCarried(uint32_t(index), FixedName(FixedStrings::kWeapon), actor);
}

void BipedAnim::AttachTorch(QRNForm* light, bool otherHand, QRNObjectREFR& actor) {
  // A light not meant for the other hand goes into the first weapon object, a case
  // AttachToParentNode recognises by index and form type.
  const int32_t index = otherHand ? OtherHandIndex(&actor) : int32_t(kFirstWeaponObject);
  if (index == -1) return;
  if (m_objects[index].m_item == light && m_objects[index].m_3D != nullptr) return;
  if (ShownBefore(uint32_t(index), light)) return;
  SetLight(light, otherHand);
  AttachCarried(uint32_t(index), "Torch", actor);
}

// Follows the same order as weapons and torches: skip if shown, skip if buffered, set the forms,
// then attach.
void BipedAnim::AttachQuiver(QRNForm* ammo, QRNObjectREFR& actor) {
  if (m_objects[kAmmoObject].m_item == ammo && m_objects[kAmmoObject].m_3D != nullptr) return;
  if (ShownBefore(kAmmoObject, ammo)) return;
  SetAmmo(ammo);
  AttachCarried(kAmmoObject, "Quiver", actor);
}

// The item alone is not enough: the same item can now call for another model, so the part is
// compared as well.
bool BipedAnim::ShownBefore(uint32_t index, const QRNForm* item) const {
  const BipedObject& buffered = m_buffered[index];
  return buffered.m_3D != nullptr && buffered.m_item == item && buffered.m_part == m_objects[index].m_part;
}

// Hangs an unskinned part from the skeleton node that its model names and settles its scabbard,
// backpack and collision. If the name or the node cannot be found, it warns and returns without
// attaching, and the callers supply a fallback parent.
void BipedAnim::AttachToParentNode(NiAVObject* model, NiAVObject* part3D, int32_t index, const QRNObjectREFR& actor) {
  if (part3D == nullptr || m_root == nullptr) return;
  const float scale = part3D->GetScale();
  // 1. The parent's name: the "Prn" string of the loaded model, else of the part.
  const NiFixedString prn(FixedName(kParentNodeName));
  NiExtraData* extra = model != nullptr ? model->FindExtraData(prn) : nullptr;
  if (extra == nullptr) extra = part3D->FindExtraData(prn);
  if (extra == nullptr) {
    // 2.
    const BipedObject* object = index >= 0 && index < int32_t(kObjectCount) ? &m_objects[index] : nullptr;
    const char* path = object != nullptr && object->m_part != nullptr ? object->m_part->GetModelPath() : "";
    const char* item = object != nullptr && object->m_item != nullptr ? object->m_item->GetFormEditorID() : "";
    if (path != nullptr && path[0] != '\0' && item != nullptr && item[0] != '\0') {
      ReportWarning(WarningCategory::Models, "Could not find parent node extra data for '%s'. For '%s' from '%s'.",
                    part3D->GetName().c_str(), path, item);
    } else {
      ReportWarning(WarningCategory::Models, "Could not find parent node extra data for '%s'.", part3D->GetName().c_str());
    }
    return;
  }
  auto* text = NiDynamicCast<NiStringExtraData>(extra);
  if (text == nullptr) {
    ReportWarning(WarningCategory::Models, "Extra data 'Prn' on '%s' is not an NiStringExtraData.",
                  part3D->GetName().c_str());
    return;
  }
  NiAVObject* found = nullptr;
  // A torch in the first weapon object ignores the name in its model and goes to the hand's weapon
  // node.
  if (index == int32_t(kFirstWeaponObject) && m_objects[index].m_item != nullptr &&
      m_objects[index].m_item->GetFormType() == kFormTypeLIGH) {
    found = QRNObjectREFR::FindHandNode(m_root, FixedName(FixedStrings::kWeapon));
  } else {
    found = m_root->GetObjectByName(text->GetValue());
  }
  auto* parent = NiDynamicCast<NiNode>(found);
  if (parent == nullptr) {
    ReportWarning(WarningCategory::Models, "Could not find parent node '%s' for object '%s' on actor '%s'.",
                  text->GetValue().c_str(), part3D->GetName().c_str(), m_root->GetName().c_str());
    return;
  }
  // 3. At the parent, fading with the skeleton and lit by the scene; a scabbard hangs from the
  // parent itself, whose body then collides again.
  const float parentScale = found->GetScale();
  part3D->SetScale(scale);
  if (QXFadeNode* fade = QXFadeNode::FindFadeNode(m_root)) QXShaderProperty::SetFadeNodeOnSubtree(part3D, fade);
  // Attaching precedes the update, because world transforms are worked out from the parent's.
  parent->AttachChild(part3D);
  part3D->Update(QRN::GetFrameSeconds());
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->RegisterObject(part3D, false);
  if (NiAVObject* scabbard = BipedChildNamed(part3D, FixedName(kScabbardName))) {
    // Between the detach and the new attach no node owns the scabbard, so this reference keeps it
    // alive.
    NiAVObjectPtr hold(scabbard);
    part3D->IsNode()->DetachChild(scabbard);
    parent->AttachChild(scabbard);
    phxNiCollisionObject::SetNodeCollisionEnabled(parent, true);
    // The detach leaves an empty slot in the child array, which this closes up.
    BipedCompactChildren(part3D);
    scabbard->UpdateWorldData();
  }
  // 4. A backpack goes to the skeleton node its "UPB" string names, at the parent's scale.
  if (NiAVObject* backpack = BipedChildNamed(part3D, FixedName(kBackpackName))) {
    auto* upb = NiDynamicCast<NiStringExtraData>(backpack->FindExtraData(NiFixedString("UPB")));
    auto* target = upb != nullptr ? NiDynamicCast<NiNode>(m_root->GetObjectByName(upb->GetValue())) : nullptr;
    // The sign is dropped, so a parent scale of -1 gives 1. The scale is set even if no target
    // node is found and the backpack stays under the part.
    backpack->SetScale(std::fabs(parentScale));
    if (target != nullptr) {
      NiAVObjectPtr hold(backpack);
      part3D->IsNode()->DetachChild(backpack);
      target->AttachChild(backpack);
      BipedCompactChildren(part3D);
      backpack->UpdateWorldData();
    }
  }
  // 5. The quiver carries no collision; weapons and shields are checked and keyed to the skeleton.
  if (index == int32_t(kAmmoObject)) phxNiCollisionObject::RemoveCollisionInTree(part3D);
  // Comes after the quiver's collision was removed, and before the part joins the physics world,
  // so that it enters with its final filter value and motion type.
  SetupCarriedCollision(part3D, index, actor);
  // 6. Their collision joins the actor's cell's physics world.
  QRNObjectCELL* cell = actor.GetParentCell();
  // An actor without a cell, or a cell without a physics world, skips this step. The lock is the
  // same one DetachFromWorld takes for removal.
  if (phxWorld* world = cell != nullptr ? cell->GetPhysicsWorld() : nullptr) {
    QXSpinLockGuard lock(&QRN::GetPhysicsLock());
    world->ApplyToNodeCollision(part3D, true);
  }
}

// Checks the collision of shields and weapons, then prepares it for any part. The warnings are for
// content makers and do not stop the set-up.
void BipedAnim::SetupCarriedCollision(NiAVObject* part3D, int32_t index, const QRNObjectREFR& actor) {
  const int32_t otherHand = OtherHandIndex(&actor);
  // OtherHandIndex can be -1, which must not count as a match.
  const bool shield = otherHand != -1 && index == otherHand;
  const bool weapon = index >= int32_t(kFirstWeaponObject) && index <= int32_t(kLastWeaponObject);
  const char* name = part3D->GetName().c_str();
  if (shield || weapon) {
    auto* collision = NiDynamicCast<phxCollisionObject>(phxUtilFunctions::FindCollisionObject(part3D));
    if (collision != nullptr) {
      const phxRigidBody* body = collision->GetPhysicsObject();
      if (body == nullptr || body->GetShapeWrapper() == nullptr) {
        ReportWarning(WarningCategory::Havok, "Weapon/Shield '%s' doesn't have a good Havok shape on it.", name);
      }
      // Has to run before SetupPartCollision, which overwrites these seven bits and would hide a
      // wrong layer.
      if ((phxUtilFunctions::GetRigidBodyFilterInfo(collision) & 0x7Fu) != kWeaponLayer) {
        ReportWarning(WarningCategory::Models, "Weapon/Shield '%s' needs to have the layer defined as a WEAPON.", name);
      }
    } else if (weapon) {
      ReportWarning(WarningCategory::Havok, "Weapon '%s' doesn't have any Havok data on it.", name);
    } else {
      ReportWarning(WarningCategory::Models, "Shield '%s' collision not found.", name);
    }
  }
  // The shield test comes first, so an index that is both the other hand and in the weapon range
  // gets the shield's attach part. Everything else gets 0.
  SetupPartCollision(part3D, shield ? kShieldAttachPart : weapon ? kWeaponAttachPart : 0u);
  phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_KEYFRAMED, part3D, true);
}

// Makes the part's rigid body follow its node through an attachment object and writes its filter
// value. False means the part has no collision object, as with a quiver.
bool BipedAnim::SetupPartCollision(NiAVObject* part3D, uint32_t attachPart) {
  auto* collision = NiDynamicCast<phxCollisionObject>(phxUtilFunctions::FindCollisionObject(part3D));
  if (collision == nullptr) return false;
  // This reference keeps the body alive while it is taken from one collision object and given to
  // the next.
  NiPointer<phxRigidBody> body = collision->GetPhysicsObject();
  // A blend collision object is kept as it is; it or a bodiless one only has its filter value
  // rewritten below.
  if (body != nullptr && NiDynamicCast<phxBlendCollisionObject>(collision) == nullptr) {
    NiAVObject* owner = collision->GetSceneObject();
    if (owner == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "Collision object found without scenegraph object, was the scenegraph being changed while "
                             "this function was executing?");
    } else {
      // The body moves to an attachment object keyed fully to the node.
      collision->SetPhysicsObject(nullptr);
      auto* attachment = new phxAttachmentCollisionObject(owner);
      attachment->SetPhysicsObject(body);
      attachment->SetHeirGain(1.0f);
      // From here on the new object carries the body, so the filter value must be read and written
      // through it.
      collision = attachment;
    }
  }
  const uint32_t word = phxUtilFunctions::GetRigidBodyFilterInfo(collision);
  // The mask clears bits 8-12 for attachPart and the low bits except bit 3, which is then set, so
  // the low seven bits always end as 8. With attachPart 0, 0x1F85 becomes 0x0088; bit 7 and the
  // bits from 13 upward are kept.
  phxUtilFunctions::SetRigidBodyFilterInfo(collision, (word & 0xFFFFE088u) | (attachPart << 8) | 8u);
  return true;
}

// Finds the behaviour graph file for an object's item. An empty object and one whose item is an
// ARMA have none and return false without a warning.
bool BipedAnim::FindWeaponGraphFile(uint32_t index, QXFixedString& out) {
  if (index >= kObjectCount) {
    ReportAssertionFailure(__FILE__, __LINE__, "Precondition: The BIPED_OBJECT should not be out of range.");
    return false;
  }
  const BipedObject& object = m_objects[index];
  if (object.m_item == nullptr || object.m_item->GetFormType() == kFormTypeARMA) return false;
  // The attached 3D, else the part's model as loaded.
  NiAVObject* model = object.m_3D;
  NiPointer<NiNode> loaded;
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
  // Without attached 3D the model is requested just to read its graph name, so a graph can be made
  // before the part is shown. The smart pointer holds the model until the lookup is done.
  if (model == nullptr && path != nullptr && path[0] != '\0' && QRNModelDB::RequestModel(object.m_item, path, loaded)) {
    model = loaded;
  }
  // A bow's graph may also be named after its model.
  const char* formPath = index == kFirstWeaponObject + 6 && object.m_part != nullptr ? path : nullptr;
  return GetBehaviorGraphFileName(model, formPath, out);
}

// Creates the object's graph if it has none and binds it to the 3D. True means created and bound
// in this call; a graph that already existed is bound again but gives false.
bool BipedAnim::CreateWeaponAnimationGraph(uint32_t index, QRNObjectREFR* actor) {
  if (index >= kObjectCount) return false;
  MemoryContextTracker context(kBipedMemoryContext, true, __FILE__, __LINE__);
  BipedObject& object = m_objects[index];
  bool created = false;
  QXFixedString file;
  if (object.m_graph == nullptr && FindWeaponGraphFile(index, file)) {
    WeaponAnimationGraphManagerHolderPtr holder(new WeaponAnimationGraphManagerHolder);
    if (holder->CreateAndAttachAnimationGraphManager(file.c_str(), actor)) {
      object.m_graph = holder;
      created = true;
    }
  }
  // A graph made before its 3D exists is kept in the object and false is returned. A later call,
  // once m_3D is set, finds it and does the binding.
  if (object.m_graph == nullptr || object.m_3D == nullptr) return false;
  // A graph that drives the wielder's skeleton binds to the root, else to the weapon.
  NiAVObject* target = object.m_3D;
  // This entry survives on carried parts because PreparePartCopy keeps "BGED" when it strips the
  // rest.
  auto* data = NiDynamicCast<QXBehaviorGraphExtraData>(object.m_3D->FindExtraData(NiFixedString("BGED")));
  if (data != nullptr && data->GetControlsBaseSkeleton()) target = m_root;
  if (target == nullptr || !object.m_graph->SetAnimationGraphTarget(target)) {
    QXFixedString name;
    object.m_graph->GetActiveGraphProjectName(name);
    ReportWarning(WarningCategory::Animation, "Unable to map animation graph manager %s to it's proper 3D.  Aborting.",
                  name.c_str() != nullptr ? name.c_str() : "");
    // An unbound graph is given up entirely: the actor's dependence is undone first, while the
    // pointer is still there, and a later call can try afresh.
    if (actor != nullptr) object.m_graph->RemoveAsDependentOf(actor);
    object.m_graph = nullptr;
    return false;
  }
  return created;
}

// Results are ignored on purpose of the caller's flow: an object without a graph file or without
// 3D is simply passed over, and graphs made early are bound later.
void BipedAnim::CreateAllWeaponGraphs() {
  QRNObjectREFR* actor = GetActor();
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    if (m_objects[i].m_graph == nullptr) CreateWeaponAnimationGraph(i, actor);
  }
}

// Requests in advance what attaching will load: each object's model and textures, an armour's
// constraint template, and the weight twin. Nothing is attached and m_objects is not changed.
void BipedAnim::QueueModels(uint32_t priority, QueuedFile* task) {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || actor->GetBaseObject() == nullptr) return;
  // The collections and what they queue count in the biped's memory context.
  MemoryContextTracker context(kBipedMemoryContext, true, __FILE__, __LINE__);
  const uint32_t sex = QRNNPC::GetSex(actor->GetBaseObject()) == 1 ? 1u : 0u;
  const QXModelDB::Parameters parameters = QRNModelDB::GetRequestParameters();
  QXAutoQueuedResourceCollection<QRNModelDB::QRNQueuedHandles> models;
  NiPointer<QXTextureDB::QueuedHandles> textures;
  const auto queueModel = [&](const QRNForm* item, const char* path) {
    // Empty paths are dropped here, so the calls below can pass on whatever a form returns.
    if (path == nullptr || path[0] == '\0') return;
    models.Get(priority, task)->AddRequest(item, path, parameters);
  };
  for (const BipedObject& object : m_objects) {
    // ARMA items are left out for the same reason as in AttachAll: no model is attached for them.
    if (object.m_part == nullptr || object.m_item == nullptr || object.m_item->GetFormType() == kFormTypeARMA) continue;
    object.m_part->QueueTextures(textures, task, priority);
    const char* path = object.m_part->GetModelPath();
    queueModel(object.m_item, path);
    if (object.m_item->GetFormType() == kFormTypeARMO) {
      if (QRNBipedModelForm* biped = QRNBipedModelForm::GetOfArmour(object.m_item)) {
        queueModel(object.m_item, biped->GetConstraintTemplateModel().GetModelPath());
      }
    }
    // A weight-morphed addon's twin is blended with the model.
    std::string twin;
    bool heavy = false;
    // These conditions match the ones in MorphByWeight, including the variant count for the
    // actor's sex. If they drift apart, the twin is either loaded needlessly or loaded only at
    // attach time.
    if (bUseBodyMorphs.GetBool() && object.m_addon != nullptr &&
        object.m_addon->GetAddonData().m_weightVariantCount[sex] > 1 && MakeWeightTwinPath(path, twin, heavy)) {
      queueModel(object.m_item, twin.c_str());
    }
  }
  // The handle collection is still null when no part had textures to queue.
  if (textures != nullptr) textures->QueueMe();
}

// Attaches a copy that was loaded elsewhere, going through the same DressPart as AttachArmorPart.
// False means nothing was attached, and EndPendingParts can then have AttachAll load the part
// itself.
bool BipedAnim::AttachLoadedPart(const PreloadedPart* preloaded, NiAVObject* loaded3D, uint32_t index) {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || preloaded == nullptr || loaded3D == nullptr || index >= kObjectCount || m_root == nullptr) {
    return false;
  }
  // The copy goes on the skeleton the actor shows now (not one its 3D has replaced).
  if (!BipedIsBelow(m_root, actor->Get3D())) return false;
  BipedObject& object = m_objects[index];
  // Set before DressPart, which reads m_model for the weight blend, the parent name and the
  // lights. Without a preloaded model the object's earlier one is used.
  if (preloaded->m_model != nullptr) object.m_model = preloaded->m_model;
  NiAVObjectPtr part3D(loaded3D);
  PreparePartCopy(object, part3D, false);
  // Morph data that came with the load spares AttachSkinnedPart from looking it up again; null
  // lets it do so.
  const QXFaceGenMorphData* morphs = preloaded->m_morphs != nullptr ? preloaded->m_morphs->GetMorphData() : nullptr;
  return DressPart(index, *actor, actor->GetWeight(), part3D, morphs, false);
}

// Mirrors the switch in AttachAll: the form types that load 3D there count here, and ammunition
// only at its own index. A type added to one belongs in the other as well.
bool BipedAnim::IsHandedOver(const QRNForm* item, uint32_t index) {
  if (item == nullptr || index >= kObjectCount) return false;
  switch (item->GetFormType()) {
    case kFormTypeARMO:
    case kFormTypeWEAP:
    case kFormTypeLIGH:
      return true;
    case kFormTypeAMMO:
      return index == kAmmoObject;
    default:
      return false;
  }
}

// Closes the hand-over of loaded parts. If one is still without 3D, AttachAll makes up for it;
// otherwise the two steps that AttachAll does last, or puts off while parts are pending, are done
// here.
void BipedAnim::EndPendingParts() {
  const uint64_t ended = m_pendingParts;
  // Cleared before anything else, since AttachAll skips objects whose bit is set and would leave
  // out the very parts it is called for.
  m_pendingParts = 0;
  QRNObjectREFR* actor = GetActor();
  // Nothing to finish on a skeleton the actor no longer shows.
  if (ended == 0 || actor == nullptr || m_root == nullptr || !BipedIsBelow(m_root, actor->Get3D())) return;
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    const BipedObject& object = m_objects[i];
    // Bit i stands for object i: a mask of 5 covers objects 0 and 2. Items that never get 3D are
    // ruled out, or they would trigger a needless AttachAll.
    if ((ended >> i & 1u) != 0 && object.m_3D == nullptr && IsHandedOver(object.m_item, i)) {
      // AttachAll loads what is still missing and checks the geometry itself.
      AttachAll();
      // One call goes over all the objects, so there is no need to look for further gaps.
      return;
    }
  }
  m_root->UpdateWorldData();
  ReportDuplicateGeometry(*actor);
}
