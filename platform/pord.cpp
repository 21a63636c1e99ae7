// The serial library over the serial line seam. Each open COM port has one line in the port
// table; every exchange drops stale input, sends one frame and reads until the reply is
// complete by its content (a VELK answer at its CR, a Modbus reply at its length), or until the
// time-out measured on the clock seam has passed. After a time-out the port remembers the
// exchange for one more time-out: the next exchange of the same kind first lets the late reply
// arrive and throws it away.
#include "platform/pord.h"

#include "platform/seams.h"
#include "platform/serial_line.h"

#include <QElapsedTimer>

#include <algorithm>
#include <string_view>
#include <array>
#include <map>
#include <vector>
#include <memory>

namespace {

constexpr uint16_t kPordVersion = 0x0100;   // 1.0.0
constexpr int kMaxPort = 256;
constexpr char kCr = '\r';
constexpr int kMaxModbusFrame = 256;         // address to CRC
constexpr int kModbusExceptionFrame = 5;     // address, function | 0x80, code, CRC
constexpr int kVelkCrWithin = kMaxVelkAnswerLength + 1;   // the CR comes within so many characters

constexpr std::array<int32_t, 13> kBaudRates{300,   600,    1200,   2400,   4800,   9600,  19200,
                                             38400, 57600, 115200, 230400, 460800, 921600};

// An exchange that timed out: who was asked, how, at which rate. The module may still answer
// until `untilMs`; the next exchange with the same address, protocol, checksum flag and rate
// waits for that moment, throwing away what comes, before it sends.
struct TimedOut {
    bool modbus = false;
    uint8_t checksum = 0;
    QByteArray address;
    int32_t baud = 0;
    int64_t untilMs = 0;
    int replyLength = 0;   // Modbus: the reply length expected, without CRC

    bool sameKind(const TimedOut &other) const
    {
        return modbus == other.modbus && checksum == other.checksum && address == other.address
            && baud == other.baud;
    }
};

struct OpenPort {
    std::unique_ptr<SerialLine> line;
    int32_t baud = 0;
    std::vector<TimedOut> timedOut;   // only those still inside their extra time-out
};

// The innermost tally open, if any.
ExchangeTally *&currentTally()
{
    static ExchangeTally *tally = nullptr;
    return tally;
}

// The VELK commands whose reply does not carry the address asked in its characters 2-3. A rule
// matches a command with its lead character whose text after the two address characters is
// `rest`, '?' standing for any one character; every other command is answered from its address.
struct ReplyAddressRule {
    char lead;
    const char *rest;
    ReplyAddress address;
    const char *what;
};
constexpr std::array<ReplyAddressRule, 8> kReplyAddressRules{{
    {'$', "3", ReplyAddress::None, "cold-junction temperature: the signed value from character 2"},
    {'$', "S?3", ReplyAddress::None, "a slot module's cold-junction temperature, as \"$AA3\""},
    {'$', "6", ReplyAddress::None,
     "watchdog board's output and input bytes at characters 2-5 (the analog-input modules' "
     "channel-mask query is the same text: its reply form carries the address, which the "
     "exchange compares, see VelkReplyFromAnotherAddress)"},
    {'~', "7B", ReplyAddress::None, "watchdog board's PWM0 value at characters 2-3"},
    {'~', "7C", ReplyAddress::None, "watchdog board's PWM1 value at characters 2-3"},
    {'~', "7D", ReplyAddress::None, "watchdog board's PWM2 value at characters 2-3"},
    {'~', "E0??", ReplyAddress::None, "watchdog board's EEPROM byte at characters 2-3"},
    // The configuration command with a new address: the module may answer from either one. The
    // controller unit's nine-character form ("%" AA "00" CC FF) sets no address and is not here.
    {'%', "????????", ReplyAddress::AskedOrNew, "configuration: old address AA or new address NN"},
}};

constexpr std::string_view kVelkLeads = "$#%~@";

bool matchesRest(const QByteArray &rest, const char *pattern)
{
    const std::string_view wanted(pattern);
    if (static_cast<size_t>(rest.size()) != wanted.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != rest.at(static_cast<qsizetype>(i)))
            return false;
    }
    return true;
}

bool sameAddress(const QByteArray &a, const QByteArray &b)
{
    return a.size() == 2 && b.size() == 2 && a.toUpper() == b.toUpper();
}

// The system's reason for the last failure of each port, kept after its line is gone.
std::map<int, QString> &failureReasons()
{
    static std::map<int, QString> reasons;
    return reasons;
}

void noteFailure(int16_t port, const SerialLine &line)
{
    const QString reason = line.errorString();
    if (!reason.isEmpty())
        failureReasons()[port] = reason;
}

