// The mesh debugger (438) on models built in the test: the validator's
// verdict and counts for a closed box, a lone quad and two fans sharing a
// vertex; the display mode of each radio button; vertex picking within and
// beyond its limit; the self-test run to its end; and closing the window
// while a job waits at a step.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Mondrel/HeightMapEditor/VLTMeshDebuggerDialog.h"
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerTestThread.h"
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerValidatorThread.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXStream.h"

namespace {

using Dialog = VLTMeshDebuggerDialog;

struct Shape {
  std::vector<NiPoint3> vertices;
  std::vector<uint16_t> indices;
};

// A closed box of side 100 (outward windings).
Shape Box() {
  Shape box;
  for (int i = 0; i < 8; ++i) box.vertices.push_back({i & 1 ? 100.0f : 0.0f, i & 2 ? 100.0f : 0.0f, i & 4 ? 100.0f : 0.0f});
  const uint16_t faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    for (uint16_t i : {f[0], f[1], f[2], f[0], f[2], f[3]}) box.indices.push_back(i);
  }
  return box;
}

// A closed cube of side 1000 with every face a grid of n x n quads (the
// faces' vertices apart, as the welding joins them).
Shape GridCube(int n) {
  Shape cube;
  const NiPoint3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const NiPoint3 normal = axes[axis] * (side == 0 ? -1.0f : 1.0f);
      NiPoint3 u = axes[(axis + 1) % 3];
      const NiPoint3 v = axes[(axis + 2) % 3];
      if (side == 0) u = u * -1.0f;
      // u x v points along normal: the windings face outward.
      const NiPoint3 centre = normal * 500.0f;
      const uint16_t first = uint16_t(cube.vertices.size());
      for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
          const float a = -500.0f + 1000.0f * float(i) / float(n);
          const float b = -500.0f + 1000.0f * float(j) / float(n);
          cube.vertices.push_back(centre + u * a + v * b);
        }
      }
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const uint16_t p = uint16_t(first + j * (n + 1) + i);
          const uint16_t q = uint16_t(p + 1);
          const uint16_t r = uint16_t(p + n + 2);
          const uint16_t s = uint16_t(p + n + 1);
          for (uint16_t k : {p, q, r, p, r, s}) cube.indices.push_back(k);
        }
      }
    }
  }
  return cube;
}

NiPointer<NiTriShape> MakeTriShape(const Shape& shape) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(shape.vertices.size()), shape.vertices.data(), nullptr, nullptr, nullptr, 0);
  data->SetTriangles(uint16_t(shape.indices.size() / 3), shape.indices.data());
  return new NiTriShape(data);
}

// A model whose root node holds the shapes, each in a node of its own after the first.
void WriteModel(const std::filesystem::path& path, const std::vector<Shape>& shapes) {
  NiNodePtr root = new NiNode();
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (i == 0) {
      root->AttachChild(MakeTriShape(shapes[i]));
    } else {
      NiNodePtr node = new NiNode();
      node->AttachChild(MakeTriShape(shapes[i]));
      root->AttachChild(node);
    }
  }
  std::filesystem::create_directories(path.parent_path());
  QXStream stream;
  stream.InsertObject(root);
  ASSERT_TRUE(stream.SaveToFile(path.string().c_str()));
  stream.RemoveAllObjects();
}

std::string Text(int id) {
  char text[512] = "";
  GetDlgItemTextA(Dialog::GetWindow(), id, text, sizeof text);
  return text;
}

// Waits (at most 30 s) until the job is done, letting a paused job go on when run is set.
bool WaitForJob(bool run) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Dialog::GetJob() != nullptr && !Dialog::GetJob()->IsFinished()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (run && Dialog::GetStepper() != nullptr) Dialog::GetStepper()->Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The window's timer puts what the job handed over on screen.
  SendMessageA(Dialog::GetWindow(), WM_TIMER, Dialog::kRedrawTimer, 0);
  return true;
}

class MeshDebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Dialog::OpenMeshDebugger(nullptr), nullptr); }
  void TearDown() override { Dialog::CloseMeshDebugger(); }
  std::filesystem::path Path(const std::string& relative) const { return m_folder.GetPath() / relative; }

  ReportCapture m_capture;
  TemporaryWorkingFolder m_folder;
};

TEST_F(MeshDebuggerTest, TheValidatorCountsOpenEdgesAndBowtiesAndGivesItsVerdict) {
  Shape quad;
  quad.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  quad.indices = {0, 1, 2, 0, 2, 3};
  // Two triangles meeting only at vertex 0.
  Shape fans;
  fans.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {-100, 0, 0}, {-100, -100, 0}};
  fans.indices = {0, 1, 2, 0, 3, 4};
  Shape lower = Box();
  Shape upper = Box();
  for (NiPoint3& p : upper.vertices) p.z += 500.0f;
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
    const char* status;
    const char* statistics;
  };
  const Case cases[] = {
      {"closed box", {Box()}, VLTMeshDebuggerValidatorThread::kValid,
       "Verts: 8\nFacets: 12\n\nOpen edges: 0\nBowtie verts: 0\n\nErrors: 0\n"},
      {"two boxes in two shapes", {lower, upper}, VLTMeshDebuggerValidatorThread::kValid,
       "Verts: 16\nFacets: 24\n\nOpen edges: 0\nBowtie verts: 0\n\nErrors: 0\n"},
      {"single quad", {quad}, VLTMeshDebuggerValidatorThread::kInvalid,
       "Verts: 4\nFacets: 2\n\nOpen edges: 4\nBowtie verts: 0\n\nErrors: 0\n"},
      {"two fans sharing a vertex", {fans}, VLTMeshDebuggerValidatorThread::kInvalid,
       "Verts: 5\nFacets: 2\n\nOpen edges: 6\nBowtie verts: 1\n\nErrors: 0\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    WriteModel(Path("Data/Meshes/Check.nif"), item.shapes);
    Dialog::StartMeshValidator("Data\\Meshes\\Check.nif");
    ASSERT_TRUE(WaitForJob(false));
    EXPECT_EQ(Text(Dialog::kStatus), item.status);
    EXPECT_EQ(Text(Dialog::kStatistics), item.statistics);
    // One stage per shape.
    EXPECT_EQ(Text(Dialog::kStages), std::to_string(item.shapes.size()));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog::GetWindow(), Dialog::kStep)));
  }
}

TEST_F(MeshDebuggerTest, AModelThatDoesNotLoadDoesNothingAndAnEmptyOneIsReported) {
  Dialog::StartMeshValidator("Data\\Meshes\\Missing.nif");
  ASSERT_TRUE(WaitForJob(false));
  EXPECT_EQ(Text(Dialog::kStatus), "");
  EXPECT_EQ(Dialog::GetStepper()->GetMesh(), nullptr);
  EXPECT_EQ(m_capture.Count("File contains no objects."), 0);
  // A model stream without objects.
  std::filesystem::create_directories(Path("Data/Meshes"));
  QXStream stream;
  ASSERT_TRUE(stream.SaveToFile(Path("Data/Meshes/Empty.nif").string().c_str()));
  Dialog::StartMeshValidator("Data\\Meshes\\Empty.nif");
  ASSERT_TRUE(WaitForJob(false));
  EXPECT_EQ(m_capture.Count("File contains no objects."), 1);
  EXPECT_EQ(Text(Dialog::kStatus), "Loading mesh...");
  EXPECT_EQ(Dialog::GetStepper()->GetMesh(), nullptr);
}

