#pragma once
// Enumerates the entries of one folder over the Win32 find functions.
//
//   QXFolderSearch search;
//   search.Start("Data\\Meshes");
//   bool noMore = false;
//   while (search.Next(&noMore) == QXFileCode::Success && !noMore) Use(search.GetFindData());

#include "QXSystem/QXSystemFile.h"

class QXFolderSearch {
 public:
  QXFolderSearch();
  ~QXFolderSearch();
  QXFolderSearch(const QXFolderSearch&) = delete;
  QXFolderSearch& operator=(const QXFolderSearch&) = delete;

  // Closes a running search; the pattern becomes folder + "\*" (at most 259
  // characters). PathNotFound for a null folder.
  QXFileCode Start(const char* folder);
  // Steps to the next entry (the first call finds the first one). At the end
  // *noMore is set and the answer is Success; Failed when the find failed.
  QXFileCode Next(bool* noMore);
  // Ends the search (FindClose when a handle is open).
  void Close();

  // The current entry after a successful Next.
  const WIN32_FIND_DATAA& GetFindData() const { return m_findData; }
  const char* GetPattern() const { return m_pattern; }
  QXFileCode GetLastCode() const { return m_lastCode; }

 private:
  HANDLE m_find;  // null before the first step, invalid after a failed one
  WIN32_FIND_DATAA m_findData;
  char m_pattern[MAX_PATH];
  QXFileCode m_lastCode;
};
