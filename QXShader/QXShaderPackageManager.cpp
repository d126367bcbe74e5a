/*
 * Reads shader programs from package and cache files and hands them to the shaders' program maps
 * in two stages. A loading thread parses a record, charges its size to m_uiUsed and links the
 * program to the tail of a queue under m_kLock. ProcessQueues later takes the same lock, applies
 * the unload requests and moves the queued programs into their owner maps, which take over
 * ownership. The writing side builds a cache file in the layout that LoadProgramFile reads back.
 * The owner maps are held as raw pointers, so a map must outlive whatever is still queued for it.
 */
#include "QXShader/QXShaderPackageManager.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderProgramRecord.h"
#include "QXShader/QXVertexShader.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

QXResource::LooseFileLocation& DataLocation() { return QXShaderPackageManager::GetDataLocation(); }

void ReportFormatted(const char* format, const char* text) {
  // Longer messages are cut to 399 characters plus the terminator, and a null text prints as an
  // empty one.
  char message[400];
  std::snprintf(message, sizeof(message), format, text != nullptr ? text : "");
  QXShaderManager::ReportError(message);
}

void ReportCorrupted(QXFile& file) {
  // The name exists only on package files, so another kind of QXFile is reported with an empty
  // name.
  auto* package = dynamic_cast<QXShaderPackageFile*>(&file);
  ReportFormatted("Shader package file %s is corrupted\n", package != nullptr ? package->GetName() : "");
}

bool ReadU32(QXFile& file, uint32_t* value) {
  // The value is put together byte by byte, so it does not depend on the byte order of the
  // machine: the bytes 3B 00 00 00 give 59. A short read leaves *value untouched.
  uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  *value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  return true;
}

bool WriteU32(QXFile& file, uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return file.Write(b, 4) == 4;
}

// Whether vertexCount and pixelCount records can fit the bytes left.
bool CountsFit(QXFile& file, uint32_t vertexCount, uint32_t pixelCount) {
  // This is a lower bound, since a record's code bytes are not known yet. Two vertex records and
  // one pixel record need at least 2 * 48 + 90 = 186 bytes. The products are formed in 64 bits, so
  // huge counts cannot wrap around and pass, and a position past the end counts as nothing left.
  const uint32_t size = file.GetFileSize(), position = file.GetPosition();
  const uint64_t left = position <= size ? size - position : 0;
  const uint64_t least = uint64_t(vertexCount) * QXShaderProgramRecord::GetFixedSize(QXShaderProgramRecord::GetVertexKind()) +
                         uint64_t(pixelCount) * QXShaderProgramRecord::GetFixedSize(QXShaderProgramRecord::GetPixelKind());
  return least <= left;
}

const char* FileName(QXFile& file) {
  auto* package = dynamic_cast<QXShaderPackageFile*>(&file);
  return package != nullptr ? package->GetName() : "";
}

// A record rejected after its tag was read whole and found right (a wrong
// tag is reported by the record reader itself): the file is corrupt too.
void ReportDamagedRecord(QXFile& file, uint32_t start) {
  if (file.GetPosition() > start + 4) ReportCorrupted(file);
}

struct PackageVersion {
  const char* m_pcName;
  int32_t m_iVersion;
};
constexpr PackageVersion kVersions[] = {{"Lighting", 59}, {"Water", 25},       {"Utility", 35},
                                        {"Grass", 9},     {"Sky", 15},         {"Effect", 26},
                                        {"DistantTree", 7}, {"Particle", 7},   {"BloodSplatter", 1}};

const char* CachePrefix(const char* shaderName) { return std::strncmp(shaderName, "IS", 2) == 0 ? "" : "Cache"; }

}  // namespace

QXShaderPackageManager::QXShaderPackageManager() = default;

// Takes no lock, so no other thread may still be queuing when this runs. Each link is read before
// its object is deleted because the link lives inside the object. Programs already moved into an
// owner map are no longer on these lists and are not touched.
QXShaderPackageManager::~QXShaderPackageManager() {
  while (m_pVertexHead != nullptr) {
    QXVertexShader* next = m_pVertexHead->m_pQueueNext;
    delete m_pVertexHead;
    m_pVertexHead = next;
  }
  while (m_pPixelHead != nullptr) {
    QXPixelShader* next = m_pPixelHead->m_pQueueNext;
    delete m_pPixelHead;
    m_pPixelHead = next;
  }
  while (m_pUnloadHead != nullptr) {
    UnloadRequest* next = m_pUnloadHead->m_pNext;
    delete m_pUnloadHead;
    m_pUnloadHead = next;
  }
}

