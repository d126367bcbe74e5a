// Deleting a memory storage frees the storage object, never the caller's buffer.

#include "QXSystem/QXMemStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(QXMemStorageDeletion, DeletingThroughTheBaseLeavesTheCallersBufferAlone) {
  auto buffer = std::make_unique<char[]>(8);
  QXStorage* storage = new QXMemStorage(buffer.get(), 8);
  ASSERT_EQ(storage->Write(2, "ab"), 0u);
  delete storage;
  // The buffer is still the caller's (a freed one would be caught by the sanitizer build).
  buffer[2] = 'c';
  EXPECT_EQ(std::string(buffer.get(), 3), "abc");
  {
    QXMemStorage local(buffer.get(), 8);  // a local storage runs its destructor only
    EXPECT_EQ(local.GetData(), reinterpret_cast<uint8_t*>(buffer.get()));
  }
  EXPECT_EQ(buffer[0], 'a');
}
