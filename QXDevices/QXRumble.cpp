#include "QXDevices/QXRumble.h"

#include "Platform/XInput/XInput.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"

#include <initializer_list>

namespace {

constexpr const char* kSourceFile = "QXDevices\\QXRumble_XInput";

struct RumbleSource {
  float m_strength;
  uint32_t m_id;
};

struct RumblePulse {
  float m_strength;
  float m_remainingSeconds;
};

struct RumbleState {
  QXSpinLock m_lock;
  QXTArray<RumbleSource> m_bigSources;
  QXTArray<RumbleSource> m_smallSources;
  QXTArray<RumblePulse> m_bigPulses;
  QXTArray<RumblePulse> m_smallPulses;
  uint32_t m_nextId = 0;
  bool m_enabled = false;
};

RumbleState& State() {
  static RumbleState s_state;
  return s_state;
}

float Strongest(const QXTArray<RumbleSource>& sources, const QXTArray<RumblePulse>& pulses) {
  float strongest = 0.0f;
  for (uint32_t i = 0; i < sources.GetSize(); ++i)
    if (sources[i].m_strength > strongest) strongest = sources[i].m_strength;
  for (uint32_t i = 0; i < pulses.GetSize(); ++i)
    if (pulses[i].m_strength > strongest) strongest = pulses[i].m_strength;
  return strongest;
}

// Pulses lose the elapsed time; the ones that run out are removed.
void AgePulses(QXTArray<RumblePulse>& pulses, float elapsedSeconds) {
  for (uint32_t i = pulses.GetSize(); i-- > 0;) {
    if (pulses[i].m_remainingSeconds > elapsedSeconds)
      pulses[i].m_remainingSeconds -= elapsedSeconds;
    else
      pulses.RemoveRange(i, 1);
  }
}

// A strength as a motor speed: out-of-range strengths are held to 0..65,535.
WORD MotorSpeed(float strength) {
  float speed = strength * QXRumble::kMotorScale;
  if (!(speed > 0.0f)) return 0;
  if (speed >= QXRumble::kMotorScale) return 0xFFFF;
  return static_cast<WORD>(speed);
}

}  // namespace

void QXRumble::ResetIDs() {
  QXSpinLockGuard guard(&State().m_lock);
  State().m_nextId = 0;
}

void QXRumble::SetEnabled(bool enabled) {
  QXSpinLockGuard guard(&State().m_lock);
  State().m_enabled = enabled;
}

bool QXRumble::IsEnabled() {
  QXSpinLockGuard guard(&State().m_lock);
  return State().m_enabled;
}

uint32_t QXRumble::AddSource(uint32_t motor, float strength) {
  RumbleState& state = State();
  QXSpinLockGuard guard(&state.m_lock);
  uint32_t id = state.m_nextId++;
  (motor == kSmallMotor ? state.m_smallSources : state.m_bigSources).Add(RumbleSource{strength, id});
  return id;
}

void QXRumble::SetSourceStrength(uint32_t id, float strength) {
  RumbleState& state = State();
  QXSpinLockGuard guard(&state.m_lock);
  for (QXTArray<RumbleSource>* list : {&state.m_smallSources, &state.m_bigSources}) {
    for (uint32_t i = 0; i < list->GetSize(); ++i) {
      if ((*list)[i].m_id == id) {
        (*list)[i].m_strength = strength;
        return;
      }
    }
  }
}

void QXRumble::Update(float elapsedSeconds) {
  RumbleState& state = State();
  QXSpinLockGuard guard(&state.m_lock);
  if (!state.m_enabled || !(elapsedSeconds > 0.0f)) return;
  // The strongest source of each motor.
  float big = Strongest(state.m_bigSources, state.m_bigPulses);
  float small = Strongest(state.m_smallSources, state.m_smallPulses);
  // Pulses age.
  AgePulses(state.m_bigPulses, elapsedSeconds);
  AgePulses(state.m_smallPulses, elapsedSeconds);
  // The motors.
  SetMotors(big, small);
}

void QXRumble::Clear() {
  RumbleState& state = State();
  QXSpinLockGuard guard(&state.m_lock);
  state.m_bigSources.Clear(true);
  state.m_smallSources.Clear(true);
  state.m_bigPulses.Clear(true);
  state.m_smallPulses.Clear(true);
}

void QXRumble::SetMotors(float big, float small) {
  if (big > 1.0f) ReportAssertionFailure(kSourceFile, 30, "Big Motor value isn't set correctly");
  if (small > 1.0f) ReportAssertionFailure(kSourceFile, 31, "Small Motor value isn't set correctly");
  XINPUT_VIBRATION vibration;
  vibration.wLeftMotorSpeed = MotorSpeed(big);
  vibration.wRightMotorSpeed = MotorSpeed(small);
  XInputSetState(0, &vibration);
}
