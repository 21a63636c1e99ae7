/*
 * Simulates the module side of a serial bus. A frame sent to a Bus is recognised as VELK text or
 * as a CRC-checked Modbus frame, then matched to a module by protocol, baud rate and address. It
 * is answered by the first registered handler whose area bits the module's model has, and framed
 * back with the module's fault applied. Handlers sit on one priority-ordered list per handler
 * type, so VELK and Modbus handlers never see each other's frames. A late reply is kept on the bus
 * and handed back ahead of the next frame's answer. The file also holds the framing helpers, a
 * bounded frame assembler and the bench-file loader.
 */
#include "sim/sim.h"

#include "sim/areas.h"
#include "sim/catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <utility>

namespace sim {

QByteArray hex(uint64_t value, int digits)
{
    // rightJustified pads but never cuts, so right() trims the excess: hex(0x1A3, 2) gives "1A3"
    // and then "A3", while hex(5, 2) gives "05".
    return QByteArray::number(static_cast<qulonglong>(value), 16).toUpper().rightJustified(digits, '0').right(digits);
}

namespace {

// One registered handler, with its priority and the area bits it serves.
template <typename Handler>
struct Registered {
    int priority;
    unsigned area;
    Handler handler;
};

template <typename Handler>
std::vector<Registered<Handler>> &handlers()
{
    // One list per handler type, made on first use; VelkHandler and ModbusHandler are different
    // instantiations, so each protocol gets a list of its own.
    static std::vector<Registered<Handler>> list;
    return list;
}

// Keeps the list ordered by priority, equal priorities in the order they came.
template <typename Handler>
void insertHandler(Handler handler, int priority, unsigned area)
{
    auto &list = handlers<Handler>();
    // upper_bound finds the first entry with a strictly higher priority, so a new entry goes after
    // all of equal priority: on a list of 60, 100, 100, a new 100 lands fourth and a new 60
    // second.
    const auto at = std::upper_bound(list.begin(), list.end(), priority,
                                     [](int p, const Registered<Handler> &r) { return p < r.priority; });
    list.insert(at, Registered<Handler>{priority, area, std::move(handler)});
}

template <typename Handler>
std::optional<QByteArray> ask(Module &module, const QByteArray &message)
{
    // Runs before every lookup, not only in the Bus constructor, so answerVelk and answerModbus
    // called directly go through the same step.
    registerAllAreas();
    // By model (its areas), then area, then command.
    const unsigned areas = modelAreas(module.model);
    for (const auto &entry : handlers<Handler>()) {
        // An entry is skipped unless its area bits overlap the model's; a model whose area mask is
        // zero therefore gets no answer from any handler, AreaAll ones included.
        if ((entry.area & areas) == 0)
            continue;
        // The first handler in priority order that returns a reply wins; later ones are not asked.
        if (auto reply = entry.handler.answer(module, message))
            return reply;
    }
    return std::nullopt;
}

constexpr int kOverlongExtra = 200;
constexpr uint8_t kIllegalFunction = 0x01;

bool isLeadCharacter(char c) { return c == '$' || c == '#' || c == '%' || c == '~' || c == '@'; }
bool isPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

// A VELK frame: lead character, printable text, one CR at its end.
bool isVelkFrame(const QByteArray &frame)
{
    // A frame needs at least a lead character and the CR; every byte before the CR must be
    // printable, so a CR inside the text or a binary byte marks the frame as garbled.
    if (frame.size() < 2 || !isLeadCharacter(frame.front()) || frame.back() != '\r')
        return false;
    return std::all_of(frame.constBegin(), frame.constEnd() - 1, isPrintable);
}

bool crcHolds(const QByteArray &frame)
{
    // The shortest frame that can carry a CRC: two request bytes and two CRC bytes.
    if (frame.size() < 4)
        return false;
    const QByteArray body = frame.left(frame.size() - 2);
    // Recomputes the CRC over all but the last two bytes and compares whole frames, so a CRC sent
    // high byte first also fails.
    return withCrc(body) == frame;
}

// Two uppercase digits for addresses up to 0xFF: 10 gives "0A".
QByteArray addressText(int address) { return QByteArray::number(address, 16).toUpper().rightJustified(2, '0'); }

int addressOf(const QByteArray &command)
{
    bool ok = false;
    const int address = command.mid(1, 2).toInt(&ok, 16);
    // Returns -1 when the two characters after the lead are not hexadecimal or when the command is
    // shorter than three characters; "$1" parses as 1 but is still rejected.
    return (ok && command.size() >= 3) ? address : -1;
}

QByteArray overlongPadding()
{
    QByteArray pad;
    // The digits 0 to 9 repeated to 200 characters. They are printable, so an overlong VELK reply
    // still passes as a VELK frame and only its length is wrong.
    for (int i = 0; i < kOverlongExtra; ++i)
        pad += static_cast<char>('0' + i % 10);
    return pad;
}

// The fault the module applies to this reply; a counted fault wears off.
Fault takeFault(Module &module)
{
    const Fault fault = module.fault;
    // A count of -1 never wears off. The fault is read before the count drops, so the last counted
    // reply is still hit: with Silence and a count of 2, the first two replies are silent and the
    // third is normal.
    if (fault != Fault::None && module.faultCount > 0 && --module.faultCount == 0)
        module.fault = Fault::None;
    return fault;
}

QByteArray framedVelk(const Module &module, const QByteArray &text, bool spoilChecksum)
{
    QByteArray framed = text;
    if (module.checksum) {
        QByteArray sum = velkChecksum(text);
        // This is the checksum of the text plus one byte, which is the true sum plus one modulo
        // 256 and so never the true one. A module without checksum gets nothing to spoil.
        if (spoilChecksum)
            sum = velkChecksum(text + '\x01');
        framed += sum;
    }
    return framed + '\r';
}

// Builds the wire bytes of one VELK reply under the fault taken for it; *late tells answerFrame to
// hold the bytes back for the next frame.
WireReply velkWire(Module &module, const QByteArray &answer, bool *late)
{
    WireReply wire;
    const Fault fault = takeFault(module);
    *late = fault == Fault::Late;
    switch (fault) {
    case Fault::None: wire.bytes = framedVelk(module, answer, false); break;
    case Fault::Silence: break;
    // The answer is ignored: a refusal is "?" and the module's address, e.g. "?0A" for address 10.
    case Fault::Refuse: wire.bytes = framedVelk(module, "?" + addressText(module.address), false); break;
    case Fault::BadChecksum: wire.bytes = framedVelk(module, answer, true); break;
    case Fault::Truncate: {
        const QByteArray full = framedVelk(module, answer, false);
        // Keeps half the framed reply and at least one byte: the 8-byte "!01QL17\r" keeps "!01Q",
        // so any reply of two or more bytes loses its CR.
        wire.bytes = full.left(std::max<qsizetype>(1, full.size() / 2));
        break;
    }
    case Fault::Overlong: wire.bytes = framedVelk(module, answer + overlongPadding(), false); break;
    case Fault::Delay:
        wire.bytes = framedVelk(module, answer, false);
        // The bytes stay whole; only the flag marks them as held back.
        wire.delayed = true;
        break;
    // The bytes are ordinary; *late, set above, makes answerFrame move them into the held late
    // reply.
    case Fault::Late: wire.bytes = framedVelk(module, answer, false); break;
    }
    // Applies under every fault, silence included.
    wire.holdMs = module.replyHoldMs;
    return wire;
}

WireReply modbusWire(Module &module, const QByteArray &request, const QByteArray &answer, bool *late)
{
    WireReply wire;
    const Fault fault = takeFault(module);
    *late = fault == Fault::Late;
    switch (fault) {
    case Fault::None: wire.bytes = withCrc(answer); break;
    case Fault::Silence: break;
    case Fault::Refuse: wire.bytes = withCrc(modbusException(request, kIllegalFunction)); break;
    case Fault::BadChecksum:
        wire.bytes = withCrc(answer);
        // XOR with 0x5A always changes the CRC's high byte, so the CRC check fails while the
        // length stays right.
        wire.bytes[wire.bytes.size() - 1] = static_cast<char>(wire.bytes.back() ^ 0x5A);
        break;
    case Fault::Truncate: {
        const QByteArray full = withCrc(answer);
        wire.bytes = full.left(std::max<qsizetype>(1, full.size() / 2));
        break;
    }
    // The 200 zero bytes go before the CRC, so the frame's CRC holds and only its data length is
    // wrong.
    case Fault::Overlong: wire.bytes = withCrc(answer + QByteArray(kOverlongExtra, '\0')); break;
    case Fault::Delay:
        wire.bytes = withCrc(answer);
        wire.delayed = true;
        break;
    case Fault::Late: wire.bytes = withCrc(answer); break;
    }
    wire.holdMs = module.replyHoldMs;
    return wire;
}

// A module without checksum that gets a frame whose last two characters are the checksum of
// the rest takes it for a checksum frame it does not speak.
bool looksChecksummed(const QByteArray &command)
{
    // Needs at least five characters: lead, two address characters and a two-character checksum,
    // with the hex case ignored. For "$01MD2", "$01M" sums to 0xD2, so it matches.
    return command.size() >= 5 && command.right(2).toUpper() == velkChecksum(command.left(command.size() - 2));
}

} // namespace

void registerVelkHandler(unsigned area, VelkHandler handler, int priority)
{
    insertHandler(std::move(handler), priority, area);
}
void registerModbusHandler(unsigned area, ModbusHandler handler, int priority)
{
    insertHandler(std::move(handler), priority, area);
}
void registerVelkHandler(VelkHandler handler, int priority) { insertHandler(std::move(handler), priority, AreaAll); }
void registerModbusHandler(ModbusHandler handler, int priority)
{
    insertHandler(std::move(handler), priority, AreaAll);
}

std::optional<QByteArray> answerVelk(Module &module, const QByteArray &command)
{
    return ask<VelkHandler>(module, command);
}

std::optional<QByteArray> answerModbus(Module &module, const QByteArray &request)
{
    return ask<ModbusHandler>(module, request);
}

Bus::Bus() { registerAllAreas(); }

Module &Bus::add(const Module &module)
{
    // Each module lives on the heap, so the returned reference stays valid when later adds grow
    // the vector. Per-area states the copied module already had are shared with the copy through
    // their shared_ptrs, not duplicated.
    modules_.push_back(std::make_unique<Module>(module));
    return *modules_.back();
}

Module *Bus::find(int address)
{
    // When two modules share an address, the first one added is found.
    for (auto &m : modules_)
        if (m->address == address)
            return m.get();
    return nullptr;
}

WireReply Bus::receive(const QByteArray &frame, int32_t lineBaud)
{
    // At kSentFramesKept frames the oldest half is dropped at once, so sent() never holds more
    // than kSentFramesKept.
    if (sent_.size() >= kSentFramesKept)
        sent_.erase(sent_.begin(), sent_.begin() + static_cast<std::ptrdiff_t>(kSentFramesKept / 2));
    sent_.push_back(frame);
    // A late reply to the frame before comes now, ahead of this frame's answer.
    QByteArray early = std::exchange(late_, QByteArray());
    // The earlier late reply is taken out first, because answerFrame may store this frame's own
    // late reply in late_. The other order would lose one of them.
    WireReply reply = answerFrame(frame, lineBaud);
    reply.early = std::move(early);
    return reply;
}

WireReply Bus::answerFrame(const QByteArray &frame, int32_t lineBaud)
{
    bool late = false;
    // Used on every reply path. When the fault taken was Late, the bytes move into late_ and the
    // returned reply carries no bytes, while holdMs and delayed stay.
    const auto holdIfLate = [&](WireReply wire) {
        if (late)
            late_ = std::exchange(wire.bytes, QByteArray());
        return wire;
    };
    if (isVelkFrame(frame)) {
        const QByteArray text = frame.left(frame.size() - 1);
        for (auto &m : modules_) {
            // A module that does not speak VELK or listens at another baud rate is passed over,
            // not refused.
            if (!m->velk || m->baud != lineBaud)
                continue;
            QByteArray command = text;
            if (m->checksum) {
                // A checksum module skips a frame without a valid checksum as garbled; the check
                // needs at least five characters and ignores hex case.
                if (text.size() < 5 || text.right(2).toUpper() != velkChecksum(text.left(text.size() - 2)))
                    continue;
                command.chop(2);
            }
            if (command == "~**") {
                // The host's "OK" reaches every module on the line and is never answered.
                answerVelk(*m, command);
                continue;
            }
            // The first module at the command's address that passes the checks above answers;
            // later modules at the same address never see the frame.
            if (addressOf(command) != m->address)
                continue;
            // A refused command is not carried out: the module answers "?" and changes nothing.
            if (m->fault == Fault::Refuse)
                return holdIfLate(velkWire(*m, QByteArray(), &late));
            if (auto answer = answerVelk(*m, command))
                return holdIfLate(velkWire(*m, *answer, &late));
            // This silent path does not call velkWire, so it does not use up a counted fault.
            if (!m->checksum && looksChecksummed(command))
                return {};
            // An unclaimed command gets the refusal "?" plus the address, still framed and still
            // subject to the module's fault.
            return holdIfLate(velkWire(*m, "?" + addressText(m->address), &late));
        }
        // No module took the frame, so the line stays silent. A VELK-shaped frame is never tried
        // as Modbus.
        return {};
    }
    if (crcHolds(frame)) {
        const QByteArray request = frame.left(frame.size() - 2);
        for (auto &m : modules_) {
            // The address is the request's first byte, compared as unsigned, so 0xFF matches a
            // module at address 255.
            if (!m->modbus || m->baud != lineBaud || static_cast<uint8_t>(request.at(0)) != m->address)
                continue;
            // Refuse skips the handlers, so the module's state stays unchanged. An unclaimed
            // request gets exception 0x01, and no module further on is tried.
            const auto answer = m->fault == Fault::Refuse ? std::nullopt : answerModbus(*m, request);
            return holdIfLate(
                modbusWire(*m, request, answer ? *answer : modbusException(request, kIllegalFunction), &late));
        }
    }
    return {};
}

QByteArray velkChecksum(const QByteArray &text)
{
    int sum = 0;
    for (const char c : text)
        sum = (sum + static_cast<uint8_t>(c)) % 256;
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

uint16_t modbusCrc(const QByteArray &frame)
{
    // Table-driven CRC-16 of Modbus (reflected polynomial 0xA001, start 0xFFFF).
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        // Built once, on the first call: each entry is eight shift-and-xor steps applied to its
        // index.
        for (unsigned n = 0; n < 256; ++n) {
            unsigned v = n;
            for (int k = 0; k < 8; ++k)
                v = (v & 1u) ? (v >> 1) ^ 0xA001u : v >> 1;
            t[n] = static_cast<uint16_t>(v);
        }
        return t;
    }();
    uint16_t crc = 0xFFFF;
    for (const char c : frame)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ static_cast<uint8_t>(c)) & 0xFF]);
    return crc;
}

