#include "Mondrel/misc/Exports/DialogueExporter.h"

#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/QXLog.h"

DialogueExporter& DialogueExporter::Get() {
  static DialogueExporter exporter;
  return exporter;
}

DialogueExporter::~DialogueExporter() = default;

QXLog* DialogueExporter::GetLog() {
  if (m_log == nullptr) m_log = std::make_unique<QXLog>("DialogueExport", "Logs/DialogueExport", true, 4, 0);
  return m_log.get();
}

uint32_t DialogueExporter::ExportDialogue(QRNForm* quest, QRNForm* filter, bool write) {
  QXString line;
  if (quest != nullptr) {
    line.Format("Exporting dialogue for quest '%s' (%08X)\r\n", quest->GetFormEditorID(), quest->GetFormID());
  } else {
    line = "Exporting dialogue for all quests\r\n";
  }
  GetLog()->Write(line.c_str(), true);
  uint32_t count = 0;
  DialogueFullExport::ExportDialogue(quest, filter, &count, write);
  return count;
}

uint32_t DialogueExporter::ExportSceneDialogue(const std::vector<QRNForm*>&, QRNForm*) {
  ReportFeatureNotAvailable("Export scene dialogue");
  return 0;
}
