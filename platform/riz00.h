// Module-API library: module operations on the open COM port through the parameter blocks
// WordParams (QL and DX models, plain form), DwordParams (PV models, _PVK form; PW and FX slot
// modules, _PK form) and FloatParams (core/globals.h; their size is in platform/shared_state.h).
//
// Block elements: 0 COM port, 1 address (two hexadecimal digits read as a number), 2 module ID
// (ModuleId below), 3 checksum flag, 4 time-out in ms, 5 channel or value (value read back),
// 6 a flag of the call site, 7 slot (_PK form), data format or a value read back, 8 a second
// value, 8 + i the hexadecimal reading of channel i, 9 alarm mode or output slot (100 = none),
// 10 output channel. FloatParams: element 0 a value to write, a limit or one reading, element i
// the reading of channel i, 0 to 3 the linear-mapping values.
//
// Every operation takes its block, FloatParams, the send text and the receive text (80
// characters each, blanks before the call), sends one VELK command built from the operation's
// form (platform/riz00_commands.h) through Send_Receive_Cmd, and returns 0 or a result code of
// the serial library (platform/pord.h). The answer is read whole into a buffer of the library's
// own (an all-channel reading may be longer than 80 characters); the send text gets the command,
// the receive text the answer when it fits (else it stays blank); callers read nothing back
// from them.
#pragma once

#include "platform/shared_state.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

struct VelkReplyForm;

using WordBlock = std::array<int16_t, kParamBlockSize>;
using DwordBlock = std::array<int32_t, kParamBlockSize>;
using FloatBlock = std::array<float, kParamBlockSize>;

// The result of an operation whose module answered with anything but "!" or ">" (a "?" refusal
// included): the library's reply-check failure.
constexpr int16_t kLibraryReplyRefused = 12;

uint16_t Get_Dll_Version();

// The IEEE 754 single-precision bit pattern of `value`.
int32_t FloatToHex(float value);

// Module ID: the number by which the library knows a model. The model name is trimmed; for the
// slot families PW and FX only its first four characters count. The ID is the name's first run
// of decimal digits (at most four) read as a hexadecimal 16-bit number and widened with its
// sign: QL73 and DX73 give 0x73, PV073 gives 0x73, PW73H gives 0x73 (from "PW73"), QL17W 0x17,
// HVM58 0x58. A name without digits gives 0, which every operation refuses with the module-ID
// error (17). The operation's form tells the families apart, not the ID.
int32_t ModuleId(const QString &model);

// One operation's call as read from its block.
struct LibraryCall {
    int16_t port = 0;           // element 0
    int32_t address = 0;        // element 1
    int32_t moduleId = 0;       // element 2
    uint8_t checksum = 0;       // element 3 (any value but 0 is 1)
    int16_t timeoutMs = 0;      // element 4
    int32_t channel = 0;        // element 5
    bool slotForm = false;      // _PK operations
    int32_t slot = 0;           // element 7 in the slot form
};
LibraryCall CallFromBlock(const WordBlock &block);
LibraryCall CallFromBlock(const DwordBlock &block, bool slotForm);

// The command of a form for a call and the operation's own parameter text. Returns 0, or the
// command error (13) for an address outside 0..255 or a negative slot, or the channel error (18)
// for a form with {CH} and a channel outside 0..9.
int16_t BuildVelkCommand(std::string_view form, const LibraryCall &call, const QByteArray &data,
                         QByteArray &command);

// Runs one operation: looks up its form in the command table (function error 1 when it has
// none) and runs it as RunVelkCommand does.
int16_t RunVelkOperation(std::string_view operation, const LibraryCall &call, const QByteArray &data,
                         QByteArray &sendText, QByteArray &receiveText, QByteArray &answer);
// Runs one command form: refuses module ID 0 (17), builds the command, puts it in sendText, sends
// it through Send_Receive_Cmd on the call's port with its time-out and checksum flag into a
// buffer that holds any answer whole (copied into receiveText when it fits), and judges the reply: an answer that fits `reply` (without one: any answer that
// begins with "!" or ">") gives 0 with `answer` holding the reply without terminator and
// checksum; any other reply (a "?" refusal, a garbled answer: wrong length, a character outside
// the form, a control character) gives kLibraryReplyRefused and leaves `answer`; a library
// failure gives its code. Nothing is sent on an error found before the exchange.
int16_t RunVelkCommand(std::string_view form, const LibraryCall &call, const QByteArray &data, QByteArray &sendText,
                       QByteArray &receiveText, QByteArray &answer, const VelkReplyForm *reply = nullptr);

// The answer in a buffer filled by Send_Receive_Cmd: up to the terminator (the buffer's last NUL), without the two
// checksum characters when the checksum flag was set.
QByteArray VelkReplyAnswer(const QByteArray &buffer, uint8_t checksum);
