// CCScene sized to the window at creation.
#include "CCScene.h"

#include "CCDirector.h"

namespace cocos2d {

CCScene::CCScene() {
  m_bIgnoreAnchorPointForPosition = true;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

bool CCScene::init() {
  setContentSize(CCDirector::sharedDirector()->getWinSize());
  return true;
}

CCScene* CCScene::create() {
  CCScene* pRet = new CCScene();
  if (pRet->init()) {
    pRet->autorelease();
    return pRet;
  }
  delete pRet;
  return nullptr;
}

}  // namespace cocos2d
