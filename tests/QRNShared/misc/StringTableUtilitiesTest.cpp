#include "QRNShared/misc/StringTableUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "QXSystem/QXFile.h"

namespace {

// A file in memory: reads hand out its bytes, writes append to them.
class MemoryFile : public QXFile {
 public:
  // Reading starts at the first of these bytes; a write lengthens the string and leaves the read
  // position alone.
  explicit MemoryFile(std::string bytes = "") : m_bytes(std::move(bytes)) {}
  uint32_t Read(void* buffer, uint32_t count) override {
    ++m_reads;
    // The position grows only by what was taken, so it never passes the size and this subtraction
    // cannot wrap. At the end it gives 0 and the read returns 0.
    const uint32_t left = uint32_t(m_bytes.size() - m_position);
    const uint32_t take = std::min(left, count);
    std::copy_n(m_bytes.data() + m_position, take, static_cast<char*>(buffer));
    m_position += take;
    return take;
  }
  uint32_t Write(const void* buffer, uint32_t count) override {
    ++m_writes;
    m_bytes.append(static_cast<const char*>(buffer), count);
    return count;
  }
  std::string m_bytes;
  size_t m_position = 0;
  int m_reads = 0, m_writes = 0;
};

// The hooks are plain function pointers with no context argument, so the counters have to be
// static.
struct CheckInLockProbe {
  static inline int s_busyTries = 0;
  static inline int s_sleeps = 0;
  static inline uint32_t s_sleptMs = 0;
  static inline int s_takes = 0;
  // Counts down one per question: a start value of 3 answers true three times and false from then
  // on.
  static bool HeldByOther() { return s_busyTries-- > 0; }
  static bool Take() { return ++s_takes, true; }
  static void Sleep(uint32_t ms) { ++s_sleeps, s_sleptMs += ms; }
};

}  // namespace

// Hex digits count in either case. "00000001_1.wav" yields nothing because the eight characters
// before its dot are "000001_1", and "Topic 1A2B3.wav" fails the same way with "ic 1A2B3". Eight
// zeros or eight Fs are well-formed digits, yet they also come back as no identifier.
TEST(StringTableUtilities, TheIdentifierComesFromTheEightHexDigitsBeforeTheLastDot) {
  struct Case {
    const char* name;
    uint32_t expected;
  } const cases[] = {
      {nullptr, kNoStringIdentifier},          {"1234567", kNoStringIdentifier},
      {"0001A2B3.wav", 0x0001A2B3},           {"Voice_0001a2b3.fuz", 0x0001A2B3},
      {"0001A2B3", 0x0001A2B3},               {"abc.0001A2B3", 0x0001A2B3},
      {"x.y.0001A2B3.lip", 0x0001A2B3},        {"00000000.wav", kNoStringIdentifier},
      {"FFFFFFFF.wav", kNoStringIdentifier},   {"0001A2G3.wav", kNoStringIdentifier},
      {"Topic 1A2B3.wav", kNoStringIdentifier}, {"00000001_1.wav", kNoStringIdentifier},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIdentifierFromFileName(c.name), c.expected) << (c.name != nullptr ? c.name : "(null)");
  }
}

TEST(StringTableUtilities, AnIdentifierTagPrecedesTheTextAndIsCutToTheBuffer) {
  char text[64];
  FormatStringIdentifier(text, sizeof(text), 0x0001ABCD, "Hello");
  EXPECT_STREQ(text, "<ID=0001ABCD>Hello");
  // A null text is allowed and leaves the bare tag.
  FormatStringIdentifier(text, sizeof(text), 0xFFFFFFFF, nullptr);
  EXPECT_STREQ(text, "<ID=FFFFFFFF>");
  char small[8];
  FormatStringIdentifier(small, sizeof(small), 0x12, "Text");
  // Eight bytes hold seven characters and the terminator, so the cut falls inside the tag itself.
  EXPECT_STREQ(small, "<ID=000");
}

