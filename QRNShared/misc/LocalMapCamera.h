#pragma once
// LocalMapCamera: the top-down camera that frames one cell for its local
// map: an orthographic camera looking straight down (turned by the north
// angle) over the box between the upper and lower corners. Its default
// state (DefaultState) places the camera above the point it looks at and
// sizes the view from the zoom; the local map renderer (LocalMapRenderer)
// draws through it. The upper corner's height and the view point's height
// get fMapLocalHeight:MapMenu (40000) added. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "QRNShared/misc/QRNCamera.h"

class IDirect3DBaseTexture9;

class LocalMapCamera : public QRNCamera {
 public:
  class DefaultState : public QRNCameraState {
   public:
    explicit DefaultState(LocalMapCamera* camera) : QRNCameraState(camera, 0) {}
    // The offset back to zero, the zoom to 0.5.
    void Begin() override;
    // Frames the bounds: the view's half width from the zoom, the offset
    // moved by the translation input and kept inside the bounds, the root
    // placed above the view point (nothing without a root).
    void Update(QRNCameraStatePtr& next) override;

    NiPoint3 m_position{0.0f, 0.0f, 0.0f};
    NiPoint3 m_offset{0.0f, 0.0f, 0.0f};
    float m_zoom = 1.0f;
    // Narrow the view (half width) and set its aspect (height / width); 0: none.
    float m_width = 0.0f;
    float m_height = 0.0f;
  };

  // The near distance and the height above the upper corner of the camera.
  static constexpr float kNearDistance = 100.0f;
  // fMapLocalHeight:MapMenu.
  static float GetMapHeight();

  LocalMapCamera();
  ~LocalMapCamera() override;

  // Back to its state at construction.
  void Reset();
  // The framed box: the upper corner (maximum x, y, z; the map height is
  // added to z) and the lower corner.
  void SetBounds(const float upper[3], const float lower[3]);
  // Turns the view about the vertical axis (radians, 0: north up).
  void SetNorthAngle(float radians);
  float GetNorthAngle() const { return m_northAngle; }
  // The point the camera looks down on (the map height is added to z).
  void SetDefaultPosition(float x, float y, float z);
  void SetCenter(float x, float y, float z) { SetDefaultPosition(x, y, z); }
  void SetDefaultZoom(float zoom);
  // The default state; null only once it has been let go.
  DefaultState* GetDefaultState() const { return m_defaultState.Get(); }
  void ReleaseDefaultState() { m_defaultState.Release(); }

  const float* GetCenter() const;
  const float* GetUpperCorner() const { return m_upper; }
  const float* GetLowerCorner() const { return m_lower; }
  NiCamera* GetCamera() const { return m_camera; }

  // Update, then the local map renderer: a square texture of resolution x
  // resolution pixels of the framed box (the caller releases it), or null
  // when none could be rendered (no renderer).
  IDirect3DBaseTexture9* Render(uint32_t resolution);

 private:
  // The default state, or null after "Null pointer" is reported.
  DefaultState* CheckedDefaultState() const;

  float m_upper[3] = {0.0f, 0.0f, 0.0f};
  float m_lower[3] = {0.0f, 0.0f, 0.0f};
  QXTSmartPointer<DefaultState> m_defaultState;
  NiPointer<NiCamera> m_camera;
  float m_northAngle = 0.0f;
};
