// The exchange frame of every service routine: one VELK command or one Modbus RTU request per
// call, through the serial library on ComPort, with no retries. Routines build the command, call
// one of the two exchanges below, then judge the reply with the helpers that follow them.
//
// VELK: VelkExchange resets CommandText and ReplyText to 80 blanks, puts the command in
// CommandText and hands both to Send_Receive_Cmd with TimeoutMs and the checksum flag. On result
// 0 ReplyText holds the module's answer from its first character ("!" done, "?" refused, ">"
// output accepted), one NUL, then blanks. Fields are read by position, counted from 1.
//
// Modbus: ModbusExchange sends the request (address, function, data; the library adds the CRC)
// and fills the reply (address, function, data; bytes counted from 0). With result 0 a reply
// whose byte 1 is not the request's function byte is an exception reply; its byte 2 is the code.
//
// Pauses are the routines' own (SleepMs); the exchanges do not pause.
#pragma once

#include "core/globals.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// The result a routine gives for a VELK reply that does not begin as it should ("?" refusal or a
// garbled answer). A Modbus exception reply gives ResultCode::ModbusException (platform/pord.h).
constexpr int16_t kRefusedResult = -1;
// The fixed time-out of the Modbus protocol query and the cold-junction temperature read.
constexpr int kFixedModbusTimeoutMs = 500;

// ---- VELK ------------------------------------------------------------------------------------
// Sends `command` (leading character, address, letters, parameters; no checksum, no CR) and
// returns the library's result. `replyForm` names the form of the answer in the reply-form table
// (platform/riz00_commands.h); with result 0 an answer that does not fit it, or any answer that
// holds a control character, is garbled: the helpers below then read it as an empty answer
// (no lead character, no fields), so the routine takes the path of an unreadable reply. ReplyText
// keeps what the module sent. Where the form carries the address and the transaction leaves it
// unchecked, another module's answer gives TimeOut (15) and blanks ReplyText, as the transaction
// does for the others (VelkReplyFromAnotherAddress).
int16_t VelkExchange(const QByteArray &command, uint8_t checksum, std::string_view replyForm = {});

// True when the last exchange gave 0 and its answer was garbled.
bool VelkReplyGarbled();
// The first character of the reply ('\0' for an empty or garbled reply).
char VelkReplyLead();
// True when the exchange gave 0 and the reply begins with `lead` ('!' by default).
bool VelkReplyIs(int16_t result, char lead = '!');
// The answer of the last VelkExchange as the module sent it: ReplyText up to the library's
// terminator, without the two checksum characters when that exchange had the checksum flag set;
// empty when it was garbled.
QByteArray VelkAnswer();
// `length` characters of the answer from `position` (counted from 1); shorter at its end.
QByteArray VelkReplyField(int position, int length);
// The field read as an unsigned hexadecimal number; nothing when it is empty, cut short by the
// end of the answer or holds a character that is not a hexadecimal digit.
std::optional<uint32_t> VelkReplyHex(int position, int length);
// A text of hexadecimal digits (at most 8) read as a number; nothing when it is empty or holds
// any other character (blanks and signs included).
std::optional<uint32_t> HexDigitsValue(const QByteArray &text);

// Command texts.
QByteArray TwoHexDigits(int value);                  // "0E"; values above 0xFF keep their low byte
QByteArray DecimalText(int value);                   // "10"
// A text as it goes into a command (a code, a setting): trimmed, 8-bit, otherwise as given.
QByteArray CommandField(const QString &text);
// The address text as it goes into a command: the two hexadecimal digits as given.
inline QByteArray AddressField(const QString &addressHex) { return CommandField(addressHex); }
// The address text read as a hexadecimal number (Modbus byte 0); 0 when it is not one.
uint8_t AddressValue(const QString &addressHex);
// A text of hexadecimal digits read as a number (trimmed first); 0 when it is not one.
uint32_t HexTextValue(const QString &text);

// Family of a model: its first two characters. Slot modules of controller units (PW, and FX,
// which takes the same forms) use the slot command forms.
QString ModelFamily(const QString &model);
bool IsSlotFamily(const QString &model);

// ---- Modbus RTU ------------------------------------------------------------------------------
// Sends `request` and reads a reply of `expectedLength` bytes without CRC into `reply`, waiting at
// most timeoutMs. Returns the library's result. On 0 `reply` holds at least expectedLength bytes.
int16_t ModbusExchange(const QByteArray &request, QByteArray &reply, int expectedLength,
                       int timeoutMs = TimeoutMs);

// Byte i of a reply (0 past its end).
uint8_t ReplyByte(const QByteArray &reply, int index);
// True when the reply's function byte differs from the request's.
bool IsExceptionReply(const QByteArray &request, const QByteArray &reply);
// The outcome of a Modbus exchange as a routine reports it: the library's result when it is not
// 0; for an exception reply ResultCode::ModbusException of its code (byte 2); else 0.
int16_t ModbusOutcome(int16_t result, const QByteArray &request, const QByteArray &reply);

// A request of the maker's function 0x46: address, 0x46, the sub-function, then `data`.
QByteArray Function46Request(uint8_t address, uint8_t subFunction, const QByteArray &data = {});
