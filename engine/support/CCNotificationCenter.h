// Named notifications inside the process: observers register a selector on
// a target for a name and are called, in the order they registered, when
// that name is posted. Targets are not retained; an observer removes itself
// before it dies.
#pragma once

#include <string>
#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCNotificationCenter : public CCObject {
 public:
  static CCNotificationCenter* sharedNotificationCenter();
  static void purgeNotificationCenter();

  // The same target, name and selector registered twice count once.
  void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
  void removeObserver(CCObject* target, const char* name);
  // Removes every registration of the target; answers how many there were.
  int removeAllObservers(CCObject* target);
  // Calls the observers of the name; an observer registered with an object
  // hears only posts of that object (or without one). The selector gets the
  // posted object.
  void postNotification(const char* name, CCObject* object = nullptr);

 private:
  CCNotificationCenter() = default;

  struct Observer {
    CCObject* target;
    SEL_CallFuncO selector;
    std::string name;
    CCObject* object;
    bool removed;
  };
  std::vector<Observer> m_observers;
};

}  // namespace cocos2d
