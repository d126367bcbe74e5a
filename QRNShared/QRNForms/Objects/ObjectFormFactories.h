#pragma once
// The factories of the object form classes (statics, trees, doors, lights),
// registered once from start-up where the world forms' are.

void RegisterObjectFormFactories();
