#pragma once
// The full dialogue export, the voice actors' recording script: one row per
// response and voice type that can say it, written into
// "dialogueExport.txt" ("dialogueExport<editor ID>.txt" for a quest or an
// actor filter) in the working folder, under the header line. Without the
// interactive flag nothing is written and only the responses are counted.
// UI thread only.

#include <cstdint>
#include <set>
#include <string>

class DialogueExportStream;
class QRNForm;
class QRNTopic;
class QRNTopicInfo;
class VLTVoiceType;

class DialogueFullExport {
 public:
  static constexpr uint32_t kCommand = 40959;
  static constexpr const char* kHeader =
      "SPEAKER\tNPCID\tGetIsID\tRACE\tVOICE TYPE\tQUEST\tBRANCH\tCATEGORY\tTYPE\tSUBTYPE\tTOPIC\tTOPICINFO\t"
      "RESPONSE INDEX\tFILENAME\tFULL PATH\tFILE FOUND\tMODIFIED SINCE FILE CREATION\tTOPIC TEXT\tPROMPT\t"
      "RESPONSE TEXT\tEMOTION\tPOSTPROCESS\tSCRIPT NOTES\n";

  // questFilter: only that quest's topics; actorFilter: a voice type (form
  // type 98) or an NPC whose voice type alone is exported; counter (when
  // given) receives the number of responses that can be said. Interactive:
  // the boxes ask first and the file is written. False when cancelled or
  // the file cannot be replaced or written.
  static bool ExportDialogue(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter, bool interactive);
  // The batch form: writes the export file (the name as above, an older file
  // replaced) without asking; false when it cannot be written.
  static bool WriteDialogueExport(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter);
  // One topic's rows for every voice type; false when interactive without a file.
  static bool ExportTopicDialogueRows(QRNTopic* topic, QRNForm* actorFilter, DialogueExportStream* file,
                                      uint32_t* counter, bool interactive);

 private:
  static bool WriteExportFile(const std::string& path, QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter);
  static bool VisitVoiceType(VLTVoiceType* voiceType, QRNTopic* topic, QRNForm* actorFilter,
                             DialogueExportStream* file, uint32_t* counter, std::set<const QRNTopicInfo*>& spoken);
};
