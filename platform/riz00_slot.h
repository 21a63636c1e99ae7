// Module-API library, slot form (_PK): analog output and alarms of modules in controller-unit
// slots (PW and FX families). Each operation takes DwordParams, FloatParams, the send text and
// the receive text (platform/riz00.h) and returns 0 or a positive result code; outputs are
// written only on success.
//
// Elements read from the block: 0 COM port, 1 address of the controller unit, 2 the model's own
// module ID (ModuleId of the model name: the ID must be the module's, 0 is refused with 17),
// 3 checksum flag, 4 the exchange's time-out in ms, 5 channel (0..9, else 18 with nothing sent),
// 6 not used (a flag of the call site), 7 slot, 8 the alarm side: 1 high ("H"), 0 low ("L"),
// anything else the command error (13). Further inputs per operation below.
//
// Commands ({AA} = address, "S", slot; c = channel; values signed decimal "+5.0000"):
//   AnalogOut_PK            "#{AA}C" c value                 ">"
//   AnalogOutReadBack_PK    "${AA}C" c "8"                   "!AA" value
//   ReadStartUpValue_PK     "${AA}C" c "7"                   "!AA" value
//   SetStartUpValue_PK      "${AA}C" c "4"                   "!AA" (stores the present output)
//   ReadAlarmMode_PK        "${AA}C" c "R" H|L "M"           "!AA" mode digit
//   SetAlarmMode_PK         "${AA}C" c "S" H|L "M" digit     "!AA"
//   ReadAlarmLimitValue_PK  "${AA}C" c "R" H|L "V"           "!AA" value
//   SetAlarmLimitValue_PK   "${AA}C" c "S" H|L "V" value     "!AA"
//   SetAlarmConnect_PK      "${AA}C" c "S" H|L "C" slot digit, channel hex digit | "*"   "!AA"
//   ClearLatchAlarm_PK      "${AA}C" c "C" H|L               "!AA"
//   ReadAlarmStatus_PK      "${AA}C" c "RS"                  "!AA" high digit low digit
// A reply counts only with its lead character, the address asked and the data in its form;
// anything else (a "?" refusal included) gives kLibraryReplyRefused (12).
#pragma once

#include "platform/riz00.h"

#include <functional>
#include <string_view>

// FloatParams 0: the output value.
int16_t AnalogOut_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// Into FloatParams 0: the output read back / the start-up value.
int16_t AnalogOutReadBack_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadStartUpValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// The module stores the channel's present output as its start-up value; FloatParams 0 does not
// travel.
int16_t SetStartUpValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// Element 8 the side. Read: the mode into element 9 (0 Disable, 1 Momentary, 2 Latch). Set:
// element 9 the mode 0..2.
int16_t ReadAlarmMode_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t SetAlarmMode_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// Element 8 the side; the limit in FloatParams 0.
int16_t ReadAlarmLimitValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                               QByteArray &receiveText);
int16_t SetAlarmLimitValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                              QByteArray &receiveText);
// Element 8 the side, 9 the output slot 0..7 or 100 for no output, 10 the output channel 0..15.
int16_t SetAlarmConnect_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// Element 8 the side.
int16_t ClearLatchAlarm_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// The high alarm state into element 8, the low one into element 9 (not 0 = on).
int16_t ReadAlarmStatus_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Sees every slot operation above that goes to the module, with its block as the caller filled
// it (tests check the call-site elements that never travel on the wire). nullptr removes it.
using SlotCallObserver = std::function<void(std::string_view operation, const DwordBlock &block)>;
void SetSlotCallObserver(SlotCallObserver observer);