TEST_F(MeshDebuggerTest, EachRadioButtonSetsItsDisplayFlagsAndKeepsTheBowtieMarkers) {
  struct Case {
    int radio;
    uint32_t flags;
  };
  const Case cases[] = {{Dialog::kWireframe, 1}, {Dialog::kWireframeAndSolid, 3}, {Dialog::kSolid, 2}};
  HWND window = Dialog::GetWindow();
  // The window opens on wireframe with markers.
  EXPECT_EQ(IsDlgButtonChecked(window, Dialog::kWireframe), BST_CHECKED);
  EXPECT_EQ(Dialog::GetDisplayFlags(), 5u);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.radio);
    CheckRadioButton(window, Dialog::kWireframe, Dialog::kSolid, item.radio);
    EXPECT_EQ(Dialog::ReadDisplayMode(window, 4), item.flags | 4);
    EXPECT_EQ(Dialog::ReadDisplayMode(window, 3), item.flags);
  }
  // Through the button, once a mesh is there.
  WriteModel(Path("Data/Meshes/Box.nif"), {Box()});
  Dialog::StartMeshValidator("Data\\Meshes\\Box.nif");
  ASSERT_TRUE(WaitForJob(false));
  CheckRadioButton(window, Dialog::kWireframe, Dialog::kSolid, Dialog::kWireframeAndSolid);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(Dialog::kWireframeAndSolid, BN_CLICKED), 0);
  EXPECT_EQ(Dialog::GetDisplayFlags(), 7u);
}

TEST_F(MeshDebuggerTest, APickTakesTheVertexNearestTheRayInFrontWithinTheLimit) {
  const Shape fans = [] {
    Shape shape;
    shape.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {-100, 0, 0}, {-100, -100, 0}};
    shape.indices = {0, 1, 2, 0, 3, 4};
    return shape;
  }();
  std::unique_ptr<QXHEMesh> mesh(QXHEMeshImport::CreateFromArrays(
      uint32_t(fans.vertices.size()), fans.vertices.data(), nullptr, nullptr, nullptr, uint32_t(fans.indices.size()),
      fans.indices.data(), 1, nullptr));
  struct Case {
    const char* name;
    NiPoint3 origin;
    NiPoint3 direction;
    int vertex;  // index into the shape's vertices, -1 for none
  };
  const Case cases[] = {
      {"straight down near the shared vertex", {10, 0, 1000}, {0, 0, -2}, 0},
      {"exactly at the limit", {225, 0, 1000}, {0, 0, -1}, 1},
      {"just beyond the limit", {225.5f, 0, 1000}, {0, 0, -1}, -1},
      {"everything behind the origin", {0, 0, -1000}, {0, 0, -1}, -1},
      {"no direction", {0, 0, 1000}, {0, 0, 0}, -1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const QXHEVertex* picked = Dialog::PickVertex(*mesh, item.origin, item.direction, Dialog::kPickLimit);
    if (item.vertex < 0) {
      EXPECT_EQ(picked, nullptr);
    } else {
      ASSERT_NE(picked, nullptr);
      EXPECT_EQ(picked->GetPosition(), fans.vertices[size_t(item.vertex)]);
    }
  }
  const QXHEVertex* shared = Dialog::PickVertex(*mesh, {0, 0, 1000}, {0, 0, -1}, Dialog::kPickLimit);
  EXPECT_EQ(Dialog::FormatPickedVertex(shared), "Vertex: 0.000000, 0.000000, 0.000000 (bowtie)");
  const QXHEVertex* corner = Dialog::PickVertex(*mesh, {100, 100, 1000}, {0, 0, -1}, Dialog::kPickLimit);
  EXPECT_EQ(Dialog::FormatPickedVertex(corner), "Vertex: 100.000000, 100.000000, 0.000000");
}

TEST_F(MeshDebuggerTest, TheSelfTestRunsItsStagesToTheEnd) {
  WriteModel(Path("Data/Meshes/Landscape/TestMountainShapeOptO.nif"), {GridCube(3)});
  Dialog::StartMeshDebuggerTest();
  EXPECT_TRUE(Dialog::GetStepper()->IsPaused());
  ASSERT_TRUE(WaitForJob(true));
  EXPECT_EQ(Text(Dialog::kStatus), "完成.");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog::GetWindow(), Dialog::kStep)));
  // Build, decimate, join and the closing stage.
  EXPECT_EQ(Dialog::GetStepper()->GetRunCount(), 4u);
  EXPECT_EQ(Dialog::GetStepper()->GetMesh(), nullptr);
}

