// BipedAnim: loading the objects' models, attaching them to the skeleton
// (skinned geometry bound to its bones, other parts at their parent nodes)
// and taking them away again.

#include "QRNShared/misc/BipedAnim.h"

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
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/TempEffects/QXTempEffectWeaponBlood.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXMain/MessageHandler.h"

SettingT<INISettingCollection> bUseBodyMorphs(true, "bUseBodyMorphs:General");

namespace {

// The fixed node names the attaching uses.
constexpr uint32_t kParentNodeName = 17;  // "Prn"
constexpr uint32_t kSkinAttachmentName = 66;  // "SkinAttachment"
// The fade multiplier type of a part's fade node.
constexpr uint32_t kPartFadeMultType = 7;

const char* FixedName(uint32_t index) { return FixedStrings::GetSingleton().Get(index).c_str(); }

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
  if (length < 5) return false;
  twin = path;
  loadedIsHeavy = twin[length - 5] == '1';
  twin[length - 5] = loadedIsHeavy ? '0' : '1';
  return true;
}

NiAVObjectPtr CloneOf(NiAVObject* model) {
  if (model == nullptr) return nullptr;
  NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
  return NiAVObjectPtr(copy != nullptr ? copy->IsAVObject() : nullptr);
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
  std::vsnprintf(name, sizeof(name), format, arguments);
  va_end(arguments);
  object->SetName(NiFixedString(name));
}

}  // namespace

void BipedAnim::RemovePart(BipedObject& object, bool clearForms, QRNModel* newPart) {
  if (object.m_3D != nullptr) {
    QXTempEffectWeaponBlood::ClearEffectForWeapon(object.m_3D);
    if (NiNode* parent = object.m_3D->GetParent()) parent->DetachChild(object.m_3D);
    object.m_3D = nullptr;
    object.m_skinned = false;
  }
  if (!clearForms) return;
  object.m_item = nullptr;
  object.m_addon = nullptr;
  object.m_part = newPart;
}

void BipedAnim::RemoveObject(uint32_t index, bool clearForms, QRNModel* newPart) {
  if (s_bulkRemoval || index >= kObjectCount) return;
  RemovePart(m_objects[index], clearForms, newPart);
}

void BipedAnim::RemoveObjectsWithPart(const QRNModel* part) {
  if (s_bulkRemoval || part == nullptr) return;
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    if (m_objects[i].m_part == part) RemoveObject(i, true, nullptr);
  }
}

void BipedAnim::RemoveAllParts() {
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    if (!s_bulkRemoval) RemovePart(m_objects[i], false, nullptr);
    RemovePart(m_buffered[i], false, nullptr);
  }
}

void BipedAnim::AttachAll() {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || m_root == nullptr) return;
  BipedAnimPtr hold(this);
  const int32_t otherHand = OtherHandIndex(actor);
  const float weight = actor->GetWeight();
  NiAVObject* skeletonTop = TopOf(m_root);
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    BipedObject& object = m_objects[i];
    BipedObject& buffered = m_buffered[i];
    // 1. Unchanged: the 3D shown before stays (when it is still on this skeleton).
    if (object.m_part != nullptr && buffered.m_3D != nullptr && buffered.m_3D->GetParent() != nullptr &&
        TopOf(buffered.m_3D) == skeletonTop && buffered.m_part == object.m_part && buffered.m_item == object.m_item) {
      buffered.m_skinTexture = object.m_skinTexture;
      object.Copy(buffered);
      buffered.Reset();
      if (object.m_skinned) UpdatePartitions(object.m_3D, i, false);
      continue;
    }
    // 2.
    if (buffered.m_3D != nullptr) RemovePart(buffered, true, nullptr);
    buffered.Reset();
    if (object.m_item == nullptr || object.m_3D != nullptr) continue;
    // 3.
    switch (object.m_item->GetFormType()) {
      case kFormTypeWEAP:
        AttachWeapon(object.m_item, int32_t(i) == otherHand, *actor);
        break;
      case kFormTypeLIGH:
        AttachTorch(object.m_item, int32_t(i) == otherHand, *actor);
        break;
      case kFormTypeAMMO:
        if (i == kAmmoObject) AttachQuiver(object.m_item, *actor);
        break;
      case kFormTypeARMO:
        AttachArmorPart(i, *actor, weight);
        break;
      default:
        break;
    }
  }
  m_root->UpdateWorldData();
  ReportDuplicateGeometry(*actor);
}

