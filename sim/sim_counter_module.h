// A simulated 2-counter counter/frequency module (QL96, DX96, PV027; PV096 in a controller unit)
// answering every form of the counter/frequency library (platform/vennor_commands.cpp) by VELK
// and by our Modbus RTU map, plus its configuration read "$AA2" and the Modbus gate-time coil
// 0x8D. It is self-contained: it takes one unframed command or request and gives the unframed
// answer, so any bus or test line can route to it. On the simulated bus the counter area
// (sim/sim_counter_area.cpp) routes the library's forms to the module's own CounterModule.
//
//   sim::CounterModule module(0x01);
//   module.setCount(0, 1234);
//   auto reply = module.answerVelk("#010");          // ">000004D200"
//
// A command for another address gets no answer (nothing); a command for this address that the
// module cannot take is refused ("?AA" by VELK, exception 01/02/03 by Modbus).
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace sim {

class CounterModule {
public:
    // Everything the library operations read and write.
    struct State {
        uint8_t typeCode = 0x50;                  // 0x50 counter mode, 0x51 frequency mode
        uint8_t baudCode = 0x06;                  // 9600
        uint8_t config = 0x00;                    // bit 2 gate time 1.0 s, bit 6 checksum
        std::array<uint32_t, 2> counts{};
        std::array<bool, 2> overflow{};
        std::array<bool, 2> counting{true, true};
        std::array<uint32_t, 2> limits{};         // high alarm limit (mode 1: high, high-high)
        std::array<uint32_t, 2> maximum{0xFFFFFFFFu, 0xFFFFFFFFu};
        std::array<uint32_t, 2> preset{};
        uint8_t alarmMode = 0;                    // 0 or 1
        uint8_t alarmStatus = 0;                  // as written: mode 0 bits, mode 1 0 / 'M' / 'L'
        uint8_t outputs = 0;                      // bit k = output k on
        uint8_t gateMode = 0;                     // 0 low, 1 high, 2 none
        bool filter = false;
        std::array<uint32_t, 2> widthsUs{2, 2};   // low, high level
        std::array<uint8_t, 2> triggerTenths{24, 48};
        uint8_t signalModes = 0;                  // bit n counter n
        uint8_t ledMode = 0;                      // 0, 1, 2
        int latchClears = 0;                      // how often a latch was cleared
    };

    explicit CounterModule(uint8_t address) : address_(address) {}

    uint8_t address() const { return address_; }
    void setAddress(uint8_t address) { address_ = address; }
    State &state() { return state_; }

    // Test setters.
    void setCount(int counter, uint32_t value, bool overflow = false);
    // Alarm state as GetOutputAlarmState reads it: mode 0 bit n = counter n's alarm enabled;
    // mode 1: 0 disable, 1 momentary, 2 latch. Sets the alarm status to match.
    void setAlarmState(uint8_t alarmMode, int state);
    void setOutputs(bool output0, bool output1);

    // The alarm state the module reports (derived from the status written).
    int alarmState() const;

    // `command` without checksum and CR, e.g. "@01MR1"; the answer without checksum and CR.
    std::optional<QByteArray> answerVelk(const QByteArray &command);
    // `request` without CRC (address, function, data); the reply without CRC.
    std::optional<QByteArray> answerModbus(const QByteArray &request);

private:
    uint8_t address_;
    State state_;
};

struct Module;

// The counter module of a simulated bus module (the counter area's state, created on first use,
// at the module's present address): tests set counts and alarm states through it.
CounterModule &counterModule(Module &module);

} // namespace sim