QByteArray withCrc(const QByteArray &frame)
{
    const uint16_t crc = modbusCrc(frame);
    QByteArray out = frame;
    // Low byte first: a CRC of 0x1234 appends 0x34 and then 0x12.
    out += static_cast<char>(crc & 0xFF);
    out += static_cast<char>(crc >> 8);
    return out;
}

std::optional<QByteArray> takeFrame(QByteArray &pending)
{
    if (pending.isEmpty())
        return std::nullopt;
    // A lead character starts a VELK frame only while every byte up to the CR is printable, or up
    // to the end while no CR has come. Otherwise the buffer is tried as Modbus, whose address byte
    // may equal a lead character.
    if (isLeadCharacter(pending.front())) {
        const qsizetype cr = pending.indexOf('\r');
        const auto textEnd = cr < 0 ? pending.constEnd() : pending.constBegin() + cr;
        if (std::all_of(pending.constBegin(), textEnd, isPrintable)) {
            // Printable text without a CR yet means waiting for more bytes rather than trying it
            // as Modbus.
            if (cr < 0)
                return std::nullopt;
            QByteArray frame = pending.left(cr + 1);
            pending.remove(0, cr + 1);
            return frame;
        }
    }
    // The whole buffer must be one Modbus frame: two frames back to back, or a frame followed by
    // other bytes, give nothing.
    if (crcHolds(pending)) {
        QByteArray frame = pending;
        pending.clear();
        return frame;
    }
    return std::nullopt;
}

