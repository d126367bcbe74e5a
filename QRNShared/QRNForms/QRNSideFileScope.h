#pragma once
// QRNSideFileScope: one side file of a master held for a scope. The file is
// opened through the version-control services (which may hand out one they
// keep open) and closed again at the end of the scope only when this scope
// opened it. Get() is null without services or when the file cannot be
// opened. UI thread only.

#include "QRNShared/QRNForms/QRNVersionControlServices.h"

class QRNSideFileScope {
 public:
  QRNSideFileScope(QRNVersionControlServices* services, QRNFile* master, QRNSideFile which) : m_services(services) {
    if (m_services != nullptr && master != nullptr) m_file = m_services->OpenSideFile(master, which, &m_opened);
  }
  // Through the installed services.
  QRNSideFileScope(QRNFile* master, QRNSideFile which)
      : QRNSideFileScope(QRNVersionControlServices::Get(), master, which) {}
  ~QRNSideFileScope() {
    if (m_opened && m_file != nullptr) m_services->CloseSideFile(m_file);
  }
  QRNSideFileScope(const QRNSideFileScope&) = delete;
  QRNSideFileScope& operator=(const QRNSideFileScope&) = delete;
  QRNBitArrayFile* Get() const { return m_file; }

 private:
  QRNVersionControlServices* m_services;
  QRNBitArrayFile* m_file = nullptr;
  bool m_opened = false;
};
