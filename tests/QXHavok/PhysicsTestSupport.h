#pragma once
// Physics test helpers: a land quad mesh of 17 x 17 vertices and a dynamic
// box dropped into a world, whose bottom is read after some frames.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace PhysicsTest {

// A quad mesh whose heights above the base come from height(column, row).
template <class Height>
NiPointer<NiTriShape> QuadMesh(Height height) {
  std::vector<NiPoint3> vertices;
  for (int row = 0; row < 17; ++row) {
    for (int column = 0; column < 17; ++column) vertices.emplace_back(128.0f * column, 128.0f * row, height(column, row));
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(vertices.size()), vertices.data(), nullptr, nullptr, nullptr, 0);
  return new NiTriShape(data);
}

inline NiPointer<NiTriShape> FlatQuad(float height) {
  return QuadMesh([height](int, int) { return height; });
}

// The construction info of a body of mass 1 of shape, moving as motion, at a
// point (physics units) with a velocity and collision filter info.
inline hkpRigidBodyCinfo BodyInfo(const std::shared_ptr<hkpShape>& shape, hkpMotionType motion, const hkVector4& at,
                                  const hkVector4& velocity = {}, uint32_t filterInfo = 0) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape;
  info.m_motionType = motion;
  info.m_mass = 1.0f;
  info.m_position = at;
  info.m_linearVelocity = velocity;
  info.m_collisionFilterInfo = filterInfo;
  return info;
}

// A one-metre box body of mass 1 (physics units), as BodyInfo makes it.
inline NiPointer<phxRigidBody> UnitBox(hkpMotionType motion, const hkVector4& at, const hkVector4& velocity = {},
                                       uint32_t filterInfo = 0) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  return new phxRigidBody(BodyInfo(shape->GetShape(), motion, at, velocity, filterInfo));
}

// A dynamic one-metre box (physics units) whose centre starts at the world point.
inline NiPointer<phxRigidBody> DropBox(phxWorld* world, const NiPoint3& at) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = 10.0f;
  info.m_position = world->ToWorldPosition(at);
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  world->LockForWrite();
  world->GetWorld()->addEntity(body->GetBody());
  world->UnlockWrite();
  return body;
}

// An INI setting set to a value for the holder's life, then back to what it was.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, float value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_stored = m_setting->GetUnsigned();
    m_setting->SetFloat(value);
  }
  ScopedSetting(const char* name, uint32_t value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_stored = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~ScopedSetting() {
    m_setting->SetUnsigned(m_stored);
    phxWorld::ResetFrameTime();
  }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  Setting* m_setting;
  uint32_t m_stored = 0;  // the raw value, whatever its type
};

// Frames of 1/60 s over seconds, each one step of fMaxTime 1/60 in the world.
inline void RunFrames(phxWorld* world, float seconds) {
  ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  for (float t = 0.0f; t < seconds; t += phxWorld::kFrameSeconds) {
    phxWorld::SetFrameTime(phxWorld::kFrameSeconds, false);
    world->Update(0);
  }
}

// The box's bottom in world units after seconds of frame updates.
inline float BottomAfter(phxWorld* world, phxRigidBody* box, float seconds) {
  RunFrames(world, seconds);
  return world->FromWorldPosition(box->GetBody()->getPosition()).z - PhysicsGlue::ToWorld(0.5f);
}

// The physics started, its job queue and workers not built (as before the
// first multithreaded step); whatever was built goes again with the holder.
class ScopedWorkerSystem {
 public:
  ScopedWorkerSystem() {
    phxWorld::InitPhysics();
    m_system = phxMultithreadedSystem::GetSingletonOrNull();
    if (m_system != nullptr) m_system->Destroy();
  }
  ~ScopedWorkerSystem() {
    if (m_system != nullptr) m_system->Destroy();
  }
  ScopedWorkerSystem(const ScopedWorkerSystem&) = delete;
  ScopedWorkerSystem& operator=(const ScopedWorkerSystem&) = delete;
  phxMultithreadedSystem* Get() const { return m_system; }

 private:
  phxMultithreadedSystem* m_system = nullptr;
};

}  // namespace PhysicsTest
