#pragma once
// VLTWaterAudio: the water's sounds. While "bEnableWaterSounds:Audio" is on
// it plays the under-water ambience (default object "Underwater Loop
// Sound") while the render window's camera is under water and switches the
// sound categories that change under water; and it keeps, per "SoundNode"
// of a water model, the positioned sounds built for the node's children.
// The water system makes and destroys it. UI thread; one recursive spin
// lock guards the sound-node table.

#include "QXAudio/QXSoundHandle.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"

#include <cstdint>

class NiAVObject;
class NiNode;
class QXISoundDescriptor;

class VLTWaterAudio : public QXTSingletonSDM<VLTWaterAudio> {
 public:
  // The default object of the ambience and the flags it is built with.
  static constexpr uint32_t kUnderwaterLoopSound = 151;
  static constexpr uint32_t kLoopFlags = 16;
  // The fade of a category's switch, in milliseconds.
  static constexpr uint32_t kCategoryFade = 100;

  VLTWaterAudio() = default;
  // Releases the ambience and every sound node's sounds.
  ~VLTWaterAudio();
  VLTWaterAudio(const VLTWaterAudio&) = delete;
  VLTWaterAudio& operator=(const VLTWaterAudio&) = delete;

  // The camera went under water (true) or came out (false); nothing while
  // the setting is off.
  void SetUnderwater(bool underwater);
  // A node named "SoundNode" with at least one child.
  static bool IsSoundNode(const NiAVObject* object);
  // Builds a sound of descriptor for every child of node, placed at the
  // child's world position (not started), and lists them under node.
  void AddSoundNode(NiNode* node, QXISoundDescriptor* descriptor);
  // Stops and releases the sounds listed under node and forgets it.
  void RemoveSoundNode(NiNode* node);

  const QXSoundHandle& GetUnderwaterLoop() const { return m_underwaterLoop; }
  // The sound ids listed under node (0 when it has none).
  uint32_t GetSoundCount(NiNode* node) const;
  uint32_t GetSoundNodeCount() const { return m_soundNodes.GetCount(); }

 private:
  using SoundList = QXTArray<uint32_t>;
  // Stops and releases the sounds of a list.
  static void ReleaseSounds(const SoundList& sounds);

  QXTScatterTable<NiNode*, SoundList*> m_soundNodes;
  mutable QXSpinLock m_lock;
  QXSoundHandle m_underwaterLoop;
};
