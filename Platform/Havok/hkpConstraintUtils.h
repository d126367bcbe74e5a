#pragma once
// hkpConstraintUtils: the kit's constraint conversions. convertToPowered
// gives a constraint whose kind can carry motors (ragdoll, limited hinge) a
// powered twin: a new instance over a copy of its data that drives every
// angular degree of freedom with motor, with the same bodies and priority.
// Kinds without motors come back as they are.

class hkpConstraintInstance;
class hkpConstraintMotor;

namespace hkpConstraintUtils {

// A new powered instance (one reference for the caller) over the same
// entities, or constraint itself with one more reference for the kinds that
// take no motors; null for null. The motors are on when enableMotors is set.
hkpConstraintInstance* convertToPowered(const hkpConstraintInstance* constraint, hkpConstraintMotor* motor,
                                        bool enableMotors);

}  // namespace hkpConstraintUtils
