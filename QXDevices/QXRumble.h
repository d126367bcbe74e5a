#pragma once
// Controller rumble: any number of rumble sources, combined once per update
// into the two motor speeds of the first controller. Every source belongs to
// one motor (big = low-frequency, left; small = high-frequency, right); the
// strongest source of a motor drives it. Strengths run from 0 to 1. All
// operations may be called from any thread; one spin lock serialises them.

#include <cstdint>

class QXRumble {
 public:
  // Motor numbers of AddSource: 1 is the small motor, anything else the big one.
  static constexpr uint32_t kBigMotor = 0;
  static constexpr uint32_t kSmallMotor = 1;
  static constexpr float kMotorScale = 65535.0f;

  QXRumble() = delete;

  // The next source ID becomes 0.
  static void ResetIDs();
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Adds a persistent source and returns its ID (the next source ID, which
  // then grows by one).
  static uint32_t AddSource(uint32_t motor, float strength);
  // The first source with that ID (small motor's list first) takes the
  // strength; an unknown ID changes nothing.
  static void SetSourceStrength(uint32_t id, float strength);
  // Combines the sources and timed pulses and sends the motor speeds; nothing
  // while disabled or for an elapsed time (seconds) not above 0.
  static void Update(float elapsedSeconds);
  // Frees every list of sources and pulses.
  static void Clear();
  // Sends strengths to controller 0 (a strength above 1 is reported and sent
  // at full speed). An absent controller is silently ignored.
  static void SetMotors(float big, float small);
};
