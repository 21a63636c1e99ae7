// Module-API library: analog input, and the digital outputs, alarms, event counter, linear
// mapping and analog output of the analog-input models.
//
// Block operations follow platform/riz00.h: plain form with WordParams (QL and DX models), _PVK
// form with DwordParams (PV models), _PK form with DwordParams and the slot in element 7 (PW and
// FX slot modules). They return 0 or a result code and write their outputs only when the module
// answered with data they could read; an answer they cannot read gives kLibraryReplyRefused.
//
// Commands (AA the address, in the slot form followed by "S" and the slot):
//   "#AA" + n ("#AASsCn")     reads channel n: ">" and the reading in the module's data format
//                             (a signed decimal number, or four hexadecimal digits)
//   "#AA"                     reads every channel: ">" and the readings one after the other
//                             (the selected channel only, on a two-channel model switching them)
//   "$AA3" + n                selects channel n of the two-channel model: "!AA"
//   "@AADI"                   alarm state: "!AA", the alarm mode digit (0 off, 1 momentary,
//                             2 latched), the outputs and the inputs (two hexadecimal digits each)
//   "@AADO" + p + hh          outputs of pair p (0: outputs 0-1, 1: outputs 2-3), two-pair models
//   "@AAEA" + M | L           enables the alarm, momentary or latched
//   "@AADA" + L | H + c       disables the low or high alarm (of channel c)
//   "@AACA" + L | H + c       clears its latch
//   "@AALO" / "@AAHI" + v     sets the low / high limit; the thermistor model (ID 0x79) adds
//                             "C" channel "T" type code (two hexadecimal digits) "O" output "M" mode
//   "@AARL" / "@AARH"         reads the low / high limit: "!AA" and the value
//   "@AARE" / "@AACE"         reads ("!AA" and the count in decimal) / clears the event counter
//   "@AARS" / "@AART"         reads the linear-mapping source / target pair: "!AA" and two values
//   "@AASM" + hh + 4 values   sets the linear mapping: element 7 (two hexadecimal digits), source
//                             low and high, target low and high
//   "#AA" + n + value         writes analog output n: ">"
//   "$AA6" + n                reads back analog output n: "!AA" and the value
// Values in commands are signed decimal numbers ("+5.0000"). A reading of "+9999.9" or 7FFF is
// over range (result 20, reading kept), "-9999.9" or 8000 under range (19).
#pragma once

#include "platform/riz00.h"

#include <QByteArray>
#include <cstdint>

// One channel (element 5) into FloatParams 0 (AnalogIn: engineering units or ohms, AnalogInFsr:
// percent of full scale) or element 7 (AnalogInHex, the 16-bit reading). A channel beyond the
// model's channels gives the channel error (18) without an exchange. In the plain form a non-zero
// element 8 (the two-channel model switching its channels) selects the channel first ("$AA3" + n),
// waits 300 ms and reads it with "#AA".
int16_t AnalogIn(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInFsr(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInHex(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogIn_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInFsr_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInHex_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogIn_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInFsr_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInHex_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Every channel: decimal readings into FloatParams i, hexadecimal ones into element 8 + i (at most
// eight channels). Over range on any channel gives 20, else under range 19.
int16_t AnalogInAll(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInAll_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogInAll_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Outputs of the two-pair models: element 5 the value (low two bits), element 7 the pair (0 or 1).
int16_t DigitalOut_QL23(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalOut_PV023(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Alarm mode into element 7, the output word into element 8.
int16_t ReadOutputAlarmState(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadOutputAlarmState_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                 QByteArray &receiveText);

// Element 5 chooses the limit: 0 low, 1 high (anything else the command error, 13). The limit
// travels in FloatParams 0. SetAlarmLimitValue of the thermistor model also sends element 8 (the
// channel), 7 (type code), 9 (output) and 10 (alarm type).
int16_t ReadAlarmLimitValue(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadAlarmLimitValue_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                QByteArray &receiveText);
int16_t SetAlarmLimitValue(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t SetAlarmLimitValue_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                               QByteArray &receiveText);

// Element 5: 0 momentary, 1 latched.
int16_t EnableAlarm(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t EnableAlarm_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
// Element 5 the limit (0 low, 1 high), element 7 the channel.
int16_t DisableAlarm(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DisableAlarm_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearLatchAlarm(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearLatchAlarm_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// The event count into element 7 (0..65535; in WordParams as its 16-bit pattern).
int16_t ReadEventCounter(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadEventCounter_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearEventCounter(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearEventCounter_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                              QByteArray &receiveText);

// Linear mapping: the source (or target) pair into FloatParams 0 and 1; SetupLinearMapping sends
// FloatParams 0 to 3 (source low and high, target low and high) with element 7.
int16_t ReadSourceValueOfLM(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadSourceValueOfLM_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                QByteArray &receiveText);
int16_t ReadTargetValueOfLM(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadTargetValueOfLM_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                QByteArray &receiveText);
int16_t SetupLinearMapping(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t SetupLinearMapping_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                               QByteArray &receiveText);

// Analog output of channel element 5: AnalogOut writes FloatParams 0, AnalogOutReadBack reads
// the value back into FloatParams 0.
int16_t AnalogOut(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogOut_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogOutReadBack(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t AnalogOutReadBack_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                              QByteArray &receiveText);
