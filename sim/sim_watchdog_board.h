// The simulated HVM58 watchdog/hardware-monitor board: three digital inputs (set by tests),
// three outputs, five supply voltage bytes, three temperature and three fan bytes, three PWM
// values, the host watchdog, a 32-byte EEPROM and the stored power-on and safe output values.
// Its address, baud rate and checksum change through the configuration area's eleven-character
// "%" command (INIT* needed for the baud rate or the checksum).
//
// Commands answered (AA the address):
//   "~AA8"              "!AA" and the eleven status bytes (five voltages, three temperatures,
//                       three fans), two hex digits each, one separator between them, so byte
//                       n sits at characters 4 + 3n and 5 + 3n
//   "$AA6"              "!" + output byte + input byte (two hex digits each)
//   "~AA7B" / 7C / 7D   "!" + the PWM value of PWM0 / PWM1 / PWM2
//   "~AAP1".."P3" + hh  sets a PWM value ("!AA")
//   "#AA1" + c + 01/00  switches output c (0..2) on or off (">")
//   "~AA5P" / "~AA5S"   stores the present outputs as the power-on / safe value ("!AA")
//   "~AA2"              "!AA" + armed flag (1 digit) + the time-out (four hex digits)
//   "~AA31" + hhhh      arms the host watchdog with the time-out; "~AA30" + hhhh disarms it
//   "~**"               the host's "OK" to every board on the line: counted, never answered
//   "~AAE0" + aa        "!" + the EEPROM byte at aa (00..1F)
//   "~AAE2" / "~AAE3"   opens / closes the EEPROM for writing ("!AA")
//   "~AAE1" + aa + dd   writes the byte while the EEPROM is open (refused otherwise)
#pragma once

#include "sim/sim.h"

#include <array>
#include <cstdint>

namespace sim {

struct WatchdogBoardState {
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    std::array<uint8_t, 5> voltages{0xCE, 0xD1, 0xA8, 0x00, 0x23};
    std::array<uint8_t, 3> temperatures{0x1E, 0x20, 0x22};
    std::array<uint8_t, 3> fans{0x64, 0x4D, 0xFF};
    std::array<uint8_t, 3> pwm{0xFF, 0x80, 0x0A};
    std::array<bool, 3> pwmReadRefused{};   // a test's fault: "~AA7B".."7D" refused
    bool watchdogArmed = false;
    uint16_t watchdogTimeout = 100;
    int hostOkCount = 0;          // "~**" received while the watchdog was armed
    int hostOkTotal = 0;          // every "~**" received
    std::array<uint8_t, 32> eeprom{};
    bool eepromOpen = false;
    uint8_t powerOn = 0;
    uint8_t safe = 0;
};

WatchdogBoardState &watchdogBoardState(Module &module);

} // namespace sim
