#pragma once
// Small scenes for the culling tests: a camera at the origin looking along +Y
// (+Z up, +X right), geometry with a given world bound, and a capture of the
// assertion reports and warnings made while a test runs.

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/IAssertionHandler.h"

namespace CullingTest {

// Frustum 90 degrees wide and high, near 1, far 100.
inline NiCameraPtr MakeCamera(const NiPoint3& eye = NiPoint3::ZERO, const NiFrustum& frustum = NiFrustum(-1, 1, 1, -1, 1, 100)) {
  NiCameraPtr camera = new NiCamera;
  camera->SetRotate(NiMatrix3(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
  camera->SetTranslate(eye);
  camera->SetViewFrustum(frustum);
  camera->Update(0.0f);
  return camera;
}

// A geometry whose world bound is set directly (no data).
inline NiPointer<NiTriShape> MakeShape(const NiPoint3& center, float radius, const char* name = "shape") {
  NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
  shape->SetName(name);
  shape->SetWorldBound(NiBound(center, radius));
  return shape;
}

// Records the reports made while it is alive.
class ReportCapture : public IAssertionHandler {
 public:
  ReportCapture() { m_previous = InstallAssertionHandler(this); }
  ~ReportCapture() override {
    RemoveAssertionHandler(this);
    if (m_previous) InstallAssertionHandler(m_previous);
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_messages.push_back(message ? message : "");
    return 0;
  }
  int Warning(const char* text) override {
    m_messages.push_back(text ? text : "");
    return 0;
  }
  int Message(int, const char* text, uintptr_t, uintptr_t, uintptr_t) override {
    m_messages.push_back(text ? text : "");
    return 0;
  }
  bool Saw(const std::string& text) const {
    for (const std::string& message : m_messages) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> m_messages;

 private:
  IAssertionHandler* m_previous = nullptr;
};

}  // namespace CullingTest
