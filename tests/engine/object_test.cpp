// Reference counting, autorelease pool draining and the retaining
// containers.
#include <gtest/gtest.h>

#include <vector>

#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCDictionary.h"
#include "CCSet.h"
#include "CCString.h"

using namespace cocos2d;

namespace {

// Counts its own destruction so tests can see exactly when it dies.
class Probe : public CCObject {
 public:
  // Keeps only a pointer to the counter, which is a local variable in the tests. A probe must
  // therefore die before its test returns, so tests drain the pool or release it themselves.
  explicit Probe(int* deaths) : m_deaths(deaths) {}
  ~Probe() override { ++*m_deaths; }
  static Probe* create(int* deaths) {
    Probe* p = new Probe(deaths);
    p->autorelease();
    return p;
  }

 private:
  int* m_deaths;
};

// Its destructor autoreleases a new object and deletes a pending one.
class Chain : public CCObject {
 public:
  Chain(int* deaths, CCObject* victim) : m_deaths(deaths), m_victim(victim) {}
  // Runs while the pool is being drained, so it both adds an entry to the pool and frees an object
  // the pool may still list. The direct delete ignores the victim's reference count.
  ~Chain() override {
    Probe::create(m_deaths);
    delete m_victim;
  }

 private:
  int* m_deaths;
  CCObject* m_victim;
};

// Pops the current pool, which releases an object once for every time it was autoreleased into
// that pool.
void drain() { CCPoolManager::sharedPoolManager()->pop(); }

}  // namespace

// An object starts with one reference, create() queues one release, and each extra call adds a
// reference or a queued release. Retained twice and autoreleased once more gives 1 + 2 - 2 = 1, so
// it survives with a count of 1.
TEST(ObjectTest, ReferenceCountingAndPoolDraining) {
  struct Case {
    const char* name;
    int retains;       // extra retains after create()
    int autoreleases;  // extra autoreleases after create()
    bool alive_after_drain;
    unsigned int count_after_drain;
  };
  const Case cases[] = {
      {"created only", 0, 0, false, 0},
      {"retained once", 1, 0, true, 1},
      {"retained and autoreleased again", 1, 1, false, 0},
      {"retained twice, autoreleased once more", 2, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int deaths = 0;
    Probe* p = Probe::create(&deaths);
    for (int i = 0; i < c.retains; ++i) p->retain();
    for (int i = 0; i < c.autoreleases; ++i) p->autorelease();
    // Autorelease only queues the release, so nothing may die before the drain.
    EXPECT_EQ(deaths, 0);
    drain();
    EXPECT_EQ(deaths, c.alive_after_drain ? 0 : 1);
    // The pointer may be used only in this branch; in the other cases the object has already been
    // freed.
    if (c.alive_after_drain) {
      EXPECT_EQ(p->retainCount(), c.count_after_drain);
      while (p->retainCount() > 1) p->release();
      p->release();
      EXPECT_EQ(deaths, 1);
    }
  }
}

TEST(ObjectTest, DrainCopesWithDestructorsThatAutoreleaseOrDelete) {
  int deaths = 0;
  Probe* victim = new Probe(&deaths);
  Chain* chain = new Chain(&deaths, victim);
  chain->autorelease();
  victim->autorelease();  // pending behind the chain, which deletes it directly
  // The chain goes first. Its destructor queues a new probe and deletes the victim, so the pool
  // must drop the victim's entry and also release the probe added during the drain. Both deaths
  // are counted after this one call.
  drain();
  EXPECT_EQ(deaths, 2);  // the victim, and the probe the chain autoreleased
}

TEST(ObjectTest, DirectDeleteOfPendingObjectLeavesPoolSafe) {
  int deaths = 0;
  Probe* p = Probe::create(&deaths);
  delete p;
  EXPECT_EQ(deaths, 1);
  drain();  // must not touch the freed object (ASan checks)
  EXPECT_EQ(deaths, 1);
}

// The first probe belongs to the outer pool and the second to the pushed one. Popping the inner
// pool frees only the second, and the outer drain then frees the first.
TEST(ObjectTest, NestedPoolsDrainOnlyTheirOwnObjects) {
  int deaths = 0;
  Probe::create(&deaths);
  CCPoolManager::sharedPoolManager()->push();
  Probe::create(&deaths);
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(deaths, 1);
  drain();
  EXPECT_EQ(deaths, 2);
}

TEST(ContainerTest, ArrayRetainsAndReleases) {
  int deaths = 0;
  CCArray* array = new CCArray();
  Probe* a = Probe::create(&deaths);
  Probe* b = Probe::create(&deaths);
  Probe* c = Probe::create(&deaths);
  array->addObject(a);
  array->addObject(c);
  // The array goes from a, c to a, b, c, and the next insert makes it a, b, c, b, so b is held
  // twice.
  array->insertObject(b, 1);
  array->insertObject(b, 99);  // past the end appends
  // Gives up the references from create(), leaving the array as the only owner of all three.
  drain();
  EXPECT_EQ(deaths, 0);
  ASSERT_EQ(array->count(), 4u);
  EXPECT_EQ(array->objectAtIndex(1), b);
  EXPECT_EQ(array->objectAtIndex(3), b);
  EXPECT_EQ(array->objectAtIndex(4), nullptr);
  // Drops one of b's two references, so b dies only with the next removal. That leaves a and c,
  // which puts c at index 1.
  array->removeObjectAtIndex(3);
  array->removeObject(b);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(array->indexOfObject(c), 1u);
  array->removeObjectAtIndex(17);  // ignored
  int visited = 0;
  CCObject* obj = nullptr;
  CCARRAY_FOREACH(array, obj) {
    ++visited;
    // Removing a moves c into slot 0, and the next position, 1, is past the new end. The loop
    // therefore stops after one visit and c stays until the array is released.
    array->removeObject(obj);  // removing while iterating stays in bounds
  }
  EXPECT_EQ(visited, 1);
  array->release();
  EXPECT_EQ(deaths, 3);
}

// The first key fixes whether a dictionary takes strings or integers. Entries keep the order in
// which they were added, and replacing a value keeps its place, so a is still the first key.
TEST(ContainerTest, DictionaryKeysValuesAndOrder) {
  CCDictionary* dict = CCDictionary::create();
  dict->setObject(CCString::create("one"), "a");
  dict->setObject(CCString::create("two"), "b");
  dict->setObject(CCString::create("uno"), "a");  // replaces in place
  dict->setObject(CCString::create("x"), (intptr_t)5);  // wrong key kind: refused
  EXPECT_EQ(dict->count(), 2u);
  EXPECT_STREQ(dict->valueForKey("a")->getCString(), "uno");
  // A missing key gives an empty string object here and not null, while objectForKey below returns
  // null.
  EXPECT_STREQ(dict->valueForKey("missing")->getCString(), "");
  EXPECT_EQ(dict->objectForKey((intptr_t)5), nullptr);
  CCArray* keys = dict->allKeys();
  ASSERT_EQ(keys->count(), 2u);
  EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(0))->getCString(), "a");
  dict->removeObjectForKey("a");
  EXPECT_EQ(dict->objectForKey("a"), nullptr);
  std::vector<std::string> seen;
  CCDictElement* el = nullptr;
  CCDICT_FOREACH(dict, el) seen.push_back(el->getStrKey());
  EXPECT_EQ(seen, std::vector<std::string>{"b"});

  CCDictionary* ints = CCDictionary::create();
  ints->setObject(CCInteger::create(7), (intptr_t)3);
  EXPECT_EQ(static_cast<CCInteger*>(ints->objectForKey((intptr_t)3))->getValue(), 7);
  CCDictionary* copy = CCDictionary::createWithDictionary(ints);
  EXPECT_EQ(copy->count(), 1u);
  // The dictionaries and their values were made with create(), so this one drain frees them.
  drain();
}

