#pragma once
// QXTObjectArena: objects of one type taken one at a time from pages of
// kPageBytes bytes (at least one object a page), never moved while the arena
// holds them, visited in allocation order and destroyed together by Clear.
// Clear keeps the pages for reuse unless asked to free them. Not thread safe:
// one thread owns an arena.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "QXCore/QXAssert.h"

template <class T, uint32_t kPageBytes = 512>
class QXTObjectArena {
 public:
  static constexpr uint32_t kObjectsPerPage = sizeof(T) >= kPageBytes ? 1u : uint32_t(kPageBytes / sizeof(T));

  QXTObjectArena() = default;
  ~QXTObjectArena() { Clear(true); }
  QXTObjectArena(const QXTObjectArena&) = delete;
  QXTObjectArena& operator=(const QXTObjectArena&) = delete;

  // A new object made from arguments; the arena owns it until Clear.
  template <class... Arguments>
  T* Allocate(Arguments&&... arguments) {
    if (m_usedPages == 0 || m_pages[m_usedPages - 1]->m_used == kObjectsPerPage) {
      if (m_usedPages == m_pages.size()) m_pages.push_back(std::make_unique<Page>());
      ++m_usedPages;
    }
    Page& page = *m_pages[m_usedPages - 1];
    T* object = new (page.Slot(page.m_used)) T(std::forward<Arguments>(arguments)...);
    ++page.m_used;
    ++m_count;
    return object;
  }
  uint32_t GetCount() const { return m_count; }
  // Calls visit(object) for every object in allocation order.
  template <class Visit>
  void ForEach(Visit visit) {
    for (size_t p = 0; p < m_usedPages; ++p)
      for (uint32_t i = 0; i < m_pages[p]->m_used; ++i) visit(*m_pages[p]->Object(i));
  }
  // Destroys every object; free releases the pages too. Reports "Object
  // count is out of sync." when the pages hold another number of objects
  // than were allocated.
  void Clear(bool free) {
    uint32_t held = 0;
    for (size_t p = 0; p < m_usedPages; ++p) {
      Page& page = *m_pages[p];
      for (uint32_t i = 0; i < page.m_used; ++i) page.Object(i)->~T();
      held += page.m_used;
      page.m_used = 0;
    }
    if (held != m_count) QX_REPORT("Object count is out of sync.");
    m_count = 0;
    m_usedPages = 0;
    if (free) m_pages.clear();
  }
  // Pages held, in use or kept for reuse.
  size_t GetPageCount() const { return m_pages.size(); }

 private:
  struct Page {
    alignas(T) unsigned char m_bytes[kObjectsPerPage * sizeof(T)];
    uint32_t m_used = 0;
    void* Slot(uint32_t index) { return m_bytes + size_t(index) * sizeof(T); }
    T* Object(uint32_t index) { return std::launder(reinterpret_cast<T*>(Slot(index))); }
  };
  std::vector<std::unique_ptr<Page>> m_pages;
  size_t m_usedPages = 0;
  uint32_t m_count = 0;
};
