#pragma once
// Form factories: one per form type whose forms can be created, registered
// by type in a table of 135 entries before the main function runs (each
// factory is a static object). The data handler creates forms by type through
// GetFormFactory(type)->Create(). Registration happens during static
// initialisation; afterwards the table is only read (UI thread, no lock).

#include <cstdint>

class QRNForm;

// Object Window numbers of a factory that is not listed / has no folder.
constexpr uint32_t kObjectCategoryNotListed = 103;
constexpr uint32_t kObjectCategoryGroupNone = 9;

class IFormFactory {
 public:
  // Walk callback: Visit returns 1 to go on, 0 to stop.
  class IFactoryVisitor {
   public:
    virtual ~IFactoryVisitor() = default;
    virtual uint32_t Visit(IFormFactory* factory) = 0;
  };

  explicit IFormFactory(const char* name) : m_name(name) {}
  virtual ~IFormFactory() = default;
  IFormFactory(const IFormFactory&) = delete;
  IFormFactory& operator=(const IFormFactory&) = delete;

  // A new form of the factory's class (the caller owns it), or null when allocation fails.
  virtual QRNForm* Create() = 0;
  // The display name (UTF-8); the caption of the type's Object Window node.
  virtual const char* GetName() const = 0;
  virtual uint8_t GetFormType() const = 0;
  // Null unless the type is listed in the Object Window.
  virtual const char* GetObjectName() const { return nullptr; }
  virtual uint32_t GetObjectCategory() const { return kObjectCategoryNotListed; }
  virtual uint32_t GetObjectCategoryGroup() const { return kObjectCategoryGroupNone; }

  // The registered factory; null when none is or when the type's low 8 bits are above 134.
  static IFormFactory* GetFormFactory(uint32_t type);
  // Stores factory as the entry of type (low 8 bits; 135 and above ignored),
  // replacing an earlier one. Returns the index.
  static uint32_t SetFormFactory(uint32_t type, IFormFactory* factory);
  static void ClearFormFactory(uint32_t type);
  // Visits the registered factories in type order while Visit returns 1;
  // returns the last result: 0 at once when the table was never touched, 1
  // when every factory was visited.
  static uint32_t VisitFactories(IFactoryVisitor& visitor);
  // As VisitFactories, skipping factories of category 103 (not listed).
  static uint32_t VisitObjectFactories(IFactoryVisitor& visitor);
  // The first factory in type order whose category is category; null when none.
  static IFormFactory* FindByObjectType(uint32_t category);

 protected:
  const char* m_name;
};

// Finds the first factory of a category (IFormFactory::FindByObjectType).
class ObjectTypeFinder : public IFormFactory::IFactoryVisitor {
 public:
  explicit ObjectTypeFinder(uint32_t category) : m_category(category) {}
  uint32_t Visit(IFormFactory* factory) override;
  uint32_t m_category;
  IFormFactory* m_found = nullptr;
};

// Hands only Object Window factories (category other than 103) to an inner visitor.
class ObjectFactoryVisitor : public IFormFactory::IFactoryVisitor {
 public:
  explicit ObjectFactoryVisitor(IFormFactory::IFactoryVisitor& inner) : m_inner(inner) {}
  uint32_t Visit(IFormFactory* factory) override;
  IFormFactory::IFactoryVisitor& m_inner;
};

// The factory of a form class that is not listed in the Object Window. Its
// construction registers it for type; its destruction clears that entry.
template <class Class, uint8_t Type>
class ConcreteFormFactory : public IFormFactory {
 public:
  explicit ConcreteFormFactory(const char* name) : IFormFactory(name) { SetFormFactory(Type, this); }
  ~ConcreteFormFactory() override { ClearFormFactory(Type); }
  QRNForm* Create() override { return new Class(); }
  const char* GetName() const override { return m_name; }
  uint8_t GetFormType() const override { return Type; }
};

// The factory of a form class listed in the Object Window under category and group.
template <class Class, uint8_t Type, uint32_t Category, uint32_t Group>
class ConcreteObjectFormFactory : public ConcreteFormFactory<Class, Type> {
 public:
  explicit ConcreteObjectFormFactory(const char* name) : ConcreteFormFactory<Class, Type>(name) {}
  const char* GetObjectName() const override { return this->m_name; }
  uint32_t GetObjectCategory() const override { return Category; }
  uint32_t GetObjectCategoryGroup() const override { return Group; }
};
