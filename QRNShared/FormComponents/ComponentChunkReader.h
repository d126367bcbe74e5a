#pragma once
// Reading of fixed-size component sub-records. A sub-record shorter than its
// layout is reported and skipped; a longer one is reported and only its first
// bytes are used, so nothing is ever read past the sub-record.

#include <cstdint>

class QRNFile;

// Copies the current sub-record's first size bytes into out. False (with a
// MASTERFILE warning) when the sub-record is shorter than size; a longer one
// is reported and clipped.
bool ReadComponentChunk(QRNFile* file, uint8_t* out, uint32_t size);
