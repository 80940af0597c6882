// The interface every application object implements. Beside the engine's
// launch and background operations it has applicationWillClose, which the
// game window calls when the player closes it, so shutdown goes through the
// application (director end, purge, window destruction, quit).
#pragma once

namespace cocos2d {

enum ccLanguageType {
  kLanguageEnglish = 0,
  kLanguageChinese,
  kLanguageFrench,
  kLanguageItalian,
  kLanguageGerman,
  kLanguageSpanish,
  kLanguageRussian,
  kLanguageKorean,
  kLanguageJapanese,
  kLanguageHungarian,
  kLanguagePortuguese,
  kLanguageArabic
};

enum TargetPlatform {
  kTargetWindows,
  kTargetLinux,
  kTargetMacOS,
  kTargetAndroid,
  kTargetIphone,
  kTargetIpad,
  kTargetBlackBerry,
  kTargetNaCl,
  kTargetEmscripten,
  kTargetTizen,
  kTargetWinRT,
  kTargetWP8
};

class CCApplicationProtocol {
 public:
  virtual ~CCApplicationProtocol() = default;
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void applicationWillClose() = 0;
  virtual void setAnimationInterval(double interval) = 0;
  virtual ccLanguageType getCurrentLanguage() = 0;
  virtual TargetPlatform getTargetPlatform() = 0;
};

}  // namespace cocos2d
