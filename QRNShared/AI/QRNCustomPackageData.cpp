/*
 * Keeps a custom package's values, procedure tree, value descriptions and link to a template
 * package. Loading stores only the template's form ID; InitItem later turns it into a pointer,
 * initialising the template first when needed, and from then on the effective tree is found by
 * walking the template chain. A templated package holds its own copy of the values but shares the
 * template's descriptions record, and gets its own record back when the link is cut. Save writes
 * the sub-records in the order the loading constructor reads them, so the two must change
 * together.
 */
#include "QRNShared/AI/QRNCustomPackageData.h"

#include "QRNShared/AI/IPackageData.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/IProcedureTreeVisitor.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <unordered_set>

namespace {
constexpr uint32_t kCustomPKCU = MakeChunkID("PKCU");

// The caller owns the result. Null means either no source or a name the factory makes no item for;
// a caller that must tell the two apart checks the source as well, as SetTemplateParent does.
IProcedureTreeItem* DuplicateTree(const IProcedureTreeItem* source, QRNForm* owner) {
  if (source == nullptr) return nullptr;
  IProcedureTreeItem* copy = CreateProcedureTreeItem(source->GetName());
  if (copy != nullptr) copy->Copy(source, owner);
  return copy;
}
}  // namespace

QRNCustomPackageData::QRNCustomPackageData() : m_descriptions(std::make_shared<PackageDataInfoList>()) {}

// Expects the PKCU fields already decoded by the caller. The template ID is kept as read, because
// forms can't be looked up until InitItem.
QRNCustomPackageData::QRNCustomPackageData(QRNFile* file, uint32_t count, uint32_t templateID, uint32_t version)
    : m_descriptions(std::make_shared<PackageDataInfoList>()) {
  if (version > 0xFFFF) {
    QX_REPORT("Package version # truncated.  We've had more than 32768 versions of one package?!?");
  }
  // Only the low 16 bits are kept, so 65537 is stored as 1; the report above doesn't stop the
  // load.
  m_version = uint16_t(version);
  m_templateID = templateID;
  if (file == nullptr) return;
  // The values follow PKCU; the list stops on the last sub-record it read.
  m_dataList.Load(file, count);
  file->NextChunk();
  // With a template, neither tree nor descriptions are in the record. Save leaves them out under
  // the same condition.
  if (templateID != 0) return;
  if (file->GetChunkType() == kANAM) m_procedureTree.reset(LoadProcedureTreeItem(file));
  if (file->GetChunkType() == kUNAM) {
    m_descriptions->LoadFromCurrent(file);
    file->NextChunk();
  }
}

QRNCustomPackageData::~QRNCustomPackageData() = default;

void QRNCustomPackageData::SetOwnTree(IProcedureTreeItem* tree) { m_procedureTree.reset(tree); }

// Returns the tree of the last package in the template chain, still owned by that package and
// possibly null. For A made from B made from C it is C's tree, even though A may hold a copy of
// its own. If A and B name each other, the walk from A stops at B and returns B's tree.
IProcedureTreeItem* QRNCustomPackageData::GetProcedureTree() const {
  const QRNCustomPackageData* data = this;
  std::unordered_set<const QRNCustomPackageData*> seen{data};
  while (data->m_templateParent != nullptr) {
    const QRNCustomPackageData* parent = data->m_templateParent->GetCustomData();
    if (parent == nullptr) {
      QX_REPORT("QRNCustomPackageData::GetProcedureTree - template parent was not a custom package!");
      break;
    }
    // A chain that comes back to a package already passed ends there.
    if (!seen.insert(parent).second) break;
    data = parent;
  }
  return data->m_procedureTree.get();
}

