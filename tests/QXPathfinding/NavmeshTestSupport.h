#pragma once
// The pathing tests' small world: a navmesh with an ID, quad strips built in
// code, and a test cell and door with their own factory type keys.

#include <cstdio>
#include <cstring>

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

class TestNavmesh : public QXNavmesh {
 public:
  explicit TestNavmesh(uint32_t id = 0x00012345) : m_id(id) {}
  uint32_t GetNavmeshID() const override { return m_id; }

  // A strip of `quads` squares of `size` units along +x at height z, each
  // split into two counter-clockwise triangles linked to their neighbours.
  void BuildQuadStrip(uint32_t quads, float size = 100.0f, float z = 0.0f) {
    for (uint32_t i = 0; i <= quads; ++i) {
      AddVertex({float(i) * size, 0.0f, z});
      AddVertex({float(i) * size, size, z});
    }
    for (uint32_t i = 0; i < quads; ++i) {
      const uint16_t a = uint16_t(2 * i), b = uint16_t(2 * i + 2), c = uint16_t(2 * i + 3), d = uint16_t(2 * i + 1);
      const uint16_t lower = uint16_t(2 * i), upper = uint16_t(2 * i + 1);
      QXNavmeshTriangle first;
      first.vertices[0] = a; first.vertices[1] = b; first.vertices[2] = c;
      first.edgeLinks[1] = i + 1 < quads ? uint16_t(upper + 2) : kNone;
      first.edgeLinks[2] = upper;
      QXNavmeshTriangle second;
      second.vertices[0] = a; second.vertices[1] = c; second.vertices[2] = d;
      second.edgeLinks[0] = lower;
      second.edgeLinks[2] = i > 0 ? uint16_t(lower - 2) : kNone;
      AddTriangle(first);
      AddTriangle(second);
    }
  }

  QXTArray<NiPoint3>& Vertices() { return m_vertices; }
  QXTArray<QXNavmeshTriangle>& Triangles() { return m_triangles; }
  QXTArray<uint16_t>& Cover() { return m_coverTriangles; }
  QXNavmeshGrid& Grid() { return m_grid; }

 private:
  uint32_t m_id;
};

class TestPathingCell : public QXPathingCell {
 public:
  static uint32_t TypeKey() { return 0x7E57CE11u; }
  uint32_t GetTypeKey() const override { return TypeKey(); }
  bool Save(QXPathingStreamWrite& stream) const override { return stream.WriteFormRef(m_id); }
  bool Load(QXPathingStreamRead& stream) override { return stream.ReadFormRef(&m_id); }
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override { visitor.Visit(m_id); }
  bool IsValid() const override { return m_id != 0; }
  bool IsLoaded() const override { return true; }
  bool IsAttached() const override { return true; }
  bool IsSamePathingSpace(const QXPathingCell& other) const override {
    const auto* cell = dynamic_cast<const TestPathingCell*>(&other);
    return cell != nullptr && cell->m_id == m_id;
  }
  void GetName(char* buffer, size_t size) const override { std::snprintf(buffer, size, "TestCell%u", m_id); }

  uint32_t m_id = 0;
};

class TestPathingDoor : public QXPathingDoor {
 public:
  static uint32_t TypeKey() { return 0x7E57D008u; }
  uint32_t GetTypeKey() const override { return TypeKey(); }
  bool Save(QXPathingStreamWrite& stream) const override { return stream.WriteFormRef(m_id); }
  bool Load(QXPathingStreamRead& stream) override { return stream.ReadFormRef(&m_id); }
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override { visitor.Visit(m_id); }
  bool IsSameDoor(const QXPathingDoor& other) const override {
    const auto* door = dynamic_cast<const TestPathingDoor*>(&other);
    return door != nullptr && door->m_id == m_id;
  }
  void GetName(char* buffer, size_t size) const override { std::snprintf(buffer, size, "TestDoor%u", m_id); }

  uint32_t m_id = 0;
};