// In the table, a number is read from the start of the text and cut to an int, so 3.5 gives 3. The
// boolean does not follow the integer: true reads as 0 but is true, while the empty text, 0 and
// false are all false.
TEST(ContainerTest, StringConversionsAndSet) {
  struct Case {
    const char* text;
    int i;
    float f;
    bool b;
  };
  const Case cases[] = {{"", 0, 0.f, false}, {"0", 0, 0.f, false}, {"12", 12, 12.f, true},
                        {"3.5", 3, 3.5f, true}, {"false", 0, 0.f, false}, {"true", 0, 0.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CCString s(c.text);
    EXPECT_EQ(s.intValue(), c.i);
    EXPECT_FLOAT_EQ(s.floatValue(), c.f);
    EXPECT_EQ(s.boolValue(), c.b);
  }
  // A long argument checks that formatting does not cut the result: 5000 characters and the
  // exclamation mark make 5001.
  std::string longText(5000, 'x');
  EXPECT_EQ(CCString::createWithFormat("%s!", longText.c_str())->length(), 5001u);

  int deaths = 0;
  CCSet* set = CCSet::create();
  Probe* p = Probe::create(&deaths);
  set->addObject(p);
  set->addObject(p);
  // Adding the same object again neither stores nor retains it twice, so the count is 2: one
  // reference from create() and one from the set.
  EXPECT_EQ(set->count(), 1);
  EXPECT_EQ(p->retainCount(), 2u);
  // Releases both the set and the probe's own pending reference. The probe dies once, whichever of
  // the two goes first.
  drain();
  EXPECT_EQ(deaths, 1);
}
