/*
 * Answers the slot alarm and slot output calls for one module address. answerVelk checks the
 * address, reads the decimal slot after "S" and the hex channel after "C", and hands the rest to
 * answerOutput or answerInput depending on which map holds that slot. Slots must first be
 * registered with addAnalogOutput or addAnalogInput; a slot present in both maps is answered as an
 * output. ok_ and refused_ are rebuilt on every addressed call and used by both answer methods.
 */
#include "sim/sim_slot_calls.h"
#include "sim/sim.h"

#include <QRegularExpression>

#include <cctype>

namespace sim {

namespace {

// The value always carries a sign and four decimals, e.g. 2.5 gives "+2.5000".
QByteArray valueText(float value)
{
    return QString::asprintf("%+.4f", static_cast<double>(value)).toLatin1();
}

std::optional<float> decimalValue(const QByteArray &text)
{
    // A leading sign is required and exponents are refused, so "+1.5" and "-3." pass but "1.5" and
    // "+1e3" do not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]\\d+(\\.\\d*)?$"));
    if (!pattern.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    return text.toFloat();
}

// Returning -1 for a non-hex character lets callers test and decode a digit in one step.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void SlotCalls::addAnalogOutput(int slot, int channels)
{
    // Replaces any channels the slot already had, so adding a slot again resets its channels to
    // defaults.
    outputs_[slot] = std::vector<OutputChannel>(static_cast<size_t>(channels));
}

void SlotCalls::addAnalogInput(int slot, int channels)
{
    inputs_[slot] = std::vector<InputChannel>(static_cast<size_t>(channels));
}

SlotCalls::OutputChannel &SlotCalls::output(int slot, int channel)
{
    // at() throws std::out_of_range for an unknown slot or a channel past the slot's size.
    return outputs_.at(slot).at(static_cast<size_t>(channel));
}

SlotCalls::InputChannel &SlotCalls::input(int slot, int channel)
{
    return inputs_.at(slot).at(static_cast<size_t>(channel));
}

SlotCalls::AlarmSide &SlotCalls::alarm(int slot, int channel, bool high)
{
    InputChannel &c = input(slot, channel);
    return high ? c.high : c.low;
}

std::optional<QByteArray> SlotCalls::answerVelk(const QByteArray &command)
{
    // A command for another address gets no answer at all, so other handlers can take it; only a
    // command for this address is refused when malformed.
    if (command.size() < 3 || hexDigit(command.at(1)) < 0 || hexDigit(command.at(2)) < 0)
        return std::nullopt;
    if (hexDigit(command.at(1)) * 16 + hexDigit(command.at(2)) != address_)
        return std::nullopt;
    ok_ = "!" + hex2(address_);
    refused_ = "?" + hex2(address_);
    const char lead = command.at(0);
    // Seven characters is the shortest usable form: lead, two address digits, "S", a slot digit,
    // "C" and a channel digit.
    if ((lead != '$' && lead != '#') || command.size() < 7 || command.at(3) != 'S')
        return refused_;
    // "S" slot (decimal) "C" channel (one hexadecimal digit), then the rest.
    int at = 4;
    int slot = 0;
    // The slot may have any number of decimal digits, e.g. "$01S12C3..." gives slot 12, channel 3.
    while (at < command.size() && std::isdigit(static_cast<unsigned char>(command.at(at))))
        slot = slot * 10 + (command.at(at++) - '0');
    // at == 4 means no slot digit was read; "C" and one channel digit must follow the slot.
    if (at == 4 || at + 1 >= command.size() || command.at(at) != 'C')
        return refused_;
    const int channel = hexDigit(command.at(at + 1));
    const QByteArray rest = command.mid(at + 2);
    if (channel < 0)
        return refused_;
    if (auto it = outputs_.find(slot); it != outputs_.end()) {
        if (channel >= static_cast<int>(it->second.size()))
            return refused_;
        return answerOutput(it->second, lead, channel, rest);
    }
    if (auto it = inputs_.find(slot); it != inputs_.end()) {
        // Input channels accept only "$" commands, so a "#" write to them is refused.
        if (lead != '$' || channel >= static_cast<int>(it->second.size()))
            return refused_;
        return answerInput(it->second[static_cast<size_t>(channel)], rest);
    }
    return refused_;
}

QByteArray SlotCalls::answerOutput(std::vector<OutputChannel> &channels, char lead, int channel,
                                   const QByteArray &rest)
{
    OutputChannel &c = channels[static_cast<size_t>(channel)];
    // "#" writes the output value, e.g. "#01S0C0+5.5" sets 5.5 and answers ">" without the
    // address.
    if (lead == '#') {
        const auto value = decimalValue(rest);
        if (!value)
            return refused_;
        c.output = *value;
        return ">";
    }
    if (rest == "8")
        return ok_ + valueText(c.output);
    if (rest == "7")
        return ok_ + valueText(c.startUp);
    if (rest == "4") {
        c.startUp = c.output;
        return ok_;
    }
    // The slew code is sent multiplied by four, so slew code 3 reads back as "0C".
    if (rest == "B")
        return ok_ + hex2(c.typeCode) + hex2(static_cast<uint32_t>(c.slewCode) * 4);
    // "A3" d xx sets type 0x30 + d and gives the slew as four times its code in hex; e.g. "A3214"
    // sets type 0x32 and slew code 5 (0x14 = 20, 20 / 4 = 5).
    if (rest.size() == 5 && rest.startsWith("A3") && std::isdigit(static_cast<unsigned char>(rest.at(2)))) {
        const int a = hexDigit(rest.at(3));
        const int b = hexDigit(rest.at(4));
        if (a < 0 || b < 0)
            return refused_;
        const int slewTimesFour = a * 16 + b;
        if (slewTimesFour % 4 != 0)
            return refused_;
        c.typeCode = static_cast<uint8_t>(0x30 + (rest.at(2) - '0'));
        c.slewCode = static_cast<uint8_t>(slewTimesFour / 4);
        return ok_;
    }
    return refused_;
}

QByteArray SlotCalls::answerInput(InputChannel &channel, const QByteArray &rest)
{
    // Reads both latch states, high side first, e.g. "10" when only the high side is latched.
    if (rest == "RS")
        return ok_ + QByteArray(channel.high.on ? "1" : "0") + QByteArray(channel.low.on ? "1" : "0");
    if (rest.size() < 2)
        return refused_;
    const char op = rest.at(0);
    const char sideLetter = rest.at(1);
    if (sideLetter != 'H' && sideLetter != 'L')
        return refused_;
    AlarmSide &side = sideLetter == 'H' ? channel.high : channel.low;
    const QByteArray what = rest.mid(2, 1);
    const QByteArray arg = rest.mid(3);
    // "CH" or "CL" clears that side's latch and counts the clear in latchClears.
    if (op == 'C' && rest.size() == 2) {
        side.on = false;
        ++side.latchClears;
        return ok_;
    }
    if (op == 'R' && arg.isEmpty()) {
        if (what == "M")
            return ok_ + QByteArray::number(side.mode);
        if (what == "V")
            return ok_ + valueText(side.limit);
        if (what == "C") {
            // A negative output slot means no output is linked, which reads back as "S*".
            if (side.outputSlot < 0)
                return ok_ + "S*";
            return ok_ + "S" + QByteArray::number(side.outputSlot) + "C"
                + QByteArray::number(side.outputChannel, 16).toUpper();
        }
        return refused_;
    }
    if (op != 'S')
        return refused_;
    if (what == "M") {
        if (arg.size() != 1 || arg.at(0) < '0' || arg.at(0) > '2')
            return refused_;
        side.mode = arg.at(0) - '0';
        return ok_;
    }
    if (what == "V") {
        const auto value = decimalValue(arg);
        if (!value)
            return refused_;
        side.limit = *value;
        return ok_;
    }
    if (what == "C") {
        if (arg == "*") {
            side.outputSlot = -1;
            return ok_;
        }
        // A link needs a slot digit 0 to 7 and one hex channel digit; "*" removes the link.
        if (arg.size() != 2 || arg.at(0) < '0' || arg.at(0) > '7' || hexDigit(arg.at(1)) < 0)
            return refused_;
        side.outputSlot = arg.at(0) - '0';
        side.outputChannel = hexDigit(arg.at(1));
        return ok_;
    }
    return refused_;
}

} // namespace sim
