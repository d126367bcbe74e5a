#pragma once
// QRNChildCell: the interface of objects that live in a cell; it answers the
// cell whose children groups hold the object. UI thread.

class QRNObjectCELL;

class QRNChildCell {
 public:
  virtual ~QRNChildCell() = default;
  // The cell that holds the object, or null.
  virtual QRNObjectCELL* GetChildCell() const = 0;
};
