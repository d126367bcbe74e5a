#pragma once
// RenderTestLimits: the limits a render-test view must keep, and also the
// record of one measured view (then with its cell and camera). The counts
// are unsigned and compared unsigned; a view passes when each is at most its
// limit. The failure callback gets every view that does not pass.

#include <cstdint>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectCELL;
struct RenderTestLimits;

// Called with the measured view, its cell, the camera position and rotation, and the limits' user data.
using RenderTestFailureCallback = void (*)(const RenderTestLimits& measured, QRNObjectCELL* cell,
                                           const NiPoint3& position, const NiMatrix3& rotation, void* userData);

struct RenderTestLimits {
  uint32_t m_geometryCount = 1200;
  uint32_t m_triangleCount = 800000;
  uint32_t m_newPassCount = 100;
  uint32_t m_activeLights = 15;
  uint32_t m_timeMilliseconds = 0xFFFFFFFFu;  // no limit
  uint32_t m_sixthCount = 8;
  RenderTestFailureCallback m_callback = nullptr;
  void* m_userData = nullptr;

  // The defaults: the callback that writes the view into its cell's RTF file.
  static RenderTestLimits MakeDefault();
  // Whether every value of measured is at most its limit here.
  bool Passes(const RenderTestLimits& measured) const;
};

// One view of a render-test file read back: the measured values, the cell
// (null when its form ID names no cell), the camera position and rotation.
struct RenderTestResult {
  RenderTestLimits m_values;
  QRNObjectCELL* m_cell = nullptr;
  NiPoint3 m_position;
  NiMatrix3 m_rotation;
};

// The render window's side of a render test: what moves its camera and draws
// one frame. The editor installs it at start-up (QRNObjectCELL::
// SetRenderTestCamera); without it a render test tests nothing. UI thread only.
struct RenderTestCamera {
  // The camera's position and rotation; false when there is no camera.
  bool (*m_get)(NiPoint3& position, NiMatrix3& rotation) = nullptr;
  // Moves the camera there (rotation row-major, the camera looking along its
  // local +Y) and updates it.
  void (*m_set)(const NiPoint3& position, const NiMatrix3& rotation) = nullptr;
  // Draws one frame of cell from the camera and fills measured's geometry
  // (draw calls), triangle and active-light counts. False when no frame was drawn.
  bool (*m_renderFrame)(QRNObjectCELL* cell, RenderTestLimits& measured) = nullptr;
};
