/*
 * Reads and writes RIFF chunks through a handle backed either by a disk file or by the caller's
 * memory block. mmioOpenA picks the backing; mmioRead, mmioWrite and mmioSeek branch on it and
 * keep one shared position, on which all the chunk functions build. When reading, mmioDescend
 * fills a chunk record that mmioAscend later uses to skip to the chunk's end. When writing,
 * mmioCreateChunk leaves the size open and mmioAscend fills it in from the position, so nested
 * chunks must be ascended innermost first, and before mmioClose.
 */
#include "Platform/Win32/Win32Mmio.h"

#include "Platform/Win32/Win32File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

struct Win32MmioFile {
  HANDLE file = INVALID_HANDLE_VALUE;  // a disk file, else the memory block below
  char* block = nullptr;
  LONG blockSize = 0;
  // For a memory block this is the only cursor; for a disk file it mirrors the system's file
  // pointer, so reads, writes and seeks have to go through the mmio functions.
  LONG position = 0;
};

namespace {

// Offsets are signed 32-bit, so a file above 0x7FFFFFFF bytes counts as a failure (-1), just like
// a failed size query.
LONG FileSize(HMMIO file) {
  if (file->file == INVALID_HANDLE_VALUE) return file->blockSize;
  DWORD high = 0;
  const DWORD size = GetFileSize(file->file, &high);
  return high != 0 || size == INVALID_FILE_SIZE || size > 0x7FFFFFFFu ? -1 : LONG(size);
}

// Builds the value from single bytes, so it is little-endian whatever the host: 52 49 46 46
// becomes 0x46464952, equal to FOURCC_RIFF.
bool ReadU32(HMMIO file, DWORD* value) {
  uint8_t bytes[4];
  if (mmioRead(file, reinterpret_cast<char*>(bytes), 4) != 4) return false;
  *value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return true;
}

bool WriteU32(HMMIO file, DWORD value) {
  const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  return mmioWrite(file, bytes, 4) == 4;
}

}  // namespace

HMMIO mmioOpenA(LPSTR path, LPMMIOINFO info, DWORD flags) {
  if (path == nullptr) {
    if (info == nullptr || info->fccIOProc != FOURCC_MEM || info->pchBuffer == nullptr || info->cchBuffer < 0) {
      if (info != nullptr) info->wErrorRet = MMIOERR_CANNOTREAD;
      return nullptr;
    }
    auto* file = new Win32MmioFile;
    file->block = info->pchBuffer;
    file->blockSize = info->cchBuffer;
    return file;
  }
  const bool write = (flags & (MMIO_WRITE | MMIO_READWRITE)) != 0;
  // A writer opens the file exclusively, while readers share it with other readers. Read access is
  // requested even for MMIO_WRITE alone.
  const HANDLE handle =
      CreateFileA(path, write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, write ? 0 : FILE_SHARE_READ, nullptr,
                  (flags & MMIO_CREATE) != 0 ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (info != nullptr) info->wErrorRet = MMIOERR_CANNOTREAD;
    return nullptr;
  }
  auto* file = new Win32MmioFile;
  file->file = handle;
  return file;
}

// Writes no pending chunk sizes: a created chunk that was not ascended keeps size 0 in the file. A
// memory block is left to its owner.
MMRESULT mmioClose(HMMIO file, UINT) {
  if (file == nullptr) return MMIOERR_CANNOTWRITE;
  if (file->file != INVALID_HANDLE_VALUE) CloseHandle(file->file);
  delete file;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG count) {
  if (file == nullptr || buffer == nullptr || count < 0) return -1;
  if (file->file == INVALID_HANDLE_VALUE) {
    // Seeking past the block is allowed, which makes the remainder negative; the max turns that
    // into 0 bytes, the end. With 10 bytes, position 8 and count 4, 2 bytes are read.
    const LONG available = std::max<LONG>(0, std::min(count, file->blockSize - file->position));
    std::memcpy(buffer, file->block + file->position, size_t(available));
    file->position += available;
    return available;
  }
  DWORD got = 0;
  if (count != 0 && !ReadFile(file->file, buffer, DWORD(count), &got, nullptr)) return -1;
  file->position += LONG(got);
  return LONG(got);
}

