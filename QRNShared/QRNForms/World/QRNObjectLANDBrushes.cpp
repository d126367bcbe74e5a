// The landscape brushes: raising, lowering, flattening, snapping and
// smoothing heights, painting textures and vertex colours, and the shared
// vertex setters that keep every copy of a vertex equal (see QRNObjectLAND.h).
//
// A stroke works on the land under the brush and on the neighbouring lands
// its square (grown by a margin) reaches. Positions step 128 units, rows
// from south to north and each row from west to east; the order matters to
// the smoothing brush, whose later vertices read the ones it set before.

#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

#include <cmath>
#include <cstdint>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/LandscapeBrushParameters.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace QRNLandBrushSettings {
SettingT<INISettingCollection> bCurrentCellOnly(false, "bCurrentCellOnly:Landscape");
SettingT<INISettingCollection> bPreventSafetyCheck(false, "bPreventSafetyCheck:Landscape");
}  // namespace QRNLandBrushSettings

LandscapeBrushParameters& LandscapeBrushParameters::Get() {
  static LandscapeBrushParameters s_parameters;
  return s_parameters;
}

namespace {

constexpr float kStep = 128.0f;
constexpr float kCellSize = 4096.0f;
// How far the height brush's neighbours and the flatten ramp reach past the radius.
constexpr float kHeightMargin = 640.0f;
constexpr float kSmoothMargin = 128.0f;
constexpr float kFlattenRamp = 640.0f;
// Neighbouring heights this far apart (or their 8-unit steps) would tear the terrain.
constexpr float kMaximumStep = 1024.0f;
constexpr float kMaximumFlattenRise = 5080.0f;
constexpr float kSafetyReach = 256.0f;

bool CurrentCellOnly() { return QRNLandBrushSettings::bCurrentCellOnly.GetBool(); }

// A height as the file's 8-unit steps hold it: truncated, lowest three bits cleared.
float Stepped(float height) {
  if (!(std::fabs(height) < 2.0e9f)) return height;
  return float(int32_t(std::trunc(height)) & ~int32_t(7));
}

float Distance(float x, float y, const QRNPoint3& centre) { return std::hypot(x - centre.x, y - centre.y); }

// The land under the brush and the neighbouring lands with loaded data that a stroke works on.
struct StrokeLands {
  QRNObjectLAND* lands[9] = {};
  int count = 0;

  // The first land whose square holds the vertex at (x, y), with the vertex located; null when none does.
  QRNObjectLAND* Holder(float x, float y, LandPosition& position) const {
    for (int i = 0; i < count; ++i) {
      if (lands[i]->Locate(QRNPoint3{x, y, 0.0f}, position, QRNObjectLAND::kLocateNearest)) return lands[i];
    }
    return nullptr;
  }
  // The interpolated height at (x, y): the world manager's when it runs, else the stroke's lands'.
  float HeightAt(float x, float y) const {
    float height = QRNObjectLAND::kDefaultHeight;
    if (QRN* world = QRN::GetSingletonOrNull()) {
      const float position[2] = {x, y};
      world->GetLandHeight(position, height);
      return height;
    }
    for (int i = 0; i < count; ++i) {
      if (lands[i]->GetHeightAt(x, y, height)) return height;
    }
    return count > 0 ? height : QRNObjectLAND::kDefaultHeight;
  }
};

// The land and, for each side that centre +- (reach + margin) reaches, the
// neighbour on that side (diagonal ones when both sides apply). A cell the
// data handler does not have is skipped rather than made: its new land would
// hold no data for the stroke anyway. Lands without loaded data are left out
// unless withoutData is set.
StrokeLands GatherLands(QRNObjectLAND* land, const QRNPoint3& centre, float reach, float margin, bool withoutData) {
  StrokeLands stroke;
  stroke.lands[stroke.count++] = land;
  QRNWorldSpace* world = land->GetWorldSpace();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (world == nullptr || handler == nullptr) return stroke;
  const float west = float(land->GetOriginX());
  const float south = float(land->GetOriginY());
  const bool reaches[3][2] = {
      {centre.x - reach - margin <= west, centre.y - reach - margin <= south},
      {true, true},
      {centre.x + reach + margin >= west + kCellSize, centre.y + reach + margin >= south + kCellSize},
  };
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dy == 0) || !reaches[dx + 1][0] || !reaches[dy + 1][1]) continue;
      QRNObjectCELL* cell = handler->GetCellFromCellCoord(land->GetCellX() + dx, land->GetCellY() + dy, world, false);
      QRNObjectLAND* neighbour = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
      if (neighbour == nullptr || neighbour == land || (!withoutData && !neighbour->IsDataLoaded())) continue;
      stroke.lands[stroke.count++] = neighbour;
    }
  }
  return stroke;
}

