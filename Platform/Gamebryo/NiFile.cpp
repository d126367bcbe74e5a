/*
 * Implements a buffered stream over a C FILE. Reads and writes go through a pair of function
 * pointers that SetEndianSwap points at either the plain or the byte-swapping versions; the
 * swapping ones end in the plain ones, which move the data and advance the position. GetFile and
 * Access call through two atomic pointers, so other code can redirect them at run time.
 */
#include "Platform/Gamebryo/NiFile.h"

#include <atomic>
#include <vector>

#include "Platform/Win32/Win32Crt.h"

namespace {

NiFile* DefaultCreate(const char* path, NiFile::OpenMode mode, uint32_t bufferSize) {
  auto* file = new NiFile(path, mode, bufferSize);
  // The constructor can report a failed open only through its good flag, so the object is deleted
  // here and the caller gets null.
  if (!file->IsValid()) {
    delete file;
    return nullptr;
  }
  return file;
}

bool DefaultAccess(const char* path, NiFile::OpenMode mode) {
  if (!path) return false;
  // _access takes 4 for read and 2 for write permission, so writing and appending ask the same
  // question. A file that does not exist yet gives false in every mode.
  return _access(path, mode == NiFile::READ_ONLY ? 4 : 2) == 0;
}

std::atomic<NiFile::CreateFunction> g_createFunction{&DefaultCreate};
std::atomic<NiFile::AccessFunction> g_accessFunction{&DefaultAccess};

}  // namespace

NiFile::NiFile(const char* path, OpenMode mode, uint32_t bufferSize) : m_eMode(mode) {
  static const char* const kModes[] = {"rb", "wb", "ab"};
  // The range test must come before kModes[mode], since mode is the index into that table.
  if (path && mode >= READ_ONLY && mode <= APPEND_ONLY && fopen_s(&m_pFile, path, kModes[mode]) != 0) {
    m_pFile = nullptr;
  }
  m_bGood = m_pFile != nullptr;
  // setvbuf has to come after the open and before any other operation on the FILE.
  if (m_pFile && bufferSize != 0) std::setvbuf(m_pFile, nullptr, _IOFBF, bufferSize);
  SetEndianSwap(false);
}

NiFile::NiFile(OpenMode mode) : m_eMode(mode) {}

NiFile::~NiFile() {
  if (m_pFile) std::fclose(m_pFile);
}

void NiFile::Seek(int32_t offset) {
  if (!m_pFile) return;
  // The offset counts from the current position: at 100, Seek(-20) leads to 80. A failed seek
  // keeps the recorded position and clears the good flag.
  if (std::fseek(m_pFile, offset, SEEK_CUR) == 0) {
    m_uiAbsoluteCurrentPos = static_cast<uint32_t>(std::ftell(m_pFile));
  } else {
    m_bGood = false;
  }
}

void NiFile::SetEndianSwap(bool swap) {
  m_pfnRead = swap ? &FileReadSwap : &FileRead;
  m_pfnWrite = swap ? &FileWriteSwap : &FileWrite;
}

uint32_t NiFile::GetFileSize() const {
  if (!m_pFile) return 0;
  // Measures by moving to the end and then back to the remembered place, so m_uiAbsoluteCurrentPos
  // stays as it was.
  long here = std::ftell(m_pFile);
  std::fseek(m_pFile, 0, SEEK_END);
  long size = std::ftell(m_pFile);
  std::fseek(m_pFile, here, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

uint32_t NiFile::FileRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  auto* file = static_cast<NiFile*>(stream);
  // A short or refused read leaves the good flag alone; callers have to compare the returned
  // count. A short write, by contrast, clears the flag.
  if (!file->m_pFile || file->m_eMode != READ_ONLY || bytes == 0) return 0;
  auto done = static_cast<uint32_t>(std::fread(buffer, 1, bytes, file->m_pFile));
  file->m_uiAbsoluteCurrentPos += done;
  return done;
}

uint32_t NiFile::FileWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  auto* file = static_cast<NiFile*>(stream);
  if (!file->m_pFile || file->m_eMode == READ_ONLY || bytes == 0) return 0;
  auto done = static_cast<uint32_t>(std::fwrite(buffer, 1, bytes, file->m_pFile));
  if (done != bytes) file->m_bGood = false;
  file->m_uiAbsoluteCurrentPos += done;
  return done;
}

uint32_t NiFile::FileReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                              uint32_t componentCount) {
  uint32_t done = FileRead(stream, buffer, bytes, componentSizes, componentCount);
  if (done) DoByteSwap(buffer, done, componentSizes, componentCount);
  return done;
}

uint32_t NiFile::FileWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                               const uint32_t* componentSizes, uint32_t componentCount) {
  // Without component sizes there is nothing to swap by, so the bytes go out unchanged.
  if (!componentSizes || componentCount == 0) return FileWrite(stream, buffer, bytes, nullptr, 0);
  // The caller's buffer is const, so the swap is done in a copy.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + bytes);
  DoByteSwap(copy.data(), bytes, componentSizes, componentCount);
  return FileWrite(stream, copy.data(), bytes, nullptr, 0);
}

NiFile* NiFile::GetFile(const char* path, OpenMode mode, uint32_t bufferSize) {
  return g_createFunction.load()(path, mode, bufferSize);
}

bool NiFile::Access(const char* path, OpenMode mode) { return g_accessFunction.load()(path, mode); }

NiFile::CreateFunction NiFile::SetFileCreateFunction(CreateFunction function) {
  // The exchange installs the new function and returns the old one in one atomic step, so a caller
  // can put it back later. Null becomes the default, which lets GetFile call the pointer without a
  // test.
  return g_createFunction.exchange(function ? function : &DefaultCreate);
}

NiFile::AccessFunction NiFile::SetFileAccessFunction(AccessFunction function) {
  return g_accessFunction.exchange(function ? function : &DefaultAccess);
}
