#pragma once
// Start-up registration of the game's pathing classes with the pathing
// factory (the cell and door creators and the request kinds). Called once from the editor's
// start-up and the test programs' main, after RegisterPathingFactories.

void RegisterGamePathingFactories();
