/*
 * Keeps a stream's reference count, its writable, open and mode bits and its user flags in one
 * atomic word, so that one can change without a lock and without disturbing the others. Open and
 * Close update the bits and then call DoOpen and DoClose, where derived classes do their work. The
 * rest supplies default answers for optional operations, a stream that transfers nothing, and the
 * mapping of engine file codes to results.
 */
#include "QXResource/QXResourceStream.h"

#include "QXSystem/QXFixedString.h"

#define QX_STREAM_FILE "QXResource\\QXResourceStream"

namespace QXResource {

StreamBase::StreamBase(bool writable) : m_referenceWord(writable ? kWritable : 0) {}

StreamBase::~StreamBase() = default;

uint32_t StreamBase::DoGetKey() { return 0; }

uint32_t StreamBase::DoGetInfo(Info&) { return kResultNotSupported; }

uint32_t StreamBase::IncRef() {
  uint32_t word = GetReferenceWord();
  for (;;) {
    if (word >= 0xFFFFF000u) {
      ReportAssertionFailure(QX_STREAM_FILE, __LINE__, "Bad refcount");
      return word & kRefMask;
    }
    // A failed exchange reloads word with the current value, so the next pass checks the limit
    // again.
    if (__atomic_compare_exchange_n(&m_referenceWord, &word, word + kRefUnit, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      // The count is returned in place, not shifted down: a single reference reads as kRefUnit,
      // not 1.
      return (word + kRefUnit) & kRefMask;
    }
  }
}

uint32_t StreamBase::DecRef() {
  uint32_t word = GetReferenceWord();
  for (;;) {
    if (word < kRefUnit) {
      ReportAssertionFailure(QX_STREAM_FILE, __LINE__, "Bad refcount");
      return kRefUnit;  // never "delete me": the count is already broken
    }
    if (__atomic_compare_exchange_n(&m_referenceWord, &word, word - kRefUnit, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      // Zero means the last reference is gone; deleting the object is left to the caller.
      return (word - kRefUnit) & kRefMask;
    }
  }
}

void StreamBase::SetOpenBits(uint32_t modeBits) {
  // Other bits in modeBits are dropped, so a caller cannot change the count or the user flags
  // through Open.
  __atomic_fetch_or(&m_referenceWord, kOpen | (modeBits & (kBuffered | kTemporaryMemory)), __ATOMIC_SEQ_CST);
}

void StreamBase::ClearOpenBits() { __atomic_fetch_and(&m_referenceWord, ~kOpenModeMask, __ATOMIC_SEQ_CST); }

uint32_t StreamBase::Open(uint32_t modeBits) {
  // The bits are set first so that DoOpen can already read the mode from the word.
  SetOpenBits(modeBits);
  return DoOpen();
}

void StreamBase::Close() {
  // The mode bits are gone by the time DoClose runs, so an override must judge what to release
  // from its own members.
  ClearOpenBits();
  DoClose();
}

void StreamBase::SetUserFlags(uint32_t mask) {
  if ((mask & ~kUserFlagMask) != 0) {
    ReportAssertionFailure(QX_STREAM_FILE, __LINE__, "User level flags overlap base flags.");
    mask &= kUserFlagMask;
  }
  uint32_t word = GetReferenceWord();
  while (!__atomic_compare_exchange_n(&m_referenceWord, &word, word | mask, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
}

void StreamBase::ClearUserFlags(uint32_t andMask) {
  // The argument names the bits to keep: to clear flag F, pass ~F. Bits outside the user range
  // that it would clear are reported and then kept.
  if ((~andMask & ~kUserFlagMask) != 0) {
    ReportAssertionFailure(QX_STREAM_FILE, __LINE__, "User level flags overlap base flags.");
    andMask |= ~kUserFlagMask;
  }
  uint32_t word = GetReferenceWord();
  while (!__atomic_compare_exchange_n(&m_referenceWord, &word, word & andMask, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
}

uint32_t Stream::DoSetEndOfStream() { return kResultNotSupported; }

uint32_t Stream::DoCreateAsync(AsyncStreamPtr&) { return kResultNotSupported; }

void NullStream::DoClone(StreamPtr& out) { out = new NullStream(IsWritable()); }

// Success with a count of 0 means that a caller looping until all bytes have arrived must also
// stop on 0.
uint32_t NullStream::DoRead(void*, uint64_t, uint64_t* read) {
  *read = 0;
  return kResultSuccess;
}

uint32_t NullStream::DoWrite(const void*, uint64_t, uint64_t* written) {
  *written = 0;
  return kResultSuccess;
}

uint32_t NullStream::DoSeek(int64_t, uint32_t, uint64_t* position) {
  *position = 0;
  return kResultSuccess;
}

void NullStream::DoGetName(QXFixedString& out) { out = ""; }

}  // namespace QXResource

namespace QXResource {

uint32_t MapFileCode(uint32_t fileCode) {
  switch (fileCode) {
    case 0:
      return kResultSuccess;
    case 2:
      return kResultNotFound;
    case 4:
      return kResultInvalidPath;
    default:
      return kResultFailed;
  }
}

}  // namespace QXResource
