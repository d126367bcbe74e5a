#pragma once
// Switches a simulated constraint's motors on and off and sets their
// targets in the solver (the Bullet joint the world built for it). A
// constraint that is not simulated keeps the change in its data only.

#include "Platform/Havok/hkQsTransform.h"

class hkpConstraintInstance;

// Ragdoll joints: the motors' enabled flag, and on the joint the target
// rotation of body A's frame in body B's.
void hkpSetRagdollMotorsEnabled(hkpConstraintInstance* constraint, bool enabled);
void hkpSetRagdollMotorTarget(hkpConstraintInstance* constraint, const hkQuaternion& target);
