-- A day of players: mostly list pages and downloads, some ratings, published solutions and
-- new levels. Every request is one the service accepts (answers 200).
package.path = os.getenv("QUOXLE_BENCH_DIR") .. "/?.lua;" .. package.path
local common = require("common")
local data = common.data
local suffix = common.suffix
local form = { ["Content-Type"] = "application/x-www-form-urlencoded" }
local lists = { "recent", "top", "user" }
-- Up to this many wrk threads get pairs of their own to rate.
local max_threads = 16
local thread_count = 0

function setup(thread)
  thread:set("id", thread_count)
  thread_count = thread_count + 1
end

-- QUOXLE_BENCH_RUN numbers the runs on one store, so that no run rates a pair again.
function init(args)
  math.randomseed(id * 7919 + 17)
  counter = tonumber(os.getenv("QUOXLE_BENCH_RUN") or "0") * 1000000
end

-- Levels of many creators and shapes: the service answers a creator's identical level posted
-- again with the stored one, which is no insert.
local function new_level()
  local rows = math.random(3, 11)
  local a, b = math.random(0, 4), math.random(0, 4)
  local goal = a .. b .. string.rep(".", rows * 3 - 2)
  local start = "." .. a .. b .. string.rep(".", rows * 3 - 3)
  local creator = data.players[math.random(#data.players)]
  local json = '{"WI":1,"NR":' .. rows .. ',"NC":3,"GM":"' .. goal .. '","SM":"' .. start
    .. '","S":"R0R0","CI":"' .. creator .. '","CN":"Creator"}'
  json = json:gsub("[^%w]", function(c) return string.format("%%%02X", string.byte(c)) end)
  return wrk.format("POST", "/level" .. suffix(), form, "json=" .. json)
end

-- Each (player, level) pair is rated once: thread t takes pairs t, t + 16, t + 32, ...
local function rating()
  local k = id + max_threads * counter
  counter = counter + 1
  local players = #data.players
  local player = data.players[k % players + 1]
  local level = math.floor(k / players) % data.last_level + 1
  return wrk.format("POST", "/level/rate" .. suffix(), form,
    "number=" .. level .. "&userId=" .. player .. "&rating=4%2C50")
end

local function solution()
  local level = math.random(data.last_level)
  local player = data.players[math.random(#data.players)]
  return wrk.format("POST", "/level/solution" .. suffix(), form,
    "number=" .. level .. "&userId=" .. player .. "&userName=Bench&solution=U1D1L0")
end

request = function()
  local r = math.random(100)
  local player = data.players[math.random(#data.players)]
  if r <= 55 then
    local list = lists[math.random(#lists)]
    local world = math.random(3)
    return wrk.format("GET", "/level/" .. list .. "/" .. player .. "/" .. world .. "/"
      .. math.random(3) .. suffix())
  elseif r <= 60 then
    local a, b = math.random(data.last_level), math.random(data.last_level)
    return wrk.format("GET", "/level/my/[" .. a .. "," .. b .. "]/" .. math.random(3) .. "/1"
      .. suffix())
  elseif r <= 85 then
    return wrk.format("GET", "/level/get/" .. math.random(data.last_level) .. suffix())
  elseif r <= 92 then
    return rating()
  elseif r <= 97 then
    return solution()
  else
    return new_level()
  end
end

if common.delay() then
  delay = common.delay
end
