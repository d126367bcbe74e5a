/*
 * Writes each message to a text file named by its editor ID, plus one file with all texts, and
 * reads the single files back. The editor ID in the file name is the only link between a file and
 * its message, so a renamed file is looked up under its new name. The combined file lies outside
 * the export folder, so the import does not pick it up. The paths are relative to the current
 * directory.
 */
#include "Mondrel/QRNForms/Gameplay/MessageTransfer.h"

#include <cstdio>
#include <string>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/QXSystemFile.h"

namespace {

constexpr const char* kMessageExportFolder = "MessageExport\\";
constexpr const char* kMessageFullTextFile = "MessageExport - Full Text.txt";

void WriteMessageFile(QXFile& file, const std::string& text) {
  if (!text.empty()) file.Write(text.data(), uint32_t(text.size()));
}

}  // namespace

void ExportMessages(HWND) {
  bool mapSeen = false;
  // Probes whether the map yields any form at all. Without one, the function returns before it
  // deletes files from an earlier export.
  ForEachFormInFormIDMap([&mapSeen](QRNForm*) { mapSeen = true; });
  if (!mapSeen) return;
  QXSystemFile::CreateDirectoryPath(kMessageExportFolder);
  QXSystemFile::Delete(kMessageFullTextFile);
  QXFile combined(kMessageFullTextFile, QXFile::kWrite, 64 * 1024, false);
  const bool combinedOpen = combined.Open(0, false);
  ForEachFormInFormIDMap([&](QRNForm* form) {
    auto* message = dynamic_cast<VLTMessage*>(form);
    if (message == nullptr) return;
    const char* editorID = message->GetFormEditorID();
    char status[600];
    std::snprintf(status, sizeof status, "Exporting message %s", editorID);
    SetStatusBarText(0, status);
    const std::string text = message->GetExportText();
    // An editor ID is written into a path: one that leaves the folder is refused.
    if (IsPlainExportFileName(editorID)) {
      char path[600];
      std::snprintf(path, sizeof path, "%s%s.txt", kMessageExportFolder, editorID);
      QXSystemFile::Delete(path);
      QXFile single(path, QXFile::kWrite, 64 * 1024, false);
      if (single.Open(0, false)) {
        WriteMessageFile(single, text);
        single.Close();
      }
    } else {
      ReportWarning(WarningCategory::Editor, "Message editor ID %s cannot be used as a file name.", editorID);
    }
    // The two line breaks separate one message from the next.
    if (combinedOpen) WriteMessageFile(combined, text + "\r\n\r\n");
  });
  if (combinedOpen) combined.Close();
  SetStatusBarText(0, "Exporting messages...Done!");
}

void ImportMessages(HWND) {
  const std::string pattern = std::string(kMessageExportFolder) + "*.txt";
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string editorID = found.cFileName;
      // The extension's four characters are cut off, so "Greeting.txt" looks up "Greeting". In a
      // do-while loop, continue still runs the FindNextFileA condition, so a skipped file does not
      // stall the search.
      if (editorID.size() < 4) continue;
      editorID.resize(editorID.size() - 4);
      auto* message = dynamic_cast<VLTMessage*>(QRNForm::LookupByEditorID(editorID.c_str()));
      if (message == nullptr) {
        ReportWarning(WarningCategory::Editor, "Could not find message with editor ID %s during import",
                      editorID.c_str());
        continue;
      }
      char status[600];
      std::snprintf(status, sizeof status, "Importing message %s", editorID.c_str());
      SetStatusBarText(0, status);
      std::string contents;
      if (!ReadWholeTextFile((std::string(kMessageExportFolder) + found.cFileName).c_str(), contents)) continue;
      // The file is read before the check-out, so an unreadable one leaves the message neither
      // checked out nor altered.
      if (message->TryCheckOut()) {
        message->SetAltered(true);
        message->ImportText(contents);
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  SetStatusBarText(0, "Importing messages...Done!");
}