void BipedAnim::ReportDuplicateGeometry(const QRNObjectREFR& actor) const {
  // An armour claiming two slots that one addon covers shows its geometry twice.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const BipedObject& first = m_objects[i];
    if (first.m_3D == nullptr || first.m_part == nullptr) continue;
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

NiAVObjectPtr BipedAnim::LoadPartModel(BipedObject& object, bool carried) {
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
  if (path == nullptr || path[0] == '\0') return nullptr;
  NiPointer<NiNode> model;
  if (!QRNModelDB::RequestModel(object.m_item, path, model) || model == nullptr) return nullptr;
  NiAVObjectPtr clone = CloneOf(model);
  if (clone == nullptr) return nullptr;
  if (auto* swap = dynamic_cast<QRNModelTextureSwap*>(object.m_part->GetAsTextureSwap())) swap->ApplyTextureSwaps(clone);
  if (carried) {
    // A carried part keeps only its graph, behaviour and model-flag extra data.
    std::vector<NiPointer<NiExtraData>> kept;
    for (const char* name : {"DVPG", "BGED", "QXX"}) {
      if (NiExtraData* extra = clone->FindExtraData(NiFixedString(name))) kept.emplace_back(extra);
    }
    clone->RemoveAllExtraData();
    for (const NiPointer<NiExtraData>& extra : kept) clone->AddExtraData(extra);
  }
  if (auto* fade = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(clone))) fade->SetMultType(kPartFadeMultType);
  clone->SetLocalTransform(NiTransform());
  clone->SetScale(1.0f);
  object.m_model = model;
  return clone;
}

void BipedAnim::AttachArmorPart(uint32_t index, QRNObjectREFR& actor, float weight) {
  BipedObject& object = m_objects[index];
  NiAVObjectPtr part3D = LoadPartModel(object, false);
  if (part3D == nullptr) return;
  if (!MorphByWeight(object, actor, weight, part3D)) {
    object.m_model = nullptr;
    return;
  }
  part3D->SetAppCulled(false);
  phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_KEYFRAMED, part3D, true);
  if (auto* fade = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(part3D))) fade->SetMultType(kPartFadeMultType);
  object.m_skinned = HasSkinnedGeometry(part3D);
  if (object.m_skinned) {
    // A race of several named body slots dismembers its armour: every skin needs its partitions.
    const auto* npc = dynamic_cast<const QRNNPC*>(actor.GetBaseObject());
    const auto* race = npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
    if (race != nullptr && race->CountBipedObjectNames() > 1) CheckDismemberableSkins(part3D, object.m_part->GetModelPath());
    ApplySkinTextures(part3D, index);
    BindSkinnedGeometry(part3D, part3D, actor);
    UpdatePartitions(part3D, index, false);
    SkinAttachParent()->AttachChild(part3D);
  } else {
    AttachToParentNode(object.m_model, part3D, int32_t(index), actor);
  }
  const int32_t sex = QRNNPC::GetSex(actor.GetBaseObject());
  const QRNForm* addon = object.m_addon;
  SetName(part3D, "%s (%08X)[%d]/%s (%08X) [%2.0f%%]", addon != nullptr ? addon->GetFormEditorID() : "",
          addon != nullptr ? addon->GetFormID() : 0u, sex, object.m_item->GetFormEditorID(), object.m_item->GetFormID(),
          weight);
  if (part3D->GetParent() == nullptr) m_root->AttachChild(part3D);
  object.m_3D = part3D;
}

bool BipedAnim::MorphByWeight(BipedObject& object, const QRNObjectREFR& actor, float weight, NiAVObjectPtr& part3D) {
  if (!bUseBodyMorphs.GetBool() || object.m_addon == nullptr || object.m_model == nullptr) return true;
  const uint32_t sex = QRNNPC::GetSex(actor.GetBaseObject()) == 1 ? 1u : 0u;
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
  NiAVObject* light = loadedIsHeavy ? static_cast<NiAVObject*>(twin) : static_cast<NiAVObject*>(object.m_model);
  NiAVObject* heavy = loadedIsHeavy ? static_cast<NiAVObject*>(object.m_model) : static_cast<NiAVObject*>(twin);
  const float w = weight / 100.0f;
  NiAVObjectPtr morphed;
  if (w > 0.0f && w < 1.0f) {
    // Between the two: the light copy moved towards the heavy model.
    QXBodyMorph::CloneWithBodyMorph(light, heavy, 1.0f - w, morphed);
  } else {
    morphed = CloneOf(w >= 1.0f ? heavy : light);
  }
  if (morphed == nullptr) return true;
  if (auto* swap = object.m_part->GetAsTextureSwap()) {
    if (auto* textures = dynamic_cast<QRNModelTextureSwap*>(swap)) textures->ApplyTextureSwaps(morphed);
  }
  morphed->SetLocalTransform(NiTransform());
  morphed->SetScale(1.0f);
  part3D = morphed;
  return true;
}

NiNode* BipedAnim::SkinAttachParent() const {
  auto* named = NiDynamicCast<NiNode>(m_root->GetObjectByName(NiFixedString(FixedName(kSkinAttachmentName))));
  if (named != nullptr) return named;
  NiNode* parent = m_root->GetParent();
  if (parent == nullptr) return m_root;
  if (NiDynamicCast<QXFadeNode>(parent) == nullptr && parent->GetParent() != nullptr) return parent->GetParent();
  return parent;
}

