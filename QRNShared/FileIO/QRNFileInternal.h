#pragma once
// Internal to the QRNFile sources: record and sub-record codes and small
// helpers shared by the reader and the writer.

#include <cstdint>

namespace QRNFileInternal {

constexpr uint32_t Code(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kQRN4 = Code("QRN4");
constexpr uint32_t kGRUP = Code("GRUP");
constexpr uint32_t kTOFT = Code("TOFT");
constexpr uint32_t kHEDR = Code("HEDR");
constexpr uint32_t kCNAM = Code("CNAM");
constexpr uint32_t kSNAM = Code("SNAM");
constexpr uint32_t kMAST = Code("MAST");
constexpr uint32_t kDATA = Code("DATA");
constexpr uint32_t kONAM = Code("ONAM");
constexpr uint32_t kINTV = Code("INTV");
constexpr uint32_t kXXXX = Code("XXXX");
constexpr uint32_t kChunkHeaderSize = 6;
// zlib cannot expand data by more than about this factor: a stated inflated
// length beyond it is a lie, and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

// The four characters of a code, '?' for unprintable ones.
void SignatureText(uint32_t signature, char (&out)[5]);
// The system's text of a Win32 error.
void SystemErrorText(uint32_t error, char* buffer, uint32_t size);
// Size and FILETIMEs of a file on disk; false when it is missing or a folder.
bool GetDiskFileInfo(const char* path, uint64_t* size, uint64_t* creationTime, uint64_t* lastWriteTime);

}  // namespace QRNFileInternal
