#pragma once
// QRNFileArray: the pooled, immutable list of data files that hold a form, in
// load order. A list is never changed once pooled: adding or removing a file
// yields another pooled list, so equal lists are one object and forms share
// them. Lists live until the program exits. UI thread only (no lock).

#include <cstdint>

class QRNFile;

class QRNFileArray {
 public:
  QRNFileArray(const QRNFileArray&) = delete;
  QRNFileArray& operator=(const QRNFileArray&) = delete;

  uint32_t GetCount() const { return m_count; }
  QRNFile* GetFile(uint32_t index) const { return index < m_count ? m_files[index] : nullptr; }
  // Position of file; the count when absent.
  uint32_t IndexOf(const QRNFile* file) const;

  // Of the files whose state flag 0 is set: the first (first true) or the
  // last; null without a list or without such a file.
  static QRNFile* FindFlaggedFile(const QRNFileArray* list, bool first);
  // The pooled list of exactly these files in this order (made and pooled when absent).
  static const QRNFileArray* GetPooled(QRNFile* const* files, uint32_t count);
  static const QRNFileArray* GetSingle(QRNFile* file);
  // This list followed by file; this list itself when it holds file.
  const QRNFileArray* WithFile(QRNFile* file) const;
  // This list without file; this list itself when file is absent.
  const QRNFileArray* WithoutFile(QRNFile* file) const;
  // The files whose state flag 0 is set, in order; this list when empty, null when none is flagged.
  const QRNFileArray* FlaggedOnly() const;

  // The number of pooled lists.
  static uint32_t GetPoolSize();

 private:
  QRNFileArray(QRNFile* const* files, uint32_t count);
  ~QRNFileArray();
  bool Equals(QRNFile* const* files, uint32_t count) const;
  // The pooled list of this list's files followed (with) or not (without its last entry) by file.
  const QRNFileArray* FindExtended(QRNFile* file) const;
  static const QRNFileArray* AddToPool(QRNFile* const* files, uint32_t count);
  friend class QRNFileArrayPool;

  QRNFile** m_files = nullptr;
  uint32_t m_count = 0;
};
