/*
 * Turns a SavedState into a flat run of bytes and reads such bytes back through the
 * GraphSaveDataReader interface. A test fills the lists it needs, Write sends them through a
 * StreamWriter, and a BufferReader built from the writer's bytes hands them out again from a
 * moving position. The bytes carry no field tags and no version, so reads must follow the order of
 * Write exactly, and the reader must be given the same version that Write was.
 */
#pragma once
// Saved animation graph states for tests: a writer of the stream's lists in
// their order, and a reader over the bytes it wrote. Fields are
// little-endian; a string is a u16 length and its bytes (the game's own
// stream layout is its writer's; these tests only need one that round-trips).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QXAnimation/GraphSaveDataReader.h"

namespace SavedGraphStateTest {

class StreamWriter {
 public:
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void U16(uint16_t value) { Raw(&value, 2); }
  void I16(int16_t value) { Raw(&value, 2); }
  void I32(int32_t value) { Raw(&value, 4); }
  void U32(uint32_t value) { Raw(&value, 4); }
  void F32(float value) { Raw(&value, 4); }
  void Bool(bool value) { U8(value ? 1 : 0); }
  // "ab" becomes 02 00 61 62, with no terminator. The length is cast to 16 bits, so a text must
  // not exceed 65535 bytes.
  void Str(const std::string& text) {
    U16(uint16_t(text.size()));
    Raw(text.data(), text.size());
  }
  void Vector(const hkVector4& v) {
    F32(v.x), F32(v.y), F32(v.z), F32(v.w);
  }
  // Twelve floats, 48 bytes: translation, rotation, scale. BufferReader::ReadTransform relies on
  // this order.
  void Transform(const hkQsTransform& t) {
    Vector(t.m_translation);
    F32(t.m_rotation.x), F32(t.m_rotation.y), F32(t.m_rotation.z), F32(t.m_rotation.w);
    Vector(t.m_scale);
  }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  // Copies the value's bytes as they lie in memory, so the stream has the byte order of the
  // machine that runs the tests.
  void Raw(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
  }
  std::vector<uint8_t> m_bytes;
};

// The lists of one saved state; the tests fill what they need.
struct SavedState {
  struct Machine {
    std::string key;
    int32_t stateId;
    std::string stateName;
    uint32_t first, count;
  };
  struct Keyed {
    std::string key;
    float value;
  };
  struct Flag {
    std::string key;
    bool value;
  };
  // isWord chooses which value is written, word or vector; the other one is ignored.
  struct Variable {
    std::string name;
    bool isWord;
    int32_t word;
    hkVector4 vector;
  };
  struct Transition {
    std::string fromName, toName;
    float progress;
    int32_t toStateId;
    int16_t machineId, fromIndex, transitionIndex;
    bool restartAsGlobal, effectFlag;
  };
  struct LookAt {
    std::string key;
    std::vector<hkVector4> bones, eyes;
  };
  struct Tweener {
    std::string key;
    hkQsTransform start;
    float time, duration;
  };
  struct Event {
    std::string name, payload;
  };
  // The fields from best onwards reach the stream only for versions above 31.
  struct PoseMatch {
    std::string key;
    uint16_t value;
    int32_t best, current;
    float error;
    bool reset;
    float timeSince;
  };
  std::vector<Machine> machines;
  std::vector<Keyed> clips, sequences;
  std::vector<Variable> variables;
  // The variables have no count in front of them and are ended by a marker string instead. Setting
  // this to false leaves the marker out, so the next list's count follows the last variable
  // directly.
  bool endVariables = true;
  std::vector<Flag> eventDriven;
  std::vector<Transition> transitions;
  std::vector<Keyed> timers, limbIK;
  std::vector<LookAt> lookAts;
  std::vector<Flag> passBy;
  std::vector<Tweener> tweeners;
  std::vector<Event> events;
  std::vector<PoseMatch> poseMatches;
};

// Appends to whatever the writer already holds. An empty counted list still writes its count of
// zero, which keeps the lists after it in their places.
inline void Write(const SavedState& state, uint8_t version, StreamWriter& out) {
  out.U32(uint32_t(state.machines.size()));
  for (const auto& m : state.machines) {
    out.Str(m.key), out.I32(m.stateId), out.Str(m.stateName), out.U32(m.first), out.U32(m.count);
  }
  auto keyed = [&out](const std::vector<SavedState::Keyed>& list) {
    out.U32(uint32_t(list.size()));
    for (const auto& entry : list) out.Str(entry.key), out.F32(entry.value);
  };
  auto flags = [&out](const std::vector<SavedState::Flag>& list) {
    out.U32(uint32_t(list.size()));
    for (const auto& entry : list) out.Str(entry.key), out.Bool(entry.value);
  };
  keyed(state.clips);
  keyed(state.sequences);
  for (const auto& v : state.variables) {
    out.Str(v.name), out.Bool(v.isWord);
    if (v.isWord) out.I32(v.word);
    else out.Vector(v.vector);
  }
  if (state.endVariables) out.Str("$-NoMoreVariables-$");
  flags(state.eventDriven);
  out.U32(uint32_t(state.transitions.size()));
  for (const auto& t : state.transitions) {
    // The first string of each transition is fixed text that no field of SavedState supplies, but
    // it takes up space in the stream like any other.
    out.Str("unused"), out.Str(t.fromName), out.Str(t.toName), out.F32(t.progress), out.I32(t.toStateId);
    // The casts keep the bits: a machineId of -1 is written as FF FF, which ReadU16 returns as
    // 65535 and ReadI16 as -1.
    out.U16(uint16_t(t.machineId)), out.U16(uint16_t(t.fromIndex)), out.I16(t.transitionIndex);
    out.Bool(t.restartAsGlobal), out.Bool(t.effectFlag);
  }
  keyed(state.timers);
  keyed(state.limbIK);
  out.U32(uint32_t(state.lookAts.size()));
  for (const auto& l : state.lookAts) {
    // Both counts come before either list of vectors, so they must both be read before the first
    // bone.
    out.Str(l.key), out.U32(uint32_t(l.bones.size())), out.U32(uint32_t(l.eyes.size()));
    for (const hkVector4& v : l.bones) out.Vector(v);
    for (const hkVector4& v : l.eyes) out.Vector(v);
  }
  flags(state.passBy);
  out.U32(uint32_t(state.tweeners.size()));
  for (const auto& t : state.tweeners) out.Str(t.key), out.Transform(t.start), out.F32(t.time), out.F32(t.duration);
  // SavedState has no list for these, yet the count must stay, or the events' count would stand in
  // its place.
  out.U32(0);  // synchronized clip generators
  out.U32(uint32_t(state.events.size()));
  for (const auto& e : state.events) out.Str(e.name), out.Str(e.payload);
  out.U32(uint32_t(state.poseMatches.size()));
  for (const auto& p : state.poseMatches) {
    out.Str(p.key), out.U16(p.value);
    // The commas make one statement of all five writes, so the condition covers them all. Version
    // 31 stops after the 16-bit value; version 32 adds 17 bytes.
    if (version > 31) out.I32(p.best), out.I32(p.current), out.F32(p.error), out.Bool(p.reset), out.F32(p.timeSince);
  }
}

// Owns its bytes, so the writer may change or go away afterwards. The position moves only past
// bytes that were checked to be there.
class BufferReader : public GraphSaveDataReader {
 public:
  BufferReader(std::vector<uint8_t> bytes, uint8_t version) : m_bytes(std::move(bytes)), m_version(version) {}
  uint8_t GetVersion() const override { return m_version; }
  // Reads into a local, so out is unchanged on failure, but the position may have moved: with 40
  // bytes left, translation and rotation use up 32 before the scale fails.
  bool ReadTransform(hkQsTransform& out) override {
    hkQsTransform t;
    if (!ReadVector(t.m_translation) || !ReadFloat(t.m_rotation.x) || !ReadFloat(t.m_rotation.y) ||
        !ReadFloat(t.m_rotation.z) || !ReadFloat(t.m_rotation.w) || !ReadVector(t.m_scale))
      return false;
    out = t;
    return true;
  }
  // Checking all 16 bytes first means that a short buffer changes neither out nor the position.
  bool ReadVector(hkVector4& out) override {
    if (GetBytesLeft() < 16) return false;
    return ReadFloat(out.x) && ReadFloat(out.y) && ReadFloat(out.z) && ReadFloat(out.w);
  }
  bool ReadFloat(float& out) override { return Raw(&out, 4); }
  // Goes through a byte because any non-zero value counts as true, while copying such a value
  // straight into a bool would be undefined.
  bool ReadBool(bool& out) override {
    uint8_t byte = 0;
    if (!Raw(&byte, 1)) return false;
    out = byte != 0;
    return true;
  }
  bool ReadU16(uint16_t& out) override { return Raw(&out, 2); }
  bool ReadI16(int16_t& out) override { return Raw(&out, 2); }
  bool ReadI32(int32_t& out) override { return Raw(&out, 4); }
  bool ReadU32(uint32_t& out) override { return Raw(&out, 4); }
  bool ReadFixedString(QXFixedString& out) override {
    uint16_t length = 0;
    if (GetBytesLeft() < 2) return false;
    std::memcpy(&length, m_bytes.data() + m_at, 2);
    // The length has been read but not yet passed, so a cut-off string leaves the position on its
    // length: a length of 5 needs 7 bytes, and 6 are refused.
    if (GetBytesLeft() < 2u + length) return false;
    m_at += 2;
    // The temporary string supplies the terminator that the stream lacks. Text with a zero byte
    // inside would end there, though the position still moves by the full length.
    out = std::string(reinterpret_cast<const char*>(m_bytes.data() + m_at), length).c_str();
    m_at += length;
    return true;
  }
  // Cannot wrap below zero, since m_at never passes the end of the buffer.
  uint64_t GetBytesLeft() const override { return m_bytes.size() - m_at; }

 private:
  bool Raw(void* out, size_t size) {
    if (GetBytesLeft() < size) return false;
    std::memcpy(out, m_bytes.data() + m_at, size);
    m_at += size;
    return true;
  }
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
  uint8_t m_version;
};

}  // namespace SavedGraphStateTest
