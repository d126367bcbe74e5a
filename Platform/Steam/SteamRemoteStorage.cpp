#include "Platform/Steam/SteamRemoteStorage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Platform/Steam/SteamLocalWorkshop.h"

namespace {

template <class Result>
SteamAPICall_t Queue(const Result& result, bool ioFailure = false) {
  return SteamAPIInternal::QueueCallResult(Result::k_iCallback, &result, uint32_t(sizeof(Result)), ioFailure);
}

template <size_t N>
void CopyText(char (&out)[N], const std::string& text) {
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::vector<std::string> Tags(const SteamParamStringArray_t* tags) {
  std::vector<std::string> out;
  if (tags == nullptr || tags->m_ppStrings == nullptr) return out;
  for (int32_t i = 0; i < tags->m_nNumStrings; ++i) {
    if (tags->m_ppStrings[i] != nullptr) out.emplace_back(tags->m_ppStrings[i]);
  }
  return out;
}

// Whether another item of the user than id has the title.
bool IsTitleTaken(const SteamLocalWorkshop& store, const std::string& title, uint64_t id) {
  for (const SteamWorkshopItem& item : store.ReadItems()) {
    if (item.m_id != id && item.m_title == title) return true;
  }
  return false;
}

// The contents of a cloud file as an item takes them: a new share; none for no such file.
uint64_t ShareForItem(SteamLocalWorkshop& store, const std::string& name) {
  const uint64_t handle = store.IsPersisted(name.c_str()) ? store.Share(name.c_str()) : 0;
  return handle != 0 ? handle : ~uint64_t(0);
}

// The downloaded contents, by handle, until read to the end or closed.
std::map<UGCHandle_t, std::string>& Downloads() {
  static std::map<UGCHandle_t, std::string> s_downloads;
  return s_downloads;
}

struct PendingUpdate {
  PublishedFileId_t m_item = 0;
  bool m_hasFile = false, m_hasPreview = false, m_hasTitle = false, m_hasDescription = false, m_hasTags = false;
  std::string m_file, m_preview, m_title, m_description;
  std::vector<std::string> m_tags;
};

std::map<PublishedFileUpdateHandle_t, PendingUpdate>& Updates() {
  static std::map<PublishedFileUpdateHandle_t, PendingUpdate> s_updates;
  return s_updates;
}

PendingUpdate* UpdateOf(PublishedFileUpdateHandle_t handle) {
  auto found = Updates().find(handle);
  return found != Updates().end() ? &found->second : nullptr;
}

}  // namespace

bool ISteamRemoteStorage::IsCloudEnabledForAccount() { return m_store != nullptr; }

bool ISteamRemoteStorage::IsCloudEnabledForApp() { return m_store != nullptr; }

int32_t ISteamRemoteStorage::GetFileCount() { return int32_t(m_store->GetCloudFiles().size()); }

const char* ISteamRemoteStorage::GetFileNameAndSize(int32_t index, int32_t* size) {
  static std::string s_name;  // valid until the next call, as the caller copies it at once
  const auto files = m_store->GetCloudFiles();
  if (index < 0 || size_t(index) >= files.size()) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  s_name = files[size_t(index)].first;
  if (size != nullptr) *size = int32_t(std::min<uint64_t>(files[size_t(index)].second, INT32_MAX));
  return s_name.c_str();
}

bool ISteamRemoteStorage::GetQuota(uint64_t* total, uint64_t* available) {
  if (total != nullptr) *total = m_store->GetQuota();
  if (available != nullptr) *available = m_store->GetAvailableBytes();
  return true;
}

bool ISteamRemoteStorage::FileWrite(const char* name, const void* data, int32_t bytes) {
  return bytes >= 0 && m_store->WriteCloudFile(name, data, uint64_t(bytes));
}

bool ISteamRemoteStorage::FilePersisted(const char* name) { return m_store->IsPersisted(name); }

bool ISteamRemoteStorage::FileDelete(const char* name) { return m_store->DeleteCloudFile(name); }

SteamAPICall_t ISteamRemoteStorage::FileShare(const char* name) {
  RemoteStorageFileShareResult_t result{};
  result.m_hFile = m_store->Share(name);
  result.m_eResult = result.m_hFile != 0 ? k_EResultOK : k_EResultFileNotFound;
  if (result.m_hFile == 0) result.m_hFile = k_UGCHandleInvalid;
  CopyText(result.m_rgchFilename, name != nullptr ? name : "");
  return Queue(result);
}

SteamAPICall_t ISteamRemoteStorage::UGCDownload(UGCHandle_t handle, uint32_t) {
  RemoteStorageDownloadUGCResult_t result{};
  result.m_hFile = handle;
  result.m_ulSteamIDOwner = SteamLocalWorkshop::kLocalUserID;
  std::string name, bytes;
  if (handle != k_UGCHandleInvalid && m_store->ReadShared(handle, &name, &bytes) && bytes.size() <= INT32_MAX) {
    result.m_eResult = k_EResultOK;
    result.m_nSizeInBytes = int32_t(bytes.size());
    CopyText(result.m_pchFileName, name);
    Downloads()[handle] = bytes;
  } else {
    result.m_eResult = k_EResultFileNotFound;
  }
  return Queue(result);
}

int32_t ISteamRemoteStorage::UGCRead(UGCHandle_t handle, void* data, int32_t bytes, uint32_t offset,
                                     EUGCReadAction action) {
  auto found = Downloads().find(handle);
  if (found == Downloads().end() || bytes < 0 || (data == nullptr && bytes != 0)) return 0;
  const std::string& content = found->second;
  int32_t copied = 0;
  if (offset < content.size()) {
    copied = int32_t(std::min<size_t>(size_t(bytes), content.size() - offset));
    std::memcpy(data, content.data() + offset, size_t(copied));
  }
  if (action == k_EUGCRead_Close || offset + uint64_t(copied) >= content.size()) Downloads().erase(found);
  return copied;
}

SteamAPICall_t ISteamRemoteStorage::EnumerateUserPublishedFiles(uint32_t start) {
  RemoteStorageEnumerateUserPublishedFilesResult_t result{};
  const std::vector<SteamWorkshopItem> items = m_store->ReadItems();
  result.m_eResult = k_EResultOK;
  result.m_nTotalResultCount = int32_t(items.size());
  for (size_t i = start; i < items.size() && result.m_nResultsReturned < int32_t(k_unEnumeratePublishedFilesMaxResults);
       ++i) {
    result.m_rgPublishedFileId[result.m_nResultsReturned++] = items[i].m_id;
  }
  return Queue(result);
}

SteamAPICall_t ISteamRemoteStorage::GetPublishedFileDetails(PublishedFileId_t item, uint32_t) {
  // Large: built on the heap.
  auto result = std::make_unique<RemoteStorageGetPublishedFileDetailsResult_t>();
  *result = RemoteStorageGetPublishedFileDetailsResult_t{};
  result->m_nPublishedFileId = item;
  result->m_hFile = k_UGCHandleInvalid;
  result->m_hPreviewFile = k_UGCHandleInvalid;
  SteamWorkshopItem found;
  if (!m_store->ReadItem(item, &found)) {
    result->m_eResult = k_EResultFileNotFound;
    return Queue(*result);
  }
  result->m_eResult = k_EResultOK;
  result->m_nConsumerAppID = found.m_consumerApp;
  CopyText(result->m_rgchTitle, found.m_title);
  CopyText(result->m_rgchDescription, found.m_description);
  std::string tags;
  for (const std::string& tag : found.m_tags) tags += (tags.empty() ? "" : ",") + tag;
  CopyText(result->m_rgchTags, tags);
  CopyText(result->m_pchFileName, found.m_file);
  result->m_hFile = found.m_fileHandle;
  result->m_hPreviewFile = found.m_previewHandle;
  result->m_ulSteamIDOwner = SteamLocalWorkshop::kLocalUserID;
  result->m_eVisibility = ERemoteStoragePublishedFileVisibility(found.m_visibility);
  std::string name, bytes;
  if (m_store->ReadShared(found.m_fileHandle, &name, &bytes)) result->m_nFileSize = int32_t(std::min<size_t>(bytes.size(), INT32_MAX));
  if (m_store->ReadShared(found.m_previewHandle, &name, &bytes)) {
    result->m_nPreviewFileSize = int32_t(std::min<size_t>(bytes.size(), INT32_MAX));
  }
  return Queue(*result);
}

SteamAPICall_t ISteamRemoteStorage::PublishWorkshopFile(const char* file, const char* preview, AppId_t consumerApp,
                                                        const char* title, const char* description,
                                                        ERemoteStoragePublishedFileVisibility visibility,
                                                        const SteamParamStringArray_t* tags, EWorkshopFileType) {
  RemoteStoragePublishFileResult_t result{};
  SteamWorkshopItem item;
  item.m_title = title != nullptr ? title : "";
  item.m_description = description != nullptr ? description : "";
  item.m_tags = Tags(tags);
  item.m_file = file != nullptr ? file : "";
  item.m_preview = preview != nullptr ? preview : "";
  item.m_visibility = visibility;
  item.m_consumerApp = consumerApp;
  if (!m_store->IsPersisted(item.m_file.c_str())) {
    result.m_eResult = k_EResultFileNotFound;
  } else if (IsTitleTaken(*m_store, item.m_title, 0)) {
    result.m_eResult = k_EResultDuplicateName;
  } else {
    item.m_fileHandle = ShareForItem(*m_store, item.m_file);
    item.m_previewHandle = ShareForItem(*m_store, item.m_preview);
    result.m_eResult = m_store->WriteItem(&item) ? k_EResultOK : k_EResultFail;
    result.m_nPublishedFileId = item.m_id;
  }
  return Queue(result);
}

PublishedFileUpdateHandle_t ISteamRemoteStorage::CreatePublishedFileUpdateRequest(PublishedFileId_t item) {
  static PublishedFileUpdateHandle_t s_next = 1;
  const PublishedFileUpdateHandle_t handle = s_next++;
  Updates()[handle].m_item = item;
  return handle;
}

bool ISteamRemoteStorage::UpdatePublishedFileFile(PublishedFileUpdateHandle_t update, const char* file) {
  PendingUpdate* pending = UpdateOf(update);
  if (pending == nullptr || file == nullptr) return false;
  pending->m_hasFile = true;
  pending->m_file = file;
  return true;
}

bool ISteamRemoteStorage::UpdatePublishedFilePreviewFile(PublishedFileUpdateHandle_t update, const char* preview) {
  PendingUpdate* pending = UpdateOf(update);
  if (pending == nullptr || preview == nullptr) return false;
  pending->m_hasPreview = true;
  pending->m_preview = preview;
  return true;
}

bool ISteamRemoteStorage::UpdatePublishedFileTitle(PublishedFileUpdateHandle_t update, const char* title) {
  PendingUpdate* pending = UpdateOf(update);
  if (pending == nullptr || title == nullptr) return false;
  pending->m_hasTitle = true;
  pending->m_title = title;
  return true;
}

bool ISteamRemoteStorage::UpdatePublishedFileDescription(PublishedFileUpdateHandle_t update, const char* description) {
  PendingUpdate* pending = UpdateOf(update);
  if (pending == nullptr || description == nullptr) return false;
  pending->m_hasDescription = true;
  pending->m_description = description;
  return true;
}

bool ISteamRemoteStorage::UpdatePublishedFileTags(PublishedFileUpdateHandle_t update,
                                                  const SteamParamStringArray_t* tags) {
  PendingUpdate* pending = UpdateOf(update);
  if (pending == nullptr) return false;
  pending->m_hasTags = true;
  pending->m_tags = Tags(tags);
  return true;
}

SteamAPICall_t ISteamRemoteStorage::CommitPublishedFileUpdate(PublishedFileUpdateHandle_t update) {
  RemoteStorageUpdatePublishedFileResult_t result{};
  auto found = Updates().find(update);
  if (found == Updates().end()) {
    result.m_eResult = k_EResultInvalidParam;
    return Queue(result);
  }
  const PendingUpdate pending = found->second;
  Updates().erase(found);
  result.m_nPublishedFileId = pending.m_item;
  SteamWorkshopItem item;
  if (!m_store->ReadItem(pending.m_item, &item)) {
    result.m_eResult = k_EResultFileNotFound;
    return Queue(result);
  }
  if (pending.m_hasTitle && IsTitleTaken(*m_store, pending.m_title, item.m_id)) {
    result.m_eResult = k_EResultDuplicateName;
    return Queue(result);
  }
  if (pending.m_hasFile && !m_store->IsPersisted(pending.m_file.c_str())) {
    result.m_eResult = k_EResultFileNotFound;
    return Queue(result);
  }
  if (pending.m_hasFile) {
    item.m_file = pending.m_file;
    item.m_fileHandle = ShareForItem(*m_store, item.m_file);
  }
  if (pending.m_hasPreview) {
    item.m_preview = pending.m_preview;
    item.m_previewHandle = ShareForItem(*m_store, item.m_preview);
  }
  if (pending.m_hasTitle) item.m_title = pending.m_title;
  if (pending.m_hasDescription) item.m_description = pending.m_description;
  if (pending.m_hasTags) item.m_tags = pending.m_tags;
  result.m_eResult = m_store->WriteItem(&item) ? k_EResultOK : k_EResultFail;
  return Queue(result);
}

SteamAPICall_t ISteamRemoteStorage::SubscribePublishedFile(PublishedFileId_t item) {
  RemoteStorageSubscribePublishedFileResult_t result{};
  result.m_nPublishedFileId = item;
  SteamWorkshopItem found;
  if (!m_store->ReadItem(item, &found)) {
    result.m_eResult = k_EResultFileNotFound;
  } else {
    found.m_subscribed = true;
    result.m_eResult = m_store->WriteItem(&found) ? k_EResultOK : k_EResultFail;
  }
  return Queue(result);
}
