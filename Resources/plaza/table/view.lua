-- What the table looks like: the person's hand along the bottom, the two
-- computer seats left and right, the bottom cards, the plays of this round,
-- the bid, the multiplier, the score and the buttons. Cards are drawn with
-- the engine's nodes only (coloured layers and labels), so the table needs
-- no image files. The view draws a deal; it decides nothing.

local Cards = require "plaza.table.cards"

local View = {}
View.__index = View

local FONT = "Microsoft YaHei"
View.CARD_W, View.CARD_H = 96, 134
View.HAND_STEP = 40          -- horizontal step between the person's cards
View.HAND_Y = 30             -- bottom edge of the person's cards
View.RAISE = 24              -- how far a selected card rises
View.BUTTON_Y = 230
View.BUTTON_STEP = 260
local SMALL = 0.55
View.VIRTUAL_WIDTH = 1366           -- scale of the cards on the table

local WHITE, INK, RED = ccc3(255, 255, 255), ccc3(20, 20, 20), ccc3(200, 30, 30)

local function label(text, size, color)
    local l = CCLabelTTF:create(text, FONT, size)
    if color then l:setColor(color) end
    return l
end

-- A rectangle with notched corners: two crossing layers of one colour.
local function roundedRect(parent, x, y, w, h, color, r)
    local across = CCLayerColor:create(color, w - 2 * r, h)
    across:setPosition(ccp(x + r, y))
    parent:addChild(across)
    local along = CCLayerColor:create(color, w, h - 2 * r)
    along:setPosition(ccp(x, y + r))
    parent:addChild(along)
end

-- One card face (or back, when card is nil); anchored at its bottom-left.
function View.cardNode(card)
    local node = CCNode:create()
    node:setContentSize(CCSize(View.CARD_W, View.CARD_H))
    local w, h = View.CARD_W, View.CARD_H
    roundedRect(node, 0, 0, w, h, ccc4(60, 60, 60, 255), 6)
    if card == nil then
        roundedRect(node, 2, 2, w - 4, h - 4, ccc4(40, 80, 170, 255), 5)
        return node
    end
    roundedRect(node, 2, 2, w - 4, h - 4, ccc4(252, 250, 240, 255), 5)
    local rank, suit, red = Cards.face(card)
    local color = red and RED or INK
    local rankLabel = label(rank, 28, color)
    rankLabel:setAnchorPoint(ccp(0.5, 1))
    rankLabel:setPosition(ccp(22, h - 6))
    node:addChild(rankLabel)
    if suit ~= "" then
        local small = label(suit, 22, color)
        small:setPosition(ccp(22, h - 54))
        node:addChild(small)
        local big = label(suit, 48, color)
        big:setPosition(ccp(w * 0.62, h * 0.36))
        node:addChild(big)
    end
    return node
end

function View.new(seatNames, handlers)
    local self = setmetatable({}, View)
    -- Everything is laid out VIRTUAL_WIDTH wide and scaled to the visible width.
    local size = CCDirector:sharedDirector():getVisibleSize()
    local scale = size.width / View.VIRTUAL_WIDTH
    self.w, self.h = View.VIRTUAL_WIDTH, size.height / scale
    self.handlers = handlers
    self.scene = CCScene:create()
    self.scene:addChild(CCLayerColor:create(ccc4(22, 110, 60, 255)))
    self.root = CCNode:create()
    self.root:setScale(scale)
    self.scene:addChild(self.root)
    self.layer = CCLayer:create()
    self.scene:addChild(self.layer)
    self.layer:registerScriptTouchHandler(function(event, x, y)
        if event == "began" then return self:touchHand(self.root:convertToNodeSpace(ccp(x, y))) end
    end, false, 0, false)
    self.layer:setTouchEnabled(true)

    self.status = self:addLabel("", 24, 24, self.h - 30, ccp(0, 0.5))
    self.score = self:addLabel("", 24, self.w - 24, self.h - 30, ccp(1, 0.5))
    self.message = self:addLabel("", 30, self.w / 2, self.h * 0.55)
    self.seats = {}
    local places = { [1] = { x = self.w - 110, align = 1 }, [2] = { x = 110, align = 0 } }
    for seat, place in pairs(places) do
        self.seats[seat] = {
            name = self:addLabel(seatNames[seat], 24, place.x, self.h * 0.70),
            count = self:addLabel("", 26, place.x, self.h * 0.64, nil, ccc3(255, 230, 120)),
            mark = self:addLabel("", 26, place.x, self.h * 0.58, nil, ccc3(255, 120, 80)),
            playX = place.align == 1 and self.w - 240 or 240,
            playAlign = place.align,
        }
    end
    self.seats[0] = {
        mark = self:addLabel("", 26, 60, View.HAND_Y + View.CARD_H + 60, nil, ccc3(255, 120, 80)),
        playX = self.w / 2, playAlign = 0.5,
    }
    self.handNodes = {}
    self.dynamic = {}        -- nodes redrawn with every change
    self.menu = CCMenu:create()
    self.menu:setPosition(ccp(0, 0))
    self.root:addChild(self.menu, 10)
    self.buttons = {}
    return self
