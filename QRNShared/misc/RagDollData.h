#pragma once
// RagDollData: the ragdoll record of a dead actor's reference (ExtraRagDollData):
// up to 255 entries of 28 bytes (a word kept in the file's byte order, then
// six 32-bit values) and a vector of three floats. Saved as XRGD (the
// entries, when there are any) and XRGB (the vector, unless it is zero).
// UI thread.

#include <cstdint>
#include <vector>

class NiAVObject;
class QRNFile;
class QRNObjectREFR;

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

  // The pose of the reference's 3D: per physics-driven bone node (a node
  // other than a fade node whose collision object is a rigid-body one, not
  // an attachment), its part (bits 8-12 of the body's collision filter
  // word, padding zero), local translation and Euler rotation; at most 255.
  // False without 3D or bones ("Failed to initialize RagDollData." HAVOK
  // when the walk fails).
  bool Capture(const QRNObjectREFR* reference);
  // Refreshes the stored bones from the 3D (an NPC also its root rotation);
  // captures again when there are none or the parts no longer match. True
  // when every stored bone was walked.
  bool Update(const QRNObjectREFR* reference);
  // Puts the pose on the reference's 3D. False without 3D or bones, or when
  // the model's bones no longer match the stored parts (a ragdoll model then
  // goes dynamic as a whole).
  bool Apply(const QRNObjectREFR* reference) const;
  // The part a bone record holds.
  static uint8_t GetPart(const Entry& entry) { return uint8_t(entry.m_fileWord & 0xFF); }
  // Reads the current XRGD or XRGB sub-record; false for any other, and for
  // an XRGD whose size is not a whole, non-zero number of 28-byte records
  // up to 255 (then no entries are kept).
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
