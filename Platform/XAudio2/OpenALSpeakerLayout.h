#pragma once
// The speakers of OpenAL Soft's default device and how each speaker of a
// mix reaches them. OpenAL routes a source's channels straight to the
// device's speakers only where the device has a speaker of the same name and
// drops the others, and it cannot be asked which speakers its device has; the
// device takes the layout its configuration asks for ("channels" in the
// general section of alsoft.conf, read in OpenAL's own order of files, the
// last that names it counting), or is a stereo pair when it renders for
// headphones. With neither, the layout is unknown.

#include <cstdint>
#include <string>

enum class OpenALSpeakerLayout { kUnknown, kMono, kStereo, kQuad, kSide51, kRear51, k61, k71 };

// The slots of the frames handed to the device: OpenAL's 7.1 channel order.
enum OpenALSpeakerSlot : uint32_t { kSlotFrontLeft, kSlotFrontRight, kSlotFrontCentre, kSlotLowFrequency,
                                    kSlotBackLeft, kSlotBackRight, kSlotSideLeft, kSlotSideRight, kSlotCount };

// The layout a configuration's "channels" value names; unknown for any
// other value (ambisonic output among them: it has no speakers of these names).
OpenALSpeakerLayout ParseOpenALSpeakerLayout(const std::string& value);

// The "channels" value of the general section of one configuration text;
// empty when it names none.
std::string FindOpenALChannelsSetting(const std::string& configuration);

// The layout OpenAL's configuration files ask of the default device.
OpenALSpeakerLayout ConfiguredOpenALSpeakerLayout();

// The levels at which one speaker of a mix (a speaker bit of a wave format's
// channel mask: front left, front right, front centre, low frequency, back
// left, back right) reaches the slots of a device of that layout. A device
// lacking the speaker gets it on its nearest ones: the centre on both fronts
// at -3 dB, the back pair on the fronts at -3 dB (stereo) or on the sides,
// the low frequency channel on both fronts at -3 dB; a mono device takes the
// fronts at -3 dB and the back pair at -6 dB. For an unknown
// layout every speaker keeps its own slot, for OpenAL to place by direction,
// but the low frequency channel goes to the centre at -3 dB.
void OpenALSpeakerLevels(OpenALSpeakerLayout layout, uint32_t speakerBit, float levels[kSlotCount]);
