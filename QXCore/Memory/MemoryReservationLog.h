#pragma once
// Process-wide record of the address ranges that memory stores reserve from
// the system: up to 512 entries {name, address, size} in the order they were
// made. For inspection only; guarded by a QXSpinLock.

#include <cstddef>

// Adds an entry (name null: "Unknown"; cut to 31 characters); reports
// "Exceeded logging limitation for platform reserve allocations." when 512
// entries are logged and adds nothing.
void LogMemoryReservation(const char* name, const void* address, size_t size);
// Removes the first entry with that address; nothing when there is none.
void ForgetMemoryReservation(const void* address);

struct MemoryReservationEntry {
  char m_name[32];
  const void* m_address;
  size_t m_size;
};
// Number of entries, and a copy of entry index (false beyond the count).
int GetMemoryReservationCount();
bool GetMemoryReservation(int index, MemoryReservationEntry* entry);
