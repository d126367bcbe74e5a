#pragma once
// The editor side of the body part data: File > Export "肢体部件数据"
// (40780) and its import (40781), which write and read back the part names
// of every body part data for translation. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTBodyPartDataEditor {
 public:
  static constexpr uint32_t kExportCommand = 40780;
  static constexpr uint32_t kImportCommand = 40781;

  // Asks for the file (and whether to overwrite one that exists), writes the
  // names and shows "Exporting body part data...Done!".
  static void RunExport(HWND owner);
  // Asks for the file and the order, reads the names back and shows "Importing body part data...Done!".
  static void RunImport(HWND owner);
};
