// State and preset operations of the plug-in base.
#include "framework/IEffectBase.h"

#include "framework/TextCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Appends one double per parameter, in parameter order, under the lock. The result is whether the
// chunk holds anything afterwards, so a chunk that already held data gives true even with no
// parameters.
bool IEffectBase::WriteParamValues(ChunkBuffer* chunk) {
    if (chunk == nullptr) {
        return false;
    }
    PluginLockGuard lock(pluginLock);
    for (const PlugParam& param : params) {
        chunk->AppendDouble(param.Value());
    }
    return !chunk->Empty();
}

// A value that is not complete is not used: the parameter it would belong to, and every
// later one, keep their values, and the result is -1. A value that is not a number is not
// used either: its parameter keeps its value, the others are read, and the result is -1.
// All values are set before the first is announced, so that the plug-in sees the state as a
// whole when it compares one value with another.
int IEffectBase::ReadParamValues(const ChunkBuffer* chunk, int pos) {
    if (chunk == nullptr) {
        return -1;
    }
    PluginLockGuard lock(pluginLock);
    bool allNumbers = true;
    // Cleared first so that only the parameters set by this call are announced below.
    std::fill(restoredParams.begin(), restoredParams.end(), 0);
    for (int i = 0; i < ParamCount() && pos >= 0; ++i) {
        double stored = 0.0;
        pos = chunk->ReadDouble(pos, &stored);
        if (pos < 0) {
            break;
        }
        if (std::isnan(stored)) {
            allNumbers = false;
        } else if (ShouldRestoreParam(i, currentPresetIndex)) {
            params[i].SetClampedValue(stored);
            restoredParams[i] = 1;
        }
    }
    // The flag is saved and put back rather than cleared, so a call nested inside another restore,
    // as from ReadPresets or LoadPreset, leaves the outer restore still marked.
    const bool outerRestore = restoringState;
    restoringState = true;
    for (int i = 0; i < ParamCount(); ++i) {
        if (restoredParams[i] != 0) {
            NotifyParamChanged(i);
        }
    }
    restoringState = outerRestore;
    // A value that is not a number gives -1 even though pos has advanced past it.
    return allNumbers ? pos : -1;
}

bool IEffectBase::WritePresets(ChunkBuffer* chunk) {
    if (chunk == nullptr) {
        return false;
    }
    PluginLockGuard lock(pluginLock);
    for (const PresetSlot& slot : presets) {
        chunk->AppendString(slot.presetName);
        chunk->AppendByte(slot.used ? 1 : 0);
        if (slot.used) {
            // The slot's values are already doubles written by WriteParamValues, so they are
            // copied as raw bytes. ReadParamValues reads them back one per parameter.
            chunk->AppendBytes(slot.values.Data(), slot.values.Size());
            if (chunk->Empty()) {
                return false;
            }
        }
    }
    return true;
}

int IEffectBase::ReadPresets(const ChunkBuffer* chunk, int pos) {
    if (chunk == nullptr) {
        return -1;
    }
    PluginLockGuard lock(pluginLock);
    for (PresetSlot& slot : presets) {
        if (pos < 0) {
            break;
        }
        pos = chunk->ReadString(pos, slot.presetName, sizeof slot.presetName);
        uint8_t used = 0;
        pos = chunk->ReadByte(pos, &used);
        if (pos < 0) {
            break;
        }
        slot.used = used != 0;
        if (slot.used) {
            // Reading a preset applies its values to the live parameters. The slot then stores the
            // values as they were applied, clamped, and keeps its old bytes if the read failed.
            pos = ReadParamValues(chunk, pos);
            if (pos > 0) {
                slot.values.Clear();
                WriteParamValues(&slot.values);
            }
        }
    }
    // Each preset read above overwrote the live parameters, so the current preset is loaded again
    // to make them match it. The lock is recursive, so LoadPreset can lock it again.
    LoadPreset(currentPresetIndex);
    return pos;
}

int IEffectBase::UserPresetCount() const {
    int count = 0;
    for (const PresetSlot& slot : presets) {
        // A name counts if it contains the text anywhere, so a renamed slot is counted only while
        // its name still holds it.
        if (std::strstr(slot.presetName, "user preset") != nullptr) {
            ++count;
        }
    }
    return count;
}

bool IEffectBase::LoadPreset(int presetIndex) {
    PluginLockGuard lock(pluginLock);
    if (presetIndex < 0 || presetIndex >= PresetCount()) {
        return false;
    }
    PresetSlot& slot = presets[presetIndex];
    if (slot.used) {
        currentPresetIndex = presetIndex;
        // The index is set before reading so that ShouldRestoreParam sees the new preset. A result
        // of 0, meaning nothing was read, counts as failure like -1, and in that case neither the
        // editor nor the host is told.
        if (ReadParamValues(&slot.values, 0) < 1) {
            return false;
        }
    } else {
        // An unused slot is claimed and named after the user presets counted so far, plus one.
        // With two such slots it becomes "user preset 3". The live parameters are left as they
        // are.
        slot.used = true;
        const int number = UserPresetCount() + 1;
        std::snprintf(slot.presetName, sizeof slot.presetName, "%s %d", "user preset", number);
    }
    currentPresetIndex = presetIndex;
    RefreshEditorFromParams();
    HostNotifyProgramChanged();
    return true;
}

const char* IEffectBase::PresetNameAt(int presetIndex) const {
    if (presetIndex < 0 || presetIndex >= PresetCount()) {
        // An index out of range gives the empty string, never null.
        return "";
    }
    return presets[presetIndex].presetName;
}

void IEffectBase::StoreCurrentPreset(const char* newName) {
    PluginLockGuard lock(pluginLock);
    const int index = currentPresetIndex;
    if (index < 0 || index >= PresetCount()) {
        return;
    }
    PresetSlot& slot = presets[index];
    slot.values.Clear();
    // Overwrites the current slot with the live parameter values. A null or empty name keeps the
    // slot's old name.
    WriteParamValues(&slot.values);
    if (newName != nullptr && newName[0] != '\0') {
        CopyText(slot.presetName, sizeof slot.presetName, newName);
    }
}

PresetSlot* IEffectBase::FirstFreePreset() {
    for (PresetSlot& slot : presets) {
        if (!slot.used) {
            return &slot;
        }
    }
    return nullptr;
}

// Each slot filled here keeps the values current now, so that loading it later restores them.
void IEffectBase::AddDefaultPresets(const char* name, int count) {
    for (int i = 0; i < count; ++i) {
        PresetSlot* slot = FirstFreePreset();
        if (slot == nullptr) {
            return;
        }
        slot->used = true;
        // Every slot filled by one call gets the same name. The call stops early once no unused
        // slot is left.
        CopyText(slot->presetName, sizeof slot->presetName, name != nullptr ? name : "Default");
        WriteParamValues(&slot->values);
    }
}

void IEffectBase::AddPresetWithValues(const char* name, ...) {
    PresetSlot* slot = FirstFreePreset();
    if (slot == nullptr) {
        return;
    }
    slot->used = true;
    CopyText(slot->presetName, sizeof slot->presetName, name);
    va_list values;
    va_start(values, name);
    for (const PlugParam& param : params) {
        // One variadic argument per parameter, in order. Continuous parameters are read as double
        // and the others as int, so a continuous value must be passed as a double such as 1.0, not
        // 1.
        const bool isDouble = param.Kind() == ParamContinuous;
        slot->values.AppendDouble(isDouble ? va_arg(values, double) : va_arg(values, int));
    }
    va_end(values);
}