void FrameAssembler::feed(const QByteArray &bytes)
{
    pending_.append(bytes);
    // What has grown past the longest frame cannot start one: drop it up to the last
    // kMaxFrameBytes, from the first lead character on where there is one.
    if (pending_.size() > kMaxFrameBytes) {
        qsizetype cut = pending_.size() - kMaxFrameBytes;
        // Moves the cut forward to the first lead character, so the kept bytes start where a VELK
        // frame could begin. With 1100 bytes the cut starts at 76: a '$' at 90 drops 90 bytes and
        // keeps 1010, and no lead character at all drops 76 and keeps 1024.
        while (cut < pending_.size() && !isLeadCharacter(pending_.at(cut)))
            ++cut;
        if (cut >= pending_.size())
            cut = pending_.size() - kMaxFrameBytes;
        // After each feed at most kMaxFrameBytes stay pending.
        dropped_ += cut;
        pending_.remove(0, cut);
    }
}

std::optional<QByteArray> FrameAssembler::next() { return takeFrame(pending_); }

QByteArray FrameAssembler::takeRest() { return std::exchange(pending_, QByteArray()); }

int64_t wireTimeUs(int bytes, int32_t baud)
{
    // 8 bytes at 9600 baud are 80 bits, and 80000000 / 9600 gives 8333 us, rounded down. A baud
    // rate of zero or below costs no time.
    return baud > 0 ? static_cast<int64_t>(bytes) * 10 * 1000000 / baud : 0;
}

