// tarnwick-sampledata: writes the sample Data folder (see SampleDataBuilder.h).
//
//   tarnwick-sampledata <folder>
//
// The folder is the Data folder itself; it is created when missing. The
// sample scripts' sources go where the editor, started in the Data folder's
// parent, looks for them by default ("../Source/Scripts/"), and into a
// Perforce depot for the local stand-in beside them ("../Perforce/").

#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleDepot.h"

#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32Process.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/PackageCreator.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarnwick-sampledata <folder>\n");
    return 2;
  }
  // The form classes' factories, as the editor's start-up registers them.
  RegisterWorldFormFactories();
  RegisterObjectFormFactories();
  RegisterActorValueInfoFactory();
  RegisterPackageFactory();
  // The package data types and procedure tree kinds the sample packages hold.
  RegisterAIProcedureTypes();
  RegisterGameSettingFactory();
  // The pathing world and the navmesh settings, as start-up makes them: the
  // sample navmesh's info takes its parent cell from the pathing cells.
  Pathing::Create();
  NavMeshSettings::Register();
  const std::string sources = std::string(argv[1]) + "/../" + MondrelVM::kDefaultSourceFolder;
  const SampleData::Result result = SampleData::BuildSampleDataFolder(argv[1], sources);
  if (!result.m_ok) {
    std::fprintf(stderr, "tarnwick-sampledata: %s\n", result.m_error.c_str());
    return 1;
  }
  char user[261] = {};
  DWORD size = sizeof user;
  if (!GetUserNameA(user, &size) || user[0] == '\0') std::snprintf(user, sizeof user, "user");
  std::string error;
  if (!SampleData::WriteSampleDepot(std::string(argv[1]) + "/..", sources, user, error)) {
    std::fprintf(stderr, "tarnwick-sampledata: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& file : result.m_files) std::printf("%s/%s\n", argv[1], file.c_str());
  std::printf("%u forms in %s\n", result.m_masterRecords, SampleData::kMasterName);
  return 0;
}
