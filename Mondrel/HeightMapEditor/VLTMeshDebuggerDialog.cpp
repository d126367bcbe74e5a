/*
 * Runs the mesh debugger window from one Tool record shared by the UI thread and the job's thread.
 * Opening makes the window and its preview; starting a test or a validation ends the previous job,
 * installs a new stepper and job, and creates the thread last. The job's callbacks fill
 * Tool::pending under previewLock, and RedrawPreview applies and clears it on the UI thread.
 * Buttons drive the stepper directly, while picking and redrawing the mesh from the UI side wait
 * until the job has finished. EndJob takes a job down and must wait for its thread without holding
 * previewLock.
 */
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerDialog.h"

#include <cfloat>
#include <cstdio>
#include <mutex>

#include "Mondrel/HeightMapEditor/VLTMeshDebuggerTestThread.h"
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerValidatorThread.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/InvalidTopologyException.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugDisplay.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

namespace {

// Pairs of label and pattern, each ended by a zero; the literal's own terminator adds the second
// zero that closes the list.
constexpr char kModelFilter[] = "Meshes (*.NIF)\0*.NIF\0";
// The controls that SetStepControlsEnabled switches together.
constexpr int kStepControls[] = {VLTMeshDebuggerDialog::kStep, VLTMeshDebuggerDialog::kPause,
                                 VLTMeshDebuggerDialog::kContinue, VLTMeshDebuggerDialog::kNextStage,
                                 VLTMeshDebuggerDialog::kPauseOnError};

// What the job's thread hands to the window; the timer puts it on screen.
struct Pending {
  // Each flag says whether the values after it were handed over since the last ApplyPending. A
  // later hand-over overwrites an earlier one, so the window shows just the newest state, not
  // every step.
  bool status = false;
  std::string statusText;
  bool working = false;
  bool workingShown = false;
  bool controls = false;
  bool controlsEnabled = false;
  bool stats = false;
  std::string operations;
  std::string stages;
  std::string statistics;
  bool view = false;
  NiNodePtr viewNode;
};

// The tool's program-wide state (one window at a time).
struct Tool {
  // Taken around every change and render of the preview and every hand-over.
  std::recursive_mutex previewLock;
  // Set before the window exists and cleared before it is destroyed; the hand-over functions drop
  // their data while it is false.
  bool open = false;
  HWND window = nullptr;
  std::unique_ptr<QRNPreviewControl> preview;
  std::unique_ptr<QXHEMeshDebugger> stepper;
  std::unique_ptr<VLTMeshDebuggerDialog::Job> job;
  uint32_t displayFlags = VLTMeshDebuggerDialog::kInitialDisplayFlags;
  // Points into a mesh owned by the job, so it must be cleared whenever the job is destroyed.
  const QXHEVertex* pickedVertex = nullptr;
  uint32_t openEdges = 0;
  uint32_t bowtieVertices = 0;
  // The node now attached to the preview, kept so that ApplyPending can detach it before it
  // attaches the next one.
  NiNodePtr shownNode;
  Pending pending;
};

// The record is constructed on the first call; the language makes that safe when two threads call
// at once.
Tool& GetTool() {
  static Tool tool;
  return tool;
}

// Whether the UI thread may read the stepper's mesh: only once the job that edits it has finished
// (its last writes are seen after the finished flag).
bool MayReadMeshOnUIThread(const Tool& tool) { return tool.job == nullptr || tool.job->IsFinished(); }

// Ends the job and its stepper: a paused job is let go until it sees the stop.
void EndJob(Tool& tool) {
  // The wait runs without previewLock because the job's thread takes that lock in its hand-overs;
  // holding it here would deadlock. Run is repeated at every 10 ms timeout, as the job may stop at
  // another step before it checks for the stop request.
  if (tool.job != nullptr) {
    tool.job->RequestStop();
    HANDLE thread = tool.job->GetHandle();
    while (thread != nullptr && WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
      if (tool.stepper != nullptr) tool.stepper->Run();
    }
  }
  // The stepper lets go of the mesh before the job, which owns the mesh, is destroyed. The job
  // goes before the stepper because it holds a plain pointer to it.
  if (tool.stepper != nullptr) tool.stepper->Detach();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  tool.job.reset();
  tool.stepper.reset();
  tool.pickedVertex = nullptr;
}

// Ends the job, then forgets the window and its preview.
void ReleaseTool(Tool& tool) {
  // Must come before the lock is taken, for the reason given in EndJob.
  EndJob(tool);
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  tool.open = false;
  // Drops what the ended job still had waiting, so that it cannot appear in the next window.
  tool.pending = Pending();
  tool.shownNode = nullptr;
  tool.preview.reset();
  if (tool.window != nullptr) KillTimer(tool.window, VLTMeshDebuggerDialog::kRedrawTimer);
  tool.window = nullptr;
}

// Puts what the job handed over on screen (UI thread, under the lock).
void ApplyPending(Tool& tool) {
  Pending& pending = tool.pending;
  HWND window = tool.window;
  if (pending.status) SetDlgItemTextA(window, VLTMeshDebuggerDialog::kStatus, pending.statusText.c_str());
  if (pending.working) ShowWindow(GetDlgItem(window, VLTMeshDebuggerDialog::kWorking), pending.workingShown ? SW_SHOW : SW_HIDE);
  if (pending.controls) {
    for (int id : kStepControls) EnableWindow(GetDlgItem(window, id), pending.controlsEnabled);
  }
  if (pending.stats) {
    SetDlgItemTextA(window, VLTMeshDebuggerDialog::kOperations, pending.operations.c_str());
    SetDlgItemTextA(window, VLTMeshDebuggerDialog::kStages, pending.stages.c_str());
    // An empty text means the stepper had no mesh; the last statistics then stay on screen.
    if (!pending.statistics.empty()) SetDlgItemTextA(window, VLTMeshDebuggerDialog::kStatistics, pending.statistics.c_str());
  }
  if (pending.view && tool.preview != nullptr) {
    if (tool.shownNode != nullptr) tool.preview->DetachObject(tool.shownNode);
    tool.shownNode = pending.viewNode;
    if (tool.shownNode != nullptr) tool.preview->SetPreviewObject(tool.shownNode, true);
  }
  // Clears all flags, so each hand-over is applied once.
  pending = Pending();
}

// Called by the timer, by WM_PAINT and after UI changes. Setting texts and states under the lock
// can send messages straight back to DialogProc, which locks again on the same thread; that works
// because the mutex is recursive. During a free run the pending texts and view are still applied,
// but the preview is not rendered.
void RedrawPreview(Tool& tool) {
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open) return;
  ApplyPending(tool);
  if (tool.preview != nullptr && tool.stepper != nullptr && !tool.stepper->IsFreeRun()) {
    tool.preview->Update(0.0f, false);
  }
}

