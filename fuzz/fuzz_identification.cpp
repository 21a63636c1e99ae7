// The identification and configuration readers (ReadModuleName, ReadFirmwareVersion,
// GetModuleProtocol, ReadModuleConfig) over a line whose module answers with replies from the
// fuzz input.
//
// Input: selector byte (bits 0-1 the reader, bit 2 Modbus, bit 3 checksum, bits 4-7 the model),
// then the replies (each a length byte and its bytes).
// Invariants: a failed read leaves the name, the version text and the protocol outputs as they
// were (and FirmwareNumber 0); the reply buffer holds 80 characters at most; every exchange ends
// at its time-out on the clock.
#include "fuzz_support.h"

#include "core/config_services.h"
#include "core/exchange.h"
#include "core/globals.h"
#include "core/identification.h"
#include "platform/pord.h"

namespace {
constexpr int16_t kPort = 2;
const char *const kModels[] = {"QL17", "QL59", "QL70", "QL24", "QL62", "QL80", "DX17", "PW00",
                               "FX00", "QL50", "QL60", "QL48", "QL78", "QL23", "DX59", "Tavrel"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t selector = in.byte();
    const uint8_t protocol = (selector & 4) ? 1 : 0;
    const uint8_t checksum = (selector & 8) ? 1 : 0;
    const QString model = QString::fromLatin1(kModels[selector >> 4]);
    QList<QByteArray> replies;
    while (!in.atEnd())
        replies << in.chunk();

    TestEnvironment env;
    ComPort = kPort;
    TimeoutMs = 50;
    fuzz::ScriptedLine *line = nullptr;
    FUZZ_CHECK(fuzz::openScriptedPort(kPort, env.clock, replies, 7, 1, &line) == ResultCode::Ok,
               "the scripted port opens");
    const QString address = QStringLiteral("01");
    const int64_t start = env.clock.nowMs();
    int16_t result = 0;

    switch (selector & 3) {
    case 0: {
        QString name = QStringLiteral("unchanged");
        ReadModuleName(protocol, name, checksum, address, result);
        if (result != 0)
            FUZZ_CHECK(name == QStringLiteral("unchanged"), "a failed name read leaves the name");
        break;
    }
    case 1: {
        QString version = QStringLiteral("unchanged");
        FirmwareNumber = 0x1234;
        result = ReadFirmwareVersion(protocol, model, address, checksum, version);
        if (result != 0) {
            FUZZ_CHECK(version == QStringLiteral("unchanged"), "a failed firmware read leaves the text");
            FUZZ_CHECK(FirmwareNumber == 0, "a failed firmware read leaves FirmwareNumber unknown");
        }
        break;
    }
    case 2: {
        int16_t asciiOnly = 7;
        uint8_t protocolCode = 0x77;
        uint8_t baudCode = 0x66;
        GetModuleProtocol(protocol, model, checksum, address, asciiOnly, protocolCode, baudCode, result);
        if (result != 0) {
            FUZZ_CHECK(protocolCode == 0x77 && baudCode == 0x66, "a failed protocol read leaves the codes");
        }
        break;
    }
    default: {
        static const char *const kKinds[] = {"AI", "AO", "CF"};
        uint8_t addressOut = 0, typeCode = 0, baudCode = 0, configByte = 0, unused = 0x55;
        ReadModuleConfig(protocol, QString::fromLatin1(kKinds[(selector >> 4) % 3]), model, checksum, address, 0,
                         addressOut, typeCode, baudCode, configByte, unused, result);
        FUZZ_CHECK(unused == 0x55, "ReadModuleConfig does not touch its unused output");
        break;
    }
    }
    FUZZ_CHECK(ReplyText.size() <= kTextBufferLength, "the reply buffer holds 80 characters at most");
    // Each exchange waits at most its time-out (the fixed 500 ms of some Modbus reads at the
    // most) and one read, plus the routines' own pauses of 10 ms.
    const int frames = line ? line->frames : 0;
    FUZZ_CHECK(env.clock.nowMs() - start <= int64_t(frames) * (kFixedModbusTimeoutMs + 1) + int64_t(frames + 1) * 100,
               "every exchange ends at its time-out on the clock");
    fuzz::closeScriptedPort(kPort);
    return 0;
}
