-- One deal of Doudizhu: the hands, the bidding, the landlord, the plays and
-- the score. Plain data and rules, no drawing and no computer decisions, so
-- the table, the computer seats and autoplay all change a deal the same way.
-- Seats are 0, 1, 2 in playing order; seat 0 sits at the bottom of the table.

local Cards = require "plaza.table.cards"

local Deal = {}
Deal.__index = Deal

local function nextSeat(seat) return (seat + 1) % 3 end
Deal.nextSeat = nextSeat

-- Deals with the rule engine's shuffled deck: 17 cards to each seat in turn,
-- the last three are the bottom cards.
function Deal.new(firstBidder)
    local deck = Cards.map(landAIFapai1(), Cards.fromDeckByte)
    local self = setmetatable({}, Deal)
    self.hands = { [0] = {}, {}, {} }
    for i = 1, 51 do
        local hand = self.hands[(i - 1) % 3]
        hand[#hand + 1] = deck[i]
    end
    for seat = 0, 2 do Cards.sort(self.hands[seat]) end
    self.bottom = Cards.sort({ deck[52], deck[53], deck[54] })
    self.phase = "bidding"
    self.firstBidder = firstBidder
    self.turn = firstBidder
    self.bids = {}          -- seat -> its bid (0 is a pass)
    self.bidCount = 0
    self.bid = 0            -- the highest bid so far
    self.multiplier = 1
    self.plays = {}         -- seat -> what it showed last in this round ({} = pass)
    self.last = {}          -- the play to beat
    self.lastSeat = nil     -- who made it
    self.moves = 0
    self.landlordPassedSingle = nil  -- lowest single the landlord let pass since the last lead
    return self
end

-- A bid of 1 to 3 must beat the highest bid; anything else is a pass. A bid
-- of 3 ends the bidding; after three bids the highest bidder is the landlord,
-- and when all three passed the first bidder takes it for 1.
function Deal:makeBid(seat, value)
    assert(self.phase == "bidding" and seat == self.turn)
    if value <= self.bid or value > 3 then value = 0 end
    self.bids[seat] = value
    self.bidCount = self.bidCount + 1
    if value > 0 then
        self.bid, self.bidder = value, seat
    end
    if value == 3 or self.bidCount == 3 then
        self:settleBidding()
    else
        self.turn = nextSeat(seat)
    end
end

function Deal:settleBidding()
    if not self.bidder then
        self.bid, self.bidder = 1, self.firstBidder
    end
    self.landlord = self.bidder
    local hand = self.hands[self.landlord]
    for _, card in ipairs(self.bottom) do hand[#hand + 1] = card end
    Cards.sort(hand)
    self.phase = "playing"
    self.turn = self.landlord
end

-- True when the seat to move starts a new round (nobody beat its last play).
function Deal:leading()
    return self.lastSeat == nil or self.lastSeat == self.turn
end

-- The play the seat to move has to beat ({} when it leads).
function Deal:toBeat()
    if self:leading() then return {} end
    return self.last
end

-- Applies a play (an empty list passes). The caller has checked it.
function Deal:play(seat, cards)
    assert(self.phase == "playing" and seat == self.turn)
    local leading = self:leading()
    if leading then
        self.plays = {}
        self.landlordPassedSingle = nil
    end
    if #cards == 0 then
        self:notePass(seat)
    else
        self.hands[seat] = Cards.remove(self.hands[seat], cards)
        self.last, self.lastSeat = cards, seat
        local kind = Cards.typeOf(cards)
        if kind == Cards.CT_BOMB or kind == Cards.CT_ROCKET then
            self.multiplier = self.multiplier * 2
        end
    end
    self.plays[seat] = cards
    self.moves = self.moves + 1
    if #self.hands[seat] == 0 then
        self.phase = "over"
        self.winner = seat
    else
        self.turn = nextSeat(seat)
    end
end

function Deal:notePass(seat)
    if seat ~= self.landlord or #self.last ~= 1 then return end
    local single = self.last[1]
    local lowest = self.landlordPassedSingle
    if lowest == nil or Cards.logicValue(single) < Cards.logicValue(lowest) then
        self.landlordPassedSingle = single
    end
end

function Deal:landlordWon()
    return self.winner == self.landlord
end

-- Points each seat wins (negative: loses): the landlord wins or pays the
-- stake, bid times multiplier, to each farmer.
function Deal:scores()
    local stake = self.bid * self.multiplier
    local sign = self:landlordWon() and 1 or -1
    local scores = {}
    for seat = 0, 2 do
        scores[seat] = seat == self.landlord and 2 * stake * sign or -stake * sign
    end
    return scores
end

return Deal
