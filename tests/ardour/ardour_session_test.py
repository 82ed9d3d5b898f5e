#!/usr/bin/env python3
"""A real host: Ardour's headless session tool (ardour7-lua) on its dummy backend.

Phase one makes a session with both Linux plug-ins on a stereo bus, rolls the transport with
sine waves at the bus input while two tracks record the bus's input and its output, sets
parameters through the host and saves. The recordings must be equal sample for sample.
Phase two, a new ardour7-lua process, reopens the session; the values the plug-ins report
must be those set, restored from the state Ardour saved for them.

usage: ardour_session_test.py ARDOUR_LUA ARDOUR_LIB_DIR PLUGIN_DIR SCRATCH_DIR
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = "quorvel"
# Ardour's first cycle after the transport starts differs between a track fed by a bus and
# one fed by the capture ports, with or without plug-ins; the comparison starts after it.
FIRST_CYCLE = 1024


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_wav(path):
    """Samples of a mono WAV file (32-bit float or 16/24-bit integer), as floats."""
    data = open(path, "rb").read()
    if data[:4] not in (b"RIFF", b"RF64") or data[8:12] != b"WAVE":
        fail(path + " is no WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE:
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, bits = fmt[0], fmt[5]
    if tag == 3 and bits == 32:
        return list(struct.unpack("<%df" % (len(samples) // 4), samples))
    if tag == 1 and bits == 24:
        return [int.from_bytes(samples[i:i + 3], "little", signed=True) / 8388608.0
                for i in range(0, len(samples) - 2, 3)]
    if tag == 1 and bits == 16:
        return [x / 32768.0 for x in struct.unpack("<%dh" % (len(samples) // 2), samples)]
    fail("%s: unexpected sample format %r" % (path, fmt))


def run_lua(lua, env, scratch, script, session_dir):
    prelude = os.path.join(scratch, "run-" + os.path.basename(script))
    with open(prelude, "w") as out:
        out.write("session_dir = %r\nsession_name = %r\n" % (session_dir, SESSION))
        out.write("dofile(%r)\n" % os.path.join(HERE, script))
    result = subprocess.run([lua, prelude], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=180)
    print(result.stdout)
    if result.returncode != 0 or "Error" in result.stdout:
        fail("%s ended with status %d" % (script, result.returncode))
    return result.stdout


def forget_host_copies(path):
    """Besides each plug-in's own state (the VST3 component state, the VST2 parameter dump),
    Ardour keeps copies of the values in its controls and ports. Zeroing the copies lets the
    reopened values come from the plug-ins' state alone."""
    text = open(path).read()

    def zero(block):
        block = re.sub(r'(<Controllable [^>]*\bvalue=")[^"]*"', r'\g<1>0"', block.group(0))
        return re.sub(r'(<Port id="\d+" value=")[^"]*"', r'\g<1>0"', block)

    patched, count = re.subn(r'<Processor [^>]*name="Quorvel".*?</Processor>', zero, text,
                             flags=re.S)
    if count != 2:
        fail("the saved session holds %d Quorvel processors" % count)
    open(path, "w").write(patched)


def main():
    lua, ardour_lib, plugins, scratch = sys.argv[1:5]
    plugins = os.path.realpath(plugins)
    shutil.rmtree(scratch, ignore_errors=True)
    home = os.path.join(scratch, "home")
    config = os.path.join(home, ".config", "ardour7")
    os.makedirs(config)
    with open(os.path.join(config, "config"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                  '    <Option name="hide-dummy-backend" value="0"/>\n'
                  '    <Option name="plugin-path-lxvst" value="%s"/>\n'
                  '    <Option name="plugin-path-vst3" value="%s"/>\n'
                  '  </Config>\n</Ardour>\n' % (plugins, plugins))
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))

    # Ardour's scanners write the cache from which the session tool knows the plug-ins.
    scanner_env = dict(env, LD_LIBRARY_PATH=ardour_lib)
    for scanner, plugin in (("ardour-vst-scanner", "Quorvel2.so"),
                            ("ardour-vst3-scanner", "Quorvel3.vst3")):
        subprocess.run([os.path.join(ardour_lib, scanner), "--force",
                        os.path.join(plugins, plugin)], env=scanner_env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)

    session_dir = os.path.join(scratch, "session")
    run_lua(lua, env, scratch, "record_session.lua", session_dir)

    takes = os.path.join(session_dir, "interchange", "*", "audiofiles")
    for side in "LR":
        bus_in = read_wav(glob.glob(os.path.join(takes, "*Rec 1*%" + side + ".wav"))[0])
        bus_out = read_wav(glob.glob(os.path.join(takes, "*Rec 2*%" + side + ".wav"))[0])
        if len(bus_in) != len(bus_out) or len(bus_in) < 48000:
            fail("recordings of %d and %d frames" % (len(bus_in), len(bus_out)))
        if max(abs(x) for x in bus_in) < 0.01:
            fail("nothing reached the bus")
        differing = sum(1 for a, b in zip(bus_in[FIRST_CYCLE:], bus_out[FIRST_CYCLE:]) if a != b)
        if differing:
            fail("channel %s: %d samples of the bus output differ from its input" % (side, differing))
        print("channel %s: %d frames, output equals input" % (side, len(bus_in) - FIRST_CYCLE))

    forget_host_copies(os.path.join(session_dir, SESSION + ".ardour"))
    report = run_lua(lua, env, scratch, "check_session.lua", session_dir)
    values = {}
    for line in report.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0] == "value":
            values[(parts[1], int(parts[2]))] = float(parts[3])
    expected = {("vst3", 3): -30.0, ("vst3", 8): 0.0, ("vst3", 2): -20.0,
                ("vst2", 2): 0.25, ("vst2", 5): 1.0, ("vst2", 3): 0.625}
    for key, value in expected.items():
        if key not in values or abs(values[key] - value) > 1e-4:
            fail("%s parameter %d reads %s after reopening, not %s"
                 % (key[0], key[1], values.get(key), value))
    print("parameters restored")


if __name__ == "__main__":
    main()
