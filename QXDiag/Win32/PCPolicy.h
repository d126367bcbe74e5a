#pragma once
// Platform policy of the diagnostics on the PC: the report of the last system
// error and the module header that identifies the program in trace files.

#include <cstdint>

class QXSystemFile;

// Reports GetLastError's system text (at most 101 characters) to the
// assertion reporter, unless the error is 126 (module not found) or 487
// (invalid address).
void ReportLastWindowsError();

// Writes the platform tag "23AI" and, for the program's own module, its image
// name (256 bytes), loaded symbol file name (256 bytes), base address (8),
// image size (4) and time stamp (4), little-endian. When the module cannot be
// found or described only the tag is written and the error is reported.
void WriteModuleHeader(QXSystemFile* stream);
