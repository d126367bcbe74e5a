#pragma once
// NiFile: the kit's file stream over a C FILE, opened for reading, writing or
// appending. GetFile is the kit's file-creation function; the engine may
// replace it (and the file-exists test) to route the kit's files elsewhere.

#include <cstdint>
#include <cstdio>

#include "Platform/Gamebryo/NiBinaryStream.h"

class NiFile : public NiBinaryStream {
 public:
  enum OpenMode { READ_ONLY = 0, WRITE_ONLY = 1, APPEND_ONLY = 2 };

  // Opens path in mode with a buffer of bufferSize bytes (0: the C library's).
  NiFile(const char* path, OpenMode mode, uint32_t bufferSize = 32768);
  ~NiFile() override;

  bool IsValid() const override { return m_bGood; }
  void Seek(int32_t offset) override;
  void SetEndianSwap(bool swap) override;
  OpenMode GetOpenMode() const { return m_eMode; }
  // Size of the file in bytes (0 when not open).
  uint32_t GetFileSize() const;

  // Creates a file object through the installed creation function (the
  // default makes an NiFile); null when it could not be opened. Caller owns it.
  using CreateFunction = NiFile* (*)(const char* path, OpenMode mode, uint32_t bufferSize);
  using AccessFunction = bool (*)(const char* path, OpenMode mode);
  static NiFile* GetFile(const char* path, OpenMode mode, uint32_t bufferSize);
  static bool Access(const char* path, OpenMode mode);
  // Installs replacements (null restores the defaults); returns the previous one.
  static CreateFunction SetFileCreateFunction(CreateFunction function);
  static AccessFunction SetFileAccessFunction(AccessFunction function);

 protected:
  // A file object without a C FILE, for streams over other files: not good;
  // the subclass sets the read and write functions and the good flag.
  explicit NiFile(OpenMode mode);

  static uint32_t FileRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                           uint32_t componentCount);
  static uint32_t FileWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                            const uint32_t* componentSizes, uint32_t componentCount);
  static uint32_t FileReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                               uint32_t componentCount);
  static uint32_t FileWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                const uint32_t* componentSizes, uint32_t componentCount);

  FILE* m_pFile = nullptr;
  OpenMode m_eMode;
  bool m_bGood = false;
};
