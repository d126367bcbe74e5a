#pragma once
// CellMoveRequest: one move of a rectangle of exterior cells, as the cell
// move window fills and validates it before any cell moves
// (QRNObjectCELL::MoveCell moves one cell of it).

#include <cstdint>

class QRNWorldSpace;

struct CellMoveRequest {
  QRNWorldSpace* sourceWorldSpace = nullptr;  // the worldspace the cells leave (not owned)
  QRNWorldSpace* targetWorldSpace = nullptr;  // the one they go to; may be the source
  // The rectangle of source cells, in cell coordinates.
  int32_t sourceNorthWestX = 0;
  int32_t sourceNorthWestY = 0;
  int32_t sourceSouthEastX = 0;
  int32_t sourceSouthEastY = 0;
  int32_t width = 0;   // south-east X - north-west X + 1
  int32_t height = 0;  // north-west Y - south-east Y + 1
  // Where the rectangle's north-west cell goes, in cell coordinates.
  int32_t targetNorthWestX = 0;
  int32_t targetNorthWestY = 0;
  // (target - source north-west) x 4096, and the height offset for land and references; world units.
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float offsetZ = 0.0f;
  // Which children go with the cells; the rest stays behind in a hold cell.
  bool moveNavMeshes = true;
  bool moveLand = true;
  bool moveReferences = true;
};
