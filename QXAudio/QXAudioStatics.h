#pragma once
// The audio engine's start-up registrations: the Audio settings, the "NULL"
// and "XAudio2" back ends' creators in the implementation factory, the
// pending-load array's reservation and the sound file kinds. Called once, from RegisterStaticData (start-up
// and the test programs' main); a second call does nothing. UI thread.

void RegisterQXAudioStatics();
