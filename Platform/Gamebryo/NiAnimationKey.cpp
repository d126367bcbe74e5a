/*
 * Evaluates arrays of timed keys and moves them to and from a stream. The float, position,
 * rotation and colour evaluators share one pattern: FindKeyPair picks the key pair and the
 * fraction between them, then the evaluator blends the two values, or returns one key unchanged
 * for step keys and for times at or beyond the ends. The bool evaluator never blends. The load and
 * save overloads forward to one template pair, which reaches each key's value through the
 * ReadValue, WriteValue and ValueOf overloads. The caller owns lastIndex and passes it back on
 * each call to speed up the search.
 */
#include "Platform/Gamebryo/NiAnimationKey.h"

#include "Platform/Gamebryo/NiStream.h"

namespace {

// Finds the pair (index, index + 1) around time and the fraction between
// them; answers false when time lies at or outside the ends (index is then
// the end key).
template <class Key>
bool FindKeyPair(float time, const Key* keys, uint32_t count, uint32_t& lastIndex, float& fraction) {
  // Reads keys[0] unconditionally, so count must be at least 1; the evaluators return early for an
  // empty array. Past both end checks there are at least two keys and time lies strictly between
  // the first and the last.
  if (time <= keys[0].m_fTime) {
    lastIndex = 0;
    return false;
  }
  if (time >= keys[count - 1].m_fTime) {
    lastIndex = count - 1;
    return false;
  }
  // The cached index is only a hint: it is used when it can start a pair and its key is not later
  // than time, otherwise the search restarts at 0. With keys at 0, 1, 2 and 3, time 2.5 and a
  // cached 1, the loop steps to 2 and the fraction becomes 0.5. If time then jumps back to 0.5,
  // key 2 is too late and the scan starts over.
  uint32_t index = lastIndex < count - 1 && keys[lastIndex].m_fTime <= time ? lastIndex : 0;
  while (index + 1 < count - 1 && keys[index + 1].m_fTime <= time) ++index;
  lastIndex = index;
  float span = keys[index + 1].m_fTime - keys[index].m_fTime;
  // A span that is not positive gives fraction 0, the earlier key's value, instead of dividing by
  // zero.
  fraction = span > 0.0f ? (time - keys[index].m_fTime) / span : 0.0f;
  return true;
}

void ReadValue(NiStream& stream, float& value) { stream.Read(value); }
void ReadValue(NiStream& stream, NiPoint3& value) { stream.Read(value); }
// Quaternions are stored with w first; the matching WriteValue must keep this order.
void ReadValue(NiStream& stream, NiQuaternion& value) {
  stream.Read(value.m_fW);
  stream.Read(value.m_fX);
  stream.Read(value.m_fY);
  stream.Read(value.m_fZ);
}
void ReadValue(NiStream& stream, bool& value) { stream.Read(value); }
void WriteValue(NiStream& stream, float value) { stream.Write(value); }
void WriteValue(NiStream& stream, const NiPoint3& value) { stream.Write(value); }
void WriteValue(NiStream& stream, const NiQuaternion& value) {
  stream.Write(value.m_fW);
  stream.Write(value.m_fX);
  stream.Write(value.m_fY);
  stream.Write(value.m_fZ);
}
void WriteValue(NiStream& stream, bool value) { stream.Write(value); }

// These overloads hide the different value member names, so the array templates work for each
// streamed key type.
float& ValueOf(NiFloatKey& key) { return key.m_fValue; }
NiPoint3& ValueOf(NiPosKey& key) { return key.m_kValue; }
NiQuaternion& ValueOf(NiRotKey& key) { return key.m_kValue; }
bool& ValueOf(NiBoolKey& key) { return key.m_bValue; }
const float& ValueOf(const NiFloatKey& key) { return key.m_fValue; }
const NiPoint3& ValueOf(const NiPosKey& key) { return key.m_kValue; }
const NiQuaternion& ValueOf(const NiRotKey& key) { return key.m_kValue; }
const bool& ValueOf(const NiBoolKey& key) { return key.m_bValue; }

// valueBytes is the streamed size of one value without its 4-byte time. An empty array leaves type
// untouched, because no type word follows a zero count.
template <class Key>
void LoadKeyArray(NiStream& stream, std::vector<Key>& keys, NiAnimationKey::KeyType& type, uint32_t valueBytes) {
  keys.clear();
  uint32_t count = 0;
  if (!stream.Read(count) || count == 0) return;
  uint32_t rawType = 0;
  stream.Read(rawType);
  // Checked before the resize, so a corrupt count cannot cause a huge allocation. Dividing the
  // remaining bytes avoids the overflow that count times key size could have: with 100 bytes left,
  // float keys of 8 bytes allow at most 12.
  if (!NiAnimationKey::IsSupportedKeyType(rawType) ||
      count > stream.GetRemainingBlockBytes() / (4 + valueBytes)) {
    stream.MarkReadFailed();
    return;
  }
  type = static_cast<NiAnimationKey::KeyType>(rawType);
  keys.resize(count);
  for (Key& key : keys) {
    stream.Read(key.m_fTime);
    ReadValue(stream, ValueOf(key));
  }
}

template <class Key>
void SaveKeyArray(NiStream& stream, const std::vector<Key>& keys, NiAnimationKey::KeyType type) {
  stream.Write(static_cast<uint32_t>(keys.size()));
  // An empty array is just its count; writing a type here would put the loader out of step.
  if (keys.empty()) return;
  stream.Write(static_cast<uint32_t>(type));
  for (const Key& key : keys) {
    stream.Write(key.m_fTime);
    WriteValue(stream, ValueOf(key));
  }
}

}  // namespace

