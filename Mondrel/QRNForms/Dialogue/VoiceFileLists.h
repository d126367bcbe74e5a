#pragma once
// The voice-file lists for recording and packaging: "MenuVoiceFiles.txt"
// and "NonMenuVoiceFiles.txt" in the working folder, one wildcard pattern
// "Data\Sound\Voice\<file>\<voice type>\<prefix>_<info ID>_*.*" per topic
// info and voice type that can say it. Only topics whose last file is a
// master under version control are listed; an info that borrows a shared
// info's responses has no files of its own. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNFile;
class QRNTopic;
class QXFile;
class VLTVoiceType;

class VoiceFileLists {
 public:
  static constexpr uint32_t kCommand = 40747;

  // The command: asks first, then writes both lists.
  static void Run(HWND owner);
  // Both lists written afresh; false when either cannot be created.
  static bool WriteVoiceFileLists();
  static void WriteTopicVoiceFileLists(QRNTopic* topic, QXFile* menu, QXFile* nonMenu);
  static void WriteVoiceFilePatterns(VLTVoiceType* voiceType, QRNTopic* topic, const QRNFile* file,
                                     const char* prefix, QXFile* menu, QXFile* nonMenu);
};