namespace {

std::optional<Fault> faultNamed(const QString &name)
{
    static const std::array<std::pair<const char *, Fault>, 7> names{{
        {"silence", Fault::Silence},
        {"refuse", Fault::Refuse},
        {"badchecksum", Fault::BadChecksum},
        {"truncate", Fault::Truncate},
        {"overlong", Fault::Overlong},
        {"delay", Fault::Delay},
        {"late", Fault::Late},
    }};
    // Exact, case-sensitive match; parseBenchLine lowercases the word first.
    for (const auto &[text, fault] : names)
        if (name == QLatin1String(text))
            return fault;
    return std::nullopt;
}

std::vector<BenchWordHandler> &benchWordHandlers()
{
    static std::vector<BenchWordHandler> list;
    return list;
}

// A word some area registered; false when none takes it.
bool otherBenchWord(Module &m, const QString &word, QString *problem)
{
    // Asked in registration order; the first handler that claims the word ends the search.
    for (const BenchWordHandler &handler : benchWordHandlers())
        if (handler(m, word, problem))
            return true;
    return false;
}

// One bench line into a module; an empty text on success, else what is wrong.
QString parseBenchLine(const QStringList &words, Module &m)
{
    if (words.size() < 3)
        return QStringLiteral("expected: address model baud [options]");
    bool ok = false;
    // Parsed as hexadecimal. The length check keeps "100" out and the sign check keeps "-1" out,
    // leaving 0 to 255.
    m.address = words[0].toInt(&ok, 16);
    if (!ok || words[0].size() > 2 || m.address < 0)
        return QStringLiteral("bad address '%1' (two hexadecimal digits)").arg(words[0]);
    m.model = words[1];
    m.baud = words[2].toInt(&ok);
    if (!ok || m.baud <= 0)
        return QStringLiteral("bad baud rate '%1'").arg(words[2]);
    // Known before the other words, so that the modules a unit's slots make share it.
    m.wave = words.mid(3).contains(QStringLiteral("wave"), Qt::CaseInsensitive);
    // Later words override earlier ones: "velk modbus" leaves Modbus only. A later fault= word
    // replaces the fault, but keeps an earlier count when it has none of its own.
    for (const QString &word : words.mid(3)) {
        // Lowered for the fixed words and the faults, while other areas' handlers get the word as
        // written.
        const QString w = word.toLower();
        if (w == QLatin1String("wave")) {
            continue;
        } else if (w == QLatin1String("checksum")) {
            m.checksum = true;
        } else if (w == QLatin1String("velk")) {
            m.velk = true;
            m.modbus = false;
        } else if (w == QLatin1String("modbus")) {
            m.velk = false;
            m.modbus = true;
        } else if (w == QLatin1String("both")) {
            m.velk = m.modbus = true;
        } else if (w == QLatin1String("init")) {
            m.initSwitch = true;
        } else if (w.startsWith(QLatin1String("fault="))) {
            // After "fault=" comes NAME or NAME:COUNT: "fault=late:3" hits three replies, and
            // "fault=late:" fails as a bad count.
            const QStringList parts = w.mid(6).split(QLatin1Char(':'));
            const auto fault = faultNamed(parts[0]);
            if (!fault || parts.size() > 2)
                return QStringLiteral("bad fault '%1'").arg(word);
            m.fault = *fault;
            if (parts.size() == 2) {
                m.faultCount = parts[1].toInt(&ok);
                if (!ok || m.faultCount <= 0)
                    return QStringLiteral("bad fault count '%1'").arg(word);
            }
        } else if (QString problem; otherBenchWord(m, word, &problem)) {
            // A word that an area claims but finds wrong stops the line with that area's message.
            if (!problem.isEmpty())
                return problem;
        } else {
            return QStringLiteral("unknown word '%1'").arg(word);
        }
    }
    return QString();
}

} // namespace