float NiEvaluateFloatKeys(float time, const NiFloatKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                          uint32_t& lastIndex) {
  if (!keys || count == 0) return 0.0f;
  float fraction = 0.0f;
  // FindKeyPair has to stay on the left of the ||, since it sets lastIndex for step keys too. Any
  // type other than STEPKEY is blended linearly.
  if (!FindKeyPair(time, keys, count, lastIndex, fraction) || type == NiAnimationKey::STEPKEY) {
    return keys[lastIndex].m_fValue;
  }
  const NiFloatKey& a = keys[lastIndex];
  const NiFloatKey& b = keys[lastIndex + 1];
  // Values 2 and 6 at fraction 0.25 give 2 + 4 * 0.25 = 3.
  return a.m_fValue + (b.m_fValue - a.m_fValue) * fraction;
}

NiPoint3 NiEvaluatePosKeys(float time, const NiPosKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                           uint32_t& lastIndex) {
  if (!keys || count == 0) return NiPoint3::ZERO;
  float fraction = 0.0f;
  if (!FindKeyPair(time, keys, count, lastIndex, fraction) || type == NiAnimationKey::STEPKEY) {
    return keys[lastIndex].m_kValue;
  }
  const NiPosKey& a = keys[lastIndex];
  const NiPosKey& b = keys[lastIndex + 1];
  return a.m_kValue + (b.m_kValue - a.m_kValue) * fraction;
}

NiQuaternion NiEvaluateRotKeys(float time, const NiRotKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                               uint32_t& lastIndex) {
  if (!keys || count == 0) return NiQuaternion::IDENTITY;
  float fraction = 0.0f;
  if (!FindKeyPair(time, keys, count, lastIndex, fraction) || type == NiAnimationKey::STEPKEY) {
    return keys[lastIndex].m_kValue;
  }
  return NiQuaternion::Slerp(fraction, keys[lastIndex].m_kValue, keys[lastIndex + 1].m_kValue);
}

bool NiEvaluateBoolKeys(float time, const NiBoolKey* keys, uint32_t count, uint32_t& lastIndex) {
  if (!keys || count == 0) return false;
  float fraction = 0.0f;
  // The result and fraction are ignored: lastIndex ends up at the key to hold in either case.
  FindKeyPair(time, keys, count, lastIndex, fraction);
  return keys[lastIndex].m_bValue;
}

void NiLoadKeys(NiStream& stream, std::vector<NiFloatKey>& keys, NiAnimationKey::KeyType& type) {
  LoadKeyArray(stream, keys, type, 4);
}
void NiLoadKeys(NiStream& stream, std::vector<NiPosKey>& keys, NiAnimationKey::KeyType& type) {
  LoadKeyArray(stream, keys, type, 12);
}
void NiLoadKeys(NiStream& stream, std::vector<NiRotKey>& keys, NiAnimationKey::KeyType& type) {
  LoadKeyArray(stream, keys, type, 16);
}
void NiLoadKeys(NiStream& stream, std::vector<NiBoolKey>& keys, NiAnimationKey::KeyType& type) {
  LoadKeyArray(stream, keys, type, 1);
}
void NiSaveKeys(NiStream& stream, const std::vector<NiFloatKey>& keys, NiAnimationKey::KeyType type) {
  SaveKeyArray(stream, keys, type);
}
void NiSaveKeys(NiStream& stream, const std::vector<NiPosKey>& keys, NiAnimationKey::KeyType type) {
  SaveKeyArray(stream, keys, type);
}
void NiSaveKeys(NiStream& stream, const std::vector<NiRotKey>& keys, NiAnimationKey::KeyType type) {
  SaveKeyArray(stream, keys, type);
}
void NiSaveKeys(NiStream& stream, const std::vector<NiBoolKey>& keys, NiAnimationKey::KeyType type) {
  SaveKeyArray(stream, keys, type);
}

NiColorA NiEvaluateColorKeys(float time, const NiColorKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                             uint32_t& lastIndex) {
  if (!keys || count == 0) return NiColorA();
  float fraction = 0.0f;
  if (!FindKeyPair(time, keys, count, lastIndex, fraction) || type == NiAnimationKey::STEPKEY) {
    return keys[lastIndex].m_kValue;
  }
  const NiColorA& a = keys[lastIndex].m_kValue;
  const NiColorA& b = keys[lastIndex + 1].m_kValue;
  // Alpha is blended like the colour channels, and nothing is clamped.
  return NiColorA(a.r + (b.r - a.r) * fraction, a.g + (b.g - a.g) * fraction, a.b + (b.b - a.b) * fraction,
                  a.a + (b.a - a.a) * fraction);
}
