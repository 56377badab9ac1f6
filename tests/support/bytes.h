#pragma once

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "image/bytes.h"
#include "start/memory_map.h"

namespace kestrim {

inline Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

inline Bytes first_bytes(const Bytes& bytes, size_t count) {
    return {bytes.data(), bytes.data() + count};
}

inline std::string hex(Word word) {
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", word);
    return text.data();
}

inline Word little_endian_word(const Bytes& bytes, size_t offset) {
    Word word = 0;
    for (size_t i = 0; i < 4; ++i) {
        word |= Word{bytes.at(offset + i)} << (8 * i);
    }
    return word;
}

inline void append_big_endian(Bytes& bytes, const std::vector<Word>& words) {
    for (const Word word : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(word >> shift);
        }
    }
}

// Bytes that do not compress, the same on every run.
inline Bytes noise(size_t size) {
    std::mt19937 random(1);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) {
        byte = random();
    }
    return bytes;
}

// Noise in which runs repeat from near and far, so that an encoder uses every kind of symbol.
inline Bytes compressible(size_t size) {
    std::mt19937 random(2);
    Bytes bytes = noise(size);
    for (size_t at = 1; at < size; at += random() % 4) {
        const size_t distance = 1 + random() % (random() % 2 == 0 ? at : std::min<size_t>(at, 4));
        for (size_t left = random() % 24; left > 0 && at < size; --left, ++at) {
            bytes[at] = bytes[at - distance];
        }
    }
    return bytes;
}

}  // namespace kestrim
