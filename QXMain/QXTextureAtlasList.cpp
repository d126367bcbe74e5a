/*
 * Packs a list of texture files into atlases and records where each one ended up. A build loads a
 * texture object per entry, sorts the loaded ones by pixel format, has the atlas classes place and
 * save them, and copies each resulting rectangle back into its entry. The texture objects live
 * only during the build; names and rectangles stay for later lookup by name.
 */
#include "QXMain/QXTextureAtlasList.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXMain/NVTextureAtlas/AtlasList.h"
#include "QXMain/NVTextureAtlas/AtlasOptions.h"
#include "QXMain/NVTextureAtlas/TextureObject.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

void QXTextureAtlasList::BuildAtlas(const char* outputName, int32_t width, int32_t height,
                                    int32_t maximumTextureSize) {
  // The options, as the atlas tool's command line.
  char widthText[16];
  char heightText[16];
  std::snprintf(widthText, sizeof widthText, "%i", width);
  std::snprintf(heightText, sizeof heightText, "%i", height);
  // The empty first argument stands where a command line has the program name; the count given to
  // Parse must match this array.
  const char* arguments[7] = {"", "-o", outputName != nullptr ? outputName : "", "-width", widthText, "-height",
                              heightText};
  auto options = std::make_unique<AtlasOptions>();
  (void)options->Parse(7, arguments);

  // One loaded texture object per entry.
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  for (Entry& entry : m_entries) {
    // The smaller of the caller's limit and the entry's own limit applies.
    entry.textureObject = new TextureObject(device, entry.fileName.c_str());
    (void)entry.textureObject->Load(std::min(maximumTextureSize, entry.maximumSize));
  }

  // Group by format (a texture that did not load has none and is left out).
  std::map<D3DFORMAT, std::vector<TextureObject*>> groups;
  for (Entry& entry : m_entries) {
    if (entry.textureObject->GetTexture() == nullptr) continue;
    // The groups only borrow the pointers; the entries own the texture objects until the clean-up.
    groups[entry.textureObject->GetFormat()].push_back(entry.textureObject);
  }

  // The atlases, one list per group; insert, then shrink and save.
  auto atlases = std::make_unique<AtlasList>(*options, static_cast<int32_t>(groups.size()));
  int32_t groupNumber = 0;
  // Numbers run from 0 in map order and stay below the group count given to the atlas list.
  for (const auto& group : groups) atlases->Insert(groupNumber++, group.second);
  atlases->ShrinkAll();
  atlases->SaveAll();

  // Each placed texture's rectangle into the first entry that holds it.
  for (const auto& group : groups) {
    for (TextureObject* texture : group.second) {
      // An entry skipped here, or one whose texture did not load, keeps the rectangle it had
      // before the build.
      if (texture->GetAtlas() == nullptr) continue;  // no atlas took it
      const TextureObject::Coordinates place = texture->GetAtlasCoordinates(*options);
      for (Entry& entry : m_entries) {
        if (entry.textureObject != texture) continue;
        entry.uMinimum = place.uOffset;
        // Scale is an extent, not an end: offset 0.25 with scale 0.5 gives a maximum of 0.75.
        entry.uMaximum = place.uOffset + place.uScale;
        entry.vMinimum = place.vOffset;
        entry.vMaximum = place.vOffset + place.vScale;
        break;
      }
    }
  }

  // Clean up.
  for (Entry& entry : m_entries) {
    delete entry.textureObject;
    entry.textureObject = nullptr;
  }
  atlases.reset();
  groups.clear();
  options.reset();
}

// Both names start out equal, so a lookup finds the entry by its file name even if no second name
// is set later. A null name is stored as an empty string.
QXTextureAtlasList::Entry& QXTextureAtlasList::AddEntry(const char* fileName, int32_t maximumSize) {
  Entry& entry = m_entries.emplace_back();
  entry.fileName = fileName != nullptr ? fileName : "";
  entry.secondName = entry.fileName;
  entry.maximumSize = maximumSize;
  return entry;
}

// Compares names exactly, including case and path separators, and the first entry matching by
// either name wins. The answer is null for a null name or when nothing matches.
const QXTextureAtlasList::Entry* FindAtlasEntryRect(const QXTextureAtlasList& atlas, const char* textureName) {
  if (textureName == nullptr) return nullptr;
  for (const QXTextureAtlasList::Entry& entry : atlas.GetEntries()) {
    if (entry.secondName == textureName || entry.fileName == textureName) return &entry;
  }
  return nullptr;
}
