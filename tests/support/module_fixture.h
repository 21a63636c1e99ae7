// One simulated module at address 01 on an open COM port, with the shared settings the service
// routines use (ComPort, TimeoutMs 400), fake seams, and the frames the bus saw.
#pragma once

#include "core/globals.h"
#include "platform/pord.h"
#include "sim/sim.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <map>

// Fixed answers to given VELK commands (without CR), asked before any module handler: for
// refused or garbled replies to one command among many. ModuleFixture clears them.
inline std::map<QByteArray, QByteArray> &velkOverrides()
{
    static std::map<QByteArray, QByteArray> overrides;
    return overrides;
}

SIM_REGISTER
{
    sim::registerVelkHandler(
        [](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            const auto it = velkOverrides().find(command);
            if (it == velkOverrides().end())
                return std::nullopt;
            return it->second;
        },
        0);
    return true;
}();

struct ModuleFixture {
    explicit ModuleFixture(const QString &model, bool velk = true, bool modbus = false)
        : module(bench.add(0x01, model, 9600, false, velk, modbus))
    {
        ComPort = static_cast<int16_t>(bench.port);
        TimeoutMs = 400;
        bench.open(9600);
    }
    ~ModuleFixture() { velkOverrides().clear(); }
    ModuleFixture(const ModuleFixture &) = delete;
    ModuleFixture &operator=(const ModuleFixture &) = delete;
    std::vector<QByteArray> &frames() { return bench.bus.sent(); }
    QByteArray lastFrame() { return frames().empty() ? QByteArray() : frames().back(); }
    QList<RecordedBox> &boxes() { return env.boxes.boxes; }
    void setFault(sim::Fault fault, int count = -1)
    {
        module.fault = fault;
        module.faultCount = count;
    }

    TestEnvironment env;
    SimBench bench;
    sim::Module &module;
};

inline QByteArray byteList(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// A Modbus request as it goes on the wire (CRC added).
inline QByteArray modbusFrame(std::initializer_list<int> values)
{
    return sim::withCrc(byteList(values));
}

// The prompt of a service routine's failure box for `result`: "Error Code:" and the code in
// decimal with its sign position; a Modbus exception shows code 0 and names the exception.
inline QString ErrorPrompt(int result)
{
    if (ResultCode::IsModbusException(result))
        return QStringLiteral("Error Code: 0    Modbus Exception ") +
               QStringLiteral("%1").arg(ResultCode::ModbusExceptionCode(result), 2, 16, QLatin1Char('0')).toUpper() +
               QStringLiteral(" !");
    return QStringLiteral("Error Code:") + (result < 0 ? QString() : QStringLiteral(" ")) + QString::number(result);
}

// The result of a Modbus exception reply with `code`.
constexpr int ModbusExceptionResult(int code) { return ResultCode::ModbusException(static_cast<uint8_t>(code)); }
