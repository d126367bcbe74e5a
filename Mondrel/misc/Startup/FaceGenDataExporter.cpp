/*
 * Runs one face export from start to finish: look up the master, select and load it, export its
 * faces, then clear the loaded data.
 */
#include "Mondrel/misc/Startup/FaceGenDataExporter.h"

#include <string>
#include <vector>

#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QXMain/MessageHandler.h"

bool FaceGenDataExporter::Run(const char* masterName) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const bool named = masterName != nullptr && masterName[0] != '\0';
  QRNFile* file = handler != nullptr && named ? handler->LookupFileByName(masterName) : nullptr;
  // A missing data handler ends here too and, when a name was given, is reported like an unknown
  // file.
  if (file == nullptr) {
    if (named) {
      ReportWarning(WarningCategory::MasterFile, "Could not get file pointer for %s, aborting automated process.",
                    masterName);
    } else {
      ReportWarning(WarningCategory::MasterFile, "No masterfile specified, aborting automated process.");
    }
    return false;
  }
  file->SetSelected(true);
  handler->LoadFiles(false);
  const std::vector<std::string> files = {file->GetFileName()};
  // The batch flag must surround the export, and the data is cleared only after the export has
  // finished using it.
  QRNNPC::SetBatchRunInProgress(true);
  QXFaceGenManager::ExportFaceGenData(true, true, &files);
  QRNNPC::SetBatchRunInProgress(false);
  handler->ClearData();
  return true;
}
