#pragma once
// QRNKeptRecordStore: where the forms kept as read keep their objects and
// their record bytes. A load makes up to a million such forms, each an object
// and a few hundred bytes of record that live exactly as long as the form: a
// memory-manager block each would spend a block header and the size rounding
// on every one. The store packs them instead (PackedBlockStore) into chunks of
// kChunkSize bytes; a chunk goes back to the memory manager with its last
// block.
//
// Process-wide, constant-initialised and kept until exit (forms may be freed
// by the last static destructors). Any thread.

#include <cstdint>

class QRNKeptRecordStore {
 public:
  // Bytes of one chunk; the largest block the store packs is a sixteenth of it.
  static constexpr uint32_t kChunkSize = 1u << 20;
  static constexpr uint32_t kLargestBlock = kChunkSize / 16;
  static constexpr uint32_t kLargestAlignment = 16;

  // A block of size bytes (1 to kLargestBlock) aligned to alignment (a power
  // of two up to kLargestAlignment; below 4 means 4), or null: for a size or
  // alignment outside those ranges, or when the memory manager has no chunk
  // left. The caller keeps a null answer's bytes elsewhere.
  static void* Allocate(uint32_t size, uint32_t alignment);
  // Frees a block the store gave; null does nothing. A pointer the store did
  // not give is reported ("Block not in the kept record store.") and ignored.
  static void Free(void* block);
  // Frees the block when the store gave it and answers true; false (nothing
  // done, nothing reported) for any other pointer.
  static bool FreeIfStored(void* block);

  // For inspection: the chunks held and the live blocks in them.
  static uint32_t GetChunkCount();
  static uint32_t GetBlockCount();
};
