#pragma once
// WaveFile: reads and writes RIFF WAVE files through the multimedia file
// functions. A written file has a "fmt " chunk (16 bytes for PCM, else the
// 18-byte block and its extra bytes), a "fact" chunk that holds -1 until the
// file is closed and 0 after, and the "data" chunk; the RIFF and data sizes
// are filled in on closing. A name that is no file is looked for as a program
// resource of type "WAVE", then "WAV", and read from a copy in memory. Every
// chunk must lie inside the RIFF chunk and the RIFF chunk inside the file, so
// a cut file does not open. UI thread.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Mmio.h"
#include "Platform/XAudio2/XAudio2.h"

class WaveFile {
 public:
  static constexpr uint32_t kModeRead = 1;
  static constexpr uint32_t kModeWrite = 2;
  static constexpr HRESULT kNotInitialized = HRESULT(0x800401F0L);

  WaveFile() = default;
  ~WaveFile();
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  // kModeRead opens an existing file (format unused); kModeWrite creates or
  // truncates one with format. S_OK, E_FAIL, or E_INVALIDARG without a name
  // (or, writing, without a format).
  HRESULT Open(const char* path, const WAVEFORMATEX* format, uint32_t mode);
  // At most the bytes left in the data chunk.
  HRESULT Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead);
  HRESULT Write(uint32_t bytes, const uint8_t* data, uint32_t* bytesWritten);
  // Finishes a written file or closes a read one. E_FAIL when finishing fails.
  HRESULT Close();

  bool IsOpen() const { return m_mode != 0; }
  // The format block (18 bytes and its extra bytes); valid while open.
  const WAVEFORMATEX& GetFormat() const { return m_format; }
  const std::vector<uint8_t>& GetExtraBytes() const { return m_extra; }
  // The data chunk's size (read mode).
  uint32_t GetDataSize() const { return m_dataSize; }

 private:
  HRESULT OpenForReading(const char* path);
  HRESULT ReadHeader();
  HRESULT OpenForWriting(const char* path, const WAVEFORMATEX& format);
  HRESULT FinishWriting();

  HMMIO m_mmio = nullptr;
  uint32_t m_mode = 0;
  WAVEFORMATEX m_format;
  std::vector<uint8_t> m_extra;
  MMCKINFO m_riff;
  // Read mode: its size counts down the bytes not yet read.
  MMCKINFO m_data;
  uint32_t m_dataSize = 0;
  // A resource read from memory: the copy of its bytes.
  std::vector<char> m_resourceCopy;
  bool m_writeFailed = false;
};
