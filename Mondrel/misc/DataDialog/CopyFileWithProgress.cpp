// Copying a file under a progress window (see ControlWrappers.h).

#include <cstdint>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"

namespace {

constexpr DWORD kChunkSize = 64 * 1024;
constexpr int32_t kProgressRange = 1000;

// The copied share of the file in per mille.
int32_t PerMille(uint64_t done, uint64_t total) {
  // Widened to 64 bits by done, so the product does not overflow for large files: 65536 of 262144
  // bytes gives 250. An empty file counts as complete instead of dividing by zero.
  return total != 0 ? int32_t(done * kProgressRange / total) : kProgressRange;
}

}  // namespace

bool CopyFileWithProgress(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0') return false;
  HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  // Opened after the source, so a missing source leaves an existing target untouched. When both
  // paths name the same file, the source's share mode refuses this write access before
  // CREATE_ALWAYS can empty it.
  HANDLE out = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return false;
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(in, &size);
  const uint64_t total = uint64_t(size.QuadPart);
  // The shared progress window: the source path above a bar of 0 to 1000.
  ProgressDialog progress(nullptr, QRNDialog::GetMainWindow(), 0, kProgressRange, 1,
                          ProgressDialog::kTextBarTemplate);
  progress.Show();
  progress.SetTitle("Copying File...");
  progress.SetText(source);
  std::vector<uint8_t> buffer(kChunkSize);
  uint64_t copied = 0;
  bool ok = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(in, buffer.data(), kChunkSize, &read, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of zero bytes is the end of the file.
    if (read == 0) break;
    DWORD written = 0;
    // A short write counts as a failure too.
    if (!WriteFile(out, buffer.data(), read, &written, nullptr) || written != read) {
      ok = false;
      break;
    }
    copied += read;
    progress.SetPos(PerMille(copied, total));
  }
  CloseHandle(in);
  CloseHandle(out);
  // The target was opened without sharing, so its handle must be closed before the partial copy
  // can be deleted.
  if (!ok) DeleteFileA(target);
  return ok;
}
