/*
 * Ties a sim::Bus to a COM port for one bench's life. Construction attaches the bus, add() puts
 * modules on it, open() opens the port, and destruction closes the port before detaching the bus.
 */
#include "support/sim_bench.h"

#include "platform/pord.h"

QByteArray bytesOf(std::initializer_list<int> values)
{
    // Each int is cut to one char, so bytesOf({0x01, 0x46}) yields two bytes.
    QByteArray out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

SimBench::SimBench(int port) : port(port) { sim::attachBus(bus, port); }

SimBench::~SimBench()
{
    Close_Com(static_cast<int16_t>(port));
    sim::detachBus(port);
}

sim::Module &SimBench::add(int address, const QString &model, int32_t baud, bool checksum, bool velk, bool modbus)
{
    sim::Module m;
    m.address = address;
    m.model = model;
    m.baud = baud;
    m.checksum = checksum;
    m.velk = velk;
    m.modbus = modbus;
    return bus.add(m);
}

bool SimBench::open(int32_t baud)
{
    return Open_Com(static_cast<int16_t>(port), baud, 8, 0, 0) == ResultCode::Ok;
}
