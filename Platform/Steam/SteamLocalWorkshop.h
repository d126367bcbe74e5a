#pragma once
// SteamLocalWorkshop: the store behind our Steam API layer, a folder on this
// machine instead of the store's servers (LOCALWORKSHOP.md describes its
// layout): the user's cloud files within a quota, shared copies of them
// (UGC handles) and the user's published items. Off until a folder is set;
// SteamAPI_Init succeeds only then. No network. UI thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SteamWorkshopItem {
  uint64_t m_id = 0;
  std::string m_title;
  std::string m_description;
  std::vector<std::string> m_tags;
  std::string m_file;  // the cloud name it was published with
  uint64_t m_fileHandle = 0;
  std::string m_preview;  // empty: none
  uint64_t m_previewHandle = ~uint64_t(0);
  int32_t m_visibility = 0;
  uint32_t m_consumerApp = 0;
  bool m_subscribed = false;
};

class SteamLocalWorkshop {
 public:
  static constexpr uint64_t kDefaultQuota = 1024ull * 1024ull * 1024ull;
  static constexpr uint64_t kLocalUserID = 76561190000000001ull;

  // Turns the local workshop on over folder (created when missing) with a
  // cloud quota in bytes; an empty folder turns it off. Tests set their own
  // folder and an empty one afterwards.
  static void SetFolder(const std::string& folder, uint64_t quota = kDefaultQuota);
  // The store, null while off.
  static SteamLocalWorkshop* Get();

  const std::string& GetFolder() const { return m_folder; }
  // A cloud, share or item name must be one plain file name: not empty, at
  // most 259 bytes, no folder separators, no "." or "..", no control characters.
  static bool IsPlainFileName(const char* name);

  // ---- the cloud ----
  // Name and size of each cloud file, by name.
  std::vector<std::pair<std::string, uint64_t>> GetCloudFiles() const;
  uint64_t GetQuota() const { return m_quota; }
  uint64_t GetAvailableBytes() const;
  bool WriteCloudFile(const char* name, const void* data, uint64_t bytes);
  bool IsPersisted(const char* name) const;
  bool DeleteCloudFile(const char* name);
  // A copy of the cloud file as it is now under a new handle (1, 2, ...); 0 when it cannot be made.
  uint64_t Share(const char* name);
  // The shared copy's file name and bytes; false for an unknown handle.
  bool ReadShared(uint64_t handle, std::string* name, std::string* bytes) const;

  // ---- published items ----
  // Every item of the user, by identifier.
  std::vector<SteamWorkshopItem> ReadItems() const;
  bool ReadItem(uint64_t id, SteamWorkshopItem* item) const;
  // Writes the item (a new one when its identifier is 0, which then gets the next one); false when it cannot.
  bool WriteItem(SteamWorkshopItem* item);

 private:
  SteamLocalWorkshop(std::string folder, uint64_t quota) : m_folder(std::move(folder)), m_quota(quota) {}

  std::string m_folder;
  uint64_t m_quota;
};
