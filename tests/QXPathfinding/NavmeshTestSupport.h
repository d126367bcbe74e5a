#pragma once
// The pathing tests' small world: a navmesh with an ID, quad strips built in
// code, a test cell and door with their own factory type keys, a navmesh
// info map over infos the test owns, and a capture of the reports made.

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXPathing.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingLocation.h"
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

  // n x n squares of `size` units from (x0, 0) at height z; square (i, j)
  // gives triangles 2 (j n + i) (lower: bottom, right, diagonal edges) and
  // 2 (j n + i) + 1 (upper: diagonal, top, left), all linked.
  void BuildQuadGrid(uint32_t n, float size = 100.0f, float z = 0.0f, float x0 = 0.0f) {
    for (uint32_t j = 0; j <= n; ++j) {
      for (uint32_t i = 0; i <= n; ++i) AddVertex({x0 + float(i) * size, float(j) * size, z});
    }
    const auto vertex = [n](uint32_t i, uint32_t j) { return uint16_t(j * (n + 1) + i); };
    const auto lower = [n](uint32_t i, uint32_t j) { return uint16_t(2 * (j * n + i)); };
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        QXNavmeshTriangle first;
        first.vertices[0] = vertex(i, j); first.vertices[1] = vertex(i + 1, j); first.vertices[2] = vertex(i + 1, j + 1);
        first.edgeLinks[0] = j > 0 ? uint16_t(lower(i, j - 1) + 1) : kNone;
        first.edgeLinks[1] = i + 1 < n ? uint16_t(lower(i + 1, j) + 1) : kNone;
        first.edgeLinks[2] = uint16_t(lower(i, j) + 1);
        QXNavmeshTriangle second;
        second.vertices[0] = vertex(i, j); second.vertices[1] = vertex(i + 1, j + 1); second.vertices[2] = vertex(i, j + 1);
        second.edgeLinks[0] = lower(i, j);
        second.edgeLinks[1] = j + 1 < n ? lower(i, j + 1) : kNone;
        second.edgeLinks[2] = i > 0 ? lower(i - 1, j) : kNone;
        AddTriangle(first);
        AddTriangle(second);
      }
    }
    BuildGrid();
  }
  // The squares (i, j) of an n x n grid of `size` units that keep(i, j)
  // accepts, triangulated as BuildQuadGrid does and linked to their kept
  // neighbours; square k of the kept ones (row by row) gives triangles 2k
  // and 2k + 1. Every grid vertex is added.
  template <class Keep>
  void BuildQuadMask(uint32_t n, const Keep& keep, float size = 100.0f) {
    for (uint32_t j = 0; j <= n; ++j) {
      for (uint32_t i = 0; i <= n; ++i) AddVertex({float(i) * size, float(j) * size, 0.0f});
    }
    std::vector<int32_t> index((n + 2) * (n + 2), -1);
    const auto slot = [n](uint32_t i, uint32_t j) { return size_t((j + 1) * (n + 2) + i + 1); };
    int32_t kept = 0;
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        if (keep(i, j)) index[slot(i, j)] = kept++;
      }
    }
    const auto vertex = [n](uint32_t i, uint32_t j) { return uint16_t(j * (n + 1) + i); };
    const auto lowerOf = [&](int64_t i, int64_t j) -> uint16_t {
      if (i < 0 || j < 0 || i >= int64_t(n) || j >= int64_t(n)) return kNone;
      const int32_t k = index[slot(uint32_t(i), uint32_t(j))];
      return k < 0 ? kNone : uint16_t(2 * k);
    };
    const auto upperOf = [&](int64_t i, int64_t j) -> uint16_t {
      const uint16_t lower = lowerOf(i, j);
      return lower == kNone ? kNone : uint16_t(lower + 1);
    };
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        if (index[slot(i, j)] < 0) continue;
        QXNavmeshTriangle first;
        first.vertices[0] = vertex(i, j); first.vertices[1] = vertex(i + 1, j); first.vertices[2] = vertex(i + 1, j + 1);
        first.edgeLinks[0] = upperOf(i, int64_t(j) - 1);
        first.edgeLinks[1] = upperOf(int64_t(i) + 1, j);
        first.edgeLinks[2] = upperOf(i, j);
        QXNavmeshTriangle second;
        second.vertices[0] = vertex(i, j); second.vertices[1] = vertex(i + 1, j + 1); second.vertices[2] = vertex(i, j + 1);
        second.edgeLinks[0] = lowerOf(i, j);
        second.edgeLinks[1] = lowerOf(i, int64_t(j) + 1);
        second.edgeLinks[2] = lowerOf(int64_t(i) - 1, j);
        AddTriangle(first);
        AddTriangle(second);
      }
    }
    BuildGrid();
  }
  // Moves a vertex (before the grid is built).
  void MoveVertex(uint16_t index, const NiPoint3& to) { m_vertices[index] = to; }
  // Makes an edge a portal to the other navmesh's triangle.
  void SetPortal(uint16_t triangle, uint32_t edge, uint32_t navmeshID, uint16_t other) {
    QXNavmeshEdgeExtraInfo* record = GetOrCreateEdgeExtraInfo(triangle, edge);
    record->type = 0;
    record->navmeshID = navmeshID;
    record->triangle = other;
  }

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
  bool IsInSameSpace(const QXPathingCell& other) const override {
    const auto* cell = dynamic_cast<const TestPathingCell*>(&other);
    return cell != nullptr && cell->m_id == m_id;
  }
  void GetDescription(char* buffer, size_t size) const override { std::snprintf(buffer, size, "TestCell%u", m_id); }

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
  void GetDescription(char* buffer, size_t size) const override { std::snprintf(buffer, size, "TestDoor%u", m_id); }
  uint32_t GetDoorFormID() const override { return m_id; }
  bool IsOpen() const override { return false; }
  bool IsClosed() const override { return true; }
  bool IsOpening() const override { return false; }
  bool IsClosing() const override { return false; }
  bool GetThisSideHeading(float&) const override { return false; }
  bool GetOtherSideHeading(float&) const override { return false; }
  float GetAutoLoadFadeDistance() const override { return 0.0f; }
  bool GetThisSideDoorLoc(QXPathingLocation&) const override { return false; }
  // The other side: the location and door the test gives, when it gives them.
  bool GetOtherSideDoorLoc(QXPathingLocation& out) const override;
  bool GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const override {
    out = m_otherSide;
    return m_hasOtherSide;
  }

  uint32_t m_id = 0;
  const QXPathingLocation* m_otherSideLocation = nullptr;
  QXTSmartPointer<QXPathingDoor> m_otherSide;
  bool m_hasOtherSide = false;
};

