// Simulated modules on a COM port for one test: the bus is routed in-process to COM `port`, and
// the port is closed and the route removed when the bench goes out of scope. Pair it with a
// TestEnvironment so that time-outs pass on the fake clock:
//
//   TestEnvironment env;
//   SimBench bench;                                   // COM 1
//   bench.add(0x01, "QL17");                           // 9600 baud, VELK, no checksum
//   Open_Com(bench.port, 9600, 8, 0, 0);
#pragma once

#include "sim/inprocess_line.h"
#include "sim/sim.h"

#include <initializer_list>

// Raw bytes written as numbers: bytesOf({0x01, 0x46, 0x00}).
QByteArray bytesOf(std::initializer_list<int> values);

class SimBench {
public:
    explicit SimBench(int port = 1);
    ~SimBench();
    SimBench(const SimBench &) = delete;
    SimBench &operator=(const SimBench &) = delete;

    // Adds a module; the reference stays valid for the bench's life.
    sim::Module &add(int address, const QString &model, int32_t baud = 9600, bool checksum = false,
                     bool velk = true, bool modbus = false);
    // Opens the bench's port at `baud` through the serial library; true on success.
    bool open(int32_t baud = 9600);

    sim::Bus bus;
    const int port;
};