std::map<int, OpenPort> &portTable()
{
    static std::map<int, OpenPort> table;
    return table;
}

// How many bytes the Modbus reply collected so far must have in all (CRC included).
int modbusFrameLength(const QByteArray &received, int expectedLength)
{
    if (received.size() >= 2 && (static_cast<unsigned char>(received.at(1)) & 0x80))
        return kModbusExceptionFrame;
    return expectedLength + 2;
}

OpenPort *openPort(int16_t port)
{
    auto it = portTable().find(port);
    if (it == portTable().end() || !it->second.line || !it->second.line->isOpen())
        return nullptr;
    return &it->second;
}

// Before an exchange of the kind `next`: when an exchange of that kind timed out less than one
// time-out ago, read and throw away what arrives until that time-out has passed (or the late
// reply is complete). The exchange then drops whatever else the line holds before it sends.
void settleLateReply(OpenPort &open, const TimedOut &next)
{
    const int64_t now = TickCountMs();
    std::erase_if(open.timedOut, [now](const TimedOut &t) { return t.untilMs <= now; });
    const auto it = std::find_if(open.timedOut.begin(), open.timedOut.end(),
                                 [&next](const TimedOut &t) { return t.sameKind(next); });
    if (it == open.timedOut.end())
        return;
    const TimedOut earlier = *it;
    open.timedOut.erase(it);

    const int64_t wanted = earlier.untilMs - now;
    QElapsedTimer realTime;   // the same backstop as the exchange's own wait
    realTime.start();
    QByteArray late;
    for (;;) {
        const bool complete = earlier.modbus
            ? late.size() >= 2 && late.size() >= modbusFrameLength(late, earlier.replyLength)
            : late.contains(kCr);
        if (complete)
            return;
        const int64_t remaining = earlier.untilMs - TickCountMs();
        if (remaining <= 0)
            return;
        if (!open.line->read(late, static_cast<int>(remaining)))
            return;   // the exchange itself meets the failure and reports it
        if (realTime.elapsed() >= wanted)
            return;
        if (late.size() > kMaxModbusFrame + kVelkCrWithin)
            late.clear();   // no CR yet, so none of it matters; the buffer stays small
    }
}

// Remembers an exchange that timed out, for one more time-out.
void noteTimedOut(OpenPort &open, TimedOut kind, int timeoutMs)
{
    kind.untilMs = TickCountMs() + std::max(timeoutMs, 0);
    std::erase_if(open.timedOut, [&kind](const TimedOut &t) { return t.sameKind(kind); });
    open.timedOut.push_back(std::move(kind));
}

// Counts one finished exchange in the tally open, if any.
int16_t tallied(int16_t port, int16_t result)
{
    if (ExchangeTally *tally = currentTally())
        tally->count(port, result);
    return result;
}

bool validBaud(int32_t baud) { return std::find(kBaudRates.begin(), kBaudRates.end(), baud) != kBaudRates.end(); }

QByteArray hexByte(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(2, '0');
    out[0] = digits[(value >> 4) & 0xF];
    out[1] = digits[value & 0xF];
    return out;
}

QByteArray velkChecksumOf(const QByteArray &text)
{
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return hexByte(sum & 0xFF);
}

uint16_t crc16Modbus(const char *data, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Sends `frame` on a fresh input and reads until `complete` says how long the reply is, or the
// time-out has passed. Returns the library result; on 0 `received` holds at least that length.
template <typename Complete>
int16_t exchange(int16_t port, SerialLine &line, const QByteArray &frame, int timeoutMs, QByteArray &received,
                 int32_t *waited, Complete complete)
{
    line.discardInput();
    if (!line.write(frame)) {
        noteFailure(port, line);
        return ResultCode::SendError;
    }
    const int64_t start = TickCountMs();
    const int64_t deadline = start + std::max(timeoutMs, 0);
    // Backstop for a clock that does not follow the line's real waits (a replaced clock with a
    // real device): the exchange never outlasts its time-out in real time either.
    QElapsedTimer realTime;
    realTime.start();
    int16_t result = ResultCode::Ok;
    for (;;) {
        if (complete(received))
            break;
        const int64_t remaining = deadline - TickCountMs();
        if (remaining <= 0) {
            result = ResultCode::TimeOut;
            break;
        }
        const qsizetype before = received.size();
        if (!line.read(received, static_cast<int>(remaining))) {
            noteFailure(port, line);
            result = ResultCode::ReadError;
            break;
        }
        if (received.size() == before && realTime.elapsed() >= timeoutMs) {
            result = ResultCode::TimeOut;
            break;
        }
    }
    if (waited)
        *waited = static_cast<int32_t>(TickCountMs() - start);
    return result;
}

} // namespace

