#pragma once
// CellMopp: a cell's collision tree. It holds the cell's fixed collision
// bodies (the land's, once built from the four quad meshes) and the world
// and place they were added at, so that a rebuild while added puts the new
// bodies into the same world. Counted; kept by the cell. UI thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

class NiGeometry;

// What a land's collision is built from. Quad q (column q & 1, row q >> 1)
// has vertexCount x vertexCount vertices, row by row from the south, whose z
// is the height above the base height; vertex (column c, row r) lies at
// x = xScale (column (vertexCount - 1) + c) - xScale (vertexCount - 1) from
// the cell's centre (y likewise), height baseHeight + zScale z. World units.
struct CellMoppLandscapeInfo {
  float m_xScale = 128.0f;
  float m_zScale = 1.0f;
  float m_yScale = 128.0f;
  NiGeometry* const* m_meshes = nullptr;  // m_meshCount quad meshes (null entries are skipped)
  uint32_t m_meshCount = 0;
  float m_baseHeight = 0.0f;
  uint32_t m_vertexCount = 17;  // per side of a quad
  float m_friction = 0.5f;
  uint32_t m_collisionFilterInfo = 0x10011;  // the land's layer and system group
};

class CellMopp : public NiRefObject {
 private:
  inline static std::atomic<uint32_t> ms_liveCount{0};

 public:
  CellMopp() { ++ms_liveCount; }
  ~CellMopp() override;
  CellMopp(const CellMopp&) = delete;
  CellMopp& operator=(const CellMopp&) = delete;
  // The trees alive (the shutdown report names those left).
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // Takes the bodies out of their world and drops them; the tree stays
  // added (a later build goes into the same world).
  void Reset();
  // Builds the land body (one fixed triangle-mesh body) from the quad
  // meshes: a quad whose mesh is missing or has fewer than vertexCount^2
  // vertices, or a vertex count below 2, adds no triangles. False when no
  // triangle was made (no body then).
  bool Build(const CellMoppLandscapeInfo& info);
  // Adds the bodies to world with the tree's origin at the world point
  // (world units, no rotation); a tree in another world leaves it first.
  void AddToWorld(phxWorld* world, const NiPoint3& position);
  // Takes the bodies out of their world; the tree is no longer added.
  void RemoveFromWorld();
  phxWorld* GetWorld() const;
  uint32_t GetRigidBodyCount() const { return static_cast<uint32_t>(m_bodies.size()); }
  phxRigidBody* GetRigidBody(uint32_t index) const { return index < m_bodies.size() ? m_bodies[index] : nullptr; }
  // Triangles of the land body (0 without one).
  uint32_t GetTriangleCount() const { return m_triangles; }

 private:
  void AddBody(phxRigidBody* body);
  void RemoveBodies();

  std::vector<phxRigidBodyPtr> m_bodies;
  NiPointer<phxWorld> m_world;  // counted while the tree is added
  NiPoint3 m_position;
  uint32_t m_triangles = 0;
};

using CellMoppPtr = NiPointer<CellMopp>;
