// Reading and decoding the kernel payload. Nothing here prints, and whatever the payload holds,
// nothing is read at or beyond the image end.
#pragma once

namespace kestrim {

enum class payload_status { payload_ok, payload_bad_properties, payload_data_error };
using enum payload_status;

// Takes the stream header into the state area. Gives `payload_bad_properties` if the header is cut
// short, its property byte is out of range, or its kernel is empty or would reach the loader.
[[nodiscard]] payload_status read_stream_header();

// Decodes the payload behind an accepted header to the load address, writing at most `kernel_size`
// bytes. Gives `payload_data_error` if the data runs out or refers to bytes that were never out.
[[nodiscard]] payload_status decode_payload();

}  // namespace kestrim
