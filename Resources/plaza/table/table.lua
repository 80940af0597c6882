-- The sample module's Doudizhu table: a person at seat 0 against two computer
-- seats, the rule engine at seat 1 and the search AI at seat 2. One script
-- function, scheduled every frame, moves the game on: it lets the computer
-- seat whose turn it is bid or play (waiting without blocking while the
-- search AI thinks) and leaves the person's turns to the buttons.
--
-- Autoplay (the launch parameter "autoplay": N) puts the rule engine at
-- seat 0 as well, plays N deals with no pause between moves, logs every deal
-- and a summary, and then ends the program.

local BackKey = require "plaza.back_key"
local Cards = require "plaza.table.cards"
local Deal = require "plaza.table.deal"
local Seats = require "plaza.table.seats"
local View = require "plaza.table.view"

local Table = {}
Table.__index = Table

local COMPUTER_DELAY_MS = 800   -- so a person can follow the computer seats
local SEAT_NAMES = { [0] = "你", "电脑 · 规则引擎", "电脑 · 搜索AI" }
local BID_BUTTONS = { "不叫", "1分", "2分", "3分" }

local function new(autoplayDeals, onLeave)
    local self = setmetatable({}, Table)
    self.autoplayDeals = autoplayDeals
    self.onLeave = onLeave
    self.players = { [0] = autoplayDeals and Seats.ruleEngine or "person", Seats.ruleEngine, Seats.searchAI }
    self.totals = { [0] = 0, 0, 0 }
    self.dealsPlayed, self.landlordWins, self.farmerWins = 0, 0, 0
    self.waitUntil = 0
    self.view = View.new(SEAT_NAMES, { onCardTapped = function(card) self:toggleCard(card) end })
    return self
end

function Table:start()
    landAICreateAIObject()
    local director = CCDirector:sharedDirector()
    if director:getRunningScene() then
        director:replaceScene(self.view.scene)
    else
        director:runWithScene(self.view.scene)
    end
    local scheduler = director:getScheduler()
    self.entry = scheduler:scheduleScriptFunc(function() self:tick() end, 0, false)
    self.view.scene:registerScriptHandler(function(event)
        if event == "exit" then self:close() end
    end)
    if self.onLeave and not self.autoplayDeals then
        self:addLeaveButton()
        BackKey.attach(self.view.scene, function()
            log("table: back key, leaving for the lobby")
            self.onLeave()
        end)
    end
    self:newDeal()
end

function Table:close()
    if self.entry then
        CCDirector:sharedDirector():getScheduler():unscheduleScriptEntry(self.entry)
        self.entry = nil
    end
    self.closed = true
end

function Table:addLeaveButton()
    local item = CCMenuItemLabel:create(CCLabelTTF:create("返回大厅", "Microsoft YaHei", 24))
    item:registerScriptTapHandler(function() self.onLeave() end)
    local menu = CCMenu:createWithItem(item)
    menu:setPosition(ccp(self.view.w - 80, self.view.h - 70))
    self.view.root:addChild(menu, 10)
end

function Table:isPerson(seat)
    return self.players[seat] == "person"
end

function Table:newDeal()
    self.deal = Deal.new(self.dealsPlayed % 3)
    log(string.format("table: deal %d, seat %d bids first", self.dealsPlayed + 1, self.deal.firstBidder))
    self:changed()
end

-- The frame step: one computer move when its turn has come.
function Table:tick()
    local deal = self.deal
    if self.thinking or getTickCount() < self.waitUntil then return end
    if deal.phase == "over" then
        if self.autoplayDeals then self:nextAutoplayDeal() end
    elseif not self:isPerson(deal.turn) then
        if deal.phase == "bidding" then
            self:applyBid(deal.turn, Seats.bid(deal, deal.turn))
        else
            self:askComputer(deal.turn)
        end
    end
end

function Table:askComputer(seat)
    local deal, moves = self.deal, self.deal.moves
    self.thinking = true
    self.players[seat](deal, seat, function(cards)
        -- An answer for a deal or a move that is gone is dropped.
        if self.closed or deal ~= self.deal or deal.moves ~= moves then return end
        self.thinking = false
        self:applyPlay(seat, Seats.checked(deal, seat, cards))
    end)
end

function Table:applyBid(seat, value)
    self.deal:makeBid(seat, value)
    log(string.format("table: seat %d bids %d", seat, self.deal.bids[seat]))
    if self.deal.phase == "playing" then
        log(string.format("table: seat %d is the landlord for %d, bottom %s", self.deal.landlord, self.deal.bid,
                          Cards.names(self.deal.bottom)))
    end
    self:changed()
end

function Table:applyPlay(seat, cards)
    local deal = self.deal
    deal:play(seat, cards)
    log(string.format("table: seat %d plays %s", seat, Cards.names(cards)))
    if deal.phase == "over" then self:finishDeal() end
    self:changed()
end

