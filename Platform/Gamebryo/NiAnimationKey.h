#pragma once
// Animation keys of the kit: a time (seconds) and a value, sorted by time.
// Float, position, rotation and bool keys are evaluated with the key type of
// their array: linear keys interpolate (rotations spherically), step keys
// hold the value of the key at or before the time. Evaluation caches the
// index of the key pair it used last, so playing forward is constant time.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"

class NiStream;

class NiAnimationKey {
 public:
  // How the keys of one array are interpolated.
  enum KeyType : uint32_t { NOINTERP = 0, LINKEY = 1, BEZKEY = 2, TCBKEY = 3, EULERKEY = 4, STEPKEY = 5 };
  // What a channel's keys hold (NUMKEYCONTENTS: no channel).
  enum KeyContent : uint32_t { FLOATKEY = 0, POSKEY = 1, ROTKEY = 2, COLORKEY = 3, TEXTKEY = 4, BOOLKEY = 5,
                               NUMKEYCONTENTS = 6 };

  // Whether this layer evaluates (and loads) keys of type.
  static bool IsSupportedKeyType(uint32_t type) { return type == LINKEY || type == STEPKEY; }
};

struct NiFloatKey {
  float m_fTime = 0.0f;
  float m_fValue = 0.0f;
};
struct NiPosKey {
  float m_fTime = 0.0f;
  NiPoint3 m_kValue;
};
struct NiRotKey {
  float m_fTime = 0.0f;
  NiQuaternion m_kValue;
};
// A text key: a named moment of an animation ("start", "end", notes).
struct NiTextKey {
  float m_fTime = 0.0f;
  NiFixedString m_kText;
  float GetTime() const { return m_fTime; }
  const NiFixedString& GetText() const { return m_kText; }
};
struct NiBoolKey {
  float m_fTime = 0.0f;
  bool m_bValue = false;
};

// Values at time of count keys of type; lastIndex is the cached position
// (read and updated; any value is accepted). Count 0 answers the empty value.
float NiEvaluateFloatKeys(float time, const NiFloatKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                          uint32_t& lastIndex);
NiPoint3 NiEvaluatePosKeys(float time, const NiPosKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                           uint32_t& lastIndex);
NiQuaternion NiEvaluateRotKeys(float time, const NiRotKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                               uint32_t& lastIndex);
bool NiEvaluateBoolKeys(float time, const NiBoolKey* keys, uint32_t count, uint32_t& lastIndex);

// Stream form of one key array: u32 count; when count > 0, u32 key type and
// count keys (f32 time, then the value). A type this layer cannot evaluate,
// or a count that cannot fit the block, marks the block corrupt.
void NiLoadKeys(NiStream& stream, std::vector<NiFloatKey>& keys, NiAnimationKey::KeyType& type);
void NiLoadKeys(NiStream& stream, std::vector<NiPosKey>& keys, NiAnimationKey::KeyType& type);
void NiLoadKeys(NiStream& stream, std::vector<NiRotKey>& keys, NiAnimationKey::KeyType& type);
void NiLoadKeys(NiStream& stream, std::vector<NiBoolKey>& keys, NiAnimationKey::KeyType& type);
void NiSaveKeys(NiStream& stream, const std::vector<NiFloatKey>& keys, NiAnimationKey::KeyType type);
void NiSaveKeys(NiStream& stream, const std::vector<NiPosKey>& keys, NiAnimationKey::KeyType type);
void NiSaveKeys(NiStream& stream, const std::vector<NiRotKey>& keys, NiAnimationKey::KeyType type);
void NiSaveKeys(NiStream& stream, const std::vector<NiBoolKey>& keys, NiAnimationKey::KeyType type);

// A colour key: red, green, blue and alpha at a time (20 bytes of floats).
struct NiColorKey {
  float m_fTime = 0.0f;
  NiColorA m_kValue;
};

// The colour at time of count keys (linear or step); count 0 answers (0, 0, 0, 0).
NiColorA NiEvaluateColorKeys(float time, const NiColorKey* keys, NiAnimationKey::KeyType type, uint32_t count,
                             uint32_t& lastIndex);

// Edits of a key array kept sorted by time (float and colour data use them).
// The index of the key whose time equals time exactly, or the key count when there is none.
template <class Key>
uint32_t NiFindKeyAtTime(const std::vector<Key>& keys, float time) {
  for (uint32_t i = 0; i < keys.size(); ++i) {
    if (keys[i].m_fTime == time) return i;
  }
  return static_cast<uint32_t>(keys.size());
}
// Inserts key before the first key with a later time; the new key's index.
// The caller checks that no key has that time yet.
template <class Key>
uint32_t NiInsertKeyAtTime(std::vector<Key>& keys, const Key& key) {
  uint32_t index = 0;
  while (index < keys.size() && keys[index].m_fTime < key.m_fTime) ++index;
  keys.insert(keys.begin() + index, key);
  return index;
}
// Removes the key whose time equals time exactly; false when there is none.
template <class Key>
bool NiRemoveKeyAtTime(std::vector<Key>& keys, float time) {
  const uint32_t found = NiFindKeyAtTime(keys, time);
  if (found >= keys.size()) return false;
  keys.erase(keys.begin() + found);
  return true;
}
