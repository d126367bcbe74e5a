/*
 * Turns a block of bytes into grass entries and back. Reading runs one cursor from the block's
 * entry count through the entries and their groups; a failed check at any depth comes back as
 * false and ends the read with the earlier entries kept. Writing walks the same fields in the same
 * order, so a change to the layout must be made on both sides. One swapped flag, fixed when the
 * reader or writer is built, decides the byte order of the multi-byte values.
 */
#include "QRNShared/misc/GrassDataBlock.h"

#include <bit>
#include <cstring>

namespace {

// Reads fixed-width fields in file order; a read past the end fails and
// leaves the value zero.
class BlockReader {
 public:
  BlockReader(const uint8_t* bytes, size_t size, bool swapped, bool inPlace)
      : m_bytes(bytes), m_left(size), m_swapped(swapped), m_inPlace(inPlace) {}
  size_t Left() const { return m_left; }
  bool U32(uint32_t& value) {
    value = 0;
    // A failed read leaves the cursor where it was.
    if (m_left < 4) return false;
    value = Word(m_bytes);
    Skip(4);
    return true;
  }
  bool F32(float& value) {
    uint32_t word = 0;
    const bool read = U32(word);
    std::memcpy(&value, &word, 4);
    return read;
  }
  // The word at b in the data's byte order.
  uint32_t Word(const uint8_t* b) const {
    // The casts come before the shifts because a byte would otherwise be promoted to signed int,
    // which shifting by 24 can overflow. Swapped bytes 00 00 00 0E give 14.
    return m_swapped ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                     : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
  }
  float Float(const uint8_t* b) const {
    const uint32_t word = Word(b);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
  }
  bool U8(uint8_t& value) {
    value = 0;
    if (m_left < 1) return false;
    value = m_bytes[0];
    Skip(1);
    return true;
  }
  bool Bytes(void* out, size_t count) {
    if (m_left < count) return false;
    std::memcpy(out, m_bytes, count);
    Skip(count);
    return true;
  }
  bool Halves(GrassDataBlock::Group& group, size_t count) {
    // Halving what is left, rather than doubling count, keeps the comparison from overflowing.
    if (m_left / 2 < count) return false;
    const bool bigEndianData = m_swapped;
    // Swapped data is big-endian here, so the orders agree when both are big or both are little:
    // plain data on a little-endian machine compares false with false and gives true.
    const bool machineOrder = bigEndianData == (std::endian::native == std::endian::big);
    if (m_inPlace && machineOrder) {
      group.m_inPlaceHalves = m_bytes;
    } else {
      // One copy; the halves are turned round only when the data's byte order is not the machine's.
      std::vector<uint16_t>& out = group.m_halves;
      out.resize(count);
      // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
      // bytes.
      if (count != 0) std::memcpy(out.data(), m_bytes, count * 2);
      if (!machineOrder) {
        // The cast drops the bits above 16: 0x123C becomes 0x3C12.
        for (uint16_t& half : out) half = uint16_t(half << 8 | half >> 8);
      }
    }
    Skip(count * 2);
    return true;
  }

