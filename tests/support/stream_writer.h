#pragma once

#include <map>

#include "tests/support/bytes.h"

namespace kestrim {

constexpr uint8_t usual_properties = 0x6D;  // lc 1, lp 2, pb 2

// A payload: the 13 header bytes, then `data`.
Bytes with_header(const Bytes& data, uint64_t size, uint8_t properties = usual_properties,
                  Word dictionary_size = 1 << 23);

// Writes an LZMA stream symbol by symbol, also one that no encoder would write.
class StreamWriter {
public:
    explicit StreamWriter(uint8_t properties = usual_properties);

    StreamWriter& literals(std::string_view text);
    StreamWriter& match(Word distance, Word length);  // distance 1 is the byte just out
    StreamWriter& repeat(Word index, Word length);    // at one of the last four distances
    StreamWriter& short_repeat();
    StreamWriter& end_marker(Word length = 2);

    // The range-coded data so far, ending with the last byte that a decoder takes.
    [[nodiscard]] Bytes data() const;
    [[nodiscard]] Bytes payload(uint64_t size) const;

    // What the symbols so far stand for.
    [[nodiscard]] const Bytes& output() const { return output_; }

private:
    // A probability is named by its table, the context within that table and a tree node.
    struct Model {
        std::string_view table;
        Word context = 0;
        Word node = 0;
        auto operator<=>(const Model&) const = default;
    };

    void put_literal(uint8_t byte);
    void put_length(std::string_view table, Word length);
    void put_distance(Word distance, Word length);
    void put_repeat_index(Word index);
    void put_tree(Model model, Word value, Word bits);
    void put_reversed_tree(Model model, Word value, Word bits);
    void put_bit(const Model& model, bool bit);
    void narrow_range(Word offset, Word size);
    void copy(Word length);
    [[nodiscard]] uint8_t byte_behind(Word distance) const;
    [[nodiscard]] Word position_state() const;
    [[nodiscard]] bool after_literal() const { return state_ < 7; }

    uint8_t properties_;
    Word state_ = 0;
    std::array<Word, 4> distances_{1, 1, 1, 1};
    std::map<Model, Word> probabilities_;
    Bytes output_;

    Bytes low_ = Bytes(5);  // the low end of the range, as one long big-endian number
    Word range_ = 0xFFFFFFFF;
};

}  // namespace kestrim
