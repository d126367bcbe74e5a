#pragma once
// VLTZtrDB: the resource entry database of the distant terrain's chunk files
// (.ztr). An entry is keyed by the chunk file's resource ID and its data is
// the VLTTerrainChunk read from the file (none while loading, or for a file
// that is missing or does not read). Requests travel in a fixed pool of 512
// pending-load records carrying the asking node and the chunk's first cell.
// One process-wide instance from Create to Destroy, made by the world
// manager's start-up.

#include <cstdint>

#include "QXMain/QXEntryHandle.h"
#include "QXResource/QXResourceID.h"
#include "QXMain/QXLoadingEntryDB.h"

class VLTTerrainChunk;
class VLTTerrainManager;
class VLTTerrainNode;

class VLTZtrDB : public QXLoadingEntryDB {
 public:
  static constexpr uint32_t kRecordCount = 512;

  // What a pending load carries (12 bytes, packed: it is copied byte for byte).
  struct __attribute__((packed)) ChunkRequest {
    VLTTerrainNode* m_node = nullptr;
    int16_t m_x = 0;
    int16_t m_y = 0;
  };
  static_assert(sizeof(ChunkRequest) <= kParameterBytes, "a chunk request travels in a pending-load record");

  // Makes the database (once), binds it to the root location ("No root
  // location!" without one) and registers it for ".ztr".
  // The key of the file kind, ".ztr" (extension only), made once; the
  // database registers and unregisters under its ext word.
  static const QXResource::ID& GetFileKind();
  static void Create();
  // Unregisters, finishes the pending work, runs the release queues twice and destroys it.
  static void Destroy();
  // The database, or null (with "QXTSingletonSDMBase isn't initialized yet.") before Create.
  static VLTZtrDB* GetSingleton();
  // The same without the report.
  static VLTZtrDB* GetSingletonOrNull();

  // Puts the entry of the chunk file of worldSpace, dimension, x and y into
  // holder (the old one released): found, or created and queued. The
  // chunk's textures are asked of the texture database meanwhile. 0 when
  // the holder holds an entry; 1, holder empty, without a database or root location.
  static uint32_t RequestChunk(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                               uint32_t dimension, int16_t x, int16_t y);
  // Stores entry in holder, releasing the holder's previous entry.
  static void SetZtrEntry(QXEntryHandle& holder, const QXEntryHandle& entry);
  // The loaded chunks whose node belongs to manager.
  static uint32_t CountChunksOf(const VLTTerrainManager* manager);
  // The chunk of an available entry, else null.
  static VLTTerrainChunk* GetChunk(const QXEntryHandle& handle);

  VLTZtrDB();
  ~VLTZtrDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;
  void OnStreamMissing(const char* path) override;

 private:
  // Reads the chunk file from stream (the textures' and noise texture's waits
  // done first); null with "Couldn't load VLTTerrainChunk model %s\n" (MODELS).
  static VLTTerrainChunk* LoadChunkFile(QXResource::Stream* stream, const char* path, const ChunkRequest& request);
};
