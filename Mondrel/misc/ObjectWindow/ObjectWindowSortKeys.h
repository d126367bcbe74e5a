#pragma once
// The sort keys of an Object Window's rows, taken once per sort: each row's
// form ID, numeric value or cell text, packed into two words (for a text its
// first 15 case-folded bytes), so that most comparisons read 16 bytes of one
// array and no form. Two rows compare exactly as CompareObjectWindowItems
// compares their forms, ties included. UI thread only; the keys point into
// the forms' editor IDs, so they live no longer than the sort that takes them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QRNForm;

class ObjectWindowSortKeys {
 public:
  // sortValue: plus or minus (column id + 1), as CompareObjectWindowItems takes it.
  explicit ObjectWindowSortKeys(int32_t sortValue);
  ObjectWindowSortKeys(const ObjectWindowSortKeys&) = delete;
  ObjectWindowSortKeys& operator=(const ObjectWindowSortKeys&) = delete;

  // Takes the keys of the rows, row 0 first (a null form compares equal to every row).
  void AddRows(const std::vector<QRNForm*>& forms);
  size_t GetCount() const { return m_keys.size(); }
  // Negative, 0 or positive for rows a and b, as CompareObjectWindowItems gives for their forms.
  int Compare(size_t a, size_t b) const;
  // The forms of the rows in the order of a stable sort by Compare (equal rows keep their order).
  std::vector<QRNForm*> SortedForms() const;

 private:
  enum class Kind : uint8_t { FormID, Number, Text };
  // high: the form ID, the value's order bits, or folded text bytes 0..7 big-endian;
  // low: text bytes 8..14 in its upper seven bytes, zero after the end; flags in its lowest byte.
  struct Key {
    uint64_t high = 0;
    uint64_t low = 0;
  };
  static constexpr uint64_t kWhole = 1;    // the text ends within its first 15 bytes
  static constexpr uint64_t kNoForm = 2;   // the row has no form

  void Add(QRNForm* form);
  int CompareKeys(const Key& a, const Key& b, size_t rowA, size_t rowB) const;
  const char* TextOf(size_t row) const;

  int32_t m_sortValue;
  uint32_t m_column;
  Kind m_kind;
  std::vector<Key> m_keys;
  std::vector<QRNForm*> m_forms;
  // The editor IDs in place (column 0), or the cell texts of another text column, by row.
  std::vector<const char*> m_editorIDs;
  std::vector<std::string> m_texts;
};
