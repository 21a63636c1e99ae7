// Simulated modules: our test equipment. A Bus holds modules; each answers only frames sent at
// its own baud rate with its own checksum setting, in the protocols it speaks, and can be told
// to misbehave. Command handlers are registered per area (identification, configuration,
// analog, digital, ...; sim/areas.h) and see the command without framing; the bus does the
// framing. A frame goes by model (the catalogue, sim/catalogue.h, names the model's areas), then
// area, then command. VELK and Modbus handlers are different types on lists of their own: a
// handler never sees the other protocol's frames.
//
// A command addressed to a module that no handler claims is refused: "?" and the address
// (VELK), exception 0x01 (Modbus). Garbled frames (bad checksum or CRC, no CR, unknown lead
// character) get no answer, and so does a frame with checksum at a module without: an
// unclaimed command whose last two characters are the checksum of the rest.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace sim {

// The last `digits` hexadecimal digits of `value`, upper case, zero-padded.
QByteArray hex(uint64_t value, int digits);
// The low byte of `value` as two hexadecimal digits.
inline QByteArray hex2(int value) { return hex(static_cast<uint64_t>(value) & 0xFFu, 2); }

enum class Fault {
    None,
    Silence,      // no answer at all
    Refuse,       // "?" and the address (VELK), exception 0x01 (Modbus); the command is not carried out
    BadChecksum,  // a wrong VELK checksum (a module without checksum answers as usual) or Modbus CRC
    Truncate,     // the reply cut short
    Overlong,     // the reply followed by 200 extra characters: a VELK answer carries them before
                  // its checksum and CR, a Modbus reply as extra data under a valid CRC
    Delay,        // the reply held back past any time-out (kDelayedReplyMs)
    Late,         // the reply held back past the time-out, then delivered when the next frame
                  // arrives, ahead of that frame's answer
};

// How long a delayed reply is held back: longer than any time-out a caller can hand over.
constexpr int kDelayedReplyMs = 40000;

struct Module {
    int address = 1;
    QString model = QStringLiteral("QL17");   // the name the module reports, version letters included
    int32_t baud = 9600;
    bool checksum = false;                    // VELK checksum setting
    bool velk = true;                         // answers the VELK protocol
    bool modbus = false;                      // answers Modbus RTU
    bool initSwitch = false;                  // INIT* connected to GND
    Fault fault = Fault::None;
    int faultCount = -1;                      // how many replies the fault hits; -1 for all
    bool wave = false;                        // analog readings move and counters count
                                              // (sim/sim_wave.h)
    int replyHoldMs = 0;                      // a slow module: every reply reaches the line this
                                              // many ms later, whatever follows on the line

