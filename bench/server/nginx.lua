-- The ceiling's requests: nginx's file of the list page's bytes, asked for with a query as the
-- game asks for the page, so that wrk does the same work for both.
package.path = os.getenv("QUOXLE_BENCH_DIR") .. "/?.lua;" .. package.path
local common = require("common")

request = function()
  return wrk.format("GET", "/page" .. common.suffix())
end
if common.delay() then
  delay = common.delay
end
