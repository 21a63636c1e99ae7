// The description readers: DoOtherThing for a serial module or a controller unit (its slot list
// and slot modules) whose answers come from the fuzz input.
//
// Input: model byte (one of the models below, by its value modulo their number), flags byte
// (bit 0 checksum, bits 1-7 the record index 0..127), then the replies (each a length byte and
// its bytes).
// Invariants: ModuleCount never passes the last entry; every map line written is 80 characters;
// the reply buffer holds 80 characters at most; the reader ends within its exchanges' time-outs on
// the clock.
#include "fuzz_support.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/tables.h"
#include "platform/pord.h"
#include "search/describe_velk.h"
#include "search/search_window.h"

#include <memory>

namespace {
constexpr int16_t kPort = 4;
const char *const kModels[] = {"QL17", "QL18", "QL19", "QL24", "QL50", "QL52", "QL53", "QL55", "QL56", "QL59",
                               "QL60", "QL62", "QL63", "QL67", "QL68", "QL70", "QL80", "QL23", "QL48", "QL78",
                               "DX17", "DX59", "PY00", "PZ00", "Tavrel", "FX00", "PW00", "PV00", "QL44", "QL13"};
constexpr int kModelCount = sizeof kModels / sizeof kModels[0];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    const QString model = QString::fromLatin1(kModels[in.byte() % kModelCount]);
    const uint8_t flags = in.byte();
    const uint8_t checksum = flags & 1;
    // Mostly low entries; the top ones check the last-entry bound of the slot modules.
    const int16_t index = static_cast<int16_t>((flags >> 1) < 100 ? (flags >> 1) : 250 + (flags >> 1) % 6);
    QList<QByteArray> replies;
    while (!in.atEnd())
        replies << in.chunk();

    TestEnvironment env;
    InitTypeCodeTexts();
    auto window = std::make_unique<frmStartSearch>();
    ComPort = kPort;
    TimeoutMs = 30;
    fuzz::ScriptedLine *line = nullptr;
    FUZZ_CHECK(fuzz::openScriptedPort(kPort, env.clock, replies, 5, 1, &line) == ResultCode::Ok,
               "the scripted port opens");

    ModuleCount = index;
    ModuleRecord &record = FoundModules[static_cast<size_t>(index)];
    record.Model = model.leftJustified(10, QLatin1Char(' '), true);
    record.Suffix = QString(5, QLatin1Char(' '));
    record.ParentUnit = QStringLiteral("MainUnit  ");
    record.Baud = 9600;
    record.Address = 1;
    record.Checksum = checksum;
    AddSearchListRow(model);
    const int64_t start = env.clock.nowMs();
    QString description(56, QLatin1Char(' '));
    DoOtherThing(1, index, description);

    FUZZ_CHECK(ModuleCount >= index && ModuleCount < kMaxModules, "ModuleCount stays within the entries");
    for (int i = index; i <= ModuleCount; ++i) {
        const QString &map = MapLines[static_cast<size_t>(i)];
        FUZZ_CHECK(map.isEmpty() || map.size() == kMapLineLength, "map lines are 80 characters");
    }
    FUZZ_CHECK(ReplyText.size() <= kTextBufferLength, "the reply buffer holds 80 characters at most");
    const int frames = line ? line->frames : 0;
    FUZZ_CHECK(env.clock.nowMs() - start <= int64_t(frames) * (kFixedModbusTimeoutMs + 1) + int64_t(frames + 1) * 1000,
               "every exchange ends at its time-out on the clock");
    fuzz::closeScriptedPort(kPort);
    window.reset();
    return 0;
}
