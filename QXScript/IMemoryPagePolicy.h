#pragma once
// QXScript::IMemoryPagePolicy: where script stacks get the pages that hold
// their frames. A page is one heap block, a u32 size and then size bytes
// zeroed, the data starting 8 bytes in so that frames and values laid there
// are aligned for their pointers; it travels in a PagePointer, which frees its block on reset and
// expects the policy to have disposed of it first (size word 0). Stacks on
// several worker threads call one policy at once.

#include <cstdint>

namespace QXScript {

enum class AllocationStatus : uint32_t { Success = 0, Failed = 1, OutOfMemory = 2 };

class PagePointer {
 public:
  PagePointer() = default;
  PagePointer(const PagePointer&) = delete;
  PagePointer& operator=(const PagePointer&) = delete;
  // Reports "Attempted to destroy a VM memory page without properly disposing
  // of it first" when the page's size word is not 0, and frees it anyway.
  ~PagePointer() { Reset(); }
  // Frees the held page (with the check above) and takes page (may be null).
  void Reset(uint8_t* page = nullptr);
  // Gives the page up without freeing it.
  uint8_t* Release();
  uint8_t* Get() const { return m_page; }
  bool IsEmpty() const { return m_page == nullptr; }
  // The page's size word and its data.
  uint32_t GetSize() const;
  uint8_t* GetData() const { return m_page != nullptr ? m_page + kDataOffset : nullptr; }
  // Where the data starts in the block: the size word and 4 bytes of padding.
  static constexpr uint32_t kDataOffset = 8;

 private:
  uint8_t* m_page = nullptr;
};

class IMemoryPagePolicy {
 public:
  virtual ~IMemoryPagePolicy() = default;
  virtual uint32_t GetMaxPageSize() const = 0;
  // A page of at least size bytes in page (what it held is disposed of
  // first); kind 1 may exceed the memory limit.
  virtual AllocationStatus AllocatePage(uint32_t size, uint32_t kind, PagePointer& page) = 0;
  // The largest page the limit still allows, up to the maximum page size.
  virtual AllocationStatus GetLargestAvailablePage(PagePointer& page) = 0;
  // Gives the page back; page becomes empty.
  virtual void DisposePage(PagePointer& page) = 0;
};

}  // namespace QXScript
