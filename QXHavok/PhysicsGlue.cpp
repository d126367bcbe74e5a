/*
 * Converts points, rotations and transforms between the scene graph and the physics kit, and holds
 * the physics clock, pause flag, settings and entity ceiling in file-level variables. A transform
 * is converted in two steps: the rotation is copied entry by entry and the translation is scaled
 * between the units. The other functions read measurements, among them CountCollisionGeometry,
 * which walks a scene tree and sizes its meshes through GlueChildShapeCount.
 */
#include "QXHavok/PhysicsGlue.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkMemoryRouter.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "Platform/Havok/hkpCompressedMeshShape.h"
#include "Platform/Havok/hkpConvexShapes.h"
#include "Platform/Havok/hkpListShape.h"
#include "Platform/Havok/hkpMoppBvTreeShape.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"

namespace {
// A double, so that small float steps still register once the total has grown large.
double g_time = 0.0;
bool g_paused = false;
PhysicsGlue::Settings g_settings;
uint32_t g_maxEntityCount = 0;
}  // namespace

const PhysicsGlue::Settings& PhysicsGlue::GetSettings() { return g_settings; }

void PhysicsGlue::SetSettings(const Settings& settings) { g_settings = settings; }

void PhysicsGlue::CollectGarbage() {
  if (hkMemoryRouter::getInstancePtr() == nullptr) return;
  (void)hkMemorySystem::getInstance().garbageCollect();
}

uint32_t PhysicsGlue::GetMaxEntityCount() { return g_maxEntityCount; }

void PhysicsGlue::RaiseMaxEntityCount(uint32_t count) {
  // Raising to 100 and then to 50 leaves 100.
  if (count > g_maxEntityCount) g_maxEntityCount = count;
}

void PhysicsGlue::AdvanceTime(float seconds) {
  // The comparison also turns away NaN, which would otherwise stay in the total for good.
  if (seconds > 0.0f) g_time += seconds;
}

double PhysicsGlue::GetTime() { return g_time; }

bool IsPhysicsPaused() { return g_paused; }

void SetPhysicsPaused(bool paused) { g_paused = paused; }

void ConvertPhysicsToWorldUnits(NiPoint3& out, const hkVector4& vector) {
  // A physics length of 2 becomes about 139.98 world units; the fourth component is dropped.
  out = NiPoint3(PhysicsGlue::ToWorld(vector.x), PhysicsGlue::ToWorld(vector.y), PhysicsGlue::ToWorld(vector.z));
}

hkVector4 ConvertWorldToPhysicsUnits(const NiPoint3& point) {
  // 128 world units become about 1.83.
  return {PhysicsGlue::ToPhysics(point.x), PhysicsGlue::ToPhysics(point.y), PhysicsGlue::ToPhysics(point.z), 0.0f};
}

// The scene graph turns column vectors (world = m_Rotate * local), so its
// columns are the turned axes; a physics rotation keeps the same axes as its
// columns. The two hold the same matrix, entry for entry.
void ConvertRotationToPhysics(hkRotation& out, const NiMatrix3& rotation) {
  hkVector4* columns[3] = {&out.m_col0, &out.m_col1, &out.m_col2};
  // Column 0 takes entries (0,0), (1,0) and (2,0). Reading along the rows instead would give the
  // transpose, which for a rotation is its inverse.
  for (int column = 0; column < 3; ++column) {
    *columns[column] = {rotation.GetEntry(0, column), rotation.GetEntry(1, column), rotation.GetEntry(2, column), 0.0f};
  }
}

void ConvertRotationFromPhysics(NiMatrix3& out, const hkRotation& rotation) {
  const hkVector4* columns[3] = {&rotation.m_col0, &rotation.m_col1, &rotation.m_col2};
  for (int column = 0; column < 3; ++column) {
    out.SetEntry(0, column, columns[column]->x);
    out.SetEntry(1, column, columns[column]->y);
    out.SetEntry(2, column, columns[column]->z);
  }
}

