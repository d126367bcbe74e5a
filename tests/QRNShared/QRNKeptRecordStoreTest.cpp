/*
 * Checks a store that cuts small blocks out of larger chunks and counts both. Blocks are
 * allocated, filled and freed out of order, then refused requests and foreign pointers are tried,
 * and lastly forms made by their factories are followed through the same counters. The counters
 * are shared by the whole process, so tests compare them with values taken at their start or
 * before the step they check.
 */
#include "QRNShared/QRNForms/QRNKeptRecordStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/FormsTestSupport.h"
#include "QXCore/Memory/MemoryManager.h"

// The sanitizer builds pack nothing (every block is a system block there).
#if !QX_MEMORY_SYSTEM_ALLOCATOR

TEST(QRNKeptRecordStore, BlocksArePackedAsAlignedAndAFullChunkGoesBackWithItsLastBlock) {
  const uint32_t chunksBefore = QRNKeptRecordStore::GetChunkCount();
  const uint32_t blocksBefore = QRNKeptRecordStore::GetBlockCount();
  // Sizes that are no multiple of the alignment, and more than one chunk of them.
  struct Block {
    uint8_t* data;
    uint32_t size;
    uint32_t alignment;
  };
  std::vector<Block> blocks;
  uint64_t total = 0;
  // Only requested bytes are added up, not padding, so the loop ends after at least three chunks'
  // worth of data.
  for (uint32_t i = 0; total < 3ull * QRNKeptRecordStore::kChunkSize; ++i) {
    // Sizes run from 1 to 300 in a mixed order: i = 0 gives 1, i = 1 gives 38 and i = 9 gives 34.
    const uint32_t size = 1 + (i * 37) % 300;
    const uint32_t alignment = i % 3 == 0 ? 16 : 4;
    auto* data = static_cast<uint8_t*>(QRNKeptRecordStore::Allocate(size, alignment));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignment, 0u);
    // Fills the whole block with its own index, so a neighbour that overlaps it shows up in the
    // later read.
    std::memset(data, int(i & 0xFF), size);
    blocks.push_back({data, size, alignment});
    total += size;
  }
  EXPECT_GE(QRNKeptRecordStore::GetChunkCount(), chunksBefore + 3);
  EXPECT_EQ(QRNKeptRecordStore::GetBlockCount(), blocksBefore + blocks.size());
  // No block overwrote another.
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (uint32_t b = 0; b < blocks[i].size; ++b) ASSERT_EQ(blocks[i].data[b], uint8_t(i & 0xFF)) << i;
  }
  // Freed in another order than made: every full chunk is given back.
  for (size_t i = 0; i < blocks.size(); i += 2) QRNKeptRecordStore::Free(blocks[i].data);
  for (size_t i = 1; i < blocks.size(); i += 2) QRNKeptRecordStore::Free(blocks[i].data);
  EXPECT_EQ(QRNKeptRecordStore::GetBlockCount(), blocksBefore);
  EXPECT_LE(QRNKeptRecordStore::GetChunkCount(), chunksBefore + 1);  // the chunk blocks are cut from stays
}

#endif

TEST(QRNKeptRecordStore, SizesItCannotPackAndForeignPointersAreRefused) {
  FatalCapture capture;
  EXPECT_EQ(QRNKeptRecordStore::Allocate(0, 4), nullptr);
  EXPECT_EQ(QRNKeptRecordStore::Allocate(QRNKeptRecordStore::kLargestBlock + 1, 4), nullptr);
  // An alignment of 16 is accepted in the test above; 32 is refused even for a small size.
  EXPECT_EQ(QRNKeptRecordStore::Allocate(16, 32), nullptr);
  const uint32_t blocks = QRNKeptRecordStore::GetBlockCount();
  auto foreign = std::make_unique<uint8_t[]>(64);
  // FreeIfStored answers false for a foreign pointer and reports nothing, while Free reports it.
  // Null is ignored by Free without a report.
  EXPECT_FALSE(QRNKeptRecordStore::FreeIfStored(foreign.get()));
  EXPECT_TRUE(capture.m_reports.empty());
  QRNKeptRecordStore::Free(foreign.get());
  EXPECT_EQ(capture.m_reports.size(), 1u);
  QRNKeptRecordStore::Free(nullptr);
  EXPECT_EQ(capture.m_reports.size(), 1u);
  EXPECT_EQ(QRNKeptRecordStore::GetBlockCount(), blocks);
}

#if !QX_MEMORY_SYSTEM_ALLOCATOR
TEST(QRNKeptRecordStore, FormsKeptAsReadLiveInTheStoreUntilDeleted) {
  const uint32_t blocks = QRNKeptRecordStore::GetBlockCount();
  KeptBoundObjectFactoryScope keptBoundObjects;
  PlaceholderFactoryScope keptShots(kFormTypeCAMS);
  PlaceholderFactoryScope keptPaths(kFormTypeCPTH);
  std::vector<std::unique_ptr<QRNForm>> forms;
  for (uint8_t type : {kFormTypeCAMS, kFormTypeCPTH, kFormTypeASPC}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    ASSERT_NE(factory, nullptr);
    for (int i = 0; i < 100; ++i) forms.emplace_back(factory->Create());
  }
  for (const auto& form : forms) {
    // Acoustic spaces are bound objects kept as read here.
    const bool kept = dynamic_cast<QRNPlaceholderForm*>(form.get()) != nullptr ||
                      dynamic_cast<QRNKeptBoundObject*>(form.get()) != nullptr;
    ASSERT_TRUE(kept);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(form.get()) % alignof(QRNKeptBoundObject), 0u);
  }
  // Three types with 100 forms each take exactly one block per form, 300 in all.
  EXPECT_EQ(QRNKeptRecordStore::GetBlockCount(), blocks + forms.size());
  // The forms are deleted through QRNForm pointers, and their blocks must still find their way
  // back to the store.
  forms.clear();
  EXPECT_EQ(QRNKeptRecordStore::GetBlockCount(), blocks);
}
#endif
