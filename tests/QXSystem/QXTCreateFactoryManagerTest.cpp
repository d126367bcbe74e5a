/*
 * Checks a factory that maps keys to creator objects in a table of fixed size, once with string
 * keys and once with numbers. ScopedHandler must exist before the factory is used, because the
 * tests compare the refusals with the messages it collects.
 */
#include "QXSystem/QXTCreateFactoryManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"

namespace {

struct Product {
  virtual ~Product() = default;
};
struct Made : Product {};

class RecordingHandler : public IAssertionHandler {
 public:
  int ReportAssertion(const char*, int, const char* message) override {
    m_messages.emplace_back(message);
    return 0;
  }
  std::vector<std::string> m_messages;
};

// Installs its handler for one scope and then puts back the one that was active before, if there
// was one.
class ScopedHandler {
 public:
  ScopedHandler() { m_previous = InstallAssertionHandler(&m_handler); }
  ~ScopedHandler() {
    RemoveAssertionHandler(&m_handler);
    if (m_previous != nullptr) InstallAssertionHandler(m_previous);
  }
  RecordingHandler m_handler;

 private:
  IAssertionHandler* m_previous = nullptr;
};

TEST(QXTCreateFactoryManager, RefusesNullCreatorsSecondNamesAndRegistrationsPastItsTable) {
  ScopedHandler scope;
  // The table has room for 2 entries, so "a" and "b" fill it and "c" is refused.
  QXTCreateFactoryManager<QXFixedString, Product, 2> factory;
  QXTDerivedCreator<Made, Product> creator;
  EXPECT_FALSE(factory.Register("a", nullptr));
  EXPECT_TRUE(factory.Register("a", &creator));
  // Fixed strings are interned ignoring case, so "A" is the same key as "a". For the same reason
  // Create("B") below finds "b".
  EXPECT_FALSE(factory.Register("A", &creator));
  EXPECT_TRUE(factory.Register("b", &creator));
  EXPECT_FALSE(factory.Register("c", &creator));
  EXPECT_FALSE(factory.IsRegistered("c"));
  ASSERT_EQ(scope.m_handler.m_messages.size(), 3u);
  EXPECT_EQ(scope.m_handler.m_messages[0], "NULL pointer passed in to RegisterFactory()");
  EXPECT_EQ(scope.m_handler.m_messages[2], "FixedSizeScatterTableAllocator: Not enough static memory for map");
  std::unique_ptr<Product> made(factory.Create("B"));
  EXPECT_NE(dynamic_cast<Made*>(made.get()), nullptr);
  EXPECT_EQ(factory.Create("c"), nullptr);
}

TEST(QXTCreateFactoryManager, NumberKeysCreateAndDestroyByTheirValue) {
  ScopedHandler scope;
  QXTCreateFactoryManager<uint32_t, Product, 8> factory;
  QXTDerivedCreator<Made, Product> creator;
  EXPECT_TRUE(factory.Register(0x1EEF540Au, &creator));
  EXPECT_FALSE(factory.Register(0x1EEF540Au, &creator));
  Product* made = factory.Create(0x1EEF540Au);
  EXPECT_NE(dynamic_cast<Made*>(made), nullptr);
  EXPECT_EQ(factory.Create(7u), nullptr);
  // An unknown key destroys nothing, so the product is still there for the next call, which passes
  // the right key.
  EXPECT_FALSE(factory.Destroy(7u, made));
  EXPECT_TRUE(factory.Destroy(0x1EEF540Au, made));
  // The two reports come from the second Register and the failed Destroy. Create with the unknown
  // key 7 returned null without a report.
  ASSERT_EQ(scope.m_handler.m_messages.size(), 2u);
  EXPECT_EQ(scope.m_handler.m_messages[1], "QXTCreateFactory::Destroy() - Could not find factory for this type");
}

}  // namespace
