/*
 * Exercises the stream base's reference word and user flags, the buffer window over a stream, and
 * the block pool that belongs to one thread at a time. RecordingStream serves bytes from memory
 * and logs each raw read, so the buffer tests can check how data was fetched as well as what
 * arrived. Misuse is provoked on purpose: CapturedReports collects the assertion texts, and the
 * calls under test must then go on with a harmless result. The pool test brackets its work with
 * Create and Destroy, because the pool is a singleton.
 */
#include "QXResource/QXResourceReadBuffer.h"
#include "QXResource/QXResourceStream.h"
#include "QXResource/QXResourceStreamBuffer.h"
#include "QXSystem/QXFixedString.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace QXResource;
using ResourceTest::CapturedReports;

namespace {

// A stream over bytes in memory that records every raw read.
class RecordingStream : public Stream {
 public:
  // The parameter has been moved into m_data by the time the body runs, so the size must come from
  // m_data and not from data.
  explicit RecordingStream(std::string data) : Stream(false), m_data(std::move(data)) {
    m_size = static_cast<uint32_t>(m_data.size());
  }
  uint32_t DoOpen() override { return kResultSuccess; }
  void DoClose() override {}
  // The clone copies the bytes but starts at position 0 with an empty log.
  void DoClone(StreamPtr& out) override { out = new RecordingStream(m_data); }
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override {
    // Logged before the count is clamped, so the log shows what was asked for: a request for 64
    // bytes on a 40-byte file is logged as 64.
    m_reads.push_back({m_position, count});
    *read = m_position < m_data.size() ? std::min<uint64_t>(count, m_data.size() - m_position) : 0;
    std::memcpy(buffer, m_data.data() + m_position, *read);
    m_position += *read;
    return kResultSuccess;
  }
  uint32_t DoWrite(const void*, uint64_t, uint64_t* written) override {
    *written = 0;
    return kResultNotSupported;
  }
  uint32_t DoSeek(int64_t offset, uint32_t, uint64_t* position) override {
    // The origin argument is ignored and the offset is taken as absolute. Nothing clamps it to the
    // size.
    m_position = static_cast<uint64_t>(offset);
    *position = m_position;
    return kResultSuccess;
  }
  void DoGetName(QXFixedString& out) override { out = ""; }

