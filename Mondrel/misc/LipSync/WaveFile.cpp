/*
 * Walks the chunks of a RIFF file with the mmio calls to get wave data in or out. Open takes one
 * of two paths: reading checks the header and stops at the first data byte, while writing creates
 * the chunks in file order and leaves the data chunk open. Read and Write go on from that file
 * position, so nothing else may move it between calls. m_mode tells which path is active, and
 * Close uses it to decide whether the sizes still have to be filled in.
 */
#include "Mondrel/misc/LipSync/WaveFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32Resources.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormat = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// Puts the value together low byte first, as RIFF stores it, so the alignment of the bytes does
// not matter: 44 AC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t U32(const uint8_t* at) { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  PutU16(at, uint16_t(value));
  PutU16(at + 2, uint16_t(value >> 16));
}

bool WriteU32(HMMIO file, uint32_t value) {
  uint8_t bytes[4];
  PutU32(bytes, value);
  return mmioWrite(file, reinterpret_cast<const char*>(bytes), 4) == 4;
}

}  // namespace

// A file still being written gets its sizes here too, but the result is lost; a caller who must
// know about a failure calls Close first.
WaveFile::~WaveFile() { Close(); }

HRESULT WaveFile::Open(const char* path, const WAVEFORMATEX* format, uint32_t mode) {
  // An object that is still open finishes its earlier file before the new name is even checked.
  Close();
  if (path == nullptr || *path == '\0') return E_INVALIDARG;
  if (mode == kModeRead) return OpenForReading(path);
  if (mode != kModeWrite || format == nullptr) return E_INVALIDARG;
  return OpenForWriting(path, *format);
}

