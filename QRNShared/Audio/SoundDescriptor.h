#pragma once
// SoundDescriptor: the audio object behind a sound form (SOUN) or a sound
// descriptor form (SNDR), which the form owns. Form dialogs show it as the
// editor ID it reports. The audio subsystem gives the forms their
// descriptors; until it exists no form has one. UI thread.

class SoundDescriptor {
 public:
  virtual ~SoundDescriptor() = default;
  // The editor ID of the form that owns the descriptor (never null).
  virtual const char* GetEditorID() const = 0;
};

#include <cstdint>

class QRNForm;

// The sound descriptor of a form: for a sound form (type 15) its descriptor,
// the form initialised first when its initialised flag 0x8 is clear (a sound
// form without a descriptor raises the assertion "QRNSounds are not valid if
// their descriptor is NULL" and gives null); for a sound descriptor form
// (type 128) its descriptor; null for any other form or none.
SoundDescriptor* GetSoundDescriptorOfForm(QRNForm* form);

// The sound descriptor form (type 128) that formID stands for: a sound
// descriptor form itself; for a sound form (type 15) the descriptor form it
// names, the sound initialised first when it is not (sound forms are kept as
// read, so none names one yet: the assertion "QRNSounds are not valid if
// their descriptor is NULL" and null); null for any other form or none.
QRNForm* GetSoundDescriptorByFormID(uint32_t formID);
