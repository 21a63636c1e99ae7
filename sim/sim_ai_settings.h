// Single settings of simulated analog-input modules and the controller's server exit:
//   analog-input models with digital outputs: "~AA4" power-on and safe values (2 hex digits
//     each), "~AA5" + pp + ss writes them
//   analog-input models: "~AAD" temperature unit (0 Celsius, 1 Fahrenheit), "~AAD" + C|F sets it;
//     "@AAA" / "@AAA" + m linear-mapping mode ("$AAA" for the QL78); "$AAS" start-up voltage
//     output
//   QL23, PV023: "$AA3" selected channel (2 in two-channel mode), "$AA3" + n selects one,
//     "$AA332" two-channel mode; below firmware B1.03 "#AA" reads only the selected channel
//     (both in two-channel mode)
//   QL62, QL59: LED data "$AA9" + text (QL62) or "$AAZ" + text (QL59)
//   QL62, QL59 and analog-input models with "D" among their version letters (a display): LED
//     configuration "$AA8" (one decimal digit), "$AA8" + digit; Modbus 0x46 sub-functions 0x31 /
//     0x32 (two bytes)
//   QL79: "@AAROO" n / "@AARAO" n (n 0..5) the alarms connected to / active on output n (high,
//     then low, one bit per channel, 2 hex digits each); "@AARHC" n / "@AARLC" n (n 0..7) a
//     channel's high / low alarm: limit (6 characters, e.g. +025.5), ",", alarm type (hex digit:
//     0 disabled, 1 momentary, 2 latched), ",", output (digit), from the analog side's alarm table
//   controller units (Tavrel, Dravik): "$AAEX1" stops the protocol server
#pragma once

#include "sim/sim.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace sim {

struct AiSettingsState {
    uint8_t powerOn = 0;
    uint8_t safe = 0;
    uint8_t temperatureUnit = 0;   // 0 Celsius, 1 Fahrenheit
    uint8_t selectedChannel = 0;
    bool twoChannelMode = false;
    QByteArray ledData;
    uint8_t ledFirst = 0;
    uint8_t ledSecond = 0;
    uint8_t linearMode = 0;
    bool startupOutput = false;
    bool serverRunning = true;
};

// The channel "#AA" reads alone: the selected one of a QL23 (DX23) below firmware B1.03 outside
// two-channel mode; nothing for any other module (it reads every channel).
std::optional<int> channelReadAlone(Module &m);

} // namespace sim
