// The start-up check of the OpenGL driver. The game needs OpenGL 2.1: a
// driver at 1.1 or below most likely is no driver at all, and the player is
// pointed to a driver tool; one below 2.1 is offered the compatibility
// package. Either way the process ends after the message.
#pragma once

#include <functional>
#include <string>

// The leading number of a version text as a single-precision decimal, the
// rest ignored: "2.1.0 Mesa" gives 2.1f (just below 2.1), "" gives 0.
float leadingVersionNumber(const std::string& versionText);

enum class GLVersionVerdict {
    kDriverMissing,           // below 1.100001
    kNeedsCompatibilityPackage,  // below 2.099
    kSupported,
};

GLVersionVerdict judgeGLVersion(float version);

// What the gate does to the world, so tests can stand in for it.
struct GLVersionGateEffects {
    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> askYesNo;
    std::function<void(const std::string& url)> openWebPage;
    std::function<void()> runCompatibilityDownload;
};

// Runs the gate on a version text. Answers whether the game may go on;
// false means the process must end (exit code 0).
bool runOpenGLVersionGate(const std::string& versionText, const GLVersionGateEffects& effects);

// The texts of the two messages.
extern const char* const kGLTooOldTitle;
std::string driverMissingText();
std::string compatibilityOfferText(const std::string& versionText);

// The gate as the view calls it at start-up, with the real effects: message
// boxes, the default browser, the compatibility download window; ends the
// process when the driver is too old.
void checkOpenGLVersionAtStartup(const char* versionText);
