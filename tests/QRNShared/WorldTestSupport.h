#pragma once
// Fixture of the world manager and model loader tests: a started resource
// system over a temporary folder with model files written by the engine's
// stream, the model database glue, a data handler with one worldspace, the
// world manager, and a log of the cell attach and detach events.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXStream.h"
#include "QXMain/Setting.h"
#include "QXResource/ResourceTestSupport.h"

namespace WorldTest {

// A shape of one triangle with the corners (-10, -20, -30), (10, 20, 30) and the origin.
inline NiPointer<NiTriShape> MakeTriangleShape() {
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  const NiPoint3 vertices[3] = {{-10, -20, -30}, {10, 20, 30}, {0, 0, 0}};
  data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  return NiPointer<NiTriShape>(new NiTriShape(data));
}

// ReportCapture that may be called from the I/O worker too.
class ThreadSafeCapture : public ReportCapture {
 public:
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    return ReportCapture::Warning(text);
  }
  int ReportAssertion(const char* file, int line, const char* message) override {
    std::lock_guard<std::mutex> guard(m_lock);
    return ReportCapture::ReportAssertion(file, line, message);
  }
  int CountText(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    return Count(text);
  }

 private:
  std::mutex m_lock;
};

struct EventRecord {
  int32_t m_x;
  int32_t m_y;
  uint32_t m_kind;
  bool operator==(const EventRecord& other) const {
    return m_x == other.m_x && m_y == other.m_y && m_kind == other.m_kind;
  }
};

class EventLog : public QXTEventSink<CellAttachDetachEvent> {
 public:
  QXEventResult ProcessEvent(const CellAttachDetachEvent* event, QXTEventSource<CellAttachDetachEvent>*) override {
    m_events.push_back({event->m_cell->GetGridX(), event->m_cell->GetGridY(), event->m_kind});
    return QXEventResult::Continue;
  }
  std::vector<EventRecord> m_events;
};

// Keeps a setting's value for the scope and puts it back afterwards.
class SettingScope {
 public:
  SettingScope(const char* name, uint32_t value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_old = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~SettingScope() { m_setting->SetUnsigned(m_old); }
  SettingScope(const SettingScope&) = delete;
  SettingScope& operator=(const SettingScope&) = delete;

 private:
  Setting* m_setting;
  uint32_t m_old = 0;
};

class WorldFixture : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    InitPerformanceFrequency();
    QXStream::RegisterBlockTypes();
    m_capture = new ThreadSafeCapture();
    m_handler = new HandlerTestScope();
    WriteModel("meshes/Box.nif", "Box", "BoxChild");
    WriteModel("Meshes/Marker_Error.NIF", "Error", "ErrorChild");
    QRNModelDB::Init();
    QRN::SetHiddenNodeTypeMask(0);
  }
  void TearDown() override {
    StopWorld();
    (*m_handler)->ClearData();
    delete m_handler;
    QRNModelDB::Shutdown();
    delete m_capture;
    ResourceSystemTest::TearDown();
  }

  // The world manager over the fixture's worldspace.
  QRN* StartWorld() {
    QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
    world->AddEventSink(&m_log);
    world->SetWorldFrozen(true);
    if (m_worldSpace == nullptr) {
      m_worldSpace = new QRNWorldSpace();
      m_worldSpace->SetEditorID("TestWorld");
      (*m_handler)->AddForm(m_worldSpace);
    }
    return world;
  }
  void StopWorld() {
    if (QRN* world = QRN::GetSingletonOrNull()) {
      world->UnregisterSink(&m_log);
      QRN::Destroy();
    }
  }

  void WriteModel(const std::string& relative, const char* rootName, const char* childName) {
    NiNodePtr root = new NiNode();
    root->SetName(rootName);
    NiNodePtr child = new NiNode();
    child->SetName(childName);
    root->AttachChild(child);
    WriteModelRoot(relative, root);
  }
  // Writes the scene graph under root as the model file relative to the data folder.
  void WriteModelRoot(const std::string& relative, NiNode* root) {
    QXStream stream;
    stream.InsertObject(root);
    m_folder.Write(relative, "");
    ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/" + relative).c_str()));
    stream.RemoveAllObjects();
  }

  QRNObjectSTAT* MakeStatic(const char* editorID, const char* model) {
    auto* base = new QRNObjectSTAT();
    base->SetEditorID(editorID);
    base->SetModelPath(model);
    (*m_handler)->AddForm(base);
    return base;
  }

  QRNObjectCELL* Cell(int32_t x, int32_t y) {
    return (*m_handler)->GetCellFromCellCoord(x, y, m_worldSpace, true);
  }

  // A reference of base in cell at the middle of the cell.
  static QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetPosition({cell->GetGridX() * 4096.0f + 2048.0f, cell->GetGridY() * 4096.0f + 2048.0f, 0.0f});
    cell->AddReference(reference);
    return reference;
  }

  static void WaitForModels() {
    if (IOManager* manager = IOManager::GetSingleton()) {
      manager->WaitForCompletion(5);
    }
  }

  ThreadSafeCapture* m_capture = nullptr;
  HandlerTestScope* m_handler = nullptr;
  QRNWorldSpace* m_worldSpace = nullptr;
  EventLog m_log;
};

}  // namespace WorldTest
