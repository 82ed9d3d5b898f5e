-- Phase two of the Ardour session test: reopens the saved session and prints the parameter
-- values both plug-ins report, one "kind index value" line each.
-- Arguments (globals set by the driver): session_dir, session_name.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")
backend:set_device_name("Sine Wave")
assert(load_session(session_dir, session_name), "cannot reopen the session")
local bus = Session:route_by_name("Meter Bus")
assert(not bus:isnil(), "the bus is gone")
for n, kind in ipairs({"vst3", "vst2"}) do
  local plugin = bus:nth_plugin(n - 1)
  assert(not plugin:isnil(), "plug-in " .. kind .. " is gone")
  for i = 0, 8 do
    local value = ARDOUR.LuaAPI.get_processor_param(plugin, i, true)
    print(string.format("value %s %d %.6f", kind, i, value))
  end
end
