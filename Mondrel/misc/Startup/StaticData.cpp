#include "Mondrel/misc/Startup/StaticData.h"

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Regions/RegionObjectGeneration.h"
#include "Mondrel/Regions/RegionPlacement.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/misc/QRNSharedStatics.h"
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAudio/QXAudioStatics.h"
#include "QXMain/QXMainStatics.h"
#include "QXPathfinding/QXPathfindingStatics.h"

void RegisterMondrelStatics() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The editor's dialog code of the form classes that cannot include it.
  RegisterEditorDialogs();
  // The game settings of the editor shell and of the editor's own tools.
  RegisterGameSettingTable(MessageBoxGameSettings());
  RegisterGameSettingTable(RegionPlacement::GetGameSettings());
  RegisterGameSettingTable(RegionObjectGeneration::GetGameSettings());
}

void RegisterStaticData() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // 1. The engine: model-stream block types, the animation and audio
  //    settings groups and back ends, the path search's creators.
  RegisterQXMainStatics();
  RegisterQXAnimationStatics();
  RegisterQXAudioStatics();
  RegisterQXPathfindingStatics();
  // 2. The game data: form factories, creators, game settings.
  RegisterQRNSharedStatics();
  // 3. The editor.
  RegisterMondrelStatics();
}
