#pragma once
// Mutes and unmutes a whole sound category: sets or clears its run-time
// flag 1 and fades every registered sound of it (and of its sub-categories)
// to the category's attenuation. Any thread.

#include <cstdint>

class QXISoundCategory;

class QXSoundCategoryHandle {
 public:
  // A null category is reported ("QXSoundCategoryHandle created with NULL
  // category pointer."); the handle then does nothing.
  explicit QXSoundCategoryHandle(QXISoundCategory* category);

  void Mute(uint32_t milliseconds);
  void Unmute(uint32_t milliseconds);
  QXISoundCategory* GetCategory() const { return m_category; }

 private:
  void SetMuted(bool muted, uint32_t milliseconds);

  QXISoundCategory* m_category;
};
