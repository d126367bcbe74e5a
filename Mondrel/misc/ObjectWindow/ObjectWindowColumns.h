#pragma once
// The columns of the Object Window's list: 115 column ids with their header
// texts and flags, which columns a form shows, and the text of every cell.
// The same texts serve drawing, sorting and the list's text export.

#include <cstdint>

class QRNForm;

struct ObjectWindowColumnInfo {
  uint32_t id;
  const char* header;
  uint8_t numeric;       // centred, sorted by value, 45 pixels by default
  uint8_t alwaysShown;   // shown for every form type
  uint8_t narrow;        // 4 pixels by default
};

constexpr uint32_t kObjectWindowColumnCount = 115;
constexpr uint32_t kObjectWindowAllCategory = 103;

const ObjectWindowColumnInfo& GetObjectWindowColumn(uint32_t id);

namespace ObjectWindowColumns {
// Whether column id shows for form in a window whose current category is
// category (103: the All view). form may be null.
bool ColumnApplies(uint32_t id, const QRNForm* form, uint32_t category);
}  // namespace ObjectWindowColumns

// The cell text (emptied first); empty for an id above 114 or a column that
// does not serve the form's type.
void GetObjectWindowCellText(const QRNForm* form, uint32_t id, char* buffer, uint32_t size);

// The navmesh column's text for a container, static, tree or furniture: "+"
// when a navmesh of the navmesh generation cell (or one the navmesh edit
// module holds aside while active) lists the object's form ID, "-" when a
// reference placed from it stands there, "+/-" for both; empty otherwise and
// without a generation cell.
void GetNavMeshColumnText(const QRNForm* form, char* buffer, uint32_t size);
