-- The first page of the newest levels of world 1, as the level selection page asks for it.
package.path = os.getenv("QUOXLE_BENCH_DIR") .. "/?.lua;" .. package.path
local common = require("common")
local path = "/level/recent/" .. common.data.players[1] .. "/1/1"

request = function()
  return wrk.format("GET", path .. common.suffix())
end
if common.delay() then
  delay = common.delay
end
