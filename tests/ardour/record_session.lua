-- Phase one of the Ardour session test, run by ardour7-lua. Makes a session on the dummy
-- backend's sine inputs with a stereo bus carrying Quorvel (VST2) and Quorvel (VST3), and two
-- tracks recording the bus's input and its output while the transport rolls. Then sets
-- parameters of both plug-ins through the host and saves.
-- Arguments (globals set by the driver): session_dir, session_name.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")
backend:set_device_name("Sine Wave")
assert(create_session(session_dir, session_name, 48000), "cannot create the session")

local flags = ARDOUR.PresentationInfo.Flag
local order = ARDOUR.PresentationInfo.max_order
local bus = Session:new_audio_route(2, 2, nil, 1, "Meter Bus", flags.AudioBus, order):front()
local tracks = Session:new_audio_track(2, 2, nil, 2, "Rec", order, ARDOUR.TrackMode.Normal, true)
local bus_in, bus_out
for t in tracks:iter() do
  if bus_in == nil then bus_in = t else bus_out = t end
end

-- New routes are connected automatically a moment after they are made; the test wires them.
ARDOUR.LuaAPI.usleep(200000)
for _, route in ipairs({bus, bus_in, bus_out}) do
  route:input():disconnect_all(nil)
end
for c = 0, 1 do
  local capture = "system:capture_" .. (c + 1)
  assert(bus:input():audio(c):connect(capture) == 0)
  assert(bus_in:input():audio(c):connect(capture) == 0)
  assert(bus_out:input():audio(c):connect(bus:output():audio(c):name()) == 0)
end

-- VST3 first in the chain, VST2 after it.
for _, kind in ipairs({ARDOUR.PluginType.LXVST, ARDOUR.PluginType.VST3}) do
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Quorvel", kind, "")
  assert(not plugin:isnil(), "Ardour does not know Quorvel of type " .. tostring(kind))
  assert(bus:add_processor_by_index(plugin, 0, nil, true) == 0, "cannot insert Quorvel")
end

for _, track in ipairs({bus_in, bus_out}) do
  track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
end
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1500000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
assert(Session:transport_sample() > 48000, "the transport did not roll")

-- Parameters through the host: the VST3 plug-in takes plain values, the VST2 one normalised.
local vst3 = bus:nth_plugin(0)
local vst2 = bus:nth_plugin(1)
assert(ARDOUR.LuaAPI.set_processor_param(vst3, 3, -30.0))  -- Middle Lufs Target
assert(ARDOUR.LuaAPI.set_processor_param(vst3, 8, 0.0))    -- Split by 24dB: no
assert(ARDOUR.LuaAPI.set_processor_param(vst2, 2, 0.25))   -- Low Lufs Target -35
assert(ARDOUR.LuaAPI.set_processor_param(vst2, 5, 1.0))    -- Target: momentary
ARDOUR.LuaAPI.usleep(200000)
Session:save_state("", false, false, false, false, false)
print("saved")
