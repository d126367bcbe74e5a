/*
 * Packs textures first-fit: Insert offers each one to its list's atlases in creation order and
 * opens a new atlas when none accepts, so input order affects the packing. The other methods walk
 * the same lists.
 */
#include "QXMain/NVTextureAtlas/AtlasList.h"

#include "QXMain/NVTextureAtlas/AtlasOptions.h"
#include "QXMain/NVTextureAtlas/TextureAtlas2D.h"
#include "QXMain/NVTextureAtlas/TextureAtlasVolume.h"

// A negative count becomes 0, since the cast to size_t would otherwise request a huge vector.
AtlasList::AtlasList(const AtlasOptions& options, int32_t listCount)
    : m_options(options), m_lists(static_cast<size_t>(listCount > 0 ? listCount : 0)) {}

// Defined here because unique_ptr needs the complete TextureObject, which the header only
// declares.
AtlasList::~AtlasList() = default;

void AtlasList::Insert(int32_t listIndex, const std::vector<TextureObject*>& textures) {
  if (listIndex < 0 || listIndex >= GetListCount()) return;
  auto& atlases = m_lists[static_cast<size_t>(listIndex)];
  for (TextureObject* texture : textures) {
    if (texture == nullptr) continue;
    bool placed = false;
    for (auto& atlas : atlases) {
      if (atlas->Insert(texture)) {
        placed = true;
        break;
      }
    }
    if (placed) continue;
    const int32_t number = m_nextNumber++;
    if (m_options.IsSet(AtlasOptions::kVolume)) {
      atlases.push_back(std::make_unique<TextureAtlasVolume>(texture, m_options, number));
    } else {
      atlases.push_back(std::make_unique<TextureAtlas2D>(texture, m_options, number));
    }
  }
}

void AtlasList::ShrinkAll() {
  for (auto& atlases : m_lists) {
    for (auto& atlas : atlases) atlas->Shrink();
  }
}

void AtlasList::SaveAll() {
  for (auto& atlases : m_lists) {
    // The result is dropped, so the loop goes on whatever Save returns.
    for (auto& atlas : atlases) (void)atlas->Save();
  }
}

std::vector<TextureObject*> AtlasList::GetAtlases(int32_t listIndex) const {
  std::vector<TextureObject*> out;
  if (listIndex < 0 || listIndex >= GetListCount()) return out;
  // Later inserts may move the unique_ptrs but not the atlases, so these pointers last as long as
  // the AtlasList.
  for (const auto& atlas : m_lists[static_cast<size_t>(listIndex)]) out.push_back(atlas.get());
  return out;
}