inline bool TestPathingDoor::GetOtherSideDoorLoc(QXPathingLocation& out) const {
  if (m_otherSideLocation == nullptr) return false;
  out = *m_otherSideLocation;
  return true;
}

// A little-endian byte stream in memory, written and read back (no strings).
class MemoryStream : public QXPathingStreamWrite, public QXPathingStreamRead {
 public:
  bool WriteString(const QXFixedString&) override { return false; }
  bool WriteFloat(float v) override { return Put(&v, 4); }
  bool WriteDouble(double v) override { return Put(&v, 8); }
  bool WriteUInt32(uint32_t v) override { return Put(&v, 4); }
  bool WriteInt32(int32_t v) override { return Put(&v, 4); }
  bool WriteUInt16(uint16_t v) override { return Put(&v, 2); }
  bool WriteInt16(int16_t v) override { return Put(&v, 2); }
  bool WriteUInt8(uint8_t v) override { return Put(&v, 1); }
  bool WriteInt8(int8_t v) override { return Put(&v, 1); }
  bool WriteBool(bool v) override { return Put(&v, 1); }
  bool WriteFormRef(uint32_t v) override { return Put(&v, 4); }
  bool ReadString(QXFixedString*) override { return false; }
  bool ReadFloat(float* v) override { return Get(v, 4); }
  bool ReadDouble(double* v) override { return Get(v, 8); }
  bool ReadUInt32(uint32_t* v) override { return Get(v, 4); }
  bool ReadInt32(int32_t* v) override { return Get(v, 4); }
  bool ReadUInt16(uint16_t* v) override { return Get(v, 2); }
  bool ReadInt16(int16_t* v) override { return Get(v, 2); }
  bool ReadUInt8(uint8_t* v) override { return Get(v, 1); }
  bool ReadInt8(int8_t* v) override { return Get(v, 1); }
  bool ReadBool(bool* v) override { return Get(v, 1); }
  bool ReadFormRef(uint32_t* v) override { return Get(v, 4); }
  uint32_t GetStreamTypeKey() const override { return 1; }
  uint32_t GetDataVersion() const override { return 0; }
  uint32_t GetDynamicVersion() const override { return 0; }
  uint64_t GetBytesLeft() const override { return m_bytes.size() - m_read; }

