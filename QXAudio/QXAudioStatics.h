#pragma once
// The audio engine's start-up registrations: the Audio settings, the "NULL"
// back end's creator in the implementation factory and the pending-load
// array's reservation. Called once, from start-up (and the test programs'
// main); a second call does nothing. UI thread.

void RegisterAudioStatics();
