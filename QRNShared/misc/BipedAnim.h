#pragma once
// BipedAnim: what an actor reference wears and carries on each of its 41
// biped objects, and the 3D attached to its skeleton for them. Held through
// QXTSmartPointer by the reference's ExtraBiped; the last release destroys
// it, and a release that finds the count at 0 is reported as "Bad refcount".
//
// Objects 0-31 are the body slots (slot number = index + 30; slot masks use
// bit i for index i), 32-39 the weapons (32 also a held light), 40 the
// ammunition. An assignment starts with ResetForSkin, which keeps the
// current objects as the buffered ones; AttachAll then attaches what
// changed and takes over the buffered 3D of what did not. UI thread.
//
// Split by concern: BipedAnim.cpp (the record and the assignments),
// BipedAnimArmor.cpp (armour addons), BipedAnimAttach.cpp (loading,
// queueing, attaching and removing 3D, with its collision, lights, weapon
// graphs and head-part morphs).

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/Animation/WeaponAnimationGraphManagerHolder.h"
#include "QRNShared/FaceGen/QXFaceGenModel.h"
#include "QXCore/QXSpinLock.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXPointerHandle.h"
#include "QXSystem/QXTSmartPointer.h"

class NiGeometry;
class QRNForm;
class QRNModel;
class QXDismemberSkinInstance;
class QRNObjectARMA;
class QRNObjectARMO;
class QRNObjectREFR;
class QueuedFile;

// One biped object: the form that occupies it, the addon and model that
// supply its geometry, its skin texture and the 3D attached for it. The
// forms are not owned; the 3D and the loaded model are counted.
struct BipedObject {
  QRNForm* m_item = nullptr;        // an armour, weapon, ammunition, light, or an addon covering a slot its armour does not claim
  QRNObjectARMA* m_addon = nullptr;  // null for weapons, ammunition and lights
  QRNModel* m_part = nullptr;        // the model to load
  QRNForm* m_skinTexture = nullptr;  // a texture set, or null
  NiAVObjectPtr m_3D;
  WeaponAnimationGraphManagerHolderPtr m_graph;  // a weapon's own behaviour graph
  bool m_skinned = false;            // the 3D was bound to the skeleton rather than parented
  NiPointer<NiNode> m_model;         // keeps the loaded model's cache entry alive

  // Clears every field and lets go of the 3D, the graph and the model.
  void Reset() { *this = BipedObject(); }
  // Takes every field of other (the counted ones counted again).
  void Copy(const BipedObject& other) { *this = other; }
};