// Only a pointer is static, so no destructor runs for the location at exit and other static
// destructors can still use it. The language guards the initialization, so two threads making the
// first call get the same object.
QXResource::LooseFileLocation& QXShaderPackageManager::GetDataLocation() {
  // Made on first use, kept to the end of the run.
  static QXResource::LooseFileLocation* s_location = new QXResource::LooseFileLocation("data\\");
  return *s_location;
}

// --- FX sources ----------------------------------------------------------------

bool QXShaderPackageManager::OpenShaderSource(const char* name, char** buffer, uint32_t* size) {
  *buffer = nullptr;
  *size = 0;
  // Both outputs are cleared first and set only on full success, so a caller that sees false holds
  // nothing to free.
  char path[QXFile::kMaxPath];
  std::snprintf(path, sizeof(path), "shaders\\%s", name != nullptr ? name : "");
  QXResource::StreamPtr stream;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  bool ok = name != nullptr && heap != nullptr && DataLocation().OpenStream(path, stream, 0) == 0 && stream &&
            stream->Open() == 0;
  if (ok) {
    const uint32_t bytes = stream->GetSize();
    char* text = static_cast<char*>(heap->Allocate(size_t(bytes) + 1, 4));
    uint64_t read = 0;
    // A short read counts as a failure. An empty file succeeds with an empty string and size 0,
    // without a read call.
    ok = text != nullptr && (bytes == 0 || (stream->DoRead(text, bytes, &read) == 0 && read == bytes));
    stream->Close();
    if (ok) {
      text[bytes] = '\0';
      *buffer = text;
      *size = bytes;
    } else if (text != nullptr) {
      heap->Deallocate(text);
    }
  }
  if (!ok) ReportFormatted("SHADER ERROR : error opening file : %s", path);
  return ok;
}

// Must run on the thread that called OpenShaderSource, because both look up the scrap heap of the
// calling thread.
void QXShaderPackageManager::FreeShaderSource(char* buffer) {
  if (buffer == nullptr) return;
  if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->Deallocate(buffer);
}

// --- Reading -------------------------------------------------------------------

template <class Program, class Map>
bool QXShaderPackageManager::QueueRecord(QXFile& file, Map* owner, Program**& tail, const char* message) {
  // Read outside the lock: only the new object and the file are touched.
  auto* program = new Program;
  uint32_t units = 0;
  // The start is kept so that ReportDamagedRecord can tell a failed tag, which is already
  // reported, from a failure further into the record.
  const uint32_t start = file.GetPosition();
  // A negative result means the record was rejected. The program is not linked or charged yet, so
  // deleting it undoes everything.
  if (program->Read(file, FileName(file), &units) < 0) {
    delete program;
    ReportDamagedRecord(file, start);
    return false;
  }
  // Charge before linking: once the lock is released, ProcessQueues may drop this program as a
  // duplicate and subtract its units. Subtracting first could take the unsigned counter below zero
  // and wrap it.
  m_uiUsed.fetch_add(units);
  m_kLock.Lock();
  program->m_pOwnerMap = owner;
  // The new program becomes the last element, so its link has to be null; anything else would
  // splice a foreign chain into the queue.
  if (program->m_pQueueNext != nullptr) QX_REPORT(message);
  *tail = program;
  // The tail holds the address of the last link, or of the head while the queue is empty, so
  // appending needs no special case for an empty queue. It is a reference to the manager's member
  // and may be read or changed only under the lock.
  tail = &program->m_pQueueNext;
  m_kLock.Unlock();
  return true;
}

bool QXShaderPackageManager::ReadRecords(QXFile& file, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner,
                                         uint32_t vertexCount, uint32_t pixelCount) {
  // Vertex records precede pixel records in the file. Reading stops at the first bad record, since
  // the start of the next one is known only after the current one has been read whole.
  for (uint32_t i = 0; i < vertexCount; ++i)
    if (!QueueRecord(file, vertexOwner, m_ppVertexTail, "Pushing already queued vertex shader"))
      return false;
  for (uint32_t i = 0; i < pixelCount; ++i)
    if (!QueueRecord(file, pixelOwner, m_ppPixelTail, "Pushing already queued pixel shader"))
      return false;
  return true;
}

