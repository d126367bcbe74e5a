#pragma once
// The factories of the gameplay forms that are built: list forms (type 91),
// collision layers (132) and colour forms (133).
// It also installs the list form's members hook of the override package
// lists. Called once from start-up (through RegisterObjectFormFactories); tests call
// it the same way.

void RegisterGameplayFormFactories();