// The view of the stepper's mesh again, from the UI thread, when the mesh stands still.
void RefreshFromUIThread(Tool& tool) {
  // Redraws at once instead of waiting for the next timer tick. While a job is running this does
  // nothing, since the job could be changing the mesh.
  if (tool.stepper == nullptr || !MayReadMeshOnUIThread(tool) || tool.stepper->GetMesh() == nullptr) return;
  VLTMeshDebuggerDialog::RefreshMeshView(tool.stepper->GetMesh());
  RedrawPreview(tool);
}

// Turns the click into a ray through the preview's camera and marks the vertex nearest to it. A
// click that hits no vertex clears the earlier pick and its text.
void OnLeftClick(Tool& tool, HWND dialog, LPARAM lParam) {
  if (tool.stepper == nullptr || tool.preview == nullptr || !MayReadMeshOnUIThread(tool) ||
      tool.stepper->GetMesh() == nullptr) {
    return;
  }
  HWND item = GetDlgItem(dialog, VLTMeshDebuggerDialog::kPreview);
  NiCamera* camera = tool.preview->GetCamera();
  if (item == nullptr || camera == nullptr) return;
  // The casts to short keep the sign: a client coordinate left of or above the window arrives as a
  // word such as 0xFFFF, which must become -1 and not 65535.
  POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  MapWindowPoints(dialog, item, &point, 1);
  RECT client = {};
  GetClientRect(item, &client);
  NiPoint3 origin;
  NiPoint3 direction;
  if (!camera->WindowPointToRay(point.x, point.y, origin, direction, client.right, client.bottom)) return;
  const QXHEVertex* vertex =
      VLTMeshDebuggerDialog::PickVertex(*tool.stepper->GetMesh(), origin, direction, VLTMeshDebuggerDialog::kPickLimit);
  {
    // RefreshMeshView reads the picked vertex under this lock, possibly on the job's thread.
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.pickedVertex = vertex;
  }
  SetDlgItemTextA(dialog, VLTMeshDebuggerDialog::kPickedVertex,
                  vertex != nullptr ? VLTMeshDebuggerDialog::FormatPickedVertex(vertex).c_str() : "");
  RefreshFromUIThread(tool);
}

