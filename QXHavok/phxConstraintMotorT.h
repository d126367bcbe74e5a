#pragma once
// phxConstraintMotorT: what the engine adds to each of the kit's driving
// motors it stores in model files (phxPositionConstraintMotor,
// phxVelocityConstraintMotor, phxSpringDamperConstraintMotor), after the kit
// motor's own operations: the class's type name, the scene kit's type
// queries (a motor is none of those objects: every one answers null) and
// the viewer strings. Counted like the kit motor it derives from.

#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

class NiAVObject;
class NiGeometry;
class NiNode;
class NiObjectNET;

template <class KitMotor>
class phxConstraintMotorT : public KitMotor {
 public:
  // The motor's type record: its class name ("phxPositionConstraintMotor",
  // ...) and no base record (the motors are the kit's objects, not scene objects).
  virtual const NiRTTI* GetRTTI() const = 0;
  const char* GetTypeName() const { return GetRTTI()->GetName(); }
  // The scene kit's type queries, as NiObject has them.
  virtual NiObjectNET* IsObjectNET() const { return nullptr; }
  virtual NiAVObject* IsAVObject() const { return nullptr; }
  virtual NiNode* IsNode() const { return nullptr; }
  virtual NiGeometry* IsGeometry() const { return nullptr; }
  virtual bool IsFadeNode() const { return false; }
  // Appends the class name.
  virtual void GetViewerStrings(NiViewerStringsArray* strings) const {
    if (strings != nullptr) strings->push_back(GetTypeName());
  }

 protected:
  using KitMotor::KitMotor;
  phxConstraintMotorT() = default;
  phxConstraintMotorT(const phxConstraintMotorT& other) : KitMotor(other) {}
};
