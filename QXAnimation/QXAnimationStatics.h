#pragma once
// The animation engine's start-up registrations: the Animation settings group
// (AnimationSettings), made before the INI files are read so that they set it.
// Called once, from RegisterStaticData (start-up and the test programs' main);
// later calls do nothing. UI thread.

void RegisterQXAnimationStatics();
