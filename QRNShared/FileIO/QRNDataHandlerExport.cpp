// Data-wide exports of the data handler: the component data of every form
// as a tab-separated file.

#include "QRNShared/FileIO/QRNDataHandler.h"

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

void WriteLine(QXFile& file, const QXString& line) {
  file.Write(line.c_str(), uint32_t(line.GetLength()));
  file.Write("\r\n", 2);
}

}  // namespace

bool QRNDataHandler::WriteFormComponentFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  QXFile file(path, QXFile::kWrite, kWriteBuffer, false);
  if (!file.IsGood()) return false;
  QXString header;
  QRNForm::WriteComponentExportHeader(header);
  WriteLine(file, header);
  ForEachFormInFormIDMap([&file](QRNForm* form) {
    if (!IsExportedType(form->GetFormType())) return;
    QXString status;
    status.Format("Exporting %s '%s' (%08X).", form->GetSignatureText(), form->GetFormEditorID(), form->GetFormID());
    DataHandlerEditorHooks::SetStatusBarText(kStatusPart, status.c_str());
    QXString line;
    form->WriteComponentExportRow(line);
    WriteLine(file, line);
  });
  DataHandlerEditorHooks::SetStatusBarText(kStatusPart, "完成.");
  file.Close();
  return true;
}

void QRNDataHandler::ExportFormComponents() {
  if (!QRNForm::HasFormMaps()) return;
  char path[260] = "";
  if (!DataHandlerEditorHooks::ShowTextFileDialog("Select Form Component Export File", false, path, sizeof path)) return;
  if (!WriteFormComponentFile(path)) ReportWarning(WarningCategory::Default, "Unable to write file \"%s\".", path);
}