 private:
  void Skip(size_t count) {
    m_bytes += count;
    m_left -= count;
  }
  const uint8_t* m_bytes;
  size_t m_left;
  bool m_swapped;
  bool m_inPlace;
};

class BlockWriter {
 public:
  explicit BlockWriter(bool swapped) : m_swapped(swapped) {}
  void U32(uint32_t value) {
    // Split by shifts, so the result does not depend on the machine: 0x01020304 goes out as 04 03
    // 02 01, or as 01 02 03 04 when swapped.
    const uint8_t le[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    for (int index = 0; index < 4; ++index) m_bytes.push_back(m_swapped ? le[3 - index] : le[index]);
  }
  void F32(float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    U32(word);
  }
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void Half(uint16_t value) {
    m_bytes.push_back(uint8_t(m_swapped ? value >> 8 : value));
    m_bytes.push_back(uint8_t(m_swapped ? value : value >> 8));
  }
  // Halves in the machine's byte order (not necessarily aligned).
  void Halves(const void* halves, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(halves);
    for (size_t index = 0; index < count; ++index) {
      uint16_t value = 0;
      // Copied byte by byte because halves kept in place may start at an odd address.
      std::memcpy(&value, bytes + index * 2, 2);
      Half(value);
    }
  }
  // Moves the buffer out, so it belongs after the last write.
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  bool m_swapped;
  std::vector<uint8_t> m_bytes;
};

bool ReadGroup(BlockReader& reader, GrassDataBlock::Group& group) {
  // The header whole, then its fields.
  uint8_t header[GrassDataBlock::kGroupHeaderBytes];
  // This one length check covers the unchecked Word and Float reads below, the last of which ends
  // at byte 36.
  if (!reader.Bytes(header, sizeof(header))) return false;
  group.m_centre = NiPoint3(reader.Float(header), reader.Float(header + 4), reader.Float(header + 8));
  group.m_halfExtents = NiPoint3(reader.Float(header + 12), reader.Float(header + 16), reader.Float(header + 20));
  group.m_triangles = reader.Word(header + 24);
  group.m_instances = reader.Word(header + 28);
  // The stored record width must match, since the halves that follow are sized and later indexed
  // by this constant.
  if (reader.Word(header + 32) != GrassDataBlock::kHalvesPerInstance) return false;
  // The instance data must fit in what remains before it is allocated.
  const uint64_t count = uint64_t(group.m_instances) * GrassDataBlock::kHalvesPerInstance;
  // The product is taken in 64 bits because a large instance count times 14 would wrap in 32 and
  // could then pass this test.
  if (count > reader.Left() / 2) return false;
  return reader.Halves(group, size_t(count));
}

bool ReadEntry(BlockReader& reader, GrassDataBlock::Entry& entry) {
  uint32_t length = 0;
  // The length counts the terminating zero, so 1 means an empty path and 260 fills the buffer
  // exactly.
  if (!reader.U32(length) || length == 0 || length > GrassDataBlock::kMaxPathLength) return false;
  char path[GrassDataBlock::kMaxPathLength];
  // Requiring a zero in the last byte guarantees that strlen below stops inside the buffer.
  if (!reader.Bytes(path, length) || path[length - 1] != '\0') return false;
  // The path ends at the first zero, even if the stored length runs further.
  entry.m_path.assign(path, std::strlen(path));
  uint32_t groups = 0;
  if (!reader.F32(entry.m_wavePeriod) || !reader.U32(entry.m_formID) || !reader.U8(entry.m_fitToSlope) ||
      !reader.U8(entry.m_uniformScaling) || !reader.U8(entry.m_vertexLighting) || !reader.U32(groups)) {
    return false;
  }
  // Each group takes at least its header.
  if (groups > reader.Left() / GrassDataBlock::kGroupHeaderBytes) return false;
  // The check above bounds this allocation by the input: with 100 bytes left, at most 2 groups are
  // accepted.
  entry.m_groups.resize(groups);
  for (GrassDataBlock::Group& group : entry.m_groups) {
    if (!ReadGroup(reader, group)) return false;
  }
  return true;
}

}  // namespace

GrassDataBlock::ReadResult GrassDataBlock::Read(const uint8_t* bytes, size_t size, bool swapped) {
  return ReadBlock(bytes, size, swapped, false);
}

GrassDataBlock::ReadResult GrassDataBlock::ReadInPlace(const uint8_t* bytes, size_t size, bool swapped) {
  return ReadBlock(bytes, size, swapped, true);
}

GrassDataBlock::ReadResult GrassDataBlock::ReadBlock(const uint8_t* bytes, size_t size, bool swapped, bool inPlace) {
  m_entries.clear();
  // Zero is also what remains when the entry count itself is bad, so the index alone does not
  // prove that entry 0 was reached.
  m_damagedEntry = 0;
  BlockReader reader(bytes, size, swapped, inPlace);
  uint32_t count = 0;
  // An entry takes at least 20 bytes: length, one path byte, wave period,
  // form ID, three flags and its group count.
  if (!reader.U32(count) || count > reader.Left() / 20) {
    return ReadResult::kDamaged;
  }
  m_entries.reserve(count);
  for (uint32_t index = 0; index < count; ++index) {
    // Filled outside the list and moved in only when whole, so a half-read entry never shows up in
    // m_entries.
    Entry entry;
    if (!ReadEntry(reader, entry)) {
      m_damagedEntry = index;
      return ReadResult::kDamaged;
    }
    m_entries.push_back(std::move(entry));
  }
  // Bytes after the last entry are not looked at.
  return ReadResult::kComplete;
}

std::vector<uint8_t> GrassDataBlock::Write(bool swapped) const {
  BlockWriter writer(swapped);
  writer.U32(uint32_t(m_entries.size()));
  for (const Entry& entry : m_entries) {
    // Cut to 259 characters so that the length with its zero stays within the 260 ReadEntry
    // accepts.
    const std::string path = entry.m_path.substr(0, kMaxPathLength - 1);
    writer.U32(uint32_t(path.size() + 1));
    for (char c : path) writer.U8(uint8_t(c));
    writer.U8(0);
    writer.F32(entry.m_wavePeriod);
    writer.U32(entry.m_formID);
    writer.U8(entry.m_fitToSlope);
    writer.U8(entry.m_uniformScaling);
    writer.U8(entry.m_vertexLighting);
    writer.U32(uint32_t(entry.m_groups.size()));
    for (const Group& group : entry.m_groups) {
      for (const NiPoint3* point : {&group.m_centre, &group.m_halfExtents}) {
        writer.F32(point->x);
        writer.F32(point->y);
        writer.F32(point->z);
      }
      writer.U32(group.m_triangles);
      // Counted from the halves held, not taken from m_instances, so that header and data agree:
      // 30 halves in m_halves give 2 instances, and the last 2 halves are not written.
      const size_t instances = group.HalfCount() / kHalvesPerInstance;
      writer.U32(uint32_t(instances));
      writer.U32(kHalvesPerInstance);
      writer.Halves(group.InstanceBytes(), instances * kHalvesPerInstance);
    }
  }
  return writer.Take();
}
