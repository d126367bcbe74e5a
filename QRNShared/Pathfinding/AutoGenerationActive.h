#pragma once
// Whether a worldspace-wide navmesh auto-generation run is in progress.
// Only that run sets it, for its whole duration; generation skips its editor
// redraws and the navmesh info map reads it. UI thread only.

extern bool AutoGenerationActive;
