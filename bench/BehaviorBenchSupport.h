/*
 * Sets up a temporary data folder and the global systems that read from it, and takes both down
 * again when the object dies. The constructor starts the resource system, adds the folder as a
 * location, registers types and settings, and writes the sample project last; the destructor
 * undoes this from the file database back to the folder. Because those systems are global, two
 * such objects must not live at the same time. Callers check IsReady, as a failed write is only
 * recorded.
 */
#pragma once
// The behaviour benchmarks' data: a started resource system over a
// temporary folder holding the sample behaviour project, with the animation
// system's settings and file database ready. One per benchmark run.

#include <filesystem>
#include <memory>
#include <string>

#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "tools/SampleData/SampleDataBuilder.h"

class BehaviorBenchFolder {
 public:
  explicit BehaviorBenchFolder(const char* name) {
    m_root = std::filesystem::temp_directory_path() / name;
    // Clears what an interrupted earlier run may have left under the same name.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    QXResource::Initialize();
    m_location = std::make_unique<QXResource::LooseFileLocation>(m_root.string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location.get(), 0);
    QXResource::AddGlobalPath("Data");
    QXStream::RegisterBlockTypes();
    InitMessageHandler(true, false, true, true, nullptr);
    AnimationSettings::Register();
    QXhkNonTransformController::RegisterControllerTypes();
    QXhkbHkxDB::Initialize();
    SampleData::Result result;
    m_ready = SampleData::WriteSampleBehaviorProject(m_root.string(), result);
  }
  ~BehaviorBenchFolder() {
    QXhkbHkxDB::Shutdown();
    // The list was given a bare pointer, so the location is taken out before m_location frees it.
    QXResource::GetLocationList()->RemoveLocation(m_location.get());
    QXResource::Shutdown();
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }
  BehaviorBenchFolder(const BehaviorBenchFolder&) = delete;
  BehaviorBenchFolder& operator=(const BehaviorBenchFolder&) = delete;

  // The sample project's folder on disk.
  std::filesystem::path ProjectFolder() const { return m_root / "Meshes" / "Actors" / "Sample"; }
  bool IsReady() const { return m_ready; }
  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
  std::unique_ptr<QXResource::LooseFileLocation> m_location;
  bool m_ready = false;
};