// A template package links this one to it; null or a package of another type cuts the link. A
// template without custom data is refused before anything has changed. Form users are not touched
// here.
void QRNCustomPackageData::SetTemplateParent(QRNPackage* parent) {
  if (parent == m_templateParent) return;
  QRNCustomPackageData* parentData = parent != nullptr ? parent->GetCustomData() : nullptr;
  if (parent != nullptr && parent->GetPackageType() == QRNPackage::kTypeTemplate) {
    if (parentData == nullptr) {
      QX_REPORT("QRNCustomPackageData::SetTemplateParent - can't template from an old-style package.");
      return;
    }
    m_dataList.CopyFrom(parentData->m_dataList);
    m_procedureTree.reset(DuplicateTree(parentData->m_procedureTree.get(), m_ownerPackage));
    if (parentData->m_procedureTree != nullptr && m_procedureTree == nullptr) {
      QX_REPORT("QRNCustomPackageData::SetTemplateParent - could not duplicate template parent's procedure tree.");
    }
    m_version = parentData->m_version;
    // The record is shared, not copied: a change to the template's descriptions shows here at
    // once.
    m_descriptions = parentData->m_descriptions;
    m_templateParent = parent;
    // The pointer now carries the link, and Save takes the ID from it.
    m_templateID = 0;
    return;
  }
  // The names survive in a record of the package's own.
  auto own = std::make_shared<PackageDataInfoList>();
  if (m_templateParent != nullptr && m_descriptions != nullptr) own->CopyFrom(*m_descriptions);
  // A separate record keeps later edits here from reaching the template and the other packages
  // sharing its record. The copy has to come before the link is cleared, since its condition reads
  // the link. The values and the tree stay as they are.
  m_descriptions = own;
  m_templateParent = nullptr;
  m_templateID = 0;
}

// Tells whether the package has fallen out of step with the other in structure; the settings of
// the values don't count. It is not symmetric: version 3 against 5 is different at once, while 5
// against 3 goes on to compare the contents.
bool QRNCustomPackageData::DiffersFrom(const QRNCustomPackageData& other) const {
  if (m_version < other.m_version) return true;
  if (m_dataList.GetCount() != other.m_dataList.GetCount()) return true;
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) {
    const IPackageData* mine = m_dataList.GetAt(i);
    // Matched by unique ID, not by position, so a mere change of order is no difference.
    const IPackageData* theirs = other.m_dataList.GetByUniqueID(m_dataList.GetUniqueIDAt(i));
    if (mine == nullptr || theirs == nullptr || !(mine->GetTypeName() == theirs->GetTypeName())) return true;
  }
  if ((m_descriptions == nullptr) != (other.m_descriptions == nullptr)) return true;
  return m_descriptions != nullptr && m_descriptions != other.m_descriptions &&
         m_descriptions->IsDifferent(*other.m_descriptions);
}

// With template IDs 1, 2, 3 and own IDs 2, 3, 4 of matching types, the result is 1 from the
// template, 2 and 3 with the own settings, and 4 dropped. Tree, descriptions and template link are
// left alone.
void QRNCustomPackageData::MergeFromTemplate(const QRNCustomPackageData& templateData) {
  // The template's values in its order; a value this package has with the same ID and type keeps its own setting.
  VLTPackageDataList merged;
  merged.CopyFrom(templateData.m_dataList);
  for (uint32_t i = 0; i < merged.GetCount(); ++i) {
    IPackageData* value = merged.GetAt(i);
    const IPackageData* own = m_dataList.GetByUniqueID(merged.GetUniqueIDAt(i));
    if (value != nullptr && own != nullptr && own->GetTypeName() == value->GetTypeName()) value->CopyFrom(own);
  }
  // Replaced only now, because the loop still reads the own settings from the old list.
  m_dataList.CopyFrom(merged);
  m_version = templateData.m_version;
}

