/*
 * Joins the game's forms and loose files to the audio engine. A registrar hears the names found by
 * the resource system and registers the sound files among them as streams. The rumble part keeps
 * its buses, sources and level pointers in one shared state: InitAudioRumble fills it,
 * UpdateAudioRumble reads it and ShutdownAudioRumble empties it. The sound lookups by form, form
 * ID and editor ID all end in GetSoundDescriptorForm, which turns a sound into its descriptor,
 * while the marker callback asks the sound directly.
 */
#include "QRNShared/Audio/VLTAudio.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include "QXAudio/QXIMusicTrack.h"
#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTSingleton.h"
#include "QXDevices/QXRumble.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceEvents.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

SettingT<INISettingCollection> fAudioRumbleSmallExponent(0.4f, "fAudioRumbleSmallExponent:audio");
SettingT<INISettingCollection> fAudioRumbleBigExponent(0.5f, "fAudioRumbleBigExponent:audio");

namespace {

// Registers the loose sound files the prefix walks find.
class LooseAudioRegistrar : public QXTEventSink<QXResource::NameFoundEvent>,
                            public QXTSingletonSDM<LooseAudioRegistrar> {
 public:
  // Listening lasts exactly as long as the object: the destructor takes the sink out again, so the
  // event source keeps no pointer to a destroyed registrar.
  LooseAudioRegistrar() { QXResource::AddNameFoundSink(this); }
  ~LooseAudioRegistrar() override { QXResource::RemoveNameFoundSink(this); }

  QXEventResult ProcessEvent(const QXResource::NameFoundEvent* event,
                             QXTEventSource<QXResource::NameFoundEvent>*) override {
    if (!event || !event->m_name || !event->m_location) return QXEventResult::Continue;
    const char* name = event->m_name;
    // 1.-2. Only the sound file kinds, and only what opens.
    const char* dot = std::strrchr(name, '.');
    // The last dot decides, and the four characters compared are the dot and three letters in
    // either case. A name without a dot is passed over.
    if (!dot || (strncasecmp(dot, ".wav", 4) != 0 && strncasecmp(dot, ".xwm", 4) != 0 &&
                 strncasecmp(dot, ".fuz", 4) != 0))
      return QXEventResult::Continue;
    QXResource::StreamPtr stream;
    // The open is both the test that the file can be read and the source of the stream registered
    // below.
    if (event->m_location->OpenStream(name, stream, 0) != QXResource::kResultSuccess || !stream)
      return QXEventResult::Continue;
    // 3. Under "sound\" when it lies below data\sound\, else under "music\".
    const char* prefix = strncasecmp(name, "data\\sound\\", 11) == 0 ? "sound\\" : "music\\";
    char buffer[260];
    const char* registered = QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), name, prefix);
    QXResource::RegisterStream(registered, stream.Get());
    // 4. The stream pointer drops its reference. 5. Other sinks go on.
    return QXEventResult::Continue;
  }

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<LooseAudioRegistrar>;
};

struct RumbleState {
  int32_t m_buses[2] = {-1, -1};  // small motor, big motor
  const float* m_levels[2] = {nullptr, nullptr};
  // The order is the reverse of m_buses and m_levels: source 0 goes with bus 1, and source 1 with
  // bus 0.
  uint32_t m_sources[2] = {0, 0};  // big motor, small motor
  bool m_initialized = false;
};
RumbleState g_rumble;

float ReadLevel(const float* level) {
  // A missing level reads as silence. The atomic load keeps a value that changes meanwhile from
  // being read half written; relaxed order is enough because no other data is read on the strength
  // of it.
  if (!level) return 0.0f;
  float value;
  __atomic_load(level, &value, __ATOMIC_RELAXED);
  return value;
}

}  // namespace

void CreateLooseAudioRegistrar() {
  if (!LooseAudioRegistrar::HasSingleton()) LooseAudioRegistrar::Create();
}

void DestroyLooseAudioRegistrar() {
  if (LooseAudioRegistrar::HasSingleton()) LooseAudioRegistrar::Destroy();
}

bool HasLooseAudioRegistrar() { return LooseAudioRegistrar::HasSingleton(); }

bool PlaySoundFile(const char* path, uint32_t flags) { return QXAudioManager::PlaySoundFile(path, flags); }

void InitAudioRumble() {
  QXAudioImplementation* implementation = QXAudioManager::GetAudioImplementation();
  // A second call changes nothing, so no further buses or rumble sources are made while the first
  // ones are in use.
  if (!implementation || g_rumble.m_initialized) return;
  // 1.-3.
  g_rumble.m_buses[0] = implementation->CreateBus();
  g_rumble.m_buses[1] = implementation->CreateBus();
  g_rumble.m_sources[0] = QXRumble::AddSource(QXRumble::kBigMotor, 0.0f);
  g_rumble.m_sources[1] = QXRumble::AddSource(QXRumble::kSmallMotor, 0.0f);
  g_rumble.m_levels[0] = implementation->GetBusPeakLevel(g_rumble.m_buses[0]);
  g_rumble.m_levels[1] = implementation->GetBusPeakLevel(g_rumble.m_buses[1]);
  // 4.
  g_rumble.m_initialized = true;
}

float AudioRumbleStrength(float level, float exponent) { return std::pow(level, std::max(exponent, 0.01f)); }

