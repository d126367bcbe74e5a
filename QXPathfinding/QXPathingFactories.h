#pragma once
// Start-up registration of the engine's pathing factory families, its path
// builder and its movement messages. Called once
// from the editor's start-up (and the test programs' main), before any thread
// reads the factories.

void RegisterPathingFactories();
