#pragma once
// VLTMeshDebuggerValidatorThread: the mesh debugger's check of a model file:
// every tri shape under its first object imported into one half-edge mesh,
// a stage each, then the open edges and bowtie vertices counted.

#include <memory>
#include <string>

#include "Mondrel/HeightMapEditor/VLTMeshDebuggerDialog.h"

class QXHEMesh;

class VLTMeshDebuggerValidatorThread : public VLTMeshDebuggerDialog::Job {
 public:
  static constexpr char kValid[] = "Mesh appears to be valid.  Congratulations!";
  static constexpr char kInvalid[] =
      "Mesh contains one or more errors (open edges or bowtie verts).  See visualization below.";

  VLTMeshDebuggerValidatorThread(QXHEMeshDebugger* stepper, const char* fileName);
  ~VLTMeshDebuggerValidatorThread() override;

 protected:
  void Execute() override;

 private:
  std::string m_fileName;
  std::unique_ptr<QXHEMesh> m_mesh;
};
