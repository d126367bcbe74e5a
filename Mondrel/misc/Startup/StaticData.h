#pragma once
// The program's start-up registrations in one call. INI and preference
// settings are static objects and are in their collections before the main
// function; everything else that must exist before the first file is read
// (block types, form factories, pathing and movement creators, game
// settings, the setting groups made at run time, the editor's dialog code
// of the form classes) registers here, library by library in layer order:
// the engine, then the game data, then the editor. Each registry is made by
// its first user, so only the order inside a library matters.
//
// The editor's start-up calls RegisterStaticData once message output is set
// up, so that a refused registration is logged; the test programs' main
// calls it the same way. A second call does nothing. UI thread.

void RegisterStaticData();

// The editor's own start-up registrations (the dialog code of the form
// classes). Called by RegisterStaticData, last.
void RegisterMondrelStatics();
