/*
 * Implements the test hosts. Vst2Editor drives a VST2 plug-in through TestHost, while Vst3Editor
 * loads a VST3 module, creates its first class and connects the host objects. Both reduce the edit
 * calls they saw to a "B/P/E" string that Balanced and ExpectOneEditRaising check. MakeHost
 * chooses the host by name and returns null when the plug-in did not load. OfflinePicture draws
 * the probe editor without a window as 0xRRGGBB pixels, which DifferentPixels compares and
 * SaveScreenshot writes as a PNG.
 */
#include "ProbeHosts.h"

#include "framework/offline/IEffectOffline.h"
#include "graphics/offline/IGraphicsOffline.h"
#include "raster/RasterBitmap.h"
#include "raster/RasterPngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vst3;

// The host starts at 48 kHz with 512-sample blocks, and probeLock is set only once an effect
// exists and has started.
Vst2Editor::Vst2Editor(const PluginLibrary& library) : host(library) {
    host.Create();
    if (host.effect != nullptr) {
        host.Start(48000.0f, 512);
        host.probeLock = true;
    }
}

std::string Vst2Editor::Gestures() {
    std::string text;
    for (const HostCall& call : host.calls) {
        // Begin, automate and end opcodes become B, P and E; all other host calls are skipped.
        const char* kind = call.opcode == audioMasterBeginEdit  ? "B"
                           : call.opcode == audioMasterAutomate ? "P"
                           : call.opcode == audioMasterEndEdit  ? "E"
                                                                : nullptr;
        if (kind != nullptr) {
            // For example, begin, automate and end on parameter 1 give "B1 P1 E1".
            text += (text.empty() ? "" : " ") + std::string(kind) + std::to_string(call.index);
        }
    }
    return text;
}

int Vst2Editor::CallsUnderLock() {
    // The probes are joined before the count is read, so the count includes every probe that ran.
    host.JoinProbes();
    return host.callsUnderLock;
}

Vst3Editor::Vst3Editor(const char* path, const char* platformType, IPlugFrame* hostFrame)
    : frame(hostFrame != nullptr ? hostFrame : &ownFrame), platformType(platformType) {
    // Any failure returns early with controller still null, so Ready reports false.
    if (!module.Open(path) || (factory = module.Factory()) == nullptr) {
        return;
    }
    PClassInfo info{};
    void* created = nullptr;
    if (factory->getClassInfo(0, &info) != kResultOk ||
        factory->createInstance(info.cid, IComponent::iid.Bytes(), &created) != kResultOk) {
        return;
    }
    component = static_cast<IComponent*>(created);
    void* found = nullptr;
    // The controller comes from the component itself through queryInterface, not from a second
    // class of the factory.
    component->queryInterface(IEditController::iid.Bytes(), &found);
    controller = static_cast<IEditController*>(found);
    component->initialize(&application);
    controller->setComponentHandler(&handler);
    // The probe captures this, so the handler's probes must be joined before the object goes away,
    // which the destructor does after Destroy.
    handler.lockProbe = [this] {
        MemoryStream stream;
        controller->getState(&stream); // takes the plug-in's lock
    };
}

// The plug-in objects are released first, then the probes are joined, and the factory is released
// last.
Vst3Editor::~Vst3Editor() {
    Destroy();
    handler.JoinProbes();
    if (factory != nullptr) {
        factory->release();
    }
}

void Vst3Editor::Destroy() {
    if (component != nullptr) {
        component->terminate();
    }
    if (view != nullptr) {
        view->release();
    }
    if (component != nullptr) {
        controller->release();
        component->release();
    }
    // Clearing the pointers makes a second call, from a test and then from the destructor, do
    // nothing.
    view = nullptr;
    controller = nullptr;
    component = nullptr;
}

// The view is created once and reused by later Open calls; Close does not release it.
bool Vst3Editor::Open(void* parent) {
    if (view == nullptr) {
        view = controller->createView("editor");
    }
    if (view == nullptr || view->isPlatformTypeSupported(platformType) != kResultTrue) {
        return false;
    }
    ViewRect size{};
    // Only a 630 x 500 editor is accepted, the size of the offline probe picture.
    if (view->getSize(&size) != kResultOk || size.right != 630 || size.bottom != 500) {
        return false;
    }
    view->setFrame(frame);
    return view->attached(parent, platformType) == kResultOk;
}

void Vst3Editor::Close() {
    if (view != nullptr) {
        view->removed();
        view->setFrame(nullptr);
    }
}

double Vst3Editor::Value(int param) {
    return controller->getParamNormalized(static_cast<ParamID>(param));
}

std::string Vst3Editor::Gestures() {
    std::string text;
    for (const std::string& call : handler.calls) {
        // Each handler call begins with its kind and then the id, e.g. "begin 2" gives "B2";
        // without a second space the whole remainder is the id.
        const size_t space = call.find(' ');
        const std::string kind = call.substr(0, space);
        const std::string rest = call.substr(space + 1);
        const std::string id = rest.substr(0, rest.find(' '));
        const char* letter = kind == "begin"     ? "B"
                             : kind == "perform" ? "P"
                             : kind == "end"     ? "E"
                                                 : nullptr;
        if (letter != nullptr) {
            text += (text.empty() ? "" : " ") + std::string(letter) + id;
        }
    }
    return text;
}

