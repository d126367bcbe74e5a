#pragma once
// phxCharacterController: the physics side of a walking character, as far
// as the editor carries it: switching its collision between two prepared
// shapes while it may be in a physics world, a display node
// ("phxColDisp") showing the current shape, and the fields the default
// handler (phxDefaultCharacterControllerHandler) reads and writes. The
// controller's stepping and state machine are not built. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXHavok/phxSerializable.h"

class NiAVObject;
class NiNode;
class phxWorldObject;

class phxCharacterController {
 public:
  phxCharacterController() = default;
  virtual ~phxCharacterController() = default;
  phxCharacterController(const phxCharacterController&) = delete;
  phxCharacterController& operator=(const phxCharacterController&) = delete;

  // Flag bits.
  static constexpr uint32_t kDisplayNodeFlag = 0x8000;
  static constexpr uint32_t kKeepTiltFlag = 0x20000;
  static constexpr uint32_t kPitchFilterFlag = 0x2000000;
  static constexpr uint32_t kRollFilterFlag = 0x4000000;
  static constexpr const char* kDisplayNodeName = "phxColDisp";
  static const char* const kNoCollidableMessage;
  static const char* const kUnknownCollidableMessage;

  // The controller's position (physics units); the base gives the owner's offset.
  virtual void GetPosition(hkVector4& out, bool flag) const;
  // The ground's support vector (world space); the base gives straight up.
  virtual hkVector4 GetSupportVector() const { return {0.0f, 0.0f, 1.0f, 0.0f}; }
  // The world object that carries the character's collision (a rigid body
  // or a shape phantom), or null.
  virtual phxWorldObject* GetWorldObject() const { return m_worldObject; }
  void SetWorldObject(phxWorldObject* object) { m_worldObject = object; }

  // The shape at the current index, or null for index 2 or more.
  phxShape* GetCurrentShape() const;
  int32_t GetCurrentShapeIndex() const { return m_currentShapeIndex; }
  void SetShapeAt(int32_t index, phxShape* shape) {
    if (index == 0 || index == 1) m_shapes[index] = shape;
  }
  // Gives the world object's collision the shape (out of its world and back
  // in when it is in one, under the world's write lock). Whether it changed.
  bool SetShape(phxShape* shape, const hkVector4& position);
  // Switches to the prepared shape at index (nothing for the index in use,
  // 2 or more, or an empty slot), moving the display node along.
  void SwitchShape(int32_t index);

  // The character's scene node (its first child carries the display).
  void SetSceneNode(NiNode* node) { m_sceneNode = node; }
  // The display node under the scene node's first child (only while the
  // display flag is set; a lost node clears the flag), or null.
  NiNode* FindDebugDisplayNode();
  // Builds the display of the current shape under target (null: the scene
  // node's first child), at the owner's offset in scene units, undoing the
  // target's scale (a target of scale 0 keeps both as they are); once.
  void CreateDebugDisplayNode(NiNode* target);
  void RemoveDebugDisplayNode();

  // v turned into the controller's frame (the inverse of the owner's orientation).
  hkVector4 ToControllerFrame(const hkVector4& v) const;

  // The owner data: the character's offset (physics units) and orientation (x, y, z, w).
  hkVector4 m_positionOffset;
  float m_orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  hkVector4 m_direction;
  uint32_t m_flags = 0;
  float m_pitch = 0.0f;
  float m_roll = 0.0f;
  float m_tiltRate = 0.0f;
  int32_t m_currentShapeIndex = 0;
  int32_t m_savedShapeIndex = 2;
  float m_defaultHeight = 0.0f;
  float m_fullHeight = 0.0f;
  float m_height = 0.0f;
  int32_t m_heightState = 0;

  // The name hash of "CharacterBumper" (CRC-32 of the lower-cased text),
  // computed by the physics start-up; 0 before.
  static uint32_t GetCharacterBumperHash() { return s_bumperHash; }
  static void RegisterCharacterBumperHash();

 private:
  NiPointer<phxShape> m_shapes[2];
  phxWorldObject* m_worldObject = nullptr;
  NiNode* m_sceneNode = nullptr;
  inline static uint32_t s_bumperHash = 0;
};