void OnCommand(Tool& tool, HWND dialog, int id) {
  QXHEMeshDebugger* stepper = tool.stepper.get();
  switch (id) {
    case VLTMeshDebuggerDialog::kClose:
      // The stepper pointer taken above is dead after this call, so nothing may use it before the
      // return.
      VLTMeshDebuggerDialog::CloseMeshDebugger();
      return;
    case VLTMeshDebuggerDialog::kPause:
      if (stepper != nullptr) stepper->Pause();
      return;
    case VLTMeshDebuggerDialog::kContinue:
      if (stepper != nullptr) stepper->Run();
      return;
    case VLTMeshDebuggerDialog::kStep:
      if (stepper != nullptr) stepper->Step();
      return;
    case VLTMeshDebuggerDialog::kNextStage:
      // Shown directly because this is the UI thread; FreeRunEnded or Reset hides it later through
      // a hand-over.
      ShowWindow(GetDlgItem(dialog, VLTMeshDebuggerDialog::kWorking), SW_SHOW);
      if (stepper != nullptr) stepper->RunFree();
      return;
    case VLTMeshDebuggerDialog::kPauseOnError:
      if (stepper != nullptr) stepper->SetStopOnFailure(!stepper->GetStopOnFailure());
      return;
    case VLTMeshDebuggerDialog::kWireframe:
    case VLTMeshDebuggerDialog::kWireframeAndSolid:
    case VLTMeshDebuggerDialog::kSolid:
      if (stepper == nullptr) return;
      {
        std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
        tool.displayFlags = VLTMeshDebuggerDialog::ReadDisplayMode(dialog, tool.displayFlags);
      }
      // A running job shows the new mode at its next step; a finished one's mesh is drawn again now.
      RefreshFromUIThread(tool);
      return;
    case VLTMeshDebuggerDialog::kResetView:
      if (tool.preview != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
        tool.preview->ResetCamera();
      }
      return;
    default:
      return;
  }
}

std::string StatisticsText(const QXHEMesh& mesh, uint32_t openEdges, uint32_t bowties, uint32_t errors) {
  char text[256];
  std::snprintf(text, sizeof text, "Verts: %i\nFacets: %i\n\nOpen edges: %i\nBowtie verts: %i\n\nErrors: %i\n",
                int(mesh.GetVertexCount()), int(mesh.GetFacetCount()), int(openEdges), int(bowties), int(errors));
  return text;
}

}  // namespace

// The thread's body around Execute. The finished flag is set after a normal return and after a
// topology exception alike; without it in the second case, the UI thread could not pick in or
// redraw the mesh that is left.
uint32_t VLTMeshDebuggerDialog::Job::Run() {
  try {
    Execute();
  } catch (const InvalidTopologyException& exception) {
    // A broken mesh ends the job; what was built so far stays to be looked at.
    ReportWarning(WarningCategory::Models, "Mesh debugger: %s", exception.message != nullptr ? exception.message : "");
  }
  m_finished.store(true);
  return 0;
}

// Nothing is stored for single events; ShowMeshStats reads the totals from the stepper.
void VLTMeshDebuggerDialog::StepCallback::RecordEvent(const QXHEMeshDebugger::StepRecord&) {}

