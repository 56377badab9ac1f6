/*
 * Simulates the loader's hardware in host memory and records what the loader does to it. The
 * constructor sizes separate kernel, image and workspace buffers from the payload and makes the
 * object current; the free functions then act on that object. Loader addresses are translated into
 * these buffers, UART and cache calls are logged, and entering the kernel or halting throws, which
 * run catches.
 */
#include "tests/host/recording_platform.h"

#include <algorithm>
#include <cstdarg>
#include <string_view>

#include "console/console_printf.h"
#include "console/lp_print.h"

namespace kestrim {
namespace {

// The sizes here are written out, so that a wrong one in the loader meets the sanitizer.
constexpr size_t payload_offset = 0x160C;
constexpr size_t header_size = 13;

RecordingPlatform* current = nullptr;

// Unwinds out of code that must not be returned to.
struct LeftTheLoader {};

// Reads the low half of the declared size. The limit is the gap between the load address
// 0x80060000 and the image at 0x81800000; a larger size gets an empty buffer, as does a header
// that is cut short.
size_t kernel_room(const Bytes& payload) {
    const Word size = payload.size() < header_size ? 0 : little_endian_word(payload, 5);
    return size <= 24'772'608 ? size : 0;
}

// Four bytes per cell, with lc and lp taken from the property byte: 0x6D gives 4 * 7990 = 31,960
// bytes.
size_t workspace_room(const Bytes& payload) {
    const int properties = payload.empty() ? 0 : payload[0];
    return 4 * (1846 + (size_t{768} << (properties % 9 + properties / 9 % 5)));
}

void record(std::string operation, std::initializer_list<Word> words = {}) {
    for (const Word word : words) {
        operation += ' ' + hex(word);
    }
    current->operations.push_back(operation);
    // Saved beside the operation at the same index, which lets tests order console output against
    // operations.
    current->console_length_at_operation.push_back(current->thr_words.size());
}

}  // namespace

RecordingPlatform::RecordingPlatform(const Bytes& payload)
    : kernel(kernel_room(payload)),
      image(payload_offset + payload.size()),
      workspace(workspace_room(payload)) {
    std::ranges::copy(payload, image.bytes.begin() + payload_offset);
    // One instance may live at a time, since all the free functions reach it through this pointer.
    current = this;
}

RecordingPlatform::~RecordingPlatform() {
    current = nullptr;
}

void RecordingPlatform::run(const std::function<void()>& code) {
    try {
        code();
    } catch (const LeftTheLoader&) {
        // `operations` says how.
    }
}

std::string RecordingPlatform::console() const {
    return {thr_words.begin(), thr_words.end()};
}

void* host_memory_at(Address address) {
    // Tested from the highest region down: the workspace also lies above link_address and would
    // otherwise be taken for the image.
    if (address >= stack_top()) {
        return current->workspace.bytes.data() + (address - stack_top());
    }
    if (address >= link_address) {
        return current->image.bytes.data() + (address - link_address);
    }
    return current->kernel.bytes.data() + (address - load_address);
}

Address payload_start() {
    return link_address + payload_offset;
}

Address image_end() {
    return link_address + current->image.bytes.size();
}

Address stack_top() {
    // An image ending at 0x81801623 rounds up to 0x81801640, and 32 + 8192 more bytes give
    // 0x81803660.
    return (image_end() + 31) / 32 * 32 + 32 + 8192;
}

StateArea& state_area() {
    return current->state;
}

Word uart_read_lsr() {
    current->uart_accesses += 'r';
    if (current->line_statuses.empty()) {
        return 0x20;
    }
    const Word status = current->line_statuses.front();
    current->line_statuses.pop_front();
    return status;
}

void uart_write_thr(Word word) {
    current->uart_accesses += 'w';
    current->thr_words.push_back(word);
}

void dcache_hit_writeback_invalidate(Address line) {
    record("dcache", {line});
}

void icache_hit_invalidate(Address line) {
    record("icache", {line});
}

void enter_kernel(Address entry, Word entry_a0, Word entry_a1, Word entry_a2, Word entry_a3) {
    // Recorded before the throw, as nothing after it runs. Outside run the exception would reach
    // the caller.
    record("enter", {entry, entry_a0, entry_a1, entry_a2, entry_a3});
    throw LeftTheLoader{};
}

void halt() {
    record("halt");
    throw LeftTheLoader{};
}

// The host's calling convention does not lay variadic words out as an array, so they are gathered
// into one. In the boot's messages each '%' takes one word.
void console_printf(const char* format, ...) {
    std::vector<Word> words(std::ranges::count(std::string_view(format), '%'));
    va_list args;
    va_start(args, format);
    for (Word& word : words) {
        word = va_arg(args, Word);
    }
    va_end(args);
    lp_Print(format, words.data());
}

}  // namespace kestrim
