#pragma once
// The remote-storage interface of our Steam API layer over the local
// workshop (SteamLocalWorkshop): the user's cloud files with their quota,
// shared files (UGC handles) and their downloads, and the user's published
// workshop items. Calls that the store answers later return a call handle;
// their result records below reach the registered CCallResult through
// SteamAPI_RunCallbacks. Texts are UTF-8, sizes in bytes. UI thread only.

#include <cstdint>

#include "Platform/Steam/SteamAPI.h"

typedef uint64_t PublishedFileId_t;
typedef uint64_t UGCHandle_t;
typedef uint64_t PublishedFileUpdateHandle_t;
typedef uint32_t AppId_t;

constexpr UGCHandle_t k_UGCHandleInvalid = ~UGCHandle_t(0);
constexpr PublishedFileUpdateHandle_t k_PublishedFileUpdateHandleInvalid = ~PublishedFileUpdateHandle_t(0);

// Result codes: 1 success; 14 a title already in use.
enum EResult : int32_t {
  k_EResultOK = 1,
  k_EResultFail = 2,
  k_EResultInvalidParam = 8,
  k_EResultFileNotFound = 9,
  k_EResultDuplicateName = 14,
  k_EResultLimitExceeded = 25,
};

enum ERemoteStoragePublishedFileVisibility : int32_t {
  k_ERemoteStoragePublishedFileVisibilityPublic = 0,
  k_ERemoteStoragePublishedFileVisibilityFriendsOnly = 1,
  k_ERemoteStoragePublishedFileVisibilityPrivate = 2,
};

enum EWorkshopFileType : int32_t { k_EWorkshopFileTypeCommunity = 0 };
enum EUGCReadAction : int32_t { k_EUGCRead_ContinueReadingUntilFinished = 0, k_EUGCRead_Close = 2 };

// A list of texts (the tags of an item); the texts are the caller's.
struct SteamParamStringArray_t {
  const char** m_ppStrings = nullptr;
  int32_t m_nNumStrings = 0;
};

constexpr uint32_t k_cchFilenameMax = 260;
constexpr uint32_t k_cchPublishedDocumentTitleMax = 129;
constexpr uint32_t k_cchPublishedDocumentDescriptionMax = 8000;
constexpr uint32_t k_cchTagListMax = 1025;
constexpr uint32_t k_unEnumeratePublishedFilesMaxResults = 50;

struct RemoteStorageFileShareResult_t {
  enum { k_iCallback = 1307 };
  EResult m_eResult;
  UGCHandle_t m_hFile;
  char m_rgchFilename[k_cchFilenameMax];
};

struct RemoteStoragePublishFileResult_t {
  enum { k_iCallback = 1309 };
  EResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageGetPublishedFileDetailsResult_t {
  enum { k_iCallback = 1310 };
  EResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  AppId_t m_nConsumerAppID;
  char m_rgchTitle[k_cchPublishedDocumentTitleMax];
  char m_rgchDescription[k_cchPublishedDocumentDescriptionMax];
  UGCHandle_t m_hFile;
  UGCHandle_t m_hPreviewFile;
  uint64_t m_ulSteamIDOwner;
  ERemoteStoragePublishedFileVisibility m_eVisibility;
  char m_rgchTags[k_cchTagListMax];  // joined with ","
  char m_pchFileName[k_cchFilenameMax];
  int32_t m_nFileSize;
  int32_t m_nPreviewFileSize;
};

struct RemoteStorageEnumerateUserPublishedFilesResult_t {
  enum { k_iCallback = 1312 };
  EResult m_eResult;
  int32_t m_nResultsReturned;
  int32_t m_nTotalResultCount;
  PublishedFileId_t m_rgPublishedFileId[k_unEnumeratePublishedFilesMaxResults];
};

struct RemoteStorageSubscribePublishedFileResult_t {
  enum { k_iCallback = 1313 };
  EResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageUpdatePublishedFileResult_t {
  enum { k_iCallback = 1316 };
  EResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageDownloadUGCResult_t {
  enum { k_iCallback = 1317 };
  EResult m_eResult;
  UGCHandle_t m_hFile;
  AppId_t m_nAppID;
  int32_t m_nSizeInBytes;
  char m_pchFileName[k_cchFilenameMax];
  uint64_t m_ulSteamIDOwner;
};

class SteamLocalWorkshop;

class ISteamRemoteStorage {
 public:
  explicit ISteamRemoteStorage(SteamLocalWorkshop* store) : m_store(store) {}
  ISteamRemoteStorage(const ISteamRemoteStorage&) = delete;
  ISteamRemoteStorage& operator=(const ISteamRemoteStorage&) = delete;

  // ---- the user's cloud files ----
  bool IsCloudEnabledForAccount();
  bool IsCloudEnabledForApp();
  // The files by index (name order); null past the count.
  int32_t GetFileCount();
  const char* GetFileNameAndSize(int32_t index, int32_t* size);
  bool GetQuota(uint64_t* total, uint64_t* available);
  // False for a name that is not a plain file name, data past the quota or a failed write.
  bool FileWrite(const char* name, const void* data, int32_t bytes);
  bool FilePersisted(const char* name);
  bool FileDelete(const char* name);
  // Shares a cloud file as it is now: result 1307 with its handle.
  SteamAPICall_t FileShare(const char* name);

  // ---- shared content ----
  // Result 1317; then UGCRead copies the content.
  SteamAPICall_t UGCDownload(UGCHandle_t handle, uint32_t priority);
  int32_t UGCRead(UGCHandle_t handle, void* data, int32_t bytes, uint32_t offset, EUGCReadAction action);

  // ---- published items ----
  // Result 1312: the user's items from index start on, at most 50 a page.
  SteamAPICall_t EnumerateUserPublishedFiles(uint32_t start);
  // Result 1310.
  SteamAPICall_t GetPublishedFileDetails(PublishedFileId_t item, uint32_t maxSecondsOld);
  // Result 1309 (14 when another item has the title).
  SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t consumerApp, const char* title,
                                     const char* description, ERemoteStoragePublishedFileVisibility visibility,
                                     const SteamParamStringArray_t* tags, EWorkshopFileType type);
  // An update gathers its changes and commits them at once: result 1316.
  PublishedFileUpdateHandle_t CreatePublishedFileUpdateRequest(PublishedFileId_t item);
  bool UpdatePublishedFileFile(PublishedFileUpdateHandle_t update, const char* file);
  bool UpdatePublishedFilePreviewFile(PublishedFileUpdateHandle_t update, const char* preview);
  bool UpdatePublishedFileTitle(PublishedFileUpdateHandle_t update, const char* title);
  bool UpdatePublishedFileDescription(PublishedFileUpdateHandle_t update, const char* description);
  bool UpdatePublishedFileTags(PublishedFileUpdateHandle_t update, const SteamParamStringArray_t* tags);
  SteamAPICall_t CommitPublishedFileUpdate(PublishedFileUpdateHandle_t update);
  // Result 1313.
  SteamAPICall_t SubscribePublishedFile(PublishedFileId_t item);

 private:
  SteamLocalWorkshop* m_store;
};
