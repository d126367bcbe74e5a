// BipedAnim: armour addons on the body slots, by their priorities, and the
// dismemberment partitions their skinned geometry shows.

#include "QRNShared/misc/BipedAnim.h"

#include <strings.h>

#include <memory>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

// A null form, or one that is not a VLTBipedObjectForm, yields 0, so SetArmorAddon treats such an
// armour as claiming no slots instead of failing.
uint32_t SlotMaskOf(const QRNForm* form) {
  const auto* biped = dynamic_cast<const VLTBipedObjectForm*>(form);
  return biped != nullptr ? biped->GetSlotMask() : 0u;
}

// The mask keeps the index at 0 or 1 whatever sex value comes in. The addon is dereferenced
// unchecked, so callers must have tested it for null.
uint8_t PriorityOf(const QRNObjectARMA* addon, uint32_t sex) { return addon->GetAddonData().m_priority[sex & 1u]; }

// Walks from the actor's base to its NPC, race and slot name; a break in any link gives an empty
// string, so the result can go straight into a %s.
const char* SlotName(const QRNObjectREFR& actor, uint32_t slot) {
  const auto* npc = dynamic_cast<const QRNNPC*>(actor.GetBaseObject());
  const auto* race = npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
  const char* name = race != nullptr ? race->GetBipedObjectName(slot) : nullptr;
  return name != nullptr ? name : "";
}

// A partition's body part code on the body slot numbers: 130-161 and 230-261 name 30-61 again.
uint32_t NormalisedCode(uint32_t code) {
  // Both ranges fold onto 30-61: 143 becomes 43 and 230 becomes 30. Other codes, such as 62 or
  // 162, come back unchanged and then fail the 30-61 test in UpdateGeometryPartitions.
  if (code >= 130 && code <= 161) return code - 100;
  if (code >= 230 && code <= 261) return code - 200;
  return code;
}

// Null when the actor's base is not an NPC or the NPC has no race; UpdateGeometryPartitions has to
// cope with that.
const QRNRace* RaceOf(const QRNObjectREFR& actor) {
  const auto* npc = dynamic_cast<const QRNNPC*>(actor.GetBaseObject());
  return npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
}

// An object without a part or a path gives an empty string, so the result can be handed to
// strcasecmp without a null test.
const char* PartPath(const BipedObject& object) {
  const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
  return path != nullptr ? path : "";
}

// Depth-first walk in which a null object is simply skipped, so empty child slots are harmless.
// Geometry whose skin is missing or of another kind is passed over, since it has no partition
// records to switch.
template <class Visit>
void ForEachDismemberedGeometry(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (auto* skin = NiDynamicCast<QXDismemberSkinInstance>(geometry->GetSkinInstance())) visit(geometry, skin);
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) ForEachDismemberedGeometry(node->GetAt(i), visit);
  }
}

// The lighting shader's "facegen" and "facegen rgb tint" flags.
constexpr uint32_t kFaceGenFlag = 10;
constexpr uint32_t kTintFlag = 21;

// The same walk without the skin condition: it also reaches unskinned geometry, so the visitor has
// to judge for itself what it can use.
template <class Visit>
void ForEachGeometry(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) visit(geometry);
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) ForEachGeometry(node->GetAt(i), visit);
  }
}

}  // namespace

void BipedAnim::UpdatePartitions(NiAVObject* part3D, uint32_t index, bool raceSlotsOnly) {
  ForEachDismemberedGeometry(part3D, [&](NiGeometry* geometry, QXDismemberSkinInstance* skin) {
    UpdateGeometryPartitions(geometry, skin, index, raceSlotsOnly);
  });
}

