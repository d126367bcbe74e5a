#pragma once
// QRNObjectLAND: the landscape of one exterior cell, as far as the world
// manager needs it: loading its data, its geometry and 3D set-up, and the
// queries at a world point. Height, normal, colour and texture data are not
// read from the record yet, so LoadData answers false and the queries give
// the defaults (height -2048, no texture) until the editor writes heights or
// colours into the land. Owned by its cell. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNLandTexture;
class QRNObjectCELL;
struct QRNLandTextureSnapshot;

class QRNObjectLAND : public QRNPlaceholderForm {
 public:
  static constexpr float kDefaultHeight = -2048.0f;

  explicit QRNObjectLAND(QRNObjectCELL* cell = nullptr) : QRNPlaceholderForm(kFormTypeLAND), m_cell(cell) {}

  QRNObjectCELL* GetCell() const { return m_cell; }
  // Loads the height, normal, colour and texture data once; false when there are none.
  bool LoadData(bool flag, bool secondFlag);
  bool IsDataLoaded() const { return m_dataLoaded; }
  // Refreshes the geometry (from defaults without data).
  void UpdateGeometry(bool flag, bool secondFlag);
  // Sets up the land's 3D for the world's land display flag; 0 when nothing was built.
  uint32_t Setup3D(uint8_t displayFlag);
  uint8_t GetDisplayFlag() const { return m_displayFlag; }
  // The height under the point; without data -2048 and false.
  bool GetHeightAt(float x, float y, float& height) const;
  // The base texture of the quad under the point, or null.
  QRNLandTexture* GetTextureAt(float x, float y) const;
  uint32_t GetGeometryUpdateCount() const { return m_geometryUpdates; }

 private:
  QRNObjectCELL* m_cell;
  bool m_dataLoaded = false;
  uint8_t m_displayFlag = 0;
  uint32_t m_geometryUpdates = 0;

 public:
  // ---- Texture layers ----
  // Each of the four quadrants has a base texture and up to six layers, each
  // a land texture with an opacity (0 to 1) at each of the quadrant's 289
  // points (17 x 17). Layers are kept packed: an empty slot has no filled
  // slot after it, and no texture is a layer twice in one quadrant. Every
  // slot that holds a texture counts one use of it.
  static constexpr int kQuadrantCount = 4;
  static constexpr int kLayerCount = 6;
  static constexpr int kQuadrantPoints = 289;

  // The quadrant's base texture, or null (also for a quadrant outside 0 to 3).
  QRNLandTexture* GetBaseTexture(int quadrant) const;
  void SetBaseTexture(int quadrant, QRNLandTexture* texture);
  // The texture of a layer (0 to 5), or null.
  QRNLandTexture* GetLayerTexture(int quadrant, int layer) const;
  // Puts texture (not null) into the first free layer slot with the given
  // 289 opacities (null: all 0), or overwrites the opacities of the layer
  // that already holds it. The layer's index, -1 when the quadrant is
  // outside 0 to 3, the texture is null or all six slots are taken.
  int AddLayer(int quadrant, QRNLandTexture* texture, const float* opacities);
  // One point's opacity of a layer; 0 outside the ranges.
  float GetPointOpacity(int quadrant, int layer, int point) const;
  // The layer's total opacity over the quadrant's 289 points; 0.0 when there is no such layer.
  float GetLayerOpacity(int quadrant, int layer) const;
  // Removes one layer from a quadrant; the later layers move up one slot.
  // False when there is no such layer.
  bool RemoveAlphaLayer(int quadrant, int layer);
  // Replaces a texture of a quadrant, base or layer. When the new texture is
  // already a layer of the quadrant, the old layer's opacities are added to
  // it (at most 1) and the old layer is removed. Nothing, and false, when the
  // two are the same or the old texture is not used in the quadrant.
  bool ReplaceTexture(int quadrant, QRNLandTexture* oldTexture, QRNLandTexture* newTexture);
  // Whether the land's layers may be edited: not checked out by another user.
  bool IsEditable() const;
  // Rebuilds the land's textures after a layer edit; the count of rebuilds.
  void RefreshTextures() { ++m_textureRefreshes; }
  uint32_t GetTextureRefreshCount() const { return m_textureRefreshes; }

