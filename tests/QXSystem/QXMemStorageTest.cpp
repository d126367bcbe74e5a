/*
 * Drives QXMemStorage over small blocks of fixed size. Seek, Read and Write give 0 on success and
 * 1 when refused, and a refused call leaves the position as it was. The last test deletes a
 * storage that still has a reference and catches the report through a temporary assertion handler.
 */
#include "QXSystem/QXMemStorage.h"

#include "QXCore/IAssertionHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(QXMemStorageTest, SeekAcceptsOnlyPositionsInsideTheBlockByOrigin) {
  uint8_t block[10] = {};
  const struct {
    uint32_t start;
    int32_t offset;
    uint32_t origin;
    uint32_t result;
    uint32_t position;
  } cases[] = {
      {0, 0, 0, 0, 0},  {0, 9, 0, 0, 9},  {3, 10, 0, 1, 3},  {3, -1, 0, 1, 3},   // begin: [0, size)
      {4, 5, 1, 0, 9},  {4, -4, 1, 0, 0}, {4, 6, 1, 1, 4},   {4, -5, 1, 1, 4},   // current
      {2, 0, 2, 0, 10}, {2, -9, 2, 0, 1}, {2, -10, 2, 1, 2}, {2, 1, 2, 1, 2},    // end
      {5, 3, 7, 0, 5},                                                           // unknown origin
  };
  // Each case runs on a fresh storage. Position 10, just past the block, is reached only from the
  // end with offset 0; from the end, -9 gives 1 while -10 is refused.
  for (const auto& c : cases) {
    QXMemStorage storage(block, sizeof(block));
    ASSERT_EQ(storage.Seek(static_cast<int32_t>(c.start), 0), c.start == 10 ? 1u : 0u);
    EXPECT_EQ(storage.Seek(c.offset, c.origin), c.result) << c.start << " " << c.offset << " " << c.origin;
    EXPECT_EQ(storage.GetPosition(), c.position) << c.start << " " << c.offset << " " << c.origin;
  }
}

TEST(QXMemStorageTest, TransfersThatPassTheSizeAreRefusedWholeAndTheStorageNeverGrows) {
  uint8_t block[6] = {};
  QXMemStorage storage(block, sizeof(block));
  EXPECT_EQ(storage.Write(4, "abcd"), 0u);
  EXPECT_EQ(storage.GetPosition(), 4u);
  // Two bytes are left at position 4, so three are refused whole; "ef" then fits exactly.
  EXPECT_EQ(storage.Write(3, "xyz"), 1u);
  EXPECT_EQ(storage.GetPosition(), 4u);
  EXPECT_EQ(storage.Write(2, "ef"), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 6), "abcdef");
  EXPECT_EQ(storage.GetSize(), 6u);

  ASSERT_EQ(storage.Seek(2, 0), 0u);
  // The zero fill shows that the refused read wrote nothing, and it terminates the four characters
  // read afterwards.
  char out[8] = {};
  EXPECT_EQ(storage.Read(5, out), 1u);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(storage.Read(4, out), 0u);
  EXPECT_STREQ(out, "cdef");
  EXPECT_EQ(storage.GetPosition(), 6u);
}

TEST(QXMemStorageTest, AllocatedStorageOwnsAScrapBlock) {
  QXMemStorageAllocated<QXMemStorageScrapAllocator> storage(16);
  ASSERT_NE(storage.GetData(), nullptr);
  EXPECT_EQ(storage.GetSize(), 16u);
  EXPECT_EQ(storage.Write(16, "0123456789abcdef"), 0u);
  EXPECT_EQ(std::memcmp(storage.GetData(), "0123456789abcdef", 16), 0);
}

namespace {
class CountingHandler : public IAssertionHandler {
 public:
  int ReportAssertion(const char* sourceFile, int line, const char* message) override {
    // A null message becomes "", since a std::string must not be built from a null pointer.
    m_last = std::string(sourceFile) + ":" + std::to_string(line) + ":" + (message ? message : "");
    return 0;
  }
  std::string m_last;
};
}  // namespace

TEST(QXMemStorageTest, DestroyingAReferencedStorageReportsABadRefcount) {
  CountingHandler handler;
  IAssertionHandler* previous = InstallAssertionHandler(&handler);
  uint8_t block[4];
  auto* storage = new QXMemStorage(block, sizeof(block));
  // Raises the count by hand, so that the delete meets a count that is not zero.
  ++*storage->GetRefCountWord();
  delete storage;
  // The handler is a local object, so it has to be removed before the test returns.
  RemoveAssertionHandler(&handler);
  if (previous) InstallAssertionHandler(previous);
  EXPECT_EQ(handler.m_last, "QXSystem\\QXTSmartPointer:429:Bad refcount");
}
