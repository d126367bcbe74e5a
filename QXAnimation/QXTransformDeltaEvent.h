#pragma once
// QXTransformDeltaEvent: how an animation graph's character moved in the
// world this step: the rotation (old rotation inverted times the new one,
// row-major 3x3), the translation (new minus old) and the scale.

struct QXTransformDeltaEvent {
  float m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_translation[3] = {0, 0, 0};
  float m_scale = 1.0f;
};
