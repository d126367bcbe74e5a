#pragma once
// A test's data folder as the model loader's only file location while the
// scope lives (the resource system and the model database made for it and
// shut down after), and models written into it as .nif files.

#include <string>

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiObject.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"

class LooseModelFolderScope {
 public:
  explicit LooseModelFolderScope(const DataFolderScope& data) : m_data(data), m_location(Begin(data).c_str()) {
    QXResource::GetLocationList()->AddLocation(&m_location, 0);
    QRNModelDB::Init();
  }
  ~LooseModelFolderScope() {
    QRNModelDB::Shutdown();
    QXResource::GetLocationList()->RemoveLocation(&m_location);
    QXResource::Shutdown();
  }
  LooseModelFolderScope(const LooseModelFolderScope&) = delete;
  LooseModelFolderScope& operator=(const LooseModelFolderScope&) = delete;

  // Writes model as the stream file name below the data folder ("Meshes/...").
  ::testing::AssertionResult WriteModel(const std::string& name, NiObject* model) const {
    QXStream stream;
    stream.InsertObject(model);
    char* buffer = nullptr;
    uint32_t size = 0;
    if (!stream.SaveToBuffer(buffer, size)) return ::testing::AssertionFailure() << "the model was not streamed";
    m_data.WriteFile(name, std::string(buffer, size));
    NiFree(buffer);
    return ::testing::AssertionSuccess();
  }

 private:
  static std::string Begin(const DataFolderScope& data) {
    QXResource::Initialize();
    return (data.GetPath() / "Data").string();
  }

  const DataFolderScope& m_data;
  QXResource::LooseFileLocation m_location;
};
