#pragma once
// VLTPreloadable: the mark of object forms whose models the game loads ahead
// of use (projectiles, explosions). It holds no data and reads or writes
// nothing.

class VLTPreloadable {
 public:
  VLTPreloadable() = default;
  virtual ~VLTPreloadable() = default;
  VLTPreloadable(const VLTPreloadable&) = delete;
  VLTPreloadable& operator=(const VLTPreloadable&) = delete;
};