bool ValidBaudRate(int32_t baud) { return validBaud(baud); }

int16_t Open_Com(int16_t port, int32_t baud, int16_t dataBits, int16_t parity, int16_t stopBits)
{
    if (port < 1 || port > kMaxPort)
        return ResultCode::ComPortError;
    if (dataBits != 8)
        return ResultCode::DataBitError;
    if (parity != 0)
        return ResultCode::ParityError;
    if (stopBits != 0)
        return ResultCode::StopBitError;
    if (baud != 0 && !validBaud(baud))
        return ResultCode::BaudRateError;

    Close_Com(port);
    failureReasons().erase(port);
    std::unique_ptr<SerialLine> line = createSerialLine(port);
    if (!line)
        return ResultCode::ComPortError;
    if (!line->open()) {
        noteFailure(port, *line);
        return ResultCode::ComPortError;
    }
    if (baud != 0 && !line->setBaudRate(baud)) {
        noteFailure(port, *line);
        line->close();
        return ResultCode::BaudRateError;
    }
    OpenPort &open = portTable()[port];
    open.line = std::move(line);
    open.baud = baud;
    return ResultCode::Ok;
}

int16_t Close_Com(int16_t port)
{
    auto it = portTable().find(port);
    if (it == portTable().end())
        return ResultCode::PortNotOpen;
    if (it->second.line)
        it->second.line->close();
    portTable().erase(it);
    return ResultCode::Ok;
}

int16_t Change_Baudrate(int16_t port, int32_t baud)
{
    OpenPort *open = openPort(port);
    if (!open)
        return ResultCode::PortNotOpen;
    if (!validBaud(baud))
        return ResultCode::BaudRateError;
    if (!open->line->setBaudRate(baud)) {
        noteFailure(port, *open->line);
        return ResultCode::BaudRateError;
    }
    open->baud = baud;
    return ResultCode::Ok;
}

int16_t Send_Receive_Cmd(int16_t port, const QByteArray &command, QByteArray &reply, int16_t timeoutMs,
                         uint8_t checksum, int32_t &waitTime)
{
    waitTime = 0;
    OpenPort *open = openPort(port);
    if (!open)
        return tallied(port, ResultCode::PortNotOpen);
    SerialLine *line = open->line.get();
    // The command is 8-bit text: it ends at a NUL like any C string.
    const QByteArray text = command.left(command.indexOf('\0') < 0 ? command.size() : command.indexOf('\0'));
    if (text.isEmpty())
        return tallied(port, ResultCode::CmdError);

    QByteArray frame = text;
    if (checksum)
        frame += velkChecksumOf(text);
    frame += kCr;

    TimedOut kind;
    kind.checksum = checksum ? 1 : 0;
    kind.address = text.mid(1, 2).toUpper();
    kind.baud = open->baud;
    settleLateReply(*open, kind);

    // The answer ends at its CR; 255 characters without one are no answer.
    QByteArray received;
    int16_t result = exchange(port, *line, frame, timeoutMs, received, &waitTime, [](const QByteArray &in) {
        return in.contains(kCr) || in.size() >= kVelkCrWithin;
    });
    const qsizetype cr = received.indexOf(kCr);
    if (result == ResultCode::Ok && (cr < 0 || cr > kMaxVelkAnswerLength)) {
        line->discardInput();
        result = ResultCode::TimeOut;
    }
    QByteArray answer = received.left(cr);
    if (result == ResultCode::Ok && checksum) {
        if (answer.size() < 2)
            return tallied(port, ResultCode::ChecksumError);
        const QByteArray body = answer.left(answer.size() - 2);
        if (answer.right(2).toUpper() != velkChecksumOf(body))
            return tallied(port, ResultCode::ChecksumError);
    }
    // A late answer of another module is no answer; what else it left on the line goes too.
    if (result == ResultCode::Ok && !VelkReplyFromAskedModule(text, checksum ? answer.left(answer.size() - 2) : answer)) {
        line->discardInput();
        result = ResultCode::TimeOut;
    }
    if (result == ResultCode::TimeOut)
        noteTimedOut(*open, kind, timeoutMs);
    if (result != ResultCode::Ok)
        return tallied(port, result);

    // The answer, then its NUL, inside the caller's buffer, whole or not at all: a cut answer
    // would be read as a good one with its last fields short (or its last readings taken for the
    // checksum).
    if (answer.size() >= reply.size())
        return tallied(port, ResultCode::ReplyCheckError);
    std::copy(answer.constBegin(), answer.constEnd(), reply.begin());
    reply[answer.size()] = '\0';
    return tallied(port, ResultCode::Ok);
}