    // Per-area state, created on first use: m.state<AnalogState>().
    template <typename T>
    T &state()
    {
        auto it = states_.find(std::type_index(typeid(T)));
        if (it == states_.end())
            it = states_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T *>(it->second.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

// A handler of one protocol; the tag keeps VELK and Modbus handlers apart as types.
template <typename Tag>
struct ProtocolHandler {
    using Function = std::function<std::optional<QByteArray>(Module &, const QByteArray &)>;
    template <typename F>
        requires std::is_constructible_v<Function, F>
    ProtocolHandler(F f) : answer(std::move(f)) {}
    Function answer;
};
struct VelkTag {};
struct ModbusTag {};
// A VELK handler gets the command text without checksum and CR (e.g. "$01M") and returns the
// reply text without checksum and CR, or nothing when the command is not its own.
using VelkHandler = ProtocolHandler<VelkTag>;
// A Modbus handler gets the request without CRC (address, function, data) and returns the
// reply without CRC, or nothing when the request is not its own.
using ModbusHandler = ProtocolHandler<ModbusTag>;

// Registers an area's handlers (an Area bit of sim/catalogue.h); lower priority values are
// asked first. Areas call these from their register function (sim/areas.h). The forms without
// an area register a handler asked for every model (tests use them).
void registerVelkHandler(unsigned area, VelkHandler handler, int priority = 100);
void registerModbusHandler(unsigned area, ModbusHandler handler, int priority = 100);
void registerVelkHandler(VelkHandler handler, int priority = 100);
void registerModbusHandler(ModbusHandler handler, int priority = 100);

// Answers one unframed command/request the way the module would (no faults applied).
std::optional<QByteArray> answerVelk(Module &module, const QByteArray &command);
std::optional<QByteArray> answerModbus(Module &module, const QByteArray &request);

// What the line carries back for one frame.
struct WireReply {
    QByteArray bytes;       // framed reply (checksum/CR or CRC included), possibly faulty
    bool delayed = false;   // held back past any time-out
    int holdMs = 0;         // held back this long besides (a slow module)
    QByteArray early;       // a late reply to an earlier frame, delivered at once, before `bytes`
};

// The frames a bus keeps for the tests (sent()); older ones are dropped beyond it.
constexpr std::size_t kSentFramesKept = 100000;

class Bus {
public:
    Bus();
    Module &add(const Module &module);
    std::vector<std::unique_ptr<Module>> &modules() { return modules_; }
    Module *find(int address);
    // Handles the bytes of one frame as sent at `lineBaud` and returns what comes back (empty
    // bytes for silence). Frames are told apart by their content: a VELK frame ends in CR.
    WireReply receive(const QByteArray &frame, int32_t lineBaud);
    // The frames the bus has seen (the last kSentFramesKept), for tests that check exact bytes
    // on the wire.
    std::vector<QByteArray> &sent() { return sent_; }
    // A late reply waiting for the next frame.
    const QByteArray &heldLateReply() const { return late_; }

private:
    WireReply answerFrame(const QByteArray &frame, int32_t lineBaud);

    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<QByteArray> sent_;
    QByteArray late_;
};

// Framing helpers shared with tests.
QByteArray velkChecksum(const QByteArray &text);           // two uppercase hex digits
uint16_t modbusCrc(const QByteArray &frame);
QByteArray withCrc(const QByteArray &frame);                 // low byte first
// Modbus replies shared by the handlers: an exception reply (function with bit 7 set, then the
// code), and a reply to the maker's function 0x46 (address, 0x46, sub-function, then `data`).
QByteArray modbusException(const QByteArray &request, uint8_t code);
QByteArray reply46(const QByteArray &request, std::initializer_list<int> data);

// Takes the first whole frame off a byte stream: a VELK frame (lead character, printable text)
// up to and including its CR, or a buffer that is a whole Modbus frame by its CRC. Returns
// nothing while the frame is incomplete; what never completes is the caller's to drop after a
// silence on the line.
std::optional<QByteArray> takeFrame(QByteArray &pending);

// The longest frame the simulator takes; longer unfinished input is noise.
constexpr qsizetype kMaxFrameBytes = 1024;

// Gathers frames from a byte stream with bounded memory: bytes that cannot start a frame within
// kMaxFrameBytes are dropped as noise, so a line carrying noise without end costs no more.
class FrameAssembler {
public:
    void feed(const QByteArray &bytes);
    // The next whole frame; nothing while none is complete.
    std::optional<QByteArray> next();
    // Takes what is left (an unfinished frame, after a silence on the line).
    QByteArray takeRest();
    qsizetype pendingBytes() const { return pending_.size(); }
    // Bytes dropped as noise so far.
    qint64 droppedBytes() const { return dropped_; }

private:
    QByteArray pending_;
    qint64 dropped_ = 0;
};

// Microseconds the bytes take on the line at `baud`, ten bits a byte (8N1).
int64_t wireTimeUs(int bytes, int32_t baud);

// Reads a bench file: one module per line,
//   address model baud [checksum] [velk|modbus|both] [init] [fault=NAME[:COUNT]] [wave]
// address two hexadecimal digits (00..FF); model the name the module reports (version letters
// included); baud decimal; "checksum" turns the VELK checksum on; the protocols default to
// velk; "init" means INIT* is connected to GND; NAME is one of silence, refuse, badchecksum,
// truncate, overlong, delay, late, and COUNT how many replies it hits (all when left out);
// "wave" makes the analog readings move and the counters count (for the modules in a unit's
// slots too).
// Other areas add words of their own (registerBenchWord below; "slots=" of the controller
// units, sim/sim_units.h; "reading=" of the analog inputs, sim/sim_analog.h). '#' starts a comment; blank lines are skipped. Returns false and a
// message naming the line on a bad line (the bus then holds the modules of the lines before it).
bool loadBench(Bus &bus, const QString &path, QString *error);

// A bench word of another area ("slots=..."): returns true when the word is its own, with
// *problem set when it is wrong. Handlers are asked in turn before a word counts as unknown.
using BenchWordHandler = std::function<bool(Module &, const QString &word, QString *problem)>;
void registerBenchWord(BenchWordHandler handler);

} // namespace sim


#define SIM_CONCAT2(a, b) a##b
#define SIM_CONCAT(a, b) SIM_CONCAT2(a, b)
// Runs the given statement block once when the file's program starts; for test programs that add
// handlers of their own. The simulator's areas register through registerAllAreas() instead.
#define SIM_REGISTER static const bool SIM_CONCAT(simRegistered_, __LINE__) = []()
