// The kit's quaternion and scaled-transform products: each gives the bits of
// its formula worked out one component at a time, in its order.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "Platform/Havok/hkQsTransformMath.h"

namespace {

// The Hamilton product a * b. Float sums depend on the order of their terms, so reordering these,
// though equal on paper, can change the last bit and fail the comparison.
hkQuaternion Product(const hkQuaternion& a, const hkQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

hkQuaternion Normalized(const hkQuaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Avoids dividing by zero; a quaternion of no length becomes a default-constructed one.
  if (length <= 0.0f) return hkQuaternion();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Computes q * v * conjugate(q) without normalising, so a q of length 2 also stretches v by 4. The
// test feeds such quaternions on purpose of comparing bits, not of rotating.
hkVector4 Rotated(const hkQuaternion& q, const hkVector4& v) {
  const hkQuaternion r = Product(Product(q, {v.x, v.y, v.z, 0.0f}), {-q.x, -q.y, -q.z, q.w});
  return {r.x, r.y, r.z, 0.0f};
}

// Applies b first, then a: b's translation is scaled, turned and moved by a. With no turn, a scale
// of 2 and translations 1 and 3 give 1 + 3 * 2 = 7.
hkQsTransform Composed(const hkQsTransform& a, const hkQsTransform& b) {
  hkQsTransform out;
  const hkVector4 turned = Rotated(a.m_rotation, {b.m_translation.x * a.m_scale.x, b.m_translation.y * a.m_scale.y,
                                                  b.m_translation.z * a.m_scale.z, 0.0f});
  out.m_translation = {a.m_translation.x + turned.x, a.m_translation.y + turned.y, a.m_translation.z + turned.z, 0.0f};
  out.m_rotation = Normalized(Product(a.m_rotation, b.m_rotation));
  out.m_scale = {a.m_scale.x * b.m_scale.x, a.m_scale.y * b.m_scale.y, a.m_scale.z * b.m_scale.z, 0.0f};
  return out;
}

// Compares bit patterns because == takes 0.0 and -0.0 as equal and a NaN as different from itself.
void ExpectSameBits(const float (&expected)[4], const float (&actual)[4], const char* what, int i) {
  for (int lane = 0; lane < 4; ++lane)
    EXPECT_EQ(std::bit_cast<uint32_t>(actual[lane]), std::bit_cast<uint32_t>(expected[lane]))
        << what << " case " << i << " lane " << lane;
}
void ExpectSameBits(const hkQuaternion& expected, const hkQuaternion& actual, const char* what, int i) {
  ExpectSameBits({expected.x, expected.y, expected.z, expected.w}, {actual.x, actual.y, actual.z, actual.w}, what, i);
}
void ExpectSameBits(const hkVector4& expected, const hkVector4& actual, const char* what, int i) {
  ExpectSameBits({expected.x, expected.y, expected.z, expected.w}, {actual.x, actual.y, actual.z, actual.w}, what, i);
}

}  // namespace

TEST(hkQsTransformMath, ProductsGiveTheirFormulasBits) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  // Signed zeros and ones among the values, and a quaternion of no length.
  const float special[] = {0.0f, -0.0f, 1.0f, -1.0f};
  // About one draw in five is a special value. The fixed seed, and braces that evaluate left to
  // right, repeat the same cases on each run.
  const auto next = [&]() { return random() % 5 == 0 ? special[random() % 4] : value(random); };
  const auto quaternion = [&](int i) {
    return i == 0 ? hkQuaternion{0.0f, -0.0f, 0.0f, 0.0f} : hkQuaternion{next(), next(), next(), next()};
  };
  for (int i = 0; i < 4000; ++i) {
    hkQsTransform a, b;
    // The fourth lane gets a random value too, although the formulas give 0 there: it must not
    // leak into the result.
    a.m_translation = {next(), next(), next(), next()};
    b.m_translation = {next(), next(), next(), next()};
    a.m_rotation = quaternion(i);
    // With i + 1 the zero quaternion goes to a alone, in case 0.
    b.m_rotation = quaternion(i + 1);
    a.m_scale = {next(), next(), next(), next()};
    b.m_scale = {next(), next(), next(), next()};
    ExpectSameBits(Product(a.m_rotation, b.m_rotation), hkQuatMul(a.m_rotation, b.m_rotation), "product", i);
    ExpectSameBits(Normalized(a.m_rotation), hkQuatNormalized(a.m_rotation), "normalized", i);
    ExpectSameBits(Rotated(a.m_rotation, b.m_translation), hkQuatRotate(a.m_rotation, b.m_translation), "rotated", i);
    const hkQsTransform expected = Composed(a, b), actual = hkQsMul(a, b);
    ExpectSameBits(expected.m_translation, actual.m_translation, "translation", i);
    ExpectSameBits(expected.m_rotation, actual.m_rotation, "rotation", i);
    ExpectSameBits(expected.m_scale, actual.m_scale, "scale", i);
    // Stops at the first bad case, so its message is not buried under thousands more.
    ASSERT_FALSE(HasFailure());
  }
}
