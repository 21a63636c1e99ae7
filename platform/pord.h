// Serial library: opens COM ports, frames VELK commands and Modbus RTU requests, and waits for
// the replies. Every function returns 0 for success or a result code (see ResultCode).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ResultCode {
constexpr int16_t Ok = 0;
constexpr int16_t FunctionError = 1;
constexpr int16_t ComPortError = 2;     // the port cannot be opened
constexpr int16_t BaudRateError = 3;
constexpr int16_t DataBitError = 4;     // only 8 data bits
constexpr int16_t StopBitError = 5;     // only one stop bit (0)
constexpr int16_t ParityError = 6;      // only no parity (0)
constexpr int16_t ChecksumError = 7;    // VELK checksum or Modbus CRC mismatch
constexpr int16_t PortNotOpen = 8;
constexpr int16_t SendError = 10;       // the device failed while sending
constexpr int16_t ReadError = 11;       // the device failed while reading
constexpr int16_t ReplyCheckError = 12; // an answer that cannot be handed over whole (longer than
                                        // the caller's reply buffer); the module-API library's
                                        // reply-check failure is the same code
constexpr int16_t CmdError = 13;        // malformed request handed to the library
constexpr int16_t TimeOut = 15;
constexpr int16_t ModuleIdError = 17;
constexpr int16_t ChannelError = 18;
constexpr int16_t UnderRange = 19;
constexpr int16_t OverRange = 20;

// A Modbus exception reply (the module refused the request) as a result: this base plus the
// exception code, apart from the library's failure codes 1..22, so that an exception is never
// taken, or shown, as a line fault of the same number. Any such result is a failure.
constexpr int16_t ModbusExceptionBase = 0x100;
constexpr int16_t ModbusException(uint8_t code) { return static_cast<int16_t>(ModbusExceptionBase + code); }
constexpr bool IsModbusException(int code) { return code >= ModbusExceptionBase && code <= ModbusExceptionBase + 0xFF; }
// The exception code of such a result.
constexpr int ModbusExceptionCode(int code) { return code - ModbusExceptionBase; }
} // namespace ResultCode

// Opens COM `port`; baud 0 opens it without setting a rate (set one with Change_Baudrate).
int16_t Open_Com(int16_t port, int32_t baud, int16_t dataBits, int16_t parity, int16_t stopBits);
int16_t Close_Com(int16_t port);
int16_t Change_Baudrate(int16_t port, int32_t baud);

// The longest VELK answer: its CR must come within its first 255 characters, so at most 254
// characters stand before it (checksum characters included). 255 characters without a CR are no
// answer. A reply buffer of kVelkWholeReplyBuffer characters holds any answer with its NUL.
constexpr int kMaxVelkAnswerLength = 254;
constexpr int kVelkWholeReplyBuffer = kMaxVelkAnswerLength + 1;

// Sends a bare VELK command (checksum characters added when `checksum` is 1, then CR) and
// waits at most timeoutMs for the answer. An answer longer than kMaxVelkAnswerLength is no
// answer (TimeOut), and the line is cleared. On 0 the reply buffer holds the answer from its
// first character (checksum characters included), one NUL, then what the buffer held before.
// The buffer's size is its capacity, and an answer is never cut to fit it: an answer that does
// not fit with its NUL gives ReplyCheckError. On any result but 0 the buffer keeps what it held.
int16_t Send_Receive_Cmd(int16_t port, const QByteArray &command, QByteArray &reply, int16_t timeoutMs,
                         uint8_t checksum, int32_t &waitTime);

// Sends a Modbus RTU request (address, function, data; CRC added here) and reads the reply.
// On 0 `reply` holds the reply frame without its CRC from index 0, at most expectedLength
// bytes (grown to expectedLength when shorter). An exception reply comes back with 0.
int16_t Send_Receive_Binary(int16_t port, const QByteArray &request, int16_t requestLength, QByteArray &reply,
                            int16_t expectedLength, int16_t timeoutMs);

uint16_t Get_Pord_Version();

// True for a baud rate the serial library sets on a port.
bool ValidBaudRate(int32_t baud);

// ---- Whose answer a reply is -----------------------------------------------------------------
// A module that answers after its time-out reaches the line while the program waits on the next
// request. So that such a reply never passes for the answer of another module, the two exchanges
// above check whose answer it is:
//  - VELK: a reply led by "!" or "?" carries the address asked in its characters 2-3 (the command's
//    characters 2-3, after its lead "$", "#", "%", "~" or "@"). A reply led by ">" (or anything else)
//    carries none and is not checked.
//  - Modbus: the reply's address byte is the request's (broadcast address 0 is not checked).
// A reply that fails the check counts as no answer: TimeOut, the reply buffer as on a time-out,
// and the input the line still holds is dropped.
//
// The VELK commands whose reply names no address there, or may name another one, are declared in
// one table: kReplyAddressRules in pord.cpp (VelkReplyAddressRule below reads it).
// Asked: the address the command names; None: not checked; AskedOrNew: the command's address or
// the new address it sets (command characters 4-5).
enum class ReplyAddress { Asked, None, AskedOrNew };
// How the reply to the VELK `command` (bare text, no checksum or CR) names its module.
ReplyAddress VelkReplyAddressRule(const QByteArray &command);
// True when `answer` (without terminator and checksum) may be the reply to `command`.
bool VelkReplyFromAskedModule(const QByteArray &command, const QByteArray &answer);

// Why the last operation on COM `port` failed, as the user reads it in the status bar:
// "COM2 = /dev/ttyS1: Permission denied" (the device COM n names and the system's reason).
// Just "COM2 = /dev/ttyS1" when no reason is known.
QString ComPortFailureText(int16_t port);

// ---- A late reply is never an answer ------------------------------------------------------------
// A module that answers after its time-out may still be sending when the program asks it again.
// So after an exchange times out, the next exchange with the same address, protocol, checksum
// flag and baud rate first reads and throws away what arrives until one more time-out has passed
// since (or until the late reply is complete), then clears the line and sends. Such an exchange
// can block up to twice its time-out. The search's attempts at one address differ in protocol,
// checksum flag or rate, so none of them waits.

// True for the results of a device that failed or went away while in use (10 and 11).
bool IsDeviceFailure(int result);

// ---- What the exchanges of one stretch of work came to ------------------------------------------
// While an ExchangeTally is open (one polling pass), every exchange of the two functions above
// counts in the innermost one open; tallies nest and are closed in reverse order.
class ExchangeTally {
public:
    ExchangeTally();
    ~ExchangeTally();
    ExchangeTally(const ExchangeTally &) = delete;
    ExchangeTally &operator=(const ExchangeTally &) = delete;

    // The innermost tally open; nullptr when none.
    static const ExchangeTally *current();

    int exchanges() const { return exchanges_; }
    int succeeded() const { return succeeded_; }
    // The first device failure (10 or 11) counted and its port; 0 when none.
    int16_t deviceFailure() const { return deviceFailure_; }
    int16_t failedPort() const { return failedPort_; }

    void count(int16_t port, int16_t result);

private:
    ExchangeTally *outer_;
    int exchanges_ = 0;
    int succeeded_ = 0;
    int16_t deviceFailure_ = 0;
    int16_t failedPort_ = 0;
};
