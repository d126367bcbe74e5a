#pragma once
// The location of a folder on disk: opens files below its root as loose
// streams (synchronous) and loose asynchronous streams (overlapped,
// unbuffered, packet size 512), answers file information, deletes files and
// walks folders for prefix registration. Names may use '/' or '\'.

#include "QXResource/QXResourceLocation.h"
#include "QXSystem/QXFixedString.h"

#include <string>

namespace QXResource {

class LooseFileLocation : public Location {
 public:
  static constexpr uint32_t kDefaultPacketSize = 512;

  // root: the folder (a trailing '\' is added when missing).
  explicit LooseFileLocation(const char* root, uint32_t packetSize = kDefaultPacketSize,
                             bool asyncStreamsAllowed = true);
  ~LooseFileLocation() override;

  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) override;
  uint32_t GetInfoWithLocation(const char* name, Info& info, Location** outLocation) override;
  uint32_t GetInfo(const char* name, Info& info) override;
  uint32_t Delete(const char* name) override;
  const QXFixedString* GetFolderName() const override { return &m_root; }
  uint32_t GetPacketSize() const override { return m_packetSize; }

  // root + name (separators turned into '\'); 0 or 3.
  uint32_t DeleteFile(const char* name);
  // Both under the root; an existing target is not replaced; 0 or 3.
  uint32_t RenameFile(const char* from, const char* to);
  // As RenameFile, but an existing target is replaced in one step (a reader
  // sees the old file or the new one, never neither); 0 or 3.
  uint32_t ReplaceFile(const char* from, const char* to);

 private:
  struct SplitName {
    QXFixedString m_directory;  // up to and including the last '\'
    QXFixedString m_file;
    char m_fullPath[260];
  };
  // False when the full path does not fit 260 bytes.
  bool Split(const char* name, SplitName& out) const;
  // root + name with '\' separators; false when too long.
  bool MakeFullPath(const char* name, char* out) const;
  // For reading: the file's size, or false when it is missing or a folder.
  // resolved (optional) receives the file's path as found on disk.
  static bool GetExistingFileSize(const char* path, uint32_t* size, std::string* resolved = nullptr);
  void Walk(char* relative, size_t length, LocationTraverser& traverser);

  QXFixedString m_root;
  uint32_t m_packetSize;
  bool m_asyncStreamsAllowed;
};

}  // namespace QXResource
