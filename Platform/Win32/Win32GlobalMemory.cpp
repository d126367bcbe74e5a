// Global memory blocks: each handle is a block record known to the layer.

#include "Platform/Win32/Win32Memory.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "Platform/Win32/Win32.h"

namespace {

// Hands out heap buffers behind handles and keeps a process-wide set of the live records.
// GlobalAlloc enters a record in the set, Known looks a handle up before it is followed, and
// GlobalFree takes it out again. An unknown handle sets ERROR_INVALID_HANDLE, except in
// GlobalSize, which just answers 0.
struct GlobalBlock {
  SIZE_T size = 0;
  unsigned char* bytes = nullptr;
};

std::mutex g_blockLock;
std::set<GlobalBlock*>& Blocks() {
  static std::set<GlobalBlock*> blocks;
  return blocks;
}

GlobalBlock* Known(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(g_blockLock);
  GlobalBlock* block = static_cast<GlobalBlock*>(memory);
  return Blocks().count(block) != 0 ? block : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  GlobalBlock* block = new (std::nothrow) GlobalBlock;
  // A request for 0 bytes still gets a 1-byte buffer, so GlobalLock has a non-null pointer to
  // return, while size stays 0.
  unsigned char* data = block != nullptr ? new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes] : nullptr;
  if (data == nullptr) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) != 0) std::memset(data, 0, bytes);
  block->size = bytes;
  block->bytes = data;
  std::lock_guard<std::mutex> guard(g_blockLock);
  Blocks().insert(block);
  return block;
}

LPVOID GlobalLock(HGLOBAL memory) {
  GlobalBlock* block = Known(memory);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return block->bytes;
}

// Locks are not counted: every unlock leaves the block unlocked (FALSE, as for the last unlock).
BOOL GlobalUnlock(HGLOBAL memory) {
  if (Known(memory) == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  GlobalBlock* block = Known(memory);
  return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  GlobalBlock* block = static_cast<GlobalBlock*>(memory);
  {
    std::lock_guard<std::mutex> guard(g_blockLock);
    // Erasing under the lock decides which caller frees: a second GlobalFree of the same handle
    // erases nothing and gets the handle back as failure.
    if (Blocks().erase(block) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return memory;
    }
  }
  delete[] block->bytes;
  delete block;
  return nullptr;
}
