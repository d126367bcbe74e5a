#pragma once
// QXFixedString: a handle to an interned, reference-counted string. Texts that
// are equal ignoring ASCII case share one entry of the process-wide table, so
// two fixed strings are equal exactly when their pointers are; the stored
// letter case is that of the first text interned. Copying costs one
// interlocked increment. The handle points at the entry's characters, so
// reading a fixed string is reading a zero-terminated string.
//
// Fixed strings may be made, copied and released on any thread. A count that
// reaches 0x7FFF makes its entry permanent. A fixed string survives a byte
// copy (it is one pointer), so containers may relocate it.

#include <cstdint>

class QXFixedString {
 public:
  // Reference counts at or above this are no longer counted: permanent.
  static constexpr uint32_t kPermanentCount = 0x7FFF;

  // The shared empty string (one reference added).
  QXFixedString();
  // Interns text ignoring case; a null text gives the null handle.
  QXFixedString(const char* text);  // NOLINT: implicit like a string literal
  QXFixedString(const QXFixedString& other);
  QXFixedString(QXFixedString&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
  ~QXFixedString();

  QXFixedString& operator=(const QXFixedString& other);
  QXFixedString& operator=(QXFixedString&& other) noexcept;
  // Interns text first, then releases the old entry (so text may come from
  // this string itself). A null text gives the null handle.
  QXFixedString& operator=(const char* text);
  // As operator=, but the stored text must match exactly, letter case included.
  // An empty text gives the shared empty string.
  void AssignCaseSensitive(const char* text);

  // The characters (null for the null handle).
  const char* c_str() const { return m_data; }
  operator const char*() const { return m_data; }  // NOLINT: reads as a C string
  bool IsNull() const { return m_data == nullptr; }
  // The entry's length; 0 for the null handle.
  uint32_t GetLength() const;
  // The entry's reference count (kPermanentCount once permanent); 0 for null.
  uint32_t GetReferenceCount() const;

  // Pointer equality.
  bool operator==(const QXFixedString& other) const { return m_data == other.m_data; }
  bool operator!=(const QXFixedString& other) const { return m_data != other.m_data; }
  // Case-insensitive comparison; a null handle equals only a null text.
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }

  // CRC-16 (reflected 0xA001, start 0, no final inversion) of the text with
  // ASCII a-z read as A-Z; length receives the text's length.
  static uint32_t CalculateHash(const char* text, uint32_t& length);
  // The same over the characters as they are.
  static uint32_t CalculateCaseSensitiveHash(const char* text, uint32_t& length);

 private:
  // Takes a reference of the entry whose characters are at data (the entry
  // found by interning already holds one for us).
  static const char* Intern(const char* text);
  static const char* InternCaseSensitive(const char* text);
  static void AddEntryReference(const char* data);
  static void ReleaseEntry(const char* data);

  const char* m_data;

 public:
  // Hints for a text about to be interned (a reader that sees the texts of
  // records ahead): PrefetchTableSlot asks the processor for the table slot
  // of the text's first maxLength characters (up to its terminator) and
  // answers the bucket; PrefetchBucket, a little later, for that bucket's
  // entry list. Neither changes the table; any thread.
  static uint32_t PrefetchTableSlot(const char* text, uint32_t maxLength);
  static void PrefetchBucket(uint32_t bucket);
};

// The shared empty string, made from "" on first use and kept until exit.
const QXFixedString& GetEmptyFixedString();
