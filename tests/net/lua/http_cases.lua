-- Script-side cases of CCHTTPRequest and HttpDownloadNode, run on the real
-- Lua state by http_lua_test.cpp. start(base) starts every request and
-- download case, unzipSpellings the unzip-only ones; the test ticks the
-- scheduler until `pending` is 0 and then reads `failures`.
failures = {}
pending = 0

local function check(name, ok, detail)
  if not ok then failures[#failures + 1] = name .. ": " .. tostring(detail) end
end

local function expectRequest(name, path, method, configure, verify)
  pending = pending + 1
  local request
  request = CCHTTPRequest:createWithUrlLua(function(event)
    check(name .. " request", event.request == request, "another object")
    local ok, err = pcall(verify, event.name, event.request)
    check(name, ok, err)
    pending = pending - 1
  end, base .. path, method)
  configure(request)
  check(name .. " start", request:start(), "not started")
  return request
end

local requestCases = {
  {"get", "/data?size=1000", kCCHTTPRequestMethodGET, function() end, function(name, r)
    assert(name == "completed", name)
    assert(r:getResponseStatusCode() == 200)
    local data = r:getResponseDataLua()
    assert(#data == 1000 and r:getResponseDataLength() == 1000)
    assert(data:byte(1) == 0 and data:byte(2) == 7, "pattern")
    assert(r:getResponseString() == "", "text stops at the first zero byte")
    assert(r:getState() == kCCHTTPRequestStateCompleted)
  end},
  {"post fields", "/echo", kCCHTTPRequestMethodPOST, function(r)
    r:addPOSTValue("b", "2")
    r:addPOSTValue("a", "x y")
    r:addRequestHeader("X-From: lua")
  end, function(name, r)
    assert(name == "completed")
    local body = r:getResponseString()
    assert(body:find('"body": "a=x%20y&b=2&"', 1, true), body)
    assert(body:find('"X-From": "lua"', 1, true), body)
  end},
  {"form", "/echo", kCCHTTPRequestMethodPOST, function(r)
    r:addFormContents("k", "v")
  end, function(name, r)
    assert(r:getResponseString():find("multipart/form-data", 1, true))
  end},
  {"cookies", "/setcookie?lua=1", kCCHTTPRequestMethodGET, function(r)
    r:setCookieString("x=y")
  end, function(name, r)
    assert(r:getCookieString():find("\tlua\t1\n", 1, true), r:getCookieString())
    assert(r:getResponseHeadersString():find("Set-Cookie: lua=1", 1, true))
  end},
  {"404", "/status?code=404", kCCHTTPRequestMethodGET, function() end, function(name, r)
    assert(name == "completed" and r:getResponseStatusCode() == 404)
    assert(r:getResponseString() == "status 404 body")
  end},
  {"gzip", "/gzip?size=3000", kCCHTTPRequestMethodGET, function(r)
    r:setAcceptEncoding(kCCHTTPRequestAcceptEncodingGzip)
  end, function(name, r)
    assert(#r:getResponseDataLua() == 3000)
  end},
  {"time-out", "/drip?size=50&ms=300", kCCHTTPRequestMethodGET, function(r)
    r:setTimeout(1)
  end, function(name, r)
    assert(name == "failed", name)
    assert(r:getErrorCode() == 28 and r:getErrorMessage() ~= "")
  end},
  {"save", "/data?size=77", kCCHTTPRequestMethodGET, function() end, function(name, r)
    local written = r:saveResponseData(scratch .. "/saved.bin")
    assert(type(written) == "userdata", type(written))
  end},
  {"url", "/empty", kCCHTTPRequestMethodGET, function(r)
    assert(r:getRequestUrl() == base .. "/empty")
  end, function(name, r)
    assert(name == "completed" and r:getResponseDataLua() == "")
  end},
}

function start()
  for _, c in ipairs(requestCases) do expectRequest(c[1], c[2], c[3], c[4], c[5]) end

  -- Cancelled while the peer drips: the listener hears "cancelled" (the
  -- worker may already have ended the transfer Failed with error 42).
  local cancelled = expectRequest("cancel", "/drip?size=100&ms=20", kCCHTTPRequestMethodGET,
    function() end, function(name, r)
      assert(name == "cancelled", name)
      assert(r:getState() == kCCHTTPRequestStateCancelled or r:getErrorCode() == 42, r:getState())
    end)
  cancelled:cancel()

  -- Deleted by the script: cancelled, and the listener is never called.
  local deleted = CCHTTPRequest:createWithUrlLua(function()
    check("deleted", false, "listener called after delete")
  end, base .. "/drip?size=100&ms=20")
  deleted:start()
  deleted:delete()

  -- A download into memory, with every event in order.
  pending = pending + 1
  local events = {}
  local node = HttpDownloadNode:createLua(base .. "/data?size=5000", function(event, value)
    events[#events + 1] = {event, value}
    if event == "succeeded" or event == "failed" then
      local ok, err = pcall(function()
        assert(events[1][1] == "size" and events[1][2] == 5000)
        assert(event == "succeeded", value)
        assert(#value == 5000 and value:byte(1) == 0)
        for i = 2, #events - 1 do assert(events[i][1] == "progress") end
      end)
      check("download to memory", ok, err)
      pending = pending - 1
    end
  end)
  addToScene(node)

  -- -1 asks for the size the server announces; a failed check names it.
  pending = pending + 1
  addToScene(HttpDownloadNode:createLua(base .. "/data?size=3000", function(event, value)
    if event == "failed" or event == "succeeded" then
      check("size from server", event == "failed" and value:find("^Check error: MD5 mismatch"), value)
      pending = pending - 1
    end
  end, scratch .. "/sized.bin", -1, "00000000000000000000000000000000"))

  -- Stopped by the script: no further call.
  local stopped, hasStopped
  stopped = HttpDownloadNode:createLua(base .. "/drip?size=100&ms=20", function(event)
    check("stopped", not hasStopped, "event after stop: " .. event)
    if event == "progress" then
      hasStopped = true
      stopped:stop()
    end
  end, scratch .. "/stopped.bin")
  addToScene(stopped)
end

-- Unzip-only downloads of an archive naming one file twice, "x.txt" (large)
-- and then "./x.txt" (small): every extraction leaves the last entry.
function unzipSpellings(archive, target)
  for run = 1, 5 do
    pending = pending + 1
    local folder = target .. "/spelling" .. run
    addToScene(HttpDownloadNode:createLua("", function(event)
      if event == "succeeded" or event == "failed" then
        local file = io.open(folder .. "/x.txt", "rb")
        local content = file and file:read("*a")
        if file then file:close() end
        check("spelling " .. run, event == "succeeded" and content == "the last spelling wins\n",
              event .. ", " .. tostring(content and #content) .. " bytes")
        pending = pending - 1
      end
    end, archive, 0, "", folder))
  end
end

-- A script that reads a request's results many times a frame while a large
-- body arrives: every answer is the part received so far (a prefix of the
-- final body, at least as long as the length read just before it), and the
-- request still ends with the whole body. partialReads counts the reads that
-- saw a body still growing.
partialReads = 0

function readWhileRunning(size, readsPerFrame, query)
  pending = pending + 1
  local period = {}
  for i = 0, 250 do period[#period + 1] = string.char((i * 7 + 1) % 251) end
  local expected = string.rep(table.concat(period), math.ceil(size / 251)):sub(1, size)
  local firstZero = expected:find("\0", 1, true) - 1
  local scheduler = CCDirector:sharedDirector():getScheduler()
  local request, entry
  local lastLength = 0

  local function readOnce()
    local length = request:getResponseDataLength()
    local data = request:getResponseDataLua()
    local text = request:getResponseString()
    local headers = request:getResponseHeadersString()
    local status = request:getResponseStatusCode()
    assert(length >= lastLength, "length went back from " .. lastLength .. " to " .. length)
    assert(#data >= length and #data <= size, #data .. " bytes after a length of " .. length)
    assert(data:sub(-64) == expected:sub(math.max(1, #data - 63), #data), "not a prefix at " .. #data)
    assert(text == expected:sub(1, #text) and #text <= firstZero, "text of " .. #text .. " bytes")
    assert(#text == firstZero or #text >= #data, "text stopped early at " .. #text)
    assert(headers == "" or headers:find("^HTTP/1%.1 200"), headers)
    assert(status == 0 or status == 200, status)
    lastLength = #data
    if #data > 0 and #data < size then partialReads = partialReads + 1 end
  end

  request = CCHTTPRequest:createWithUrlLua(function(event)
    scheduler:unscheduleScriptEntry(entry)
    local ok, err = pcall(function()
      assert(event.name == "completed", event.name)
      assert(request:getResponseStatusCode() == 200, request:getResponseStatusCode())
      assert(request:getResponseDataLength() == size, request:getResponseDataLength())
      assert(request:getResponseDataLua() == expected, "the final body differs")
      assert(request:getResponseString() == expected:sub(1, firstZero))
    end)
    check("read while running", ok, err)
    pending = pending - 1
  end, base .. "/data?seed=1&size=" .. size .. (query or ""))

  entry = scheduler:scheduleScriptFunc(function()
    for _ = 1, readsPerFrame do
      if request:getState() ~= kCCHTTPRequestStateInProgress then return end
      local ok, err = pcall(readOnce)
      if not ok then
        check("read while running", false, err)
        request:cancel()
        return
      end
    end
  end, 0, false)
  request:start()
end