// Decides the visibility of each partition from the current contents of m_objects, so the forms of
// all slots must be set before this runs. The result depends on other slots as well: a change of
// model in one slot can show or hide partitions in another slot's geometry.
void BipedAnim::UpdateGeometryPartitions(NiGeometry* geometry, QXDismemberSkinInstance* skin, uint32_t index,
                                         bool raceSlotsOnly) {
  QRNObjectREFR* actor = GetActor();
  if (skin == nullptr || actor == nullptr || index >= kObjectCount) return;
  const QRNRace* race = RaceOf(*actor);
  const BipedObject& object = m_objects[index];
  const uint32_t sex = QRNNPC::GetSex(actor->GetBaseObject()) == 1 ? 1u : 0u;
  const bool hideAlternates = actor->TestBodyPartFlag(1);
  for (uint32_t p = 0; p < skin->GetPartitionRecordCount(); ++p) {
    // The raw code is kept beside the folded one: the slot tests need 30-61, while
    // SetPartitionVisible and the test for 100 and above need the number the partition stores.
    const uint16_t raw = skin->GetPartitionRecord(p)->m_usBodyPart;
    const uint32_t code = NormalisedCode(raw);
    bool visible = false;
    if (code >= 30 && code <= 61) {
      const uint32_t slot = code - 30;
      // With raceSlotsOnly, a slot missing from the race's mask hides its partition even if an
      // object occupies it. For code 32 the slot is 2, so bit 2 of the mask decides.
      if (raceSlotsOnly && race != nullptr && ((race->GetSlotMask() >> slot) & 1u) == 0) {
        visible = false;
      } else {
        // Its own slot, or a slot whose object shows the same model.
        visible = slot == index || (m_objects[slot].m_part != nullptr && strcasecmp(PartPath(m_objects[slot]), PartPath(object)) == 0);
      }
    } else if (object.m_addon != nullptr && race != nullptr && geometry != nullptr) {
      ReportWarning(WarningCategory::Models,
                    "Bad w-array value for '%s'. Value on shape '%s' was %d but should be in the range of %d-%d.",
                    object.m_addon->GetModelPathForSex(sex), geometry->GetName().c_str(), int(raw), 30, 62);
    }
    // Runs after the slot decision so that it can overrule it: with the actor's flag set, a
    // partition stored as 130 is hidden even though its folded code 30 may belong to a worn slot.
    if (raw >= 100 && hideAlternates) visible = false;
    skin->SetPartitionVisible(raw, visible);
  }
  // The head-covering object hides the slots its addon also covers in the head.
  if (race == nullptr || int32_t(index) != race->GetRaceData().m_headBipedObject) return;
  // The addon's own slot is left out, as are slots held by other addons. The partitions are hidden
  // in the actor's head 3D, not in the geometry passed in.
  for (uint32_t j = 0; j < kSlotCount; ++j) {
    if (j != index && object.m_addon != nullptr && m_objects[j].m_addon == object.m_addon) HideSlotInHead(j);
  }
}

// Gives tinted and facegen geometry of a part the NPC's skin colour and the slot's skin texture
// set. Without a texture set the colour is still applied, the old textures stay and a warning
// names the slot.
void BipedAnim::ApplySkinTextures(NiAVObject* part3D, uint32_t index) {
  QRNObjectREFR* actor = GetActor();
  auto* npc = actor != nullptr ? dynamic_cast<QRNNPC*>(actor->GetBaseObject()) : nullptr;
  if (npc == nullptr || index >= kObjectCount) return;
  const BipedObject& object = m_objects[index];
  auto* skinSet = dynamic_cast<VLTTextureSet*>(object.m_skinTexture);
  // The skin texture's paths as the lighting materials take them.
  const NiPointer<QXShaderTextureSet> textures = skinSet != nullptr ? skinSet->CreateShaderTextureSet() : nullptr;
  const NiColor skin = npc->GetSkinColor();
  // Slots are reported by their body slot number, so index 2 appears as 32. Missing addon and race
  // names become empty strings because the format takes them as %s.
  const auto report = [&](const char* format) {
    const QRNForm* race = npc->GetRace();
    ReportWarning(WarningCategory::Textures, format, int(index + 30),
                  object.m_addon != nullptr ? object.m_addon->GetFormEditorID() : "", npc->GetFormEditorID(),
                  race != nullptr ? race->GetFormEditorID() : "");
  };
  ForEachGeometry(part3D, [&](NiGeometry* geometry) {
    auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
    QXLightingShaderMaterial* material = property != nullptr ? property->GetLightingMaterial() : nullptr;
    if (material == nullptr) return;
    const bool tinted = property->GetFlag(kTintFlag);
    // Geometry with neither flag is not skin, as far as this method is concerned, and keeps its
    // material.
    if (!tinted && !property->GetFlag(kFaceGenFlag)) return;
    // The property's material comes from the cache, shared: a changed copy goes back into it.
    std::unique_ptr<QXShaderMaterial> made(tinted ? material->Create() : new QXLightingShaderMaterialFaceTint);
    // The unique_ptr still owns the copy and deletes it when this visit ends; the raw pointer must
    // not be kept beyond that.
    auto* copy = static_cast<QXLightingShaderMaterial*>(made.get());
    if (tinted) {
      copy->CopyFrom(material);
    } else {
      // The qualified call copies just the part that QXLightingShaderMaterial defines. The source
      // need not be a face tint material, so the fields of the new type cannot be taken from it.
      copy->QXLightingShaderMaterial::CopyFrom(material);
    }
    if (auto* tint = dynamic_cast<QXLightingShaderMaterialFaceTint*>(copy)) {
      tint->m_afTintColor[0] = skin.r, tint->m_afTintColor[1] = skin.g, tint->m_afTintColor[2] = skin.b;
    }
    if (textures != nullptr) {
      copy->ClearTextures();
      copy->SetTextureSet(textures);
    } else if (tinted) {
      report("Missing skin tint texture for Biped Object %d in '%s'. Actor '%s', Race '%s'. Please set this in the "
             "armor add-on correctly");
    } else {
      report("Missing skin texture for Biped Object %d in '%s'. Actor '%s', Race '%s'. Please set this in the armor "
             "add-on correctly");
    }
    // Facegen geometry becomes tinted here, matching its new material type. If the method runs on
    // it again, it takes the tinted branch and copies the face tint material whole.
    if (!tinted) {
      property->SetFlag(kFaceGenFlag, false);
      property->SetFlag(kTintFlag, true);
    }
    property->SetMaterial(copy, true);
    property->SetupGeometry(geometry);
  });
}

