#pragma once

#include <cstdint>
#include <vector>

namespace kestrim {

using Bytes = std::vector<uint8_t>;

}  // namespace kestrim
