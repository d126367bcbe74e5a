#pragma once
// MovementSpeedRecord: the speeds of one movement state as the movement code
// hands them to the path search: four leading values (all positive for a
// usable record), speeds 1 and 2, two further values, rotation speeds 1 and
// 2 (radians per second) and a final value. Eleven f32; plain data.

struct MovementSpeedRecord {
  float leading[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float speed1 = 0.0f;
  float speed2 = 0.0f;
  float further[2] = {0.0f, 0.0f};
  float rotationSpeed1 = 0.0f;
  float rotationSpeed2 = 0.0f;
  float last = 0.0f;
};
