#pragma once
// VLTTextureUseMap: which forms use which texture, and how large each
// texture is. The scene information window fills it from the scene or from
// a texture user map file, a text file of texture blocks:
//   <path under Data>\t<size> <text>\t<text>
//   <ignored>\t...\t<editor ID>\t<form ID in hex>   (one line per user)
//   <empty line ends the block>
// with every line ending in CR, CR, LF.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"

class QRNForm;

// One texture with its size in bytes and the forms that use it.
struct TEX_USER_DATA {
  NiPointer<NiTexture> texture;
  uint32_t size = 0;
  std::vector<QRNForm*> users;
  uint32_t userCount = 0;
};

class VLTTextureUseMap {
 public:
  VLTTextureUseMap() = default;
  VLTTextureUseMap(const VLTTextureUseMap&) = delete;
  VLTTextureUseMap& operator=(const VLTTextureUseMap&) = delete;

  // Adds form as a user of texture (made an entry with size when new); a
  // form already listed for the texture is not listed twice. Entries stay
  // where they are until Clear (list rows point at them).
  void AddUser(NiTexture* texture, uint32_t size, QRNForm* form);
  void Clear();
  // The sum of the sizes of all textures in the map.
  uint64_t GetTotalSize() const;
  // The entry of texture, null when it has none.
  const TEX_USER_DATA* Find(const NiTexture* texture) const;
  const std::deque<TEX_USER_DATA>& GetEntries() const { return m_entries; }
  // A texture row's text in the lists: column 0 the texture's file name, 1
  // its size ("%.2f MB" from 1 MB, "%.2f KB" from 1 KB, else bytes), 2 the
  // user count; "" for other columns or a texture without a file name.
  // The file name of an entry's source texture; null without one or when empty.
  static const char* GetTextureFileName(const TEX_USER_DATA& entry);
  static std::string GetEntryText(const TEX_USER_DATA& entry, int column);

  // Empties the map and reads a texture user map file; false (reason
  // reported with its line number) on the first error. A user line naming
  // a form that does not exist or has another editor ID is reported and
  // skipped.
  bool LoadFromFile(const char* path);
  // The same over bytes already read.
  bool LoadFromText(const char* text, size_t length);

 private:
  std::deque<TEX_USER_DATA> m_entries;
  std::unordered_map<const NiTexture*, size_t> m_index;  // texture -> entry
  // (entry, user) pairs already listed, so a busy texture's users are not searched.
  struct UserKeyHash {
    size_t operator()(const std::pair<size_t, const QRNForm*>& key) const {
      return std::hash<const void*>()(key.second) * 31u + key.first;
    }
  };
  std::unordered_set<std::pair<size_t, const QRNForm*>, UserKeyHash> m_users;
};