class BipedAnim : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kObjectCount = 41;
  static constexpr uint32_t kSlotCount = 32;
  static constexpr uint32_t kStaffWeaponType = 8;
  static constexpr uint32_t kFirstWeaponObject = 32;
  static constexpr uint32_t kLastWeaponObject = 39;
  static constexpr uint32_t kAmmoObject = 40;

  // The biped object of a weapon type: 0-4 take 32-36, 5 and 6 take 37, 7
  // and 8 take 38 and 39; -1 for -1 and anything above 8.
  static int32_t GetWeaponObjectIndex(int32_t weaponType);
  // Raised while many items leave an inventory at once (the outfit's items
  // before it is dressed again): no biped 3D is removed meanwhile.
  static void SetBulkRemoval(bool bulk) { s_bulkRemoval = bulk; }
  static bool IsBulkRemoval() { return s_bulkRemoval; }

  // The collision layer weapons must be on, and the attach parts of the filter word.
  static constexpr uint32_t kWeaponLayer = 5;
  static constexpr uint32_t kShieldAttachPart = 18;
  static constexpr uint32_t kWeaponAttachPart = 20;
  // A part's collision object becomes an attachment object (unless it is a
  // blend object already) and its filter word (w & 0xFFFFE088) | part << 8 | 8.
  // False without a collision object.
  static bool SetupPartCollision(NiAVObject* part3D, uint32_t attachPart);

  // The record of actor (held by handle; null for none); with a 3D its root is looked for.
  explicit BipedAnim(QRNObjectREFR* actor = nullptr, NiAVObject* root3D = nullptr);
  ~BipedAnim() override;
  BipedAnim(const BipedAnim&) = delete;
  BipedAnim& operator=(const BipedAnim&) = delete;

  // The skeleton root "NPC Root [Root]" below root3D; "BipedAnim::InitRoot -
  // did not find a root node." when it is missing or not a node.
  void InitRoot(NiAVObject* root3D);
  NiNode* GetRoot() const { return m_root; }
  // The actor while its handle resolves, else null.
  QRNObjectREFR* GetActor() const;

  // Object index (0-40; an empty record past it).
  const BipedObject& GetObject(uint32_t index) const;
  const BipedObject& GetBufferedObject(uint32_t index) const;

  // ---- assignment ----
  // Starts a new assignment: the current objects become the buffered ones
  // (when the actor has 3D) and the skin armour's addons for the race go on.
  void ResetForSkin(QRNForm* race, QRNObjectARMO* skinArmor, uint32_t sex);
  // A weapon (form type 41, type 0-8) on its type's object, or the race's
  // other-hand object; nothing while the actor is gone.
  void SetWeapon(QRNForm* weapon, bool otherHand);
  // Ammunition (form type 42) on object 40; needs no actor.
  void SetAmmo(QRNForm* ammo);
  // A light (form type 31) on object 32, or the race's other-hand object
  // (nothing when the race has none); nothing while the actor is gone.
  void SetLight(QRNForm* light, bool otherHand);
  // One addon of one armour on the slots of its mask, by the addons'
  // priorities for the actor's sex (BipedAnimArmor.cpp).
  void SetArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModel* part, QRNForm* skinTexture);

  // ---- partitions (BipedAnimArmor.cpp) ----
  // Shows and hides the dismemberment partitions of every skinned geometry
  // below part3D for object index: a partition on a body slot shows on the
  // object's own slot or where that slot's object shows the same model; with
  // raceSlotsOnly, never on a slot the race lacks. Codes outside the body
  // slots are reported ("Bad w-array value") and hidden; alternate partitions
  // (100 and above) hide while the actor's body part flag bit 1 is set.
  void UpdatePartitions(NiAVObject* part3D, uint32_t index, bool raceSlotsOnly);
  void UpdateGeometryPartitions(NiGeometry* geometry, QXDismemberSkinInstance* skin, uint32_t index, bool raceSlotsOnly);
  // Skin shown by object index's geometry below part3D: geometry with
  // lighting flag 21 takes the NPC's skin colour as its tint and the
  // object's skin texture; geometry with flag 10 gets a tint material of its
  // own (flag 21 instead of 10). A missing skin texture is reported (TEXTURES).
  void ApplySkinTextures(NiAVObject* part3D, uint32_t index);
  // Hides the partitions of body slot (0-31) in the actor's head, or below object.
  void HideSlotInHead(uint32_t slot);
  static void HideSlotPartitions(NiAVObject* object, uint32_t slot);

  // ---- 3D (BipedAnimAttach.cpp) ----
  // Loads and attaches everything that changed since ResetForSkin; the
  // buffered 3D of an unchanged object is kept and nothing loaded for it.
  void AttachAll();
  // Takes a record's 3D away; with clearForms its forms go and its part becomes newPart.
  void RemovePart(BipedObject& object, bool clearForms, QRNModel* newPart);
  // RemovePart on the object (nothing during bulk removal).
  void RemoveObject(uint32_t index, bool clearForms, QRNModel* newPart);
  // Every object whose part is the given one (nothing during bulk removal or for null).
  void RemoveObjectsWithPart(const QRNModel* part);
  // Every current (not during bulk removal) and buffered record.
  void RemoveAllParts();

  // ---- background loading ----
  // What the model loader holds for one object whose part it loaded: the
  // FaceGen morph data of a head part (null for other parts) and the loaded
  // model the part was copied from (the object's own model when null).
  struct PreloadedPart {
    QXFaceGenModelPtr m_morphs;
    NiPointer<NiNode> m_model;
  };
  // Queues every object's model (with its textures, an armour's template
  // model and a weight-morphed addon's twin) on collections of task at
  // priority, so that attaching finds them loaded.
  void QueueModels(uint32_t priority, QueuedFile* task);
  // Attaches a copy the model loader made of object index's part (UI
  // thread): prepared as AttachAll prepares its own, bound to the skeleton
  // when skinned, else parented at its "Prn" node, named after the item.
  // Nothing (false) without the actor, without preloaded, or when the
  // actor's 3D no longer holds the skeleton.
  bool AttachLoadedPart(const PreloadedPart* preloaded, NiAVObject* loaded3D, uint32_t index);
  // Whether a character task loads item's part at object index for the
  // hand-over: worn armour, a carried weapon or torch, the quiver's ammunition.
  static bool IsHandedOver(const QRNForm* item, uint32_t index);
  // The objects (bit i for object i) whose copies a character task
  // hands over after the NPC is dressed: AttachAll loads nothing for them
  // and leaves the check for doubly worn geometry to EndPendingParts. UI thread.
  void SetPendingParts(uint64_t mask) { m_pendingParts = mask; }
  uint64_t GetPendingParts() const { return m_pendingParts; }
  // Ends the wait: an object of the mask that is still without 3D (its copy
  // did not fit what it shows now) is loaded here, and the worn geometry is checked.
  void EndPendingParts();

  // ---- weapon graphs ----
  // Gives object index its own behaviour graph when its model names one and
  // binds it (to the skeleton root when the model's "BGED" data controls the
  // base skeleton, else to the object's 3D); true when one was made and bound.
  bool CreateWeaponAnimationGraph(uint32_t index, QRNObjectREFR* actor);
  // The behaviour graph file of object index's model; false for an empty
  // object, an addon's, or a model naming none.
  bool FindWeaponGraphFile(uint32_t index, QXFixedString& out);
  // A graph for every object that has none.
  void CreateAllWeaponGraphs();

  // ---- head parts ----
  // The FaceGen morph data of object index's model ("Meshes\" + its path),
  // under the biped lock; null without a part or data.
  const QXFaceGenMorphData* LoadHeadMorphs(uint32_t index, QXFaceGenModelPtr& holder);

 private:
  // The object for a weapon or light in the other hand, or -1.
  int32_t OtherHandIndex(const QRNObjectREFR* actor) const;
  int32_t WeaponObjectFor(const QRNForm* weapon, bool otherHand, const QRNObjectREFR* actor) const;
  // Loads and attaches object index's armour part for a wearer of weight (0-100).
  void AttachArmorPart(uint32_t index, QRNObjectREFR& actor, float weight);
  // The rest of attaching a part copied from object index's model: its
  // weight morph, fade node, keyframed collision, binding or parent node,
  // name (AttachAll's long one with fullName), lights, shader preparation
  // and weapon graph. False when the weight morph's twin cannot be loaded.
  bool DressPart(uint32_t index, QRNObjectREFR& actor, float weight, NiAVObjectPtr part3D,
                 const QXFaceGenMorphData* morphs, bool fullName);
  // A fresh copy of a part's model made ready: its texture swaps, the fade
  // multiplier type, the identity transform (a carried part keeps only its
  // "DVPG", "BGED" and "QXX" extra data).
  static void PreparePartCopy(const BipedObject& object, NiAVObject* copy, bool carried);
  void AttachWeapon(QRNForm* weapon, bool otherHand, QRNObjectREFR& actor);
  void AttachTorch(QRNForm* light, bool otherHand, QRNObjectREFR& actor);
  void AttachQuiver(QRNForm* ammo, QRNObjectREFR& actor);
  // Whether the buffered record of index still shows item with the same part.
  bool ShownBefore(uint32_t index, const QRNForm* item) const;
  // Loads a carried part and parents it; named "%s %s (%08X)" with label.
  void AttachCarried(uint32_t index, const char* label, QRNObjectREFR& actor);
  // Object index's weapon graph, made for its new 3D; a weapon's at the weapon's speed.
  void CreatePartGraph(uint32_t index, QRNObjectREFR& actor);
  // Clones the part's model (its texture swaps applied, identity transform;
  // a carried part keeps only its "DVPG", "BGED" and "QXX" extra data); null
  // when it cannot load.
  NiAVObjectPtr LoadPartModel(BipedObject& object, bool carried);
  // The collision checks of a carried weapon or shield, its attachment
  // collision and keyframed motion.
  void SetupCarriedCollision(NiAVObject* part3D, int32_t index, const QRNObjectREFR& actor);
  // The MASTERFILE warning for two body slots showing the same geometry twice.
  void ReportDuplicateGeometry(const QRNObjectREFR& actor) const;
  // Replaces an armour part of a weight-morphed addon by the light and heavy
  // twins blended by weight (0-100); false, with a warning and no part, when
  // the twin cannot be loaded.
  bool MorphByWeight(BipedObject& object, const QRNObjectREFR& actor, float weight, NiAVObjectPtr& part3D);
  // Where skinned parts go: the skeleton's "SkinAttachment", else the root's
  // parent (its parent when that is not a fade node).
  NiNode* SkinAttachParent() const;
  // Binds every skinned geometry below object (of part3D) to the skeleton's bones.
  void BindSkinnedGeometry(NiAVObject* object, NiAVObject* part3D, const QRNObjectREFR& actor);
  // Parents a part that is not skinned at the node its "Prn" extra data names.
  void AttachToParentNode(NiAVObject* model, NiAVObject* part3D, int32_t index, const QRNObjectREFR& actor);
  // Binds the skinned geometry of part3D (object index) under the skin
  // attach parent; false when it has none. morphs: a head part's FaceGen
  // data (its geometry then gets data and skin of its own).
  bool AttachSkinnedPart(NiAVObject* part3D, uint32_t index, const QRNObjectREFR& actor, const QXFaceGenMorphData* morphs);
  // Whether a model component carries the head flag (bit 0 of its flags).
  static bool IsHeadPart(const QRNModel* part);
  // Every skinned geometry below object gets its own geometry data, skin instance and partition.
  static void OwnSkinnedGeometry(NiAVObject* object);
  // A geometry's own copy of its geometry data.
  static void OwnGeometryData(NiAVObject* object);
  // A head part that is not skinned: its geometry gets data of its own for
  // its FaceGen morphs; a child that is not geometry is reported.
  void PrepareHeadPart(NiAVObject* part3D, uint32_t index);
  // The light of a light item and, with the model's add-on bit, the add-on
  // node models below part3D; needs the model's "QXX" flags.
  void AttachModelLights(NiAVObject* model, NiAVObject* part3D, int32_t index, QRNObjectREFR& actor);
  // Takes part3D out of the actor's physics world and the shadow scene and off its parent.
  static void DetachFromWorld(const QRNObjectREFR* actor, NiAVObject* part3D);

  static inline bool s_bulkRemoval = false;
  // Held while all parts go and while head morphs load.
  static inline QXSpinLock s_lock;

  NiPointer<NiNode> m_root;
  uint64_t m_pendingParts = 0;
  BipedObject m_objects[kObjectCount];
  BipedObject m_buffered[kObjectCount];
  QXPointerHandle<QRNObjectREFR> m_actor;
};

using BipedAnimPtr = QXTSmartPointer<BipedAnim>;
