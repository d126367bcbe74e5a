#include "Mondrel/misc/LipSync/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "Platform/Win32/Win32File.h"

namespace {

uint16_t U16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t U32(const uint8_t* at) { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, uint16_t(value));
  PutU16(out, uint16_t(value >> 16));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool ok = high == 0 && size != INVALID_FILE_SIZE;
  if (ok) {
    out.resize(size);
    DWORD got = 0;
    ok = size == 0 || (ReadFile(file, out.data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

WaveFile::~WaveFile() { Close(); }

HRESULT WaveFile::Open(const char* path, const WAVEFORMATEX* format, uint32_t mode) {
  Close();
  if (path == nullptr || *path == '\0') return E_INVALIDARG;
  if (mode == kModeRead) return OpenForReading(path);
  if (mode != kModeWrite || format == nullptr) return E_INVALIDARG;
  return OpenForWriting(path, *format);
}

HRESULT WaveFile::OpenForReading(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return E_FAIL;
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return E_FAIL;
  }
  // The chunks inside the RIFF chunk, each within the bytes that are there.
  const size_t riffEnd = 8 + size_t(U32(bytes.data() + 4));
  if (riffEnd > size) return E_FAIL;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= riffEnd;) {
    const uint8_t* chunk = bytes.data() + at;
    const size_t body = at + 8;
    const uint32_t chunkSize = U32(chunk + 4);
    if (chunkSize > riffEnd - body) return E_FAIL;
    const uint8_t* data = bytes.data() + body;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      if (chunkSize < 16) return E_FAIL;
      m_format.wFormatTag = U16(data);
      m_format.nChannels = U16(data + 2);
      m_format.nSamplesPerSec = U32(data + 4);
      m_format.nAvgBytesPerSec = U32(data + 8);
      m_format.nBlockAlign = U16(data + 12);
      m_format.wBitsPerSample = U16(data + 14);
      m_format.cbSize = 0;
      m_extra.clear();
      if (m_format.wFormatTag != WAVE_FORMAT_PCM_TAG) {
        if (chunkSize < 18) return E_FAIL;
        m_format.cbSize = U16(data + 16);
        if (m_format.cbSize > chunkSize - 18) return E_FAIL;
        m_extra.assign(data + 18, data + 18 + m_format.cbSize);
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return E_FAIL;
      m_data.assign(data, data + chunkSize);
      m_dataSize = chunkSize;
      m_readOffset = 0;
      m_mode = kModeRead;
      return S_OK;
    }
    at = body + chunkSize + (chunkSize & 1);
  }
  m_extra.clear();
  return E_FAIL;
}

HRESULT WaveFile::OpenForWriting(const char* path, const WAVEFORMATEX& format) {
  m_file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (m_file == INVALID_HANDLE_VALUE) return E_FAIL;
  m_format = format;
  m_extra.clear();
  const bool pcm = format.wFormatTag == WAVE_FORMAT_PCM_TAG;
  if (!pcm) m_format.cbSize = 0;  // a block without its extra bytes is written as one without any
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  PutU32(header, 0);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutU32(header, pcm ? 16 : 18);
  PutU16(header, m_format.wFormatTag);
  PutU16(header, m_format.nChannels);
  PutU32(header, m_format.nSamplesPerSec);
  PutU32(header, m_format.nAvgBytesPerSec);
  PutU16(header, m_format.nBlockAlign);
  PutU16(header, m_format.wBitsPerSample);
  if (!pcm) PutU16(header, 0);
  PutTag(header, "fact");
  PutU32(header, 4);
  m_factOffset = uint32_t(header.size());
  PutU32(header, 0xFFFFFFFFu);
  PutTag(header, "data");
  m_dataSizeOffset = uint32_t(header.size());
  PutU32(header, 0);
  m_mode = kModeWrite;
  m_written = 0;
  m_writeFailed = false;
  if (!WriteBytes(header.data(), uint32_t(header.size()))) {
    Close();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WaveFile::Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead) {
  if (buffer == nullptr || bytesRead == nullptr) return E_INVALIDARG;
  if (m_mode != kModeRead) return kNotInitialized;
  const uint32_t count = std::min(bytes, m_dataSize - m_readOffset);
  std::memcpy(buffer, m_data.data() + m_readOffset, count);
  m_readOffset += count;
  *bytesRead = count;
  return S_OK;
}

HRESULT WaveFile::Write(uint32_t bytes, const uint8_t* data, uint32_t* bytesWritten) {
  if (m_mode != kModeWrite) return kNotInitialized;
  if (data == nullptr || bytesWritten == nullptr) return E_INVALIDARG;
  *bytesWritten = 0;
  if (!WriteBytes(data, bytes)) return E_FAIL;
  m_written += bytes;
  *bytesWritten = bytes;
  return S_OK;
}

HRESULT WaveFile::Close() {
  HRESULT result = S_OK;
  if (m_mode == kModeWrite) {
    // A pad byte keeps an odd data chunk word-aligned; the sizes and the fact value go in last.
    const uint32_t dataEnd = m_dataSizeOffset + 4 + m_written;
    if (m_written & 1) WriteBytes("", 1);
    const bool ok = !m_writeFailed && WriteU32At(m_dataSizeOffset, m_written) &&
                    WriteU32At(4, dataEnd + (m_written & 1) - 8) && WriteU32At(m_factOffset, 0);
    if (!ok) result = E_FAIL;
  }
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  m_mode = 0;
  m_data.clear();
  m_data.shrink_to_fit();
  m_dataSize = 0;
  m_readOffset = 0;
  return result;
}

bool WaveFile::WriteBytes(const void* bytes, uint32_t size) {
  DWORD done = 0;
  if (size != 0 && (!WriteFile(m_file, bytes, size, &done, nullptr) || done != size)) m_writeFailed = true;
  return !m_writeFailed;
}

bool WaveFile::WriteU32At(uint32_t offset, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  DWORD done = 0;
  return SetFilePointer(m_file, LONG(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         WriteFile(m_file, bytes, 4, &done, nullptr) && done == 4;
}
