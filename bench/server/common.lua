-- Shared by the wrk scripts: the seeded data, the client's query suffix, and an optional
-- fixed request rate per connection (QUOXLE_BENCH_DELAY_MS between requests).
local common = {}
common.data = dofile(os.getenv("QUOXLE_BENCH_DATA"))
common.suffix = "?t=1.5&p=QXDESKTOP1&v=351"
local delay_ms = tonumber(os.getenv("QUOXLE_BENCH_DELAY_MS") or "")
function common.delay()
  return delay_ms
end
return common
