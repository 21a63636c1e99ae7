// The serial layer's reply handling: Send_Receive_Cmd and Send_Receive_Binary with the fuzz
// input as what the device answers, arriving in pieces on the fake clock.
//
// Input: mode byte (bit 0 Modbus, bit 1 checksum, bits 2..7 pieces of 1..64 bytes), capacity or
// expected length byte, time-out byte (x 4 ms), then the reply.
// Invariants: the reply buffer is never written past its capacity (its size does not change
// and what lies behind the answer and its NUL is untouched); a VELK answer is handed over whole
// or not at all (on 0 the whole answer and its NUL are in the buffer; on any other result the
// buffer is untouched); an exchange never lasts longer than its time-out and one read on the
// clock, whatever trickles in.
#include "fuzz_support.h"

#include "platform/pord.h"

#include <algorithm>

namespace {
constexpr int16_t kPort = 3;
constexpr char kFill = '\x5A';
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t mode = in.byte();
    const int sizeByte = in.byte();
    const int16_t timeoutMs = static_cast<int16_t>(in.byte(25) * 4);
    const QByteArray answer = in.rest();
    const bool modbus = mode & 1;
    const int pieces = 1 + ((mode >> 2) & 0x3F);
    constexpr int kStepMs = 1;

    TestEnvironment env;
    fuzz::ScriptedLine *line = nullptr;
    FUZZ_CHECK(fuzz::openScriptedPort(kPort, env.clock, {answer}, pieces, kStepMs, &line) == ResultCode::Ok,
               "the scripted port opens");

    const int64_t start = env.clock.nowMs();
    int16_t result = ResultCode::Ok;
    if (!modbus) {
        const int capacity = sizeByte;
        QByteArray reply(capacity, kFill);
        int32_t waited = -1;
        result = Send_Receive_Cmd(kPort, "$01M", reply, timeoutMs, (mode & 2) ? 1 : 0, waited);
        FUZZ_CHECK(reply.size() == capacity, "Send_Receive_Cmd keeps the reply buffer's size");
        if (result == ResultCode::Ok) {
            const int cr = static_cast<int>(answer.indexOf('\r'));
            FUZZ_CHECK(cr >= 0, "a VELK answer ends in CR");
            FUZZ_CHECK(cr < capacity, "an answer is never cut to fit the buffer");
            FUZZ_CHECK(reply.left(cr) == answer.left(cr), "the whole answer, checksum characters included");
            FUZZ_CHECK(reply.at(cr) == '\0', "the answer is followed by its NUL");
            for (int i = cr + 1; i < capacity; ++i)
                FUZZ_CHECK(reply.at(i) == kFill, "nothing is written behind the answer's NUL");
        } else {
            FUZZ_CHECK(reply == QByteArray(capacity, kFill), "a failed exchange leaves the buffer as it was");
        }
        FUZZ_CHECK(waited >= 0 && waited <= timeoutMs + kStepMs, "the wait ends at the time-out");
    } else {
        const int16_t expected = static_cast<int16_t>(3 + sizeByte % 253);
        const int capacity = (mode & 2) ? expected : sizeByte;
        QByteArray reply(capacity, kFill);
        const QByteArray request("\x01\x03\x00\x00\x00\x01", 6);
        result = Send_Receive_Binary(kPort, request, 6, reply, expected, timeoutMs);
        const int grown = std::max<int>(capacity, expected);
        FUZZ_CHECK(reply.size() == (result == ResultCode::Ok ? grown : capacity),
                   "Send_Receive_Binary grows the buffer to the expected length at most");
        if (result == ResultCode::Ok) {
            // The frame without CRC lies at the front; nothing behind the expected length moves.
            for (int i = expected; i < capacity; ++i)
                FUZZ_CHECK(reply.at(i) == kFill, "nothing is written behind the expected length");
        }
    }
    FUZZ_CHECK(env.clock.nowMs() - start <= timeoutMs + kStepMs, "the exchange ends at its time-out on the clock");
    // A request the library refuses (CmdError) never reaches the line.
    FUZZ_CHECK(line && line->frames == (result == ResultCode::CmdError ? 0 : 1), "one frame written per exchange");
    fuzz::closeScriptedPort(kPort);
    return 0;
}
