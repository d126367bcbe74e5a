#include "QXHavok/CellMopp.h"

#include <memory>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

CellMopp::~CellMopp() {
  RemoveBodies();
  --ms_liveCount;
}

phxWorld* CellMopp::GetWorld() const { return m_world; }

void CellMopp::RemoveBodies() {
  if (m_world == nullptr) return;
  m_world->LockForWrite();
  for (const phxRigidBodyPtr& body : m_bodies) m_world->GetWorld()->removeEntity(body->GetBody());
  m_world->UnlockWrite();
}

void CellMopp::Reset() {
  RemoveBodies();
  m_bodies.clear();
  m_triangles = 0;
}

bool CellMopp::Build(const CellMoppLandscapeInfo& info) {
  Reset();
  const uint32_t n = info.m_vertexCount;
  if (info.m_meshes == nullptr || n < 2) return false;
  hkpTriangleMeshCinfo mesh;
  const float half = float(n - 1);
  for (uint32_t quad = 0; quad < info.m_meshCount; ++quad) {
    const NiGeometry* geometry = info.m_meshes[quad];
    const NiPoint3* vertices = geometry != nullptr && geometry->GetModelData() != nullptr
                                   ? geometry->GetModelData()->GetVertices()
                                   : nullptr;
    if (vertices == nullptr || geometry->GetVertexCount() < n * n) continue;
    const uint32_t first = static_cast<uint32_t>(mesh.m_vertices.size());
    const float column0 = float(quad & 1u) * half - half;
    const float row0 = float(quad >> 1) * half - half;
    for (uint32_t row = 0; row < n; ++row) {
      for (uint32_t column = 0; column < n; ++column) {
        const NiPoint3 at(info.m_xScale * (column0 + float(column)), info.m_yScale * (row0 + float(row)),
                          info.m_baseHeight + info.m_zScale * vertices[row * n + column].z);
        mesh.m_vertices.push_back(ConvertWorldToPhysicsUnits(at));
      }
    }
    // Two triangles a grid square, split along the same diagonals as the land's own mesh.
    for (uint32_t row = 0; row + 1 < n; ++row) {
      for (uint32_t column = 0; column + 1 < n; ++column) {
        const uint32_t c = first + row * n + column;
        const bool even = ((column + row) & 1u) == 0;
        const uint32_t triangles[2][3] = {{even ? c + n + 1 : c + n, even ? c + n : c, even ? c : c + 1},
                                          {even ? c : c + 1, even ? c + 1 : c + n + 1, even ? c + n + 1 : c + n}};
        for (const auto& triangle : triangles) mesh.m_indices.insert(mesh.m_indices.end(), triangle, triangle + 3);
      }
    }
  }
  if (mesh.m_indices.empty()) return false;
  auto shape = std::make_shared<hkpBvTreeShape>(mesh);
  m_triangles = shape->getNumTriangles();
  hkpRigidBodyCinfo body;
  body.m_shape = shape;
  body.m_motionType = hkpMotionType::MOTION_FIXED;
  body.m_friction = info.m_friction;
  body.m_collisionFilterInfo = info.m_collisionFilterInfo;
  phxRigidBodyPtr land = new phxRigidBody(body);
  m_bodies.push_back(land);
  if (m_world != nullptr) AddBody(land);
  return true;
}

void CellMopp::AddBody(phxRigidBody* body) {
  hkTransform transform;
  transform.m_translation = m_world->ToWorldPosition(m_position);
  body->GetBody()->setTransform(transform);
  m_world->LockForWrite();
  m_world->GetWorld()->addEntity(body->GetBody());
  m_world->UnlockWrite();
}

void CellMopp::AddToWorld(phxWorld* world, const NiPoint3& position) {
  if (world == nullptr) return;
  if (m_world != nullptr && m_world != world) RemoveFromWorld();
  RemoveBodies();
  m_world = world;
  m_position = position;
  for (const phxRigidBodyPtr& body : m_bodies) AddBody(body);
}

void CellMopp::RemoveFromWorld() {
  RemoveBodies();
  m_world = nullptr;
}