void registerBenchWord(BenchWordHandler handler) { benchWordHandlers().push_back(std::move(handler)); }

bool loadBench(Bus &bus, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int lineNo = 1; !in.atEnd(); ++lineNo) {
        QString line = in.readLine();
        // Drops everything from the first '#' on, then the surrounding blanks; a line holding only
        // a comment becomes empty and is skipped.
        line = line.left(line.indexOf(QLatin1Char('#')) < 0 ? line.size() : line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        // Each line starts from Module's defaults (address 1, 9600 baud, VELK without checksum, no
        // fault) before its words apply.
        Module m;
        const QString problem = parseBenchLine(line.split(blanks), m);
        if (!problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(problem);
            return false;
        }
        // Modules from earlier lines stay on the bus when a later line fails.
        bus.add(m);
    }
    return true;
}

QByteArray modbusException(const QByteArray &request, uint8_t code)
{
    QByteArray reply;
    reply += request.at(0);
    // The function byte with bit 7 set: the request 01 46 00 with code 0x01 gives 01 C6 01.
    reply += static_cast<char>(static_cast<uint8_t>(request.at(1)) | 0x80);
    reply += static_cast<char>(code);
    return reply;
}

QByteArray reply46(const QByteArray &request, std::initializer_list<int> data)
{
    // Address, 0x46 and sub-function are copied from the request; each value contributes only its
    // low byte, so 0x1FF adds 0xFF.
    QByteArray reply = request.left(3);
    for (int v : data)
        reply += static_cast<char>(v & 0xFF);
    return reply;
}

} // namespace sim
