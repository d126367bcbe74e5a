#pragma once
// The distances over which point lights fade out with their distance from
// the camera, set by the sky from its settings. Render (UI) thread.

// Stores start² and end² (world units) as the lights' fade values; an end of
// 0 switches the fade off.
void SetLightFadeDistances(float start, float end);
