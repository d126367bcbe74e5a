#pragma once
// Fixture of the half-edge mesh tests: captured messages and the check of
// the half-edge invariants that the tests run after every step.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

namespace HEMeshTest {

constexpr uint32_t kHeap = 1u << 20;

// The current message handler while it lives: warnings, log lines and assertions.
class Capture : public MessageHandler {
 public:
  Capture() { InstallAssertionHandler(this); }
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  void WriteDebuggerOutput(const char* text) override { m_lines.push_back(text); }
  int ReportAssertion(const char*, int, const char* message) override {
    m_assertions.push_back(message != nullptr ? message : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
  std::vector<std::string> m_lines;
  std::vector<std::string> m_assertions;
};

class QXHEMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    m_started = GetMessageHandler();
    m_capture = new Capture;
  }
  void TearDown() override {
    delete m_capture;
    delete m_started;
  }
  MessageHandler* m_started = nullptr;
  Capture* m_capture = nullptr;
};

// Pairs are symmetric, states agree with their pairs, every facet has a ring
// of three, and each listed vertex counts exactly the half-edges leaving it;
// its fan from edge is never larger than that (smaller only at bowties).
inline void ExpectValid(const QXHEMesh& mesh) {
  std::map<const QXHEVertex*, int32_t> leaving;
  for (const QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    ASSERT_NE(e->pair, nullptr);
    ASSERT_NE(e->facet, nullptr);
    EXPECT_EQ(e->pair->pair, e);
    EXPECT_EQ(e->next->next->next, e);
    EXPECT_EQ(e->next->facet, e->facet);
    EXPECT_EQ(e->pair->origin, e->next->origin);
    if (e->state == QXHEHalfEdge::LINKED) {
      EXPECT_EQ(e->pair->state, QXHEHalfEdge::LINKED);
    } else {
      ASSERT_EQ(e->state, QXHEHalfEdge::OPEN);
      EXPECT_EQ(e->pair->state, QXHEHalfEdge::BORDER);
      EXPECT_EQ(e->pair->next, nullptr);
      EXPECT_EQ(e->pair->facet, nullptr);
      ++leaving[e->pair->origin];
    }
    ++leaving[e->origin];
  }
  for (const QXHEFacet* facet : mesh.GetFacets()) EXPECT_EQ(facet->edge->facet, facet);
  EXPECT_EQ(mesh.GetVertices().size(), leaving.size());
  for (const QXHEVertex* v : mesh.GetVertices()) {
    EXPECT_EQ(v->refCount, leaving[v]);
    ASSERT_NE(v->edge, nullptr);
    EXPECT_EQ(v->edge->origin, v);
    EXPECT_LE(static_cast<int32_t>(QXHEMesh::CountFan(v)), v->refCount);
  }
}

inline QXHEHalfEdge* FindHalfEdge(const QXHEMesh& mesh, const QXHEVertex* from, const QXHEVertex* to) {
  for (QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    if (e->origin == from && e->next->origin == to) return e;
  }
  return nullptr;
}

}  // namespace HEMeshTest