// A source that is no custom package data changes nothing.
void QRNCustomPackageData::CopyData(const QRNPackageData* source, QRNForm* owner) {
  const auto* other = dynamic_cast<const QRNCustomPackageData*>(source);
  if (other == nullptr) return;
  const bool permanent = owner != nullptr && !owner->IsTemporary();
  // The old template must lose its user before the pointer is overwritten. Temporary owners are
  // not entered as users, so they have nothing to move.
  if (permanent && m_templateParent != nullptr) m_templateParent->RemoveFormUser(owner);
  m_templateParent = other->m_templateParent;
  m_templateID = other->m_templateID;
  if (permanent && m_templateParent != nullptr) m_templateParent->AddFormUser(owner);
  m_dataList.CopyFrom(other->m_dataList);
  if (other->m_procedureTree != nullptr) m_procedureTree.reset(DuplicateTree(other->m_procedureTree.get(), owner));
  if (m_templateParent != nullptr) {
    m_descriptions = other->m_descriptions;
  } else {
    // Without a template each package has its own record, so editing the copy leaves the source
    // unchanged.
    m_descriptions = std::make_shared<PackageDataInfoList>();
    if (other->m_descriptions != nullptr) m_descriptions->CopyFrom(*other->m_descriptions);
  }
  m_version = other->m_version;
}

// Unlike DiffersFrom, this compares the template link, the value list's contents and the package's
// own tree; the version is not compared.
bool QRNCustomPackageData::IsDifferent(const QRNPackageData* source) const {
  const auto* other = dynamic_cast<const QRNCustomPackageData*>(source);
  if (other == nullptr) return true;
  if (m_templateParent != other->m_templateParent || m_templateID != other->m_templateID) return true;
  if (m_dataList.IsDifferent(other->m_dataList)) return true;
  if ((m_procedureTree == nullptr) != (other->m_procedureTree == nullptr)) return true;
  if (m_procedureTree != nullptr && m_procedureTree->IsDifferent(other->m_procedureTree.get())) return true;
  if ((m_descriptions == nullptr) != (other->m_descriptions == nullptr)) return true;
  // Two packages sharing one record are equal here without looking inside it.
  return m_descriptions != nullptr && m_descriptions != other->m_descriptions &&
         m_descriptions->IsDifferent(*other->m_descriptions);
}

// The flag set first lets a template loop be noticed: when A initialises its template B and B
// names A, B finds A still initialising and drops its own link, after which A links to B normally.
void QRNCustomPackageData::InitItem(QRNForm* owner) {
  m_initialising = true;
  m_dataList.InitItem(owner);
  if (m_templateID != 0) {
    uint32_t id = m_templateID;
    // Cleared up front, so each failed check below leaves a package without template, which Save
    // then writes with its own tree and descriptions.
    m_templateID = 0;
    // The ID is still relative to the owner's file and must be taken into the load order before
    // the lookup.
    if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
    QRNForm* found = QRNForm::LookupByID(id);
    auto* parent = found != nullptr && found->GetFormType() == kFormTypePACK ? dynamic_cast<QRNPackage*>(found) : nullptr;
    QRNCustomPackageData* parentData = parent != nullptr ? parent->GetCustomData() : nullptr;
    if (found == nullptr) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent form ID was not found.");
    } else if (parent == nullptr) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent form ID is not a package.");
    } else if (parent->GetPackageType() != QRNPackage::kTypeTemplate) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent is an old-style package.");
    } else if (parentData == nullptr) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent is missing its package data.");
    } else if (parentData == this || parentData->m_initialising) {
      // Templates naming each other would initialise each other without end.
      ReportWarning(WarningCategory::AIPackages,
                    "QRNCustomPackageData::InitItem: template '%s' (%08X) of package '%s' (%08X) leads back to the package; "
                    "the link is cleared.",
                    parent->GetFormEditorID(), parent->GetFormID(), owner != nullptr ? owner->GetFormEditorID() : "",
                    owner != nullptr ? owner->GetFormID() : 0u);
    } else {
      // Must come before the descriptions are taken: a parent with a template of its own switches
      // to that template's record, and may receive its tree copy, during its initialisation.
      if (!parent->IsInitialized()) parent->InitItem();
      m_templateParent = parent;
      m_descriptions = parentData->m_descriptions;
      if (parentData->m_procedureTree != nullptr && m_procedureTree == nullptr) {
        m_procedureTree.reset(DuplicateTree(parentData->m_procedureTree.get(), owner));
      }
    }
  }
  // An own tree is initialised only without a template, since GetProcedureTree passes over it
  // otherwise.
  if (m_templateParent != nullptr) {
    if (owner != nullptr && !owner->IsTemporary()) m_templateParent->AddFormUser(owner);
  } else if (m_procedureTree != nullptr) {
    m_procedureTree->InitItem(owner);
  }
  // Asked for after linking, so the flag and the warning below go by the tree at the end of the
  // chain.
  IProcedureTreeItem* tree = GetProcedureTree();
  m_hasForceGreet = false;
  if (tree != nullptr) {
    CustomUtils::HasForceGreetVisitor visitor;
    tree->Visit(visitor);
    m_hasForceGreet = visitor.HasForceGreet();
  }
  if (owner != nullptr && owner->GetFormType() == kFormTypePACK) m_ownerPackage = dynamic_cast<QRNPackage*>(owner);
  if (tree == nullptr) {
    ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: custom package has no procedure tree.");
  }
  m_initialising = false;
}

