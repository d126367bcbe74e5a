// Fixed-size component sub-record reading (see ComponentChunkReader.h).

#include "QRNShared/FormComponents/ComponentChunkReader.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

bool ReadComponentChunk(QRNFile* file, uint8_t* out, uint32_t size) {
  if (file == nullptr || out == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  // The lowest byte of the code is the first character, so 0x44434241 is reported as "ABCD".
  const char name[5] = {char(code & 0xFF), char((code >> 8) & 0xFF), char((code >> 16) & 0xFF), char(code >> 24), 0};
  const uint32_t actual = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  // A null data pointer counts as too short and is reported as 0 bytes. On this path out is left
  // untouched, so the caller keeps whatever it held before.
  if (data == nullptr || actual < size) {
    ReportWarning(WarningCategory::MasterFile,
                  "Sub-record %s of form (%08X) has %u bytes instead of %u and is skipped.", name, file->GetFormID(),
                  data == nullptr ? 0u : actual, size);
    return false;
  }
  // Still a success: with size 8 and 12 bytes present, the first 8 are copied and true is
  // returned.
  if (actual > size) {
    ReportWarning(WarningCategory::MasterFile,
                  "Sub-record %s of form (%08X) has %u bytes instead of %u; the rest is ignored.", name,
                  file->GetFormID(), actual, size);
  }
  std::memcpy(out, data, size);
  return true;
}