LONG mmioWrite(HMMIO file, const char* buffer, LONG count) {
  if (file == nullptr || buffer == nullptr || count < 0) return -1;
  if (file->file == INVALID_HANDLE_VALUE) {
    // All or nothing: data that does not fit whole is refused before a byte is copied.
    if (count > file->blockSize - file->position) return -1;
    std::memcpy(file->block + file->position, buffer, size_t(count));
    file->position += count;
    return count;
  }
  DWORD done = 0;
  if (count != 0 && (!WriteFile(file->file, buffer, DWORD(count), &done, nullptr) || done != DWORD(count))) return -1;
  file->position += count;
  return count;
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (file == nullptr) return -1;
  LONG base = 0;
  if (origin == SEEK_CUR) {
    base = file->position;
  } else if (origin == SEEK_END) {
    base = FileSize(file);
    if (base < 0) return -1;
  } else if (origin != SEEK_SET) {
    return -1;
  }
  // Summed in 64 bits, so a large base plus offset is rejected instead of wrapping.
  const int64_t target = int64_t(base) + offset;
  if (target < 0 || target > 0x7FFFFFFF) return -1;
  // The target is at most 0x7FFFFFFF, so the 0xFFFFFFFF of INVALID_SET_FILE_POINTER can't be a
  // real position.
  if (file->file != INVALID_HANDLE_VALUE &&
      SetFilePointer(file->file, LONG(target), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return -1;
  }
  file->position = LONG(target);
  return file->position;
}

// The caller's record is written only on a match, so a failed search leaves it as it was, though
// the position may have moved.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (file == nullptr || chunk == nullptr) return MMIOERR_CHUNKNOTFOUND;
  const LONG size = FileSize(file);
  if (size < 0) return MMIOERR_CANNOTSEEK;
  // The end the chunk must fit in: the parent's data, or the file.
  int64_t end = size;
  // A RIFF at offset 0 with cksize 36 has its data at 8, so its children must end by 44, or by the
  // file's end if that comes first.
  if (parent != nullptr) end = std::min<int64_t>(end, int64_t(parent->dwDataOffset) + parent->cksize);
  const FOURCC wantedId = chunk->ckid;
  const FOURCC wantedType = chunk->fccType;
  for (;;) {
    const int64_t start = file->position;
    if (start + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found;
    if (!ReadU32(file, &found.ckid) || !ReadU32(file, &found.cksize)) return MMIOERR_CHUNKNOTFOUND;
    found.dwDataOffset = DWORD(start + 8);
    const bool form = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    // A form chunk needs at least 4 bytes, since its form type is counted in its size.
    if (int64_t(found.dwDataOffset) + found.cksize > end || (form && found.cksize < 4)) return MMIOERR_CHUNKNOTFOUND;
    if (form && !ReadU32(file, &found.fccType)) return MMIOERR_CHUNKNOTFOUND;
    bool match = true;
    if ((flags & MMIO_FINDCHUNK) != 0) match = found.ckid == wantedId;
    if ((flags & MMIO_FINDRIFF) != 0) match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
    if ((flags & MMIO_FINDLIST) != 0) match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
    if (match) {
      *chunk = found;
      return MMSYSERR_NOERROR;
    }
    // Counted from the data offset, so a LIST is skipped whole and its children are not searched.
    // Data at 20 with size 5 leads to 26, pad byte included. Each turn advances by at least the 8
    // header bytes, so the loop ends.
    const int64_t next = int64_t(found.dwDataOffset) + found.cksize + (found.cksize & 1);
    if (next > end || mmioSeek(file, LONG(next), SEEK_SET) < 0) return MMIOERR_CHUNKNOTFOUND;
  }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT) {
  if (file == nullptr || chunk == nullptr) return MMIOERR_CANNOTSEEK;
  if ((chunk->dwFlags & MMIO_DIRTY) != 0) {
    // The position marks the end of the data, so a writer that seeked back must return to the end
    // before ascending.
    const LONG end = file->position;
    if (end < LONG(chunk->dwDataOffset)) return MMIOERR_CANNOTSEEK;
    chunk->cksize = DWORD(end - LONG(chunk->dwDataOffset));
    // The size field sits 4 bytes before the data. With data at 20 and position 25, size 5 goes to
    // offset 16, the pad byte to 25, and the position ends at 26.
    if (mmioSeek(file, LONG(chunk->dwDataOffset) - 4, SEEK_SET) < 0 || !WriteU32(file, chunk->cksize) ||
        mmioSeek(file, end, SEEK_SET) < 0) {
      return MMIOERR_CANNOTWRITE;
    }
    // Odd data is followed by a pad byte so that the next chunk starts on a word.
    if ((chunk->cksize & 1) != 0 && mmioWrite(file, "", 1) != 1) return MMIOERR_CANNOTWRITE;
    // Once cleared, ascending again only seeks past the chunk and writes nothing.
    chunk->dwFlags &= ~MMIO_DIRTY;
    return MMSYSERR_NOERROR;
  }
  // Depends on the record alone, so it works wherever reading inside the chunk stopped.
  const int64_t next = int64_t(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  // The pad byte of the file's last chunk may be missing.
  const LONG size = FileSize(file);
  return mmioSeek(file, LONG(std::min<int64_t>(next, std::max<LONG>(size, 0))), SEEK_SET) < 0 ? MMIOERR_CANNOTSEEK
                                                                                              : MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags) {
  if (file == nullptr || chunk == nullptr) return MMIOERR_CANNOTWRITE;
  if ((flags & MMIO_CREATERIFF) != 0) chunk->ckid = FOURCC_RIFF;
  if ((flags & MMIO_CREATELIST) != 0) chunk->ckid = FOURCC_LIST;
  const bool form = chunk->ckid == FOURCC_RIFF || chunk->ckid == FOURCC_LIST;
  const LONG start = file->position;
  if (!WriteU32(file, chunk->ckid) || !WriteU32(file, 0) || (form && !WriteU32(file, chunk->fccType))) {
    return MMIOERR_CANNOTWRITE;
  }
  // The data begins before the form type: a RIFF created at 0 has its data at 8 and leaves the
  // position at 12, so ascending at once gives size 4.
  chunk->dwDataOffset = DWORD(start + 8);
  chunk->cksize = form ? 4 : 0;
  chunk->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}
