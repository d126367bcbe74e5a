#pragma once
// The messages' text export (main menu command 40733) and import (command
// 40732): every message's text and button texts to "MessageExport\<editor
// ID>.txt" and all of them to "MessageExport - Full Text.txt", and each such
// file read back into the message of its editor ID. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

constexpr uint32_t kExportMessagesCommand = 40733;
constexpr uint32_t kImportMessagesCommand = 40732;

// Nothing happens before data is loaded. A message whose editor ID cannot
// name a file in the folder is reported (EDITOR) and left out.
void ExportMessages(HWND owner);
// A file whose editor ID no message has is reported (EDITOR) and skipped; a
// message that cannot be checked out is left as it is.
void ImportMessages(HWND owner);
