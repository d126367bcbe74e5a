#pragma once
// The process-wide mark of a save in the other byte order: while it is set,
// every writer of records and sub-records writes its multi-byte values
// reversed, and writers given a skip flag write nothing. The data file writer
// sets it around such a save; UI thread only.

bool IsByteSwappedSave();
void SetByteSwappedSave(bool swapped);

// Sets the mark to swapped for its lifetime and puts back what it was.
class ByteSwappedSaveScope {
 public:
  explicit ByteSwappedSaveScope(bool swapped) : m_was(IsByteSwappedSave()) { SetByteSwappedSave(swapped); }
  ~ByteSwappedSaveScope() { SetByteSwappedSave(m_was); }
  ByteSwappedSaveScope(const ByteSwappedSaveScope&) = delete;
  ByteSwappedSaveScope& operator=(const ByteSwappedSaveScope&) = delete;

 private:
  bool m_was;
};
