#pragma once
// HeightFieldMap: the heightmap editor's cache of tiles by name ("%i_%i"
// of the tile coordinates), for the one worldspace the editor works on. A
// tile comes from its raw file in ".\data\HeightField\" when that is
// complete, else from the land records, else it starts blank; it stays
// until Clear. The map owns its tiles. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/Win32/Win32.h"

class HeightField;
class QRNWorldSpace;

class HeightFieldMap {
 public:
  static constexpr char kFolder[] = ".\\data\\HeightField\\";
  static constexpr size_t kBucketCount = 37;
  static constexpr size_t kKeySize = 16;

  explicit HeightFieldMap(QRNWorldSpace* worldSpace);
  ~HeightFieldMap();
  HeightFieldMap(const HeightFieldMap&) = delete;
  HeightFieldMap& operator=(const HeightFieldMap&) = delete;

  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  // The tile's name ("-8_-1") and its raw file (".\data\HeightField\-8_-1.raw").
  static std::string TileName(int32_t x, int32_t y);
  static std::string TilePath(int32_t x, int32_t y);

  // The cached tile's samples; else the first of its raw file, its land and
  // a blank tile that can be had. Null only when none can.
  uint16_t* GetTile(int32_t x, int32_t y);
  // The cached tile itself, or null.
  HeightField* FindTile(int32_t x, int32_t y) const;
  // Reads the complete raw file into a new tile replacing the cached one; false when missing or short.
  bool LoadTileFromFile(int32_t x, int32_t y);
  // A new tile from the land records, replacing the cached one.
  bool LoadTileFromLand(int32_t x, int32_t y);
  // A new tile of zero samples, replacing the cached one.
  bool CreateBlankTile(int32_t x, int32_t y);
  // Puts a tile in the cache under its name, replacing the cached one.
  void StoreTile(int32_t x, int32_t y, std::unique_ptr<HeightField> tile);
  // Writes the cached tile into the raw file path, or with an empty path
  // into the land records; false when the tile is not cached or the write fails.
  bool SaveTile(int32_t x, int32_t y, const char* path);
  // Checks the tile's lands out of version control, as its write-back would.
  bool CheckOutTile(int32_t x, int32_t y);
  // Checks out and deletes every cell of the tile.
  bool DeleteTileCells(int32_t x, int32_t y);
  // Applies every "X_Y.raw" of the folder to the land of tile (X, Y) and
  // renames each applied file to "X_Y.raw.imported"; a short file keeps its
  // name and changes nothing, a name without an underscore is skipped.
  // Without any such file: "No properly formatted files found" ("Error",
  // owned by owner). The number of tiles applied.
  uint32_t ImportRawFolder(HWND owner);
  // Frees every tile.
  void Clear();
  size_t GetTileCount() const { return m_tiles.size(); }

 private:
  // Formats the tile's name into the key buffer.
  const char* Key(int32_t x, int32_t y);

  QRNWorldSpace* m_worldSpace = nullptr;
  std::unordered_map<std::string, std::unique_ptr<HeightField>> m_tiles;
  char m_key[kKeySize] = {};
};
