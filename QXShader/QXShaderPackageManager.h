#pragma once
// QXShaderPackageManager: reads shader package files (.fxp) and program
// files, writes the program cache that run-time compiles fill, reads FX
// source text, and hands program objects read on any thread to the shaders'
// program maps through three locked queues (vertex, pixel, unload). The file
// format is described in ShaderPackages.md beside this file.
//
// One process-wide object, created by the shader manager before any shader
// is made. Records may be read on any thread; the owner maps change only in
// ProcessQueues, on the render thread.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXTSingleton.h"
#include "QXShader/QXShaderProgramMap.h"

class QXFile;
namespace QXResource {
class LooseFileLocation;
}
class QXPixelShader;
class QXVertexShader;

class QXShaderPackageManager : public QXTSingletonSDM<QXShaderPackageManager> {
 public:
  // 409,600 units of 128 bytes: 50 MiB of program code.
  static constexpr uint32_t kBudgetUnits = 0x64000;
  // Technique-ID bits an unload request ignores (4-9 and 14-15).
  static constexpr uint32_t kUnloadIgnoredBits = 0xC3F0;

  QXShaderPackageManager();
  ~QXShaderPackageManager();  // frees whatever is still queued

  // Reads "shaders\<name>" below "data\" into a zero-terminated buffer of
  // size + 1 bytes from the calling thread's scrap heap (free it with
  // FreeShaderSource). False, reported, when it cannot be read.
  static bool OpenShaderSource(const char* name, char** buffer, uint32_t* size);
  static void FreeShaderSource(char* buffer);

  // A section of the shared package: two counts, then the records, each
  // queued for its owner map. False (reported as corrupted) when the counts
  // are short or promise more than the bytes left, or a record is rejected;
  // the records read before stay queued.
  bool ReadProgramSection(QXFile& file, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner);
  // The given numbers of records without counts (the image-space package).
  bool ReadPrograms(QXFile& file, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner,
                    uint32_t vertexCount, uint32_t pixelCount);
  // Reads a section and discards its records (the section of a shader not
  // made), so that the next section starts where it should. Needs no device.
  bool DropProgramSection(QXFile& file);

  // Reads a program file ("QXFX", counts, records) and queues its programs;
  // the file size, or -1 when it does not fit the budget (nothing read or reported).
  int32_t LoadProgramFile(const char* path, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner);
  // "shadersfx\<shader>/<version, 3 digits>/<file>" through LoadProgramFile.
  int32_t LoadShaderCacheFile(const char* shaderName, const char* fileName, int32_t version,
                              QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner);

  // Queues the removal of every pixel program of pixelOwner whose technique
  // ID without kUnloadIgnoredBits equals key.
  void RequestUnload(uint32_t key, QXPixelShaderMap* pixelOwner);
  // Applies the unload requests, then moves the queued vertex and pixel
  // programs into their owner maps (a technique already there keeps its
  // program; the newcomer is freed). Render thread.
  void ProcessQueues();

  // Writes a one-record program file into the cache below "data\": a
  // temporary file, renamed over the final one only when written whole.
  // False (reported) when it could not be written.
  bool WriteVertexShaderCache(const char* shaderName, int32_t version, uint32_t techniqueID, QXVertexShader* shader);
  bool WritePixelShaderCache(const char* shaderName, int32_t version, uint32_t techniqueID, QXPixelShader* shader);
  // Makes "data\shadersfx\", "data\shadersfx\<shader>" and "...\<version>" where missing.
  static void CreateCacheDirectories(const char* shaderName, int32_t version);
  // The cache file's name below "data\" ("shadersfx\Lighting\059\CacheV0001.fxp"),
  // or its temporary name ("...\__CacheV0001.tmp"); shader names starting "IS" have no prefix.
  static void FormatCacheFileName(char* out, size_t size, const char* shaderName, int32_t version, bool vertex,
                                  uint32_t techniqueID, bool temporary);
  // The package version of a shader ("Lighting" 59 ...), or -1 for an unknown name.
  static int32_t GetPackageVersion(const char* shaderName);

  // The loose-file location of the game's "data\" folder that packages,
  // program files and the cache are read from (before the global paths) and
  // written to.
  static QXResource::LooseFileLocation& GetDataLocation();

  uint32_t GetBudget() const { return m_uiBudget; }
  // Units of the programs read and still alive.
  uint32_t GetUsed() const { return m_uiUsed.load(); }
  // Programs and requests waiting for ProcessQueues (tests and diagnostics).
  uint32_t GetQueuedCount();

 private:
  struct UnloadRequest {
    UnloadRequest* m_pNext;
    QXPixelShaderMap* m_pOwner;
    uint32_t m_uiKey;
  };
  template <class Program, class Map>
  bool QueueRecord(QXFile& file, Map* owner, Program**& tail, const char* message);
  bool ReadRecords(QXFile& file, QXVertexShaderMap* vertexOwner, QXPixelShaderMap* pixelOwner, uint32_t vertexCount,
                   uint32_t pixelCount);
  template <class Program>
  bool WriteCache(const char* shaderName, int32_t version, uint32_t techniqueID, Program* shader, bool vertex);
  template <class Program>
  void MoveQueue(Program*& head, Program**& tail);

  uint32_t m_uiBudget = kBudgetUnits;
  std::atomic<uint32_t> m_uiUsed{0};
  QXNonReentrantSpinLock m_kLock;
  QXPixelShader* m_pPixelHead = nullptr;
  QXPixelShader** m_ppPixelTail = &m_pPixelHead;
  QXVertexShader* m_pVertexHead = nullptr;
  QXVertexShader** m_ppVertexTail = &m_pVertexHead;
  UnloadRequest* m_pUnloadHead = nullptr;
  UnloadRequest** m_ppUnloadTail = &m_pUnloadHead;
};
