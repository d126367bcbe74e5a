#include "Platform/XAudio2/X3DAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The rules of the calculation:
// - Distance d = |emitter - listener|; the curves are read at d / the
//   emitter's curve distance scaler, linearly between their points (past
//   the last point its value holds). Without a volume curve the gain is
//   1 / max(1, normalised distance) (inverse distance); without a direct
//   low-pass curve the coefficient is 1 - 0.25 × min(1, normalised); without
//   a reverb curve the reverb level is min(1, normalised); without a reverb
//   low-pass curve that coefficient is the direct one.
// - Cone: the angle between the emitter's front and the way to the
//   listener; inside half the inner angle the inner values, outside half the
//   outer angle the outer ones, linear between. Volume, low-pass and reverb
//   are multiplied by them (inner and outer angle 0: no cone).
// - Panning: the azimuth of each source channel, seen from the listener
//   (front 0, right positive), is the emitter's azimuth, plus for a channel
//   radius above 0 the channel's own azimuth. It is panned with constant
//   power between the two neighbouring speakers of the mask among front
//   left -30°, front right 30°, centre 0°, back left -110°, back right 110°
//   (the LFE gets nothing). Inside the inner radius the sound spreads: the
//   panned gains blend toward an equal share of all those speakers
//   (1 / sqrt(count) each) by 1 - d / inner radius.
// - Doppler: with c the speed of sound and the velocities' components along
//   the way from listener to emitter, factor = (c + listener component × s) /
//   (c + emitter component × s), s the Doppler scaler, each component clamped
//   below c / s, the factor clamped to 0.5 .. 2.

