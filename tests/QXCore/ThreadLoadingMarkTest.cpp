// The thread's mark of the reference whose 3D it loads in the background.

#include "QXCore/Memory/ThreadLocalRecord.h"

#include <gtest/gtest.h>

#include <thread>

// The two addresses are only compared, so made-up values serve as long as nothing follows them.
TEST(ThreadLoadingMark, IsNullOnANewThreadAndBelongsToThatThreadOnly) {
  auto* reference = reinterpret_cast<QRNObjectREFR*>(uintptr_t(0x1000));
  auto* root = reinterpret_cast<NiAVObject*>(uintptr_t(0x2000));
  bool nullAtStart = false;
  bool setHere = false;
  std::thread loader([&] {
    // The record is fetched inside the new thread because Get() answers for the calling thread.
    // The results leave through two bools, which the main thread reads only after join(), so the
    // accesses cannot race.
    const ThreadLocalRecord& record = ThreadLocalRecord::Get();
    nullAtStart = record.m_loadingReference == nullptr && record.m_loading3DRoot == nullptr;
    SetCurrentLoadingReference(reference, root);
    setHere = record.m_loadingReference == reference && record.m_loading3DRoot == root;
    SetCurrentLoadingReference(nullptr, nullptr);
  });
  loader.join();
  EXPECT_TRUE(nullAtStart);
  EXPECT_TRUE(setHere);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loadingReference, nullptr);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loading3DRoot, nullptr);
}
