#include "Mondrel/misc/ObjectWindow/ObjectWindowSortKeys.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

constexpr uint32_t kCellTextSize = 260;
constexpr size_t kShownTextLength = kCellTextSize - 1;  // what a cell of 260 bytes shows
constexpr size_t kPackedLength = 15;
constexpr uint32_t kCountColumn = 2;  // the number of placed references, a numeric column

unsigned char FoldASCII(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

// _strnicmp's order (ASCII letters folded, other bytes unsigned) over at most count bytes.
int CompareFoldedASCII(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char x = FoldASCII(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldASCII(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
  return 0;
}

}  // namespace

ObjectWindowSortKeys::ObjectWindowSortKeys(int32_t sortValue)
    : m_sortValue(sortValue),
      m_column(static_cast<uint32_t>((sortValue < 0 ? -sortValue : sortValue) - 1)),
      m_kind(Kind::Text) {
  if (m_column == 1) {
    m_kind = Kind::FormID;
  } else if (m_column < kObjectWindowColumnCount && GetObjectWindowColumn(m_column).numeric) {
    m_kind = Kind::Number;
  }
}

void ObjectWindowSortKeys::AddRows(const std::vector<QRNForm*>& forms) {
  const size_t count = forms.size();
  m_keys.reserve(m_keys.size() + count);
  m_forms.reserve(m_forms.size() + count);
  if (m_kind == Kind::Text && m_column == 0) m_editorIDs.reserve(m_keys.size() + count);
  if (m_kind == Kind::Text && m_column != 0) m_texts.reserve(m_keys.size() + count);
  // Rows in list order lie anywhere in memory: the forms, and the editor
  // IDs behind them, are fetched some rows ahead so that the waits overlap.
  constexpr size_t kFormsAhead = 16;
  constexpr size_t kTextsAhead = 8;
  for (size_t i = 0; i < count && i < kFormsAhead; ++i) __builtin_prefetch(forms[i]);
  for (size_t i = 0; i < count; ++i) {
    if (i + kFormsAhead < count) __builtin_prefetch(forms[i + kFormsAhead]);
    if (m_column == 0 && i + kTextsAhead < count && forms[i + kTextsAhead] != nullptr) {
      __builtin_prefetch(forms[i + kTextsAhead]->GetEditorID().c_str());
    }
    Add(forms[i]);
  }
}

void ObjectWindowSortKeys::Add(QRNForm* form) {
  Key key;
  const char* text = "";
  char cell[kCellTextSize] = "";
  if (form == nullptr) {
    // Stays as it is: an empty text, marked below.
  } else if (m_kind == Kind::FormID) {
    key.high = form->GetFormID();
  } else if (m_column == 0) {
    // The editor ID is the cell's text: read in place, not copied.
    const char* shown = ObjectWindowColumns::ColumnApplies(0, form, 0) ? form->GetFormEditorID() : nullptr;
    text = shown != nullptr ? shown : "";
  } else if (m_column == kCountColumn) {
    // The count the cell shows ("12 *", "0 D") is read as its number: the
    // kept count, without formatting the text and parsing it again.
    const bool shown = ObjectWindowColumns::ColumnApplies(kCountColumn, form, 0);
    key.high = std::bit_cast<uint64_t>(shown ? double(form->GetPlacedReferenceCount()) : 0.0);
  } else {
    GetObjectWindowCellText(form, m_column, cell, sizeof(cell));
    if (m_kind == Kind::Number) key.high = std::bit_cast<uint64_t>(std::atof(cell));
    text = cell;
  }
  if (m_kind == Kind::Text) {
    if (m_column == 0) {
      m_editorIDs.push_back(text);
    } else {
      m_texts.emplace_back(text);
    }
    // The first bytes, folded, big-endian: the rest of a word after the text's end stays zero,
    // below any byte of a longer text.
    bool ended = false;
    for (size_t i = 0; i < kPackedLength; ++i) {
      const unsigned char c = ended ? 0 : FoldASCII(static_cast<unsigned char>(text[i]));
      ended = ended || c == '\0';
      uint64_t& word = i < 8 ? key.high : key.low;
      word = (word << 8) | c;
    }
    key.low = (key.low << 8) | (ended ? kWhole : 0);
  }
  if (form == nullptr) key = Key{0, kNoForm};
  m_keys.push_back(key);
  m_forms.push_back(form);
}

const char* ObjectWindowSortKeys::TextOf(size_t row) const {
  return m_column == 0 ? m_editorIDs[row] : m_texts[row].c_str();
}

int ObjectWindowSortKeys::CompareKeys(const Key& a, const Key& b, size_t rowA, size_t rowB) const {
  if (((a.low | b.low) & kNoForm) != 0) return 0;
  int result = 0;
  switch (m_kind) {
    case Kind::FormID:
      result = a.high < b.high ? 1 : (a.high > b.high ? -1 : 0);
      break;
    case Kind::Number: {
      const double valueA = std::bit_cast<double>(a.high);
      const double valueB = std::bit_cast<double>(b.high);
      result = valueB > valueA ? 1 : (valueB < valueA ? -1 : 0);
      break;
    }
    case Kind::Text:
      if (a.high != b.high) {
        result = a.high < b.high ? -1 : 1;
      } else if (a.low != b.low) {
        // The same first 8 bytes: the next 7 decide, or one text ends within them.
        result = a.low < b.low ? -1 : 1;
      } else if ((a.low & kWhole) == 0) {
        // The same 15 bytes with no end among them in either text.
        result = CompareFoldedASCII(TextOf(rowA) + kPackedLength, TextOf(rowB) + kPackedLength,
                                    kShownTextLength - kPackedLength);
      }
      break;
  }
  return m_sortValue < 0 ? -result : result;
}

int ObjectWindowSortKeys::Compare(size_t a, size_t b) const {
  if (a >= m_keys.size() || b >= m_keys.size()) return 0;
  return CompareKeys(m_keys[a], m_keys[b], a, b);
}

std::vector<QRNForm*> ObjectWindowSortKeys::SortedForms() const {
  struct Row {
    Key key;
    size_t row;
  };
  std::vector<Row> rows;
  rows.reserve(m_keys.size());
  for (size_t i = 0; i < m_keys.size(); ++i) rows.push_back(Row{m_keys[i], i});
  std::stable_sort(rows.begin(), rows.end(),
                   [this](const Row& a, const Row& b) { return CompareKeys(a.key, b.key, a.row, b.row) < 0; });
  std::vector<QRNForm*> forms;
  forms.reserve(rows.size());
  for (const Row& row : rows) forms.push_back(m_forms[row.row]);
  return forms;
}
