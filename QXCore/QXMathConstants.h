#pragma once

// Constants every unit of the engine and the editor shares. Each is a 32-bit
// float, as the code that reads it computes in floats; values are the ones
// the game's data was made with (a game unit is 1/128 of 6 feet).
namespace QXMath {

inline constexpr float kOneTenth = 1.0f / 10.0f;
inline constexpr float kGameUnitsPerMetre = 69.99125f;
inline constexpr float kMetresPerGameUnit = 1.0f / kGameUnitsPerMetre;
inline constexpr float kGravityMetres = -9.81f;
inline constexpr float kGravityGameUnits = 128.0f / 6.0f * 32.2f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.295776f;
inline constexpr float kFiveSquared = 25.0f;
// 0.1 squared in double precision, kept as a float.
inline constexpr float kOneTenthSquared = float(double(kOneTenth) * double(kOneTenth));
inline constexpr float kOneOver128 = 0.0078125f;
inline constexpr float kOneOver16 = 0.0625f;
inline constexpr float kSixteenTimesFifteen = 240.0f;
inline constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;

}  // namespace QXMath