bool QXShaderPackageManager::ReadProgramSection(QXFile& file, QXVertexShaderMap* vertexOwner,
                                                QXPixelShaderMap* pixelOwner) {
  // The counts are read before CountsFit runs, so the bytes left no longer include these eight.
  uint32_t vertexCount = 0, pixelCount = 0;
  if (!ReadU32(file, &vertexCount) || !ReadU32(file, &pixelCount) || !CountsFit(file, vertexCount, pixelCount)) {
    ReportCorrupted(file);
    return false;
  }
  return ReadRecords(file, vertexOwner, pixelOwner, vertexCount, pixelCount);
}

bool QXShaderPackageManager::ReadPrograms(QXFile& file, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner,
                                          uint32_t vertexCount, uint32_t pixelCount) {
  // The counts come from the caller here, but they are held against the rest of the file in the
  // same way.
  if (!CountsFit(file, vertexCount, pixelCount)) {
    ReportCorrupted(file);
    return false;
  }
  return ReadRecords(file, vertexOwner, pixelOwner, vertexCount, pixelCount);
}

bool QXShaderPackageManager::DropProgramSection(QXFile& file) {
  uint32_t vertexCount = 0, pixelCount = 0;
  if (!ReadU32(file, &vertexCount) || !ReadU32(file, &pixelCount) || !CountsFit(file, vertexCount, pixelCount)) {
    ReportCorrupted(file);
    return false;
  }
  // The sum is formed in 64 bits so that two large counts cannot wrap to a short loop. With 2
  // vertex and 3 pixel records, i = 0 and 1 are read as vertex, 2 to 4 as pixel.
  for (uint64_t i = 0; i < uint64_t(vertexCount) + pixelCount; ++i) {
    // The record dies at the end of each turn, so nothing is queued or charged to m_uiUsed; only
    // the file position moves on.
    QXShaderProgramRecord record;
    const auto& kind = i < vertexCount ? QXShaderProgramRecord::GetVertexKind() : QXShaderProgramRecord::GetPixelKind();
    const uint32_t start = file.GetPosition();
    if (!record.Read(file, kind, FileName(file))) {
      ReportDamagedRecord(file, start);
      return false;
    }
  }
  return true;
}

// Past the budget check the file size is returned whatever happens, also when the file cannot be
// opened, starts with another tag or breaks off in a record. The result therefore does not tell
// whether any program was queued.
int32_t QXShaderPackageManager::LoadProgramFile(const char* path, QXVertexShaderMap* vertexOwner,
                                                QXPixelShaderMap* pixelOwner) {
  QXResource::StreamPtr stream;
  if (path != nullptr) QXResource::OpenStream(path, stream, 0, &DataLocation());
  QXShaderPackageFile file(stream, path);
  // The whole file size stands in for the code size, in units of 128 bytes rounded down. A file of
  // 12,800 bytes counts as 100 units and is still accepted with 409,500 units in use, since
  // reaching the budget exactly is allowed. The sum is 64 bits wide and cannot wrap.
  const uint32_t size = file.GetFileSize();
  // Refused before any of it is read.
  if (m_uiBudget < size / 128 + uint64_t(m_uiUsed.load())) return -1;
  if (!file.IsGood()) {
    ReportFormatted("invalid package file : %s", path);
    return static_cast<int32_t>(size);
  }
  char magic[4];
  if (file.Read(magic, 4) == 4 && std::memcmp(magic, "QXFX", 4) == 0) {
    uint32_t vertexCount = 0, pixelCount = 0;
    // Only short counts are reported here; ReadPrograms reports its own failures.
    if (!ReadU32(file, &vertexCount) || !ReadU32(file, &pixelCount)) ReportCorrupted(file);
    else ReadPrograms(file, vertexOwner, pixelOwner, vertexCount, pixelCount);
  }
  return static_cast<int32_t>(size);
}

