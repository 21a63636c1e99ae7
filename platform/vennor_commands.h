// The wire forms of the counter/frequency library's operations (platform/vennor.h): one row per
// operation with its VELK command form and its place in our Modbus RTU register map. The table
// and its documentation live in platform/vennor_commands.cpp; the simulated 2-counter module
// (sim/sim_counter_module.h) answers the same forms.
#pragma once

#include "platform/riz00_commands.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vennor {

// Modbus functions of the map.
constexpr uint8_t kReadCoils = 0x01;
constexpr uint8_t kReadHolding = 0x03;
constexpr uint8_t kReadInput = 0x04;
constexpr uint8_t kWriteCoil = 0x05;
constexpr uint8_t kWriteRegister = 0x06;
constexpr uint8_t kWriteCoils = 0x0F;
constexpr uint8_t kWriteRegisters = 0x10;

struct CommandForm {
    std::string_view operation;   // e.g. "GetMaxCounter_CF"
    // VELK form as in platform/riz00_commands.h: {AA} the address, {CH} the channel digit,
    // {DATA} the operation's own text (a value, a level letter, a digit).
    std::string_view velk;
    uint8_t function;             // Modbus function
    uint16_t start;               // first register or coil (of channel 0, of the low level)
    uint16_t stride;              // added per channel or per level (1 high)
    uint16_t count;               // registers or coils read or written
    VelkReplyForm reply;          // what the VELK answer looks like
};

std::span<const CommandForm> CommandForms();
// The row of an operation; nullptr when the table has none.
const CommandForm *FindCommandForm(std::string_view operation);

} // namespace vennor
