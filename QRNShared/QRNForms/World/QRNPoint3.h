#pragma once
// QRNPoint3: a position or an angle triple of a placed reference (world
// units or radians), stored as three f32.

struct QRNPoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
