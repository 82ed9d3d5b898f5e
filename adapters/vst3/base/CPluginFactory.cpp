/*
 * Serves the module's class factory. Each registered class pairs a class record with a creation
 * function, and hosts read the factory and class records by index. createInstance finds a class by
 * its 16-byte id and asks the new object for the requested interface. A static pointer holds the
 * most recently constructed factory until that factory is destroyed, and GetPluginFactory uses it
 * to hand the same factory out again.
 */
#include "adapters/vst3/base/CPluginFactory.h"

#include <cstring>

namespace vst3 {

CPluginFactory* CPluginFactory::current = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {
    current = this;
}

CPluginFactory::~CPluginFactory() {
    // Cleared only if no newer factory has replaced this one as current.
    if (current == this)
        current = nullptr;
}

void CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create) {
    classes.push_back(ClassEntry{info, create});
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 CPluginFactory::countClasses() {
    return static_cast<int32>(classes.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    const ClassEntry* entry = ClassAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    // PClassInfo is the leading 116 bytes of PClassInfo2 (16 + 4 + 32 + 64), so the four fields
    // copy straight across.
    std::memcpy(info->cid, entry->info.cid, sizeof info->cid);
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof info->category);
    std::memcpy(info->name, entry->info.name, sizeof info->name);
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const ClassEntry* entry = ClassAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    *info = entry->info;
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) try {
    if (!cid || !iid || !obj)
        return kInvalidArgument;
    *obj = nullptr;
    for (const ClassEntry& entry : classes) {
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = entry.create();
        if (!instance)
            return kOutOfMemory;
        tresult result = instance->queryInterface(iid, obj);
        // The creation reference is dropped here; on success the caller keeps the reference
        // queryInterface handed out, and on failure *obj stays null.
        instance->release();
        return result;
    }
    return kNoInterface;
} catch (...) {
    return kOutOfMemory;
}

FUnknown* CPluginFactory::FindInterface(const TUID iid) {
    if (IPluginFactory::iid.Matches(iid) || IPluginFactory2::iid.Matches(iid))
        return static_cast<IPluginFactory2*>(this);
    return FObject::FindInterface(iid);
}

const CPluginFactory::ClassEntry* CPluginFactory::ClassAt(int32 index) const {
    if (index < 0 || index >= static_cast<int32>(classes.size()))
        return nullptr;
    return &classes[static_cast<size_t>(index)];
}

} // namespace vst3
