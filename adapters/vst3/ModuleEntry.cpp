// The module's class factory and its one class, the meter effect.
#include "adapters/vst3/ModuleEntry.h"

#include "PluginEntry.h"
#include "adapters/vst3/base/CPluginFactory.h"
#include "framework/TextCopy.h"

#include <mutex>

using namespace vst3;

namespace {

// With classIdLow, the first two of the four 32-bit words of the class id; MakeClassInfo takes the
// last two from the plug-in's vendor and unique ids.
constexpr uint32 classIdHigh = 0xF2AEE70D;
constexpr uint32 classIdLow = 0x00DE4F4E;

// Plug-in creation is serialised across the process. Made on first use, released at exit.
std::mutex& CreationMutex() {
    static std::mutex mutex;
    return mutex;
}

QuorvelAdapter* NewPlugin() {
    // The lock spans the whole creation, so factory calls from several threads build instances one
    // after another.
    std::lock_guard<std::mutex> lock(CreationMutex());
    return CreatePluginInstance(QuorvelAdapter::HostContext{});
}

// The created object, answered as its IAudioProcessor.
FUnknown* CreateEffect() {
    // The cast picks the IAudioProcessor base, so createInstance's queryInterface and release go
    // through that base's FUnknown slots.
    return static_cast<IAudioProcessor*>(NewPlugin());
}

PFactoryInfo MakeFactoryInfo(const EffectConfig& plugin) {
    // Value-initialised: url and email stay all zero bytes; only vendor and flags are filled.
    PFactoryInfo info{};
    CopyText(info.vendor, sizeof info.vendor, plugin.vendorName);
    info.flags = kUnicode;
    return info;
}

PClassInfo2 MakeClassInfo(const EffectConfig& plugin) {
    // Value-initialised, so fields left unset here, vendor among them, are zero.
    PClassInfo2 info{};
    FUID(classIdHigh, classIdLow, static_cast<uint32>(plugin.vendorId),
         static_cast<uint32>(plugin.uniqueId))
        .CopyTo(info.cid);
    info.cardinality = kManyInstances;
    CopyText(info.category, sizeof info.category, "Audio Module Class");
    CopyText(info.name, sizeof info.name, plugin.effectName);
    info.classFlags = kSimpleModeSupported;
    CopyText(info.subCategories, sizeof info.subCategories, "Fx");
    CopyText(info.version, sizeof info.version, QUORVEL_VERSION);
    CopyText(info.sdkVersion, sizeof info.sdkVersion, "VST 3.6.5");
    return info;
}

struct ModuleRecords {
    PFactoryInfo factory;
    PClassInfo2 effect;
};

// Filled once per process from the plug-in's identity.
const ModuleRecords& Records() {
    static const ModuleRecords records{MakeFactoryInfo(PluginConfig()),
                                       MakeClassInfo(PluginConfig())};
    return records;
}

} // namespace

QUORVEL_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory() try {
    // A factory that still exists is handed out again with one more reference; CPluginFactory's
    // constructor makes each new one current.
    if (CPluginFactory* shared = CPluginFactory::Current()) {
        shared->addRef();
        return shared;
    }
    auto* factory = new CPluginFactory(Records().factory);
    factory->registerClass(Records().effect, CreateEffect);
    return factory;
} catch (...) {
    return nullptr;
}
