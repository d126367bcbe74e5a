#pragma once
// DialogueExporter: the batch dialogue export that the quest window and the
// voice count ask for: the full dialogue export of one quest (or all) with a
// quest or actor filter, written to its file when asked, answering the
// number of lines that can be said. Each run is logged in the export log
// when logging is on. UI thread only.

#include <cstdint>
#include <vector>

class QRNForm;

class DialogueExporter {
 public:
  static DialogueExporter& Get();

  // quest: null for all; filter: a voice type or an NPC, or null. With write
  // the file is written (the boxes ask first); the number of lines either way.
  uint32_t ExportDialogue(QRNForm* quest, QRNForm* filter, bool write);
  // The lines of the scenes (all of quest's when none is given) into
  // "SceneDialogue_<quest><voice type>.txt", one file per voice type: a
  // scene's rows go to the voice types that say one of its lines, the lines
  // of the other voices under SUPPORTING DIALOGUE. The number of rows.
  uint32_t ExportSceneDialogue(const std::vector<QRNForm*>& scenes, QRNForm* quest);

 private:
  DialogueExporter() = default;
};