void UpdateAudioRumble() {
  if (!g_rumble.m_initialized) return;
  const float small = AudioRumbleStrength(ReadLevel(g_rumble.m_levels[0]), fAudioRumbleSmallExponent.GetFloat());
  const float big = AudioRumbleStrength(ReadLevel(g_rumble.m_levels[1]), fAudioRumbleBigExponent.GetFloat());
  // The indices cross here on purpose: the small motor's strength comes from level 0 but goes to
  // source 1, and the big motor's from level 1 to source 0.
  QXRumble::SetSourceStrength(g_rumble.m_sources[1], small);
  QXRumble::SetSourceStrength(g_rumble.m_sources[0], big);
}

void ShutdownAudioRumble() {
  if (!g_rumble.m_initialized) return;
  if (QXAudioImplementation* implementation = QXAudioManager::GetAudioImplementation()) {
    implementation->ReleaseBus(g_rumble.m_buses[0]);
    implementation->ReleaseBus(g_rumble.m_buses[1]);
  }
  // Resetting the whole state drops the level pointers, which came from the released buses, and
  // clears the flag, so updates stop and InitAudioRumble can run again.
  g_rumble = RumbleState();
}

bool IsAudioRumbleInitialized() { return g_rumble.m_initialized; }

// ---- Sound lookups ----

namespace {

// The checked casts of the lookups: a form of the type that is not of its class is a fault.
template <class Form>
Form* CastChecked(QRNForm* form) {
  auto* cast = dynamic_cast<Form*>(form);
  if (cast == nullptr) QX_REPORT("A dynamic cast failed; this would become a static cast and badness in release!");
  return cast;
}

}  // namespace

bool GetSoundDescriptorForm(QRNForm* form, VLTSoundDescriptorForm** out) {
  VLTSoundDescriptorForm* descriptor = nullptr;
  if (form != nullptr && form->GetFormType() == kFormTypeSOUN) {
    if (auto* sound = CastChecked<QRNSound>(form)) {
      // Initialisation has to come before GetDescriptor, because a sound may not have its
      // descriptor until then.
      if (!sound->IsInitialized()) sound->InitItem();
      descriptor = sound->GetDescriptor();
      if (descriptor == nullptr) QX_REPORT("QRNSounds are not valid if their descriptor is NULL");
    }
  } else if (form != nullptr && form->GetFormType() == kFormTypeSNDR) {
    descriptor = CastChecked<VLTSoundDescriptorForm>(form);
  }
  // Reached on every path, so a caller's pointer is set to null when nothing is found. A null out
  // asks only whether there is a descriptor.
  if (out != nullptr) *out = descriptor;
  return descriptor != nullptr;
}

bool GetSoundDescriptorInterface(QRNForm* form, QXISoundDescriptor** out) {
  VLTSoundDescriptorForm* descriptor = nullptr;
  const bool found = GetSoundDescriptorForm(form, &descriptor);
  // The local form pointer is needed because a pointer to a form pointer can't stand in for a
  // pointer to an interface pointer. This assignment converts to the base class, and null stays
  // null.
  if (out != nullptr) *out = descriptor;
  return found;
}

bool LookupSoundDescriptorByFormID(uint32_t formID, QXISoundDescriptor** out) {
  // ID 0 means no form and is not looked up; the null form then gives false and a null out.
  return GetSoundDescriptorInterface(formID != 0 ? QRNForm::LookupByID(formID) : nullptr, out);
}

bool LookupSoundDescriptorByEditorID(const char* editorID, QXISoundDescriptor** out) {
  return GetSoundDescriptorInterface(editorID != nullptr ? QRNForm::LookupByEditorID(editorID) : nullptr, out);
}

bool GetSoundMarkerDescriptor(void* soundMarker, QXISoundDescriptor** out) {
  // The pointer must have been a QRNSound pointer when it became void, as nothing checks it here.
  // Unlike the form lookups, this neither initialises the sound nor reports a missing descriptor.
  auto* sound = static_cast<QRNSound*>(soundMarker);
  VLTSoundDescriptorForm* descriptor = sound != nullptr ? sound->GetDescriptor() : nullptr;
  if (out != nullptr) *out = descriptor;
  return descriptor != nullptr;
}

VLTSoundDescriptorForm* GetSoundDescriptorByFormID(uint32_t formID) {
  VLTSoundDescriptorForm* descriptor = nullptr;
  GetSoundDescriptorForm(formID != 0 ? QRNForm::LookupByID(formID) : nullptr, &descriptor);
  return descriptor;
}

VLTSoundDescriptorForm* GetSoundDescriptorByEditorID(const char* editorID) {
  VLTSoundDescriptorForm* descriptor = nullptr;
  GetSoundDescriptorForm(editorID != nullptr ? QRNForm::LookupByEditorID(editorID) : nullptr, &descriptor);
  return descriptor;
}

bool PickRandomPlayableIndex(const std::vector<QXIMusicTrack*>& tracks, int32_t current, uint32_t& chosen) {
  std::vector<uint32_t> playable;
  for (uint32_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i] == nullptr || !tracks[i]->IsPlayable()) continue;
    // With three playable tracks and current 1, the candidates are 0 and 2, and a draw of 1 picks
    // track 2. A list of one track may repeat it. The test counts the whole list, so when current
    // is the only playable track of several, the result is false and chosen is left alone.
    if (tracks.size() > 1 && int32_t(i) == current) continue;
    playable.push_back(i);
  }
  if (playable.empty()) return false;
  chosen = playable[GetSharedRandomNumberGenerator().GetRandom(uint32_t(playable.size()))];
  return true;
}
