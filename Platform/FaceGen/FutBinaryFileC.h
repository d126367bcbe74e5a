#pragma once
// FutBinaryFileC: the face kit's binary file base. It holds the file's name,
// the 8-character file type ID the file must open with and the last error
// met (a code and the file's name). Subclasses bind it to a stream; the base
// opens nothing by itself. One thread at a time.

#include <cstdint>
#include <string>

class FutBinaryFileC {
 public:
  // The error codes the readers record.
  static constexpr uint32_t kErrorRead = 1;       // a read came up short
  static constexpr uint32_t kErrorFileType = 2;   // the file type ID does not match
  static constexpr uint32_t kErrorOpen = 4;       // no stream, or a refused file version

  struct LastError {
    uint32_t m_code = 0;
    std::string m_fileName;
  };

  // id: the expected file type ID, exactly 8 characters; its sixth character
  // is set to "0" (the file's own version digit replaces it on open).
  explicit FutBinaryFileC(const char* id);
  virtual ~FutBinaryFileC() = default;
  FutBinaryFileC(const FutBinaryFileC&) = delete;
  FutBinaryFileC& operator=(const FutBinaryFileC&) = delete;

  virtual bool Open(const char* path);
  virtual bool ReadBytes(void* buffer, uint32_t size, uint32_t count);
  virtual bool ReadElements(void* buffer, uint32_t elementSize, uint32_t count);
  virtual bool Seek(uint32_t offset);
  virtual void Close() {}
  virtual bool IsOpen() const { return false; }

  const std::string& GetName() const { return m_name; }
  const char* GetExpectedID() const { return m_expectedID; }
  const LastError& GetLastError() const { return m_lastError; }
  void SetError(uint32_t code) {
    m_lastError.m_code = code;
    m_lastError.m_fileName = m_name;
  }

 protected:
  std::string m_name;
  char m_expectedID[9] = {};
  LastError m_lastError;
};
