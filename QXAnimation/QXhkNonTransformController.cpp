/*
 * Creates and aims the controllers that apply a float track to something other than a bone.
 * Start-up registers the types in one shared factory; ParseSlotName then splits a slot's name into
 * a record, whose type picks the factory's creator, and Initialize takes the track index and
 * target from that record.
 */
#include "QXAnimation/QXhkNonTransformController.h"

#include <cstring>
#include <string>

#include "QXAnimation/QXhkVisibilityController.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool QXhkNonTransformController::Initialize(const ControllerRecord& record) {
  m_floatTrackIndex = record.m_slotIndex;
  SetTarget(record.m_target, record.m_root);
  // True even when no target was found, so the controller is kept with a null m_target.
  return true;
}

bool QXhkNonTransformController::SetTarget(const char* name, NiAVObject* root) {
  // An empty name or a null root leaves an earlier target in place.
  if (name != nullptr && name[0] != '\0' && root != nullptr) m_target = root->GetObjectByName(NiFixedString(name));
  return m_target != nullptr;
}

QXhkNonTransformController::Factory& QXhkNonTransformController::GetFactory() {
  static Factory factory;
  return factory;
}

void QXhkNonTransformController::RegisterControllerTypes() {
  static const QXTDerivedCreator<QXhkVisibilityController, QXhkNonTransformController> visibility;
  const QXFixedString name("hkVis");
  if (!GetFactory().IsRegistered(name)) GetFactory().Register(name, &visibility);
}

bool QXhkNonTransformController::CopyBoundedName(const char* source, size_t length, char* destination,
                                                 size_t capacity) {
  if (destination == nullptr) {
    QX_REPORT("Destination NULL");
    return false;
  }
  // Emptied before the other checks, so a refused text leaves an empty string.
  if (capacity > 0) destination[0] = '\0';
  if (source == nullptr) {
    QX_REPORT("Source NULL");
    return false;
  }
  // The limit counts blanks too, being tested before the trim.
  if (length > 126) return false;
  size_t first = 0;
  size_t last = length;
  while (first < last && IsBlank(source[first])) ++first;
  while (last > first && IsBlank(source[last - 1])) --last;
  if (first == last) return false;
  const size_t trimmed = last - first;
  // Capacity 0 is tested first because capacity - 1 would wrap round. With 32 bytes, 30 characters
  // are copied and 31 refused.
  if (capacity < 1 || trimmed >= capacity - 1) {
    ReportWarning(WarningCategory::Animation, "String %s is longer than the allowed %d",
                  std::string(source + first, trimmed).c_str(), int(capacity));
    return false;
  }
  std::memcpy(destination, source + first, trimmed);
  destination[trimmed] = '\0';
  return true;
}

void QXhkNonTransformController::ParseSlotName(const char* name, ControllerRecord& record) {
  record.m_type[0] = record.m_target[0] = record.m_extra[0] = '\0';
  if (name == nullptr) return;
  const char* colon = std::strchr(name, ':');
  if (colon == nullptr) return;
  CopyBoundedName(name, size_t(colon - name), record.m_type, sizeof(record.m_type));
  const char* target = colon + 1;
  const char* second = std::strchr(target, ':');
  // For "hkVis:Door:a:b" the target is "Door" and the extra "a:b", since later colons aren't
  // split.
  const size_t targetLength = second != nullptr ? size_t(second - target) : std::strlen(target);
  CopyBoundedName(target, targetLength, record.m_target, sizeof(record.m_target));
  if (second != nullptr) CopyBoundedName(second + 1, std::strlen(second + 1), record.m_extra, sizeof(record.m_extra));
}