void QRNCustomPackageData::Save() const {
  uint8_t record[kRecordSize];
  const bool swapped = IsByteSwappedSave();
  // The raw ID counts only while the link is unresolved, so a package saved before InitItem keeps
  // its template.
  const uint32_t templateID = m_templateParent != nullptr ? m_templateParent->GetFormID() : m_templateID;
  QRNRecordBuffer::PutUInt32(record, m_dataList.GetCount(), swapped);
  QRNRecordBuffer::PutUInt32(record + 4, templateID, swapped);
  QRNRecordBuffer::PutUInt32(record + 8, m_version, swapped);
  QRNForm::AddChunk(kCustomPKCU, record, sizeof record);
  m_dataList.Save();
  if (templateID != 0) return;
  if (m_procedureTree != nullptr) m_procedureTree->Save();
  if (m_descriptions != nullptr) m_descriptions->Save();
}

// Covers the forms named by the values and the template; RemoveFormUsers is the counterpart.
void QRNCustomPackageData::AddFormUsers(QRNForm* owner) {
  if (owner == nullptr || owner->IsTemporary()) return;
  m_dataList.AddFormUsers(owner);
  if (m_templateParent != nullptr) m_templateParent->AddFormUser(owner);
}

void QRNCustomPackageData::RemoveFormUsers(QRNForm* owner) {
  if (owner == nullptr) return;
  m_dataList.RemoveFormUsers(owner);
  if (m_templateParent != nullptr) m_templateParent->RemoveFormUser(owner);
}

void QRNCustomPackageData::RemoveFormReferences(QRNForm* form) {
  m_dataList.RemoveFormReferences(form);
  // The package goes on alone with the values and tree it already copied, and copies the
  // descriptions while the template can still be reached.
  if (form != nullptr && m_templateParent == form) SetTemplateParent(nullptr);
}

// Stops at the first failure; ReportFormReferences makes the same checks but goes through
// everything to list each failing form.
bool QRNCustomPackageData::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  if (m_templateParent != nullptr && !QRNForm::CanCheckInReference(m_templateParent, owner, list)) return false;
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) {
    if (IPackageData* value = m_dataList.GetAt(i); value != nullptr && !value->CheckFormReferences(owner, list)) return false;
  }
  return true;
}

void QRNCustomPackageData::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  if (m_templateParent != nullptr && !QRNForm::CanCheckInReference(m_templateParent, owner, list)) {
    char line[300];
    // Text beyond 299 characters is cut off, so a very long editor ID may lose its end and the
    // closing separator.
    std::snprintf(line, sizeof line, "Package Template (%08X) '%s', ", m_templateParent->GetFormID(),
                  m_templateParent->GetFormEditorID());
    text.Append(line);
  }
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) {
    if (IPackageData* value = m_dataList.GetAt(i)) value->ReportFormReferences(owner, list, text);
  }
}