// The land alone (bCurrentCellOnly), else the gathered lands.
StrokeLands HeightLands(QRNObjectLAND* land, const QRNPoint3& centre, float reach, float margin) {
  if (!CurrentCellOnly()) return GatherLands(land, centre, reach, margin, false);
  StrokeLands stroke;
  stroke.lands[stroke.count++] = land;
  return stroke;
}

// What every land of a height stroke gets afterwards: normals and seams
// inside rect (null: the whole land), its geometry, its heights flag, the
// altered mark and its parent worldspace's copy.
void RefreshAfterHeights(const StrokeLands& stroke, const int32_t* rect) {
  for (int i = 0; i < stroke.count; ++i) {
    QRNObjectLAND* land = stroke.lands[i];
    land->RecomputeNormals(rect);
    QRNObjectLAND* neighbours[8] = {};
    bool loadedHere[8] = {};
    land->GetNeighbourLands(neighbours, false, loadedHere);
    land->MatchSeams(neighbours, rect);
    land->UpdateGeometry(true, false);
    land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
    land->MarkAltered();
    land->PushDataToParent();
  }
}

// The texture and colour strokes' refresh: geometry when asked, the flag, the altered mark, the parent's copy.
void RefreshAfterPaint(const StrokeLands& stroke, uint32_t flag, bool refresh) {
  for (int i = 0; i < stroke.count; ++i) {
    QRNObjectLAND* land = stroke.lands[i];
    if (refresh) land->UpdateGeometry(true, false);
    land->SetLandFlags(land->GetLandFlags() | flag);
    land->MarkAltered();
    land->PushDataToParent();
  }
}

// {left, top, right, bottom} of the square centre +- reach.
void SquareRect(const QRNPoint3& centre, float reach, int32_t (&rect)[4]) {
  rect[0] = int32_t(std::floor(centre.x - reach));
  rect[1] = int32_t(std::ceil(centre.y + reach));
  rect[2] = int32_t(std::ceil(centre.x + reach));
  rect[3] = int32_t(std::floor(centre.y - reach));
}

// Calls visit(x, y, distance) for every vertex position within reach of
// centre, rows from south to north, each from west to east.
template <class Visit>
void ForEachVertexWithin(const QRNPoint3& centre, float reach, Visit&& visit) {
  if (!(reach > 0.0f)) return;
  const float firstX = std::ceil((centre.x - reach) / kStep) * kStep;
  const float firstY = std::ceil((centre.y - reach) / kStep) * kStep;
  for (float y = firstY; y <= centre.y + reach; y += kStep) {
    for (float x = firstX; x <= centre.x + reach; x += kStep) {
      const float distance = Distance(x, y, centre);
      if (distance <= reach) visit(x, y, distance);
    }
  }
}

// ForEachVertexWithin over the vertices the stroke's lands hold: calls
// visit(holder, position, x, y, distance) with the vertex located on its land.
template <class Visit>
void ForEachHeldVertexWithin(const StrokeLands& stroke, const QRNPoint3& centre, float reach, Visit&& visit) {
  ForEachVertexWithin(centre, reach, [&](float x, float y, float distance) {
    LandPosition position;
    if (QRNObjectLAND* holder = stroke.Holder(x, y, position)) visit(holder, position, x, y, distance);
  });
}

// The brush centre: the world position and height of the land's vertex
// nearest to the point; false when the point is not on the land.
bool BrushCentre(const QRNObjectLAND& land, const QRNPoint3& point, QRNPoint3& centre) {
  LandPosition located;
  if (!land.Locate(point, located,
                   QRNObjectLAND::kLocateFillSnapped | QRNObjectLAND::kLocateSnap | QRNObjectLAND::kLocateNearest)) {
    return false;
  }
  centre = located.snappedPoint;
  return true;
}

}  // namespace

// ---- Shared vertices --------------------------------------------------------------------

