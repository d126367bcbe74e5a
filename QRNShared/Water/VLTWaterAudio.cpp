// The water's sounds (see VLTWaterAudio.h).

#include "QRNShared/Water/VLTWaterAudio.h"

#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXAudio/QXSoundCategoryHandle.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"

namespace {
// The water sounds' fades, sample points and ambient attenuation.
SettingT<INISettingCollection> fWaterAudioFadeInSeconds(3.0f, "fWaterAudioFadeInSeconds:Audio");
SettingT<INISettingCollection> fWaterAudioFadeOutSeconds(5.0f, "fWaterAudioFadeOutSeconds:Audio");
SettingT<INISettingCollection> uWaterAudioSamplePointsToUse(uint32_t(8), "uWaterAudioSamplePointsToUse:Audio");
SettingT<INISettingCollection> uWaterAudioAxisSamplePoints(uint32_t(8), "uWaterAudioAxisSamplePoints:Audio");
SettingT<INISettingCollection> uWaterAudioAmbientAttenuation(uint32_t(2200), "uWaterAudioAmbientAttenuation:Audio");
}  // namespace

SettingT<INISettingCollection> bEnableWaterSounds(false, "bEnableWaterSounds:Audio");

namespace {

constexpr uint32_t kAudioContext = 41;

// Holds the spin lock for the length of a scope, so the early returns in AddSoundNode and
// RemoveSoundNode unlock too. It keeps only a reference, and the lock has to outlive it.
class SoundNodeLock {
 public:
  explicit SoundNodeLock(QXSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~SoundNodeLock() { m_lock.Unlock(); }
  SoundNodeLock(const SoundNodeLock&) = delete;
  SoundNodeLock& operator=(const SoundNodeLock&) = delete;

 private:
  QXSpinLock& m_lock;
};

}  // namespace

VLTWaterAudio::~VLTWaterAudio() {
  MemoryContextTracker scope(kAudioContext, true, __FILE__, __LINE__);
  if (m_underwaterLoop.HasSound()) m_underwaterLoop.Release();
  m_underwaterLoop.Clear();
  SoundNodeLock lock(m_lock);
  for (auto entry = m_soundNodes.Begin(); !entry.IsEnd(); entry.Next()) {
    // GetValue points at the stored list pointer, hence the double dereference. The ids live in
    // the list, so its sounds are released before it is deleted; the table holds plain pointers
    // and is cleared last.
    ReleaseSounds(**entry.GetValue());
    delete *entry.GetValue();
  }
  m_soundNodes.Clear();
}

void VLTWaterAudio::SetUnderwater(bool underwater) {
  MemoryContextTracker scope(kAudioContext, true, __FILE__, __LINE__);
  if (!bEnableWaterSounds.GetBool()) return;
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  // 1. The ambience: built once, played under water, stopped (kept) above it.
  if (underwater) {
    QRNForm* form = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kUnderwaterLoopSound);
    // A missing form or one of another type gives null here. The ambience is then left out, but
    // the categories below are still switched.
    auto* descriptor = dynamic_cast<QXISoundDescriptor*>(form);
    if (descriptor != nullptr && manager != nullptr) {
      // Stop keeps the handle, so a second dive plays the sound already built and builds a new one
      // only if the handle is no longer valid.
      if (!m_underwaterLoop.IsValid()) manager->BuildSoundFromDescriptor(m_underwaterLoop, descriptor, kLoopFlags);
      m_underwaterLoop.Play();
    }
  } else if (m_underwaterLoop.HasSound()) {
    m_underwaterLoop.Stop();
  }
  // 2. The categories that change under water.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeSNCT, [underwater](QRNForm* form) -> uint32_t {
    auto* category = dynamic_cast<VLTSoundCategory*>(form);
    // Both ways out return the same 1u, so a category without the mute flag affects the walk no
    // differently from one that was switched.
    if (category == nullptr || (category->GetCategoryFlags() & VLTSoundCategory::kFlagMuteWhenSubmerged) == 0)
      return 1u;
    QXSoundCategoryHandle handle(category);
    if (underwater) {
      handle.Mute(kCategoryFade);
    } else {
      handle.Unmute(kCategoryFade);
    }
    return 1u;
  });
}

// The name has to match exactly, case included. An object without a name, or one that is no
// NiNode, is turned down before its children are counted.
bool VLTWaterAudio::IsSoundNode(const NiAVObject* object) {
  const char* name = object != nullptr ? static_cast<const char*>(object->GetName()) : nullptr;
  if (name == nullptr || std::strcmp(name, "SoundNode") != 0) return false;
  const NiNode* node = const_cast<NiAVObject*>(object)->IsNode();
  return node != nullptr && node->GetChildCount() > 0;
}

// The list is entered before the audio manager is looked up, so without a manager the node still
// counts as a sound node, with 0 sounds. A repeated call for the same node adds to the list it
// already has.
void VLTWaterAudio::AddSoundNode(NiNode* node, QXISoundDescriptor* descriptor) {
  MemoryContextTracker scope(kAudioContext, true, __FILE__, __LINE__);
  if (node == nullptr || descriptor == nullptr) return;
  SoundNodeLock lock(m_lock);
  SoundList* sounds = nullptr;
  if (!m_soundNodes.Lookup(node, sounds)) {
    sounds = new SoundList();
    m_soundNodes.Insert(node, sounds);
  }
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  if (manager == nullptr) return;
  // The child array can have empty slots, so the walk runs to the array's size and skips nulls;
  // stopping at the child count could miss the last children.
  for (uint32_t index = 0; index < node->GetArrayCount(); ++index) {
    NiAVObject* child = node->GetAt(index);
    if (child == nullptr) continue;
    QXSoundHandle sound;
    // A sound that fails to build is skipped, so the list can be shorter than the child array: 4
    // slots with one empty and one failed build give 2 ids.
    if (!manager->BuildSoundFromDescriptor(sound, descriptor, 0)) continue;
    const NiPoint3& at = child->GetWorldTranslate();
    sound.SetPosition(at.x, at.y, at.z);
    // Only the id outlives this loop; ReleaseSounds later stops and releases the sound by it.
    sounds->Add(sound.GetSoundID());
  }
}

void VLTWaterAudio::RemoveSoundNode(NiNode* node) {
  MemoryContextTracker scope(kAudioContext, true, __FILE__, __LINE__);
  SoundNodeLock lock(m_lock);
  SoundList* sounds = nullptr;
  if (node == nullptr || !m_soundNodes.Lookup(node, sounds)) return;
  // The ids are needed for the release and the table entry must not outlast the list, hence the
  // order: release, remove, delete.
  ReleaseSounds(*sounds);
  m_soundNodes.Remove(node);
  delete sounds;
}

uint32_t VLTWaterAudio::GetSoundCount(NiNode* node) const {
  SoundNodeLock lock(m_lock);
  SoundList* sounds = nullptr;
  return m_soundNodes.Lookup(node, sounds) ? sounds->GetSize() : 0;
}

// Takes no lock itself: both callers already hold it and delete the list afterwards. Without an
// audio manager it does nothing.
void VLTWaterAudio::ReleaseSounds(const SoundList& sounds) {
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  if (manager == nullptr) return;
  for (uint32_t index = 0; index < sounds.GetSize(); ++index) {
    manager->StopSound(sounds[index]);
    manager->ReleaseSound(sounds[index]);
  }
}
