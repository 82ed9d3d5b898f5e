/*
 * Plays the VST2 host for the tests. It loads the plug-in's entry point, hands it the static
 * Callback, drives the effect through its dispatcher and records each call the plug-in makes back.
 * Callback reaches the host object through the static active pointer, so only one TestHost should
 * live at a time. With probeLock set, each change notification starts a probe thread that reads a
 * parameter, and the notification counts in callsUnderLock if that read stalls. Probe threads are
 * joined before the effect is closed, so none of them calls into a closed effect.
 */
#include "TestHost.h"
#include "tests/support/BuiltPath.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

// Set by the newest constructor and cleared by the destructor; while it is null, Callback answers
// 0 and records nothing.
TestHost* TestHost::active = nullptr;

const PluginLibrary& Quorvel2Library() {
    static PluginLibrary library(BuiltPath("QUORVEL2_LIBRARY", QUORVEL2_LIBRARY));
    return library;
}

TestHost::TestHost(const PluginLibrary& library) : library(library) {
    active = this;
}

TestHost::~TestHost() {
    JoinProbes();
    Close();
    active = nullptr;
}

AEffect* TestHost::Create(const char* entryName) {
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(library.Symbol(entryName));
    // A missing symbol gives a null effect rather than a call through a null pointer, which lets
    // tests assert on Create's result.
    effect = entry ? entry(&TestHost::Callback) : nullptr;
    return effect;
}

void TestHost::Start(float sampleRate, int blockSize) {
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(effSetBlockSize, 0, blockSize);
    Dispatch(effMainsChanged, 0, 1);
}

VstIntPtr TestHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string TestHost::Text(VstInt32 opcode, VstInt32 index) {
    // Zeroed first, so an opcode that writes nothing reads back as an empty string.
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    return text;
}

void TestHost::Close() {
    JoinProbes();
    if (effect) {
        Dispatch(effClose);
        effect = nullptr;
    }
}

int TestHost::CallCount(VstInt32 opcode) const {
    int count = 0;
    for (const HostCall& call : calls) {
        // Adds the comparison's bool, 1 for each recorded call with this opcode.
        count += call.opcode == opcode;
    }
    return count;
}

VstIntPtr TestHost::Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) {
    if (!active) {
        return 0;
    }
    active->calls.push_back({opcode, index, value, opt});
    const bool tellsOfAChange = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
                                opcode == audioMasterEndEdit || opcode == audioMasterUpdateDisplay;
    // Only Automate, BeginEdit, EndEdit and UpdateDisplay are probed, since these tell the host of
    // a change.
    if (tellsOfAChange && active->probeLock) {
        active->ProbeLock();
    }
    return active->Answer(opcode, ptr);
}

void TestHost::ProbeLock() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    AEffect* probed = effect;
    probes.emplace_back([probed, done] {
        probed->getParameter(probed, 0);
        *done = true;
    });
    // If the plug-in calls back while holding the lock that getParameter needs, the probe cannot
    // finish, and after two seconds the call counts as made under the lock. The thread is kept and
    // joined later rather than detached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!*done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!*done) {
        ++callsUnderLock;
    }
}

void TestHost::JoinProbes() {
    for (std::thread& probe : probes) {
        probe.join();
    }
    probes.clear();
}

VstIntPtr TestHost::Answer(VstInt32 opcode, void* ptr) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        // Tests turn timeAvailable off to make the plug-in run without transport information.
        return timeAvailable ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
    case audioMasterProcessEvents:
        TakeEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case audioMasterGetProductString:
        // Copies at most 63 characters into the plug-in's buffer.
        std::strncpy(static_cast<char*>(ptr), productString.c_str(), 63);
        return 1;
    case audioMasterGetVendorVersion:
        return vendorVersion;
    default:
        return 0;
    }
}

void TestHost::TakeEvents(const VstEvents* events) {
    for (int i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (event->type == kVstMidiType) {
            midiEvents.push_back(*reinterpret_cast<const VstMidiEvent*>(event));
        } else if (event->type == kVstSysExType) {
            auto sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
            sysexDumps.emplace_back(sysex->sysexDump, sysex->dumpBytes);
        }
    }
}
