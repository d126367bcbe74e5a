#pragma once
// SkyFrame: what the sky's scene objects read of the sky in one update: the
// mode, flags and hour, the current weather and climate, the blended colours
// and fog, the time-of-day boundaries and the camera's water state. The sky
// fills it before it updates its objects; the stars write their alpha into
// it for the moons. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"

class NiCamera;
class QRNClimate;
class QRNWeather;

struct SkyFrame {
  static constexpr uint32_t kColorCount = 17;  // QRNWeather::ColorType
  static constexpr uint32_t kCloudLayerCount = 32;
  // Sky flags the objects read.
  static constexpr uint32_t kWeatherChanged = 0x1;
  static constexpr uint32_t kWeatherSetDirectly = 0x2;
  static constexpr uint32_t kSunHidden = 0x4;
  static constexpr uint32_t kRootHidden = 0x80;

  uint32_t m_mode = 0;
  uint32_t m_flags = 0;
  float m_hour = 10.0f;
  float m_seconds = 0.0f;  // elapsed since the last update
  QRNWeather* m_weather = nullptr;
  QRNClimate* m_climate = nullptr;

  // The seventeen blended colours, indexed by QRNWeather::ColorType.
  NiColor m_colors[kColorCount];
  NiColor m_specular = NiColor(1.0f, 1.0f, 1.0f);
  NiColor m_cloudColors[kCloudLayerCount];
  float m_cloudAlphas[kCloudLayerCount] = {};

  float m_fogNear = 0.0f;
  float m_fogFar = 0.0f;
  float m_fogPower = 0.0f;
  float m_fogMax = 0.0f;
  float m_fogFurther[2] = {0.0f, 0.0f};  // the fog property's two further distances
  NiColor m_fogFurtherColor;

  // Time-of-day boundaries in hours.
  float m_dawnBegin = 0.0f;
  float m_sunriseBegin = 0.0f;
  float m_sunriseEnd = 0.0f;
  float m_sunsetBegin = 0.0f;
  float m_sunsetEnd = 0.0f;
  float m_duskEnd = 0.0f;
  // Aurora fade-in start and end, fade-out start and end, in hours.
  float m_auroraTimes[4] = {19.5f, 20.0f, 5.0f, 5.5f};

  // The sun light's rotation in modes 0-2: from the interior cell or the
  // default lighting template (degrees about XY and about Z), when either exists.
  bool m_hasLightRotation = false;
  float m_lightRotationXY = 0.0f;
  float m_lightRotationZ = 0.0f;
  bool m_brightLight = false;   // the editor's bright-light command is checked
  bool m_hasSceneRoot = false;  // the world manager exists and has its scene root
  bool m_underwater = false;    // the camera is under water

  // The render window's camera, whose far distance follows the fog, and
  // the distances it takes: indoors the cell's or default lighting
  // template's fog clip distance when either exists, else the view's own.
  NiCamera* m_camera = nullptr;
  float m_viewFar = 0.0f;
  bool m_hasInteriorFogClip = false;
  float m_interiorFogClip = 0.0f;

  float m_starsAlpha = 0.0f;  // written by the stars' update
};
