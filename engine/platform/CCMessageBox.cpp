// The default message box is SDL's, without a parent window: the boxes that
// matter come before the game window exists or while it is unusable.
#include "CCMessageBox.h"

#include <SDL.h>

#include "CCCommon.h"

namespace cocos2d {

namespace {

CCMessageBoxHook s_hook = nullptr;

int showWithSDL(const char* text, const char* title, int style) {
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kCCMessageBoxAnswerOk, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCCMessageBoxAnswerNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kCCMessageBoxAnswerYes, "Yes"},
    };
    SDL_MessageBoxData data;
    SDL_zero(data);
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = title;
    data.message = text;
    if (style == kCCMessageBoxYesNo) {
        data.numbuttons = 2;
        data.buttons = yesNoButtons;
    } else {
        data.numbuttons = 1;
        data.buttons = okButtons;
    }
    int answer = kCCMessageBoxAnswerNone;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        CCLog("message box \"%s\" could not be shown (%s): %s", title, SDL_GetError(), text);
        return kCCMessageBoxAnswerNone;
    }
    // Closing the box without a button counts as the escape answer.
    if (answer < 0) return style == kCCMessageBoxYesNo ? kCCMessageBoxAnswerNo : kCCMessageBoxAnswerOk;
    return answer;
}

}  // namespace

int CCShowMessageBox(const char* text, const char* title, int style) {
    text = text ? text : "";
    title = title ? title : "";
    return s_hook ? s_hook(text, title, style) : showWithSDL(text, title, style);
}

void CCMessageBox(const char* text, const char* title) { CCShowMessageBox(text, title, kCCMessageBoxOk); }

void CCSetMessageBoxHook(CCMessageBoxHook hook) { s_hook = hook; }

}  // namespace cocos2d
