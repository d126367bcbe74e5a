#pragma once
// LocalMapCamera: the top-down camera that frames one cell for its local map:
// the view's centre and the bounds it looks down on. Rendering the map needs
// the renderer's local map pass, which is not built yet: Render gives no
// texture, and callers save nothing for such a cell. UI thread only.

#include <cstdint>

class IDirect3DBaseTexture9;

class LocalMapCamera {
 public:
  LocalMapCamera() = default;
  LocalMapCamera(const LocalMapCamera&) = delete;
  LocalMapCamera& operator=(const LocalMapCamera&) = delete;

  // Back to its state at construction.
  void Reset();
  // The point the camera looks down on (world units).
  void SetCenter(float x, float y, float z);
  // The framed box: the upper corner (maximum x, y, z) and the lower corner.
  void SetBounds(const float upper[3], const float lower[3]);
  const float* GetCenter() const { return m_center; }
  const float* GetUpperCorner() const { return m_upper; }
  const float* GetLowerCorner() const { return m_lower; }
  // A square texture of resolution x resolution pixels (the caller releases
  // it), or null when none could be rendered.
  IDirect3DBaseTexture9* Render(uint32_t resolution);

 private:
  float m_center[3] = {0.0f, 0.0f, 0.0f};
  float m_upper[3] = {0.0f, 0.0f, 0.0f};
  float m_lower[3] = {0.0f, 0.0f, 0.0f};
};
