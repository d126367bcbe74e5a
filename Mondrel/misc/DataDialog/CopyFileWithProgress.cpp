// Copying a file under a progress window (see ControlWrappers.h).

#include <cstdint>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"

namespace {

constexpr DWORD kChunkSize = 64 * 1024;
constexpr int kProgressRange = 1000;

// The progress window: the source path above a bar of 0 to 1000.
class ProgressWindow {
 public:
  explicit ProgressWindow(const char* text) {
    m_window = CreateWindowExA(0, "Static", "Copying File...", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 420, 90,
                               QRNDialog::GetMainWindow(), nullptr, nullptr, nullptr);
    if (m_window == nullptr) return;
    CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, 10, 8, 400, 16, m_window, nullptr, nullptr, nullptr);
    m_bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 30, 400, 18, m_window, nullptr, nullptr,
                            nullptr);
    SendMessageA(m_bar, PBM_SETRANGE, 0, MAKELPARAM(0, kProgressRange));
  }
  ~ProgressWindow() {
    if (m_window != nullptr) DestroyWindow(m_window);
  }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  void SetPosition(uint64_t done, uint64_t total) {
    const uint64_t position = total != 0 ? done * kProgressRange / total : kProgressRange;
    if (m_bar != nullptr) SendMessageA(m_bar, PBM_SETPOS, WPARAM(position), 0);
  }

 private:
  HWND m_window = nullptr;
  HWND m_bar = nullptr;
};

}  // namespace

bool CopyFileWithProgress(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0') return false;
  HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return false;
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(in, &size);
  const uint64_t total = uint64_t(size.QuadPart);
  ProgressWindow progress(source);
  std::vector<uint8_t> buffer(kChunkSize);
  uint64_t copied = 0;
  bool ok = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(in, buffer.data(), kChunkSize, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    DWORD written = 0;
    if (!WriteFile(out, buffer.data(), read, &written, nullptr) || written != read) {
      ok = false;
      break;
    }
    copied += read;
    progress.SetPosition(copied, total);
  }
  CloseHandle(in);
  CloseHandle(out);
  if (!ok) DeleteFileA(target);
  return ok;
}
