// The first scene: the launched module's loading screen, the version query
// when the launch parameters ask for an update, the module update with its
// progress texts, a retry on a tap after a failure, and finally the hand-over
// to the scripts with require "plaza/main".
#pragma once

#include <memory>
#include <string>

#include "CCLayerColor.h"
#include "LaunchParams.h"
#include "LoadingScreen.h"
#include "MainScript.h"

namespace cocos2d {
class CCScene;
class CCLabelTTF;
class CCAction;
}  // namespace cocos2d

// Called with the outcome once the start module's main script was run
// (start-up decides there how a headless run ends). Null: nothing is called.
void setStartScriptOutcomeHook(void (*hook)(const MainScriptOutcome& outcome));

// Called with the status text each time a check ends in failure and the
// scene waits for a tap to retry (start-up ends a headless run there, where
// nobody taps). Null: nothing is called.
void setUpdateFailureHook(void (*hook)(const std::string& statusText));

class UpdaterScene : public cocos2d::CCLayerColor {
 public:
    static cocos2d::CCScene* scene();
    static UpdaterScene* create();

    UpdaterScene();
    ~UpdaterScene() override;
    bool init() override;

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void keyBackClicked() override;

    void checkUpdate();
    void onTimeout();
    void startGame();

    static void onUpdaterEvent(void* record, int code);
    static void onModuleProgress(void* record, int code, void* data);

    // The status text the scene shows last (empty before the first).
    const std::string& statusText() const;

 private:
    struct Record;
    void showStatus(const std::string& text);
    void handleUpdaterEvent(int code);
    void handleModuleProgress(int code, void* data);

    std::unique_ptr<Record> m_record;
};

// Applies a "dist.config" text for the update: the lobby binding
// ("plazaBind", taken only as a plain folder name) always, the logon server
// ("logonAddr", "logonPort") only when the record names none yet. Members
// are read as readConfigText and readConfigInt read them: a port written as
// text counts; a member that is missing, null, an array or an object keeps
// its value. True when the text parsed as an object.
bool applyUpdateDistConfig(const std::string& jsonText, LaunchParams& params);

// The progress percent as the scene prints it: the fraction times 100,
// raised to the next whole number.
std::string progressPercentText(float fraction);
