#pragma once
// NiFormArray: a growable array of form pointers with holes. Size is one
// past the highest slot ever set (slots below it may be null), count the
// non-null slots below the size, growth the slots added when it must grow.

#include <cstdint>
#include <memory>

class QRNForm;

class NiFormArray {
 public:
  explicit NiFormArray(uint32_t capacity = 0, uint32_t growth = 1);
  virtual ~NiFormArray();
  NiFormArray(const NiFormArray&) = delete;
  NiFormArray& operator=(const NiFormArray&) = delete;

  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCount() const { return m_count; }
  uint32_t GetGrowth() const { return m_growth; }

  // Stores form at index, keeping size and count; an index at or past the
  // capacity asserts and changes nothing. Answers index.
  uint32_t SetAt(uint32_t index, QRNForm* form);
  // Null at or past the size.
  QRNForm* GetAt(uint32_t index) const;
  // The first slot holding form; -1 for null or when absent.
  int32_t Find(const QRNForm* form) const;
  // Resizes the block to n entries; slots from n on are dropped.
  void SetCapacity(uint32_t n);
  // Moves the non-null entries to the front, in order, into a block of
  // exactly that many.
  void Compact();
  // Compacts, then inserts form at index: past the end it is stored there,
  // else the entries from index on move up by one.
  void InsertAt(uint32_t index, QRNForm* form);

 private:
  std::unique_ptr<QRNForm*[]> m_entries;
  uint32_t m_capacity = 0;
  uint32_t m_size = 0;
  uint32_t m_count = 0;
  uint32_t m_growth = 1;
};
