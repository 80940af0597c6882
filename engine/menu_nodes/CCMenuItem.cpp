// Menu items: activation (selector and script tap handler), per-state
// sprites, and the zooming label.
#include "CCMenuItem.h"

#include "CCActionInterval.h"
#include "CCLabelTTF.h"
#include "CCScriptSupport.h"
#include "CCSprite.h"

namespace cocos2d {

namespace {

// Gives menu items their behaviour: a menu calls selected, unselected, hovered and activate, and
// each class changes its look and then or first passes the call to the base class. The base keeps
// the flags, calls the native selector and reports events to the script engine, but only when a
// tap handler is registered. The label class shows a press by scaling itself, the sprite class by
// switching which of three child images is visible. The image class only builds sprites and leaves
// the rest to the sprite class. One hovered item is shared by the whole process.
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisableTag = 0x3;
// Marks the scale action, so selected and unselected can find and stop the one the other started.
// The cast is needed because the value is too large for a signed int.
const int kZoomActionTag = static_cast<int>(0xc0c05002);

// Shared body of the factories: init gets the new object and returns whether it succeeded. The
// result is autoreleased, so a caller that keeps it must retain it or add it to a parent; on
// failure the object is deleted and null is returned.
template <typename T, typename Init>
T* make(Init init) {
    T* item = new T();
    if (init(item)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace

// ---- CCMenuItem ----

CCMenuItem* CCMenuItem::create() { return create(nullptr, nullptr); }

CCMenuItem* CCMenuItem::create(CCObject* target, SEL_MenuHandler selector) {
    return make<CCMenuItem>([&](CCMenuItem* item) { return item->initWithTarget(target, selector); });
}

// An item starts disabled and becomes usable only once initWithTarget has run.
CCMenuItem::CCMenuItem()
    : m_bSelected(false), m_bEnabled(false), m_pListener(nullptr), m_pfnSelector(nullptr), m_nScriptTapHandler(0) {}

namespace {
// Not retained, so the destructor and CCMenu::removeChild have to clear it when the item goes
// away.
CCMenuItem* s_pHoveredItem = nullptr;
}  // namespace

CCMenuItem::~CCMenuItem() {
    if (s_pHoveredItem == this) s_pHoveredItem = nullptr;
    unregisterScriptTapHandler();
}

CCMenuItem* CCMenuItem::getHoveredItem() { return s_pHoveredItem; }

// Moves the pointer only. The caller sends unhovered and hovered itself, as CCMenu::ccMouseHover
// does.
void CCMenuItem::setHoveredItem(CCMenuItem* item) { s_pHoveredItem = item; }

// The centred anchor is what the menu's align methods count on when they place items by their
// middle. No retain is taken on the target here, so it must outlive the item or be replaced
// through setTarget.
bool CCMenuItem::initWithTarget(CCObject* target, SEL_MenuHandler selector) {
    if (!CCNodeRGBA::init()) return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pListener = target;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void CCMenuItem::setTarget(CCObject* target, SEL_MenuHandler selector) {
    m_pListener = target;
    m_pfnSelector = selector;
}

// The box in the parent's coordinates, without scale: position (200, 100), size 100 by 40 and a
// centred anchor give an origin of (150, 80).
CCRect CCMenuItem::rect() {
    return CCRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

void CCMenuItem::activate() {
    if (!m_bEnabled) return;
    // The handlers may remove this item from its menu; keep it alive meanwhile.
    retain();
    // The native selector runs first and the script second, and an item may have both. The script
    // handler is checked only afterwards, so a selector that unregisters it also prevents the
    // script call.
    if (m_pListener && m_pfnSelector) (m_pListener->*m_pfnSelector)(this);
    if (m_nScriptTapHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine) engine->executeMenuItemEvent(this);
    }
    release();
}

// The tap handler acts as the switch for all these events: without one, select, hover and
// right-button events are not sent to scripts.
void CCMenuItem::sendScriptMenuEvent(int nEvent) {
    if (m_nScriptTapHandler) sendScriptNodeEvent(nEvent);
}

// The flag changes before the event goes out, so a handler that queries the item sees the new
// state.
void CCMenuItem::selected() {
    m_bSelected = true;
    sendScriptMenuEvent(kCCMenuItemEventSelected);
}

void CCMenuItem::unselected() {
    m_bSelected = false;
    sendScriptMenuEvent(kCCMenuItemEventUnselected);
}

// Hover is not a press, so the selected flag is cleared here as well as in unhovered.
void CCMenuItem::hovered() {
    m_bSelected = false;
    sendScriptMenuEvent(kCCMenuItemEventHover);
}

void CCMenuItem::unhovered() {
    m_bSelected = false;
    sendScriptMenuEvent(kCCMenuItemEventMouseOut);
}

void CCMenuItem::rightSelected() { sendScriptMenuEvent(kCCMenuItemEventRightDown); }

void CCMenuItem::rightUnselected() { sendScriptMenuEvent(kCCMenuItemEventRightUp); }

// An item holds one handler at a time; the earlier one is given back to the engine before its
// number is overwritten.
void CCMenuItem::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    m_nScriptTapHandler = handler;
}

void CCMenuItem::unregisterScriptTapHandler() {
    // Zero means no handler, which also makes a repeated call harmless.
    if (!m_nScriptTapHandler) return;
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine) engine->removeScriptHandler(m_nScriptTapHandler);
    m_nScriptTapHandler = 0;
}

// ---- CCMenuItemLabel ----

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    return make<CCMenuItemLabel>([&](CCMenuItemLabel* item) { return item->initWithLabel(label, target, selector); });
}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label) { return create(label, nullptr, nullptr); }

CCMenuItemLabel::CCMenuItemLabel()
    : m_tColorBackup(ccWHITE), m_fOriginalScale(1.0f), m_tDisabledColor(ccc3(126, 126, 126)), m_pLabel(nullptr) {}

// The base initialiser goes first because it enables the item and sets its anchor. Cascading is
// switched on so that colour and opacity set on the item reach the label.
bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccWHITE;
    setDisabledColor(ccc3(126, 126, 126));
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The same label must return early, or it would be added and then removed as the old one. A null
// label removes the current one but keeps the content size.
void CCMenuItemLabel::setLabel(CCNode* label) {
    if (label == m_pLabel) return;
    if (label) {
        addChild(label);
        // With its lower-left corner at the item's origin, the label fills exactly the box that
        // the menu tests touches against.
        label->setAnchorPoint(CCPoint(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) removeChild(m_pLabel, true);
    m_pLabel = label;
}

// Works only for a CCLabelTTF; with another kind of label, or none, the call does nothing. The
// size is copied again so the touch area follows the new text.
void CCMenuItemLabel::setString(const char* label) {
    CCLabelTTF* text = dynamic_cast<CCLabelTTF*>(m_pLabel);
    if (!text) return;
    text->setString(label);
    setContentSize(text->getContentSize());
}

void CCMenuItemLabel::activate() {
    if (!m_bEnabled) return;
    // Stops every action on the item, not just the zoom. The scale is restored before the handlers
    // run, so the next selected() does not record an enlarged scale as the original.
    stopAllActions();
    setScale(m_fOriginalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
    if (!m_bEnabled) return;
    CCMenuItem::selected();
    CCAction* running = getActionByTag(kZoomActionTag);
    // A running zoom means the current scale is a value in between, so the stored original is
    // kept. If a press came at scale 1.1 and that were recorded, the target would be 1.32 instead
    // of 1.2.
    if (running) {
        stopAction(running);
    } else {
        m_fOriginalScale = getScaleX();
    }
    CCAction* zoom = CCScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::unselected() {
    if (!m_bEnabled) return;
    CCMenuItem::unselected();
    // The grow action has to stop first, or two scale actions would pull the item in different
    // directions.
    stopActionByTag(kZoomActionTag);
    CCAction* zoom = CCScaleTo::create(0.1f, m_fOriginalScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
    // Besides saving work, this protects the backup: disabling twice would otherwise store the
    // disabled colour as the one to restore.
    if (m_bEnabled == enabled) return;
    CCRGBAProtocol* coloured = dynamic_cast<CCRGBAProtocol*>(m_pLabel);
    // A label without the colour interface keeps its look and only the flag changes.
    if (coloured) {
        if (!enabled) {
            m_tColorBackup = coloured->getColor();
            coloured->setColor(m_tDisabledColor);
        } else {
            coloured->setColor(m_tColorBackup);
        }
    }
    CCMenuItem::setEnabled(enabled);
}

// ---- CCMenuItemSprite ----

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                           SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                           CCObject* target, SEL_MenuHandler selector) {
    return make<CCMenuItemSprite>([&](CCMenuItemSprite* item) {
        return item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    });
}

CCMenuItemSprite::CCMenuItemSprite() : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr) {}

// initWithTarget must come first: it enables the item, and the setters below pick the visible
// image from that flag.
bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                            CCObject* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Only this image sets the item's size and so its touch area; the selected and disabled images
// leave it alone.
void CCMenuItemSprite::setNormalImage(CCNode* image) {
    if (image == m_pNormalImage) return;
    if (image) {
        addChild(image, 0, kNormalTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pNormalImage) removeChild(m_pNormalImage, true);
    m_pNormalImage = image;
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

// The new image starts hidden, even if set during a press, and appears at the next selected().
void CCMenuItemSprite::setSelectedImage(CCNode* image) {
    if (image == m_pSelectedImage) return;
    if (image) {
        addChild(image, 0, kSelectedTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pSelectedImage) removeChild(m_pSelectedImage, true);
    m_pSelectedImage = image;
    updateImagesVisibility();
}

// Shows at once if the item is already disabled; otherwise it stays hidden until
// setEnabled(false).
void CCMenuItemSprite::setDisabledImage(CCNode* image) {
    if (image == m_pDisabledImage) return;
    if (image) {
        addChild(image, 0, kDisableTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pDisabledImage) removeChild(m_pDisabledImage, true);
    m_pDisabledImage = image;
    updateImagesVisibility();
}

void CCMenuItemSprite::selected() {
    CCMenuItem::selected();
    if (!m_pNormalImage) return;
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    // Without a selected image the normal one stays visible, so a press never leaves the item
    // blank.
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    if (!m_pNormalImage) return;
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
}

void CCMenuItemSprite::setEnabled(bool enabled) {
    if (m_bEnabled == enabled) return;
    // The flag must change first, because updateImagesVisibility reads it.
    CCMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Picks the resting look: the disabled image if the item is disabled and has one, otherwise the
// normal image. The selected image is always hidden, so a call during a press ends the pressed
// look.
void CCMenuItemSprite::updateImagesVisibility() {
    bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage) m_pNormalImage->setVisible(!showDisabled);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(showDisabled);
}

// ---- CCMenuItemImage ----

CCMenuItemImage* CCMenuItemImage::create() {
    return make<CCMenuItemImage>([](CCMenuItemImage* item) { return item->init(); });
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage) {
    return create(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage) {
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage, CCObject* target,
                                         SEL_MenuHandler selector) {
    return create(normalImage, selectedImage, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, CCObject* target, SEL_MenuHandler selector) {
    return make<CCMenuItemImage>([&](CCMenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector);
    });
}

// Gives an item with no images, and so no size from them; setNormalSpriteFrame can supply both
// later.
bool CCMenuItemImage::init() { return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr); }

// A null name becomes a null image, which the setters accept as having none for that state.
bool CCMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, CCObject* target, SEL_MenuHandler selector) {
    CCNode* normal = normalImage ? CCSprite::create(normalImage) : nullptr;
    CCNode* selected = selectedImage ? CCSprite::create(selectedImage) : nullptr;
    CCNode* disabled = disabledImage ? CCSprite::create(disabledImage) : nullptr;
    return initWithNormalSprite(normal, selected, disabled, target, selector);
}

// Each call makes a new sprite, so passing the same frame again still replaces the child. A null
// frame removes the image but leaves the item's size as it was.
void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame) {
    setNormalImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame) {
    setSelectedImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame) {
    setDisabledImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

}  // namespace cocos2d