function Table:finishDeal()
    local deal = self.deal
    self.dealsPlayed = self.dealsPlayed + 1
    local landlordWon = deal:landlordWon()
    if landlordWon then
        self.landlordWins = self.landlordWins + 1
    else
        self.farmerWins = self.farmerWins + 1
    end
    local scores = deal:scores()
    for seat = 0, 2 do self.totals[seat] = self.totals[seat] + scores[seat] end
    log(string.format("table: deal %d over after %d moves: %s, landlord seat %d, stake %d x %d",
                      self.dealsPlayed, deal.moves, landlordWon and "landlord wins" or "farmers win",
                      deal.landlord, deal.bid, deal.multiplier))
end

function Table:nextAutoplayDeal()
    if self.dealsPlayed < self.autoplayDeals then return self:newDeal() end
    log(string.format("table: autoplay summary: %d deals played, %d landlord wins, %d farmer wins",
                      self.dealsPlayed, self.landlordWins, self.farmerWins))
    self:close()
    CCDirector:sharedDirector():endToLua()
end

-- After every change: a fresh selection, the drawing, the buttons, and the
-- pause before the next computer move.
function Table:changed()
    self.selected, self.hintIndex = {}, 0
    self.waitUntil = getTickCount() + (self.autoplayDeals and 0 or COMPUTER_DELAY_MS)
    local deal = self.deal
    if self:isPerson(deal.turn) and deal.phase ~= "over" then
        log(string.format("table: seat %d to %s", deal.turn, deal.phase == "bidding" and "bid" or "play"))
    end
    self:redraw()
end

function Table:redraw()
    local deal, view = self.deal, self.view
    view:showDeal(deal, self.totals)
    view:showHand(deal.hands[0], self.selected)
    local personsTurn = self:isPerson(deal.turn)
    if deal.phase == "over" then
        local won = (deal.winner == deal.landlord) == (deal.landlord == 0)
        view.message:setString(string.format("%s  本局 %+d", won and "你赢了！" or "你输了", deal:scores()[0]))
        self:setButtons("over", { { "再来一局", function() self:newDeal() end } })
    elseif personsTurn and deal.phase == "bidding" then
        view.message:setString("请叫分")
        local list = {}
        for value, caption in ipairs(BID_BUTTONS) do
            list[value] = { caption, function() self:applyBid(0, value - 1) end }
        end
        self:setButtons("bidding", list)
        for value = 2, 4 do view:enableButton(BID_BUTTONS[value], value - 1 > deal.bid) end
    elseif personsTurn then
        view.message:setString(deal:leading() and "请出牌" or "")
        self:setButtons("playing", {
            { "不出", function() self:passTurn() end },
            { "提示", function() self:hint() end },
            { "出牌", function() self:playSelection() end },
        })
        view:enableButton("不出", not deal:leading())
        self:updatePlayButton()
    else
        view.message:setString("")
        self:setButtons("waiting", {})
    end
end

function Table:setButtons(mode, list)
    if self.buttonMode == mode and mode ~= "bidding" then return end
    self.buttonMode = mode
    self.view:setButtons(list)
end

function Table:selection()
    local cards = {}
    for _, card in ipairs(self.deal.hands[0]) do
        if self.selected[card] then cards[#cards + 1] = card end
    end
    return cards
end

function Table:updatePlayButton()
    local deal = self.deal
    local ok = deal.phase == "playing" and self:isPerson(deal.turn) and Cards.canPlay(self:selection(), deal:toBeat())
    self.view:enableButton("出牌", ok)
end

function Table:toggleCard(card)
    if self.deal.phase ~= "playing" or not self:isPerson(0) then return end
    self.selected[card] = not self.selected[card] or nil
    self.view:showHand(self.deal.hands[0], self.selected)
    self:updatePlayButton()
    setRedrawThisFrame(true)
end

function Table:playSelection()
    local deal, cards = self.deal, self:selection()
    if deal.turn ~= 0 or not Cards.canPlay(cards, deal:toBeat()) then return end
    self:applyPlay(0, cards)
end

function Table:passTurn()
    if self.deal.turn == 0 and not self.deal:leading() then self:applyPlay(0, {}) end
end

-- Each press selects the next hint; with none the person can only pass.
function Table:hint()
    local deal = self.deal
    local prompts = Cards.prompts(deal.hands[0], deal:toBeat())
    if #prompts == 0 then
        self.view.message:setString("没有大过上家的牌")
        return
    end
    self.hintIndex = self.hintIndex % #prompts + 1
    self.selected = {}
    for _, card in ipairs(prompts[self.hintIndex]) do self.selected[card] = true end
    self.view:showHand(deal.hands[0], self.selected)
    self:updatePlayButton()
    setRedrawThisFrame(true)
end

-- A person's table; onLeave (optional) is called by its "返回大厅" button.
function Table.open(onLeave)
    local t = new(nil, onLeave)
    t:start()
    return t
end

-- All three seats played by the computer for `deals` deals, then the end.
function Table.autoplay(deals)
    log(string.format("table: autoplay of %d deals", deals))
    local t = new(deals)
    t:start()
    return t
end

return Table