// Waits (at most 30 s) until the stepper has counted more than count operations and the job waits again.
bool WaitForOperationsPast(uint32_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Dialog::GetStepper()->GetEventCount() <= count || !Dialog::GetStepper()->IsPaused()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(MeshDebuggerTest, TheButtonsStepPauseContinueAndRunTheJobToTheEndOfItsStage) {
  WriteModel(Path("Data/Meshes/Landscape/TestMountainShapeOptO.nif"), {GridCube(3)});
  Dialog::StartMeshDebuggerTest();
  HWND window = Dialog::GetWindow();
  auto click = [window](int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  // Paused at the first operation of the main mesh's stage.
  ASSERT_TRUE(WaitForOperationsPast(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t first = Dialog::GetStepper()->GetEventCount();
  EXPECT_EQ(Dialog::GetStepper()->GetRunCount(), 1u);
  // Each step lets the job past one wait point (an operation or the end of one) and no further.
  for (int steps = 0; steps < 20 && Dialog::GetStepper()->GetEventCount() == first; ++steps) {
    click(Dialog::kStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WaitForOperationsPast(first));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Dialog::GetStepper()->IsPaused());
  EXPECT_EQ(Dialog::GetStepper()->GetEventCount(), first + 1);
  SendMessageA(window, WM_TIMER, Dialog::kRedrawTimer, 0);
  // The view was refreshed as the step let the job go, before the operation it now waits at.
  EXPECT_EQ(Text(Dialog::kOperations), std::to_string(first));
  EXPECT_EQ(Text(Dialog::kStages), "1");
  EXPECT_EQ(Text(Dialog::kStatus), "Building main test mesh.");
  // Pause on error follows its box.
  click(Dialog::kPauseOnError);
  EXPECT_TRUE(Dialog::GetStepper()->GetStopOnFailure());
  click(Dialog::kPauseOnError);
  EXPECT_FALSE(Dialog::GetStepper()->GetStopOnFailure());
  // Next stage runs the rest of the import unseen and waits at the start of the decimation.
  click(Dialog::kNextStage);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, Dialog::kWorking)));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((Dialog::GetStepper()->GetRunCount() < 2 || !Dialog::GetStepper()->IsPaused()) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(Dialog::GetStepper()->GetRunCount(), 2u);
  SendMessageA(window, WM_TIMER, Dialog::kRedrawTimer, 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, Dialog::kWorking)));
  EXPECT_EQ(Text(Dialog::kStatus), "Decimating test mesh.");
  // Continue runs on, pause stops it again, and continue takes it to the end.
  click(Dialog::kContinue);
  click(Dialog::kPause);
  EXPECT_TRUE(Dialog::GetStepper()->IsPaused());
  click(Dialog::kContinue);
  ASSERT_TRUE(WaitForJob(true));
  EXPECT_EQ(Text(Dialog::kStatus), "完成.");
}

TEST_F(MeshDebuggerTest, ClosingTheWindowWhileAJobWaitsAtAStepEndsTheJob) {
  WriteModel(Path("Data/Meshes/Landscape/TestMountainShapeOptO.nif"), {GridCube(3)});
  Dialog::StartMeshDebuggerTest();
  // The job stops at its first operation on the main mesh and waits there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Dialog::GetStepper()->GetEventCount() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(Dialog::GetStepper()->GetEventCount(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Dialog::GetStepper()->IsPaused());
  EXPECT_FALSE(Dialog::GetJob()->IsFinished());
  const auto start = std::chrono::steady_clock::now();
  SendMessageA(Dialog::GetWindow(), WM_COMMAND, MAKEWPARAM(Dialog::kClose, BN_CLICKED), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(Dialog::IsOpen());
  EXPECT_EQ(Dialog::GetWindow(), nullptr);
  EXPECT_EQ(Dialog::GetJob(), nullptr);
  EXPECT_EQ(Dialog::GetStepper(), nullptr);
  // WM_CLOSE of a reopened window closes it the same way.
  ASSERT_NE(Dialog::OpenMeshDebugger(nullptr), nullptr);
  SendMessageA(Dialog::GetWindow(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Dialog::IsOpen());
}

}  // namespace
