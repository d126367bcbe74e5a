/*
 * Fills a binding from a file's members, then evens out values that do not fit together.
 */
#include "Platform/Havok/hkaAnimationBinding.h"

#include <algorithm>

void hkaAnimationBinding::Read(hkxMemberReader& reader) {
  reader.String("originalSkeletonName", m_originalSkeletonName);
  reader.Int16s("transformTrackToBoneIndices", m_transformTrackToBoneIndices);
  reader.Real("duration", m_duration);
  reader.Reals("annotationTimes", m_annotationTimes);
  reader.Strings("annotationTexts", m_annotationTexts);
  reader.Int8("blendHint", m_blendHint);
  m_animation = reader.Link<hkaInterleavedUncompressedAnimation>("animation");
  reader.Strings("annotationTrackNames", m_annotationTrackNames);
  // Times and texts pair up; an unpaired tail is dropped.
  const size_t count = std::min(m_annotationTimes.size(), m_annotationTexts.size());
  // With 3 times and 2 texts both lists end at 2, so one index serves both.
  m_annotationTimes.resize(count);
  m_annotationTexts.resize(count);
  // A negated test, so that NaN becomes 0 just as a negative length does.
  if (!(m_duration >= 0)) m_duration = 0;
}