bool QRNObjectLAND::SetHeightShared(bool add, const LandPosition& position, float value, bool thisVertexOnly) {
  if (!IsDataLoaded() || !IsQuad(position.quad) || !IsVertex(position.vertex)) return false;
  SetVertexHeight(add, position.quad, position.vertex, value);
  if (thisVertexOnly) return true;
  VisitVertexCopies(position.quad, position.vertex, !CurrentCellOnly(), [&](QRNObjectLAND* land, int quad, int vertex) {
    if (land->IsDataLoaded()) land->SetVertexHeight(add, quad, vertex, value);
  });
  return true;
}

bool QRNObjectLAND::SetHeightAt(bool add, const QRNPoint3& point, float value, bool thisVertexOnly) {
  LandPosition position;
  if (!Locate(point, position, kLocateFillSnapped | kLocateSnap | kLocateNearest)) return false;
  return SetHeightShared(add, position, value, thisVertexOnly);
}

bool QRNObjectLAND::SetColorShared(const LandPosition& position, const LandColour& colour, bool thisVertexOnly) {
  if (!IsDataLoaded() || !IsQuad(position.quad) || !IsVertex(position.vertex)) return false;
  SetVertexColor(position.quad, position.vertex, colour);
  if (thisVertexOnly) return true;
  VisitVertexCopies(position.quad, position.vertex, true, [&](QRNObjectLAND* land, int quad, int vertex) {
    if (land->IsDataLoaded()) land->SetVertexColor(quad, vertex, colour);
  });
  return true;
}

bool QRNObjectLAND::SetColorAt(const QRNPoint3& point, const LandColour& colour, bool thisVertexOnly) {
  LandPosition position;
  if (!Locate(point, position, kLocateSnap | kLocateNearest)) return false;
  return SetColorShared(position, colour, thisVertexOnly);
}

// ---- Check-out -----------------------------------------------------------------------------

bool QRNObjectLAND::CanEditAt(const QRNPoint3& point) {
  QRN* world = QRN::GetSingletonOrNull();
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  if (worldSpace == nullptr) return true;
  const float reach = float(LandscapeBrushParameters::Get().radius + 7) * kStep;
  uint32_t tested[9] = {};
  int testedCount = 0;
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const float x = point.x + float(dx) * reach;
      const float y = point.y + float(dy) * reach;
      if (!(std::fabs(x) < 1.0e9f && std::fabs(y) < 1.0e9f)) continue;
      // The vertex coordinate (integer division), then its cell (32 vertices to a cell).
      const int32_t cellX = (int32_t(std::trunc(x)) / 128) >> 5;
      const int32_t cellY = (int32_t(std::trunc(y)) / 128) >> 5;
      const uint32_t key = QRNWorldSpace::PackCoordinates(cellX, cellY);
      bool seen = false;
      for (int i = 0; i < testedCount; ++i) seen = seen || tested[i] == key;
      if (seen) continue;
      tested[testedCount++] = key;
      QRNObjectCELL* cell = worldSpace->GetCellAt(key);
      if (cell == nullptr || cell->GetLoadState() != QRNObjectCELL::kLoadStateActive) continue;
      QRNObjectLAND* land = cell->GetOrCreateLand();
      if (land == nullptr || !land->IsNotCheckedOutByOther() || !land->TryCheckOut()) return false;
    }
  }
  return true;
}

// ---- Height brushes ------------------------------------------------------------------------

