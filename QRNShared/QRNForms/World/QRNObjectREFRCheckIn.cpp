// Before a check-in: every form a placed reference points at must be one that
// may go with it (built in, of another master, or checked out by the current
// user and checked in too), and the report names each link that may not.
// Links that are absent or whose handle no longer resolves are passed over.

#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/QRNForms/World/ILinkedReferenceFunctor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"

#include <cstdio>
#include <vector>

namespace {

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;

// One link of the reference: the report's entry format (null for links that
// are checked but get no entry) and the form, held while the links are used
// when it was reached through a handle.
struct CheckInLink {
  const char* m_entry;
  QRNForm* m_form;
  ReferencePointer m_hold;
};

// The links in the report's order; the linked references and their keywords
// are checked after them through the link walks and named by no entry.
class CheckInLinks {
 public:
  explicit CheckInLinks(QRNObjectREFR& reference) {
    ExtraDataList& list = reference.GetExtraDataList();
    QRNForm* cell = reference.GetChildCell();
    Add("ParentCell (%08X) '%s', ", cell);
    Add("Base Object (%08X) '%s', ", reference.GetBaseObject());
    Add("Linked Door (%08X) '%s', ", reference.GetDestinationDoor());
    Add("Teleport Name (%08X) '%s', ", list.GetTeleportName());
    const LockRecord* lock = reference.GetLockData();
    Add("Lock Key (%08X) '%s', ", lock != nullptr ? lock->m_key : nullptr);
    Add("Encounter Zone (%08X) '%s', ", list.GetEncounterZone());
    ReferencePointer attached;
    list.GetAttachRef(attached);
    Add("Attach ref (%08X) '%s', ", attached);
    Add("Owner (%08X) '%s', ", reference.GetOwnOwner());
    QXPointerHandle<QRNObjectREFR> handle;
    list.GetEnableStateParent(handle);
    Add("Enable State Parent (%08X) '%s', ", MakeReferencePointerFromConstHandle(handle));
    Add("Random Teleport Marker (%08X) '%s', ", reference.GetRandomTeleportMarker());
    list.GetSpawnContainer(handle);
    Add("Spawn Container (%08X) '%s', ", MakeReferencePointerFromConstHandle(handle));
    Add("MultiBound Ref (%08X) '%s', ", reference.GetMultiBoundRef());
    if (const QXSimpleList<ActivateParentEntry*>* parents = list.GetActivateParents()) {
      for (const ActivateParentEntry* entry : *parents) {
        if (entry == nullptr) continue;
        Add("Activate Ref (%08X) '%s', ",
            MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(entry->m_parent)));
      }
    }
    Add("File Parent Cell (%08X) '%s', ", cell);
    list.GetHorse(handle);
    Add("horse ref (%08X) '%s', ", MakeReferencePointerFromConstHandle(handle));
  }

  const std::vector<CheckInLink>& Get() const { return m_links; }

 private:
  void Add(const char* entry, QRNForm* form) {
    if (form != nullptr) m_links.push_back({entry, form, ReferencePointer()});
  }
  void Add(const char* entry, const ReferencePointer& reference) {
    if (reference.Get() != nullptr) m_links.push_back({entry, reference.Get(), reference});
  }

  std::vector<CheckInLink> m_links;
};

// The check-in test of each form a link walk offers.
class CheckInLinkFilter : public ILinkedFormFilter {
 public:
  CheckInLinkFilter(QRNObjectREFR* reference, const QRNFormList* list) : m_reference(reference), m_list(list) {}
  bool Accepts(QRNForm* form) override { return QRNForm::CanCheckInReference(form, m_reference, m_list); }

 private:
  QRNObjectREFR* m_reference;
  const QRNFormList* m_list;
};

}  // namespace

bool QRNObjectREFR::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  const CheckInLinks links(*this);
  for (const CheckInLink& link : links.Get()) {
    if (!CanCheckInReference(link.m_form, this, list)) return false;
  }
  CheckInLinkFilter keywords(this, list);
  if (!AllLinkedKeywordsMatch(keywords)) return false;
  CheckInLinkFilter references(this, list);
  return AllLinkedRefsMatch(references);
}

void QRNObjectREFR::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  const CheckInLinks links(*this);
  for (const CheckInLink& link : links.Get()) {
    if (link.m_entry == nullptr || CanCheckInReference(link.m_form, this, list)) continue;
    char entry[260];
    std::snprintf(entry, sizeof(entry), link.m_entry, link.m_form->GetFormID(), link.m_form->GetFormEditorID());
    message.Append(entry);
  }
}