HRESULT WaveFile::OpenForReading(const char* path) {
  // mmioOpenA takes a pointer to non-const characters, so it gets a writable copy with its
  // terminator.
  std::vector<char> name(path, path + std::strlen(path) + 1);
  m_mmio = mmioOpenA(name.data(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
  if (m_mmio == nullptr) {
    // No such file: a program resource of that name, read from a copy.
    HRSRC resource = FindResourceA(nullptr, path, "WAVE");
    if (resource == nullptr) resource = FindResourceA(nullptr, path, "WAV");
    if (resource == nullptr) return E_FAIL;
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    if (bytes == nullptr || size > 0x7FFFFFFFu) return E_FAIL;
    // The memory file reads straight from this vector, so it must not change while the handle is
    // open; Close clears it only after mmioClose.
    m_resourceCopy.assign(bytes, bytes + size);
    MMIOINFO info;
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = m_resourceCopy.data();
    info.cchBuffer = LONG(size);
    m_mmio = mmioOpenA(nullptr, &info, MMIO_READ);
    if (m_mmio == nullptr) {
      m_resourceCopy.clear();
      return E_FAIL;
    }
  }
  const HRESULT result = ReadHeader();
  // m_mode is still 0 here, so after a bad header Close drops the handle and the copy without
  // trying to finish a file.
  if (result != S_OK) {
    Close();
    return result;
  }
  m_mode = kModeRead;
  return S_OK;
}

HRESULT WaveFile::ReadHeader() {
  m_extra.clear();
  m_riff = MMCKINFO();
  if (mmioDescend(m_mmio, &m_riff, nullptr, 0) != MMSYSERR_NOERROR || m_riff.ckid != FOURCC_RIFF ||
      m_riff.fccType != kWave) {
    return E_FAIL;
  }
  MMCKINFO format;
  format.ckid = kFormat;
  if (mmioDescend(m_mmio, &format, &m_riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || format.cksize < 16) return E_FAIL;
  uint8_t block[16];
  if (mmioRead(m_mmio, reinterpret_cast<char*>(block), 16) != 16) return E_FAIL;
  m_format.wFormatTag = U16(block);
  m_format.nChannels = U16(block + 2);
  m_format.nSamplesPerSec = U32(block + 4);
  m_format.nAvgBytesPerSec = U32(block + 8);
  m_format.nBlockAlign = U16(block + 12);
  m_format.wBitsPerSample = U16(block + 14);
  m_format.cbSize = 0;
  if (m_format.wFormatTag != WAVE_FORMAT_PCM_TAG) {
    // Other formats carry a count of extra bytes and the bytes, all inside the chunk.
    uint8_t count[2];
    // The first 18 bytes are the 16 shared ones and the count itself. Testing for 18 first keeps
    // the subtraction below from wrapping. A chunk of 50 bytes has room for 32 extra bytes, so a
    // count of 33 is refused.
    if (format.cksize < 18 || mmioRead(m_mmio, reinterpret_cast<char*>(count), 2) != 2) return E_FAIL;
    m_format.cbSize = U16(count);
    if (m_format.cbSize > format.cksize - 18) return E_FAIL;
    m_extra.resize(m_format.cbSize);
    if (m_format.cbSize != 0 &&
        mmioRead(m_mmio, reinterpret_cast<char*>(m_extra.data()), LONG(m_extra.size())) != LONG(m_extra.size())) {
      return E_FAIL;
    }
  }
  if (mmioAscend(m_mmio, &format, 0) != MMSYSERR_NOERROR) return E_FAIL;
  // The data chunk, looked for from the first chunk after the form type.
  if (mmioSeek(m_mmio, LONG(m_riff.dwDataOffset) + 4, SEEK_SET) < 0) return E_FAIL;
  m_data = MMCKINFO();
  m_data.ckid = kData;
  // Because the search starts again at the front of the form, a data chunk that stands before the
  // format chunk is found as well. Success leaves the position at its first byte, where Read
  // begins.
  if (mmioDescend(m_mmio, &m_data, &m_riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
  m_dataSize = m_data.cksize;
  return S_OK;
}

HRESULT WaveFile::OpenForWriting(const char* path, const WAVEFORMATEX& format) {
  std::vector<char> name(path, path + std::strlen(path) + 1);
  m_mmio = mmioOpenA(name.data(), nullptr, MMIO_ALLOCBUF | MMIO_READWRITE | MMIO_CREATE);
  if (m_mmio == nullptr) return E_FAIL;
  m_format = format;
  m_extra.clear();
  const bool pcm = format.wFormatTag == WAVE_FORMAT_PCM_TAG;
  if (!pcm) m_format.cbSize = 0;  // a block without its extra bytes is written as one without any
  m_mode = kModeWrite;
  m_writeFailed = false;
  m_riff = MMCKINFO();
  m_riff.fccType = kWave;
  MMCKINFO chunk;
  chunk.ckid = kFormat;
  uint8_t block[18];
  PutU16(block, m_format.wFormatTag);
  PutU16(block + 2, m_format.nChannels);
  PutU32(block + 4, m_format.nSamplesPerSec);
  PutU32(block + 8, m_format.nAvgBytesPerSec);
  PutU16(block + 12, m_format.nBlockAlign);
  PutU16(block + 14, m_format.wBitsPerSample);
  PutU16(block + 16, 0);
  // The two bytes of the extra count go to the file only for a format other than PCM.
  const LONG blockSize = pcm ? 16 : 18;
  MMCKINFO fact;
  fact.ckid = kFact;
  m_data = MMCKINFO();
  m_data.ckid = kData;
  // The operands run in file order and stop at the first failure. Ascending closes the format and
  // fact chunks; the data chunk stays open so that the bytes given to Write fall inside it.
  const bool ok = mmioCreateChunk(m_mmio, &m_riff, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
                  mmioCreateChunk(m_mmio, &chunk, 0) == MMSYSERR_NOERROR &&
                  mmioWrite(m_mmio, reinterpret_cast<const char*>(block), blockSize) == blockSize &&
                  mmioAscend(m_mmio, &chunk, 0) == MMSYSERR_NOERROR &&
                  mmioCreateChunk(m_mmio, &fact, 0) == MMSYSERR_NOERROR && WriteU32(m_mmio, 0xFFFFFFFFu) &&
                  mmioAscend(m_mmio, &fact, 0) == MMSYSERR_NOERROR &&
                  mmioCreateChunk(m_mmio, &m_data, 0) == MMSYSERR_NOERROR;
  // m_mode goes back to 0 so that a later Close does not try to finish a half-made header.
  if (!ok) {
    mmioClose(m_mmio, 0);
    m_mmio = nullptr;
    m_mode = 0;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WaveFile::Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead) {
  if (buffer == nullptr || bytesRead == nullptr) return E_INVALIDARG;
  if (m_mode != kModeRead) return kNotInitialized;
  *bytesRead = 0;
  // With 1,000 bytes asked for and 300 left, 300 are read. At the end of the data the count is 0
  // and the result is still S_OK, so a caller sees the end by a zero in *bytesRead.
  const uint32_t count = std::min<uint32_t>(std::min(bytes, m_data.cksize), 0x7FFFFFFFu);
  const LONG got = mmioRead(m_mmio, reinterpret_cast<char*>(buffer), LONG(count));
  if (got != LONG(count)) return E_FAIL;
  m_data.cksize -= count;
  *bytesRead = count;
  return S_OK;
}

HRESULT WaveFile::Write(uint32_t bytes, const uint8_t* data, uint32_t* bytesWritten) {
  if (m_mode != kModeWrite) return kNotInitialized;
  if (data == nullptr || bytesWritten == nullptr) return E_INVALIDARG;
  *bytesWritten = 0;
  if (bytes > 0x7FFFFFFFu || mmioWrite(m_mmio, reinterpret_cast<const char*>(data), LONG(bytes)) != LONG(bytes)) {
    // One failed write marks the whole file: Close then returns E_FAIL even when later writes
    // succeed.
    m_writeFailed = true;
    return E_FAIL;
  }
  *bytesWritten = bytes;
  return S_OK;
}

// Ascends from the inner chunk to the outer one, then walks the file a second time from its start,
// since the fact value lies before the data already written.
HRESULT WaveFile::FinishWriting() {
  // The data and RIFF sizes go in on ascending; then the fact value becomes 0.
  if (m_writeFailed || mmioAscend(m_mmio, &m_data, 0) != MMSYSERR_NOERROR ||
      mmioAscend(m_mmio, &m_riff, 0) != MMSYSERR_NOERROR || mmioSeek(m_mmio, 0, SEEK_SET) != 0) {
    return E_FAIL;
  }
  MMCKINFO riff;
  riff.fccType = kWave;
  if (mmioDescend(m_mmio, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return E_FAIL;
  MMCKINFO fact;
  fact.ckid = kFact;
  if (mmioDescend(m_mmio, &fact, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
    if (!WriteU32(m_mmio, 0) || mmioAscend(m_mmio, &fact, 0) != MMSYSERR_NOERROR) return E_FAIL;
  }
  return mmioAscend(m_mmio, &riff, 0) == MMSYSERR_NOERROR ? S_OK : E_FAIL;
}

HRESULT WaveFile::Close() {
  HRESULT result = S_OK;
  // Finishing still needs the handle, so it comes before mmioClose. Without an open file this
  // function only resets the fields and returns S_OK.
  if (m_mode == kModeWrite) result = FinishWriting();
  if (m_mmio != nullptr) mmioClose(m_mmio, 0);
  m_mmio = nullptr;
  m_mode = 0;
  m_dataSize = 0;
  m_data = MMCKINFO();
  m_resourceCopy.clear();
  m_resourceCopy.shrink_to_fit();
  return result;
}
