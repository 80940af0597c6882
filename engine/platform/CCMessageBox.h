// Message boxes. Every box the program shows goes through one hook, so tests
// (and a program without a display) can answer them; the default shows an
// SDL message box and logs the text when none can be shown.
#pragma once

namespace cocos2d {

enum CCMessageBoxStyle {
    kCCMessageBoxOk = 0,
    kCCMessageBoxYesNo = 1,
};

// Answers with the Windows button ids, which the callers compare against.
enum CCMessageBoxAnswer {
    kCCMessageBoxAnswerNone = 0,  // the box could not be shown
    kCCMessageBoxAnswerOk = 1,
    kCCMessageBoxAnswerYes = 6,
    kCCMessageBoxAnswerNo = 7,
};

typedef int (*CCMessageBoxHook)(const char* text, const char* title, int style);

// Shows a box (UTF-8 texts) and waits for the answer.
int CCShowMessageBox(const char* text, const char* title, int style);
// An OK box, as the engine shows its errors.
void CCMessageBox(const char* text, const char* title);
// Null restores the default.
void CCSetMessageBoxHook(CCMessageBoxHook hook);

}  // namespace cocos2d
