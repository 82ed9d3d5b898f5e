#pragma once

// The test hosts of the window tests: the probe plug-ins (and the deliverables) opened through
// their entry points, with what a test checks of them, and the windowless host's picture
// that a window must show.
#include "ProbeEditor.h"

#include "../vst2/TestHost.h"
#include "../vst3/HostObjects.h"
#include "../vst3/LoadedModule.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a test needs of a plug-in kind: opening and closing its editor the host's way, the
// values and edit gestures the host saw, and host calls made while the plug-in held its lock.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // parent: the host's window (an HWND, or an X11 window id in the pointer).
    virtual bool Open(void* parent) = 0;
    virtual void Close() = 0;
    // The host lets go of the plug-in itself, with the editor still open.
    virtual void Destroy() = 0;
    virtual double Value(int param) = 0;
    // "B0 P0 E0": begin, perform and end of edits, in order.
    virtual std::string Gestures() = 0;
    virtual void ForgetGestures() = 0;
    virtual int CallsUnderLock() = 0;
    // The host's idle call (VST2 effEditIdle); nothing for VST3.
    virtual void Idle() {}
};

class Vst2Editor : public EditorHost {
public:
    explicit Vst2Editor(const PluginLibrary& library);
    ~Vst2Editor() override { host.Close(); }
    bool Ready() const { return host.effect != nullptr; }
    bool Open(void* parent) override { return host.Dispatch(effEditOpen, 0, 0, parent) == 1; }
    void Close() override { host.Dispatch(effEditClose); }
    void Destroy() override { host.Close(); }
    double Value(int param) override { return host.effect->getParameter(host.effect, param); }
    std::string Gestures() override;
    void ForgetGestures() override { host.calls.clear(); }
    int CallsUnderLock() override;
    void Idle() override {
        if (host.effect != nullptr) {
            host.Dispatch(effEditIdle);
        }
    }

    TestHost host;
};

class Vst3Editor : public EditorHost {
public:
    // platformType: what attached is told; frame: the host's frame (the test's own when null).
    Vst3Editor(const char* path, const char* platformType, vst3::IPlugFrame* frame);
    ~Vst3Editor() override;
    void Destroy() override;
    bool Ready() const { return controller != nullptr; }
    bool Open(void* parent) override;
    void Close() override;
    double Value(int param) override;
    std::string Gestures() override;
    void ForgetGestures() override { handler.calls.clear(); }
    int CallsUnderLock() override;

    LoadedModule module;
    vst3::IPluginFactory* factory = nullptr;
    vst3::IComponent* component = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IPlugView* view = nullptr;
    HostApplication application{u"Probe host"};
    ComponentHandler handler;
    PlugFrame ownFrame;
    vst3::IPlugFrame* frame;
    const char* platformType;
};

// Every end follows a begin of the same parameter, and nothing stays open.
bool Balanced(const std::string& gestures);
// The parameter rose from before in one edit with its values, and every edit ended.
void ExpectOneEditRaising(EditorHost& host, int param, double before);

// "vst2" and "vst3" are the probe plug-ins; "Quorvel2" and "Quorvel3" the deliverables.
std::unique_ptr<EditorHost> MakeHost(const std::string& kind, const char* platformType,
                                     vst3::IPlugFrame* frame = nullptr);

// The windowless host's picture of the probe editor with the given normalised values, as
// 0xRRGGBB; module: where its images are (the test program).
std::vector<uint32_t> OfflinePicture(const double (&values)[ProbeParamCount], void* module);
// Pixels whose colours differ by more than 2 in a channel.
int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// Saves a 630x500 picture in the build folder.
void SaveScreenshot(const std::vector<uint32_t>& pixels, const char* name);
