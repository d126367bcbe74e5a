#pragma once
// VLTWaterCollisionManager: makes physics bodies float and drift in water and
// tells references when they are in water. Every water volume of a physics
// world is a VLTWaterUpdateI, all of them chained in one list (newest first);
// a volume learns from the physics kit which bodies enter and leave it,
// keeps one RefInWater record per reference with bodies in it, and on every
// update gives those bodies buoyancy, damping and the water's current. The
// world manager drives all volumes once per physics update (UpdateAll) and
// switches them off around cell loads (SetAllEnabled). Cell water is a
// phxAutoWater (phxAutoWater.h), placed water a phxPlaceableWater
// (phxPlaceableWater.h); the reference code makes both.
//
// Heights inside the kit are physics units (1 physics unit = 69.99125 game
// units). UI thread; every access to a kit world goes through its lock.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkpWorld.h"
#include "QXSystem/QXPointerHandle.h"

class QRNForm;
class QRNObjectREFR;
class QXCurrent;
class hkpEntity;
class hkpRigidBody;
class phxWorldObject;

namespace VLTWaterCollisionManager {

// The collision layers the water looks at (low 7 bits of a filter info word).
enum WaterLayer : uint32_t {
  kLayerClutter = 4,
  kLayerWeapon = 5,
  kLayerProjectile = 6,
  kLayerBiped = 8,
  kLayerProps = 10,
  kLayerWater = 11,
  kLayerTrigger = 12,
  kLayerTerrain = 13,
  kLayerTrap = 14,
  kLayerCharController = 30,
  kLayerDeadBiped = 32,
  kLayerBipedNoCC = 33,
  kLayerCameraSphere = 36,
};

// What ApplyWaterForces found: out of water (1: it was in water before),
// in water (3: it was in water before).
enum WaterResult : uint32_t { kOutOfWater = 0, kLeftWater = 1, kEnteredWater = 2, kStayedInWater = 3 };

// One reference with bodies in a volume: the collidables inside (each once),
// the reference's handle and whether its first collidable was a character
// controller.
class RefInWater {
 public:
  RefInWater(const QXPointerHandle<QRNObjectREFR>& handle, const hkpEntity* collidable, bool isCharacter);
  RefInWater(const RefInWater&) = delete;
  RefInWater& operator=(const RefInWater&) = delete;

  // The per-step work of the record (dt seconds, water height in physics
  // units): the reference's water height becomes the higher of its own and
  // this water's, its water type this one; a body reported in water makes
  // the reference in water and, with a current, drifts. A change of the
  // in-water state is reported once. Nothing when the reference is gone.
  void Update(float dt, float waterHeight, QRNForm* waterType, const QXCurrent* current, bool applyForces);

  // The "ObjectInWater container".
  std::vector<const hkpEntity*> collidables;
  QXPointerHandle<QRNObjectREFR> refHandle;
  bool isCharacter = false;
};

class VLTWaterUpdateI {
 public:
  static constexpr uint32_t kFlagDisabled = 0x1;

  // Registers itself at the head of the list.
  VLTWaterUpdateI();
  // Clears the references' water data, leaves the list and deletes the records.
  virtual ~VLTWaterUpdateI();
  VLTWaterUpdateI(const VLTWaterUpdateI&) = delete;
  VLTWaterUpdateI& operator=(const VLTWaterUpdateI&) = delete;

  // The surface height in physics units.
  virtual float GetWaterHeight() const = 0;
  // Not disabled and the volume's phantom is in a physics world.
  virtual bool IsActive() const = 0;
  // The per-step work (dt seconds).
  virtual void Update(float dt) { UpdateRefs(dt); }
  // Clears the water data (height -FLT_MAX, type null) of every reference in the volume.
  virtual void ResetRefs();
  virtual bool IsWaterVolume() const { return true; }

  // True sets the disabled bit and clears the references' water data; false clears the bit.
  void SetDisabled(bool disabled);
  bool IsDisabled() const { return (flags & kFlagDisabled) != 0; }

  // A collidable entered the volume: a qualifying one (by its layer) of a
  // reference joins that reference's record, made when it has none. True
  // when a new record was made.
  bool OnEnter(const hkpEntity* collidable);
  // A collidable left: it leaves its record; an empty record goes and its
  // reference is out of water. The camera sphere leaving takes the water
  // system out of the under-water state. True when a record held it.
  bool OnLeave(const hkpEntity* collidable);

  // Takes the water height once and updates every record in order.
  void UpdateRefs(float dt);

  // The record of the reference, or null.
  RefInWater* FindRecord(const QXPointerHandle<QRNObjectREFR>& handle) const;
  const std::vector<RefInWater*>& GetRecords() const { return refsInWater; }
  VLTWaterUpdateI* GetNext() const { return next; }

  uint32_t flags = 0;
  std::vector<RefInWater*> refsInWater;  // owned
  VLTWaterUpdateI* next = nullptr;
  QRNForm* waterType = nullptr;           // null for cell water
  const QXCurrent* current = nullptr;     // not owned; null without currents
};

// ---- the list ----
// Pushes the interface at the head of the list; a second registration warns
// "Trying to add a VLTWaterUpdateI that is already in the list." and leaves
// the list as it is.
void AddUpdateI(VLTWaterUpdateI* water);
// Unlinks it (nothing when absent).
void RemoveUpdateI(VLTWaterUpdateI* water);
VLTWaterUpdateI* GetFirstUpdateI();
uint32_t GetUpdateICount();
// For every interface: true clears the disabled bit; false sets it and clears its references' water data.
void SetAllEnabled(bool enabled);
// Raises the update stamp, clears the water data of the references of every
// active volume, then updates every active volume (dt seconds). Once per
// physics update, from the world manager.
void UpdateAll(float dt);
uint32_t GetUpdateStamp();
class phxAutoWater;
// SetDisabled through a cell water's wrapper (null: nothing).
void SetAutoWaterDisabled(phxAutoWater* water, bool disabled);

// ---- forces ----
// Buoyancy and damping of one body for dt seconds with the water surface at
// waterHeight (physics units): 0-3 as WaterResult. The body's wrapper
// counts it in or out of water and records the update stamp.
uint32_t ApplyWaterForces(hkpRigidBody* body, float dt, float waterHeight);
// The water's current on one collidable of the reference for dt seconds: a
// character's flow goes to the reference, a body's under the world's lock to
// the body as a force and a torque.
void ApplyCurrent(float dt, QRNObjectREFR* reference, const hkpEntity* collidable, const QXCurrent* current);

// Game units per physics unit, and its inverse.
float GetHavokToGameUnits();
float GetGameToHavokUnits();

// The wrapper of a kit entity (its user word), or null.
phxWorldObject* WrapperOf(const hkpEntity* collidable);

}  // namespace VLTWaterCollisionManager