int Vst3Editor::CallsUnderLock() {
    handler.JoinProbes();
    return handler.callsUnderLock;
}

// Keeps a stack of open parameter ids: B pushes, E must match the top and pops, and P must match
// the top. For example, "B0 P0 E0" passes, "B0 E1" fails and "B0 P0" fails because an edit stays
// open.
bool Balanced(const std::string& gestures) {
    std::vector<std::string> open;
    size_t at = 0;
    while (at < gestures.size()) {
        size_t end = gestures.find(' ', at);
        if (end == std::string::npos) {
            end = gestures.size();
        }
        const std::string g = gestures.substr(at, end - at);
        at = end + 1;
        if (g[0] == 'B') {
            open.push_back(g.substr(1));
        } else if (g[0] == 'E') {
            if (open.empty() || open.back() != g.substr(1)) {
                return false;
            }
            open.pop_back();
        } else if (open.empty() || open.back() != g.substr(1)) {
            return false; // a perform outside its edit
        }
    }
    return open.empty();
}

void ExpectOneEditRaising(EditorHost& host, int param, double before) {
    EXPECT_GT(host.Value(param), before);
    const std::string gestures = host.Gestures();
    // The gestures must begin with a begin and then a perform of this parameter.
    const std::string start = "B" + std::to_string(param) + " P" + std::to_string(param);
    EXPECT_EQ(gestures.rfind(start, 0), 0u) << gestures;
    EXPECT_TRUE(Balanced(gestures)) << gestures;
}

namespace {

// A function-local static, loaded on first use and shared by every later call.
const PluginLibrary& MeterLibrary() {
    static PluginLibrary library(QUORVEL2_METER_LIBRARY);
    return library;
}

class ProbeOffline : public IEffectOffline {
public:
    ProbeOffline() : IEffectOffline(probeConfig, HostContext{}) { DefineProbeParams(this); }
};

} // namespace

std::unique_ptr<EditorHost> MakeHost(const std::string& kind, const char* platformType,
                                     IPlugFrame* frame) {
    // "vst2" and "Quorvel2" go to the VST2 host; any other kind goes to the VST3 host.
    if (kind == "vst2" || kind == "Quorvel2") {
        auto host =
            std::make_unique<Vst2Editor>(kind == "vst2" ? Quorvel2Library() : MeterLibrary());
        return host->Ready() ? std::move(host) : nullptr;
    }
    auto host = std::make_unique<Vst3Editor>(
        kind == "vst3" ? QUORVEL3_MODULE : QUORVEL3_METER_MODULE, platformType, frame);
    return host->Ready() ? std::move(host) : nullptr;
}

std::vector<uint32_t> OfflinePicture(const double (&values)[ProbeParamCount], void* module) {
    ProbeOffline plugin;
    // A 630 x 500, 24-bit windowless editor; module tells it where the images are.
    auto* editor = new IGraphicsOffline(&plugin, 630, 500, 24, module);
    BuildProbeEditor(&plugin, editor);
    plugin.AttachEditor(editor);
    // Each parameter is set and shown before the window opens, so a single Tick paints the final
    // state.
    for (int i = 0; i < ProbeParamCount; ++i) {
        plugin.ParamAt(i)->SetFromNormalized(values[i]);
        editor->ShowParamValue(i, values[i], true);
    }
    editor->OpenEditorWindow(nullptr);
    editor->Tick();
    RasterBitmap& picture = editor->Picture();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 500; ++y) {
        const Pixel32* row = picture.Pixels() + static_cast<size_t>(y) * picture.RowSpan();
        for (int x = 0; x < 630; ++x) {
            // The mask drops the top byte, leaving only red, green and blue.
            pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    editor->CloseEditorWindow();
    return pixels;
}

int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int different = 0;
    // Only indices present in both pictures are compared. A pixel counts once if any channel
    // differs by more than 2, e.g. 0x102030 against 0x102033.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int da = static_cast<int>((a[i] >> shift) & 0xFF);
            const int db = static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(da - db) > 2) {
                ++different;
                break;
            }
        }
    }
    return different;
}

void SaveScreenshot(const std::vector<uint32_t>& pixels, const char* name) {
    RasterMemBitmap shot(630, 500, 4);
    for (int y = 0; y < 500; ++y) {
        Pixel32* row = shot.Pixels() + static_cast<size_t>(y) * shot.RowSpan();
        for (int x = 0; x < 630; ++x) {
            // Alpha is forced to opaque for the PNG.
            row[x] = 0xFF000000u | pixels[static_cast<size_t>(y) * 630 + x];
        }
    }
    // QUORVEL_SHOT_DIR is the folder the build gives for screenshots.
    const std::string path = std::string(QUORVEL_SHOT_DIR) + "/" + name;
    EXPECT_TRUE(WritePngFile(path.c_str(), shot)) << path;
}
