// Window functions of the platform package; see PlatformWindowFunctions.h.
// The game window is the SDL window of the GL view; Windows' numbers (SW_*,
// MOD_*, virtual keys) are translated here at the boundary.
#include "PlatformWindowFunctions.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cctype>
#include <string>

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFontConfig.h"
#include "CCFrameGate.h"
#include "CCHotKeyGrabs.h"
#include "CCLuaEngine.h"
#include "LuaHandlerSlot.h"
#include "LuaStackHeight.h"
#include "ScriptHandlerCall.h"
#include "WindowSizing.h"

using namespace cocos2d;

CCEGLView* gameView() { return static_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView()); }

namespace {

LuaHandlerSlot& hotKeySlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();  // outlives the Lua engine at exit
  return *slot;
}

LuaHandlerSlot& hitTestSlot() {
  static LuaHandlerSlot* slot = new LuaHandlerSlot();
  return *slot;
}

SDL_Window* gameWindow() {
  CCEGLView* view = gameView();
  return view != nullptr ? view->getWindow() : nullptr;
}

// The area a window may use: the display's usable bounds stand for the work area.
FrameSize availableArea(SDL_Window* window) {
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0) return FrameSize{0, 0};
  return FrameSize{bounds.w, bounds.h};
}

FrameSize frameOverhead(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return FrameSize{0, 0};
  return FrameSize{left + right, top + bottom};
}

}  // namespace

int dispatchHotKey(unsigned int, unsigned int wParam, int lParam, bool*) {
  ScriptHandlerCall(hotKeySlot())
      .number(static_cast<uint32_t>(wParam))
      .number(static_cast<int32_t>(lParam))
      .call();
  return 0;
}

void setHotKeyCallbackLua(LUA_FUNCTION handler) {
  if (CCEGLView* view = gameView()) view->setHotKeyCallback(dispatchHotKey);
  hotKeySlot().set(handler);
}

void registerHotKeyLua(int id, int modifiers, int virtualKey) {
  grabHotKey(gameWindow(), id, static_cast<unsigned int>(modifiers), static_cast<unsigned int>(virtualKey));
}

void unregisterHotKeyLua(int id) { releaseHotKey(id); }

CCSize setPreferredWinSizeLua(int width, int height, int x, int y) {
  CCEGLView* view = gameView();
  SDL_Window* window = view != nullptr ? view->getWindow() : nullptr;
  if (window == nullptr) return CCSize(0, 0);
  const FrameSize size =
      fitFrameSizeToScreen(FrameSize{width, height}, availableArea(window), frameOverhead(window));
  // The view centres the window when it resizes it; this call keeps it in place.
  int left = 0, top = 0;
  SDL_GetWindowPosition(window, &left, &top);
  view->setFrameSize(static_cast<float>(size.width), static_cast<float>(size.height));
  if (x != -1 && y != -1) {
    left = x;
    top = y;
  }
  SDL_SetWindowPosition(window, left, top);
  int clientWidth = 0, clientHeight = 0;
  SDL_GetWindowSize(window, &clientWidth, &clientHeight);
  return CCSize(static_cast<float>(clientWidth), static_cast<float>(clientHeight));
}

void setRoundRectLua(int, int) {}
void setWindowRectsLua(lua_Object, int) {}
void setCaptionHeightLua(int) {}

void setHitTestFuncLua(LUA_FUNCTION handler) { hitTestSlot().set(handler); }

int hitTestLua(int x, int y) {
  CCEGLView* view = gameView();
  SDL_Window* window = view != nullptr ? view->getWindow() : nullptr;
  const int handler = hitTestSlot().get();
  CCLuaEngine* engine = CCLuaEngine::existingEngine();
  if (window == nullptr || handler == 0 || engine == nullptr) return -1;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  const CCRect& viewPort = view->getViewPortRect();
  const float sceneX = (x - viewPort.origin.x) / view->getScaleX();
  const float sceneY = CCDirector::sharedDirector()->getWinSize().height - (y - viewPort.origin.y) / view->getScaleY();
  CCLuaStack* stack = engine->getLuaStack();
  LuaStackHeight restoreStack(stack);
  stack->pushFloat(sceneX);
  stack->pushFloat(sceneY);
  return stack->executeFunctionByHandler(handler, 2);
}

void redrawNowLua() { s_bForceRedraw = true; }

void showWindowLua(int command) {
  SDL_Window* window = gameWindow();
  if (window == nullptr) return;
  switch (command) {
    case 0: SDL_HideWindow(window); break;                         // SW_HIDE
    case 2: case 6: case 7: case 11: SDL_MinimizeWindow(window); break;  // the minimising commands
    case 3: SDL_ShowWindow(window); SDL_MaximizeWindow(window); break;   // SW_MAXIMIZE
    case 9: SDL_RestoreWindow(window); SDL_ShowWindow(window); break;    // SW_RESTORE
    default: SDL_ShowWindow(window); break;                        // the showing commands
  }
}

bool hasFontLua(const char* family) {
  if (family == nullptr || *family == '\0') return false;
  ccLoadFontAliases();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  if (!found) {
    // A name the program's font aliases stand for counts as installed: text
    // asked for in it is drawn with the font it is mapped to, which the
    // alias puts in front of the name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcChar8* preferred = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &preferred) == FcResultMatch &&
        FcStrCmpIgnoreCase(preferred, reinterpret_cast<const FcChar8*>(family)) != 0) {
      FcPattern* aliased = FcPatternCreate();
      FcPatternAddString(aliased, FC_FAMILY, preferred);
      FcObjectSet* familyOnly = FcObjectSetBuild(FC_FAMILY, nullptr);
      FcFontSet* aliasFonts = FcFontList(nullptr, aliased, familyOnly);
      found = aliasFonts != nullptr && aliasFonts->nfont > 0;
      if (aliasFonts != nullptr) FcFontSetDestroy(aliasFonts);
      FcObjectSetDestroy(familyOnly);
      FcPatternDestroy(aliased);
    }
  }
  FcPatternDestroy(pattern);
  return found;
}

bool isGdiImplLua() { return false; }

namespace {

SleepWait s_sleepWait = nullptr;

}  // namespace

void setSleepWaitForTesting(SleepWait wait) { s_sleepWait = wait; }

void sleepLua(int milliseconds) {
  // A time of 0 or less waits for nothing: as an unsigned wait it would be weeks.
  if (milliseconds <= 0) return;
  const Uint32 wait = static_cast<Uint32>(milliseconds);
  if (s_sleepWait != nullptr) {
    s_sleepWait(wait);
  } else {
    SDL_Delay(wait);
  }
}
