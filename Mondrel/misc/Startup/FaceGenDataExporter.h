#pragma once
// FaceGenDataExporter: the batch runner of "-ExportFaceGenData:<master>".
// It loads the named master with its masters, exports the faces of that
// master's NPCs (face models and TGA face tints only: a batch run writes no
// DDS) and clears the data again. UI thread, from the batch dispatcher.

class FaceGenDataExporter {
 public:
  // False, reported as a MASTERFILE warning, when no data file has that name.
  static bool Run(const char* masterName);
};
