#pragma once
// Start-up registration of the movement code's agent and arbiter types (by
// name, with their save types) and of the movement parameters as a pathing
// request extension. Called once from the editor's start-up (and the test
// programs' main), after RegisterPathingFactories.

void RegisterMovementFactories();
