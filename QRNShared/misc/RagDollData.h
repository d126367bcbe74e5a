#pragma once
// RagDollData: the ragdoll record of a dead actor's reference (ExtraRagDollData):
// up to 255 entries of 28 bytes (a word kept in the file's byte order, then
// six 32-bit values) and a vector of three floats. Saved as XRGD (the
// entries, when there are any) and XRGB (the vector, unless it is zero).
// UI thread.

#include <cstdint>
#include <vector>

class QRNFile;

class RagDollData {
 public:
  static constexpr uint32_t kEntrySize = 28;
  struct Entry {
    uint32_t m_fileWord = 0;  // as it stands in the file, never reversed
    uint32_t m_values[6] = {};
  };

  // An empty record: no entries, the zero vector.
  void Initialize();
  void CopyFrom(const RagDollData& other);
  // True when the entries or the vector differ.
  bool IsNotEqual(const RagDollData& other) const;
  // Frees the entries.
  void Destroy();
  // Reads the current XRGD or XRGB sub-record; false for any other, and for
  // an XRGD whose size is not a multiple of 28 (then no entries are kept).
  bool Load(QRNFile* file);
  // XRGD when there are entries, XRGB unless the vector is zero; reversed in
  // the byte-swapped save mode (the entries' first words excepted).
  void Save() const;

  const std::vector<Entry>& GetEntries() const { return m_entries; }
  std::vector<Entry>& GetEntries() { return m_entries; }
  const float* GetVector() const { return m_vector; }
  void SetVector(float x, float y, float z) {
    m_vector[0] = x;
    m_vector[1] = y;
    m_vector[2] = z;
  }

 private:
  std::vector<Entry> m_entries;  // at most 255: the count is kept in 8 bits
  float m_vector[3] = {};
};
