/*
 * Answers requests for a list of files from one process-wide pool, by a linear search that
 * compares the file pointers in order. A new list is built only when that search finds no equal
 * one, so callers can compare two lists by their addresses. The functions that derive a list leave
 * the one they are called on unchanged. AddToPool, where each new list is made, does not search
 * and relies on its callers having done so.
 */
#include "QRNShared/QRNForms/QRNFileArray.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/QXTArray.h"

// The pool owns its lists; they are freed with it at exit.
class QRNFileArrayPool {
 public:
  ~QRNFileArrayPool() {
    for (QRNFileArray* list : m_lists) {
      delete list;
    }
  }
  QXTArray<QRNFileArray*> m_lists;
};

namespace {

QRNFileArrayPool& GetPool() {
  static QRNFileArrayPool s_pool;
  return s_pool;
}

}  // namespace

// Copies the pointers, not the files, so the caller's array may go away afterwards. A count of 0
// leaves m_files null, which the destructor's delete[] accepts.
QRNFileArray::QRNFileArray(QRNFile* const* files, uint32_t count) : m_count(count) {
  if (count > 0) {
    m_files = new QRNFile*[count];
    for (uint32_t i = 0; i < count; ++i) {
      m_files[i] = files[i];
    }
  }
}

QRNFileArray::~QRNFileArray() { delete[] m_files; }

uint32_t QRNFileArray::IndexOf(const QRNFile* file) const {
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_files[i] == file) {
      return i;
    }
  }
  return m_count;
}

bool QRNFileArray::Equals(QRNFile* const* files, uint32_t count) const {
  if (count != m_count) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (m_files[i] != files[i]) {
      return false;
    }
  }
  return true;
}

QRNFile* QRNFileArray::FindFlaggedFile(const QRNFileArray* list, bool first) {
  if (list == nullptr) {
    return nullptr;
  }
  QRNFile* found = nullptr;
  for (uint32_t i = 0; i < list->m_count; ++i) {
    if (list->m_files[i] != nullptr && list->m_files[i]->GetStateFlag0()) {
      found = list->m_files[i];
      if (first) {
        break;
      }
    }
  }
  return found;
}

const QRNFileArray* QRNFileArray::AddToPool(QRNFile* const* files, uint32_t count) {
  QRNFileArray* list = new QRNFileArray(files, count);
  GetPool().m_lists.Add(list);
  return list;
}

const QRNFileArray* QRNFileArray::GetPooled(QRNFile* const* files, uint32_t count) {
  for (const QRNFileArray* list : GetPool().m_lists) {
    if (list->Equals(files, count)) {
      return list;
    }
  }
  return AddToPool(files, count);
}

const QRNFileArray* QRNFileArray::GetSingle(QRNFile* file) { return GetPooled(&file, 1); }

const QRNFileArray* QRNFileArray::WithFile(QRNFile* file) const {
  if (IndexOf(file) < m_count) {
    return this;
  }
  for (const QRNFileArray* list : GetPool().m_lists) {
    // The length test comes first because m_files[m_count] exists only in a list one entry longer.
    // For [A, B] and file C, a match has three entries, C at index 2 and A, B before it.
    if (list->m_count == m_count + 1 && list->m_files[m_count] == file && Equals(list->m_files, m_count)) {
      return list;
    }
  }
  QXTArray<QRNFile*, QXScrapArrayAllocator> files;
  for (uint32_t i = 0; i < m_count; ++i) {
    files.Add(m_files[i]);
  }
  files.Add(file);
  return AddToPool(files.GetData(), files.GetSize());
}

const QRNFileArray* QRNFileArray::WithoutFile(QRNFile* file) const {
  const uint32_t index = IndexOf(file);
  if (index == m_count) {
    return this;
  }
  // Dropping the last entry leaves a prefix of m_files, so no temporary array is needed: [A, B, C]
  // without C is compared as its first two entries. An empty list has already returned above, so
  // m_count - 1 cannot wrap.
  if (index == m_count - 1) {
    for (const QRNFileArray* list : GetPool().m_lists) {
      if (list->m_count == m_count - 1 && list->Equals(m_files, m_count - 1)) {
        return list;
      }
    }
    return AddToPool(m_files, m_count - 1);
  }
  QXTArray<QRNFile*, QXScrapArrayAllocator> files;
  for (uint32_t i = 0; i < m_count; ++i) {
    if (i != index) {
      files.Add(m_files[i]);
    }
  }
  return GetPooled(files.GetData(), files.GetSize());
}

const QRNFileArray* QRNFileArray::FlaggedOnly() const {
  if (m_count == 0) {
    return this;
  }
  QXTArray<QRNFile*, QXScrapArrayAllocator> files;
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_files[i] != nullptr && m_files[i]->GetStateFlag0()) {
      files.Add(m_files[i]);
    }
  }
  if (files.GetSize() == 0) {
    return nullptr;
  }
  return GetPooled(files.GetData(), files.GetSize());
}

uint32_t QRNFileArray::GetPoolSize() { return GetPool().m_lists.GetSize(); }