  std::string m_data;
  uint64_t m_position = 0;
  std::vector<std::pair<uint64_t, uint64_t>> m_reads;  // (position, count)
};

TEST(ResourceStream, ReferenceWordCountsInUnitsOf4096AndReportsBadCounts) {
  CapturedReports reports;
  NullStream stream(true);
  // The count sits above the low 12 bits, which hold flags, so one reference adds 0x1000 to the
  // word.
  EXPECT_EQ(stream.IncRef(), 0x1000u);
  EXPECT_EQ(stream.DecRef(), 0u);
  EXPECT_FALSE(reports.HasAssertion("Bad refcount"));
  EXPECT_NE(stream.DecRef(), 0u);  // already 0: reported, never "delete me"
  EXPECT_TRUE(reports.HasAssertion("Bad refcount"));
  reports.Clear();
  // Starting from 0, 0xFFFFF increments bring the word to 0xFFFFF000, the largest count 20 bits
  // can hold. This also relies on the refused DecRef above having left the count at 0.
  for (int i = 0; i < 0xFFFFF; ++i) {
    stream.IncRef();
  }
  EXPECT_FALSE(reports.HasAssertion("Bad refcount"));
  stream.IncRef();  // the word is 0xFFFFF000 or more now
  EXPECT_TRUE(reports.HasAssertion("Bad refcount"));
  // The refused increment leaves the count at its maximum; a wrap to 0 would make a live object
  // look unreferenced.
  EXPECT_EQ(stream.GetRefCount(), 0xFFFFFu);
}

TEST(ResourceStream, CloseClearsOnlyTheOpenModeBits) {
  CapturedReports reports;
  NullStream stream(true);
  stream.SetUserFlags(0x230);
  EXPECT_EQ(stream.Open(StreamBase::kBuffered | StreamBase::kTemporaryMemory), kResultSuccess);
  // All four low bits are set: the writable bit from the constructor, and three more from Open and
  // its two mode flags.
  EXPECT_EQ(stream.GetReferenceWord() & 0xF, 0xFu);
  stream.Close();
  // 0x231 is the user flags 0x230 plus bit 0, the writable bit, which belongs to the stream and
  // not to one opening of it.
  EXPECT_EQ(stream.GetReferenceWord() & 0xFFF, 0x231u);
  // 0x1001 touches bit 0, a base flag, and bit 12, the lowest bit of the count.
  stream.SetUserFlags(0x1001);
  EXPECT_TRUE(reports.HasAssertion("User level flags overlap base flags."));
  reports.Clear();
  // The argument is the mask of bits to keep: ~0x200 takes 0x200 out of 0x230 and leaves 0x030. A
  // mask that would drop a base bit, like ~0x1 below, is reported and the bit stays.
  stream.ClearUserFlags(~0x200u);
  EXPECT_FALSE(reports.HasAssertion("User level flags overlap base flags."));
  EXPECT_EQ(stream.GetUserFlags(), 0x030u);
  stream.ClearUserFlags(~0x1u);
  EXPECT_TRUE(reports.HasAssertion("User level flags overlap base flags."));
  EXPECT_TRUE(stream.IsWritable());
}

TEST(ResourceStream, NullStreamsReadNothingAndCloneTheirWritableBit) {
  StreamPtr stream(new NullStream(true));
  char byte = 0;
  // Starts at 5 so that the 0 expected below must have been written by DoRead.
  uint64_t moved = 5;
  EXPECT_EQ(stream->Open(), kResultSuccess);
  EXPECT_EQ(stream->DoRead(&byte, 1, &moved), kResultSuccess);
  EXPECT_EQ(moved, 0u);
  Info info;
  EXPECT_EQ(stream->DoGetInfo(info), kResultNotSupported);
  StreamPtr clone;
  stream->DoClone(clone);
  EXPECT_TRUE(clone->IsWritable());
  EXPECT_EQ(clone->GetRefCount(), 1u);
}

TEST(ResourceStreamBuffer, ASpanningReadCopiesTheTailReadsWholeBuffersDirectlyAndRefillsForTheRest) {
  const uint32_t size = 64;
  RecordingStream file(ResourceTest::Pattern(size * 6, 1));
  std::vector<uint8_t> data(size);
  StreamBuffer buffer;
  buffer.AttachStream(&file);
  buffer.SetData(data.data(), size, false);

  // 192 bytes from position 32 end at 224, in the middle of a window at both ends. That splits the
  // read into 32 bytes from the first window, 128 direct and 32 from the refill.
  std::string out(3 * size, '\0');
  uint64_t read = 0;
  ASSERT_EQ(buffer.Read(out.data(), 32, out.size(), &read), kResultSuccess);
  EXPECT_EQ(read, out.size());
  EXPECT_EQ(out, file.m_data.substr(32, out.size()));
  const std::vector<std::pair<uint64_t, uint64_t>> expected = {
      {0, size},          // the window holding position 32
      {size, 2 * size},   // two buffer sizes straight into the destination
      {3 * size, size},   // refill for the last 32 bytes
  };
  EXPECT_EQ(file.m_reads, expected);
  EXPECT_EQ(buffer.GetStart(), 3u * size);
  EXPECT_FALSE(buffer.IsLocked());

  // A read inside the current window touches no raw data.
  file.m_reads.clear();
  std::string small(8, '\0');
  // Position 192 + 40 = 232 lies in the window 192 to 256 that the spanning read left behind.
  ASSERT_EQ(buffer.Read(small.data(), 3 * size + 40, 8, &read), kResultSuccess);
  EXPECT_TRUE(file.m_reads.empty());
  EXPECT_EQ(small, file.m_data.substr(3 * size + 40, 8));
  // Past the end: nothing, no error.
  EXPECT_EQ(buffer.Read(small.data(), 6 * size + 1, 8, &read), kResultSuccess);
  EXPECT_EQ(read, 0u);
}

TEST(ResourceStreamBuffer, ReadingToTheEndOfAShortFileReadsItOnce) {
  const uint32_t size = 64;
  RecordingStream file(ResourceTest::Pattern(40, 2));
  std::vector<uint8_t> data(size);
  StreamBuffer buffer;
  buffer.AttachStream(&file);
  buffer.SetData(data.data(), size, false);
  std::string out(size, '\0');
  uint64_t read = 0;
  ASSERT_EQ(buffer.Read(out.data(), 0, out.size(), &read), kResultSuccess);
  EXPECT_EQ(read, 40u);
  EXPECT_EQ(out.substr(0, 40), file.m_data);
  ASSERT_EQ(buffer.Read(out.data(), 40, out.size(), &read), kResultSuccess);
  EXPECT_EQ(read, 0u);
  // The one raw read asked for 64 bytes and got 40. The read at position 40 then finds the end
  // without going back to the stream.
  const std::vector<std::pair<uint64_t, uint64_t>> expected = {{0, size}};
  EXPECT_EQ(file.m_reads, expected);
  // The same bytes again come from the window.
  ASSERT_EQ(buffer.Read(out.data(), 8, 16, &read), kResultSuccess);
  EXPECT_EQ(out.substr(0, 16), file.m_data.substr(8, 16));
  EXPECT_EQ(file.m_reads, expected);
}

TEST(ResourceStreamBuffer, LockingTwiceAndUnlockingUnlockedBuffersAreReported) {
  CapturedReports reports;
  RecordingStream file("abcdefgh");
  std::vector<uint8_t> data(4);
  StreamBuffer buffer;
  buffer.AttachStream(&file);
  buffer.SetData(data.data(), 4, false);
  uint32_t available = 0;
  // Windows start at multiples of the buffer size, so position 5 loads bytes 4 to 7 and leaves
  // three of them: f, g and h.
  const uint8_t* window = buffer.Lock(5, &available);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(available, 3u);
  EXPECT_EQ(*window, 'f');
  // The refused second lock does not count, so the first Unlock below releases the buffer and the
  // next one is reported.
  EXPECT_EQ(buffer.Lock(0, &available), nullptr);
  EXPECT_TRUE(reports.HasAssertion("Can't lock already locked buffer"));
  buffer.Unlock();
  buffer.Unlock();
  EXPECT_TRUE(reports.HasAssertion("Can't unlock an unlocked buffer"));
  EXPECT_EQ(buffer.Fill(), kResultFailed);
  EXPECT_TRUE(reports.HasAssertion("Can't fill an unlocked buffer"));
}

TEST(ResourceReadBuffer, BlocksPopOnlyWhenEveryLaterBlockIsFreed) {
  CapturedReports reports;
  QXResourceReadBuffer::Create();
  QXResourceReadBuffer* pool = QXResourceReadBuffer::GetSingleton();
  void* a = pool->Allocate(100);
  void* b = pool->Allocate(200);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
  EXPECT_TRUE(pool->Owns(a));
  int local = 0;
  EXPECT_FALSE(pool->Owns(&local));

  // A non-null start value, so the null checked below proves that Allocate refused the other
  // thread while this one held blocks.
  void* fromOtherThread = reinterpret_cast<void*>(1);
  std::thread([&] {
    fromOtherThread = pool->Allocate(16);
    pool->Free(a);
  }).join();
  EXPECT_EQ(fromOtherThread, nullptr);
  EXPECT_TRUE(reports.HasAssertion("Must deallocate within the same thread from which allocation occured"));

  uint8_t* const topWithBoth = pool->GetTop();
  // The other thread's Free was refused, so this is the first one to count. The block lies below b
  // and only gets marked; freeing b then pops both and brings the top back to the region's start.
  pool->Free(a);
  EXPECT_EQ(pool->GetTop(), topWithBoth);  // B is still live
  EXPECT_TRUE(pool->IsInUse());
  pool->Free(b);
  EXPECT_EQ(pool->GetTop(), pool->GetRegionStart());
  EXPECT_FALSE(pool->IsInUse());
  // Even an empty region cannot serve a request of its full size, and the failed call must leave
  // nothing marked as in use.
  EXPECT_EQ(pool->Allocate(QXResourceReadBuffer::kRegionSize), nullptr);
  EXPECT_FALSE(pool->IsInUse());
  QXResourceReadBuffer::Destroy();
}

}  // namespace
