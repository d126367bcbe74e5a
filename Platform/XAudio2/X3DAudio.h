#pragma once
// Our own declarations of the positional sound calculation: listener,
// emitter, distance curves and cone, and X3DAudioCalculate, which fills the
// matrix, filter, reverb and Doppler values of a source's DSP settings.
// The rules (panning, distance, filter, reverb, Doppler) are in X3DAudio.cpp.
// Coordinates are left-handed with y up: the callers pass (x, z, y).

#include <cstdint>

constexpr float X3DAUDIO_PI = 3.141592654f;
constexpr float X3DAUDIO_2PI = 6.283185307f;
constexpr uint32_t X3DAUDIO_HANDLE_BYTESIZE = 20;
using X3DAUDIO_HANDLE = uint8_t[X3DAUDIO_HANDLE_BYTESIZE];

// Flags of X3DAudioCalculate.
constexpr uint32_t X3DAUDIO_CALCULATE_MATRIX = 0x1;
constexpr uint32_t X3DAUDIO_CALCULATE_DELAY = 0x2;
constexpr uint32_t X3DAUDIO_CALCULATE_LPF_DIRECT = 0x4;
constexpr uint32_t X3DAUDIO_CALCULATE_LPF_REVERB = 0x8;
constexpr uint32_t X3DAUDIO_CALCULATE_REVERB = 0x10;
constexpr uint32_t X3DAUDIO_CALCULATE_DOPPLER = 0x20;
constexpr uint32_t X3DAUDIO_CALCULATE_EMITTER_ANGLE = 0x40;
constexpr uint32_t X3DAUDIO_CALCULATE_ZEROCENTER = 0x10000;
constexpr uint32_t X3DAUDIO_CALCULATE_REDIRECT_TO_LFE = 0x20000;

struct X3DAUDIO_VECTOR {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct X3DAUDIO_DISTANCE_CURVE_POINT {
  float Distance = 0.0f;    // normalised, 0..1
  float DSPSetting = 0.0f;  // the value at that distance
};

struct X3DAUDIO_DISTANCE_CURVE {
  X3DAUDIO_DISTANCE_CURVE_POINT* pPoints = nullptr;  // distances ascending, first 0 and last 1
  uint32_t PointCount = 0;                           // at least 2
};

struct X3DAUDIO_CONE {
  float InnerAngle = 0.0f;  // radians, 0..2 pi
  float OuterAngle = 0.0f;
  float InnerVolume = 1.0f;
  float OuterVolume = 1.0f;
  float InnerLPF = 1.0f;
  float OuterLPF = 1.0f;
  float InnerReverb = 1.0f;
  float OuterReverb = 1.0f;
};

struct X3DAUDIO_LISTENER {
  X3DAUDIO_VECTOR OrientFront{0.0f, 0.0f, 1.0f};
  X3DAUDIO_VECTOR OrientTop{0.0f, 1.0f, 0.0f};
  X3DAUDIO_VECTOR Position;
  X3DAUDIO_VECTOR Velocity;  // units per second
  X3DAUDIO_CONE* pCone = nullptr;
};

struct X3DAUDIO_EMITTER {
  X3DAUDIO_CONE* pCone = nullptr;
  X3DAUDIO_VECTOR OrientFront{0.0f, 0.0f, 1.0f};
  X3DAUDIO_VECTOR OrientTop{0.0f, 1.0f, 0.0f};
  X3DAUDIO_VECTOR Position;
  X3DAUDIO_VECTOR Velocity;
  float InnerRadius = 0.0f;
  float InnerRadiusAngle = 0.0f;
  uint32_t ChannelCount = 1;
  float ChannelRadius = 0.0f;
  float* pChannelAzimuths = nullptr;  // ChannelCount entries, radians
  X3DAUDIO_DISTANCE_CURVE* pVolumeCurve = nullptr;
  X3DAUDIO_DISTANCE_CURVE* pLFECurve = nullptr;
  X3DAUDIO_DISTANCE_CURVE* pLPFDirectCurve = nullptr;
  X3DAUDIO_DISTANCE_CURVE* pLPFReverbCurve = nullptr;
  X3DAUDIO_DISTANCE_CURVE* pReverbCurve = nullptr;
  float CurveDistanceScaler = 1.0f;
  float DopplerScaler = 1.0f;
};

struct X3DAUDIO_DSP_SETTINGS {
  float* pMatrixCoefficients = nullptr;  // SrcChannelCount × DstChannelCount, [destination × source count + source]
  float* pDelayTimes = nullptr;
  uint32_t SrcChannelCount = 0;
  uint32_t DstChannelCount = 0;
  float LPFDirectCoefficient = 1.0f;
  float LPFReverbCoefficient = 1.0f;
  float ReverbLevel = 0.0f;
  float DopplerFactor = 1.0f;
  float EmitterToListenerAngle = 0.0f;
  float EmitterToListenerDistance = 0.0f;
  float EmitterVelocityComponent = 0.0f;
  float ListenerVelocityComponent = 0.0f;
};

// Keeps the speaker mask and the speed of sound (units per second) in handle.
void X3DAudioInitialize(uint32_t speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE handle);
void X3DAudioCalculate(const X3DAUDIO_HANDLE handle, const X3DAUDIO_LISTENER* listener,
                       const X3DAUDIO_EMITTER* emitter, uint32_t flags, X3DAUDIO_DSP_SETTINGS* dsp);