// Runs on the job's thread. The stepper outlives the call because EndJob destroys it only after
// waiting for that thread.
void VLTMeshDebuggerDialog::StepCallback::Refresh() {
  QXHEMeshDebugger* stepper = GetStepper();
  if (stepper == nullptr) return;
  ShowMeshStats();
  RefreshMeshView(stepper->GetMesh());
}

void VLTMeshDebuggerDialog::StepCallback::Reset() {
  ShowWorking(false);
  QXHEMeshDebugger* stepper = GetStepper();
  if (stepper == nullptr) return;
  ShowMeshStats();
  RefreshMeshView(stepper->GetMesh());
}

void VLTMeshDebuggerDialog::StepCallback::FreeRunEnded() { ShowWorking(false); }

void VLTMeshDebuggerDialog::StepCallback::SetStatusText(const char* text) { SetStatus(text); }

void VLTMeshDebuggerDialog::SetStatus(const char* text) {
  Tool& tool = GetTool();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open) return;
  tool.pending.status = true;
  tool.pending.statusText = text != nullptr ? text : "";
}

// Builds the display node on the calling thread but leaves the preview alone; ApplyPending swaps
// the node in. A node not yet shown is replaced by the newer one. The picked vertex is set before
// Build so that it takes part in the view, and the counts are read after it.
void VLTMeshDebuggerDialog::RefreshMeshView(const QXHEMesh* mesh) {
  Tool& tool = GetTool();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open || mesh == nullptr) return;
  QXHEMeshDebugDisplay display(mesh);
  display.SetSelectedVertex(tool.pickedVertex);
  NiNodePtr node;
  display.Build(node, tool.displayFlags);
  QXHEMeshDebugDisplay::ApplyDebugShader(node);
  tool.openEdges = display.GetBoundaryEdgeCount();
  tool.bowtieVertices = display.GetIrregularVertexCount();
  tool.pending.view = true;
  tool.pending.viewNode = node;
}

void VLTMeshDebuggerDialog::ShowMeshStats() {
  Tool& tool = GetTool();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open || tool.stepper == nullptr) return;
  const QXHEMeshDebugger& stepper = *tool.stepper;
  tool.pending.stats = true;
  tool.pending.operations = std::to_string(stepper.GetEventCount());
  tool.pending.stages = std::to_string(stepper.GetRunCount());
  // Left empty when there is no mesh, which tells ApplyPending to keep the old text.
  tool.pending.statistics.clear();
  if (stepper.GetMesh() != nullptr) {
    tool.pending.statistics =
        StatisticsText(*stepper.GetMesh(), tool.openEdges, tool.bowtieVertices, stepper.GetFailureCount());
  }
}

void VLTMeshDebuggerDialog::SetStepControlsEnabled(bool enabled) {
  Tool& tool = GetTool();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open) return;
  tool.pending.controls = true;
  tool.pending.controlsEnabled = enabled;
}

void VLTMeshDebuggerDialog::ShowWorking(bool show) {
  Tool& tool = GetTool();
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  if (!tool.open) return;
  tool.pending.working = true;
  tool.pending.workingShown = show;
}

// Clears the edge and facet bits, then sets them from the radio buttons. Starting from 5 (edges
// and bowtie markers), the combined mode gives 4 + 1 + 2 = 7 and the solid mode 4 + 2 = 6.
uint32_t VLTMeshDebuggerDialog::ReadDisplayMode(HWND dialog, uint32_t flags) {
  const bool wire = IsDlgButtonChecked(dialog, kWireframe) == BST_CHECKED;
  const bool both = IsDlgButtonChecked(dialog, kWireframeAndSolid) == BST_CHECKED;
  const bool solid = IsDlgButtonChecked(dialog, kSolid) == BST_CHECKED;
  flags &= ~uint32_t(QXHEMeshDebugDisplay::kEdges | QXHEMeshDebugDisplay::kFacets);
  if (wire || both) flags |= QXHEMeshDebugDisplay::kEdges;
  if (solid || both) flags |= QXHEMeshDebugDisplay::kFacets;
  return flags;
}