bool QRNObjectLAND::BrushHeight(const QRNPoint3& point, float value) {
  QRNPoint3 centre;
  if (!BrushCentre(*this, point, centre)) return false;
  const LandscapeBrushParameters& brush = LandscapeBrushParameters::Get();
  const float radius = float(brush.radius) * kStep;
  if (!(radius > 0.0f)) return false;
  const bool safety = !QRNLandBrushSettings::bPreventSafetyCheck.GetBool();
  const StrokeLands stroke = HeightLands(this, centre, radius, kHeightMargin);
  int32_t rect[4];

  if (brush.mode == LandscapeBrushParameters::kModeFlatten) {
    const float target = value;
    const float outer = radius + kFlattenRamp;
    // Where each row enters and leaves the ramp, the land must lie within reach of the target.
    if (safety) {
      for (float y = centre.y - outer; y < centre.y + outer; y += kStep) {
        float x = centre.x - outer;
        while (x < centre.x + outer && !(Distance(x, y, centre) < outer)) x += kStep;
        if (!(x < centre.x + outer)) continue;
        if (std::fabs(stroke.HeightAt(x, y) - target) > kMaximumFlattenRise) return false;
        while (Distance(x, y, centre) < outer) x += kStep;
        if (std::fabs(stroke.HeightAt(x, y) - target) > kMaximumFlattenRise) return false;
      }
    }
    // The circle takes the target; the ring ramps from the land at its rim.
    ForEachHeldVertexWithin(stroke, centre, outer, [&](QRNObjectLAND* holder, const LandPosition& position, float x,
                                                       float y, float distance) {
      if (distance <= radius) {
        holder->SetHeightShared(false, position, target, false);
        return;
      }
      const float scale = outer / distance;
      const float rim = stroke.HeightAt(centre.x + (x - centre.x) * scale, centre.y + (y - centre.y) * scale);
      const float ramp = rim + (outer - distance) * (target - rim) / kFlattenRamp;
      const float height = holder->GetVertexPosition(position.quad, position.vertex).z;
      if ((target > rim && height < ramp) || (target < rim && height > ramp)) {
        holder->SetHeightShared(false, position, Stepped(ramp), false);
      }
    });
    SquareRect(centre, radius + kFlattenRamp, rect);
    RefreshAfterHeights(stroke, rect);
    return true;
  }

  const float exponent = float(brush.falloffPercent) / 100.0f + 1.0f;
  const float radiusPower = std::pow(radius, exponent);
  const float centreHeight = centre.z;
  const auto delta = [&](float distance) { return value * (radiusPower - std::pow(distance, exponent)) / radiusPower; };
  // Whether the raise/lower rule changes a height at the distance, and by how much.
  const auto change = [&](float height, float distance, float& by) {
    if (distance > radius) return false;
    by = delta(distance);
    return (value > 0.0f && height < centreHeight + by) || (value < 0.0f && height > centreHeight + by);
  };
  // The predicted heights of neighbouring positions must not tear apart.
  if (safety) {
    const auto predicted = [&](float x, float y) {
      const float height = stroke.HeightAt(x, y);
      float by = 0.0f;
      return change(height, Distance(x, y, centre), by) ? height + by : height;
    };
    const float reach = radius + kSafetyReach;
    const float westEdge = float(GetOriginX());
    const float eastEdge = westEdge + kCellSize;
    for (float y = centre.y - reach; y < centre.y + reach; y += kStep) {
      for (float x = centre.x - reach; x < centre.x + reach; x += kStep) {
        if (Distance(x, y, centre) > reach) continue;
        const float here = predicted(x, y);
        const float west = predicted(x - kStep, y);
        if (std::fabs(here - west) >= kMaximumStep || std::fabs(Stepped(here) - Stepped(west)) >= kMaximumStep) {
          return false;
        }
        if (x == westEdge || x == eastEdge) {
          if (std::fabs(Stepped(here) - Stepped(predicted(x, y - kStep))) >= kMaximumStep) return false;
        }
      }
    }
  }
  // Each vertex in the circle moves towards the falloff surface over the centre.
  ForEachHeldVertexWithin(stroke, centre, radius, [&](QRNObjectLAND* holder, const LandPosition& position, float,
                                                       float, float distance) {
    float by = 0.0f;
    if (change(holder->GetVertexPosition(position.quad, position.vertex).z, distance, by)) {
      holder->SetHeightShared(true, position, by, false);
    }
  });
  SquareRect(centre, radius, rect);
  RefreshAfterHeights(stroke, rect);
  return true;
}

bool QRNObjectLAND::SnapHeights(const QRNPoint3& point) {
  QRNPoint3 centre;
  if (!BrushCentre(*this, point, centre)) return false;
  const float radius = float(LandscapeBrushParameters::Get().radius) * kStep;
  const StrokeLands stroke = HeightLands(this, centre, radius, 0.0f);
  ForEachHeldVertexWithin(stroke, centre, radius, [](QRNObjectLAND* holder, const LandPosition& position, float, float,
                                                     float) {
    const float height = holder->GetVertexPosition(position.quad, position.vertex).z;
    holder->SetHeightShared(false, position, Stepped(height), false);
  });
  RefreshAfterHeights(stroke, nullptr);
  return true;
}

