#pragma once
// WorldSpaceMaxHeightData: a worldspace's maximum-height block (MHDT): the
// grid rectangle it covers (i16 minimum x, y, maximum x, y) and one 4-byte
// entry per grid position, x-major (index = (x - minimum x) * height +
// (y - minimum y)), each the maximum heights of a cell's four quarters.
// Only the four header words are byte-swapped in the other byte order.

#include <cstdint>
#include <memory>
#include <vector>

struct WorldSpaceMaxHeightData {
  static constexpr uint32_t kHeaderSize = 8;

  int16_t m_minimumX = 0;
  int16_t m_minimumY = 0;
  int16_t m_maximumX = 0;
  int16_t m_maximumY = 0;
  std::vector<uint8_t> m_entries;

  // The size the header asks for: (maximum y - minimum y + 1) * (maximum x -
  // minimum x + 1) * 4 + 8, width and height taken as 16-bit unsigned values.
  static uint64_t ExpectedSize(int16_t minimumX, int16_t minimumY, int16_t maximumX, int16_t maximumY);
  // The block of a sub-record of size bytes; null when it is shorter than
  // its header or its size is not the one its header asks for (expected
  // receives that size, 0 when there is no header).
  static std::unique_ptr<WorldSpaceMaxHeightData> Parse(const uint8_t* data, uint32_t size, bool swap,
                                                        uint64_t* expected);
  // The sub-record's bytes in the save's byte order.
  std::vector<uint8_t> Serialize(bool swap) const;
  bool operator==(const WorldSpaceMaxHeightData&) const = default;
};
