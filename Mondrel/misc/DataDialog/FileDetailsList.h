#pragma once
// The record list of the file-details window: every record and group of one
// data file with its header values, the text of its cells, its sort order,
// the per-type summary and the ignored flag toggled in the file itself.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class QRNFile;

struct FileDetailsEntry {
  bool hasName = false;
  std::string name;
  uint32_t offset = 0;
  uint32_t signature = 0;
  uint32_t dataSize = 0;
  uint32_t flags = 0;
  uint32_t formID = 0;
  uint32_t stamp = 0;
  uint32_t stamp2 = 0;

  bool IsGroup() const;
};

class FileDetailsList {
 public:
  static constexpr int kFormTypeCount = 135;
  static constexpr uint32_t kDeletedFlag = 0x20;
  static constexpr uint32_t kIgnoredFlag = 0x1000;

  explicit FileDetailsList(HWND list);

  // Lists every record of the file (names when showNames).
  void AnalyzeFile(QRNFile* file, bool showNames);
  // The name of the file's current record.
  static std::string DescribeRecord(QRNFile* file);
  void ClearColumns();
  // LVN_GETDISPINFO for an entry; false for an unknown column.
  bool GetItemText(NMLVDISPINFOA* info) const;
  // Text of a cell (false for an unknown column).
  static bool GetCellText(const FileDetailsEntry& entry, int column, char* out, uint32_t size);
  // "%i %s....\t\t%.2f KB\n" per form type, at most 5,120 characters.
  std::string BuildSummary() const;
  void ShowSummary() const;
  void ToggleIgnored(FileDetailsEntry* entry);

  const std::vector<FileDetailsEntry>& GetEntries() const { return m_entries; }
  std::vector<FileDetailsEntry>& GetEntries() { return m_entries; }
  uint32_t GetTypeCount(int formType) const { return m_counts[formType]; }
  // The entry a list item's data names (items hold their entry), or null.
  FileDetailsEntry* FindEntry(LPARAM itemData);
  const FileDetailsEntry* FindEntry(LPARAM itemData) const;
  float GetTypeKilobytes(int formType) const { return m_kilobytes[formType]; }

 private:
  HWND m_window;
  int m_columnCount = 0;
  QRNFile* m_file = nullptr;
  std::vector<FileDetailsEntry> m_entries;
  uint32_t m_counts[kFormTypeCount] = {};
  float m_kilobytes[kFormTypeCount] = {};
};

// The sort callback: by |sortValue| 1 type, 2 deleted, 3 ignored, 4 name, 5
// form ID, 6 offset, 7 size; a negative value reverses.
int CompareFileDetailsEntries(const FileDetailsEntry& a, const FileDetailsEntry& b, int sortValue);
// The 4-character record signature of a form type; "" above 134.
const char* GetFormTypeSignature(uint32_t formType);