end

function View:addLabel(text, size, x, y, anchor, color)
    local l = label(text, size, color or WHITE)
    if anchor then l:setAnchorPoint(anchor) end
    l:setPosition(ccp(x, y))
    self.root:addChild(l, 5)
    return l
end

-- Buttons in one row, centred: { {caption, onTap}, ... }.
function View:setButtons(list)
    self.menu:removeAllChildren()
    self.buttons = {}
    for i, entry in ipairs(list) do
        local item = CCMenuItemImage:create("plazaui/pic/button.png", "plazaui/pic/button_pressed.png")
        local size = item:getContentSize()
        local caption = label(entry[1], 26)
        caption:setPosition(ccp(size.width / 2, size.height / 2))
        item:addChild(caption)
        item:registerScriptTapHandler(entry[2])
        item:setPosition(ccp(self.w / 2 + (i - (#list + 1) / 2) * View.BUTTON_STEP, View.BUTTON_Y))
        self.menu:addChild(item)
        self.buttons[entry[1]] = { item = item, caption = caption }
    end
    setRedrawThisFrame(true)
end

function View:enableButton(caption, on)
    local button = self.buttons[caption]
    if not button then return end
    button.item:setEnabled(on)
    button.caption:setColor(on and WHITE or ccc3(120, 120, 120))
end

function View:clearDynamic()
    for _, node in ipairs(self.dynamic) do node:removeFromParentAndCleanup(true) end
    self.dynamic = {}
end

-- A row of small cards with its left, centre or right at x (align 0, 0.5, 1).
function View:smallRow(cards, x, y, align, faceDown)
    local step = View.CARD_W * SMALL * 0.45
    local width = (#cards - 1) * step + View.CARD_W * SMALL
    local left = x - width * align
    for i, card in ipairs(cards) do
        local node = View.cardNode(not faceDown and card or nil)
        node:setScale(SMALL)
        node:setAnchorPoint(ccp(0, 0))
        node:setPosition(ccp(left + (i - 1) * step, y))
        self.root:addChild(node, 2)
        self.dynamic[#self.dynamic + 1] = node
    end
end

-- Left edge of card i of n in the person's hand.
function View:handX(i, n)
    local width = (n - 1) * View.HAND_STEP + View.CARD_W
    return self.w / 2 - width / 2 + (i - 1) * View.HAND_STEP
end

function View:showHand(hand, selected)
    for _, node in ipairs(self.handNodes) do node:removeFromParentAndCleanup(true) end
    self.handNodes = {}
    self.hand = hand
    for i, card in ipairs(hand) do
        local node = View.cardNode(card)
        node:setAnchorPoint(ccp(0, 0))
        node:setPosition(ccp(self:handX(i, #hand), View.HAND_Y + (selected[card] and View.RAISE or 0)))
        self.root:addChild(node, 3)
        self.handNodes[i] = node
    end
end

-- The topmost card under the point gets the tap.
function View:touchHand(point)
    local hand = self.hand or {}
    for i = #hand, 1, -1 do
        if self.handNodes[i]:boundingBox():containsPoint(point) then
            self.handlers.onCardTapped(hand[i])
            return true
        end
    end
    return false
end

-- Everything but the person's hand and the buttons, from the deal.
function View:showDeal(deal, seatScores)
    self:clearDynamic()
    local bidText = deal.bid > 0 and (deal.bid .. "分") or "-"
    self.status:setString(string.format("叫分 %s   倍数 ×%d", bidText, deal.multiplier))
    self.score:setString(string.format("积分 %d", seatScores[0]))
    self:smallRow(deal.bottom, self.w / 2, self.h - 100, 0.5, deal.phase == "bidding")
    for seat = 0, 2 do
        local place = self.seats[seat]
        if place.count then place.count:setString(#deal.hands[seat] .. "张") end
        place.mark:setString(deal.landlord == seat and "地主" or "")
        local shown = deal.phase == "bidding" and deal.bids[seat]
        local play = deal.plays[seat]
        local y = seat == 0 and View.HAND_Y + View.CARD_H + 100 or self.h * 0.42
        if shown then
            self:dynamicLabel(shown > 0 and (shown .. "分") or "不叫", place.playX, y + 30)
        elseif play and #play == 0 then
            self:dynamicLabel("不出", place.playX, y + 30)
        elseif play then
            self:smallRow(play, place.playX, y, place.playAlign)
        end
    end
    setRedrawThisFrame(true)
end

function View:dynamicLabel(text, x, y)
    local l = self:addLabel(text, 28, x, y, nil, ccc3(255, 230, 120))
    self.dynamic[#self.dynamic + 1] = l
end

return View