namespace {

struct HandleData {
  uint32_t m_mask;
  float m_speedOfSound;
};

struct Speaker {
  uint32_t m_bit;
  float m_azimuth;
};

const Speaker kSpeakers[] = {{0x1, -X3DAUDIO_PI / 6}, {0x2, X3DAUDIO_PI / 6},      {0x4, 0.0f},
                             {0x8, -100.0f} /* LFE */, {0x10, -110.0f * X3DAUDIO_PI / 180}, {0x20, 110.0f * X3DAUDIO_PI / 180}};

float Dot(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
X3DAUDIO_VECTOR Sub(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
X3DAUDIO_VECTOR Cross(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float ReadCurve(const X3DAUDIO_DISTANCE_CURVE* curve, float at, float fallback) {
  if (!curve || !curve->pPoints || curve->PointCount == 0) return fallback;
  const X3DAUDIO_DISTANCE_CURVE_POINT* points = curve->pPoints;
  if (at <= points[0].Distance) return points[0].DSPSetting;
  for (uint32_t i = 1; i < curve->PointCount; ++i) {
    if (at <= points[i].Distance) {
      const float span = points[i].Distance - points[i - 1].Distance;
      const float t = span > 0.0f ? (at - points[i - 1].Distance) / span : 1.0f;
      return points[i - 1].DSPSetting + t * (points[i].DSPSetting - points[i - 1].DSPSetting);
    }
  }
  return points[curve->PointCount - 1].DSPSetting;
}

// Wraps to -pi .. pi.
float WrapAngle(float angle) {
  while (angle > X3DAUDIO_PI) angle -= X3DAUDIO_2PI;
  while (angle < -X3DAUDIO_PI) angle += X3DAUDIO_2PI;
  return angle;
}

// Constant-power gains over the panning speakers (channel indices of the mask) for one azimuth.
void Pan(float azimuth, const std::vector<std::pair<uint32_t, float>>& ring, std::vector<float>& gains) {
  std::fill(gains.begin(), gains.end(), 0.0f);
  if (ring.empty()) return;
  if (ring.size() == 1) {
    gains[ring[0].first] = 1.0f;
    return;
  }
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    float span = WrapAngle(b.second - a.second);
    if (span <= 0.0f) span += X3DAUDIO_2PI;
    float offset = WrapAngle(azimuth - a.second);
    if (offset < 0.0f) offset += X3DAUDIO_2PI;
    if (offset <= span) {
      const float t = offset / span;
      gains[a.first] += std::cos(t * X3DAUDIO_PI / 2);
      gains[b.first] += std::sin(t * X3DAUDIO_PI / 2);
      return;
    }
  }
}

}  // namespace

void X3DAudioInitialize(uint32_t speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE handle) {
  HandleData data{speakerChannelMask, speedOfSound};
  std::memset(handle, 0, X3DAUDIO_HANDLE_BYTESIZE);
  std::memcpy(handle, &data, sizeof(data));
}

void X3DAudioCalculate(const X3DAUDIO_HANDLE handle, const X3DAUDIO_LISTENER* listener,
                       const X3DAUDIO_EMITTER* emitter, uint32_t flags, X3DAUDIO_DSP_SETTINGS* dsp) {
  if (!handle || !listener || !emitter || !dsp) return;
  HandleData data;
  std::memcpy(&data, handle, sizeof(data));

  const X3DAUDIO_VECTOR toEmitter = Sub(emitter->Position, listener->Position);
  const float distance = std::sqrt(Dot(toEmitter, toEmitter));
  const float scaler = emitter->CurveDistanceScaler > 0.0f ? emitter->CurveDistanceScaler : 1.0f;
  const float normalised = distance / scaler;
  dsp->EmitterToListenerDistance = distance;

  // Cone.
  float coneVolume = 1.0f, coneLPF = 1.0f, coneReverb = 1.0f;
  if (emitter->pCone && emitter->pCone->OuterAngle > 0.0f && distance > 0.0f) {
    const X3DAUDIO_CONE& cone = *emitter->pCone;
    const float cosine = -Dot(emitter->OrientFront, toEmitter) / distance;
    const float angle = 2.0f * std::acos(std::clamp(cosine, -1.0f, 1.0f));
    float t = 0.0f;
    if (angle > cone.OuterAngle) {
      t = 1.0f;
    } else if (angle > cone.InnerAngle) {
      t = (angle - cone.InnerAngle) / std::max(cone.OuterAngle - cone.InnerAngle, 1e-6f);
    }
    coneVolume = cone.InnerVolume + t * (cone.OuterVolume - cone.InnerVolume);
    coneLPF = cone.InnerLPF + t * (cone.OuterLPF - cone.InnerLPF);
    coneReverb = cone.InnerReverb + t * (cone.OuterReverb - cone.InnerReverb);
  }
  if (flags & X3DAUDIO_CALCULATE_EMITTER_ANGLE)
    dsp->EmitterToListenerAngle =
        distance > 0.0f ? std::acos(std::clamp(-Dot(emitter->OrientFront, toEmitter) / distance, -1.0f, 1.0f)) : 0.0f;

  if ((flags & X3DAUDIO_CALCULATE_MATRIX) && dsp->pMatrixCoefficients) {
    const float gain = ReadCurve(emitter->pVolumeCurve, normalised, 1.0f / std::max(1.0f, normalised)) * coneVolume;
    // The listener's frame: right = top × front (left-handed), azimuth from front toward right.
    const X3DAUDIO_VECTOR right = Cross(listener->OrientTop, listener->OrientFront);
    const float azimuth = std::atan2(Dot(toEmitter, right), Dot(toEmitter, listener->OrientFront));
    std::vector<std::pair<uint32_t, float>> ring;
    uint32_t channel = 0;
    for (const Speaker& speaker : kSpeakers) {
      if ((data.m_mask & speaker.m_bit) == 0) continue;
      if (speaker.m_bit != 0x8 && channel < dsp->DstChannelCount) ring.push_back({channel, speaker.m_azimuth});
      ++channel;
    }
    std::sort(ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<float> gains(dsp->DstChannelCount, 0.0f);
    const float spread = emitter->InnerRadius > 0.0f ? std::clamp(1.0f - distance / emitter->InnerRadius, 0.0f, 1.0f) : 0.0f;
    const float share = ring.empty() ? 0.0f : 1.0f / std::sqrt(float(ring.size()));
    for (uint32_t source = 0; source < dsp->SrcChannelCount; ++source) {
      float channelAzimuth = azimuth;
      if (emitter->ChannelRadius > 0.0f && emitter->pChannelAzimuths && source < emitter->ChannelCount)
        channelAzimuth = WrapAngle(azimuth + emitter->pChannelAzimuths[source]);
      Pan(channelAzimuth, ring, gains);
      for (uint32_t out = 0; out < dsp->DstChannelCount; ++out) {
        float level = gains[out];
        if (spread > 0.0f) {
          const bool inRing = std::any_of(ring.begin(), ring.end(), [out](const auto& s) { return s.first == out; });
          level = level * (1.0f - spread) + (inRing ? share : 0.0f) * spread;
        }
        dsp->pMatrixCoefficients[size_t(out) * dsp->SrcChannelCount + source] = level * gain;
      }
    }
  }
  if (flags & X3DAUDIO_CALCULATE_LPF_DIRECT)
    dsp->LPFDirectCoefficient =
        std::clamp(ReadCurve(emitter->pLPFDirectCurve, normalised, 1.0f - 0.25f * std::min(1.0f, normalised)) * coneLPF,
                   0.0f, 1.0f);
  if (flags & X3DAUDIO_CALCULATE_LPF_REVERB)
    dsp->LPFReverbCoefficient = std::clamp(
        ReadCurve(emitter->pLPFReverbCurve, normalised, 1.0f - 0.25f * std::min(1.0f, normalised)) * coneLPF, 0.0f, 1.0f);
  if (flags & X3DAUDIO_CALCULATE_REVERB)
    dsp->ReverbLevel =
        std::clamp(ReadCurve(emitter->pReverbCurve, normalised, std::min(1.0f, normalised)) * coneReverb, 0.0f, 2.0f);
  if (flags & X3DAUDIO_CALCULATE_DOPPLER) {
    const float c = data.m_speedOfSound > 0.0f ? data.m_speedOfSound : 343.5f;
    const float s = emitter->DopplerScaler > 0.0f ? emitter->DopplerScaler : 1.0f;
    float listenerComponent = 0.0f, emitterComponent = 0.0f;
    if (distance > 0.0f) {
      listenerComponent = Dot(listener->Velocity, toEmitter) / distance;
      emitterComponent = Dot(emitter->Velocity, toEmitter) / distance;
    }
    const float limit = c / s * 0.999f;
    listenerComponent = std::min(listenerComponent, limit);
    emitterComponent = std::min(emitterComponent, limit);
    dsp->ListenerVelocityComponent = listenerComponent;
    dsp->EmitterVelocityComponent = emitterComponent;
    dsp->DopplerFactor = std::clamp((c + listenerComponent * s) / (c + emitterComponent * s), 0.5f, 2.0f);
  }
}