// Measures each vertex's distance at right angles to the ray. With origin (0, 0, 0) and direction
// (0, 0, 2), the unit vector is (0, 0, 1); a vertex at (3, 4, 10) lies 10 along the ray and 5 away
// from it, so a limit of 125 accepts it. Of two equally near vertices the first one wins, and a
// distance equal to the limit still counts.
const QXHEVertex* VLTMeshDebuggerDialog::PickVertex(const QXHEMesh& mesh, const NiPoint3& origin,
                                                    const NiPoint3& direction, float limit) {
  const float length = direction.Length();
  // Written as a negation so that a NaN length is rejected along with zero, before the division.
  if (!(length > 0.0f)) return nullptr;
  const NiPoint3 unit = direction / length;
  const QXHEVertex* best = nullptr;
  float bestDistance = FLT_MAX;
  for (const QXHEVertex* vertex : mesh.GetVertices()) {
    if (vertex == nullptr) continue;
    const NiPoint3 offset = vertex->GetPosition() - origin;
    const float along = offset.Dot(unit);
    // Skips vertices behind or level with the origin.
    if (!(along > 0.0f)) continue;
    const float distance = (offset - unit * along).Length();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = vertex;
    }
  }
  return best != nullptr && bestDistance <= limit ? best : nullptr;
}

std::string VLTMeshDebuggerDialog::FormatPickedVertex(const QXHEVertex* vertex) {
  if (vertex == nullptr) return "";
  const NiPoint3 p = vertex->GetPosition();
  char text[256];
  // The buffer holds even the largest floats: 47 characters each with sign and decimals, 162 in
  // all with the surrounding text.
  std::snprintf(text, sizeof text, "Vertex: %f, %f, %f%s", p.x, p.y, p.z,
                QXHEMeshUtils::IsBowtieVertex(vertex) ? " (bowtie)" : "");
  return text;
}

HWND VLTMeshDebuggerDialog::GetWindow() { return GetTool().window; }
bool VLTMeshDebuggerDialog::IsOpen() { return GetTool().open; }
QXHEMeshDebugger* VLTMeshDebuggerDialog::GetStepper() { return GetTool().stepper.get(); }
VLTMeshDebuggerDialog::Job* VLTMeshDebuggerDialog::GetJob() { return GetTool().job.get(); }
// Locked because RefreshMeshView may be writing the count on the job's thread.
uint32_t VLTMeshDebuggerDialog::GetOpenEdgeCount() {
  std::lock_guard<std::recursive_mutex> lock(GetTool().previewLock);
  return GetTool().openEdges;
}
uint32_t VLTMeshDebuggerDialog::GetBowtieVertexCount() {
  std::lock_guard<std::recursive_mutex> lock(GetTool().previewLock);
  return GetTool().bowtieVertices;
}
uint32_t VLTMeshDebuggerDialog::GetDisplayFlags() {
  std::lock_guard<std::recursive_mutex> lock(GetTool().previewLock);
  return GetTool().displayFlags;
}

// Resets the state left by an earlier window before creating the new one; a failed creation sets
// open back to false so that a later call can try again.
HWND VLTMeshDebuggerDialog::OpenMeshDebugger(HWND owner) {
  Tool& tool = GetTool();
  if (tool.open) return tool.window;
  {
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.open = true;
    tool.displayFlags = kInitialDisplayFlags;
    tool.pickedVertex = nullptr;
    tool.openEdges = 0;
    tool.bowtieVertices = 0;
    tool.pending = Pending();
  }
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &DialogProc, 0);
  if (dialog == nullptr) {
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.open = false;
    return nullptr;
  }
  // Until this is set, messages sent during creation leave DialogProc at its window check and
  // never reach the preview.
  tool.window = dialog;
  const uint32_t record[3] = {uint32_t(kPreview), 0, QRNDialog::CurrentPreviewSizeWord()};
  {
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.preview = std::make_unique<QRNPreviewControl>(dialog, record);
    tool.preview->ResetCamera();
    // Draws the first frame here because RedrawPreview renders only once there is a stepper.
    tool.preview->Update(0.0f, false);
  }
  SetTimer(dialog, kRedrawTimer, kRedrawPeriod, nullptr);
  ShowWindow(GetDlgItem(dialog, kWorking), SW_HIDE);
  // Matches kInitialDisplayFlags, which has the edge flag set and the facet flag clear.
  CheckRadioButton(dialog, kWireframe, kSolid, kWireframe);
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

