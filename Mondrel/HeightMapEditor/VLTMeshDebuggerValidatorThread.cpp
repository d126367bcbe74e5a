/*
 * Runs the mesh debugger's validation as a job: Execute loads the file, CollectTriShapes gathers
 * smart pointers to its shapes, and each shape is imported into m_mesh with the stepper restarted
 * around it. The dialog's open edge and bowtie counts, read after the last import, pick the
 * closing status. A failed load, an empty file or a stop request ends the job without a verdict.
 */
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerValidatorThread.h"

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXStream.h"

namespace {

// Every tri shape under object, depth first: a shape is taken, a node's children are visited in order.
void CollectTriShapes(NiObject* object, std::vector<NiPointer<NiTriShape>>& shapes) {
  if (object == nullptr) return;
  if (auto* shape = NiDynamicCast<NiTriShape>(object)) {
    shapes.emplace_back(shape);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectTriShapes(node->GetAt(i), shapes);
  }
}

}  // namespace

VLTMeshDebuggerValidatorThread::VLTMeshDebuggerValidatorThread(QXHEMeshDebugger* stepper, const char* fileName)
    : Job(stepper), m_fileName(fileName != nullptr ? fileName : "") {}

// Defined here, where QXHEMesh is complete, because the header only forward declares it and
// unique_ptr needs the full type to delete it.
VLTMeshDebuggerValidatorThread::~VLTMeshDebuggerValidatorThread() = default;

void VLTMeshDebuggerValidatorThread::Execute() {
  QXStream stream;
  if (!stream.LoadFromFile(m_fileName.c_str())) return;
  VLTMeshDebuggerDialog::SetStepControlsEnabled(false);
  VLTMeshDebuggerDialog::SetStatus("Loading mesh...");
  if (stream.GetObjectCount() == 0) {
    ReportAssertionFailure(__FILE__, __LINE__, "File contains no objects.");
    return;
  }
  std::vector<NiPointer<NiTriShape>> shapes;
  CollectTriShapes(stream.GetObjectAt(0), shapes);
  // The smart pointers in shapes keep the geometry alive once the stream lets go of its objects,
  // so collecting must come first.
  stream.RemoveAllObjects();
  m_mesh = std::make_unique<QXHEMesh>(QXHEMeshImport::kMeshHeapSize);
  m_stepper->Attach(m_mesh.get());
  for (const NiPointer<NiTriShape>& shape : shapes) {
    if (IsStopRequested()) return;
    m_stepper->Restart();
    m_stepper->RunFree();
    QXHEMeshImport::ImportTriShape(*m_mesh, shape, 1, nullptr);
    m_stepper->Run();
  }
  VLTMeshDebuggerDialog::RefreshMeshView(m_mesh.get());
  VLTMeshDebuggerDialog::ShowMeshStats();
  const bool broken =
      VLTMeshDebuggerDialog::GetOpenEdgeCount() > 0 || VLTMeshDebuggerDialog::GetBowtieVertexCount() > 0;
  VLTMeshDebuggerDialog::SetStatus(broken ? kInvalid : kValid);
}
