#pragma once
// VLTSceneActionPackage: a scene action in which the actor runs packages,
// in order.

#include <vector>

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"

class VLTSceneActionPackage : public VLTSceneAction {
 public:
  VLTSceneActionPackage() = default;

  Kind GetType() const override { return kPackage; }
  bool Load(QRNFile* file) override;
  void SaveData() const override;
  // The base step, then each package: an empty entry leaves silently, one
  // that names no package leaves with a warning; the scene uses the others.
  void InitItem(VLTScene* scene) override;
  // The packages in order; a scene that is no working copy moves its uses along.
  void CopyFrom(const VLTSceneAction& other) override;
  bool IsDifferent(const VLTSceneAction& other) const override;
  void RemoveFormReferences(const QRNForm* form) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& text) override;
  void AddUserToReferences(QRNForm* form) override;
  void RemoveUserFromReferences(QRNForm* form) override;

  // The packages (form IDs until InitItem).
  const std::vector<AliasFormSlot>& GetPackages() const { return m_packages; }
  void AddPackage(QRNForm* package);
  // Drops the entry at position (nothing past the end); the scene's user link is the caller's.
  void RemovePackageAt(size_t position);
  // Exchanges two entries (nothing when either is past the end).
  void SwapPackages(size_t first, size_t second);

 private:
  std::vector<AliasFormSlot> m_packages;
};
