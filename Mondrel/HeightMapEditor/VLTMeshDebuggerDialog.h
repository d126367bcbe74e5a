#pragma once
// VLTMeshDebuggerDialog: the mesh debugger (resource 438, modeless, one at a
// time): a job builds or checks a half-edge mesh on a thread of its own under
// a stepper that stops it at every operation or stage, and the window shows
// the mesh in a 3D preview with its open edges and bowtie vertices marked,
// the stepper's counts and the job's status. The job's thread never touches
// a window: what it shows is handed over under the preview lock and put on
// screen by the window's 33 ms timer on the UI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXCore/QXThread.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"

class QXHEMesh;
struct QXHEVertex;

class VLTMeshDebuggerDialog {
 public:
  static constexpr int kResource = 438;
  static constexpr int kStatus = 5505;
  static constexpr int kPreview = 5501;
  static constexpr int kStages = 5506;
  static constexpr int kOperations = 5508;
  static constexpr int kStatistics = 5511;
  static constexpr int kWorking = 5509;
  static constexpr int kPauseOnError = 5510;
  static constexpr int kWireframe = 5413;
  static constexpr int kWireframeAndSolid = 5414;
  static constexpr int kSolid = 5415;
  static constexpr int kPickedVertex = 5515;
  static constexpr int kPause = 1018;
  static constexpr int kContinue = 3681;
  static constexpr int kStep = 5504;
  static constexpr int kNextStage = 5507;
  static constexpr int kResetView = 5516;
  static constexpr int kClose = 1036;
  static constexpr UINT_PTR kRedrawTimer = 1;
  static constexpr UINT kRedrawPeriod = 33;  // milliseconds
  // The display flags: wireframe edges, solid facets, bowtie markers.
  static constexpr uint32_t kInitialDisplayFlags = 5;
  // How far from the mouse ray a vertex may be picked (world units).
  static constexpr float kPickLimit = 125.0f;
  static constexpr uint32_t kJobStackSize = 16u << 10;

  // This tool's answers to the stepper; reference counted. Runs on the job's thread.
  class StepCallback : public QXHEMeshDebugger::StepCallback {
   public:
    void RecordEvent(const QXHEMeshDebugger::StepRecord& record) override;
    void Refresh() override;
    void Reset() override;
    void FreeRunEnded() override;
    void SetStatusText(const char* text) override;
  };

  // The base of the two jobs: the thread, the meshes it owns and the request to stop.
  class Job : public QXThread {
   public:
    explicit Job(QXHEMeshDebugger* stepper) : m_stepper(stepper) {}
    // Whether the tool asked the job to end early; the job checks between its steps.
    bool IsStopRequested() const { return m_stop.load(); }
    void RequestStop() { m_stop.store(true); }
    // Set by the job as its last act: the mesh no longer changes.
    bool IsFinished() const { return m_finished.load(); }

   protected:
    uint32_t Run() final;
    virtual void Execute() = 0;
    QXHEMeshDebugger* m_stepper;

   private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
  };

  // Opens the window owned by owner (the open one is kept); null when it cannot be made. UI thread.
  static HWND OpenMeshDebugger(HWND owner);
  // Starts the fixed self-test, paused at its start. The window must be open.
  static void StartMeshDebuggerTest();
  // Starts the validation of the model file (a data path). The window must be open.
  static void StartMeshValidator(const char* fileName);
  // Stops and ends the job (a paused one too), then closes the window. UI thread.
  static void CloseMeshDebugger();
  // Button 1021 of the world LOD settings: asks for a model below "Data\Meshes\",
  // ends a job still running, opens the window and validates the model.
  static void CheckMesh(HWND owner);

  // The job's side (any thread): handed to the window under the preview lock.
  static void RefreshMeshView(const QXHEMesh* mesh);
  static void ShowMeshStats();
  static void SetStepControlsEnabled(bool enabled);
  static void ShowWorking(bool show);
  // The status line 5505.
  static void SetStatus(const char* text);

  // Display flags 1 and 2 from the radio buttons of dialog; flag 4 kept.
  static uint32_t ReadDisplayMode(HWND dialog, uint32_t flags);
  // The vertex in front of origin nearest to the ray, when within limit; else null.
  static const QXHEVertex* PickVertex(const QXHEMesh& mesh, const NiPoint3& origin, const NiPoint3& direction,
                                      float limit);
  // "Vertex: %f, %f, %f%s" of a picked vertex.
  static std::string FormatPickedVertex(const QXHEVertex* vertex);

  static HWND GetWindow();
  static bool IsOpen();
  static QXHEMeshDebugger* GetStepper();
  static Job* GetJob();
  // The open/bowtie counts of the last view and the display flags.
  static uint32_t GetOpenEdgeCount();
  static uint32_t GetBowtieVertexCount();
  static uint32_t GetDisplayFlags();
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
