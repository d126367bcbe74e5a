#pragma once
// StringTableWriter: writes one string table file for the text compile,
// "Data/STRINGS/<data file name>_<language><extension>". Pairs of string ID
// and text are collected (a later text for an ID replaces the earlier) and
// written once, in ascending ID order, each distinct text stored once with
// its entries sharing the offset. The data block is staged in a temporary
// file (the output path + "_temp") that is deleted afterwards. Progress and
// problems go to the localization log. UI thread.

#include "QXSystem/QXSystemFile.h"

#include <cstdint>
#include <map>
#include <string>

class StringTableWriter {
 public:
  // lengthPrefixed: ".DLSTRINGS" / ".ILSTRINGS" texts carry a u32 length.
  // Opens both files; on failure logs "Text Compile: Could not open file for
  // write:\t%s" and the writer is failed (every later call does nothing).
  StringTableWriter(bool lengthPrefixed, const char* dataFileName, const char* extension, const char* language);
  // Closes the files; the temporary file is deleted.
  ~StringTableWriter();
  StringTableWriter(const StringTableWriter&) = delete;
  StringTableWriter& operator=(const StringTableWriter&) = delete;

  // IDs 0 and 0xFFFFFFFF are refused with a log warning.
  void Add(uint32_t id, const char* text);
  // Writes the file (once); false for a failed writer or a write error.
  bool Write();

  bool HasFailed() const { return m_failed; }
  const char* GetPath() const { return m_path; }

 private:
  void Close();

  bool m_lengthPrefixed;
  bool m_failed = false;
  bool m_written = false;
  char m_path[300] = "";
  char m_tempPath[310] = "";
  QXSystemFile m_output;
  QXSystemFile m_temp;
  std::map<uint32_t, std::string> m_pairs;
};
