// The old script compiler's literal tests and its infix-to-postfix converter.

#include "QRNShared/QRNForms/Gameplay/InfixToPostfixConverter.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/RecordsTestSupport.h"

namespace {

// The postfix of text, "ERROR n" for a failure with the converter's code,
// or "NOT NULL n" when a failure still answered an output.
std::string Convert(const std::string& text) {
  InfixToPostfixConverter converter;
  int length = int(text.size());
  const uint8_t* out = InfixToPostfix(converter, reinterpret_cast<const uint8_t*>(text.data()), &length);
  if (converter.GetError() != ExpressionError::kNoError) {
    return (out == nullptr ? "ERROR " : "NOT NULL ") + std::to_string(int(converter.GetError()));
  }
  if (out == nullptr) return "NULL WITHOUT ERROR";
  return std::string(reinterpret_cast<const char*>(out), size_t(length));
}

}  // namespace

TEST(InfixToPostfixConverter, LiteralTestsAcceptNumbersOnly) {
  for (const char* yes : {"12", "-7", "0"}) EXPECT_TRUE(IsIntegerLiteral(yes)) << yes;
  for (const char* no : {"-", "", "+5", "1-2", "5 ", "1.5"}) EXPECT_FALSE(IsIntegerLiteral(no)) << no;
  EXPECT_FALSE(IsIntegerLiteral(nullptr));
  for (const char* yes : {".5", "5.", "-.5", "1.2.3", "42"}) EXPECT_TRUE(IsDecimalLiteral(yes)) << yes;
  for (const char* no : {".", "-", "..5", "1..2", "", "a"}) EXPECT_FALSE(IsDecimalLiteral(no)) << no;
}

TEST(InfixToPostfixConverter, ConvertsToPostfixByPrecedenceAndReportsErrors) {
  ReportCapture capture;  // the converter prints its errors as programmer output
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a+b*c", " a b c * +"},
      {"a*b+c", " a b * c +"},
      {"a&&b||c", " a b c || &&"},
      {"-a", " a ~"},
      {"a*-b", " a b ~ *"},
      {"(a)-b", " a b -"},
      {"a<=b", " a b <="},
      {"a - b - c", " a b - c -"},
      {"x == 5", " x 5 =="},
      {"\"a b\"+1", " \"a b\" 1 +"},
      {"(a", "ERROR 5"},
      {"a)", "ERROR 5"},
      {"a & b", "ERROR 5"},
      {"&", "ERROR 5"},
      {"a = b", "ERROR 5"},
      {"(", "ERROR 5"},
      {std::string(64, '(') + "a" + std::string(64, ')'), "ERROR 2"},
      {std::string(63, '(') + "a" + std::string(63, ')'), " a"},
      {std::string(510, 'a'), "ERROR 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.in), c.out) << c.in;
  // Encoded operands stay whole: a reference prefix joins the variable after it.
  const std::string prefixed("r\x01\x00s\x02\x00+n\x05\x00\x00\x00", 12);
  EXPECT_EQ(Convert(prefixed), std::string(" r\x01\x00s\x02\x00 n\x05\x00\x00\x00 +", 15));
  EXPECT_STREQ(GetExpressionErrorText(ExpressionError::kBadObjectPointer), "Expression Error: BADOBJECTPOINTER");
}
