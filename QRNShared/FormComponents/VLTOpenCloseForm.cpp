/*
 * Opens and closes references of activators, containers and doors by setting an open flag and
 * playing the "Open" or "Close" sequence of their 3D. SetOpenState sets the flag at once and
 * starts the animation. For an animated change, HandleAnimationEvent later reacts to the event
 * named after the sequence, tells the base form who the activator was and notifies listeners. An
 * instant change jumps to the end pose and drops the stored activator itself. GetOpenState
 * combines running sequences with the flag.
 */
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"

#include <cstring>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraOpenCloseActivateRef.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {
// The sequences' names are the node-name table's "Open" and "Close".
const char* OpenCloseSequenceName(bool open) {
  return FixedStrings::GetSingleton().Get(open ? FixedStrings::kOpen : FixedStrings::kClose).c_str();
}

// The reference's stored activator handle, and its removal.
ExtraRefHandle GetActivateRefHandle(ExtraDataList* list) {
  const ExtraOpenCloseActivateRef* extra = list != nullptr ? list->Find<ExtraOpenCloseActivateRef>() : nullptr;
  return extra != nullptr ? extra->GetValue() : ExtraRefHandle();
}

void ClearActivateRef(ExtraDataList* list) {
  if (list != nullptr) list->RemoveExtra(kExtraOpenCloseActivateRef);
}
}  // namespace

// Empty defaults, so a form class overrides only the reactions it needs.
void VLTOpenCloseForm::HandleOpen(QRNObjectREFR*, QRNObjectREFR*) {}

void VLTOpenCloseForm::HandleClose(QRNObjectREFR*, QRNObjectREFR*) {}

bool IsOpenCloseFormType(const QRNForm* form) {
  if (form == nullptr) {
    return false;
  }
  const uint8_t type = form->GetFormType();
  return type == kFormTypeACTI || type == kFormTypeCONT || type == kFormTypeDOOR;
}

VLTOpenCloseForm* GetFormAsOpenCloseForm(QRNForm* form) {
  // Both tests must pass: a form of another type gives null even if its class has this component.
  return IsOpenCloseFormType(form) ? dynamic_cast<VLTOpenCloseForm*>(form) : nullptr;
}

NiControllerSequence* FindControllerSequence(NiControllerManager* manager, const char* name) {
  if (manager == nullptr || name == nullptr) {
    return nullptr;
  }
  // The name is wrapped in a NiFixedString because the manager looks sequences up by that type.
  return manager->GetSequenceByName(NiFixedString(name));
}

// Walks the object's own controller list and returns the first manager in it; child objects are
// not searched.
NiControllerManager* FindControllerManager(const NiAVObject* object) {
  for (NiTimeController* controller = object != nullptr ? object->GetControllers() : nullptr; controller != nullptr;
       controller = controller->GetNext()) {
    if (NiControllerManager* manager = NiDynamicCast<NiControllerManager>(controller)) return manager;
  }
  return nullptr;
}

// Returns whether sequences were played, not whether the state changed: a reference without loaded
// 3D still gets its flag set but returns false.
bool VLTOpenCloseForm::SetOpenState(QRNObjectREFR* reference, bool open, bool instant) {
  // Only references of activators, containers and doors open and close.
  if (reference == nullptr || !IsOpenCloseFormType(reference->GetBaseObject())) {
    return false;
  }
  // The open flag.
  ExtraDataList* list = ExtraDataList::GetFormList(reference);
  if (list != nullptr) {
    if (open) {
      list->AddActionFlags(kOpenActionFlag);
    } else {
      list->ClearActionFlags(kOpenActionFlag);
    }
  }
  // The sequences of the new and the other state.
  bool played = false;
  NiAVObject* root = reference->Get3D();
  if (NiControllerManager* manager = FindControllerManager(root)) {
    NiControllerSequence* openSequence = FindControllerSequence(manager, OpenCloseSequenceName(true));
    NiControllerSequence* closeSequence = FindControllerSequence(manager, OpenCloseSequenceName(false));
    // Both sequences are required, since each change also has to stop the other one, and an
    // instant change takes its pose from it.
    if (openSequence != nullptr && closeSequence != nullptr) {
      PlaySequences(reference, manager, open ? openSequence : closeSequence, open ? closeSequence : openSequence,
                    instant);
      played = true;
    }
  }
  // An instant change consumes the activator and moves a plain door between the obstacle sets.
  if (instant) {
    // An instant change doesn't wait for an animation event, so the activator is dropped here
    // rather than left for a later, unrelated event.
    ClearActivateRef(list);
    const QRNForm* base = reference->GetBaseObject();
    const bool teleports = list != nullptr && list->Find<ExtraTeleport>() != nullptr;
    // Only doors with loaded 3D and no teleport data are reported as obstacles. An animated change
    // does not reach this code.
    if (NavMeshObstacleManager::UpdatesEnabled() && base->GetFormType() == kFormTypeDOOR && root != nullptr &&
        !teleports) {
      if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) {
        if (open) {
          obstacles->OnDoorOpened(reference);
        } else {
          obstacles->OnDoorClosed(reference);
        }
      }
    }
  }
  return played;
}

