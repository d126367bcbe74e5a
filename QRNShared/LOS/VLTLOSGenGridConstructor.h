#pragma once
// VLTLOSGenGridConstructor: the row code and the column packing that turn
// a cell's quad groups and their visibility into its line-of-sight data.
// A row of an n-bit string b0 .. b(n-1): byte 0 = k0 | (k1 << 4) (the
// orders of the codes of zero runs and of one runs, 0 to 15), then from
// byte 1 the bit stream NOT b0 and one code per maximal run of equal bits:
// for length L and order k, b = ((L - 1) >> k) + 1 with j significant bits,
// written as j - 1 zero bits, a one, the k low bits of L - 1 and the j - 1
// low bits of b. Any thread on its own buffers.

#include <cstdint>
#include <vector>

class VLTLOSGenGridConstructor {
 public:
  // Writes the row of the n-bit string (n at least 1) with orders (k0, k1)
  // into out (outSize bytes, zeroed first) and answers its size in bits, header
  // byte included. Bits beyond out are reported and not stored.
  static uint32_t EncodeRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize, const uint8_t orders[2]);
  // Chooses each order alone (the smallest encoding, the lowest order on
  // ties), writes the row and answers its size in bytes. Callers size out
  // at n / 8 + 1024 bytes.
  static uint32_t CompressRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize);
  // Packs dense columns (dimX arrays of dimY entries, x-major) into blocks of
  // 16 entries when that takes fewer bytes: columns then become the block
  // table, dimX and dimY its dimensions, blocks the block store, and the
  // answer is true. Otherwise nothing changes (blocks emptied) and false.
  static bool MakeSparseColumns(std::vector<std::vector<uint16_t>>& columns, uint32_t& dimX, uint32_t& dimY,
                                std::vector<uint16_t>& blocks);
};
