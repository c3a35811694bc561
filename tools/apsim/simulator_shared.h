#pragma once
// What the parts of the emulator share (simulator*.cpp); not for other users of simulator.h.

#include <cstdint>
#include <string>

namespace apsim::detail {

bool IsLoopback(std::uint32_t hostOrder);
// The text padded with 'X' to 255 bytes (the oversize fault).
std::string Padded(const std::string& text);

} // namespace apsim::detail
