// The scene is a colour layer that owns one record of its state. Updater
// events and module progress reach it through plain callbacks whose context
// is that record; the scene clears the Updater's callback when it goes away.
// Everything runs on the main thread.
#include "UpdaterScene.h"

#include <rapidjson/document.h>

#include <cmath>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCLabelTTF.h"
#include "CCScene.h"
#include "CCTextureCache.h"
#include "ConfigValues.h"
#include "GameLog.h"
#include "LaunchParams.h"
#include "MainScript.h"
#include "ModuleName.h"
#include "ModuleUpdater.h"
#include "PlatformServices.h"
#include "UpdateSettings.h"
#include "Updater.h"

using namespace cocos2d;

namespace {

const char kTextChecking[] = "正在检查更新...";
const char kTextConnectFailed[] = "无法获取更新信息，请稍后重试。";
const char kTextServerError[] = "无法下载更新信息，请稍后重试。";
const char kTextManifestBad[] = "解析更新信息失败，请稍后重试。";
const char kTextLoading[] = "正在加载...";
const char kTextModule[] = "正在更新模块";
const char kTextPackage[] = "正在下载更新包...";
const char kTextAllDone[] = "下载完成";

// Runs from the start of the query until the connection ends, not merely until it is established;
// event 7 is what stops it.
const float kQueryTimeLimitSeconds = 10.0f;
// checkUpdate is called from init, before the layer is on stage. Handing over through a short
// action lets creation finish first, as actions do not advance until the node is running.
const float kHandOverDelaySeconds = 0.01f;
const int kStatusLabelZOrder = 5;

void (*s_startScriptOutcomeHook)(const MainScriptOutcome&) = nullptr;
void (*s_updateFailureHook)(const std::string&) = nullptr;

// "dist.config" beside the modules, through the file utilities.
void applyDistConfigForUpdate() {
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Without the file the launch parameters stay as they are, and checkUpdate falls back to the
    // built-in host if they name none.
    if (!files->isFileExist(files->fullPathForFilename("dist.config"))) return;
    unsigned long size = 0;
    unsigned char* data = files->getFileData("dist.config", "rb", &size);
    if (data == nullptr) return;
    // The buffer comes with a separate length, so that length bounds the copy instead of a closing
    // NUL. The copy lets the buffer be freed before parsing.
    const std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    applyUpdateDistConfig(text, getLaunchParams());
}

ccColor3B textColour(int value) {
    // The colour is 0xRRGGBB: 0xFF8000 gives 255, 128, 0. Shifting an unsigned value avoids sign
    // extension, and bits above the low 24 are ignored.
    const unsigned int c = static_cast<unsigned int>(value);
    return ccc3((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Whether the updater event ends the checking state: a failure, the
// manifest for the module update, or "nothing to update".
bool isCheckDecided(int lastEvent) {
    // Connected and reply complete are steps on the way and do not count, nor does the initial -1.
    // If the connection ends in one of those states, handleUpdaterEvent treats the check as
    // failed.
    return lastEvent == kUpdaterConnectFailed || lastEvent == kUpdaterServerError ||
           lastEvent == kUpdaterManifestReady || lastEvent == kUpdaterManifestBad || lastEvent == kUpdaterNoUpdate;
}

// After a failure the scene waits for a tap to retry; start-up learns of it.
void offerRetry(UpdaterScene& scene) {
    // Call showStatus first, because the hook is given the current status text. The tap itself is
    // handled in ccTouchesBegan, which also waits for the connection to have ended.
    scene.setTouchEnabled(true);
    if (s_updateFailureHook != nullptr) s_updateFailureHook(scene.statusText());
}

}  // namespace

void setUpdateFailureHook(void (*hook)(const std::string&)) {
    s_updateFailureHook = hook;
}

void setStartScriptOutcomeHook(void (*hook)(const MainScriptOutcome&)) {
    s_startScriptOutcomeHook = hook;
}

bool applyUpdateDistConfig(const std::string& jsonText, LaunchParams& params) {
    rapidjson::Document document;
    document.Parse(jsonText.c_str(), jsonText.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    // The lobby binding becomes a folder name, so it is held to the same
    // plain-folder-name rule as the module switch's reading of this file.
    std::string bind;
    if (readConfigText(document, "plazaBind", bind)) {
        if (isPlainFolderName(bind))
            params.plazaBind = bind;
        else
            appLog("dist.config: ignored \"plazaBind\", not a plain folder name");
    }
    // Address and port go together: when the launch parameters already name a server, the file's
    // port is ignored too, so one server's port is not paired with another's host. The lobby
    // binding above is taken either way.
    if (!params.logonAddr.empty()) return true;
    readConfigText(document, "logonAddr", params.logonAddr);
    readConfigInt(document, "logonPort", params.logonPort);
    return true;
}

std::string progressPercentText(float fraction) {
    // The fraction arrives in single precision, so 15/100 is a hair above
    // 0.15; rounding to a ten-thousandth of a percent first keeps k/100 at k
    // while any real remainder still raises the percent. Adding 0.0 turns a
    // negative zero into "0".
    const double roundedPercent = std::round(static_cast<double>(fraction) * 1e6) / 1e4;
    // Rounds up, so 0.001 shows as 1 and 0.995 already shows as 100 before the download is
    // complete. For 15/100 the rounded value is exactly 15, where a plain ceil of the float's
    // percentage would give 16.
    const double percent = std::ceil(roundedPercent) + 0.0;
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f", percent);
    return text;
}

// The context pointer handed to the Updater and the ModuleUpdater. It lives exactly as long as the
// scene, so both must let go of it before the scene is gone.
struct UpdaterScene::Record {
    UpdaterScene* scene = nullptr;
    // Not retained here: the layer's child list keeps the label alive. It stays null if the label
    // could not be created.
    CCLabelTTF* label = nullptr;
    LoadingScreenConfig config;
    // The latest updater event other than the disconnect, or -1 when a check starts afresh.
    int lastEvent = -1;
    int lastProgress = -1;
    // True while no connection end is awaited. A retry needs it, because the socket cannot take
    // the next query before the old connection has ended.
    bool disconnected = true;
    // Holds its own reference, so the pointer stays valid for stopAction whatever the action
    // manager has done with the action.
    CCAction* timeoutAction = nullptr;
    std::string status;
};

CCScene* UpdaterScene::scene() {
    CCScene* scene = CCScene::create();
    if (scene == nullptr) return nullptr;
    if (UpdaterScene* layer = UpdaterScene::create()) scene->addChild(layer);
    return scene;
}

UpdaterScene* UpdaterScene::create() {
    UpdaterScene* layer = new UpdaterScene();
    if (!layer->init()) {
        // A new object starts with one reference, so this release destroys the layer that failed
        // to initialise.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

UpdaterScene::UpdaterScene() {
    appLog("UpdaterScene start");
    m_record.reset(new Record());
    m_record->scene = this;
    // Must come before the parameters are used: it writes to the same launch parameters that
    // checkUpdate later reads the server from.
    applyDistConfigForUpdate();
    const LaunchParams& params = getLaunchParams();
    m_record->config.landscape = params.launch != "plazaui";
    readLoadingScreenConfig(params.launch, "", m_record->config);
    if (CCEGLView* view = CCEGLView::sharedOpenGLView()) {
        // Any policy text other than "fixedHeight" means fixed width. The design size is set in
        // the constructor so that getWinSize already answers in design units when checkUpdate lays
        // out the label.
        const ResolutionPolicy policy =
            m_record->config.designPolicy == "fixedHeight" ? kResolutionFixedHeight : kResolutionFixedWidth;
        view->setDesignResolutionSize(static_cast<float>(m_record->config.designWidth),
                                      static_cast<float>(m_record->config.designHeight), policy);
    }
}

UpdaterScene::~UpdaterScene() {
    // Both hold the record as a plain pointer. They are cut off here, before the record is
    // destroyed with the scene, or a later event would reach freed memory.
    Updater::getInstance().clearCallback();
    ModuleUpdater::getInstance().forgetContext(m_record.get());
    if (m_record->timeoutAction != nullptr) m_record->timeoutAction->release();
}

bool UpdaterScene::init() {
    if (!CCLayerColor::init()) return false;
    setKeypadEnabled(true);
    showLoadingScreen(this, m_record->config);
    checkUpdate();
    return true;
}

const std::string& UpdaterScene::statusText() const {
    return m_record->status;
}

void UpdaterScene::showStatus(const std::string& text) {
    // Kept apart from the label, so statusText and the failure hook have the text even when there
    // is no label.
    m_record->status = text;
    if (m_record->label != nullptr) m_record->label->setString(text.c_str());
}

// Runs from init and again on each retry. A retry reuses the label made the first time and just
// resets its text.
void UpdaterScene::checkUpdate() {
    CCLog("Check update");
    Record& record = *m_record;
    record.status = kTextChecking;
    if (record.label == nullptr) {
        const CCSize window = CCDirector::sharedDirector()->getWinSize();
        const float textSize = static_cast<float>(record.config.loadingTextSize);
        // Leaves a margin of one text size on each side: a window 1000 wide with size 20 gives
        // 960. Height 0 lets the label grow with its wrapped lines.
        record.label = CCLabelTTF::create(kTextChecking, "", textSize, CCSize(window.width - 2 * textSize, 0),
                                          kCCTextAlignmentCenter);
        if (record.label != nullptr) {
            record.label->setAnchorPoint(CCPoint(0.5f, 0.5f));
            record.label->setPosition(CCPoint(window.width / 2, record.config.loadingTextY));
            record.label->setColor(textColour(record.config.loadingTextColor));
            addChild(record.label, kStatusLabelZOrder);
        }
    } else {
        record.label->setString(kTextChecking);
    }

    const LaunchParams& params = getLaunchParams();
    if (!params.update) {
        if (record.label != nullptr) record.label->setVisible(false);
        runAction(CCSequence::create(CCDelayTime::create(kHandOverDelaySeconds),
                                     CCCallFunc::create(this, callfunc_selector(UpdaterScene::startGame)), nullptr));
        return;
    }

    std::string host = params.logonAddr;
    int port = params.logonPort;
    if (host.empty()) {
        // The built-in host brings its default port along, replacing a port that was configured
        // without an address.
        host = builtInLogonHost();
        port = kDefaultLogonPort;
    }
    record.disconnected = false;
    if (record.timeoutAction != nullptr) {
        stopAction(record.timeoutAction);
        record.timeoutAction->release();
        record.timeoutAction = nullptr;
    }
    record.timeoutAction =
        CCSequence::create(CCDelayTime::create(kQueryTimeLimitSeconds),
                           CCCallFunc::create(this, callfunc_selector(UpdaterScene::onTimeout)), nullptr);
    // create returns an autoreleased action, so a reference is needed to stop it in a later frame.
    // The timer starts before the query because a connection that cannot start reports nothing,
    // and the time limit is then what ends the check.
    record.timeoutAction->retain();
    runAction(record.timeoutAction);
    Updater::getInstance().queryVersion(host, port, &UpdaterScene::onUpdaterEvent, m_record.get());
}

void UpdaterScene::onTimeout() {
    if (m_record->timeoutAction != nullptr) {
        // The action has just run out, so its reference is dropped without a stopAction.
        m_record->timeoutAction->release();
        m_record->timeoutAction = nullptr;
    }
    // A connection that never started reports no end (event 7); the retry
    // offer must not wait for one.
    const bool endWillBeReported = Updater::getInstance().isConnectionActive();
    // Reports event 2 synchronously through handleUpdaterEvent, so the failure text and retry
    // offer are in place when it returns. If the query already had its outcome, this merely closes
    // the socket.
    Updater::getInstance().cancelQuery();
    if (!endWillBeReported) m_record->disconnected = true;
}

void UpdaterScene::onUpdaterEvent(void* record, int code) {
    static_cast<Record*>(record)->scene->handleUpdaterEvent(code);
}

void UpdaterScene::handleUpdaterEvent(int code) {
    Record& record = *m_record;
    // The disconnect is not recorded, as it would hide the outcome that isCheckDecided and
    // ccTouchesBegan still need to see.
    if (code != kUpdaterDisconnected) record.lastEvent = code;
    switch (code) {
        case kUpdaterConnectFailed:
            showStatus(kTextConnectFailed);
            offerRetry(*this);
            break;
        case kUpdaterServerError:
            showStatus(kTextServerError);
            offerRetry(*this);
            break;
        case kUpdaterManifestBad:
            showStatus(kTextManifestBad);
            offerRetry(*this);
            break;
        case kUpdaterManifestReady:
            // The record is passed as context here too, which is what lets the destructor's
            // forgetContext find this update. The empty function ignores the second callback.
            ModuleUpdater::updateModules(getLaunchParams().launch, &UpdaterScene::onModuleProgress,
                                         [](void*, int, void*) {}, m_record.get());
            break;
        case kUpdaterDisconnected:
            // Set before the failure handling below, so the retry offered there can be taken with
            // the next tap.
            record.disconnected = true;
            if (record.timeoutAction != nullptr) {
                stopAction(record.timeoutAction);
                record.timeoutAction->release();
                record.timeoutAction = nullptr;
            }
            // The end also stopped the time limit, so a connection that ended
            // before any answer decided the check (closed after the query,
            // or dropped for bytes that are no answer) would leave the scene
            // checking for ever: it fails as an unreachable server does.
            if (!isCheckDecided(record.lastEvent)) handleUpdaterEvent(kUpdaterConnectFailed);
            break;
        case kUpdaterNoUpdate:
            showStatus(kTextLoading);
            startGame();
            break;
        default:
            break;
    }
}

void UpdaterScene::onModuleProgress(void* record, int code, void* data) {
    static_cast<Record*>(record)->scene->handleModuleProgress(code, data);
}

void UpdaterScene::handleModuleProgress(int code, void* data) {
    // The type behind data depends on the code: a ModuleProgress for progress, a C string or null
    // for a failure. Remembering the code lets ccTouchesBegan recognise a failed module update.
    m_record->lastProgress = code;
    switch (code) {
        case kModuleProgress: {
            const ModuleProgress* progress = static_cast<const ModuleProgress*>(data);
            const std::string percent = progressPercentText(progress->fraction);
            // A null module name means the progress belongs to the application package rather than
            // to a module.
            if (progress->module != nullptr) {
                showStatus(std::string(kTextModule) + progress->module + " - " + percent + "%");
            } else {
                showStatus(std::string(kTextPackage) + " - " + percent + "%");
            }
            break;
        }
        case kModulesAllDone:
            showStatus(kTextAllDone);
            startGame();
            break;
        case kModuleUpdateFailed:
            showStatus(data != nullptr ? static_cast<const char*>(data) : "");
            offerRetry(*this);
            break;
        case kPackageComplete:
            showStatus(std::string(kTextPackage) + " - " + "100" + "%");
            break;
        default:
            break;
    }
}

void UpdaterScene::ccTouchesBegan(CCSet* touches, CCEvent* event) {
    Record& record = *m_record;
    const bool failed = record.lastEvent == kUpdaterConnectFailed || record.lastEvent == kUpdaterServerError ||
                        record.lastEvent == kUpdaterManifestBad || record.lastProgress == kModuleUpdateFailed;
    if (failed && record.disconnected) {
        // Both are reset, or an old failure would still count as one during the new check and
        // another tap could start a second query.
        record.lastEvent = -1;
        record.lastProgress = -1;
        checkUpdate();
    }
    CCLayerColor::ccTouchesBegan(touches, event);
}

void UpdaterScene::keyBackClicked() {
    thirdQuitApp();
}

void UpdaterScene::startGame() {
    showStatus(kTextLoading);
    // The caches are emptied before the script runs, so it looks up and loads files afresh instead
    // of getting textures or paths cached before the update.
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    const MainScriptOutcome outcome = runMainScript();
    if (s_startScriptOutcomeHook != nullptr) s_startScriptOutcomeHook(outcome);
}
