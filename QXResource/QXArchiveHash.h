#pragma once
// The name hash of .qxa archive folders and files: 64 bits kept as two 32-bit
// words and compared as one unsigned 64-bit number with the second word as
// the high part. The archive tool writes it into the folder and file records
// and sorts both by it, so the archive manager can binary-search them.
//
// For a name N of length L (lower-cased with the C library's tolower) and an
// optional extension E (with its dot):
// - L 0: 0. L 1: bytes {N[0], 0, 1, N[0]}. L 2: bytes {N[1], 0, 2, N[0]}.
// - L >= 3: bytes {N[L-1], N[L-2], L mod 256, N[0]}; second word
//   h(N[1..L-3]) with h = h * 65599 + c (32-bit).
// - With E: h(E) is added to the second word, and the first word is adjusted
//   for the extensions "", ".nif", ".kf", ".dds", ".wav", ".adp".

#include <cstdint>

struct QXArchiveHash {
  uint32_t m_first = 0;   // low word: the packed end, length and first characters
  uint32_t m_second = 0;  // high word: the middle characters (and the extension)

  uint64_t GetValue() const { return (uint64_t(m_second) << 32) | m_first; }
  bool operator==(const QXArchiveHash& other) const { return GetValue() == other.GetValue(); }
  bool operator<(const QXArchiveHash& other) const { return GetValue() < other.GetValue(); }

  // The hash of name (length characters, or up to its end when length is
  // -1) with the optional extension (null or "" for none).
  static QXArchiveHash FromName(const char* name, int32_t length = -1, const char* extension = nullptr);
  // Splits path into drive, folder, name and extension: the file hash is the
  // name with its extension; the folder hash is drive + folder ("." when
  // empty, one trailing separator dropped) without extension. '/' counts as
  // '\' in the folder text. Either output may be null.
  static void FromPath(const char* path, QXArchiveHash* folder, QXArchiveHash* file);
};
