#pragma once
// The system reverb effect: an in-place effect of a 2-channel submix voice
// whose parameters are the I3DL2 values themselves (the native parameter
// record is the same record), each clamped to its range when set.
// The sound is a Schroeder reverb (four feedback combs and two all-passes a
// channel) written beside the code in XAudio2Reverb.cpp.

#include "Platform/XAudio2/XAPO.h"

struct XAUDIO2FX_REVERB_I3DL2_PARAMETERS {
  float WetDryMix = 100.0f;        // percent, 0..100
  int32_t Room = -1000;            // millibels, -10000..0
  int32_t RoomHF = -100;           // millibels, -10000..0
  float RoomRolloffFactor = 0.0f;  // 0..10
  float DecayTime = 1.49f;         // seconds, 0.1..20
  float DecayHFRatio = 0.83f;      // 0.1..2
  int32_t Reflections = -2602;     // millibels, -10000..1000
  float ReflectionsDelay = 0.007f;  // seconds, 0..0.3
  int32_t Reverb = 200;            // millibels, -10000..2000
  float ReverbDelay = 0.011f;      // seconds, 0..0.1
  float Diffusion = 100.0f;        // percent, 0..100
  float Density = 100.0f;          // percent, 0..100
  float HFReference = 5000.0f;     // Hz, 20..20000
};

using XAUDIO2FX_REVERB_PARAMETERS = XAUDIO2FX_REVERB_I3DL2_PARAMETERS;

// The conversion is the identity: the effect takes the I3DL2 values.
void ReverbConvertI3DL2ToNative(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS* i3dl2, XAUDIO2FX_REVERB_PARAMETERS* native);
// The values clamped to the ranges above.
XAUDIO2FX_REVERB_PARAMETERS ClampReverbParameters(const XAUDIO2FX_REVERB_PARAMETERS& parameters);

// A new reverb effect (one reference).
HRESULT XAudio2CreateReverb(IXAPO** effect);