  std::string m_bytes;
  size_t m_read = 0;

 private:
  bool Put(const void* v, size_t n) {
    m_bytes.append(static_cast<const char*>(v), n);
    return true;
  }
  bool Get(void* v, size_t n) {
    if (n > m_bytes.size() - m_read) return false;
    std::memcpy(v, m_bytes.data() + m_read, n);
    m_read += n;
    return true;
  }
};


// The navmesh info map of a test: infos the test owns, by navmesh ID.
class TestNavmeshInfoMap : public QXNavmeshInfoMap {
 public:
  QXNavmeshInfo* GetNavmeshInfo(uint32_t navmeshID) const override {
    const auto found = m_infos.find(navmeshID);
    return found != m_infos.end() ? found->second : nullptr;
  }
  void Add(QXNavmeshInfo& info) { m_infos[info.m_navmeshID] = &info; }

  std::map<uint32_t, QXNavmeshInfo*> m_infos;
};

// Starts the message handler in batch mode (no boxes) first, so that the
// capture below becomes the current handler.
struct PathingCaptureStart {
  PathingCaptureStart() {
    InitMessageHandler(true, false, true, true, nullptr);
    m_started = GetInstalledAssertionHandler();
  }
  IAssertionHandler* m_started;
};

// Records every assertion report and warning (its line end cut) while it is alive.
class PathingReportCapture : private PathingCaptureStart, public MessageHandler {
 public:
  PathingReportCapture() { InstallAssertionHandler(this); }
  ~PathingReportCapture() override {
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_reports.push_back(message ? message : "");
    return 0;
  }
  int Warning(const char* text) override {
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_reports.push_back(line);
    return 0;
  }
  // How many reports are exactly text.
  int Count(const std::string& text) const {
    int count = 0;
    for (const std::string& report : m_reports) count += report == text;
    return count;
  }

  std::vector<std::string> m_reports;
};

// The pathing singleton of a test, standing in for the program's own while
// it lives: cells hold the candidate arrays the test gives them.
class TestPathing;
struct PathingStash {
  PathingStash();
  ~PathingStash();
  QXPathing* m_previous;
};
class TestPathing : private PathingStash, public QXPathing {
 public:
  const QXTArray<QXNavmeshInfo*>* GetNavmeshInfosForCell(const QXPathingCell& cell) const override {
    const auto* test = dynamic_cast<const TestPathingCell*>(&cell);
    const auto found = test != nullptr ? m_cells.find(test->m_id) : m_cells.end();
    return found != m_cells.end() ? found->second : nullptr;
  }
  void AddLoadedNavmeshesToMap(LoadedNavmeshMap& out) const override {
    for (QXNavmesh* navmesh : m_loaded) out.SetAt(navmesh->GetNavmeshID(), QXTSmartPointer<QXNavmesh>(navmesh));
  }
  bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>&) const override { return true; }
  bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*>&) const override { return true; }
  bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const override {
    for (QXNavmesh* navmesh : m_loaded) out.Add(QXTSmartPointer<QXNavmesh>(navmesh));
    return true;
  }
  bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override {
    for (QXNavmesh* navmesh : m_loaded) out.Add(QXTSmartPointer<QXNavmesh>(navmesh));
    return true;
  }
  bool CreatePathingDoor(phxCollisionObject*, QXTSmartPointer<QXPathingDoor>&) const override { return false; }

  // Takes the program's singleton out of its place, or puts it back.
  static QXPathing* Swap(QXPathing* replacement) {
    QXPathing* previous = static_cast<QXPathing*>(s_instance);
    s_instance = replacement;
    return previous;
  }

  std::map<uint32_t, const QXTArray<QXNavmeshInfo*>*> m_cells;
  // The navmeshes of the loaded cells.
  std::vector<QXNavmesh*> m_loaded;
};
inline PathingStash::PathingStash() : m_previous(TestPathing::Swap(nullptr)) {}
inline PathingStash::~PathingStash() { TestPathing::Swap(m_previous); }
