// Umbrella header of the engine layer: one include for the whole engine.
// Headers that other parts of the engine add are included when present, so
// this file builds at every stage of the engine's growth.
#pragma once

#include "ccMacros.h"
#include "ccTypes.h"
#include "CCGeometry.h"
#include "CCObject.h"
#include "CCAutoreleasePool.h"
#include "CCArray.h"
#include "CCDictionary.h"
#include "CCSet.h"
#include "CCString.h"
#include "CCFrameGate.h"
#include "CCScriptSupport.h"
#include "CCScheduler.h"

#if __has_include("kazmath/GL/matrix.h")
#include "kazmath/kazmath.h"
#include "kazmath/GL/matrix.h"
#endif
#if __has_include("CCAffineTransform.h")
#include "CCAffineTransform.h"
#endif
#if __has_include("CCNode.h")
#include "CCNode.h"
#endif
#if __has_include("CCScene.h")
#include "CCScene.h"
#endif
#if __has_include("CCLayer.h")
#include "CCLayer.h"
#endif
#if __has_include("CCActionManager.h")
#include "CCActionManager.h"
#endif
#if __has_include("CCAction.h")
#include "CCAction.h"
#include "CCActionInterval.h"
#include "CCActionInstant.h"
#include "CCActionEase.h"
#endif
#if __has_include("CCTouch.h")
#include "CCTouch.h"
#endif
#if __has_include("CCTouchDispatcher.h")
#include "CCTouchDispatcher.h"
#endif
#if __has_include("CCKeypadDispatcher.h")
#include "CCKeypadDispatcher.h"
#endif
// Rendering, platform and application classes.
#if __has_include("CCDirector.h")
#include "CCDirector.h"
#endif
#if __has_include("CCApplication.h")
#include "CCApplication.h"
#endif
#if __has_include("CCEGLView.h")
#include "CCEGLView.h"
#endif
#if __has_include("CCGLProgram.h")
#include "CCGLProgram.h"
#endif
#if __has_include("CCShaderCache.h")
#include "CCShaderCache.h"
#endif
#if __has_include("ccGLStateCache.h")
#include "ccGLStateCache.h"
#endif
#if __has_include("CCTexture2D.h")
#include "CCTexture2D.h"
#endif
#if __has_include("CCTextureCache.h")
#include "CCTextureCache.h"
#endif
#if __has_include("CCImage.h")
#include "CCImage.h"
#endif
#if __has_include("CCSprite.h")
#include "CCSprite.h"
#endif
#if __has_include("CCSpriteFrame.h")
#include "CCSpriteFrame.h"
#endif
#if __has_include("CCSpriteFrameCache.h")
#include "CCSpriteFrameCache.h"
#endif
#if __has_include("CCLayerColor.h")
#include "CCLayerColor.h"
#endif
#if __has_include("CCLabelTTF.h")
#include "CCLabelTTF.h"
#endif
#if __has_include("CCMenu.h")
#include "CCMenu.h"
#endif
#if __has_include("CCMenuItem.h")
#include "CCMenuItem.h"
#endif
#if __has_include("CCFileUtils.h")
#include "CCFileUtils.h"
#endif
#if __has_include("CCUserDefault.h")
#include "CCUserDefault.h"
#endif
#if __has_include("CCLog.h")
#include "CCLog.h"
#endif
