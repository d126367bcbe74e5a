#include "Mondrel/misc/VersionControl/VLTArchiveBrowser.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"

#include <memory>


#include "Mondrel/QRNForms/AI/ActorValueDialog.h"
#include "Mondrel/QRNForms/BetaCommentsWindow.h"
#include "Mondrel/QRNForms/Character/QRNActorBase_Editor.h"
#include "Mondrel/QRNForms/Character/IdleAnimationsDialog.h"
#include "Mondrel/QRNForms/Character/QRNFaction_Editor.h"
#include "Mondrel/QRNForms/Character/VLTBodyPartDataEditor.h"
#include "Mondrel/QRNForms/CellsWindow.h"
#include "Mondrel/misc/RenderWindow/LOSGeneratorDialog.h"
#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/QRNForms/Dialogue/DialogueTextExport.h"
#include "Mondrel/QRNForms/Dialogue/VoiceFileLists.h"
#include "Mondrel/QRNForms/Objects/QRNAmmo_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectBOOK_Editor.h"
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"
#include "Mondrel/QRNForms/Quests/QuestAliasUseList.h"
#include "Mondrel/QRNForms/Quests/QuestTextTransfer.h"
#include "Mondrel/QRNForms/RenderTestFailuresWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/Reports/ArchiveFileAnalysis.h"
#include "Mondrel/misc/Reports/NeutralEmotionDialogueList.h"
#include "Mondrel/QRNForms/Gameplay/CameraPathWindow.h"
#include "Mondrel/QRNForms/Gameplay/DefaultObjectsWindow.h"
#include "Mondrel/QRNForms/Gameplay/GameSettingTransfer.h"
#include "Mondrel/QRNForms/Gameplay/MessageTransfer.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXSystem/QXFile.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"

// None of these owners is built yet: each says so.
void RunRendererCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
// 40516 recomputes every NPC's body tint; the other FaceGen commands are not built yet.
void RunFaceGenCommand(HWND, uint32_t command) {
  if (command == 40516) {
    QXFaceGenManager::UpdateAllNPCSkinTones();
    return;
  }
  ReportCommandNotAvailable(command);
}
// The quest stage and objective text files; the other quest commands are not built yet.
void RunQuestCommand(HWND window, uint32_t command) {
  switch (command) {
    case QuestTextTransfer::kExportStagesCommand: QuestTextTransfer::ExportQuestStages(window); return;
    case QuestTextTransfer::kExportObjectivesCommand: QuestTextTransfer::ExportQuestObjectives(window); return;
    case QuestTextTransfer::kImportStagesCommand: QuestTextTransfer::ImportQuestStages(window); return;
    case QuestTextTransfer::kImportObjectivesCommand: QuestTextTransfer::ImportQuestObjectives(window); return;
    case QuestAliasUseList::kCommand: QuestAliasUseList::Show(window); return;
    default: ReportCommandNotAvailable(command); return;
  }
}
// The topic, dialogue and note text exports and imports, the full dialogue
// export, the voice-file lists, the neutral emotion report and the filtered
// dialogue window; the other dialogue commands are not built yet.
void RunDialogueCommand(HWND window, uint32_t command) {
  if (command == FilteredDialogueWindow::kOpenCommand || command == FilteredDialogueWindow::kToolbarCommand) {
    FilteredDialogueWindow::OpenFromMainWindow(window);
  } else if (command == DialogueTextExport::kExportTopicsCommand) {
    DialogueTextExport::ExportTopicTexts(window);
  } else if (command == DialogueTextExport::kImportTopicsCommand) {
    DialogueTextExport::ImportTopicTexts(window);
  } else if (command == DialogueTextExport::kExportDialogueCommand) {
    DialogueTextExport::ExportDialogueTexts(window);
  } else if (command == DialogueTextExport::kImportDialogueCommand) {
    DialogueTextExport::ImportDialogueTexts(window);
  } else if (command == DialogueFullExport::kCommand) {
    DialogueFullExport::ExportDialogue(nullptr, nullptr, nullptr, true);
  } else if (command == VoiceFileLists::kCommand) {
    VoiceFileLists::Run(window);
  } else if (command == VLTNote::kExportTextCommand) {
    VLTNote::ExportNoteText();
  } else if (command == VLTNote::kImportTextCommand) {
    VLTNote::ImportNoteText();
  } else if (command == NeutralEmotionDialogueList::kCommand) {
    NeutralEmotionDialogueList::Show(window);
  } else {
    ReportCommandNotAvailable(command);
  }
}
// 40490 and 40492 export and import the string game settings, 40733 and 40732
// the messages' texts, 40695 opens the Default Objects window, 40586 the
// camera path window; the other
// gameplay commands are not built yet.
void RunGameplayCommand(HWND window, uint32_t command) {
  if (command == CameraPathWindow::kOpenCommand) {
    CameraPathWindow::Open(nullptr);
    return;
  }
  if (command == DefaultObjectsWindow::kOpenCommand) {
    DefaultObjectsWindow::Open(window);
    return;
  }
  if (command == 40490) {
    ExportGameSettings(window);
    return;
  }
  if (command == 40492) {
    ImportGameSettings(window);
    return;
  }
  if (command == kExportMessagesCommand) {
    ExportMessages(window);
    return;
  }
  if (command == kImportMessagesCommand) {
    ImportMessages(window);
    return;
  }
  ReportCommandNotAvailable(command);
}
void RunGameMiscCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
void RunSkyWaterCommand(HWND, uint32_t command) { ReportCommandNotAvailable(command); }
// The line-of-sight generator's window; the other distant terrain commands are not built yet.
void RunDistantTerrainCommand(HWND window, uint32_t command) {
  if (command == LOSGeneratorDialog::kOpenCommand) {
    LOSGeneratorDialog::Open(window);
    return;
  }
  ReportCommandNotAvailable(command);
}
// 239 and the toolbar's 40372 show the version-control window, 245 makes
// the facial animation (lip) files, 40413 exports the dialogue of every
// quest, 40778 analyses cell file lists for the archive layout, 40993 lists
// the files the altered forms need in the archive browser; the other
// version-control tools are not built yet.
void RunVersionControlToolCommand(HWND window, uint32_t command) {
  if (command == VersionControlWindow::kOpenCommand || command == VersionControlWindow::kToolbarCommand) {
    VersionControlWindow::Open(window);
    return;
  }
  if (command == 245) {
    LipSynchManager::RunFacialAnimationCommand(window);
    return;
  }
  if (command == 40413) {
    DialogueExportManager::Get().ExportDialogue(nullptr, nullptr, true);
    return;
  }
  if (command == 40778) {
    RunArchiveFileAnalysis(window);
    return;
  }
  if (command == 40993) {
    VLTArchiveBrowser::ShowRequiredFiles(window);
    return;
  }
  ReportCommandNotAvailable(command);
}

