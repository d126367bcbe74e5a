#pragma once
// VLTOpenCloseForm: the interface of base forms whose placed references
// open and close (activators, containers, doors). It has no data; the
// handlers are told when a reference's "Open" or "Close" animation event
// arrives. UI thread only.

#include <cstdint>

class QRNForm;
class QRNObjectREFR;

class VLTOpenCloseForm {
 public:
  VLTOpenCloseForm() = default;
  virtual ~VLTOpenCloseForm() = default;                                         // 0
  VLTOpenCloseForm(const VLTOpenCloseForm&) = delete;
  VLTOpenCloseForm& operator=(const VLTOpenCloseForm&) = delete;

  // The reference was opened (closed) by activator; nothing by default.
  virtual void HandleOpen(QRNObjectREFR* reference, QRNObjectREFR* activator);   // 1
  virtual void HandleClose(QRNObjectREFR* reference, QRNObjectREFR* activator);  // 2
  virtual bool QueryFlag() const { return false; }                               // 3
};

// True for ACTI (24), CONT (28) and DOOR (29); false for null and every other type.
bool IsOpenCloseFormType(const QRNForm* form);
// The interface of an ACTI, CONT or DOOR form; null otherwise.
VLTOpenCloseForm* GetFormAsOpenCloseForm(QRNForm* form);
