#pragma once
// The main window's entry points into the subsystems that own its tools,
// one per owner. Each runs the main-window command of its owner; an owner
// that is not built yet answers every command with "<menu text>: not
// available yet" (CommandAvailability.h). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

// The renderer's own switches.
void RunRendererCommand(HWND mainWindow, uint32_t command);
// The cell tools (cell list, render test errors, chat evaluation data).
void RunCellToolCommand(HWND mainWindow, uint32_t command);
// Objects and magic: the text exports and imports of books and ammunition.
void RunObjectCommand(HWND mainWindow, uint32_t command);
// Actors: idle animations, faction ranks, voice types, body parts, relationships.
void RunActorCommand(HWND mainWindow, uint32_t command);
// File > Export: every relationship as a line of text.
inline constexpr uint32_t kRelationshipExportCommand = 40852;
// FaceGen: the NPCs' body tint colours.
void RunFaceGenCommand(HWND mainWindow, uint32_t command);
// AI data: the actor value texts.
void RunActorValueCommand(HWND mainWindow, uint32_t command);
// Quests and the story manager: quest stage and objective texts, alias use.
void RunQuestCommand(HWND mainWindow, uint32_t command);
// Dialogue: the filtered dialogue window, dialogue, topic, note and voice exports.
void RunDialogueCommand(HWND mainWindow, uint32_t command);
// Gameplay forms: game settings and message texts, camera paths, default objects.
void RunGameplayCommand(HWND mainWindow, uint32_t command);
// Game misc: grass.
void RunGameMiscCommand(HWND mainWindow, uint32_t command);
// Sky, water and weather: trees.
void RunSkyWaterCommand(HWND mainWindow, uint32_t command);
// Distant terrain, LOD and line of sight.
void RunDistantTerrainCommand(HWND mainWindow, uint32_t command);
// Version control and the editor tools (lip files, archives, workshop upload, exporters).
void RunVersionControlToolCommand(HWND mainWindow, uint32_t command);
