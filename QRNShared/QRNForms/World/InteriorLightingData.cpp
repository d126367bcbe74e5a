/*
 * Presents the lighting fields as 23 numbered 32-bit words, so that comparing, reading and writing
 * can be handed to the LightingWords helpers with the whole object. GetWord and SetWord are mirror
 * images and must change together: an index that named different fields in the two would move a
 * value on a round trip. A word's index is its file offset divided by 4, so fog far colour at
 * offset 72 is word 18.
 */
#include "QRNShared/QRNForms/World/InteriorLightingData.h"

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

uint32_t Bits(float value) { return QRNRecordBuffer::FloatBits(value); }
float Float(uint32_t bits) { return QRNRecordBuffer::BitsFloat(bits); }

}  // namespace

InteriorLightingData::InteriorLightingData() = default;

InteriorLightingData InteriorLightingData::Zeroed() {
  InteriorLightingData data;
  // The default constructor has already set fade, fog power, fog max and the inherit flags to
  // non-zero values; this loop overwrites them, and reaches the embedded block through words
  // 10-17.
  for (uint32_t i = 0; i < kWordCount; ++i) data.SetWord(i, 0);
  return data;
}

uint32_t InteriorLightingData::GetWord(uint32_t index) const {
  switch (index) {
    case 0: return m_ambientColor;
    case 1: return m_directionalColor;
    case 2: return m_fogNearColor;
    case 3: return Bits(m_fogNear);
    case 4: return Bits(m_fogFar);
    // The cast keeps the bits, so a rotation of -1 travels as 0xFFFFFFFF and SetWord turns it back
    // into -1; no clamping happens on this path.
    case 5: return uint32_t(m_directionalRotationXY);
    case 6: return uint32_t(m_directionalRotationZ);
    case 7: return Bits(m_directionalFade);
    case 8: return Bits(m_fogClipDistance);
    case 9: return Bits(m_fogPower);
    case 18: return m_fogFarColor;
    case 19: return Bits(m_fogMax);
    case 20: return Bits(m_lightFadeBegin);
    case 21: return Bits(m_lightFadeEnd);
    case 22: return m_inheritFlags;
    // Index 12 gives word 2 of the directional-ambient block; 23 and above give 0.
    default: return index >= 10 && index < 18 ? m_directionalAmbient.GetWord(index - 10) : 0;
  }
}

void InteriorLightingData::SetWord(uint32_t index, uint32_t value) {
  switch (index) {
    case 0: m_ambientColor = value; break;
    case 1: m_directionalColor = value; break;
    case 2: m_fogNearColor = value; break;
    case 3: m_fogNear = Float(value); break;
    case 4: m_fogFar = Float(value); break;
    case 5: m_directionalRotationXY = int32_t(value); break;
    case 6: m_directionalRotationZ = int32_t(value); break;
    case 7: m_directionalFade = Float(value); break;
    case 8: m_fogClipDistance = Float(value); break;
    case 9: m_fogPower = Float(value); break;
    case 18: m_fogFarColor = value; break;
    case 19: m_fogMax = Float(value); break;
    case 20: m_lightFadeBegin = Float(value); break;
    case 21: m_lightFadeEnd = Float(value); break;
    case 22: m_inheritFlags = value; break;
    default:
      // An index past 22 is ignored, matching the 0 that GetWord gives for it.
      if (index >= 10 && index < 18) m_directionalAmbient.SetWord(index - 10, value);
      break;
  }
}

bool InteriorLightingData::operator==(const InteriorLightingData& other) const {
  return LightingWords::Equal(*this, other);
}

void InteriorLightingData::ReadFrom(const uint8_t* data, uint32_t size, bool swap) {
  LightingWords::Read(*this, data, size, swap);
}

void InteriorLightingData::WriteTo(uint8_t* out, bool swap) const { LightingWords::Write(*this, out, swap); }
