#pragma once
// The game side's audio glue: the loose audio registrar that makes sound,
// voice and music files lying loose in the data folder known under "sound\"
// and "music\" names; a sound file played once; and the audio rumble, which
// drives the controller's two motors from the peak levels of two audio
// buses. UI thread.

#include <cstdint>
#include <vector>

class QXIMusicTrack;

// Starts the registrar when none runs: it hears every name the resource
// system's prefix walks find. Start-up, before the archives are set up.
void CreateLooseAudioRegistrar();
// Stops it when it runs. Shutdown, last.
void DestroyLooseAudioRegistrar();
bool HasLooseAudioRegistrar();

// QXAudioManager::PlaySoundFile: plays a PCM file once ("sound\" is put
// before a path without it); false without a running audio manager.
bool PlaySoundFile(const char* path, uint32_t flags);

// Two buses of the current back end (small motor, big motor) and two rumble
// sources (big motor, small motor). Once the audio manager runs.
void InitAudioRumble();
// level ^ max(exponent, 0.01): a motor's strength for its bus's level.
float AudioRumbleStrength(float level, float exponent);
// Each motor's strength = its bus's peak level ^ max(its exponent, 0.01).
// After every message of the main loop; nothing before InitAudioRumble.
void UpdateAudioRumble();
// Releases both buses. Shutdown.
void ShutdownAudioRumble();
bool IsAudioRumbleInitialized();

// ---- Sound lookups ----
// A sound marker (form type 15) stands for its descriptor wherever a sound
// descriptor is asked for; it is initialised first when it is not. UI thread.
class QRNForm;
class QXISoundDescriptor;
class VLTSoundDescriptorForm;

// out = the descriptor interface of a sound descriptor, or of a marker's
// descriptor (null, with the assertion, for a marker without one); null for
// any other form. Whether out was set.
bool GetSoundDescriptorInterface(QRNForm* form, QXISoundDescriptor** out);
// The same, giving the descriptor form.
bool GetSoundDescriptorForm(QRNForm* form, VLTSoundDescriptorForm** out);
// The audio manager's callbacks for lookups by form ID and editor ID.
bool LookupSoundDescriptorByFormID(uint32_t formID, QXISoundDescriptor** out);
bool LookupSoundDescriptorByEditorID(const char* editorID, QXISoundDescriptor** out);
// The audio manager's callback for the sound of a marker (a QRNSound):
// false for null or a marker without a descriptor.
bool GetSoundMarkerDescriptor(void* soundMarker, QXISoundDescriptor** out);
// The descriptor form a form ID or editor ID stands for; null when none.
VLTSoundDescriptorForm* GetSoundDescriptorByFormID(uint32_t formID);
VLTSoundDescriptorForm* GetSoundDescriptorByEditorID(const char* editorID);

// Picks one of tracks whose IsPlayable is true, uniformly by the shared
// random number generator, leaving out current (an index, or -1) when the
// list holds more than one track. False when none can be picked.
bool PickRandomPlayableIndex(const std::vector<QXIMusicTrack*>& tracks, int32_t current, uint32_t& chosen);