void BipedAnim::HideSlotInHead(uint32_t slot) { HideSlotPartitions(QRNNPC::GetHead3D(GetActor()), slot); }

// Only ever turns partitions off, and does so for every stored form of the slot: slot 1 matches
// raw codes 31, 131 and 231.
void BipedAnim::HideSlotPartitions(NiAVObject* object, uint32_t slot) {
  ForEachDismemberedGeometry(object, [slot](NiGeometry*, QXDismemberSkinInstance* skin) {
    for (uint32_t p = 0; p < skin->GetPartitionRecordCount(); ++p) {
      const uint16_t raw = skin->GetPartitionRecord(p)->m_usBodyPart;
      if (NormalisedCode(raw) == slot + 30) skin->SetPartitionVisible(raw, false);
    }
  });
}

// Enters an armour's addon into the slots without loading any 3D; AttachAll does that later from
// the forms stored here. The first pass clears what must yield in the armour's slots, the second
// writes the addon's slots, so the second sees the slots already emptied.
void BipedAnim::SetArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModel* part, QRNForm* skinTexture) {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || addon == nullptr) return;
  const int32_t npcSex = QRNNPC::GetSex(actor->GetBaseObject());
  const uint32_t sex = npcSex == 1 ? 1u : 0u;
  const uint8_t priority = PriorityOf(addon, sex);
  const uint32_t armorMask = SlotMaskOf(armor);
  const uint32_t addonMask = addon->GetSlotMask();
  // 1. What held the armour's slots before gives way.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (((armorMask >> i) & 1u) == 0) continue;
    BipedObject& object = m_objects[i];
    // An empty slot, or one already held by this armour or addon, needs no clearing; removing it
    // would throw away earlier work for the same armour.
    if (object.m_item == nullptr || object.m_item == armor || object.m_item == addon) continue;
    const uint8_t type = object.m_item->GetFormType();
    if (type == kFormTypeARMO || type == kFormTypeLIGH) {
      RemoveObjectsWithPart(object.m_part);
    } else if (object.m_addon != nullptr ? PriorityOf(object.m_addon, sex) < priority : true) {
      // Reached when the holder has no addon or one of lower priority: a held priority of 3 yields
      // to 5, while 5 or 7 stays for the second pass to judge.
      RemoveObject(i, true, nullptr);
    }
  }
  // 2. The addon's slots.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    BipedObject& object = m_objects[i];
    const bool armorSlot = ((armorMask >> i) & 1u) != 0;
    if (((addonMask >> i) & 1u) == 0) {
      // The armour claims this slot but the addon does not cover it, so just the item is recorded
      // and the slot's addon and part stay as they are.
      if (armorSlot) object.m_item = armor;
      continue;
    }
    if (object.m_item != nullptr && object.m_item->GetFormType() == kFormTypeARMA && object.m_addon != nullptr &&
        priority < PriorityOf(object.m_addon, sex)) {
      continue;
    }
    const QRNObjectARMA* held = object.m_addon;
    // For a new priority of 5, a held 3 is replaced, whereas a held 5 keeps the slot and is
    // reported, unless it is the same addon or has entries in its skin swap list.
    if (held == nullptr || held == addon || PriorityOf(held, sex) != priority || held->GetSkinSwapListEntryCount(0) > 0) {
      // In a slot the armour itself does not claim, the item is the addon. AttachAll loads nothing
      // for such an item, so the geometry is not attached a second time.
      object.m_item = armorSlot ? armor : addon;
      object.m_addon = addon;
      object.m_part = part;
      // A null skin texture leaves the slot's present one in place.
      if (skinTexture != nullptr) object.m_skinTexture = skinTexture;
      continue;
    }
    ReportWarning(WarningCategory::Models, "Armor priorities are the same (%d) for part '%s' (%d) of '%s' and '%s'.",
                  int(priority), SlotName(*actor, i), int(i + 30), addon->GetFormEditorID(), held->GetFormEditorID());
  }
}
