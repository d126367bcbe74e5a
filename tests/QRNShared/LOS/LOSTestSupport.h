#pragma once
// The line-of-sight tests' bodies: fixed boxes of a physics world, sized and
// placed in game units, on the static layer.

#include <string>
#include <vector>

#include "QRNShared/LOS/VLTLOSGenPrint.h"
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
