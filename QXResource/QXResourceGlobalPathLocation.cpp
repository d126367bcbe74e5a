#include "QXResource/QXResourceGlobalPathLocation.h"

#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceID.h"

#include <cstring>

#define QX_GLOBAL_PATH_FILE "QXResource\\QXResourceGlobalPathLocation"

namespace QXResource {

namespace {

constexpr size_t kMaxPath = 260;

uintptr_t Identity(const QXFixedString& text) { return reinterpret_cast<uintptr_t>(text.c_str()); }

}  // namespace

GlobalPathLocation::GlobalPathLocation(Location* root) : m_root(root) {}

GlobalPathLocation::~GlobalPathLocation() { m_globalPaths.Clear(true); }

void GlobalPathLocation::AddGlobalPath(const char* folder) {
  QXFixedString normalised;
  NormaliseFolderName(normalised, folder);
  // Binary search by the interned string's identity.
  uint32_t low = 0;
  uint32_t high = m_globalPaths.GetSize();
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    const uintptr_t at = Identity(m_globalPaths[middle]);
    if (at == Identity(normalised)) {
      return;
    }
    if (at < Identity(normalised)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  m_globalPaths.InsertAt(low, normalised);
}

template <class Ask>
uint32_t GlobalPathLocation::AskWithPaths(const char* name, Ask ask) {
  if (m_root == nullptr) {
    ReportAssertionFailure(QX_GLOBAL_PATH_FILE, __LINE__, "can't use global paths without root location!");
    return kResultFailed;
  }
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  const size_t nameLength = std::strlen(name);
  for (uint32_t i = 0; i < m_globalPaths.GetSize(); ++i) {
    const QXFixedString& path = m_globalPaths[i];
    const size_t pathLength = path.GetLength();
    if (pathLength + nameLength >= kMaxPath) {
      continue;
    }
    char combined[kMaxPath];
    std::memcpy(combined, path.c_str(), pathLength);
    std::memcpy(combined + pathLength, name, nameLength + 1);
    if (ask(combined) == kResultSuccess) {
      return kResultSuccess;
    }
  }
  return ask(name);
}

uint32_t GlobalPathLocation::CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) {
  return AskWithPaths(name, [&](const char* path) { return m_root->CreateStream(path, out, outLocation, flags); });
}

uint32_t GlobalPathLocation::CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation,
                                               uint8_t flags) {
  return AskWithPaths(name,
                      [&](const char* path) { return m_root->CreateAsyncStream(path, out, outLocation, flags); });
}

uint32_t GlobalPathLocation::TraversePrefix(const char* prefix, LocationTraverser& traverser) {
  return AskWithPaths(prefix, [&](const char* path) { return m_root->TraversePrefix(path, traverser); });
}

uint32_t GlobalPathLocation::GetInfoWithLocation(const char* name, Info& info, Location** outLocation) {
  return AskWithPaths(name, [&](const char* path) { return m_root->GetInfoWithLocation(path, info, outLocation); });
}

uint32_t GlobalPathLocation::GetInfo(const char* name, Info& info) {
  return AskWithPaths(name, [&](const char* path) { return m_root->GetInfo(path, info); });
}

uint32_t GlobalPathLocation::Delete(const char* name) {
  return AskWithPaths(name, [&](const char* path) { return m_root->Delete(path); });
}

}  // namespace QXResource
