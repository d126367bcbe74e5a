/*
 * Stores call stacks as chains in one entry array, sharing equal outer parts, and finds them again
 * through a hash table of packed 18-bit entry indices. Record hashes every suffix, looks for the
 * longest one already stored and appends the remaining frames from the outside in, entering each
 * new suffix in the table. GetStack follows a chain back from its index. Both work under the same
 * spin lock, and entries are not moved or removed, so an index stays valid for the recorder's
 * lifetime.
 */
#include "QXDiag/StackTraceRecorder.h"

#include "QXDiag/QXDiagMessages.h"

#include <cstring>

namespace {

constexpr const char* kSourceFile = "StackTraceRecorder";
constexpr uint64_t kHashMultiplier = 0xFDB97531ull;
constexpr size_t kSlotPadding = 4;

// Entry 0 holds 0 and so counts as a continuation to itself; loops that follow continuations must
// test for index 0 first or they would never end.
bool IsContinuation(uint64_t value) { return value < StackTraceRecorder::kEntryCount; }

}  // namespace

StackTraceRecorder::StackTraceRecorder()
    : m_entries(new uint64_t[kEntryCount]()), m_slots(new uint8_t[kSlotTableBytes + kSlotPadding]()) {}

StackTraceRecorder::~StackTraceRecorder() {
  delete[] m_entries;
  delete[] m_slots;
}

// Runs from the outermost frame inwards, so one pass yields the hash of every suffix, and equal
// outer parts hash alike whatever lies inside them.
void StackTraceRecorder::HashSuffixes(const uint64_t* frames, uint32_t count, uint32_t* hashes) {
  uint64_t hash = 0;
  for (uint32_t i = count; i-- > 0;) {
    uint64_t product = (hash + frames[i]) * kHashMultiplier;
    hash = (product & 0xFFFFFFFFull) + (product >> 32);
    hashes[i] = static_cast<uint32_t>(hash);
  }
}

// Slot 5 starts at bit 90: byte 11, shift 2. Shift and value take at most 6 + 18 = 24 bits, so
// four bytes suffice. The last slot starts in byte 589,821 and its read reaches byte 589,824, one
// past the table, hence the padding.
uint32_t StackTraceRecorder::GetSlot(uint32_t slot) const {
  size_t bit = static_cast<size_t>(slot) * kSlotBits;
  const uint8_t* bytes = m_slots + bit / 8;
  uint32_t word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return (word >> (bit % 8)) & kIndexMask;
}

void StackTraceRecorder::SetSlot(uint32_t slot, uint32_t value) {
  size_t bit = static_cast<size_t>(slot) * kSlotBits;
  uint8_t* bytes = m_slots + bit / 8;
  uint32_t shift = static_cast<uint32_t>(bit % 8);
  uint32_t word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  // Clears just this slot's bits, since the word also holds parts of neighbouring slots.
  word = (word & ~(kIndexMask << shift)) | ((value & kIndexMask) << shift);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

bool StackTraceRecorder::ChainEquals(uint32_t index, const uint64_t* frames, uint32_t count) const {
  uint32_t frame = 0;
  // Every step either moves down or jumps to a lower index, so the walk ends.
  for (;;) {
    while (index != 0 && IsContinuation(m_entries[index])) index = static_cast<uint32_t>(m_entries[index]);
    // The chain must end along with the frames; otherwise a longer stack that merely begins with
    // them would match.
    if (frame == count) return index == 0;
    if (index == 0 || m_entries[index] != frames[frame]) return false;
    ++frame;
    --index;
  }
}

uint32_t StackTraceRecorder::FindSuffix(uint32_t hash, const uint64_t* frames, uint32_t count) const {
  // An odd step visits every slot before repeating, as the slot count is a power of two. Hash
  // 0x60005 starts at slot 0x20005 and steps by 3.
  uint32_t step = (hash >> 17) | 1;
  uint32_t slot = hash & kIndexMask;
  for (uint32_t probe = 0; probe < kSlotCount; ++probe, slot = (slot + step) & kIndexMask) {
    uint32_t value = GetSlot(slot);
    // Slots are never emptied, so a free one proves that the suffix was not inserted further
    // along.
    if (value == 0) return 0;
    if (ChainEquals(value, frames, count)) return value;
  }
  return 0;
}

// Must probe in the same sequence as FindSuffix, or the entry would not be found again.
void StackTraceRecorder::InsertSlot(uint32_t hash, uint32_t index) {
  uint32_t step = (hash >> 17) | 1;
  uint32_t slot = hash & kIndexMask;
  for (uint32_t probe = 0; probe < kSlotCount; ++probe, slot = (slot + step) & kIndexMask) {
    if (GetSlot(slot) == 0) {
      SetSlot(slot, index);
      return;
    }
  }
}

uint32_t StackTraceRecorder::Record(const uint64_t* frames, uint32_t count) {
  if (!frames || count == 0 || count > kMaxFrames) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (IsContinuation(frames[i])) {
      // Such a frame would read back as a continuation: it is not stored.
      ReportAssertionFailure(kSourceFile, 137,
                             "Our stack traces cover an unexpected address range that overlaps with continuation "
                             "indices.");
      return 0;
    }
  }
  uint32_t hashes[kMaxFrames];
  HashSuffixes(frames, count, hashes);

  bool outOfSpace = false;
  uint32_t answer = 0;
  {
    // Search and append share one lock, so two threads cannot claim the same entry or store a
    // suffix twice.
    QXSpinLockGuard guard(&m_lock);
    // The longest stored suffix: frames[first..count-1] at entry match.
    uint32_t first = 0;
    uint32_t match = 0;
    for (; first < count; ++first) {
      match = FindSuffix(hashes[first], frames + first, count - first);
      if (match != 0) break;
    }
    if (first == 0) {
      // Needs room for a continuation and at least one frame.
      answer = match;
    } else if (kEntryCount - m_used < 2) {
      outOfSpace = true;
      answer = match;
    } else {
      // A continuation is needed unless the match is the newest entry. Storing A, B, C (A
      // innermost) fills entries 1 to 3 with C, B, A and returns 3. D, B, C then matches entry 2,
      // so entry 4 becomes 2, entry 5 becomes D, and 5 is returned.
      if (match != m_used - 1) {
        if (match > kIndexMask) ReportAssertionFailure(kSourceFile, 142, "Continuation index out of range.");
        m_entries[m_used++] = match;
      }
      answer = m_used - 1;
      for (uint32_t j = first; j-- > 0;) {
        if (m_used >= kEntryCount) {
          outOfSpace = true;
          break;
        }
        m_entries[m_used] = frames[j];
        InsertSlot(hashes[j], m_used);
        answer = m_used++;
      }
    }
  }
  // Reported after the lock is released. The answer then names just the outer part that was
  // stored, or 0.
  if (outOfSpace)
    QXDiagReportMemoryWarning("StackTraceRecorder is out of space. Increase uiStackRecordBitsSC to capture all data.");
  return answer;
}

uint32_t StackTraceRecorder::GetStack(uint32_t index, uint64_t* frames, uint32_t capacity) const {
  // An index not yet in use leads to a zeroed entry, which reads as a jump to 0 and gives no
  // frames.
  if (index >= kEntryCount || !frames) return 0;
  QXSpinLockGuard guard(const_cast<QXSpinLock*>(&m_lock));
  uint32_t copied = 0;
  while (copied < capacity) {
    while (index != 0 && IsContinuation(m_entries[index])) index = static_cast<uint32_t>(m_entries[index]);
    if (index == 0) break;
    frames[copied++] = m_entries[index--];
  }
  return copied;
}
