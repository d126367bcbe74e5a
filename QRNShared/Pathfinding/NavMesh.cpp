/*
 * Keeps the parent cell as the form's group parent; the cast gives null when that is no cell.
 */
#include "QRNShared/Pathfinding/NavMesh.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

NavMesh::NavMesh() : QRNPlaceholderForm(kFormTypeNAVM) {}

QRNObjectCELL* NavMesh::GetParentCell() const { return dynamic_cast<QRNObjectCELL*>(GetGroupParent()); }

void NavMesh::SetParentCell(QRNObjectCELL* cell) { SetGroupParent(cell); }
