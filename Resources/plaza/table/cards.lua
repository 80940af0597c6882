-- Card numbers of the sample table. The table keeps every card as the card
-- rules' number, suit * 256 + face (A = 1, J = 11, K = 13; jokers are suit 4
-- with face 1 and 2), because the card rules and the search AI take that form.
-- The rule engine takes (rank << 8) | suit (A = 14, 2 = 15, jokers rank 15
-- with suit 5 and 6) and answers one byte per card (suit << 4 | rank), and its
-- deal is a deck byte (suit << 4 | face, jokers 0x4E and 0x4F): the
-- conversions live here and nowhere else.

local Cards = {}

Cards.SMALL_JOKER = 0x0401
Cards.BIG_JOKER = 0x0402

-- Play types of the card rules.
Cards.CT_ERROR = 0
Cards.CT_NONE = 1
Cards.CT_SINGLE = 2
Cards.CT_BOMB = 15
Cards.CT_ROCKET = 16

local function suitOf(card) return math.floor(card / 256) end
local function faceOf(card) return card % 256 end

-- Ordering value: 3..K as themselves, A 14, 2 16, jokers 18 and 19.
function Cards.logicValue(card)
    local face = faceOf(card)
    if suitOf(card) == 4 then return 17 + face end
    if face == 1 then return 14 end
    if face == 2 then return 16 end
    return face
end

-- High cards first, as a hand is shown; suit breaks ties.
function Cards.sort(cards)
    table.sort(cards, function(a, b)
        local va, vb = Cards.logicValue(a), Cards.logicValue(b)
        if va ~= vb then return va > vb end
        return a > b
    end)
    return cards
end

function Cards.toEngine(card)
    if card == Cards.SMALL_JOKER then return 0x0F05 end
    if card == Cards.BIG_JOKER then return 0x0F06 end
    local face = faceOf(card)
    local rank = (face == 1 and 14) or (face == 2 and 15) or face
    return rank * 256 + suitOf(card)
end

function Cards.fromEngine(byte)
    local high, rank = math.floor(byte / 16), byte % 16
    if high == 5 then return Cards.SMALL_JOKER end
    if high == 6 then return Cards.BIG_JOKER end
    local face = (rank == 14 and 1) or (rank == 15 and 2) or rank
    return high * 256 + face
end

function Cards.fromDeckByte(byte)
    if byte == 0x4E then return Cards.SMALL_JOKER end
    if byte == 0x4F then return Cards.BIG_JOKER end
    return math.floor(byte / 16) * 256 + byte % 16
end

function Cards.map(cards, convert)
    local out = {}
    for i, card in ipairs(cards) do out[i] = convert(card) end
    return out
end

-- True when every card of `play` is a distinct card of `hand`.
function Cards.holds(hand, play)
    local left = {}
    for _, card in ipairs(hand) do left[card] = true end
    for _, card in ipairs(play) do
        if not left[card] then return false end
        left[card] = nil
    end
    return true
end

function Cards.remove(hand, play)
    local gone = {}
    for _, card in ipairs(play) do gone[card] = true end
    local kept = {}
    for _, card in ipairs(hand) do
        if not gone[card] then kept[#kept + 1] = card end
    end
    return kept
end

function Cards.typeOf(play)
    return landGetCardsType(play, #play)
end

-- True when `play` may follow `last` (nil or empty when leading).
function Cards.canPlay(play, last)
    if #play == 0 then return false end
    if last == nil or #last == 0 then
        local kind = Cards.typeOf(play)
        return kind ~= Cards.CT_ERROR and kind ~= Cards.CT_NONE
    end
    return landCompareCards(last, #last, play, #play) == 2
end

-- The hints against `last`: the card rules' prompts; when leading they list
-- only bombs, so the lowest single comes first.
function Cards.prompts(hand, last)
    last = last or {}
    local prompts = landGetPrompts(last, #last, hand, #hand)
    if #last == 0 and #hand > 0 then
        table.insert(prompts, 1, { hand[#hand] })
    end
    return prompts
end

local FACES = { "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K" }
local SUITS = { [0] = "♦", "♣", "♥", "♠" }

-- Text for the log: "10♥", "K♠", "小王".
function Cards.name(card)
    if card == Cards.SMALL_JOKER then return "小王" end
    if card == Cards.BIG_JOKER then return "大王" end
    local face, suit = FACES[faceOf(card)], SUITS[suitOf(card)]
    if not face or not suit then return "#" .. tostring(card) end
    return face .. suit
end

function Cards.names(cards)
    if #cards == 0 then return "pass" end
    return table.concat(Cards.map(cards, Cards.name), " ")
end

-- What a card face shows: rank text, suit text and whether it is red.
function Cards.face(card)
    if card == Cards.SMALL_JOKER then return "小\n王", "", false end
    if card == Cards.BIG_JOKER then return "大\n王", "", true end
    local suit = suitOf(card)
    return FACES[faceOf(card)], SUITS[suit], suit == 0 or suit == 2
end

return Cards