  // Copies the texture layers of the loaded exterior lands whose cell square
  // comes within radius of the point (world units) into a block the caller
  // owns; empty when no land is loaded there.
  static std::unique_ptr<QRNLandTextureSnapshot> TakeTextureSnapshot(float x, float y, float radius);
  // Writes the layers saved in a block back into the lands they came from,
  // found again by form ID (a land no longer there is skipped).
  static void RestoreTextureSnapshot(const QRNLandTextureSnapshot& block);

  // One quadrant's texture state.
  struct Quadrant {
    QRNLandTexture* base = nullptr;
    QRNLandTexture* layers[kLayerCount] = {};
    float opacity[kLayerCount][kQuadrantPoints] = {};
  };
  // Appends the land's four quadrants to a snapshot, or writes them back from it.
  void CopyQuadrants(Quadrant* target) const;
  void ApplyQuadrants(const Quadrant* source);

 private:
  static bool IsQuadrant(int quadrant) { return quadrant >= 0 && quadrant < kQuadrantCount; }
  static bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

  std::unique_ptr<Quadrant[]> m_quadrants;  // null until a texture is set
  uint32_t m_textureRefreshes = 0;

 public:
  // ---- Vertex heights and colours ----
  // The land's 33 x 33 vertices, 128 units apart, from the cell's south-west
  // corner (grid x times 4096, grid y times 4096); vertex (i, j) lies at
  // corner + (128 i, 128 j). Heights in world units, colours as four
  // components 0 to 1. Until a height or colour is written the land has no
  // such data: heights read -2048 (false), colours white.
  static constexpr int kVerticesPerSide = 33;
  static constexpr float kVertexSpacing = 128.0f;
  struct VertexValue {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };
  // Whether the land has heights (one was written).
  bool HasHeights() const { return m_heights != nullptr; }
  // Writes the height of the vertex nearest to the point; false (nothing
  // written) when the point lies outside the land's square.
  bool SetHeightAt(float height, float x, float y);
  // The colour interpolated between the four vertices around the point
  // (clamped into the land's square).
  VertexValue GetVertexValueAt(float x, float y) const;
  // Writes the colour of the vertex nearest to the point; false outside the square.
  bool SetVertexValueAt(float x, float y, const VertexValue& value);
  // Recomputes the land's derived data over a rectangle {minimum x, maximum
  // y, maximum x, minimum y} (world units), then its geometry, and marks the
  // land changed. The count of such updates.
  void UpdateArea(const float* rectangle);
  uint32_t GetAreaUpdateCount() const { return m_areaUpdates; }

 private:
  // The vertex nearest to a point, false outside the square.
  bool GetNearestVertex(float x, float y, int& column, int& row) const;
  // The point's position in vertex units from the corner, clamped into the square.
  void GetVertexCoordinates(float x, float y, float& column, float& row) const;
  // The value between the four vertices around the point; valueAt gives a vertex's value by its slot.
  float Interpolate(float x, float y, const std::function<float(int)>& valueAt) const;

  std::unique_ptr<float[]> m_heights;        // 33 x 33, row major by y; null until written
  std::unique_ptr<VertexValue[]> m_colours;  // 33 x 33; null until written
  uint32_t m_areaUpdates = 0;
};

// The texture layers of some lands, taken by QRNObjectLAND::TakeTextureSnapshot.
struct QRNLandTextureSnapshot {
  struct Entry {
    uint32_t landFormID = 0;
    QRNObjectLAND::Quadrant quadrants[QRNObjectLAND::kQuadrantCount];
  };
  std::vector<std::unique_ptr<Entry>> entries;
};
