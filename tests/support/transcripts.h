// What the serial line carries, byte for byte, in each of the three ways that a boot can end.
#pragma once

#include <string>

namespace kestrim::transcript {

inline const std::string banner =
    "\n\r\n\rKestrim kernel loader for AR7XXX/AR9XXX\n\r"
    "Copyright (C) 2026 The Kestrim authors\n\r";

inline const std::string decoded = banner + "Decompressing kernel... done!\n\r";
inline const std::string good_boot = decoded + "Starting kernel at 80060000...\n\r\n\r";

inline const std::string bad_properties =
    banner + "Incorrect LZMA stream properties!\n\r\n\rSystem halted!\n\r";

inline const std::string data_error =
    banner + "Decompressing kernel... failed, data error!\n\r\n\rSystem halted!\n\r";

}  // namespace kestrim::transcript
