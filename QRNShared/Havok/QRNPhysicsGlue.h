#pragma once
// The game's physics glue functions that need references or game data: the
// ragdoll-state test of the 3D paths, the water's buoyancy factor of a body
// and the reference behind a kit body. Stateless; UI thread.

class NiAVObject;
class QRNObjectREFR;
class hkpEntity;
class phxRigidBody;

// With an NPC reference, its actor-state test; otherwise whether node
// carries the "QXX" flags with both 0x08 and 0x40 set.
bool HasRagdollState(const QRNObjectREFR* reference, const NiAVObject* node);

// How water lifts the body: its material's buoyancy (the average over a
// collection's children; 0 for an unknown material or a collection without
// children), scaled for bipeds by body part: fBuoyancyMultBody for the
// trunk, fBuoyancyMultExtremity for forearms, hands, calves, feet and wings,
// 0 for tails, shields, quivers, weapons and ponytails.
float GetBuoyancyFactor(const phxRigidBody* body);

// The reference whose 3D holds the collision of the kit entity (through the
// phxWorld the entity is in), or null.
QRNObjectREFR* FindReferenceForCollidable(const hkpEntity* collidable);
