/*
 * Formats and parses string identifiers, moves bytes between streams, orders addresses and waits
 * for the check-in lock. The one piece of state kept between calls is the set of lock functions: a
 * caller installs it first and WaitForCheckInLock reads it later. That wait either runs the retry
 * loop here over the installed functions or leaves the whole job to the pass services.
 */
#include "QRNShared/misc/StringTableUtilities.h"

#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QRNShared/misc/StringTable.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr uint32_t kCopyBlockSize = 4096;
constexpr uint32_t kCheckInLockTries = 180;
constexpr uint32_t kCheckInLockWait = 1000;  // ms

CheckInLockFunctions g_checkInLock;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void FormatStringIdentifier(char* out, uint32_t size, uint32_t identifier, const char* text) {
  if (out == nullptr || size == 0) return;
  char tag[16];
  FormatStringIDTag(tag, identifier);
  std::snprintf(out, size, "%s%s", tag, text != nullptr ? text : "");
}

uint32_t ParseIdentifierFromFileName(const char* name) {
  if (name == nullptr) return kNoStringIdentifier;
  const size_t length = std::strlen(name);
  if (length <= 7) return kNoStringIdentifier;
  const char* dot = std::strrchr(name, '.');
  // For "Book_0001A2B3.txt" the dot is at 13, so characters 5 to 12 are read and give 0x0001A2B3.
  const size_t end = dot != nullptr && size_t(dot - name) >= 8 ? size_t(dot - name) : length;
  uint32_t value = 0;
  for (size_t i = end - 8; i < end; ++i) {
    const int digit = HexDigit(name[i]);
    if (digit < 0) return kNoStringIdentifier;
    value = value << 4 | uint32_t(digit);
  }
  return value == 0 || value == 0xFFFFFFFFu ? kNoStringIdentifier : value;
}

uint64_t CopyStream(QXFile& source, QXFile& destination) {
  uint8_t block[kCopyBlockSize];
  uint64_t total = 0;
  uint32_t read = 0;
  // A source of 10000 bytes is read as 4096, 4096 and 1808, and the short read ends the loop. With
  // exactly 8192 bytes a third read of 0 is needed to see the end. The total counts what the
  // destination reports as written, not what was read.
  do {
    read = source.Read(block, kCopyBlockSize);
    if (read > kCopyBlockSize) break;  // a broken reader: nothing past the block
    if (read != 0) total += destination.Write(block, read);
  } while (read == kCopyBlockSize);
  return total;
}

uint32_t WriteStream(QXFile* stream, const void* data, uint32_t size, uint32_t /*flags*/, uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (stream == nullptr || stream->GetMode() == QXFile::kRead) return kStreamResultNotSupported;
  // Null data with a nonzero size writes nothing and so ends as a short write; size 0 is OK.
  const uint32_t count = size != 0 && data != nullptr ? stream->Write(data, size) : 0;
  if (written != nullptr) *written = count;
  return count == size ? kStreamResultOK : kStreamResultShortWrite;
}

ptrdiff_t CompareAddresses(const void* a, const void* b) {
  // Subtracting integers avoids pointer arithmetic between unrelated objects, which the language
  // leaves undefined.
  return ptrdiff_t(reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(b));
}

void SetCheckInLockFunctions(const CheckInLockFunctions& functions) { g_checkInLock = functions; }

const CheckInLockFunctions& GetCheckInLockFunctions() { return g_checkInLock; }

bool RetryCheckInLock(const std::function<bool()>& isHeldByOther, const std::function<bool()>& tryTake,
                      void (*sleep)(uint32_t milliseconds)) {
  for (uint32_t attempt = 0; attempt < kCheckInLockTries; ++attempt) {
    // A failed tryTake is final and is not retried; the loop waits only while somebody else holds
    // the lock.
    if (!isHeldByOther()) return tryTake();
    if (sleep != nullptr) {
      sleep(kCheckInLockWait);
    } else {
      // The wait also follows the last check, so a lock that stays held blocks the caller for 180
      // x 1000 ms, about three minutes.
      Sleep(kCheckInLockWait);
    }
  }
  return false;
}

bool WaitForCheckInLock() {
  if (g_checkInLock.isHeldByOther == nullptr || g_checkInLock.tryTake == nullptr) {
    CheckInPassServices* services = CheckInPassServices::Get();
    return services != nullptr && services->AcquireCheckInLockWithRetry();
  }
  return RetryCheckInLock(g_checkInLock.isHeldByOther, g_checkInLock.tryTake, g_checkInLock.sleep);
}
