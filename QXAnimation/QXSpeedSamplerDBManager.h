#pragma once
// QXSpeedSamplerDBManager: the speed data measured per behaviour project:
// for each locomotion state and movement direction, samples {output value,
// speed} telling which output (a playback speed or blend value) reaches a
// movement speed. Read from "Meshes/SpeedDataSingleFile.txt" when created;
// a project the pack lacks is read from its own ".SPD" file on Preload.
// Created and destroyed with the animation system; Preload and Query take
// the database's lock, so queries may run while another thread preloads.
//
// Also keeps the behaviour world scale (game units per physics unit).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"

class QXSpeedSamplerDBManager {
 public:
  struct Sample {
    float m_output = 0;
    float m_speed = 0;
  };
  struct Direction {
    float m_direction = 0;
    std::vector<Sample> m_samples;  // ascending speed
  };
  struct State {
    int32_t m_state = 0;
    std::vector<Direction> m_directions;  // ascending direction
  };
  struct SpeedTable {
    std::vector<State> m_states;  // ascending state
  };
  using TablePtr = std::shared_ptr<const SpeedTable>;

  static void Create();
  static void Destroy();
  static QXSpeedSamplerDBManager* GetSingleton();

  QXSpeedSamplerDBManager() = default;
  QXSpeedSamplerDBManager(const QXSpeedSamplerDBManager&) = delete;
  QXSpeedSamplerDBManager& operator=(const QXSpeedSamplerDBManager&) = delete;

  // Reads a pack: a line with the table count (a 16-bit count), that many
  // lines of file paths, then the tables in that order, each stored under
  // its path's file name without folder and extension. False (nothing kept
  // from the bad table on) when a record is cut short.
  bool LoadPack(const std::vector<uint8_t>& bytes);
  // out := the project's table. False when it was there already, or when
  // the project has no file of its own, or its file is cut short (warned of,
  // nothing stored); else reads that file, warning "The speed sampled data
  // for %s was not preloaded.", and returns true.
  bool Preload(const char* project, TablePtr& out);
  void Store(const std::string& project, TablePtr table);
  // The output that reaches goal speed in the project's state and
  // direction: blended between the samples around the goal (a zero sample
  // below the first); the goal itself where no data answers.
  float Query(const char* project, int32_t state, float direction, float goal) const;
  static float Query(const SpeedTable& table, int32_t state, float direction, float goal);
  // One table record at at (advanced past it); false when the bytes end inside it.
  static bool ReadTable(const uint8_t*& at, const uint8_t* end, SpeedTable& out);

  // Game units per physics unit (1 until set; 0 is ignored) and its reciprocal.
  static void SetBehaviorWorldScale(float scale);
  static float GetBehaviorWorldScale();
  static float GetInverseBehaviorWorldScale();
  // Copies count transforms (both pointers given, else nothing) with each
  // translation times the reciprocal (toPhysics: game to physics units) or
  // the scale (physics to game units), times factor. For the kit's ragdoll
  // drive, pose matching and get-up.
  static void ConvertTransforms(bool toPhysics, float factor, const hkQsTransform* source, hkQsTransform* destination,
                                size_t count);
  // One transform the same way without a factor; all four translation components are scaled.
  static void ConvertTransform(bool toPhysics, const hkQsTransform& source, hkQsTransform& destination);

 private:
  mutable std::mutex m_lock;
  std::unordered_map<std::string, TablePtr> m_tables;  // keys lower-cased
};
