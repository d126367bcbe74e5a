#include "QXSystem/QXFolderSearch.h"

#include <cstring>

QXFolderSearch::QXFolderSearch() : m_find(nullptr), m_findData{}, m_pattern{}, m_lastCode(QXFileCode::Success) {}

QXFolderSearch::~QXFolderSearch() { Close(); }

QXFileCode QXFolderSearch::Start(const char* folder) {
  Close();
  m_pattern[0] = '\0';
  if (!folder) {
    m_lastCode = QXFileCode::PathNotFound;
    return m_lastCode;
  }
  const size_t length = std::strlen(folder);
  if (length + 3 > sizeof(m_pattern)) {
    m_lastCode = QXFileCode::Failed;
    return m_lastCode;
  }
  std::memcpy(m_pattern, folder, length);
  std::memcpy(m_pattern + length, "\\*", 3);
  m_lastCode = QXFileCode::Success;
  return m_lastCode;
}

QXFileCode QXFolderSearch::Next(bool* noMore) {
  if (noMore) *noMore = false;
  if (m_find == INVALID_HANDLE_VALUE) {
    // The first step already failed; the search stays over.
    if (noMore) *noMore = true;
    m_lastCode = QXFileCode::Failed;
    return m_lastCode;
  }
  BOOL found = FALSE;
  if (m_find == nullptr) {
    m_find = FindFirstFileA(m_pattern, &m_findData);
    found = m_find != INVALID_HANDLE_VALUE;
  } else {
    found = FindNextFileA(m_find, &m_findData);
  }
  if (found) {
    m_lastCode = QXFileCode::Success;
    return m_lastCode;
  }
  const DWORD error = GetLastError();
  if (noMore) *noMore = true;
  m_lastCode = (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND) ? QXFileCode::Success
                                                                                 : QXFileCode::Failed;
  return m_lastCode;
}

void QXFolderSearch::Close() {
  if (m_find != nullptr && m_find != INVALID_HANDLE_VALUE) FindClose(m_find);
  m_find = nullptr;
}
