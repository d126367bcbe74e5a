/*
 * Writes a tab-separated text file of NPCs with their form id, editor id, voice type and race.
 * ExportActorVoiceTypes deals with the user: it asks for the path, settles an overwrite and
 * reports the end in the status bar. WriteActorVoiceTypes asks nothing; it walks the data
 * handler's NPC_ forms and writes a line for those that pass its filter.
 */
#include "Mondrel/QRNForms/Character/QRNActorBase_Editor.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr int kActorExportStatusBarPart = 2;

// Gives absent for a null form and for a null or empty editor id, so the line's format gets a real
// string in each column.
const char* ActorExportEditorID(const QRNForm* form, const char* absent) {
  const char* editorID = form != nullptr ? form->GetFormEditorID() : nullptr;
  return editorID != nullptr && editorID[0] != '\0' ? editorID : absent;
}

}  // namespace

void QRNActorBaseEditor::ExportActorVoiceTypes(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Actor Export File", false, path, sizeof path, nullptr)) return;
  QXFile existing(path, QXFile::kRead, 0, false);
  if (existing.Exists()) {
    if (MessageBoxA(owner, "File already exists.  Overwrite?", "File Already Exists", MB_YESNO) != IDYES) return;
    DeleteFileA(path);
  }
  if (WriteActorVoiceTypes(path)) SetStatusBarText(kActorExportStatusBarPart, "Exporting actors...Done!");
}

bool QRNActorBaseEditor::WriteActorVoiceTypes(const char* path) {
  QXFile file(path, QXFile::kWrite, 10240, false);
  if (path == nullptr || !file.Open(0, false)) return false;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // The file is already open here, so without a data handler the result is true and no line is
  // written.
  if (handler == nullptr) return true;
  handler->ForEachFormOfType(kFormTypeNPC_, [&](QRNForm* form) -> uint32_t {
    auto* actor = dynamic_cast<QRNActorBase*>(form);
    // A skipped form returns the same 1 as a written one.
    if (form->IsDeleted() || actor == nullptr || actor->UsesTemplateData(QRNActorBase::kUseTemplateTraits)) return 1;
    char status[600];
    const char* editorID = form->GetFormEditorID();
    if (editorID != nullptr && editorID[0] != '\0') {
      std::snprintf(status, sizeof(status), "Exporting voice type for actor %s", editorID);
    } else {
      std::snprintf(status, sizeof(status), "Exporting voice type for actor %08X", form->GetFormID());
    }
    SetStatusBarText(kActorExportStatusBarPart, status);
    // The race comes from QRNNPC; a form of another class gets "--" in that column.
    const auto* npc = dynamic_cast<const QRNNPC*>(form);
    QXString line;
    line.Format("FormID: %08X\t%s\t%s\t%s\r\n", form->GetFormID(), ActorExportEditorID(form, " "),
                ActorExportEditorID(actor->GetVoiceType(), "--"),
                ActorExportEditorID(npc != nullptr ? npc->GetRace() : nullptr, "--"));
    file.WriteString(line, false);
    return 1;
  });
  return true;
}
