#pragma once
// WinMM's multimedia file functions as far as RIFF files need them: open a
// disk file or a block of memory (the "MEM " procedure), read, write, seek,
// descend into a chunk, ascend out of it (writing the size of a chunk that
// was created) and create a chunk. A chunk found by a descend must lie inside
// its parent chunk, or inside the file when there is no parent, so a cut or
// lying size is a failure, never a read past the end. A memory file has the
// fixed size of its block. One thread per handle.

#include "Platform/Win32/Win32Types.h"

#include <cstdint>

typedef DWORD FOURCC;
typedef struct Win32MmioFile* HMMIO;
typedef UINT MMRESULT;

#define mmioFOURCC(a, b, c, d)                                                                          \
  (static_cast<FOURCC>(static_cast<uint8_t>(a)) | (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) | \
   (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) | (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24))

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// Descend and create flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;
// Set in a chunk record by mmioCreateChunk: its size is written on ascending.
constexpr DWORD MMIO_DIRTY = 0x10000000;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 262;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CANNOTEXPAND = 264;

struct MMCKINFO {
  FOURCC ckid = 0;
  DWORD cksize = 0;
  FOURCC fccType = 0;     // RIFF and LIST chunks
  DWORD dwDataOffset = 0; // offset of the chunk's data (a RIFF's form type included)
  DWORD dwFlags = 0;
};
typedef MMCKINFO* LPMMCKINFO;

// Only what opening a memory file reads: fccIOProc FOURCC_MEM with the block
// in pchBuffer / cchBuffer (the block stays the caller's), and the error of a
// failed open in wErrorRet.
struct MMIOINFO {
  DWORD dwFlags = 0;
  FOURCC fccIOProc = 0;
  UINT wErrorRet = 0;
  LONG cchBuffer = 0;
  char* pchBuffer = nullptr;
};
typedef MMIOINFO* LPMMIOINFO;

// A path opens a disk file (MMIO_CREATE creates or truncates it); a null path
// with info->fccIOProc FOURCC_MEM opens info's block. Null on failure.
HMMIO mmioOpenA(LPSTR path, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), -1 on failure.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// Bytes written, -1 on failure (a memory file does not grow).
LONG mmioWrite(HMMIO file, const char* buffer, LONG count);
// SEEK_SET / SEEK_CUR / SEEK_END; the new position, -1 on failure.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the position (with a find flag, the first chunk
// of that id, or RIFF/LIST of that form type, from the position on) and
// leaves the position at its data (after the form type of RIFF/LIST).
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Writes the size of a created chunk (and a pad byte after odd data), then
// moves past the chunk's end.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Writes a chunk header (size 0 for now) at the position; the position is
// then at its data.
MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags);
