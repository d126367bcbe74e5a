/*
 * Yields at most two candidates per lookup: the path as given, then the part after its last slash
 * or backslash. SetFilePath resets the counter that GetNextSearchPath advances. Create calls
 * whichever factory the shared atomic pointer holds at that moment.
 */
#include "Platform/Gamebryo/NiSearchPath.h"

#include <atomic>
#include <cstring>

namespace {

NiSearchPath* CreateKitSearchPath() { return new NiSearchPath; }

std::atomic<NiSearchPath::CreateFunction> g_createFunction{&CreateKitSearchPath};

bool CopyCandidate(const std::string& text, char* out) {
  // The size must stay below kMaxPath so the terminator fits: 259 characters pass, 260 do not.
  if (text.empty() || text.size() >= NiSearchPath::kMaxPath) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

void NiSearchPath::SetFilePath(const char* path) {
  m_path = path ? path : "";
  m_uiNextCandidate = 0;
}

bool NiSearchPath::GetNextSearchPath(char* out) {
  if (!out) return false;
  while (m_uiNextCandidate < 2) {
    // Advancing before the copy means a rejected candidate is passed over, not tried again.
    const uint32_t candidate = m_uiNextCandidate++;
    if (candidate == 0 && CopyCandidate(m_path, out)) return true;
    if (candidate == 1) {
      const size_t separator = m_path.find_last_of("\\/");
      if (separator != std::string::npos && CopyCandidate(m_path.substr(separator + 1), out)) return true;
    }
  }
  return false;
}

NiSearchPath* NiSearchPath::Create() { return g_createFunction.load()(); }

NiSearchPath::CreateFunction NiSearchPath::SetCreateFunction(CreateFunction function) {
  return g_createFunction.exchange(function ? function : &CreateKitSearchPath);
}
