// Action stepping uses the same rules as the scheduler: walk copies of the
// lists, keep targets and actions retained during the walk, and skip what
// was removed meanwhile.
#include "CCActionManager.h"

#include <algorithm>

#include "CCAction.h"
#include "CCNode.h"
#include "CCSet.h"

namespace cocos2d {

// Keeps one element per target, holding that target's actions, and reaches it through both an
// ordered list and a lookup by target. Adding an action creates the element if needed and starts
// the action; removing the last action drops the element and releases the target. update() steps
// the elements that aren't paused, and an action that reports it is done is stopped and then
// removed. The removed flag tells a walk in progress that its element has gone.
CCActionManager::CCActionManager() = default;

CCActionManager::~CCActionManager() { removeAllActions(); }

// paused counts only when the target gets a new element. If it already has one, that element's own
// state decides whether the action runs.
void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused) {
  CCAssert(pAction && pTarget, "addAction needs an action and a target");
  if (!pAction || !pTarget) return;
  ElementPtr element;
  auto it = m_index.find(pTarget);
  if (it == m_index.end()) {
    element = std::make_shared<Element>(Element{pTarget, {}, paused, false});
    // One retain per element, not per action; removeElement() gives it back.
    pTarget->retain();
    m_elements.push_back(element);
    m_index[pTarget] = element;
  } else {
    element = it->second;
  }
  if (std::find(element->actions.begin(), element->actions.end(), pAction) != element->actions.end()) {
    CCAssert(false, "the action is already running on this target");
    return;
  }
  pAction->retain();
  element->actions.push_back(pAction);
  // Comes after the action is listed and retained, so code reached from the start can already find
  // or remove it.
  pAction->startWithTarget(pTarget);
}

void CCActionManager::removeElement(const ElementPtr& element) {
  // A second removal would search the list in vain and erase its end iterator, as well as release
  // the target twice.
  if (element->removed) return;
  element->removed = true;
  m_index.erase(element->target);
  m_elements.erase(std::find(m_elements.begin(), m_elements.end(), element));
  std::vector<CCAction*> actions;
  // The element is unlisted and emptied before anything is released, because a release can run a
  // destructor that calls back into the manager.
  actions.swap(element->actions);
  for (CCAction* pAction : actions) pAction->release();
  element->target->release();
}

void CCActionManager::removeActionAt(const ElementPtr& element, size_t index) {
  CCAction* pAction = element->actions[index];
  // Leaves the list before the release, which may destroy the action.
  element->actions.erase(element->actions.begin() + (long)index);
  pAction->release();
  if (element->actions.empty()) removeElement(element);
}

void CCActionManager::removeAllActions() {
  std::vector<ElementPtr> elements = m_elements;
  for (const ElementPtr& element : elements) removeElement(element);
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  // Passes a copy of the pointer: removeElement() erases the map entry, which would destroy a
  // reference into it halfway through.
  if (it != m_index.end()) removeElement(ElementPtr(it->second));
}

void CCActionManager::removeAction(CCAction* pAction) {
  if (!pAction) return;
  // An action that was never started has no original target; null is never a key, so the lookup
  // simply fails.
  auto it = m_index.find(pAction->getOriginalTarget());
  if (it == m_index.end()) return;
  ElementPtr element = it->second;
  auto pos = std::find(element->actions.begin(), element->actions.end(), pAction);
  if (pos != element->actions.end()) removeActionAt(element, (size_t)(pos - element->actions.begin()));
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  if (it == m_index.end()) return;
  ElementPtr element = it->second;
  for (size_t i = 0; i < element->actions.size(); ++i) {
    if ((unsigned int)element->actions[i]->getTag() == tag) {
      removeActionAt(element, i);
      // Removes the first match only. Going on would be wrong anyway, since the indices have
      // shifted.
      return;
    }
  }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  if (it == m_index.end()) return nullptr;
  for (CCAction* pAction : it->second->actions)
    if ((unsigned int)pAction->getTag() == tag) return pAction;
  return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  return it == m_index.end() ? 0 : (unsigned int)it->second->actions.size();
}

// Sets a flag and leaves the actions' progress alone. A target without actions has no element, so
// the pause isn't remembered.
void CCActionManager::pauseTarget(CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  if (it != m_index.end()) it->second->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget) {
  auto it = m_index.find(pTarget);
  if (it != m_index.end()) it->second->paused = false;
}

CCSet* CCActionManager::pauseAllRunningActions() {
  CCSet* pSet = CCSet::create();
  for (const ElementPtr& element : m_elements) {
    // Targets that were already paused stay out of the set, so resumeTargets() won't wake them: of
    // three with one paused, two are returned.
    if (element->paused) continue;
    element->paused = true;
    pSet->addObject(element->target);
  }
  return pSet;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume) {
  if (!targetsToResume) return;
  for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it) resumeTarget(*it);
}

void CCActionManager::stepElement(const ElementPtr& element, float dt) {
  // Actions added to this target during the walk wait for the next pass. One added to a listed
  // target whose turn is still to come is stepped in this pass.
  std::vector<CCAction*> actions = element->actions;
  for (CCAction* pAction : actions) pAction->retain();
  for (CCAction* pAction : actions) {
    if (element->removed || element->paused) break;
    auto running = [&] {
      return std::find(element->actions.begin(), element->actions.end(), pAction) != element->actions.end();
    };
    if (!running()) continue;
    pAction->step(dt);
    // step() may have removed the action or the whole element, so both are checked before asking
    // isDone().
    if (!element->removed && running() && pAction->isDone()) {
      pAction->stop();
      // Searched again because stop() can change the list.
      auto pos = std::find(element->actions.begin(), element->actions.end(), pAction);
      if (!element->removed && pos != element->actions.end())
        removeActionAt(element, (size_t)(pos - element->actions.begin()));
    }
  }
  // Also reached after the break, so every retain above is matched.
  for (CCAction* pAction : actions) pAction->release();
}

void CCActionManager::update(float dt) {
  std::vector<ElementPtr> elements = m_elements;
  for (const ElementPtr& element : elements) {
    if (element->removed || element->paused) continue;
    CCObject* pTarget = element->target;
    // The element's own retain ends if a step removes it; this one keeps the target alive until
    // its step has returned.
    pTarget->retain();
    stepElement(element, dt);
    pTarget->release();
  }
}

}  // namespace cocos2d
