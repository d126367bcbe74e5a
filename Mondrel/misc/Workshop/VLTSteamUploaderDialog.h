#pragma once
// VLTSteamUploaderDialog: publishes the active plugin with its archive and
// INI file to the workshop (dialog 5537), or updates the item the user
// published for it before. Opening reads the user's cloud files and
// published items (filling the form from this plugin's item and removing
// cloud files no item uses); Upload packs the mod file (u32 archive size,
// archive, u32 INI size, INI, plugin), writes it and the JPEG preview to the
// cloud, shares both and publishes or updates the item. The store's answers
// arrive through SteamAPI_RunCallbacks, which the main window's timer pumps.
// On this platform the store is the local workshop (Platform/Steam). UI
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Steam/SteamRemoteStorage.h"
#include "Platform/Win32/Win32.h"

struct IPicture;

// The consumer application the editor publishes for (a number of ours).
constexpr AppId_t kWorkshopConsumerAppID = 72850;

class VLTSteamUploaderDialog {
 public:
  static constexpr int kResource = 5537;
  static constexpr int kTitleEdit = 5836;
  static constexpr int kDescriptionEdit = 5833;
  static constexpr int kTagList = 5837;
  static constexpr int kTagEdit = 5831;
  static constexpr int kPreviewPathEdit = 5832;
  static constexpr int kRequiredText = 5834;
  static constexpr int kAvailableText = 5835;
  static constexpr int kPreviewPicture = 5838;
  static constexpr int kChooseButton = 1034;
  static constexpr int kRemovePreviewButton = 3681;
  static constexpr uint32_t kMaxItems = 200;
  static constexpr uint32_t kMaxCloudFiles = 200;
  static constexpr uint32_t kCloudNameSlot = 200;  // bytes with the terminator
  static constexpr uint32_t kTitleLimit = 129;
  static constexpr uint32_t kDescriptionLimit = 257;
  static constexpr uint32_t kTagTextLimit = 1024;
  static constexpr uint32_t kMaxTags = 100;
  static constexpr uint32_t kTagCount = 26;

  // Shows the dialog for the plugin path ("Data\<plugin>") modally under
  // parent; returns when it closes. Pending calls are unregistered then.
  VLTSteamUploaderDialog(HWND parent, const char* pluginPath);
  ~VLTSteamUploaderDialog();
  VLTSteamUploaderDialog(const VLTSteamUploaderDialog&) = delete;
  VLTSteamUploaderDialog& operator=(const VLTSteamUploaderDialog&) = delete;

  // ---- helpers, public for tests ----
  // The tag list's text of tag index (0 .. 25).
  static const char* GetTagText(uint32_t index);
  // path with its last count characters replaced by tail (path as it is when shorter).
  static std::string ReplaceTail(const std::string& path, size_t count, const char* tail);
  // The lower-case file name of path, without its folders.
  static std::string GetCloudName(const std::string& path);
  // "<prefix>: %.2f MB" above 1,048,576 bytes, "%.2f KB" above 1,024, else "%.0f bytes".
  static std::string FormatSize(const char* prefix, uint64_t bytes);
  // The tag text without blanks and line breaks, split at ",": at most 100 tags, empty ones left out.
  static std::vector<std::string> SplitTags(const std::string& text);
  // The mod file's bytes of the three files (a missing archive or INI file
  // counts 0 bytes). False, with the reason in error, when the plugin cannot
  // be read or the archive or INI file is too large for its 32-bit size.
  static bool BuildModFile(const std::string& pluginPath, const std::string& archivePath, const std::string& iniPath,
                           std::string* bytes, std::string* error);

 private:
  struct CloudFile {
    std::string m_name;
    int32_t m_size = 0;
    bool m_used = false;
  };

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND dialog);
  void Close();
  bool HasCloud(bool forUpload);
  void ReadCloudFiles();
  void ShowSizes();
  void ReadNextDetails();
  void MarkCloudFileUsed(const char* name);
  void CleanCloud();
  void ChoosePreview();
  void LoadPreviewPicture(const std::string& path);
  void RemovePreview();
  void UpdateTagText();
  void DrawPreview(const DRAWITEMSTRUCT* draw) const;
  void Upload();
  void Publish();
  std::string GetControlText(int control, uint32_t limit) const;

  // The seven call results.
  void OnEnumerated(RemoteStorageEnumerateUserPublishedFilesResult_t* result, bool ioFailure);
  void OnShared(RemoteStorageFileShareResult_t* result, bool ioFailure);
  void OnDetails(RemoteStorageGetPublishedFileDetailsResult_t* result, bool ioFailure);
  void OnPublished(RemoteStoragePublishFileResult_t* result, bool ioFailure);
  void OnSubscribed(RemoteStorageSubscribePublishedFileResult_t* result, bool ioFailure);
  void OnDownloaded(RemoteStorageDownloadUGCResult_t* result, bool ioFailure);
  void OnUpdated(RemoteStorageUpdatePublishedFileResult_t* result, bool ioFailure);

  CCallResult<VLTSteamUploaderDialog, RemoteStorageEnumerateUserPublishedFilesResult_t> m_enumerateCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStorageFileShareResult_t> m_shareCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStorageGetPublishedFileDetailsResult_t> m_detailsCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStoragePublishFileResult_t> m_publishCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStorageSubscribePublishedFileResult_t> m_subscribeCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStorageDownloadUGCResult_t> m_downloadCall;
  CCallResult<VLTSteamUploaderDialog, RemoteStorageUpdatePublishedFileResult_t> m_updateCall;

  HWND m_dialog = nullptr;
  std::string m_pluginPath;
  std::string m_modPath;
  std::string m_archivePath;
  std::string m_iniPath;
  std::string m_previewPath;
  std::vector<PublishedFileId_t> m_items;
  uint32_t m_currentItem = 0;
  int32_t m_ownItem = -1;
  UGCHandle_t m_ownPreview = k_UGCHandleInvalid;
  std::vector<CloudFile> m_cloudFiles;
  // The reading saw less than every item, or a details or download result
  // failed: cleaning could then delete files of live items, so it is skipped.
  bool m_readingIncomplete = false;
  bool m_previewNotShared = false;
  bool m_previewPhase = false;
  IPicture* m_picture = nullptr;
};
