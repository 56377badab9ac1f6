#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform.h"
#include "tests/support/bytes.h"

namespace kestrim {

// The board as the loader's logic sees it on the host. The image, the kernel and the workspace are
// each a heap block of the exact size that the payload allows, so one byte too far trips the
// address sanitizer.
class RecordingPlatform {
public:
    explicit RecordingPlatform(const Bytes& payload = {});
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;
    ~RecordingPlatform();

    // Runs loader code until it returns, halts or enters the kernel.
    void run(const std::function<void()>& code);

    // The bytes written to the UART.
    [[nodiscard]] std::string console() const;

    // Memory that starts out undefined, and costs nothing until it is touched.
    struct Region {
        explicit Region(size_t size) : block(new uint8_t[size]), bytes(block.get(), size) {}
        std::unique_ptr<uint8_t[]> block;
        std::span<uint8_t> bytes;
    };
    Region kernel;
    Region image;
    Region workspace;
    StateArea state{};

    // What the next reads of the line status give. When these are used up, the UART is ready.
    std::deque<Word> line_statuses;
    std::vector<Word> thr_words;
    std::string uart_accesses;  // 'r' for each read, 'w' for each write

    // Everything but the UART, in order, such as "dcache 80060000" or "halt".
    std::vector<std::string> operations;
    std::vector<size_t> console_length_at_operation;
};

}  // namespace kestrim
