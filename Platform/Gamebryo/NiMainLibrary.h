#pragma once
// NiMainLibrary: start-up and shutdown of the kit's main library: registers
// (and removes) the block types of the kit's own classes with NiStream.
// The program's one block-type registration (QXStream::RegisterBlockTypes)
// starts it; both calls are idempotent.
//
// Folders above the kit (the studio's classes) add their block types to the
// library's list with InsertBlockType from that registration, before it starts
// the library, and shutdown work with AddShutdownFunction; the library
// registers and removes them together with its own names, so a restart
// registers them again.

#include <cstddef>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiStream.h"

class NiMainLibrary {
 public:
  static void Startup();
  static void Shutdown();
  static bool IsStarted();

  // Where an inserted block type goes in the registration order.
  enum class Place { FIRST, AFTER, LAST };
  // Adds a block type to the library's list: first, right after the name
  // `after` (last when that name is not in the list), or last. When the
  // library is already started the type is registered at once. Any thread.
  static void InsertBlockType(const char* blockType, NiStream::CreateFunction function, Place place,
                              const char* after = nullptr);
  // One entry of a table of block types.
  struct BlockType {
    const char* m_name;
    NiStream::CreateFunction m_create;
  };
  // Adds each block type of a table right after the kit's last own name,
  // which is in the list from the start, so the order of static initialisers
  // does not matter (the list's first and last places belong to other block
  // types). Always true.
  static bool InsertBlockTypesAfterKitNames(const BlockType* types, size_t count);
  // Runs at every shutdown, after the library's names are removed (releases static data).
  static void AddShutdownFunction(void (*function)());
  // The library's block-type names in registration order (for checks).
  static void GetBlockTypeNames(std::vector<const char*>& names);

  // Process-wide queue of pending releases, so that the last release of a
  // scene object a worker thread drops happens at the next flush instead.
  // An object held only by the caller and the argument (count at most 2) is
  // queued with a reference of its own; while a flush runs nothing is queued.
  // The queue's lock is recursive for its owner, so a destructor run by a
  // flush may queue again.
  static void QueueObjectRelease(NiPointer<NiRefObject> object);
  // Releases every queued reference (objects whose count reaches 0 are
  // deleted) and empties the queue. With tryOnly, a thread that does not hold
  // the queue's lock tries it once and returns at once when it is busy; the
  // next flush releases the objects.
  static void FlushQueuedReleases(bool tryOnly);
  // Number of queued references (for checks).
  static size_t GetQueuedReleaseCount();
};
