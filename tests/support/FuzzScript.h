// The bytes of a fuzzer's input, read front to back as a script of host actions; reads past
// the end give zeros, so every input is a complete script.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class FuzzScript {
public:
    FuzzScript(const uint8_t* data, size_t size) : at(data), end(data + size) {}

    bool Done() const { return at >= end; }
    uint8_t Byte() { return at < end ? *at++ : 0; }
    template <typename T> T Take() {
        T value{};
        const size_t count = std::min(sizeof value, static_cast<size_t>(end - at));
        std::memcpy(&value, at, count);
        at += count;
        return value;
    }
    // Up to `most` bytes of the input, as they are.
    template <typename Element> std::vector<Element> Bytes(size_t most) {
        const size_t count = std::min(most, static_cast<size_t>(end - at));
        std::vector<Element> bytes(at, at + count);
        at += count;
        return bytes;
    }

private:
    const uint8_t* at;
    const uint8_t* end;
};
