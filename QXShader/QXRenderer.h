#pragma once
// QXRenderer: the studio's side of the kit renderer: the background (clear)
// colour, and the immediate draws of the studio's shapes (segmented, LOD and
// multi-index triangle shapes, skinned partitions) through the kit's
// Direct3D 9 renderer. Render thread only.

#include <cstdint>

class NiCamera;
class NiGeometry;
class QXShader;
class QXRendererWindow;

class QXRenderer {
 public:
  // The renderer's window, or null while there is none (the caller keeps ownership).
  static QXRendererWindow* GetRendererWindow();
  static void SetRendererWindow(QXRendererWindow* window);
  // The render pass mode of the draws (0 normal; previews draw with 2).
  static uint32_t GetRenderPassMode();
  static void SetRenderPassMode(uint32_t mode);
  // The renderer's camera mode (0 at start) and its camera-data switch (off
  // at start). In modes 1 and 2 with the switch on, a camera handed to the
  // renderer brings its viewport too.
  static uint32_t GetCameraMode();
  static void SetCameraMode(uint32_t mode);
  static bool GetCameraDataSwitch();
  static void SetCameraDataSwitch(bool on);
  static bool UsesCameraViewport();
  // Sets the device viewport to the camera's port (0..1, top 1) of the
  // current render target (the back buffer when none); false without a
  // device or camera, or when the port covers no pixel.
  static bool SetViewportFromCamera(const NiCamera* camera);
  // Hands the kit renderer the camera's position and view vectors and, while
  // UsesCameraViewport, sets the viewport from it.
  static void SetCameraData(const NiCamera* camera);

  // Stores the clear colour as 0xAARRGGBB, each channel truncated from
  // value x 255 (values are 0..1); the three-float form sets alpha to 0xFF.
  static void SetBackgroundColor(float red, float green, float blue);
  static void SetBackgroundColor(float red, float green, float blue, float alpha);
  // Each byte x (1/255).
  static void GetBackgroundColor(float out[4]);
  static uint32_t GetBackgroundColorPacked();

  // Draws the geometry's triangles for its kind: a segmented shape per run
  // (or whole), a LOD shape's level from its start index, a multi-index
  // shape's additional list when it is to be drawn, a skinned shape per
  // partition, any other triangle shape whole; a particle system draws
  // itself while the renderer is in an immediate draw mode. False when
  // nothing could be drawn (no renderer, no data). shader (may be null)
  // receives each skin partition's bones before the partition is drawn.
  static bool DrawGeometry(NiGeometry* geometry, QXShader* shader = nullptr);
  // Triangles a pass with this LOD byte draws of the geometry (statistics).
  static uint32_t GetTriangleCount(NiGeometry* geometry, uint8_t lodByte);

  // Stores the clear colour as given (0xAARRGGBB), for an exact restore of
  // a colour read with GetBackgroundColorPacked.
  static void SetBackgroundColorPacked(uint32_t packed);

  // Set while a picture is rendered off screen into a file (the distant
  // terrain's textures), cleared after it; off at start. UI thread.
  static void SetOffscreenRendering(bool on);
  static bool IsOffscreenRendering();

  // The rectangle of cells loaded in full detail, as the distant terrain
  // publishes it each frame: its centre (x, y) and half extents (x, y), in
  // world units (all 0 until published). UI thread.
  static void SetLoadedArea(float centreX, float centreY, float halfX, float halfY);
  static void GetLoadedArea(float out[4]);
};
