#pragma once
// QXSynchronizedClipGeneratorUtils: the role bindings of synchronized clips,
// prepared when a behaviour project is linked: a binding that maps only one
// role's tracks (prefix + bone name) to the character's bones, and the
// role's annotations turned into triggers of its binding slot.

#include <string>

#include "Platform/Havok/hkaAnimationBinding.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkbAnimationBindingWithTriggers.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXhkbNameMap.h"

class QXSynchronizedClipGenerator;

namespace QXSynchronizedClipGeneratorUtils {

// Finds an event by name: its id, or -1.
class FindEventFunctor {
 public:
  virtual ~FindEventFunctor() = default;
  virtual int32_t FindEvent(const std::string& name) const = 0;
};

// Over a project's event name map.
class MapEventFindFunctor : public FindEventFunctor {
 public:
  explicit MapEventFindFunctor(const QXhkbNameMap& events) : m_events(&events) {}
  int32_t FindEvent(const std::string& name) const override;

 private:
  const QXhkbNameMap* m_events;
};

// A new binding (the caller's reference) sharing source's animation and
// annotations, whose track map sends each track of the role (prefix + bone
// name) to its bone and every other track to the bone count + 1 (no bone);
// the map stays empty when no track is the role's.
hkaAnimationBinding* BuildRoleBinding(const hkaSkeleton& skeleton, const hkaAnimationBinding& source,
                                      const std::string& prefix);
// The event of an annotation text (the prefix already removed): the whole
// text, else the part before its last '.' (not the text's last character),
// the part after it going to payload. -1 when none.
int32_t FindEventForAnnotation(const std::string& text, const FindEventFunctor& finder, std::string& payload);
// The slot's triggers from its binding's annotations of the role.
void FillTriggersFromAnnotations(hkbAnimationBindingWithTriggers& slot, const std::string& prefix,
                                 const FindEventFunctor& finder);
// Gives the generator's slot of the character's binding set its role
// binding and triggers. False when the clip's or the slot's index names no
// entry, or the clip's entry has no binding.
bool PrepareRoleBinding(hkbCharacter& character, QXSynchronizedClipGenerator& generator, const FindEventFunctor& finder);

}  // namespace QXSynchronizedClipGeneratorUtils
