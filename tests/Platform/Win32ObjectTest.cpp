/*
 * Checks that a handle alone keeps its registered object alive, and that closing it destroys the
 * object and makes the handle invalid.
 */
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

#include <gtest/gtest.h>

namespace {

// Reports its own destruction through the pointer, so the flag must outlive the probe.
struct Probe : Win32Internal::KernelObject {
  explicit Probe(bool* destroyed) : m_destroyed(destroyed) {}
  ~Probe() override { *m_destroyed = true; }
  bool* m_destroyed;
};

TEST(Win32Object, HandlesNameObjectsUntilClosed) {
  bool destroyed = false;
  HANDLE h = Win32Internal::RegisterObject(std::make_shared<Probe>(&destroyed));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(Win32Internal::LookupObjectAs<Probe>(h), nullptr);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Win32Internal::LookupObject(h), nullptr);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

}  // namespace
