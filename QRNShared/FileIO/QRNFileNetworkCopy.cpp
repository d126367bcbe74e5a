// The network copy of a data file: the same file in the version-control
// network folder, and whether the local file is that copy's version.

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

std::unique_ptr<QRNFile> QRNFile::OpenNetworkCopy(bool giveUp) {
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const std::string folder = services != nullptr ? services->GetNetworkDataFolder() : "";
  if (folder.empty()) return nullptr;
  const std::string networkPath = folder + m_name;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (QRNFileInternal::GetDiskFileInfo(networkPath.c_str(), nullptr, nullptr, nullptr)) {
      auto copy = std::make_unique<QRNFile>(folder.c_str(), m_name, 0u, false);
      if (copy->GetErrorState() == kErrorNone && copy->HasValidHeader()) {
        copy->SetMirroredFile(this);
        if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
          std::vector<QRNFile*> files;
          for (QRNFile* file : handler->GetFiles()) {
            if (file != nullptr) files.push_back(file);
          }
          copy->ResolveMasters(files, false);
        }
        copy->CloseQRN();
        return copy;
      }
      // A network file that cannot be read stays as it is.
      return nullptr;
    }
    if (giveUp || attempt > 0) return nullptr;
    if (!CopyFileA(m_path, networkPath.c_str(), TRUE)) return nullptr;
  }
  return nullptr;
}

bool QRNFile::IsNetworkCopyCurrent() {
  if (m_mirroredFile != nullptr) return false;
  ExamineFileOnDisk();
  const std::unique_ptr<QRNFile> copy = OpenNetworkCopy(true);
  return copy != nullptr && copy->GetLastWriteFileTime() == m_lastWriteTime;
}
