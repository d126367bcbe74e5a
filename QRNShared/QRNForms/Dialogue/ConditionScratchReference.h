#pragma once
// The condition scratch reference: one temporary reference that dialogue
// condition checks use as subject and target when they test an actor base
// (the reference takes the actor base as its base object). A batch of checks
// creates it before and destroys it after; a single check that finds none
// makes one of its own for the call (ConditionScratchScope). It never reaches
// a file or a cell. UI thread only.

class QRNForm;
class QRNObjectREFR;

// Replaces the scratch reference by a new one (the old one destroyed).
QRNObjectREFR* CreateConditionScratchReference();
void DestroyConditionScratchReference();
// The scratch reference, or null.
QRNObjectREFR* GetConditionScratchReference();

// The scratch reference for one check: the existing one, or one made for the
// scope's lifetime. Its base object is put back when the scope ends.
class ConditionScratchScope {
 public:
  ConditionScratchScope();
  ~ConditionScratchScope();
  ConditionScratchScope(const ConditionScratchScope&) = delete;
  ConditionScratchScope& operator=(const ConditionScratchScope&) = delete;

  QRNObjectREFR* Get() const { return m_reference; }
  // Gives the reference base as its base object.
  void SetBase(QRNForm* base);

 private:
  QRNObjectREFR* m_reference = nullptr;
  QRNForm* m_previousBase = nullptr;
  bool m_owned = false;
};