void BipedAnim::BindSkinnedGeometry(NiAVObject* object, NiAVObject* part3D, const QRNObjectREFR& actor) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiSkinInstance* skin = geometry->GetSkinInstance();
    if (skin == nullptr) return;
    // Each bone becomes the skeleton's node of its name; one the skeleton
    // lacks is reported and hung under the root.
    std::vector<NiAVObject*> bones;
    for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
      NiAVObject* bone = skin->GetBone(i);
      NiAVObject* own = bone != nullptr ? m_root->GetObjectByName(bone->GetName()) : nullptr;
      if (bone != nullptr && own == nullptr) {
        const char* boneName = bone->GetName().c_str();
        const char* partName = part3D->GetName().c_str();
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

void BipedAnim::AttachCarried(uint32_t index, const char* label, QRNObjectREFR& actor) {
  BipedObject& object = m_objects[index];
  NiAVObjectPtr part3D = LoadPartModel(object, true);
  if (part3D == nullptr) return;
  AttachToParentNode(object.m_model, part3D, int32_t(index), actor);
  if (part3D->GetParent() == nullptr) {
    auto* parent = NiDynamicCast<NiNode>(actor.Get3D());
    (parent != nullptr ? parent : static_cast<NiNode*>(m_root))->AttachChild(part3D);
  }
  SetName(part3D, "%s %s (%08X)", label, object.m_item->GetFormEditorID(), object.m_item->GetFormID());
  object.m_3D = part3D;
}

void BipedAnim::AttachWeapon(QRNForm* weapon, bool otherHand, QRNObjectREFR& actor) {
  const int32_t index = WeaponObjectFor(weapon, otherHand, &actor);
  if (index == -1) return;
  const BipedObject& object = m_objects[index];
  if (object.m_item == weapon && object.m_3D != nullptr) return;
  SetWeapon(weapon, otherHand);
  AttachCarried(uint32_t(index), FixedName(FixedStrings::kWeapon), actor);
}

void BipedAnim::AttachTorch(QRNForm* light, bool otherHand, QRNObjectREFR& actor) {
  const int32_t index = otherHand ? OtherHandIndex(&actor) : int32_t(kFirstWeaponObject);
  if (index == -1) return;
  if (m_objects[index].m_item == light && m_objects[index].m_3D != nullptr) return;
  SetLight(light, otherHand);
  AttachCarried(uint32_t(index), "Torch", actor);
}

void BipedAnim::AttachQuiver(QRNForm* ammo, QRNObjectREFR& actor) {
  if (m_objects[kAmmoObject].m_item == ammo && m_objects[kAmmoObject].m_3D != nullptr) return;
  SetAmmo(ammo);
  AttachCarried(kAmmoObject, "Quiver", actor);
}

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
  // 3.
  part3D->SetScale(scale);
  parent->AttachChild(part3D);
  part3D->UpdateWorldData();
  // 4. The quiver carries no collision; weapons and shields are checked and keyed to the skeleton.
  if (index == int32_t(kAmmoObject)) phxNiCollisionObject::RemoveCollisionInTree(part3D);
  SetupCarriedCollision(part3D, index, actor);
}

void BipedAnim::SetupCarriedCollision(NiAVObject* part3D, int32_t index, const QRNObjectREFR& actor) {
  const int32_t otherHand = OtherHandIndex(&actor);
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
      if ((phxUtilFunctions::GetRigidBodyFilterInfo(collision) & 0x7Fu) != kWeaponLayer) {
        ReportWarning(WarningCategory::Models, "Weapon/Shield '%s' needs to have the layer defined as a WEAPON.", name);
      }
    } else if (weapon) {
      ReportWarning(WarningCategory::Havok, "Weapon '%s' doesn't have any Havok data on it.", name);
    } else {
      ReportWarning(WarningCategory::Models, "Shield '%s' collision not found.", name);
    }
  }
  SetupPartCollision(part3D, shield ? kShieldAttachPart : weapon ? kWeaponAttachPart : 0u);
  phxNiCollisionObject::SetMotionTypeInTree(hkpMotionType::MOTION_KEYFRAMED, part3D, true);
}

bool BipedAnim::SetupPartCollision(NiAVObject* part3D, uint32_t attachPart) {
  auto* collision = NiDynamicCast<phxCollisionObject>(phxUtilFunctions::FindCollisionObject(part3D));
  if (collision == nullptr) return false;
  NiPointer<phxRigidBody> body = collision->GetPhysicsObject();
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
      collision = attachment;
    }
  }
  const uint32_t word = phxUtilFunctions::GetRigidBodyFilterInfo(collision);
  phxUtilFunctions::SetRigidBodyFilterInfo(collision, (word & 0xFFFFE088u) | (attachPart << 8) | 8u);
  return true;
}
