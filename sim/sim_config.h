// Configuration of a simulated module: what it answers to the configuration, protocol and
// firmware commands (VELK "$AA2", "%AANNTTCCFF", "$AAP", "$AAPn", "$AAF", "$AA8Cn", "$AA7CnRcc",
// slot forms "$AASsB" and "$AASsCcB"; Modbus 0x46 sub-functions 04, 05, 06, 07, 08, 20, 29, 2A,
// 33, 34; the gate-time coil 0x008D of the counter models QL96, DX96, PV027 and PV096 by
// functions 1 and 5; those models start in counter mode, type code 0x50).
//
// Baud code, checksum bit and protocol are the settings the module starts with at its next
// power-up: changing them needs INIT* connected (Module::initSwitch), otherwise the module refuses
// ("?" or Modbus exception 4); the running rate, checksum and protocols (Module::baud, checksum,
// velk, modbus) stay as they are. Address, type codes, data format and the other bits of the
// configuration byte take effect at once. The miscellaneous setting (0x29/0x2A), the slew-rate
// code (bits 2-5) and the gate time (bit 2) are views of the configuration byte.
//
// Models with a range per channel (QL70, QL72, QL79, PV070, PV072, their DX forms, and the slot
// models PW73H, FX73H, PW73MP, PW73LP) answer the per-channel commands for their channels; the
// other models keep one type code, which Modbus channel 0 reads and writes. A slot module
// answers its slot commands whatever the slot number. QL, DX and PV models, and any module that
// speaks Modbus, offer the protocol choice.
#pragma once

#include "sim/sim.h"

#include <array>
#include <cstdint>

namespace sim {

struct ConfigState {
    bool filled = false;                  // set by configState() on first use
    uint8_t typeCode = 0x08;
    uint8_t baudCode = 6;                 // 3 = 1200 .. 13 = 921600
    uint8_t configByte = 0;               // bit 6: checksum at power-up
    std::array<uint8_t, 8> channelRanges{};
    int channelCount = 0;                 // channels with a range of their own; 0 for one range
    bool protocolChoice = false;
    uint8_t protocol = 0;                 // at power-up: 0 VELK, 1 Modbus RTU
    uint8_t firmwareMajor = 0xA3;         // firmware "A3.05"
    uint8_t firmwareMinor = 0x05;
};

// The module's configuration, filled from the module (model, baud rate, checksum, protocols) the
// first time it is asked for. Tests change it through this reference.
ConfigState &configState(Module &module);

// The baud code of a rate (3 = 1200 .. 13 = 921600); 0 for any other rate.
uint8_t simBaudCode(int32_t baud);

} // namespace sim
