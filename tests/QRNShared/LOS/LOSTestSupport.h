#pragma once
// The line-of-sight tests' bodies: fixed boxes of a physics world, sized and
// placed in game units, on the static layer.

#include <string>
#include <vector>

#include "QRNShared/LOS/VLTLOSGenPrint.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

namespace LOSTest {

// A fixed box of half sizes (game units) centred at the point.
inline NiPointer<phxRigidBody> FixedBox(const phxWorld& world, const NiPoint3& centre, const NiPoint3& half) {
  const float k = PhysicsGlue::kMetresPerGameUnit;
  NiPointer<phxBoxShape> shape = new phxBoxShape({half.x * k, half.y * k, half.z * k, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  info.m_position = world.ToWorldPosition(centre);
  info.m_collisionFilterInfo = 1;
  return new phxRigidBody(info);
}

// Squares of `size` from (x0, y0) at height z(x) for every (i, j) of an
// nx x ny grid that keep accepts, on shared vertices, linked.
template <class Height, class Keep>
void AddSurface(NavMesh& mesh, uint32_t nx, uint32_t ny, float size, float x0, float y0, const Height& z,
                const Keep& keep) {
  const uint16_t first = uint16_t(mesh.GetVertexCount());
  for (uint32_t j = 0; j <= ny; ++j) {
    for (uint32_t i = 0; i <= nx; ++i) {
      const float x = x0 + size * float(i);
      mesh.AddVertex({x, y0 + size * float(j), z(x)});
    }
  }
  const auto vertex = [&](uint32_t i, uint32_t j) { return uint16_t(first + j * (nx + 1) + i); };
  for (uint32_t j = 0; j < ny; ++j) {
    for (uint32_t i = 0; i < nx; ++i) {
      if (!keep(i, j)) continue;
      mesh.AddTriangleOriented(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1));
      mesh.AddTriangleOriented(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1));
    }
  }
}

// Collects the line-of-sight progress lines while it lives, then puts the
// previous sink back.
class PrintCapture {
 public:
  PrintCapture() : m_previous(SetVLTLOSGenPrintSink([this](const std::string& line) { m_lines.push_back(line); })) {}
  ~PrintCapture() { SetVLTLOSGenPrintSink(m_previous); }
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;
  const std::vector<std::string>& Lines() const { return m_lines; }
  void Clear() { m_lines.clear(); }
  // Whether a line begins with the text.
  bool Has(const std::string& start) const {
    for (const std::string& line : m_lines) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

 private:
  VLTLOSGenPrintSink m_previous;
  std::vector<std::string> m_lines;
};

}  // namespace LOSTest
