#pragma once
// QXTextureAtlasList: a list of texture files that the distant-object LOD
// build packs into texture atlases; each entry receives its texture's place
// in the atlas. Runs on the LOD build's thread with the renderer's device.

#include <cstdint>
#include <string>
#include <vector>

class TextureObject;

class QXTextureAtlasList {
 public:
  struct Entry {
    TextureObject* textureObject = nullptr;  // only set inside BuildAtlas
    std::string fileName;
    std::string secondName;  // the name the entry is also found by
    // The texture's place in the atlas (0..1): u minimum, u maximum, v minimum, v maximum.
    float uMinimum = 0.0f;
    float uMaximum = 0.0f;
    float vMinimum = 0.0f;
    float vMaximum = 0.0f;
    int32_t maximumSize = 0;  // largest width or height in the atlas, texels
  };

  // Packs every entry's texture into atlases "<outputName><n>.dds" of at most
  // width x height texels, each texture scaled to at most
  // min(maximumTextureSize, its entry's maximum size) a side, and writes each
  // entry's rectangle. An entry whose file cannot be loaded keeps its rectangle.
  void BuildAtlas(const char* outputName, int32_t width, int32_t height, int32_t maximumTextureSize);

  // Appends an entry for fileName (both its names), no rectangle yet.
  Entry& AddEntry(const char* fileName, int32_t maximumSize);

  std::vector<Entry>& GetEntries() { return m_entries; }
  const std::vector<Entry>& GetEntries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

// The entry (holding the rectangle) of the first entry whose second name is
// textureName or, failing that, whose first name is; null when none is.
const QXTextureAtlasList::Entry* FindAtlasEntryRect(const QXTextureAtlasList& atlas, const char* textureName);

