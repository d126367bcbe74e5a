// The kit's allocator over the memory manager, and the kit's services.

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXNiAllocator.h"
#include "QXMain/QXNiKitServices.h"
#include "QXSystem/QXFixedString.h"

namespace {

// Stops at the first byte that is not zero. A size of zero gives true without reading the block,
// so the tests pass the full size they asked for.
bool IsZero(const void* block, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(QXNiAllocator, AnAlignedRequestGivesAnAlignedZeroFilledBlockAndFreesOnTheAlignedPath) {
  // The capture has to exist before the first allocator call, because the empty list checked at
  // the end speaks only for calls made while it was listening.
  AssertionCapture capture;
  QXNiAllocator allocator;
  size_t size = 200;
  size_t alignment = 16;
  void* block = allocator.Allocate(size, alignment, NI_ALIGNEDMALLOC, false, __FILE__, __LINE__, __func__);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  EXPECT_TRUE(IsZero(block, 200));
  // The free kind pairs with the allocation kind above, and the size handed back is the one
  // requested.
  allocator.Deallocate(block, NI_ALIGNEDFREE, 200);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(QXNiAllocator, AnUnalignedRequestIgnoresTheAlignmentAndReallocateKeepsTheBytes) {
  AssertionCapture capture;
  QXNiAllocator allocator;
  size_t size = 64;
  size_t alignment = 4096;  // ignored for NI_MALLOC
  auto* block = static_cast<uint8_t*>(allocator.Allocate(size, alignment, NI_MALLOC, false, nullptr, 0, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(IsZero(block, 64));
  // The marker is not zero on purpose. Fresh blocks come zero-filled, so a move that forgot to
  // copy would leave 0 here and be noticed.
  block[0] = 0x5A;
  size_t grown = 5000;
  // The old size, 64, travels with the call next to the new one, 5000. From here on only the
  // returned pointer is used and freed.
  auto* moved = static_cast<uint8_t*>(allocator.Reallocate(block, grown, alignment, NI_REALLOC, false, 64, nullptr,
                                                           0, nullptr));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved[0], 0x5A);
  allocator.Deallocate(moved, NI_FREE, 5000);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(QXNiAllocator, AnUnexpectedEventTypeIsReportedOnceAndStillServed) {
  QXNiAllocator allocator;
  AssertionCapture capture;
  size_t size = 32;
  size_t alignment = 16;
  void* block = allocator.Allocate(size, alignment, NI_UNKNOWN, false, nullptr, 0, nullptr);
  ASSERT_NE(block, nullptr);
  // The count adds up over the test, so each later step expects the previous total plus its own
  // report: 1, 2, 3, then 4.
  EXPECT_EQ(capture.Count("Unexpected event type"), 1);
  size = 48;
  block = allocator.Reallocate(block, size, alignment, NI_UNKNOWN, false, 32, nullptr, 0, nullptr);
  EXPECT_EQ(capture.Count("Unexpected event type"), 2);
  allocator.Deallocate(block, NI_UNKNOWN, 48);
  EXPECT_EQ(capture.Count("Unexpected event type"), 3);
  // The second family checks its own kinds: a first-family kind is unexpected there.
  void* external = allocator.AllocateExternal(size, alignment, NI_MALLOC, false, nullptr, 0, nullptr);
  EXPECT_EQ(capture.Count("Unexpected event type"), 4);
  allocator.DeallocateExternal(external, NI_EXTERNALFREE, 48);
  // The total stays at 4 because NI_EXTERNALFREE belongs to the second family.
  EXPECT_EQ(capture.Count("Unexpected event type"), 4);
  EXPECT_TRUE(allocator.VerifyAddress(nullptr));
  // Even null and the address of a local variable pass, so a true result does not tell that a
  // block came from this allocator.
  EXPECT_TRUE(allocator.VerifyAddress(&capture));
}

TEST(QXNiKitServices, KitNamesAreTheEnginesFixedStringsAndKitReportsReachTheAssertionReporter) {
  AssertionCapture capture;
  // Installed before the first NiFixedString is made. The inner block ends the strings' lives
  // before Uninstall runs.
  QXNiKitServices::Install();
  {
    QXFixedString engine("Bip01 Head");
    NiFixedString kit("BIP01 HEAD");
    // This compares addresses, not text: two spellings that differ in case must share one stored
    // string.
    EXPECT_EQ(kit.c_str(), engine.c_str());
    uint32_t before = engine.GetReferenceCount();
    {
      NiFixedString copy = kit;
      // The count is compared with an earlier reading rather than a fixed number, since the engine
      // string and the kit string already hold the entry.
      EXPECT_EQ(engine.GetReferenceCount(), before + 1);
    }
    EXPECT_EQ(engine.GetReferenceCount(), before);
    NiAssert::Report("Kit", 7, "kit report");
    EXPECT_EQ(capture.Count("kit report"), 1);
  }
  QXNiKitServices::Uninstall();
}

}  // namespace
