/*
 * Test doubles for a VST3 host, driven by a plugin under test, that mostly record what the plugin
 * does for the test to inspect afterwards. The memory stream keeps one cursor shared by read,
 * write, seek and tell, and can be made to fail reads at a set offset. The component handler logs
 * each callback as text and, when a lock probe is set, runs the probe on its own thread to detect
 * callbacks made while a lock is held. Those probe threads stay joinable until JoinProbes joins
 * them.
 */
#include "HostObjects.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

using namespace vst3;

tresult HostApplication::getName(String128 out) {
    // Copies at most 127 units so the terminator always fits in the 128-unit buffer; a 200-unit
    // name is cut to 127 and out[127] becomes 0.
    const size_t length = std::min<size_t>(name.size(), 127);
    std::copy_n(name.begin(), length, out);
    out[length] = 0;
    return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj) {
    *obj = nullptr;
    return kNotImplemented;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // Clamps the read to the data size, the failure offset and the request, with negative requests
    // treated as 0; with size 10, failAt 6, position 4 and numBytes 5, end is 6.
    const size_t end = std::min({bytes.size(), failAt, position + std::max(numBytes, 0)});
    // After a seek past the end, position exceeds end, so count becomes 0 instead of wrapping
    // around.
    const size_t count = end - std::min(position, end);
    if (count > 0)
        std::memcpy(buffer, bytes.data() + position, count);
    // Continuing the example, 4 + 2 >= 6 marks the read failed even though 2 bytes were copied and
    // reported. A zero-byte request never fails.
    const bool failed = (position + count >= failAt || (failsAtEnd && count == 0)) && numBytes > 0;
    position += count;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(count);
    return failed ? kInternalError : kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    const auto* source = static_cast<const char*>(buffer);
    const size_t count = static_cast<size_t>(std::max(numBytes, 0));
    // A write after a seek past the end grows the buffer and fills the gap with value-initialized
    // elements.
    if (bytes.size() < position + count)
        bytes.resize(position + count);
    std::copy_n(source, count, bytes.begin() + static_cast<std::ptrdiff_t>(position));
    position += count;
    if (numBytesWritten)
        *numBytesWritten = static_cast<int32>(count);
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    // Any mode other than current or end is treated as absolute. Seeking past the end is accepted,
    // and later reads then return 0 bytes.
    const int64 base = mode == kIBSeekCur   ? static_cast<int64>(position)
                       : mode == kIBSeekEnd ? static_cast<int64>(bytes.size())
                                            : 0;
    if (base + pos < 0)
        return kInvalidArgument;
    position = static_cast<size_t>(base + pos);
    if (result)
        *result = static_cast<int64>(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (!pos)
        return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

int32 ParamQueue::getPointCount() {
    return static_cast<int32>(points.size());
}

tresult ParamQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    // Points are kept in call order, with no sorting or merging of equal offsets.
    index = getPointCount();
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

void ParameterChanges::Add(ParamID id, std::vector<std::pair<int32, ParamValue>> points) {
    // Duplicate ids are not checked, so one parameter can have several queues.
    queues.push_back(std::make_unique<ParamQueue>(id));
    queues.back()->points = std::move(points);
}

int32 ParameterChanges::getParameterCount() {
    return static_cast<int32>(queues.size());
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return queues[static_cast<size_t>(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    index = getParameterCount();
    Add(id, {});
    return queues.back().get();
}

tresult ContextMenu::getItem(int32, IContextMenuItem&, IContextMenuTarget**) {
    return kResultFalse;
}

tresult ContextMenu::addItem(const IContextMenuItem&, IContextMenuTarget*) {
    return kResultOk;
}

tresult ContextMenu::removeItem(const IContextMenuItem&, IContextMenuTarget*) {
    return kResultOk;
}

tresult ContextMenu::popup(int32 x, int32 y) {
    popups.emplace_back(x, y);
    return kResultOk;
}

void ComponentHandler::JoinProbes() {
    for (std::thread& probe : probes)
        probe.join();
    probes.clear();
}

void ComponentHandler::Check() {
    // Counts callbacks that arrive on the recorded processing thread.
    if (std::this_thread::get_id() == processingThread)
        ++callsOnProcessingThread;
    if (!lockProbe)
        return;
    // The flag is shared so the probe thread can still set it after Check has given up waiting.
    auto done = std::make_shared<std::atomic<bool>>(false);
    probes.emplace_back([probe = lockProbe, done] {
        probe();
        *done = true;
    });
    // If the probe has not finished within 2 seconds, it is taken to be blocked by a lock the
    // caller holds. The thread keeps running until JoinProbes waits for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!*done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!*done)
        ++callsUnderLock;
}

tresult ComponentHandler::beginEdit(ParamID id) {
    Check();
    calls.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
    Check();
    calls.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
    return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
    Check();
    calls.push_back("end " + std::to_string(id));
    return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags) {
    Check();
    calls.push_back("restart " + std::to_string(flags));
    return kResultOk;
}

IContextMenu* ComponentHandler::createContextMenu(IPlugView*, const ParamID* paramId) {
    calls.push_back("menu " + (paramId ? std::to_string(*paramId) : std::string("none")));
    // The same menu object is returned on every call, and each call takes a reference for the
    // caller.
    menu.addRef();
    return &menu;
}

tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    // Records the requested size before forwarding it to the view. newSize is dereferenced without
    // a null check.
    requests.push_back(*newSize);
    return view->onSize(newSize);
}

tresult RunLoopFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    return view->onSize(newSize);
}

namespace {

// Entries are keyed by their handler: one registration each.
template <class Entry, class Handler>
Entry* FindHandler(std::vector<Entry>& entries, Handler* handler, Handler* Entry::*key) {
    for (Entry& entry : entries) {
        if (entry.*key == handler)
            return &entry;
    }
    return nullptr;
}

template <class Entry, class Handler>
tresult Unregister(std::vector<Entry>& entries, Handler* handler, Handler* Entry::*key) {
    Entry* found = FindHandler(entries, handler, key);
    if (!found)
        return kInvalidArgument;
    // Turns the found pointer back into an iterator by its offset from data().
    entries.erase(entries.begin() + (found - entries.data()));
    return kResultOk;
}

} // namespace

tresult RunLoopFrame::registerEventHandler(IEventHandler* handler, int fd) {
    // Rejects null handlers, negative descriptors and handlers already registered, so each handler
    // has at most one entry.
    if (!handler || fd < 0 || FindHandler(eventHandlers, handler, &EventEntry::handler))
        return kInvalidArgument;
    eventHandlers.push_back(EventEntry{handler, fd});
    return kResultOk;
}

tresult RunLoopFrame::unregisterEventHandler(IEventHandler* handler) {
    return Unregister(eventHandlers, handler, &EventEntry::handler);
}

tresult RunLoopFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
    // Like event handlers, each timer handler may be registered once. The interval is stored but
    // never checked.
    if (!handler || FindHandler(timers, handler, &Timer::handler))
        return kInvalidArgument;
    timers.push_back(Timer{handler, milliseconds});
    return kResultOk;
}

tresult RunLoopFrame::unregisterTimer(ITimerHandler* handler) {
    return Unregister(timers, handler, &Timer::handler);
}
