#pragma once
// Source and effect records of the bare 76-byte head, as tests put them into a music.

#include <cstdint>
#include <cstring>
#include <vector>

namespace orlim::testing {

// A source or effect record of the 76-byte head, with the library name and text.
inline std::vector<std::uint8_t> entryBytes(std::uint32_t start, std::uint32_t ticks,
                                            const char* fileName, const char* text, bool effect)
{
    std::vector<std::uint8_t> bytes(76, 0);
    const std::uint16_t length = 76;
    std::memcpy(bytes.data(), &length, 2);
    if (effect) {
        std::memcpy(bytes.data() + 4, &start, 4);
        std::memcpy(bytes.data() + 8, &ticks, 4);
    } else {
        std::memcpy(bytes.data() + 8, &start, 4);
    }
    std::strncpy(reinterpret_cast<char*>(bytes.data() + 12), fileName, 31);
    std::strncpy(reinterpret_cast<char*>(bytes.data() + 44), text, 31);
    return bytes;
}

inline std::vector<std::uint8_t> sourceEntry(std::uint32_t start, const char* text)
{
    return entryBytes(start, 0, "kestrow.dll", text, false);
}

} // namespace orlim::testing