void VLTOpenCloseForm::PlaySequences(QRNObjectREFR* reference, NiControllerManager* manager,
                                     NiControllerSequence* newSequence, NiControllerSequence* otherSequence,
                                     bool instant) {
  MemoryContextTracker scope(60, true, __FILE__, __LINE__);
  if (manager == nullptr || newSequence == nullptr || otherSequence == nullptr) {
    return;
  }
  // The manager runs its sequences.
  manager->SetActive(true);
  if (!instant) {
    // The other sequence stops; the new one starts over (activation restarts its clock).
    otherSequence->Deactivate();
    // Stopping the new sequence first makes it start from the beginning even if it was already
    // running.
    newSequence->Deactivate();
    newSequence->Activate(0, 1.0f);
    return;
  }
  // Instant: the first frame of the other sequence is the end state of the new one.
  if (reference != nullptr) {
    if (ExtraDataList* list = ExtraDataList::GetFormList(reference)) list->RemoveExtra(kExtraRagDollData);
  }
  // Both sequences are stopped first, so only the one activated next shapes the pose. To open at
  // once, that is "Close", whose first frame shows the object open.
  newSequence->Deactivate();
  otherSequence->Deactivate();
  otherSequence->Activate(0, 1.0f);
  // The update applies that first frame to the scene objects, so it has to come while the sequence
  // is active.
  if (NiAVObject* root = reference != nullptr ? reference->Get3D() : nullptr) root->Update(0.0f);
  // Left active, the sequence would play on, and GetOpenState would report kClosing for something
  // just opened.
  otherSequence->Deactivate();
}

int VLTOpenCloseForm::GetOpenState(QRNObjectREFR* reference) {
  if (reference == nullptr || !IsOpenCloseFormType(reference->GetBaseObject())) {
    return kNone;
  }
  // A running sequence outranks the flag, because SetOpenState sets the flag when the movement
  // starts. A door halfway open already has the flag but gives kOpening; once the sequence is
  // inactive it gives kOpen. Without a manager, the flag alone decides.
  if (NiControllerManager* manager = FindControllerManager(reference->Get3D())) {
    const NiControllerSequence* opening = FindControllerSequence(manager, OpenCloseSequenceName(true));
    if (opening != nullptr && opening->IsActive()) {
      return kOpening;
    }
    const NiControllerSequence* closing = FindControllerSequence(manager, OpenCloseSequenceName(false));
    if (closing != nullptr && closing->IsActive()) {
      return kClosing;
    }
  }
  const ExtraDataList* list = ExtraDataList::GetFormList(reference);
  return list != nullptr && list->IsActionFlagSet(kOpenActionFlag) ? kOpen : kClosed;
}

void VLTOpenCloseForm::HandleAnimationEvent(QRNObjectREFR* reference, const char* eventName) {
  if (reference == nullptr || eventName == nullptr) {
    return;
  }
  bool opened;
  // The match is exact and case-sensitive; events with other names are ignored and leave the
  // stored activator in place.
  if (std::strcmp(eventName, OpenCloseSequenceName(true)) == 0) {
    opened = true;
  } else if (std::strcmp(eventName, OpenCloseSequenceName(false)) == 0) {
    opened = false;
  } else {
    return;
  }
  // The stored activator tells the base form, then is consumed.
  ExtraDataList* list = ExtraDataList::GetFormList(reference);
  // The handle is copied out before ClearActivateRef removes the extra data that holds it.
  const ExtraRefHandle handle = GetActivateRefHandle(list);
  QXHandleRefPointer<QRNObjectREFR> activator;
  // HandleOpen and HandleClose run only when an activator was stored. Without one the pointer
  // stays null, and the event below is still sent.
  if (!handle.IsNull()) {
    activator = MakeReferencePointerFromConstHandle(handle);
    if (VLTOpenCloseForm* form = GetFormAsOpenCloseForm(reference->GetBaseObject())) {
      if (opened) {
        form->HandleOpen(reference, activator.Get());
      } else {
        form->HandleClose(reference, activator.Get());
      }
    }
    // Removing the handle makes sure that one activation is reported to the base form once, even
    // if the same event comes again.
    ClearActivateRef(list);
  }
  // The listeners hear of it.
  AIEventSourceTable::SendOpenCloseEvent(reference, activator.Get(), opened);
}
