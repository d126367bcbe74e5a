/*
 * Runs the self-test on the job's thread: it loads one shape, prepares a shifted and decimated
 * copy, builds and decimates a second copy under the stepper, and joins both into a third mesh.
 * The stop request is checked between these stages, and an early return leaves the meshes to be
 * freed with the job.
 */
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerTestThread.h"

#include <cfloat>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXHalfEdgeMesh/CombineHEMeshes.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDecimate.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXStream.h"

namespace {
constexpr float kUnionTolerance = 0.01f;
}  // namespace

VLTMeshDebuggerTestThread::VLTMeshDebuggerTestThread(QXHEMeshDebugger* stepper) : Job(stepper) {}

// Defined here, where QXHEMesh is a complete type, as the unique_ptr members need for deletion.
VLTMeshDebuggerTestThread::~VLTMeshDebuggerTestThread() = default;

void VLTMeshDebuggerTestThread::Execute() {
  QXStream stream;
  if (!stream.LoadFromFile(kModelPath) || stream.GetObjectCount() == 0) return;
  NiNode* root = stream.GetObjectAt(0) != nullptr ? stream.GetObjectAt(0)->IsNode() : nullptr;
  // The smart pointer keeps the shape alive after the stream drops its objects below; root must
  // not be used after that.
  NiPointer<NiTriShape> shape =
      root != nullptr && root->GetArrayCount() > 0 ? NiDynamicCast<NiTriShape>(root->GetAt(0)) : nullptr;
  stream.RemoveAllObjects();
  if (shape == nullptr) return;
  VLTMeshDebuggerDialog::SetStepControlsEnabled(true);
  VLTMeshDebuggerDialog::ShowWorking(true);
  VLTMeshDebuggerDialog::SetStatus("Loading NIF.");
  VLTMeshDebuggerDialog::SetStatus("Preloading add test mesh.");
  NiTransform moved;
  // Shifts the first copy by 2500 units along x, so the two do not coincide; the second is
  // imported without a transform.
  moved.m_Translate = NiPoint3(2500.0f, 0.0f, 0.0f);
  m_meshA.reset(QXHEMeshImport::CreateFromTriShape(shape, 1, &moved));
  // Multiplies before dividing, in whole numbers: 1000 vertices give 700, and 15 give 10.
  QXHEMeshDecimate().Decimate(*m_meshA, m_meshA->GetVertexCount() * 7 / 10, FLT_MAX);
  VLTMeshDebuggerDialog::ShowWorking(false);
  if (IsStopRequested()) return;

  m_meshB = std::make_unique<QXHEMesh>(QXHEMeshImport::kMeshHeapSize);
  m_stepper->Attach(m_meshB.get());
  VLTMeshDebuggerDialog::SetStatus("Building main test mesh.");
  m_stepper->Restart();
  QXHEMeshImport::ImportTriShape(*m_meshB, shape, 1, nullptr);
  if (IsStopRequested()) return;

  VLTMeshDebuggerDialog::SetStatus("Decimating test mesh.");
  m_stepper->Attach(m_meshB.get());
  m_stepper->Restart();
  QXHEMeshDecimate().Decimate(*m_meshB, m_meshB->GetVertexCount() * 2 / 10, FLT_MAX);
  if (IsStopRequested()) return;

  m_stepper->Restart();
  m_meshC = std::make_unique<QXHEMesh>(QXHEMeshImport::kMeshHeapSize);
  m_stepper->Attach(m_meshC.get());
  VLTMeshDebuggerDialog::SetStatus("Adding meshes together.");
  CombineHEMeshes(*m_meshC, *m_meshA, *m_meshB, kUnionTolerance, nullptr, nullptr);
  VLTMeshDebuggerDialog::SetStatus("完成.");
  m_stepper->Restart();
  m_stepper->Detach();
  // Freed only after the stepper was detached; the other two meshes live as long as the job.
  m_meshB.reset();
}