void VLTMeshDebuggerDialog::StartMeshDebuggerTest() {
  Tool& tool = GetTool();
  if (!tool.open) return;
  EndJob(tool);
  auto stepper = std::make_unique<QXHEMeshDebugger>(new StepCallback());
  // Paused before the thread exists, so the job cannot run ahead of the first button press.
  stepper->Pause();
  auto job = std::make_unique<VLTMeshDebuggerTestThread>(stepper.get());
  {
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.stepper = std::move(stepper);
    tool.job = std::move(job);
  }
  // Created last: the job's callbacks find the stepper through GetTool, so both must be installed
  // before the thread starts.
  tool.job->Create(kJobStackSize, "VLTMeshDebuggerTestThread");
}

// Takes the same steps as the self-test, but leaves the stepper unpaused at the start. A null name
// or a closed window starts nothing.
void VLTMeshDebuggerDialog::StartMeshValidator(const char* fileName) {
  Tool& tool = GetTool();
  if (!tool.open || fileName == nullptr) return;
  PrintProgramFlow("validator filename: %s", fileName);
  EndJob(tool);
  auto stepper = std::make_unique<QXHEMeshDebugger>(new StepCallback());
  auto job = std::make_unique<VLTMeshDebuggerValidatorThread>(stepper.get(), fileName);
  {
    std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
    tool.stepper = std::move(stepper);
    tool.job = std::move(job);
  }
  tool.job->Create(kJobStackSize, "VLTMeshDebuggerValidatorThread");
}

void VLTMeshDebuggerDialog::CloseMeshDebugger() {
  Tool& tool = GetTool();
  if (!tool.open) return;
  // Saved first because ReleaseTool clears it. DestroyWindow then sends WM_DESTROY, whose check
  // finds the tool already closed and does not release it twice.
  HWND window = tool.window;
  ReleaseTool(tool);
  if (window != nullptr) DestroyWindow(window);
}

// Cancelling the file choice leaves an open debugger and its job as they are.
void VLTMeshDebuggerDialog::CheckMesh(HWND owner) {
  char chosen[260] = {};
  if (!QRNDialog::ShowFileDialog(owner, "Data\\Meshes\\", kModelFilter, "Select mesh to validate.", nullptr, nullptr,
                                 0, false, chosen, sizeof chosen, nullptr)) {
    return;
  }
  // A job of an earlier check still running ends first, with its window.
  CloseMeshDebugger();
  // Windows destroys an owned window with its owner, so the parent is preferred as owner: the
  // debugger then survives the closing of the dialog that started it.
  if (OpenMeshDebugger(GetParent(owner) != nullptr ? GetParent(owner) : owner) == nullptr) return;
  StartMeshValidator((std::string("Data\\Meshes\\") + chosen).c_str());
}

INT_PTR CALLBACK VLTMeshDebuggerDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Tool& tool = GetTool();
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_TIMER:
      if (wParam == kRedrawTimer) {
        RedrawPreview(tool);
        return TRUE;
      }
      break;
    case WM_PAINT:
      RedrawPreview(tool);
      // Not returned as handled, because this case does not validate the update region itself.
      break;
    case WM_CLOSE:
      CloseMeshDebugger();
      return TRUE;
    case WM_DESTROY:
      // The owner went first: the job ends with the window.
      if (tool.open && tool.window == dialog) ReleaseTool(tool);
      return FALSE;
    case WM_COMMAND:
      OnCommand(tool, dialog, LOWORD(wParam));
      break;
    case WM_LBUTTONDOWN:
      OnLeftClick(tool, dialog, lParam);
      // Goes on to the preview as well, so a click can both pick a vertex and reach the preview's
      // own handling.
      break;
    default:
      break;
  }
  // Stops here during creation and after a close, when tool.window is null.
  if (tool.window != dialog) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(tool.previewLock);
  INT_PTR result = 0;
  if (tool.preview != nullptr && tool.preview->HandleMessage(dialog, message, wParam, lParam, &result)) return result;
  return FALSE;
}
