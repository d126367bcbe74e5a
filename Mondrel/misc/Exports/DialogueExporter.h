#pragma once
// DialogueExporter: the batch dialogue export that the quest window and the
// voice count ask for: the full dialogue export of one quest (or all) with a
// quest or actor filter, written to its file when asked, answering the
// number of lines that can be said. Each run is logged in the cycled log
// "DialogueExport" (folder "Logs/DialogueExport"). UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

class QRNForm;
class QXLog;

class DialogueExporter {
 public:
  static DialogueExporter& Get();
  ~DialogueExporter();

  // quest: null for all; filter: a voice type or an NPC, or null. With write
  // the file is written (the boxes ask first); the number of lines either way.
  uint32_t ExportDialogue(QRNForm* quest, QRNForm* filter, bool write);
  // The scenes' lines are not exported yet: says so and answers 0 rows.
  uint32_t ExportSceneDialogue(const std::vector<QRNForm*>& scenes, QRNForm* quest);

 private:
  DialogueExporter() = default;
  QXLog* GetLog();

  std::unique_ptr<QXLog> m_log;
};
