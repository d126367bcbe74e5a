/*
 * Defines the one shared flag, false until a run sets it.
 */
#include "QRNShared/Pathfinding/AutoGenerationActive.h"

bool AutoGenerationActive = false;
