// Simulated slot modules of one controller unit answering the module-API slot calls
// (platform/riz00_slot.h) and the slot analog-output range setting. Self-contained: it takes one
// unframed VELK command and gives the unframed answer, so any bus or test line can route to it.
// Slot modules are reached by VELK only.
//
//   sim::SlotCalls unit(0x01);
//   unit.addAnalogOutput(2);                        // a PW02 in slot 2, four channels
//   unit.addAnalogInput(5);                         // an analog-input module in slot 5
//   unit.answerVelk("#01S2C1+05.0000");             // ">"
//
// Analog-output slots answer (s slot, c channel, values signed decimal "+5.0000"):
//   "#AASsCc" value       ">"                  drives the output (read back as written)
//   "$AASsCc8"            "!AA" value          output read back
//   "$AASsCc7"            "!AA" value          start-up value
//   "$AASsCc4"            "!AA"                stores the present output as start-up value
//   "$AASsCcB"            "!AA" TT SS          type code, slew code x 4 (two hex digits each)
//   "$AASsCcA3" r SS      "!AA"                type code 0x30 + r, slew code SS / 4 (SS hex)
// Analog-input slots answer, per channel c (one hexadecimal digit) and side H or L:
//   "R" side "M" / "S" side "M" d       alarm mode 0 disable, 1 momentary, 2 latch
//   "R" side "V" / "S" side "V" value   alarm limit
//   "S" side "C" slot digit + channel hex digit, or "*"      output connection
//   "R" side "C"          "!AA" "S" slot "C" channel  (character 5 "*" when not connected)
//   "C" side              clears the latched alarm of that side
//   "RS"                  "!AA" high state digit, low state digit
// A command for another address gets no answer; one for an empty slot, a channel the module
// does not have or a malformed one gets "?AA".
#pragma once

#include <QByteArray>
#include <map>
#include <optional>
#include <vector>

namespace sim {

class SlotCalls {
public:
    struct OutputChannel {
        float output = 0.0f;
        float startUp = 0.0f;
        uint8_t typeCode = 0x30;
        uint8_t slewCode = 0;
    };
    struct AlarmSide {
        int mode = 0;               // 0 disable, 1 momentary, 2 latch
        float limit = 0.0f;
        int outputSlot = -1;        // -1: no output connected
        int outputChannel = 0;
        bool on = false;            // alarm state (settable by tests)
        int latchClears = 0;
    };
    struct InputChannel {
        AlarmSide low;
        AlarmSide high;
    };

    explicit SlotCalls(uint8_t address) : address_(address) {}

    void addAnalogOutput(int slot, int channels = 4);
    void addAnalogInput(int slot, int channels = 8);

    // The state of a channel (the slot and channel must have been added).
    OutputChannel &output(int slot, int channel);
    InputChannel &input(int slot, int channel);
    AlarmSide &alarm(int slot, int channel, bool high);

    // `command` without checksum and CR; the answer without checksum and CR.
    std::optional<QByteArray> answerVelk(const QByteArray &command);

private:
    QByteArray answerOutput(std::vector<OutputChannel> &channels, char lead, int channel, const QByteArray &rest);
    QByteArray answerInput(InputChannel &channel, const QByteArray &rest);

    uint8_t address_;
    std::map<int, std::vector<OutputChannel>> outputs_;
    std::map<int, std::vector<InputChannel>> inputs_;
    QByteArray ok_;
    QByteArray refused_;
};

struct Module;
// The slot calls of a slot module on the bus (the area made them on its first slot call);
// nullptr before that. Tests set alarm states through it.
SlotCalls *slotCallsOf(Module &module);

} // namespace sim
