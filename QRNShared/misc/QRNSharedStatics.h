#pragma once
// The game data's start-up registrations, in unit order: the world, game
// pathing, object, actor value and package form factories (with the
// character, quest, dialogue and gameplay ones), the AI procedure and
// package data types, the game settings, the topic subtypes' settings, the
// navmesh settings group, the reference event callbacks and the LOD build
// dispatcher. Called once, from RegisterStaticData (start-up and the test
// programs' main), after the engine's registrations and before any data file
// is read; later calls do nothing. UI thread.

void RegisterQRNSharedStatics();
