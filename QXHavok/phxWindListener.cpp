#include "QXHavok/phxWindListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/Havok/hkpRigidBody.h"

namespace {

// Written from the UI thread, read by the world's update (relaxed: a step
// sees the old or the new wind, either is right).
std::atomic<float> g_windStrength{0.0f};
std::atomic<float> g_windAngle{0.0f};

}  // namespace

void phxWindListener::SetWind(float fraction, float angle) {
  g_windStrength.store(fraction * kMaxWindStrength, std::memory_order_relaxed);
  g_windAngle.store(angle, std::memory_order_relaxed);
}

float phxWindListener::GetWindStrength() { return g_windStrength.load(std::memory_order_relaxed); }
float phxWindListener::GetWindAngle() { return g_windAngle.load(std::memory_order_relaxed); }

void phxWindListener::Step(float seconds) {
  // 1
  const float strength = GetWindStrength();
  if (!m_enabled || strength == 0.0f) return;
  // 2: one push for every sixtieth of a second the step lasts.
  const int pushes = 1 + static_cast<int>(seconds / 0.0167f);
  const float pi = 3.14159265358979f;
  for (const NiPointer<phxRigidBody>& wrapper : GetListed()) {
    hkpRigidBody* body = wrapper->GetBody();
    // 3.1-3.3
    const float s = std::clamp(RandomSpread(strength) + strength * 0.25f, 0.0f, kMaxWindStrength) * float(pushes);
    float angle = GetWindAngle() + RandomSpread(pi * 0.25f);
    if (angle >= 2.0f * pi) {
      angle -= 2.0f * pi;
    } else if (angle < 0.0f) {
      angle += 2.0f * pi;
    }
    const hkVector4 force = {-s * std::sin(angle), s * std::cos(angle), 0.0f, 0.0f};
    // 3.4: the world is locked for writing by its update.
    if (body == nullptr) continue;
    body->activate();
    body->applyForce(seconds, force);
  }
}
