#pragma once
// VLTArchiveBrowser: the window in which the files collected for an archive
// are added or removed before the upload. The shell tells it the archive's
// name, kept as an interned string. This is the part the shell calls; the
// window comes with the version-control tools. UI thread.

#include "QXSystem/QXFixedString.h"

class VLTArchiveBrowser {
 public:
  VLTArchiveBrowser() = default;
  VLTArchiveBrowser(const VLTArchiveBrowser&) = delete;
  VLTArchiveBrowser& operator=(const VLTArchiveBrowser&) = delete;

  // Stores name (interned; null clears it).
  void SetArchiveName(const char* name) { m_archiveName = name; }
  // The stored name, null before one was set.
  const char* GetArchiveName() const { return m_archiveName.c_str(); }

 private:
  QXFixedString m_archiveName{static_cast<const char*>(nullptr)};
};
