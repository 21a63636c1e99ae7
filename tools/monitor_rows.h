// The monitor's rows and log pieces per family, built from what the reads gave: pure functions
// that return the running-list rows, the log text and the status-bar messages to show.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct MonitorEntry;

// A status-bar message of a module reading.
struct MonitorStatus {
    enum Kind { Warning, Error, Range } kind = Error;
    QString name;       // model name (Warning: the whole text before the code)
    int16_t code = 0;
    QString operation;  // Error: the operation text
    int16_t channel = 0;
    bool operator==(const MonitorStatus &) const = default;
};

struct MonitorRows {
    QStringList rows;
    QString log;
    std::vector<MonitorStatus> status;
};

// Number texts of the rows.
QString BlankSigned(int64_t value);          // " 9600", "-1"
QString HexDigits(int64_t value, int digits); // uppercase, leading zeros, cut to the last digits
QString TenDigits(int64_t value);             // "0000000012", "-0000000005"

// Header row and its log piece: "A:" form with the address, "S:" form (PW and FX names) with the
// slot.
QString MonitorHeaderRow(const MonitorEntry &e);
QString MonitorHeaderLog(const MonitorEntry &e);

struct LkReading {
    int16_t onlineResult = 0;
    int16_t ioResult = 0;
    std::array<int16_t, 8> online{};
    std::array<int32_t, 8> outputs{};
    std::array<int32_t, 8> inputs{};
};
MonitorRows LkRows(const LkReading &r);

struct CfReading {
    int channels = 0;
    std::array<int16_t, 8> results{};
    std::array<int32_t, 8> values{};
    std::array<int16_t, 8> overflows{};
};
// Mode text and counting flag of each counter channel of the entry.
struct CfModes {
    std::array<QString, 8> texts;
    std::array<bool, 8> counting{};
};
CfModes CounterModes(const MonitorEntry &e, bool logging);
MonitorRows CfRows(const MonitorEntry &e, const CfModes &modes, const CfReading &r, bool logging);

struct UioReading {
    int16_t result = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
};
MonitorRows UioRows(const MonitorEntry &e, const UioReading &r);

struct AoChannelReading {
    QString last;
    int16_t lastResult = 0;
    bool present = false;   // the present value was read
    QString current;
    int16_t currentResult = 0;
};
// True when the present value of the entry's channels is read in this pass.
bool AoReadsPresentValue(const MonitorEntry &e, bool logging);
MonitorRows AoRows(const MonitorEntry &e, const std::array<AoChannelReading, 8> &r);

struct DioReading {
    int16_t inResult = 0;
    int64_t inputs = 0;
    int16_t outResult = 0;
    int64_t outputs = 0;
};
MonitorRows DioRows(const MonitorEntry &e, const DioReading &r, bool logging);

// Analog inputs. One or two channels: the channels read (mask) and each one's reading; three or
// more: one reading for every channel.
uint8_t AiChannelMask(const MonitorEntry &e);
bool AiReadsAllChannels(const MonitorEntry &e);
struct AiReading {
    std::array<int16_t, 8> results{};   // per channel (one value for all-channel reads)
    std::array<QString, 8> values;
    std::array<int16_t, 8> widths{};
};
MonitorRows AiRows(const MonitorEntry &e, const AiReading &r, bool logging);

// The family rows of the entry when every read of its module step failed with `code` (the
// port's device gone in the pass): as many rows as a step writes, each read in error.
MonitorRows MonitorFailedRows(const MonitorEntry &e, bool logging, int16_t code);
