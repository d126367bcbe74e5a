#pragma once
// ReferencesOutOfCell: the references their ClearFileList took out of their
// cell to be read again (a revert's first step), until a cell takes them
// back or they are destroyed. A reference whose reload failed stays here,
// held by no cell: the data handler's clear releases those as their cell
// would have. Any thread (guarded).

#include <vector>

class QRNObjectREFR;

namespace ReferencesOutOfCell {

void Add(QRNObjectREFR* reference);
// Nothing when reference is not listed.
void Remove(const QRNObjectREFR* reference);
// Empties the list and answers what it held.
std::vector<QRNObjectREFR*> TakeAll();

}  // namespace ReferencesOutOfCell
