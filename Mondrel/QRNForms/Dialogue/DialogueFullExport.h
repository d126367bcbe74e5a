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
#include <vector>

class DialogueExportStream;
class QRNFile;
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

  // The data files an export is limited to; null for every loaded file.
  using FileList = std::vector<const QRNFile*>;

  // questFilter: only that quest's topics; actorFilter: a voice type (form
  // type 98) or an NPC whose voice type alone is exported; counter (when
  // given) receives the number of responses that can be said; files: only
  // the topics and infos that come from one of them. Interactive: the boxes
  // ask first and the file is written. False when cancelled or the file
  // cannot be replaced or written.
  static bool ExportDialogue(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter, bool interactive,
                             const FileList* files = nullptr);
  // The batch form: writes the export file (the name as above, an older file
  // replaced) without asking; false when it cannot be written.
  static bool WriteDialogueExport(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter,
                                  const FileList* files = nullptr);
  // One topic's rows for every voice type; false when interactive without a file.
  static bool ExportTopicDialogueRows(QRNTopic* topic, QRNForm* actorFilter, DialogueExportStream* file,
                                      uint32_t* counter, bool interactive, const FileList* files = nullptr);
  // Whether form comes from one of the files (always without a list).
  static bool ComesFromFiles(const QRNForm* form, const FileList* files);

 private:
  static bool WriteExportFile(const std::string& path, QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter,
                              const FileList* files);
  static bool VisitVoiceType(VLTVoiceType* voiceType, QRNTopic* topic, QRNForm* actorFilter,
                             DialogueExportStream* file, uint32_t* counter, std::set<const QRNTopicInfo*>& spoken,
                             const FileList* files);
};