// The idle animations dialog; the actors' voice-type, faction rank and relationship exports (File > Export), the rank import and the body
// part names' export and import; the other actor commands are not built yet.
void RunActorCommand(HWND window, uint32_t command) {
  if (command == uint32_t(IdleAnimationsDialog::kOpenCommand)) {
    IdleAnimationsDialog::Open(nullptr);
    return;
  }
  if (command == VLTBodyPartDataEditor::kExportCommand) {
    VLTBodyPartDataEditor::RunExport(window);
    return;
  }
  if (command == VLTBodyPartDataEditor::kImportCommand) {
    VLTBodyPartDataEditor::RunImport(window);
    return;
  }
  if (command == QRNActorBaseEditor::kExportVoiceTypesCommand) {
    QRNActorBaseEditor::ExportActorVoiceTypes(window);
    return;
  }
  if (command == QRNFaction::kExportRankNamesCommand) {
    QRNFactionEditor::ExportFactionRankNames(window);
    return;
  }
  if (command == QRNFaction::kImportRankNamesCommand) {
    QRNFactionEditor::ImportFactionRankNames(window);
    return;
  }
  if (command != kRelationshipExportCommand) {
    ReportCommandNotAvailable(command);
    return;
  }
  char path[260] = "";
  if (!QRNDialog::ShowFileDialog(window, "", "Text Files\0*.txt\0", "Select File", "txt", nullptr, 0, true, path,
                                 sizeof path, nullptr) ||
      path[0] == '\0') {
    return;
  }
  // Emptied first: an earlier, longer export must leave no tail behind.
  const std::unique_ptr<QXFile> file = OpenExportTextFile(path);
  if (file != nullptr) VLTRelationship::WriteRelationshipExport(file.get());
}

// The ammunition's short names and the books' texts, exported and imported.
void RunObjectCommand(HWND window, uint32_t command) {
  if (command == QRNAmmoEditor::kExportCommand) {
    QRNAmmoEditor::RunExport(window);
  } else if (command == QRNAmmoEditor::kImportCommand) {
    QRNAmmoEditor::RunImport(window);
  } else if (command == QRNObjectBOOKEditor::kExportCommand) {
    QRNObjectBOOKEditor::ExportBooks();
  } else if (command == QRNObjectBOOKEditor::kImportCommand) {
    QRNObjectBOOKEditor::ImportBooks();
  } else {
    ReportCommandNotAvailable(command);
  }
}

// The actor values' abbreviation export and import.
void RunActorValueCommand(HWND window, uint32_t command) {
  if (command == ActorValueDialog::kExportCommand) {
    ActorValueDialog::RunExport(window);
  } else if (command == ActorValueDialog::kImportCommand) {
    ActorValueDialog::RunImport(window);
  } else {
    ReportCommandNotAvailable(command);
  }
}

// The Cells window and the two place viewers are built; the other cell tools are not yet.
void RunCellToolCommand(HWND, uint32_t command) {
  if (command == uint32_t(kCellsWindowCommand)) {
    OpenCellsWindow(nullptr);
    return;
  }
  if (command == uint32_t(kRenderTestFailuresCommand)) {
    RenderTestFailuresWindow::Open(QRNDialog::GetMainWindow());
    return;
  }
  if (command == uint32_t(kBetaCommentsCommand)) {
    BetaCommentsWindow::Open(QRNDialog::GetMainWindow());
    return;
  }
  ReportCommandNotAvailable(command);
}
