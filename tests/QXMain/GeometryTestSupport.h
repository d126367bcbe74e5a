/*
 * Gives debug-geometry tests a fixture that records warnings, assertion reports and calls to the
 * effect shader step. The step takes plain functions, so what they record goes into one shared
 * record, which the fixture clears before and after each test. Tests then look up there which
 * flags a geometry was given and which objects were prepared.
 */
#pragma once
// Fixture of the debug-geometry tests: captured warnings and assertion
// reports, and a recording stand-in for the renderer's effect shader step.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXEffectShaderStep.h"

namespace GeometryTest {

class WarningCapture : public MessageHandler {
 public:
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  int Count(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    // Adds one for each warning that contains the text, however often it occurs in it.
    for (const std::string& warning : m_warnings) count += warning.find(text) != std::string::npos;
    return count;
  }
  size_t Size() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_warnings.size();
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_warnings;
};

// What the shader step was asked to do.
struct ShaderRecord {
  std::vector<std::pair<NiGeometry*, std::vector<uint32_t>>> m_assigned;
  std::vector<NiAVObject*> m_prepared;
};

inline ShaderRecord& Record() {
  static ShaderRecord s_record;
  return s_record;
}

inline void RecordAssign(NiGeometry* geometry, const uint32_t* flags, uint32_t count) {
  // The flags are copied, so the record doesn't depend on the caller's array. Objects are kept as
  // bare pointers, good only for comparing.
  Record().m_assigned.push_back({geometry, std::vector<uint32_t>(flags, flags + count)});
}
inline void RecordPrepare(NiAVObject* object) { Record().m_prepared.push_back(object); }

class GeometryFixture : public testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    // Fetched before the capture is created, so that this is the handler made by the line above
    // and can be deleted at the end.
    m_initial = GetMessageHandler();
    m_warnings = new WarningCapture;
    m_reports = new AssertionCapture;
    Record() = ShaderRecord();
    QXEffectShaderStep::Install(&RecordAssign, &RecordPrepare);
  }
  void TearDown() override {
    // The hooks come off before the record is cleared, and the helpers are deleted in the reverse
    // order of their creation.
    QXEffectShaderStep::Install(nullptr, nullptr);
    Record() = ShaderRecord();
    delete m_reports;
    delete m_warnings;
    delete m_initial;
  }
  // The flags the shader step gave geometry, or null when it gave none.
  static const std::vector<uint32_t>* AssignedFlags(NiGeometry* geometry) {
    // The first entry wins when a geometry was assigned twice. The pointer leads into the shared
    // record, so a later assignment or reset can invalidate it.
    for (const auto& entry : Record().m_assigned) {
      if (entry.first == geometry) return &entry.second;
    }
    return nullptr;
  }
  static bool WasPrepared(NiAVObject* object) {
    for (NiAVObject* prepared : Record().m_prepared) {
      if (prepared == object) return true;
    }
    return false;
  }

  MessageHandler* m_initial = nullptr;
  WarningCapture* m_warnings = nullptr;
  AssertionCapture* m_reports = nullptr;
};

}  // namespace GeometryTest
