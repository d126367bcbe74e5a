#pragma once
// VLTZttDB: the resource entry database of the distant trees' block files
// (.ztt). An entry is keyed by the file's resource ID (the path below
// "Data\") and its data is the VLTDistantTreeBlock read from the file (none
// while loading, or for a file that is missing). A request carries the
// asking node and its dimension. One process-wide instance from Create to
// Destroy, made by the world manager's start-up after the chunk and object
// block databases.

#include <cstdint>

#include "QXMain/QXEntryHandle.h"
#include "QXResource/QXResourceID.h"
#include "QRNShared/DistantTerrain/VLTLODBlockDB.h"

class VLTDistantTreeBlock;
class VLTTerrainNode;

class VLTZttDB : public VLTLODBlockDB {
 public:
  static constexpr uint32_t kRecordCount = 512;

  struct __attribute__((packed)) TreeRequest {
    VLTTerrainNode* m_node = nullptr;
    uint32_t m_dimension = 0;
  };
  static_assert(sizeof(TreeRequest) <= kParameterBytes, "a tree request travels in a pending-load record");

  // Makes the database (once), binds it to the root location ("No root
  // location!" without one) and registers it for ".ztt".
  // The key of the file kind, ".ztt" (extension only), made once; the
  // database registers and unregisters under its ext word.
  static const QXResource::ID& GetFileKind();
  static void Create();
  // Unregisters, finishes the pending work, runs the release queues twice and destroys it.
  static void Destroy();
  static VLTZttDB* GetSingleton();
  static VLTZttDB* GetSingletonOrNull();

  // Puts the entry of the tree block file of worldSpace, dimension, x and y
  // into holder (the old one released). 0 when the database already had the
  // entry (whatever its load state); 6 when a new entry was queued for
  // loading; otherwise (1 without a database or root location) the holder
  // is cleared and the answer returned.
  static uint32_t RequestTreeBlock(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                                   uint32_t dimension, int16_t x, int16_t y);
  // Stores entry in holder, releasing the holder's previous entry.
  static void SetTreeHandle(QXEntryHandle& holder, const QXEntryHandle& entry);
  // The block of an available entry, else null.
  static VLTDistantTreeBlock* GetBlock(const QXEntryHandle& handle);
  // Runs the release queues twice.
  static void DrainReleases();

  VLTZttDB();
  ~VLTZttDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;
};