int16_t Send_Receive_Binary(int16_t port, const QByteArray &request, int16_t requestLength, QByteArray &reply,
                            int16_t expectedLength, int16_t timeoutMs)
{
    OpenPort *open = openPort(port);
    if (!open)
        return tallied(port, ResultCode::PortNotOpen);
    SerialLine *line = open->line.get();
    if (requestLength < 2 || requestLength > request.size() || requestLength > kMaxModbusFrame - 2
        || expectedLength < 3 || expectedLength > kMaxModbusFrame - 2)
        return tallied(port, ResultCode::CmdError);

    QByteArray frame = request.left(requestLength);
    const uint16_t crc = crc16Modbus(frame.constData(), static_cast<int>(frame.size()));
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);

    TimedOut kind;
    kind.modbus = true;
    kind.address = frame.left(1);
    kind.baud = open->baud;
    kind.replyLength = expectedLength;
    settleLateReply(*open, kind);

    // A reply from another address (a late one) is no answer: the exchange stops at its first byte
    // and the line is cleared, as other Modbus masters do with a reply from the wrong slave.
    const char asked = frame.at(0);
    const auto fromAnother = [asked](const QByteArray &in) { return asked != 0 && !in.isEmpty() && in.at(0) != asked; };
    QByteArray received;
    int16_t result = exchange(port, *line, frame, timeoutMs, received, nullptr,
                              [expectedLength, &fromAnother](const QByteArray &in) {
                                  return fromAnother(in)
                                      || (in.size() >= 2 && in.size() >= modbusFrameLength(in, expectedLength));
                              });
    if (result == ResultCode::Ok && fromAnother(received)) {
        line->discardInput();
        result = ResultCode::TimeOut;
    }
    if (result == ResultCode::TimeOut)
        noteTimedOut(*open, kind, timeoutMs);
    if (result != ResultCode::Ok)
        return tallied(port, result);

    const int length = modbusFrameLength(received, expectedLength);
    const uint16_t got = static_cast<uint16_t>(static_cast<unsigned char>(received.at(length - 2))
                                               | (static_cast<unsigned char>(received.at(length - 1)) << 8));
    if (crc16Modbus(received.constData(), length - 2) != got)
        return tallied(port, ResultCode::ChecksumError);

    if (reply.size() < expectedLength)
        reply.resize(expectedLength, '\0');
    std::copy(received.constBegin(), received.constBegin() + (length - 2), reply.begin());
    return tallied(port, ResultCode::Ok);
}

uint16_t Get_Pord_Version() { return kPordVersion; }

ReplyAddress VelkReplyAddressRule(const QByteArray &command)
{
    if (command.size() < 3 || kVelkLeads.find(command.at(0)) == std::string_view::npos)
        return ReplyAddress::None;
    const QByteArray rest = command.mid(3);
    for (const ReplyAddressRule &rule : kReplyAddressRules) {
        if (rule.lead == command.at(0) && matchesRest(rest, rule.rest))
            return rule.address;
    }
    return ReplyAddress::Asked;
}

bool VelkReplyFromAskedModule(const QByteArray &command, const QByteArray &answer)
{
    if (answer.isEmpty() || (answer.at(0) != '!' && answer.at(0) != '?'))
        return true;
    const ReplyAddress rule = VelkReplyAddressRule(command);
    if (rule == ReplyAddress::None)
        return true;
    const QByteArray from = answer.mid(1, 2);
    if (sameAddress(from, command.mid(1, 2)))
        return true;
    return rule == ReplyAddress::AskedOrNew && sameAddress(from, command.mid(3, 2));
}

QString ComPortFailureText(int16_t port)
{
    QString text = QStringLiteral("COM%1 = %2").arg(port).arg(comDeviceName(port));
    const auto it = failureReasons().find(port);
    if (it != failureReasons().end() && !it->second.isEmpty())
        text += QStringLiteral(": ") + it->second;
    return text;
}

ExchangeTally::ExchangeTally() : outer_(currentTally()) { currentTally() = this; }

ExchangeTally::~ExchangeTally()
{
    if (currentTally() == this)
        currentTally() = outer_;
}

const ExchangeTally *ExchangeTally::current() { return currentTally(); }

void ExchangeTally::count(int16_t port, int16_t result)
{
    ++exchanges_;
    if (result == ResultCode::Ok)
        ++succeeded_;
    if (IsDeviceFailure(result) && deviceFailure_ == 0) {
        deviceFailure_ = result;
        failedPort_ = port;
    }
}

bool IsDeviceFailure(int result) { return result == ResultCode::SendError || result == ResultCode::ReadError; }
