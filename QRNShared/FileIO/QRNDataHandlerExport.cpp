// Data-wide exports of the data handler: the component data of every form
// as a tab-separated file.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include <cerrno>
#include <cstring>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr int kStatusPart = 2;
constexpr uint32_t kWriteBuffer = 10240;

// Cells, placed objects, placed projectiles and hazards, worldspaces,
// landscape and navmeshes stay out; actors (type 62) are exported.
bool IsExportedType(uint8_t type) { return type != kFormTypeCELL && type != kFormTypeREFR && (type < 63 || type > 73); }

// Writes the line and its "\r\n"; false when the file took fewer bytes.
bool WriteLine(QXFile& file, const QXString& line) {
  const uint32_t length = uint32_t(line.GetLength());
  return file.Write(line.c_str(), length) == length && file.Write("\r\n", 2) == 2;
}

void ReportComponentFileFailure(const char* path, int error) {
  ReportWarning(WarningCategory::Default, "Unable to write file \"%s\": %s.", path,
                error != 0 ? std::strerror(error) : "write error");
}

}  // namespace

bool QRNDataHandler::WriteFormComponentFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  errno = 0;
  QXFile file(path, QXFile::kWrite, kWriteBuffer, false);
  if (!file.IsGood()) {
    ReportComponentFileFailure(path, errno);
    return false;
  }
  QXString header;
  QRNForm::WriteComponentExportHeader(header);
  bool written = WriteLine(file, header);
  int error = written ? 0 : errno;
  ForEachFormInFormIDMap([&](QRNForm* form) {
    if (!written || !IsExportedType(form->GetFormType())) return;
    QXString status;
    status.Format("Exporting %s '%s' (%08X).", form->GetSignatureText(), form->GetFormEditorID(), form->GetFormID());
    DataHandlerEditorHooks::SetStatusBarText(kStatusPart, status.c_str());
    QXString line;
    form->WriteComponentExportRow(line);
    errno = 0;
    written = WriteLine(file, line);
    if (!written) error = errno;
  });
  // The last buffered bytes reach the disk only when the file is closed.
  if (written) errno = 0;
  file.Close();
  if (written && !file.IsGood()) {
    written = false;
    error = errno;
  }
  if (!written) {
    ReportComponentFileFailure(path, error);
    return false;
  }
  DataHandlerEditorHooks::SetStatusBarText(kStatusPart, "完成.");
  return true;
}

void QRNDataHandler::ExportFormComponents() {
  if (!QRNForm::HasFormMaps()) return;
  char path[260] = "";
  if (!DataHandlerEditorHooks::ShowTextFileDialog("Select Form Component Export File", false, path, sizeof path)) return;
  WriteFormComponentFile(path);
}
