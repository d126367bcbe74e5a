#pragma once
// The editor's export of actors and their voice types (main-window command
// 40774): one "FormID: %08X\t%s\t%s\t%s\r\n" line per NPC that does not take
// its traits from a template. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNActorBaseEditor {
 public:
  static constexpr uint32_t kExportVoiceTypesCommand = 40774;

  // Asks for the file ("Select Actor Export File", overwrite question), then writes it.
  static void ExportActorVoiceTypes(HWND owner);
  // The lines into path (a 10240-byte buffer); false when it cannot be opened.
  static bool WriteActorVoiceTypes(const char* path);
};
