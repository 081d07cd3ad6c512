-- Shared by the wrk scripts: the seeded data, the client's query suffix, and an optional
-- fixed request rate per connection (QUOXLE_BENCH_DELAY_MS between requests).
local common = {}
common.data = dofile(os.getenv("QUOXLE_BENCH_DATA"))
-- The client puts its running time first, so no two of its requests name the same target.
local calls = 0
function common.suffix()
  calls = calls + 1
  return "?t=" .. string.format("%.3f", calls / 1000) .. "&p=QXDESKTOP1&v=351"
end
local delay_ms = tonumber(os.getenv("QUOXLE_BENCH_DELAY_MS") or "")
function common.delay()
  return delay_ms
end
return common
