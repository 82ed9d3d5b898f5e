// The probe plug-in on the adapter of the library being built: its editor lives in the window
// host of the platform.
#include "PluginEntry.h"
#include "ProbeEditor.h"
#include "editor/EditorHost.h"
#include "graphics/IGraphics.h"

#include <new>

namespace {

class ProbePlugin : public QuorvelAdapter {
public:
    explicit ProbePlugin(const QuorvelAdapter::HostContext& host)
        : QuorvelAdapter(probeConfig, host) {
        DefineProbeParams(this);
        IGraphics* editor = MakeEditorHost(this, 630, 500);
        BuildProbeEditor(this, editor);
        AttachEditor(editor);
    }
};

} // namespace

QuorvelAdapter* CreatePluginInstance(const QuorvelAdapter::HostContext& host) {
    try {
        return new ProbePlugin(host);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const EffectConfig& PluginConfig() {
    return probeConfig;
}