int32_t QXShaderPackageManager::LoadShaderCacheFile(const char* shaderName, const char* fileName, int32_t version,
                                                    QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner) {
  char path[QXFile::kMaxPath];
  std::snprintf(path, sizeof(path), "shadersfx\\%s/%03d/%s", shaderName != nullptr ? shaderName : "", version,
                fileName != nullptr ? fileName : "");
  return LoadProgramFile(path, vertexOwner, pixelOwner);
}

// --- Queues --------------------------------------------------------------------

void QXShaderPackageManager::RequestUnload(uint32_t key, QXPixelShaderMap* pixelOwner) {
  // Allocated before the lock is taken, to keep the time spent under the spin lock short.
  auto* request = new UnloadRequest{nullptr, pixelOwner, key};
  m_kLock.Lock();
  *m_ppUnloadTail = request;
  m_ppUnloadTail = &request->m_pNext;
  m_kLock.Unlock();
}

template <class Program>
void QXShaderPackageManager::MoveQueue(Program*& head, Program**& tail) {
  // The caller holds m_kLock. Each program leaves the queue with a null link before the map sees
  // it, and ends up either owned by its map or deleted.
  while (head != nullptr) {
    Program* program = head;
    head = program->m_pQueueNext;
    program->m_pQueueNext = nullptr;
    Program* present = nullptr;
    if (program->m_pOwnerMap == nullptr || program->m_pOwnerMap->Find(program->m_uiTechniqueID, present) ||
        !program->m_pOwnerMap->Insert(program->m_uiTechniqueID, program)) {
      // Dropped programs give back the units QueueRecord charged; the size must be read before the
      // delete.
      m_uiUsed.fetch_sub(program->m_ucSizeUnits);
      delete program;
    }
  }
  // The old tail points into a program that now belongs to a map or is gone. Without this reset
  // the next append would write there and the queue would stay empty.
  tail = &head;
}

// Unloads come first and look only at what the maps already hold. A program still queued is
// therefore not removed by a request handled in the same pass, whichever of the two was queued
// first.
void QXShaderPackageManager::ProcessQueues() {
  m_kLock.Lock();
  while (m_pUnloadHead != nullptr) {
    UnloadRequest* request = m_pUnloadHead;
    m_pUnloadHead = request->m_pNext;
    if (QXPixelShaderMap* map = request->m_pOwner) {
      // The matching keys are collected before anything is removed, so the map does not change
      // under its iterator. With the ignored bits masked off, technique 0x4011 becomes 0x0001 and
      // matches key 0x0001. A key that itself has an ignored bit set matches nothing.
      std::vector<uint32_t> keys;
      for (auto it = map->Begin(); !it.IsEnd(); it.Next())
        if (((*it.GetValue())->m_uiTechniqueID & ~kUnloadIgnoredBits) == request->m_uiKey) keys.push_back(*it.GetKey());
      for (uint32_t key : keys) {
        QXPixelShader* program = nullptr;
        if (!map->Remove(key, program)) continue;
        m_uiUsed.fetch_sub(program->m_ucSizeUnits);
        delete program;
      }
    }
    delete request;
  }
  // All requests are deleted by now, so the tail must return to the head before another thread can
  // append.
  m_ppUnloadTail = &m_pUnloadHead;
  MoveQueue(m_pVertexHead, m_ppVertexTail);
  MoveQueue(m_pPixelHead, m_ppPixelTail);
  // The lock is held for the whole pass; a thread that wants to queue meanwhile waits until all
  // three queues are empty.
  m_kLock.Unlock();
}

// Walks all three lists under the lock, so the result is consistent but may be out of date as soon
// as it is returned.
uint32_t QXShaderPackageManager::GetQueuedCount() {
  uint32_t count = 0;
  m_kLock.Lock();
  for (QXVertexShader* v = m_pVertexHead; v != nullptr; v = v->m_pQueueNext) ++count;
  for (QXPixelShader* p = m_pPixelHead; p != nullptr; p = p->m_pQueueNext) ++count;
  for (UnloadRequest* r = m_pUnloadHead; r != nullptr; r = r->m_pNext) ++count;
  m_kLock.Unlock();
  return count;
}

// --- The cache -----------------------------------------------------------------

