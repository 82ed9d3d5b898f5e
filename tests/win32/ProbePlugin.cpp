// The probe plug-in on the adapter of the library being built: its editor lives in a Win32
// window.
#include "PluginEntry.h"
#include "ProbeEditor.h"
#include "graphics/win32/IGraphicsWin.h"

#include <new>

namespace {

class ProbePlugin : public QuorvelAdapter {
public:
    explicit ProbePlugin(const QuorvelAdapter::HostContext& host)
        : QuorvelAdapter(probeConfig, host) {
        DefineProbeParams(this);
        auto* editor = new IGraphicsWin(this, 630, 500, 24);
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
