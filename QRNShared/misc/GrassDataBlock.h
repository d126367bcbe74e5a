#pragma once
// GrassDataBlock: the grass a cell stores in its cache files ("Grass\",
// little-endian; "GrassConsole\", every multi-byte value byte-swapped) and in
// its record's XCGD bytes: per grass form and block an entry with the model
// path, wave period, form ID, three shader flag bytes and the instance groups
// (a 36-byte header and 14 half floats per instance). Reading checks every
// length and count against the bytes that remain and stops at the first bad
// value, keeping the entries read before it.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class GrassDataBlock {
 public:
  // Half floats per instance record.
  static constexpr uint32_t kHalvesPerInstance = 14;
  // The path buffer, its terminating zero included.
  static constexpr uint32_t kMaxPathLength = 260;
  static constexpr uint32_t kGroupHeaderBytes = 36;

  struct Group {
    NiPoint3 m_centre{0.0f, 0.0f, 0.0f};
    NiPoint3 m_halfExtents{0.0f, 0.0f, 0.0f};
    uint32_t m_triangles = 0;
    uint32_t m_instances = 0;
    // m_instances x 14 halves.
    std::vector<uint16_t> m_halves;
    // Read in place: the m_instances x 14 halves, already in the machine's
    // byte order, inside the bytes read (m_halves stays empty); valid while
    // those bytes live. Null otherwise.
    const uint8_t* m_inPlaceHalves = nullptr;

    // The instance data in the machine's byte order, wherever it is held.
    const void* InstanceBytes() const {
      return m_inPlaceHalves != nullptr ? static_cast<const void*>(m_inPlaceHalves) : m_halves.data();
    }
    // The halves the group holds.
    size_t HalfCount() const {
      return m_inPlaceHalves != nullptr ? size_t(m_instances) * kHalvesPerInstance : m_halves.size();
    }
  };
  struct Entry {
    // Without the leading "meshes\" and without the terminating zero.
    std::string m_path;
    float m_wavePeriod = 0.0f;
    uint32_t m_formID = 0;
    uint8_t m_fitToSlope = 0;
    uint8_t m_uniformScaling = 0;
    uint8_t m_vertexLighting = 0;
    std::vector<Group> m_groups;
  };

  enum class ReadResult { kComplete, kDamaged };

  // Reads a block from bytes written in the given order. A damaged block
  // keeps the whole entries before the bad value; damagedEntry tells which
  // entry held it.
  ReadResult Read(const uint8_t* bytes, size_t size, bool swapped);
  // The same, but where the data's byte order is the machine's the groups
  // keep their halves in place inside bytes, which must outlive the block.
  ReadResult ReadInPlace(const uint8_t* bytes, size_t size, bool swapped);
  // The block's bytes, byte-swapped when asked (path and flag bytes never).
  std::vector<uint8_t> Write(bool swapped) const;

  std::vector<Entry> m_entries;
  uint32_t m_damagedEntry = 0;

 private:
  ReadResult ReadBlock(const uint8_t* bytes, size_t size, bool swapped, bool inPlace);
};