TEST(StringTableUtilities, EntriesAreFoundByBinarySearchOverAscendingIdentifiers) {
  struct Entry {
    uint32_t m_id;
    uint32_t m_offset;
  };
  // The last identifier would be negative as a signed number and break the ascending order, so the
  // search has to compare unsigned.
  const Entry entries[] = {{2, 0}, {5, 10}, {9, 20}, {0xFFFFFFF0, 30}};
  struct Case {
    // The misses cover an identifier below the first entry, one in the gap between 5 and 9, and
    // one above the last.
    uint32_t id;
    int32_t index;
  } const cases[] = {{2, 0}, {5, 1}, {9, 2}, {0xFFFFFFF0, 3}, {1, -1}, {6, -1}, {0xFFFFFFFF, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindStringEntry(entries, 4, c.id), c.index) << c.id;
  EXPECT_EQ(FindStringEntry(entries, 0, 2), kNoStringEntry);
  // A null pointer gives the compiler nothing to deduce the entry type from, so it is spelled out.
  EXPECT_EQ(FindStringEntry<Entry>(nullptr, 4, 2), kNoStringEntry);
}

// A full block does not reveal the end of the stream: 4096 bytes need a second read, which returns
// 0 and causes no write. With 4097 bytes the second read returns 1, which is short, so copying
// stops after two reads and two writes.
TEST(StringTableUtilities, StreamsCopyIn4096ByteBlocksUntilAShortRead) {
  struct Case {
    size_t size;
    int reads, writes;
  } const cases[] = {{0, 1, 0}, {10, 1, 1}, {4096, 2, 1}, {4097, 2, 2}, {8192, 3, 2}};
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = char(i * 7);
    MemoryFile source(bytes);
    MemoryFile destination;
    EXPECT_EQ(CopyStream(source, destination), c.size);
    EXPECT_EQ(destination.m_bytes, bytes) << c.size;
    EXPECT_EQ(source.m_reads, c.reads) << c.size;
    EXPECT_EQ(destination.m_writes, c.writes) << c.size;
  }
}

TEST(StringTableUtilities, AReadOnlyStreamRefusesAWrite) {
  QXFile readOnly("StringTableUtilitiesRead.bin", QXFile::kRead, 0, false);
  // Starts at a value no call here would report, so the 0 below shows that a refused write still
  // sets the count.
  uint32_t written = 99;
  EXPECT_EQ(WriteStream(&readOnly, "abc", 3, 0, &written), kStreamResultNotSupported);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(WriteStream(nullptr, "abc", 3, 0, &written), kStreamResultNotSupported);
  QXFile out("StringTableUtilitiesWrite.bin", QXFile::kWrite, 0, false);
  ASSERT_TRUE(out.IsGood());
  EXPECT_EQ(WriteStream(&out, "abcd", 4, 0, &written), kStreamResultOK);
  EXPECT_EQ(written, 4u);
  // Closed first, because removing a file that is still open is implementation-defined.
  out.Close();
  std::remove("StringTableUtilitiesWrite.bin");
}

TEST(StringTableUtilities, AddressesOrderByTheirDifference) {
  const int values[3] = {};
  EXPECT_LT(CompareAddresses(&values[0], &values[2]), 0);
  EXPECT_EQ(CompareAddresses(&values[1], &values[1]), 0);
  // The result is a distance in bytes, not in elements: two ints apart gives 8 where an int has
  // four bytes.
  EXPECT_EQ(CompareAddresses(&values[2], &values[0]), ptrdiff_t(2 * sizeof(int)));
}

// Each busy answer costs one sleep of 1000 ms. With 179 busy answers the 180th try finds the lock
// free and takes it; with 180 the wait gives up after 180 sleeps without trying to take it, and
// 500 ends the same way.
TEST(StringTableUtilities, TheCheckInLockIsTriedOnceASecondUpTo180Times) {
  const CheckInLockFunctions saved = GetCheckInLockFunctions();
  CheckInLockFunctions probe;
  probe.isHeldByOther = &CheckInLockProbe::HeldByOther;
  probe.tryTake = &CheckInLockProbe::Take;
  probe.sleep = &CheckInLockProbe::Sleep;
  SetCheckInLockFunctions(probe);
  struct Case {
    int busyTries;
    bool taken;
    int sleeps;
  } const cases[] = {{0, true, 0}, {3, true, 3}, {179, true, 179}, {180, false, 180}, {500, false, 180}};
  for (const Case& c : cases) {
    // The previous case leaves this below zero or partly used up, so it is set anew together with
    // the counters.
    CheckInLockProbe::s_busyTries = c.busyTries;
    CheckInLockProbe::s_sleeps = 0;
    CheckInLockProbe::s_sleptMs = 0;
    CheckInLockProbe::s_takes = 0;
    EXPECT_EQ(WaitForCheckInLock(), c.taken) << c.busyTries;
    EXPECT_EQ(CheckInLockProbe::s_sleeps, c.sleeps) << c.busyTries;
    EXPECT_EQ(CheckInLockProbe::s_sleptMs, uint32_t(c.sleeps) * 1000u) << c.busyTries;
    EXPECT_EQ(CheckInLockProbe::s_takes, c.taken ? 1 : 0) << c.busyTries;
  }
  SetCheckInLockFunctions(saved);
}
