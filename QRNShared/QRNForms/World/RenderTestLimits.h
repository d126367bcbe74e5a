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
struct RenderTestView {
  RenderTestLimits m_values;
  QRNObjectCELL* m_cell = nullptr;
  NiPoint3 m_position;
  NiMatrix3 m_rotation;
};
