// The heightmap editor's tile cache (see HeightFieldMap.h).

#include "Mondrel/HeightMapEditor/HeightFieldMap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"

namespace {

// The tile of a raw file's name: the integer at its start and the one after
// its first underscore. False for a name that does not have both.
bool ParseTileName(const char* name, int32_t& x, int32_t& y) {
  // strtol stops at the first character it cannot use, so "-8_-1.raw" gives -8, then -1, and the
  // ".raw" tail is ignored. The outputs are set only once both numbers are found.
  char* end = nullptr;
  const long first = std::strtol(name, &end, 10);
  if (end == name || *end != '_') return false;
  const char* second = end + 1;
  const long last = std::strtol(second, &end, 10);
  if (end == second) return false;
  x = int32_t(first);
  y = int32_t(last);
  return true;
}

}  // namespace

// The bucket count is only a starting size; the map may rehash as tiles are added.
HeightFieldMap::HeightFieldMap(QRNWorldSpace* worldSpace) : m_worldSpace(worldSpace), m_tiles(kBucketCount) {}

// Defined here, where HeightField is complete, because the header only forward-declares the type
// that the map's unique_ptrs delete.
HeightFieldMap::~HeightFieldMap() { Clear(); }

std::string HeightFieldMap::TileName(int32_t x, int32_t y) {
  char name[kKeySize];
  std::snprintf(name, sizeof(name), "%i_%i", x, y);
  return name;
}

std::string HeightFieldMap::TilePath(int32_t x, int32_t y) {
  char path[260];
  std::snprintf(path, sizeof(path), "%s%s.raw", kFolder, TileName(x, y).c_str());
  return path;
}

// Must format exactly as TileName does: StoreTile inserts under this key and FindTile looks up by
// TileName.
const char* HeightFieldMap::Key(int32_t x, int32_t y) {
  std::snprintf(m_key, sizeof(m_key), "%i_%i", x, y);
  return m_key;
}

HeightField* HeightFieldMap::FindTile(int32_t x, int32_t y) const {
  const auto found = m_tiles.find(TileName(x, y));
  return found != m_tiles.end() ? found->second.get() : nullptr;
}

uint16_t* HeightFieldMap::GetTile(int32_t x, int32_t y) {
  if (HeightField* tile = FindTile(x, y)) return tile->GetSamples();
  // Success is judged by looking the tile up again, not by the loader's result. The returned
  // samples belong to the cached tile, so the pointer dies when that tile is replaced or cleared.
  for (bool (HeightFieldMap::*load)(int32_t, int32_t) :
       {&HeightFieldMap::LoadTileFromFile, &HeightFieldMap::LoadTileFromLand, &HeightFieldMap::CreateBlankTile}) {
    (this->*load)(x, y);
    if (HeightField* tile = FindTile(x, y)) return tile->GetSamples();
  }
  return nullptr;
}

void HeightFieldMap::StoreTile(int32_t x, int32_t y, std::unique_ptr<HeightField> tile) {
  // Assigning over an existing entry destroys the old tile and its samples.
  m_tiles[Key(x, y)] = std::move(tile);
}

bool HeightFieldMap::LoadTileFromFile(int32_t x, int32_t y) {
  // CreateDirectoryA makes one level at a time, so the parent comes first. It fails when the
  // folder already exists, which is why the result is ignored.
  CreateDirectoryA(".\\data\\", nullptr);
  CreateDirectoryA(kFolder, nullptr);
  auto tile = std::make_unique<HeightField>();
  // Returning before StoreTile leaves a tile that is already cached untouched.
  if (!tile->ReadRaw(TilePath(x, y).c_str())) return false;
  StoreTile(x, y, std::move(tile));
  return true;
}

bool HeightFieldMap::LoadTileFromLand(int32_t x, int32_t y) {
  auto tile = std::make_unique<HeightField>();
  tile->ReadFromLand(m_worldSpace, x, y);
  StoreTile(x, y, std::move(tile));
  return true;
}

bool HeightFieldMap::CreateBlankTile(int32_t x, int32_t y) {
  // Zero is not the no-land sample: with the default shift of 4096 that is 3072, so writing an
  // unedited blank tile to land counts every cell as changed and sets heights of -8192.
  StoreTile(x, y, std::make_unique<HeightField>());
  return true;
}

bool HeightFieldMap::SaveTile(int32_t x, int32_t y, const char* path) {
  HeightField* tile = FindTile(x, y);
  if (tile == nullptr) return false;
  if (path != nullptr && path[0] != '\0') return tile->WriteRaw(path);
  return tile->WriteToLand(m_worldSpace, x, y);
}

bool HeightFieldMap::CheckOutTile(int32_t x, int32_t y) { return HeightField::CheckOutCells(m_worldSpace, x, y); }

// Works on the worldspace alone: the tile need not be cached, and cached samples stay as they are.
bool HeightFieldMap::DeleteTileCells(int32_t x, int32_t y) { return HeightField::DeleteCells(m_worldSpace, x, y); }

uint32_t HeightFieldMap::ImportRawFolder(HWND owner) {
  // The names first: applying a file renames it.
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  const std::string pattern = std::string(kFolder) + "*.raw";
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while, continue still runs the FindNextFileA condition, so skipping an entry moves
      // the search on.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      const size_t length = std::strlen(found.cFileName);
      // Only names ending in ".raw": an imported file keeps its ".imported".
      if (length < 4 || strcasecmp(found.cFileName + length - 4, ".raw") != 0) continue;
      int32_t x = 0, y = 0;
      if (ParseTileName(found.cFileName, x, y)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  if (names.empty()) {
    MessageBoxA(owner, "No properly formatted files found", "Error", MB_OK);
    return 0;
  }
  uint32_t applied = 0;
  for (const std::string& name : names) {
    int32_t x = 0, y = 0;
    ParseTileName(name.c_str(), x, y);
    const std::string path = std::string(kFolder) + name;
    auto tile = std::make_unique<HeightField>();
    // A short read sets the tile's count to 0, which makes WriteToLand below refuse it.
    tile->ReadRaw(path.c_str());
    if (!tile->WriteToLand(m_worldSpace, x, y)) continue;
    // Renamed only after the land write succeeded, so a refused file is found again by the next
    // import.
    MoveFileA(path.c_str(), (path + ".imported").c_str());
    StoreTile(x, y, std::move(tile));
    ++applied;
  }
  return applied;
}

void HeightFieldMap::Clear() { m_tiles.clear(); }
