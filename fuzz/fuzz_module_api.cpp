// The module-API library's reply handling: the all-channel reading, the digital words and the
// slot calls, in their plain, PV and slot forms, with the fuzz input as what the module answers.
//
// Input: operation byte, flags byte (bit 0 checksum, bits 1-3 the slot, bits 4-5 the data format
// or alarm side), module byte (which model of the operation's family), pieces byte, then the
// reply.
// Invariants: an operation that fails (any result but 0, and the range results 19 and 20 of the
// readings, which keep them) leaves its block and FloatParams as they were; the send and receive
// texts keep their 80 characters; an exchange never lasts past its time-out and one read.
#include "fuzz_support.h"

#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_digital.h"
#include "platform/riz00_slot.h"

#include <array>
#include <cstring>
#include <iterator>

namespace {

constexpr int16_t kPort = 3;
constexpr int16_t kTimeoutMs = 60;
constexpr int kStepMs = 1;
constexpr int16_t kUnderRange = 19;
constexpr int16_t kOverRange = 20;

enum class Form { Plain, Pv, Slot };

using WordOp = int16_t (*)(WordBlock &, FloatBlock &, QByteArray &, QByteArray &);
using DwordOp = int16_t (*)(DwordBlock &, FloatBlock &, QByteArray &, QByteArray &);

struct Operation {
    Form form;
    WordOp word;
    DwordOp dword;
    std::array<const char *, 3> models;   // the models the operation is called for
    bool reading;                         // 19 and 20 keep the readings
};

const Operation kOperations[] = {
    {Form::Plain, AnalogInAll, nullptr, {"QL73", "QL62", "QL79"}, true},
    {Form::Pv, nullptr, AnalogInAll_PVK, {"PV073", "PV093", "PV072"}, true},
    {Form::Slot, nullptr, AnalogInAll_PK, {"PW73", "PW61", "PW93"}, true},
    {Form::Plain, DigitalIn, nullptr, {"QL94", "QL81", "QL25"}, false},
    {Form::Pv, nullptr, DigitalIn_PVK, {"PV089", "PV081", "PV094"}, false},
    {Form::Slot, nullptr, DigitalIn_PK, {"PW89", "PW81", "PW25"}, false},
    {Form::Plain, DigitalOutReadBack, nullptr, {"QL97", "QL81", "QL25"}, false},
    {Form::Pv, nullptr, DigitalOutReadBack_PVK, {"PV097", "PV081", "PV086"}, false},
    {Form::Slot, nullptr, DigitalOutReadBack_PK, {"PW97", "PW81", "PW25"}, false},
    {Form::Slot, nullptr, AnalogOutReadBack_PK, {"PW02", "PW90", "PW71"}, false},
    {Form::Slot, nullptr, ReadStartUpValue_PK, {"PW02", "PW90", "PW71"}, false},
    {Form::Slot, nullptr, ReadAlarmMode_PK, {"PW73", "PW93", "PW61"}, false},
    {Form::Slot, nullptr, ReadAlarmLimitValue_PK, {"PW73", "PW93", "PW61"}, false},
    {Form::Slot, nullptr, ReadAlarmStatus_PK, {"PW73", "PW93", "PW61"}, false},
};

bool sameFloats(const FloatBlock &a, const FloatBlock &b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        // Bit for bit: a NaN written over a NaN is still a write.
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return false;
    }
    return true;
}

template <class Block>
void fillBlock(Block &block, const char *model, uint8_t flags)
{
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<typename Block::value_type>(0x2A00 + static_cast<int>(i));   // marks untouched elements
    block[0] = kPort;
    block[1] = 0x01;
    block[2] = static_cast<typename Block::value_type>(ModuleId(QString::fromLatin1(model)));
    block[3] = flags & 1;
    block[4] = kTimeoutMs;
    block[5] = 0;
    block[7] = (flags >> 4) & 3;   // the data format of the plain and PV readings
    block[8] = (flags >> 4) & 1;   // the alarm side of the slot calls
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    const Operation &op = kOperations[in.byte() % std::size(kOperations)];
    const uint8_t flags = in.byte();
    const char *model = op.models[in.byte() % op.models.size()];
    const int pieces = 1 + in.byte() % 32;
    const QByteArray reply = in.rest();

    TestEnvironment env;
    FUZZ_CHECK(fuzz::openScriptedPort(kPort, env.clock, {reply}, pieces, kStepMs) == ResultCode::Ok,
               "the scripted port opens");
    FloatBlock floats;
    floats.fill(-1234.5f);
    QByteArray sendText(80, ' ');
    QByteArray receiveText(80, ' ');
    const int64_t start = env.clock.nowMs();
    int16_t result = 0;
    bool unchanged = true;
    const FloatBlock floatsBefore = floats;
    if (op.word) {
        WordBlock block;
        fillBlock(block, model, flags);
        const WordBlock before = block;
        result = op.word(block, floats, sendText, receiveText);
        unchanged = block == before;
    } else {
        DwordBlock block;
        fillBlock(block, model, flags);
        if (op.form == Form::Slot)
            block[7] = (flags >> 1) & 7;
        const DwordBlock before = block;
        result = op.dword(block, floats, sendText, receiveText);
        unchanged = block == before;
    }
    const bool kept = result == 0 || (op.reading && (result == kUnderRange || result == kOverRange));
    if (!kept) {
        FUZZ_CHECK(unchanged, "a failed operation leaves its block as it was");
        FUZZ_CHECK(sameFloats(floats, floatsBefore), "a failed operation leaves FloatParams as they were");
    }
    FUZZ_CHECK(sendText.size() == 80 && receiveText.size() == 80, "the send and receive texts keep 80 characters");
    FUZZ_CHECK(env.clock.nowMs() - start <= kTimeoutMs + kStepMs, "the exchange ends at its time-out on the clock");
    fuzz::closeScriptedPort(kPort);
    return 0;
}
