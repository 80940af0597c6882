// Tests that run scenes without a window must hand the director back as they
// found it: no running scene, no next scene, an empty scene stack. This ends
// every scene the director holds the way its purge does, but keeps the
// director (and the window it may have) for the tests after.
#pragma once

#include <vector>

#include "CCDirector.h"
#include "CCScene.h"

namespace director_scenes_detail {

// Reaches the director's scene members through pointers to members, which a
// derived class may form.
struct Access : cocos2d::CCDirector {
    static cocos2d::CCScene* cocos2d::CCDirector::*running() { return &Access::m_pRunningScene; }
    static cocos2d::CCScene* cocos2d::CCDirector::*next() { return &Access::m_pNextScene; }
    static std::vector<cocos2d::CCScene*> cocos2d::CCDirector::*stack() { return &Access::m_obScenesStack; }
};

}  // namespace director_scenes_detail

inline void leaveAllScenes() {
    using director_scenes_detail::Access;
    cocos2d::CCDirector* director = cocos2d::CCDirector::sharedDirector();
    cocos2d::CCScene*& running = director->*Access::running();
    if (running != nullptr) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        running->release();
        running = nullptr;
    }
    director->*Access::next() = nullptr;
    std::vector<cocos2d::CCScene*>& stack = director->*Access::stack();
    for (cocos2d::CCScene* scene : stack) scene->release();
    stack.clear();
}
