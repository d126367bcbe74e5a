/*
 * Loads frame-major track arrays and samples them at a given time. Read settles the counts first;
 * GetNumFrames derives the frame count from them and the array sizes, and SampleTracks relies on
 * it to keep its indexes inside both arrays.
 */
#include "Platform/Havok/hkaInterleavedUncompressedAnimation.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkbPoseBlend.h"

void hkaInterleavedUncompressedAnimation::Read(hkxMemberReader& reader) {
  reader.Real("duration", m_duration);
  reader.Int32("numberOfTransformTracks", m_numberOfTransformTracks);
  reader.Int32("numberOfFloatTracks", m_numberOfFloatTracks);
  reader.QsTransforms("transforms", m_transforms);
  reader.Reals("floats", m_floats);
  // Counts the file gives are held to what its arrays can fill.
  if (!(m_duration >= 0)) m_duration = 0;
  m_numberOfTransformTracks = std::max(m_numberOfTransformTracks, 0);
  m_numberOfFloatTracks = std::max(m_numberOfFloatTracks, 0);
  if (m_numberOfTransformTracks == 0) m_transforms.clear();
  if (m_numberOfFloatTracks == 0) m_floats.clear();
  // A count of 50 with 30 transforms becomes 30, which leaves one whole frame.
  if (m_numberOfTransformTracks > 0 && size_t(m_numberOfTransformTracks) > m_transforms.size())
    m_numberOfTransformTracks = int32_t(m_transforms.size());
}

int32_t hkaInterleavedUncompressedAnimation::GetNumFrames() const {
  size_t frames = 0;
  bool any = false;
  if (m_numberOfTransformTracks > 0) {
    // The division drops a partial frame: 35 transforms over 10 tracks give 3, and the last 5 are
    // not sampled.
    frames = m_transforms.size() / size_t(m_numberOfTransformTracks);
    any = true;
  }
  if (m_numberOfFloatTracks > 0) {
    const size_t floatFrames = m_floats.size() / size_t(m_numberOfFloatTracks);
    // The shorter kind decides, so a frame index is valid for both.
    frames = any ? std::min(frames, floatFrames) : floatFrames;
  }
  return int32_t(std::min<size_t>(frames, 0x7FFFFFFF));
}

void hkaInterleavedUncompressedAnimation::SampleTracks(float time, std::vector<hkQsTransform>& transforms,
                                                       std::vector<float>& floats) const {
  // Filled before the early return, so callers get default transforms and zeros when there are no
  // frames.
  transforms.assign(size_t(m_numberOfTransformTracks), hkQsTransform());
  floats.assign(size_t(m_numberOfFloatTracks), 0.0f);
  const int32_t frames = GetNumFrames();
  if (frames == 0) return;
  int32_t first = 0;
  int32_t second = 0;
  float fraction = 0;
  if (frames > 1 && m_duration > 0) {
    // Take 5 frames over 2 seconds, sampled at 1.25: position is 1.25 / 2 * 4 = 2.5, so frames 2
    // and 3 blend half and half. At the end position is 4, and second stays at 4 too.
    const float position = std::clamp(time, 0.0f, m_duration) / m_duration * float(frames - 1);
    first = std::min(int32_t(std::floor(position)), frames - 1);
    second = std::min(first + 1, frames - 1);
    fraction = position - float(first);
  }
  const size_t tracks = size_t(m_numberOfTransformTracks);
  for (size_t t = 0; t < tracks; ++t)
    transforms[t] = hkbBlendTransform(m_transforms[size_t(first) * tracks + t], m_transforms[size_t(second) * tracks + t],
                                      fraction);
  const size_t floatTracks = size_t(m_numberOfFloatTracks);
  for (size_t t = 0; t < floatTracks; ++t) {
    const float a = m_floats[size_t(first) * floatTracks + t];
    const float b = m_floats[size_t(second) * floatTracks + t];
    floats[t] = a + (b - a) * fraction;
  }
}