void ConvertTransformToPhysics(hkTransform& out, const NiTransform& transform) {
  // Rotation entries carry no length, so only the translation is scaled.
  ConvertRotationToPhysics(out.m_rotation, transform.m_Rotate);
  out.m_translation = ConvertWorldToPhysicsUnits(transform.m_Translate);
}

void KitRotationToMatrix(NiMatrix3& out, const hkRotation& rotation) {
  const hkVector4* columns[3] = {&rotation.m_col0, &rotation.m_col1, &rotation.m_col2};
  for (int column = 0; column < 3; ++column) {
    out.SetEntry(0, column, columns[column]->x);
    out.SetEntry(1, column, columns[column]->y);
    out.SetEntry(2, column, columns[column]->z);
  }
}

void KitTransformToTransform(NiTransform& out, const hkTransform& transform) {
  KitRotationToMatrix(out.m_Rotate, transform.m_rotation);
  ConvertPhysicsToWorldUnits(out.m_Translate, transform.m_translation);
}

namespace {
// The triangles (child shapes) of a kit collection; 0 for other shapes.
uint32_t GlueChildShapeCount(const hkpShape* shape) {
  // The casts are tried in turn and the first match decides. A null shape fails them all and gives
  // 0, because dynamic_cast of null is null.
  if (const auto* mesh = dynamic_cast<const hkpBvTreeShape*>(shape)) return mesh->getNumTriangles();
  if (const auto* compressed = dynamic_cast<const hkpCompressedMeshShape*>(shape))
    return compressed->getBvh() != nullptr ? compressed->getBvh()->getNumTriangles() : 0;
  if (const auto* list = dynamic_cast<const hkpListShape*>(shape)) return uint32_t(list->getNumChildShapes());
  return 0;
}
}  // namespace

hkVector4 GetKitAngularVelocity(const phxRigidBody* body) {
  if (body == nullptr || body->GetBody() == nullptr) return hkVector4{};
  return body->GetBody()->getAngularVelocity();
}

float GetElapsedMilliseconds(uint64_t timestamp) {
  // Subtracted as 64-bit integers before the conversion, since a large tick count held in a float
  // would lose its low digits. At 0.01 ms per tick, 500 ticks give 5. A timestamp later than now
  // would wrap to a huge value.
  return float(GetPerformanceCounter() - timestamp) * GetPerformanceMillisecondsPerTick();
}

// Works depth first and only adds to the counts, so the caller must set their starting values.
void CountCollisionGeometry(NiAVObject* node, uint32_t& convexVertices, uint32_t& triangles) {
  if (node == nullptr) return;
  NiCollisionObject* collision = node->GetCollisionObject();
  // The type check is what makes the static_cast valid; another kind of collision object is
  // treated as none.
  auto* object = collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)
                     ? static_cast<phxCollisionObject*>(collision)
                     : nullptr;
  const phxRigidBody* body = object != nullptr ? object->GetRigidBody() : nullptr;
  const hkpShape* shape = body != nullptr ? body->GetBody()->getShape() : nullptr;
  if (shape != nullptr) {
    if (shape->getType() == hkpShape::kTriangleMesh) {
      triangles += GlueChildShapeCount(shape);
    } else if (const auto* hull = dynamic_cast<const hkpConvexVerticesShape*>(shape)) {
      convexVertices += uint32_t(hull->getOriginalVertices().size());
    } else if (const auto* mopp = dynamic_cast<const hkpMoppBvTreeShape*>(shape)) {
      // The tree is counted through its collection, and a null collection adds 0.
      triangles += GlueChildShapeCount(mopp->getShapeCollection().get());
    }
  }
  // Children are visited even when this node has no shape of its own. A null child returns at the
  // top of the call.
  if (NiNode* parent = node->IsNode())
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) CountCollisionGeometry(parent->GetAt(i), convexVertices, triangles);
}