int32_t QXShaderPackageManager::GetPackageVersion(const char* shaderName) {
  // The comparison is exact and case-sensitive: "Water" gives 25, "water" gives -1.
  for (const PackageVersion& entry : kVersions)
    if (shaderName != nullptr && std::strcmp(entry.m_pcName, shaderName) == 0) return entry.m_iVersion;
  return -1;
}

void QXShaderPackageManager::FormatCacheFileName(char* out, size_t size, const char* shaderName, int32_t version,
                                                 bool vertex, uint32_t techniqueID, bool temporary) {
  const char* name = shaderName != nullptr ? shaderName : "";
  // Both formats take the same arguments in the same order, which is what lets one call serve
  // both; change them together. %04X pads but does not cut: technique 0x1 becomes 0001, 0x12345
  // stays 12345.
  std::snprintf(out, size, temporary ? "shadersfx\\%s\\%03d\\__%s%c%04X.tmp" : "shadersfx\\%s\\%03d\\%s%c%04X.fxp",
                name, version, CachePrefix(name), vertex ? 'V' : 'P', techniqueID);
}

void QXShaderPackageManager::CreateCacheDirectories(const char* shaderName, int32_t version) {
  // These paths go straight to Win32 and so carry "data\" themselves, unlike the names from
  // FormatCacheFileName, which the data location resolves.
  char folders[3][QXFile::kMaxPath];
  std::snprintf(folders[0], sizeof(folders[0]), "data\\shadersfx\\");
  std::snprintf(folders[1], sizeof(folders[1]), "data\\shadersfx\\%s", shaderName != nullptr ? shaderName : "");
  std::snprintf(folders[2], sizeof(folders[2]), "data\\shadersfx\\%s\\%03d", shaderName != nullptr ? shaderName : "",
                version);
  // The order is parent before child, because CreateDirectoryA makes only the last folder of a
  // path. A failure is not noticed here; it shows when the temporary file cannot be opened.
  for (const char* folder : folders)
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder, nullptr);
}

template <class Program>
bool QXShaderPackageManager::WriteCache(const char* shaderName, int32_t version, uint32_t techniqueID, Program* shader,
                                        bool vertex) {
  if (shaderName == nullptr || shader == nullptr) return false;
  CreateCacheDirectories(shaderName, version);
  char temporary[QXFile::kMaxPath];
  char final[QXFile::kMaxPath];
  FormatCacheFileName(temporary, sizeof(temporary), shaderName, version, vertex, techniqueID, true);
  FormatCacheFileName(final, sizeof(final), shaderName, version, vertex, techniqueID, false);
  QXResource::LooseFileLocation& location = DataLocation();
  // Clears away a temporary file that an interrupted run may have left under the same name.
  location.DeleteFile(temporary);
  QXResource::StreamPtr stream;
  location.OpenStream(temporary, stream, 1);
  QXShaderPackageFile file(stream, temporary);
  if (!file.IsGood()) {
    ReportFormatted("invalid package file : %s", temporary);
    return false;
  }
  // The same layout LoadProgramFile expects: tag, vertex count, pixel count, then the record. A
  // vertex program writes the counts 1 and 0, a pixel program 0 and 1, so the record starts at
  // byte 12.
  bool ok = file.Write("QXFX", 4) == 4 && WriteU32(file, vertex ? 1 : 0) && WriteU32(file, vertex ? 0 : 1) &&
            shader->Write(file, techniqueID);
  // CloseStream stands on the left so that it runs even after a failed write. The file has to be
  // closed before it is renamed, and a failed close counts as a failed write.
  ok = file.CloseStream() && ok;
  // The final file is replaced only by a whole new one, in one rename, so a
  // failure or a crash leaves the old file or the new one.
  if (ok) ok = location.ReplaceFile(temporary, final) == QXResource::kResultSuccess;
  if (!ok) {
    location.DeleteFile(temporary);
    ReportFormatted("invalid package file : %s", final);
  }
  return ok;
}

bool QXShaderPackageManager::WriteVertexShaderCache(const char* shaderName, int32_t version, uint32_t techniqueID,
                                                    QXVertexShader* shader) {
  return WriteCache(shaderName, version, techniqueID, shader, true);
}

bool QXShaderPackageManager::WritePixelShaderCache(const char* shaderName, int32_t version, uint32_t techniqueID,
                                                   QXPixelShader* shader) {
  return WriteCache(shaderName, version, techniqueID, shader, false);
}
