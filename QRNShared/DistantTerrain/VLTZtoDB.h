#pragma once
// VLTZtoDB: the resource entry database of the distant objects' block files
// (.zto). An entry is keyed by the file's resource ID (the path below
// "Data\") and its data is the VLTDistantObjectBlock made from the file
// (none while loading, or for a file that is missing or does not read). A
// request carries the asking node and its first cell; the worldspace's
// object atlas and its normal map are asked of the texture database with it
// and waited for before the block is read. One process-wide instance from
// Create to Destroy, made by the world manager's start-up after VLTZtrDB.

#include <cstdint>

#include "QXMain/QXEntryHandle.h"
#include "QXResource/QXResourceID.h"
#include "QRNShared/DistantTerrain/VLTLODBlockDB.h"

class VLTDistantObjectBlock;
class VLTTerrainManager;
class VLTTerrainNode;

class VLTZtoDB : public VLTLODBlockDB {
 public:
  static constexpr uint32_t kRecordCount = 512;

  struct __attribute__((packed)) BlockRequest {
    VLTTerrainNode* m_node = nullptr;
    int16_t m_x = 0;
    int16_t m_y = 0;
  };
  static_assert(sizeof(BlockRequest) <= kParameterBytes, "a block request travels in a pending-load record");

  // Makes the database (once), binds it to the root location ("No root
  // location!" without one) and registers it for ".zto".
  // The key of the file kind, ".zto" (extension only), made once; the
  // database registers and unregisters under its ext word.
  static const QXResource::ID& GetFileKind();
  static void Create();
  // Unregisters, finishes the pending work, runs the release queues twice and destroys it.
  static void Destroy();
  static VLTZtoDB* GetSingleton();
  static VLTZtoDB* GetSingletonOrNull();

  // Puts the entry of the object block file of worldSpace, dimension, x and
  // y into holder (the old one released). 0 when the database already had
  // the entry (whatever its load state); 6 when a new entry was queued for
  // loading; otherwise (1 without a database or root location) the holder
  // is cleared and the answer returned.
  static uint32_t RequestObjectBlock(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                                     uint32_t dimension, int16_t x, int16_t y);
  // Stores entry in holder, releasing the holder's previous entry.
  static void SetBlockHandle(QXEntryHandle& holder, const QXEntryHandle& entry);
  // The block of an available entry, else null.
  static VLTDistantObjectBlock* GetBlock(const QXEntryHandle& handle);
  // Runs the release queues twice.
  static void DrainReleases();
  // Logs every block of manager still in the database with the totals per
  // level; false (and nothing logged) when it holds none.
  static bool DumpBlocks(const VLTTerrainManager* manager);

  VLTZtoDB();
  ~VLTZtoDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;
};
