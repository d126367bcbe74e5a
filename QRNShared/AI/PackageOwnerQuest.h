#pragma once
// The owner quest of a package (form type 79): a QRNPackage's quest (its
// stored QNAM ID looked up before InitItem), or for a record kept as read
// the quest its QNAM names (u32 form ID, 4 bytes), looked up in the load
// order of the package's file. Packages owned by a quest belong to that
// quest and may not stand in an actor's package list. UI thread.

class QRNForm;

// The quest; null for a null form, another type, no or a short QNAM, or an
// ID that names no quest.
QRNForm* GetKeptPackageOwnerQuest(const QRNForm* package);