bool QRNObjectLAND::SmoothHeights(const QRNPoint3& point) {
  QRNPoint3 centre;
  if (!BrushCentre(*this, point, centre)) return false;
  const float radius = float(LandscapeBrushParameters::Get().radius) * kStep;
  const StrokeLands stroke = HeightLands(this, centre, radius, kSmoothMargin);
  // The height at a position from the stroke land that holds it; false where
  // none does (past the loaded area, or a neighbour left out by bCurrentCellOnly).
  const auto heightAt = [&](float x, float y, float& height) {
    LandPosition position;
    const QRNObjectLAND* holder = stroke.Holder(x, y, position);
    return holder != nullptr && holder->GetHeightAt(x, y, height);
  };
  ForEachHeldVertexWithin(stroke, centre, radius, [&](QRNObjectLAND* holder, const LandPosition& position, float x,
                                                       float y, float) {
    // The mean over the positions that have land; the others take no part.
    float sum = 0.0f;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        float height = 0.0f;
        if (!heightAt(x + float(dx) * kStep, y + float(dy) * kStep, height)) continue;
        sum += height;
        ++count;
      }
    }
    if (count > 0) holder->SetHeightShared(false, position, sum / float(count), false);
  });
  int32_t rect[4];
  SquareRect(centre, radius, rect);
  RefreshAfterHeights(stroke, rect);
  return true;
}

// ---- Painting ------------------------------------------------------------------------------

bool QRNObjectLAND::BrushTexture(const QRNPoint3& point, QRNLandTexture* texture, int32_t radius, float strength,
                                 bool refresh) {
  LandPosition located;
  if (!Locate(point, located, kLocateNearest)) return false;
  const LandscapeBrushParameters& brush = LandscapeBrushParameters::Get();
  if (texture == nullptr) texture = brush.currentTexture != nullptr ? brush.currentTexture : QRNLandTexture::GetDefault();
  const float reach = float(radius != 0 ? radius : brush.radius) * kStep;
  const bool explicitStrength = strength != -1.0f;
  if (!explicitStrength) strength = float(brush.textureStrength);
  const StrokeLands stroke = GatherLands(this, point, reach, 0.0f, false);
  ForEachHeldVertexWithin(stroke, point, reach, [&](QRNObjectLAND* holder, const LandPosition& position, float, float,
                                                     float distance) {
    const float fraction = (reach - distance) / reach;
    // A light explicit stroke paints only every other vertex of its outer half, at random.
    if (explicitStrength && strength <= 89.0f && fraction < 0.5f && !(GetRandomFloatInRange(0.0f, 1.0f) > 0.5f)) return;
    holder->PaintTextureShared(position.quad, position.vertex, texture, strength * fraction / 100.0f);
  });
  RefreshAfterPaint(stroke, kFlagTextures, refresh);
  return true;
}

bool QRNObjectLAND::BrushColor(const QRNPoint3& point, const LandColour& colour, int32_t radius, bool refresh) {
  LandPosition located;
  if (!Locate(point, located, kLocateNearest)) return false;
  const float reach = float(radius != 0 ? radius : LandscapeBrushParameters::Get().radius) * kStep;
  StrokeLands involved = GatherLands(this, point, reach, 0.0f, true);
  // Every land involved is loaded and checked out before anything is painted.
  for (int i = 0; i < involved.count; ++i) {
    QRNObjectLAND* land = involved.lands[i];
    if (!land->IsDataLoaded() && land->GetParentCell() != nullptr) land->GetParentCell()->Create3D();
    if (!land->TryCheckOut()) return false;
  }
  StrokeLands stroke;
  for (int i = 0; i < involved.count; ++i) {
    if (involved.lands[i]->IsDataLoaded()) stroke.lands[stroke.count++] = involved.lands[i];
  }
  ForEachHeldVertexWithin(stroke, point, reach, [&](QRNObjectLAND* holder, const LandPosition& position, float, float,
                                                     float distance) {
    const LandColour current = holder->GetVertexColour(position.quad, position.vertex);
    const float kept = distance / reach;
    const float added = (reach - distance) / reach;
    const LandColour blended{current.r * kept + colour.r * added, current.g * kept + colour.g * added,
                             current.b * kept + colour.b * added, current.a};
    holder->SetColorShared(position, blended, false);
  });
  RefreshAfterPaint(stroke, kFlagColours, refresh);
  return true;
}

bool QRNObjectLAND::PaintVertexColour(const QRNPoint3& point, float red, float green, float blue, int32_t radius) {
  return BrushColor(point, LandColour{red, green, blue, 1.0f}, radius, false);
}
