#pragma once
// The animation engine's start-up registrations: the Animation settings group
// (AnimationSettings), made before the INI files are read so that they set it,
// and the fixed strings the library compares names against. Called once, from
// RegisterStaticData (start-up and the test programs' main); later calls do
// nothing. UI thread.

#include "QXSystem/QXFixedString.h"

void RegisterQXAnimationStatics();

// The fixed strings, made by RegisterQXAnimationStatics (or at their first use
// before it) and kept to the end of the process.
namespace QXAnimationNames {
// "x_": the prefix of a rig's helper bones, which a model need not have.
const QXFixedString& HelperBonePrefix();
// "iState_": the prefix of the graph variables that name an iState.
const QXFixedString& IStateVariablePrefix();
// "iState": the graph variable that holds the current iState.
const QXFixedString& IStateVariable();
// "$-NoMoreVariables-$": ends a saved graph's variable list.
const QXFixedString& VariableListEnd();
// "MESHES/SPEEDDATA/", "DATA", ".SPD": the parts of a project's own speed
// data file ("MESHES/SPEEDDATA/<name>DATA/<name>.SPD").
const QXFixedString& SpeedDataFolder();
const QXFixedString& SpeedDataSuffix();
const QXFixedString& SpeedDataExtension();
// "Meshes/SpeedDataSingleFile.txt": the pack of every project's speed data.
const QXFixedString& SpeedDataPack();
}  // namespace QXAnimationNames
