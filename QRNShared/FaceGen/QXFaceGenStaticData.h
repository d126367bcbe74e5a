#pragma once
// QXFaceGenStaticData: what the FaceGen unit keeps for the life of the
// world's static data: the face animation's keyframe pools and extra data
// name "FAD", and the names "FMD" and "FOD" of the head-part extra data.
// Start-up and the tests call Create once, shutdown Destroy (single-threaded).

class QXFaceGenStaticData {
 public:
  static void Create();
  static void Destroy();
};
