#pragma once
// Shapes and rigid bodies of the physics kit, over Bullet. A body keeps its
// shape alive; its motion type decides how the simulation moves it (a
// keyframed body is moved only by its owner). Units are the kit's (metres).

#include <cstdint>
#include <memory>

#include "Platform/Havok/hkTransform.h"
#include "Platform/Havok/hkpWorld.h"

class btCollisionShape;
class btRigidBody;

class hkpShape {
 public:
  virtual ~hkpShape();
  hkpShape(const hkpShape&) = delete;
  hkpShape& operator=(const hkpShape&) = delete;
  btCollisionShape* GetBulletShape() const { return m_shape.get(); }

 protected:
  explicit hkpShape(btCollisionShape* shape);
  // For shapes whose Bullet shape refers to data of their own: made after
  // that data, and released before it.
  hkpShape() = default;
  void SetBulletShape(btCollisionShape* shape);
  void ReleaseBulletShape();

 private:
  std::unique_ptr<btCollisionShape> m_shape;
};

class hkpBoxShape : public hkpShape {
 public:
  // A box of the half extents with a convex radius around it.
  hkpBoxShape(const hkVector4& halfExtents, float radius);
  const hkVector4& getHalfExtents() const { return m_halfExtents; }
  float getRadius() const { return m_radius; }

 private:
  hkVector4 m_halfExtents;
  float m_radius;
};

// The kit's motion types (the numbers are the kit's).
enum class hkpMotionType : uint8_t {
  MOTION_INVALID = 0,
  MOTION_DYNAMIC = 1,
  MOTION_SPHERE_INERTIA = 2,
  MOTION_BOX_INERTIA = 3,
  MOTION_KEYFRAMED = 4,
  MOTION_FIXED = 5,
};

struct hkpRigidBodyCinfo {
  std::shared_ptr<hkpShape> m_shape;
  hkpMotionType m_motionType = hkpMotionType::MOTION_FIXED;
  hkVector4 m_position;
  float m_mass = 0.0f;
  hkRotation m_rotation;
  float m_friction = 0.5f;
  // The collision filter word: layer in the low seven bits, system group above.
  uint32_t m_collisionFilterInfo = 0;
};

class hkpEntity {
 public:
  virtual ~hkpEntity() = default;
  hkpEntity(const hkpEntity&) = delete;
  hkpEntity& operator=(const hkpEntity&) = delete;
  // The world holding the entity, or null.
  hkpWorld* getWorld() const { return m_world; }

 protected:
  hkpEntity() = default;

 private:
  friend class hkpWorld;
  hkpWorld* m_world = nullptr;
};

class hkpRigidBody : public hkpEntity {
 public:
  explicit hkpRigidBody(const hkpRigidBodyCinfo& info);
  ~hkpRigidBody() override;

  hkpMotionType getMotionType() const { return m_motionType; }
  void setMotionType(hkpMotionType type);
  const hkpShape* getShape() const { return m_shape.get(); }
  hkVector4 getPosition() const;
  void setPosition(const hkVector4& position);
  btRigidBody* GetBulletBody() const { return m_body.get(); }

 private:
  void ApplyMotionType();

  std::shared_ptr<hkpShape> m_shape;
  hkpMotionType m_motionType;
  float m_mass;
  std::unique_ptr<btRigidBody> m_body;

 public:
  hkTransform getTransform() const;
  void setTransform(const hkTransform& transform);
  float getFriction() const;
  void setFriction(float friction);
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
  void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
  hkVector4 getLinearVelocity() const;

 private:
  uint32_t m_collisionFilterInfo = 0;

 public:
  void setLinearVelocity(const hkVector4& velocity);
  // The centre of mass in the world (the body's origin: shapes are centred on it).
  hkVector4 getCenterOfMassInWorld() const { return getPosition(); }
  // The speed limit (the kit's units per second; 200 at creation); the
  // world holds every body within its limit after each step.
  float getMaxLinearVelocity() const { return m_maxLinearVelocity; }
  void setMaxLinearVelocity(float limit) { m_maxLinearVelocity = limit; }
  // Whether the simulation moves the body now (not asleep, not frozen).
  bool isActive() const;
  // Wakes the body, or freezes it until it is woken again.
  void activate();
  void freeze();
  // The transform the simulation last reported for the body.
  hkTransform getMotionStateTransform() const { return getTransform(); }

 private:
  float m_maxLinearVelocity = 200.0f;
 public:
  // The angular velocity (radians per second about the world axes).
  hkVector4 getAngularVelocity() const;
  void setAngularVelocity(const hkVector4& velocity);
  // The mass (kilograms; a body that does not move counts none in the simulation).
  float getMass() const { return m_mass; }
};
