-- The computer seats. A seat asks its player for a move and gets the answer
-- through a callback, at once (rule engine) or on a later frame (search AI,
-- which thinks on its worker thread). While the native function a seat needs
-- is missing, the seat plays the lowest hint instead and says so once in the
-- log. The table checks every answer before applying it (see Seats.checked).

local Cards = require "plaza.table.cards"

local Seats = {}

-- Search AI: level 0 tries every candidate in games finished by the rule
-- engine; the budget is the number of games per question.
local SEARCH_LEVEL = 0
local SEARCH_BUDGET = 120

local reported = {}
local function reportOnce(name, text)
    if reported[name] then return end
    reported[name] = true
    log(text)
end

local function available(name)
    if type(_G[name]) == "function" then return true end
    reportOnce(name, "table: " .. name .. " is not available; computer seats play the lowest hint")
    return false
end

-- Seat numbers as the rule engine sees them from `seat`: 0 itself, 1 the
-- next seat, 2 the previous one.
local function relative(seat, other)
    return (other - seat) % 3
end

-- The lowest legal play: the lowest single when leading, else the first hint.
function Seats.lowestPlay(deal, seat)
    local hand = deal.hands[seat]
    if deal:leading() then return { hand[#hand] } end
    return landGetPrompts(deal.last, #deal.last, hand, #hand)[1] or {}
end

-- Rule-engine key of the lowest single the landlord let pass (111: none).
local function passedSingleKey(deal)
    local card = deal.landlordPassedSingle
    if not card then return 111 end
    if card == Cards.SMALL_JOKER then return 95 end
    if card == Cards.BIG_JOKER then return 111 end
    return math.floor(Cards.toEngine(card) / 256)
end

function Seats.ruleEngine(deal, seat, answer)
    if not available("landAIOutCard") then return answer(Seats.lowestPlay(deal, seat)) end
    local mine = Cards.map(deal.hands[seat], Cards.toEngine)
    local prev = Cards.map(deal.hands[(seat + 2) % 3], Cards.toEngine)
    local nextHand = Cards.map(deal.hands[(seat + 1) % 3], Cards.toEngine)
    local last = Cards.map(deal:toBeat(), Cards.toEngine)
    local lastMover = deal:leading() and 0 or relative(seat, deal.lastSeat)
    local chosen = landAIOutCard(mine, #mine, prev, #prev, nextHand, #nextHand, last, #last,
                                 lastMover, relative(seat, deal.landlord), 0, passedSingleKey(deal))
    answer(Cards.map(chosen, Cards.fromEngine))
end

-- Search-AI index of the lowest single the landlord let pass (14: none).
local function passedSingleMark(deal)
    local card = deal.landlordPassedSingle
    if not card then return 14 end
    if card == Cards.SMALL_JOKER then return 13 end
    if card == Cards.BIG_JOKER then return 14 end
    return math.floor(Cards.toEngine(card) / 256) - 3
end

function Seats.searchAI(deal, seat, answer)
    local h = deal.hands
    local mark = passedSingleMark(deal)
    if deal:leading() then
        if not available("chooseBestOut") then return answer(Seats.lowestPlay(deal, seat)) end
        chooseBestOut(answer, SEARCH_LEVEL, seat, deal.landlord, h[0], #h[0], h[1], #h[1], h[2], #h[2],
                      false, SEARCH_BUDGET, mark)
    else
        if not available("luaChooseBestFollow") then return answer(Seats.lowestPlay(deal, seat)) end
        luaChooseBestFollow(answer, SEARCH_LEVEL, seat, deal.landlord, h[0], #h[0], h[1], #h[1], h[2], #h[2],
                            deal.last, #deal.last, deal.lastSeat, false, SEARCH_BUDGET, mark)
    end
end

-- A computer seat's bid, from the rule engine (0 passes).
function Seats.bid(deal, seat)
    if not available("landAIJiaoPai") then return 0 end
    local E = function(cards) return Cards.map(cards, Cards.toEngine) end
    return landAIJiaoPai(E(deal.hands[seat]), E(deal.bottom), E(deal.hands[(seat + 2) % 3]),
                         E(deal.hands[(seat + 1) % 3]), 0)
end

-- The answer if the card rules accept it, else a pass (or the lowest single
-- when leading), with a log line: a wrong answer never reaches the deal.
function Seats.checked(deal, seat, cards)
    local hand, toBeat = deal.hands[seat], deal:toBeat()
    local legal = type(cards) == "table" and Cards.holds(hand, cards)
    if legal then
        legal = (#cards == 0 and #toBeat > 0) or Cards.canPlay(cards, toBeat)
    end
    if legal then return cards end
    local replacement = #toBeat == 0 and { hand[#hand] } or {}
    log(string.format("table: illegal play from seat %d: %s; %s instead", seat,
                      type(cards) == "table" and Cards.names(cards) or tostring(cards), Cards.names(replacement)))
    return replacement
end

return Seats
