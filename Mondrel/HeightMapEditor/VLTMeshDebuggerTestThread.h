#pragma once
// VLTMeshDebuggerTestThread: the mesh debugger's self-test: the test
// landscape model imported twice, decimated and the two meshes joined, each
// step as a stage of the stepper.

#include <memory>

#include "Mondrel/HeightMapEditor/VLTMeshDebuggerDialog.h"

class QXHEMesh;

class VLTMeshDebuggerTestThread : public VLTMeshDebuggerDialog::Job {
 public:
  static constexpr char kModelPath[] = "Data/Meshes/Landscape/TestMountainShapeOptO.nif";

  explicit VLTMeshDebuggerTestThread(QXHEMeshDebugger* stepper);
  ~VLTMeshDebuggerTestThread() override;

 protected:
  void Execute() override;

 private:
  std::unique_ptr<QXHEMesh> m_meshA;
  std::unique_ptr<QXHEMesh> m_meshB;
  std::unique_ptr<QXHEMesh> m_meshC;
};
