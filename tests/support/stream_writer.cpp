#include "tests/support/stream_writer.h"

#include <algorithm>
#include <bit>

namespace kestrim {

Bytes with_header(const Bytes& data, uint64_t size, uint8_t properties, Word dictionary_size) {
    Bytes payload(13 + data.size());
    payload[0] = properties;
    for (int i = 0; i < 4; ++i) {
        payload[1 + i] = dictionary_size >> (8 * i);
    }
    for (int i = 0; i < 8; ++i) {
        payload[5 + i] = size >> (8 * i);
    }
    std::ranges::copy(data, payload.begin() + 13);
    return payload;
}

StreamWriter::StreamWriter(uint8_t properties) : properties_(properties) {}

StreamWriter& StreamWriter::literals(std::string_view text) {
    for (const char character : text) {
        put_bit({"is match", state_, position_state()}, false);
        put_literal(character);
        output_.push_back(character);
        state_ = state_ < 4 ? 0 : state_ - (state_ < 10 ? 3 : 6);
    }
    return *this;
}

StreamWriter& StreamWriter::match(Word distance, Word length) {
    put_bit({"is match", state_, position_state()}, true);
    put_bit({"is repeat", state_}, false);
    put_length("match length", length);
    put_distance(distance - 1, length);
    distances_ = {distance, distances_[0], distances_[1], distances_[2]};
    state_ = after_literal() ? 7 : 10;
    copy(length);
    return *this;
}

StreamWriter& StreamWriter::repeat(Word index, Word length) {
    put_repeat_index(index);
    if (index == 0) {
        put_bit({"is long repeat", state_, position_state()}, true);
    }
    put_length("repeat length", length);
    std::rotate(distances_.begin(), distances_.begin() + index, distances_.begin() + index + 1);
    state_ = after_literal() ? 8 : 11;
    copy(length);
    return *this;
}

StreamWriter& StreamWriter::short_repeat() {
    put_repeat_index(0);
    put_bit({"is long repeat", state_, position_state()}, false);
    state_ = after_literal() ? 9 : 11;
    copy(1);
    return *this;
}

// The marker is a match at distance 2^32, and stands for no bytes.
StreamWriter& StreamWriter::end_marker(Word length) {
    match(0, length);
    output_.resize(output_.size() - length);
    return *this;
}

Bytes StreamWriter::data() const {
    return low_;
}

Bytes StreamWriter::payload(uint64_t size) const {
    return with_header(data(), size, properties_);
}

// Behind a match, the bits are coded against the byte that would have continued it, for as long as
// the two agree.
void StreamWriter::put_literal(uint8_t byte) {
    const Word lc = properties_ % 9;
    const Word lp = properties_ / 9 % 5;
    const Word context = (output_.size() % (1U << lp)) << lc | byte_behind(1) >> (8 - lc);
    const uint8_t predicted = byte_behind(distances_[0]);
    bool agrees = !after_literal();
    Word node = 1;
    for (int shift = 7; shift >= 0; --shift) {
        const Word bit = byte >> shift & 1;
        const Word predicted_bit = predicted >> shift & 1;
        put_bit({"literal", context, agrees ? (1 + predicted_bit) << 8 | node : node}, bit);
        agrees = agrees && bit == predicted_bit;
        node = node * 2 + bit;
    }
}

// Three trees, of lengths from 2, from 10 and from 18; only the first two have a position context.
void StreamWriter::put_length(std::string_view table, Word length) {
    put_bit({table, 0, 0}, length >= 10);
    if (length < 10) {
        return put_tree({table, 0x100 + position_state()}, length - 2, 3);
    }
    put_bit({table, 0, 1}, length >= 18);
    if (length < 18) {
        return put_tree({table, 0x200 + position_state()}, length - 10, 3);
    }
    put_tree({table, 0x300}, length - 18, 8);
}

// A slot gives the count of bits and the top two; the other bits follow it.
void StreamWriter::put_distance(Word distance, Word length) {
    const Word low_bits = distance < 4 ? 0 : std::bit_width(distance) - 2;
    const Word slot = 2 * low_bits + (distance >> low_bits);
    put_tree({"slot", std::min<Word>(length - 2, 3)}, slot, 6);
    if (slot < 14) {
        return put_reversed_tree({"near distance", slot}, distance, low_bits);
    }
    for (Word shift = low_bits - 1; shift >= 4; --shift) {
        narrow_range((distance >> shift & 1) * (range_ / 2), range_ / 2);
    }
    put_reversed_tree({"far distance"}, distance, 4);
}

void StreamWriter::put_repeat_index(Word index) {
    put_bit({"is match", state_, position_state()}, true);
    put_bit({"is repeat", state_}, true);
    for (Word passed = 0; passed <= index && passed < 3; ++passed) {
        put_bit({"repeat index", state_, passed}, index > passed);
    }
}

void StreamWriter::put_tree(Model model, Word value, Word bits) {
    for (model.node = 1; bits > 0; --bits) {
        const Word bit = value >> (bits - 1) & 1;
        put_bit(model, bit);
        model.node = model.node * 2 + bit;
    }
}

void StreamWriter::put_reversed_tree(Model model, Word value, Word bits) {
    Word reversed = 0;
    for (Word i = 0; i < bits; ++i) {
        reversed = reversed * 2 + (value >> i & 1);
    }
    put_tree(model, reversed, bits);
}

void StreamWriter::put_bit(const Model& model, bool bit) {
    Word& chance_of_zero = probabilities_.try_emplace(model, 1024).first->second;  // in 2048ths
    const Word bound = range_ / 2048 * chance_of_zero;
    if (bit) {
        chance_of_zero -= chance_of_zero / 32;
        narrow_range(bound, range_ - bound);
    } else {
        chance_of_zero += (2048 - chance_of_zero) / 32;
        narrow_range(0, bound);
    }
}

void StreamWriter::narrow_range(Word offset, Word size) {
    uint64_t carry = offset;
    for (auto digit = low_.rbegin(); carry != 0; ++digit, carry >>= 8) {
        carry += *digit;
        *digit = carry;
    }
    range_ = size;
    if (range_ < 1U << 24) {
        range_ <<= 8;
        low_.push_back(0);
    }
}

void StreamWriter::copy(Word length) {
    for (; length > 0; --length) {
        output_.push_back(byte_behind(distances_[0]));
    }
}

uint8_t StreamWriter::byte_behind(Word distance) const {
    return distance == 0 || distance > output_.size() ? 0 : output_[output_.size() - distance];
}

Word StreamWriter::position_state() const {
    return output_.size() % (1U << properties_ / 45);
}

}  // namespace kestrim
