// Runs the actions of every node. The director schedules it as a system
// update target; each pass it steps every running action and removes the
// finished ones. Targets with actions are retained; actions may stop
// themselves, other actions or their target during a step.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "CCObject.h"

namespace cocos2d {

class CCAction;
class CCNode;
class CCSet;

class CCActionManager : public CCObject {
 public:
  CCActionManager();
  ~CCActionManager() override;

  // Starts pAction on pTarget; a paused target's actions wait for resume.
  void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
  void removeAllActions();
  void removeAllActionsFromTarget(CCObject* pTarget);
  void removeAction(CCAction* pAction);
  void removeActionByTag(unsigned int tag, CCObject* pTarget);
  CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
  unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
  void pauseTarget(CCObject* pTarget);
  void resumeTarget(CCObject* pTarget);
  CCSet* pauseAllRunningActions();
  void resumeTargets(CCSet* targetsToResume);

  void update(float dt) override;

 private:
  struct Element {
    CCObject* target;                // retained
    std::vector<CCAction*> actions;  // retained
    bool paused;
    bool removed;
  };
  using ElementPtr = std::shared_ptr<Element>;

  void removeElement(const ElementPtr& element);
  void removeActionAt(const ElementPtr& element, size_t index);
  void stepElement(const ElementPtr& element, float dt);

  std::vector<ElementPtr> m_elements;  // order of arrival
  std::unordered_map<const CCObject*, ElementPtr> m_index;
};

}  // namespace cocos2d
