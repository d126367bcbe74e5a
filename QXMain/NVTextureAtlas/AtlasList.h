#pragma once
// AtlasList: the atlases of the atlas builder, one growable array per
// texture list. Owns its atlases.

#include <cstdint>
#include <memory>
#include <vector>

class AtlasOptions;
class TextureObject;

class AtlasList {
 public:
  // listCount lists; the options must outlive the list.
  AtlasList(const AtlasOptions& options, int32_t listCount);
  ~AtlasList();
  AtlasList(const AtlasList&) = delete;
  AtlasList& operator=(const AtlasList&) = delete;

  // Puts each texture into the first atlas of the list that takes it, or into
  // a new atlas (a volume atlas with "-volume"). Atlases are numbered across
  // the whole list, so no two share a file name. Ignored for a bad index.
  void Insert(int32_t listIndex, const std::vector<TextureObject*>& textures);
  void ShrinkAll();
  void SaveAll();

  int32_t GetListCount() const { return static_cast<int32_t>(m_lists.size()); }
  // The atlases of one list in creation order (empty for a bad index). Not owned by the caller.
  std::vector<TextureObject*> GetAtlases(int32_t listIndex) const;

 private:
  const AtlasOptions& m_options;
  std::vector<std::vector<std::unique_ptr<TextureObject>>> m_lists;
  int32_t m_nextNumber = 0;
};
