// The thermistor curve window: typed resistance/temperature pairs and coefficients through
// Calculate, then Setting to a simulated QL79 that may misbehave; and the number reader of its
// text boxes.
//
// Input: a byte of type (bits 0-2), checksum (bit 3) and module fault (bits 4-6); a byte of how
// many replies the fault hits (0 for all); the module's address; eight bytes of a double; then
// the texts of R1, T1, R2, T2, R3, T3 and of the A, B and C float boxes, one chunk each.
// Invariants: Calculate shows one box at most, and the hexadecimal boxes hold eight hexadecimal
// digits each or stay as they were; Setting with a hexadecimal box empty sends nothing, otherwise
// sends exactly the three store commands of the chosen type to the module's address and shows
// one box, "Ok." whenever the module behaves; a number shown in the general form reads back as
// itself.
#include "fuzz_support.h"

#include "core/globals.h"
#include "panels/analog_input/ql79_curve_window.h"
#include "panels/analog_input/thermistor_curve.h"
#include "platform/vb_text.h"
#include "sim/sim.h"
#include "support/sim_bench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {

constexpr int kPort = 4;
constexpr qsizetype kLongestText = 80;
const char *const kTextBoxes[] = {"txtR1", "txtT1", "txtR2", "txtT2", "txtR3", "txtT3", "txtAFloat", "txtBFloat", "txtCFloat"};
const char *const kHexBoxes[] = {"txtAHex", "txtBHex", "txtCHex"};

QStringList hexTexts(const frmQL79Help &w)
{
    QStringList out;
    for (const char *name : kHexBoxes)
        out << w.findChild<QLineEdit *>(QLatin1String(name))->text();
    return out;
}

void click(const frmQL79Help &w, const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    const uint8_t flags = in.byte();
    const int type = flags & 7;
    const bool checksum = (flags & 8) != 0;
    const auto fault = static_cast<sim::Fault>((flags >> 4) & 7);
    const int faultCount = in.byte() % 4;
    const int address = in.byte(1);
    uint8_t raw[sizeof(double)] = {};
    for (uint8_t &b : raw)
        b = in.byte();
    double number = 0;
    std::memcpy(&number, raw, sizeof number);

    // The number reader takes back what the window shows.
    // (Beyond 1E307 the fifteen digits shown may round past the largest double.)
    if (std::isfinite(number) && std::fabs(number) < 1e307) {
        const double back = thermistor_curve::LeadingNumber(GeneralNumber(number));
        FUZZ_CHECK(back == number || std::fabs(back - number) <= std::fabs(number) * 1e-14 ||
                       std::fabs(number) < 1e-300,
                   "a shown number reads back as itself");
    }

    TestEnvironment env;
    SimBench bench(kPort);
    sim::Module &module = bench.add(address, QStringLiteral("QL79"), 9600, checksum);
    module.fault = fault;
    module.faultCount = faultCount == 0 ? -1 : faultCount;
    ComPort = kPort;
    TimeoutMs = 100;
    FoundModules[0].Model = QStringLiteral("QL79");
    FoundModules[0].Address = static_cast<int16_t>(address);
    FoundModules[0].Baud = 9600;
    FoundModules[0].Checksum = checksum ? 1 : 0;
    SelectedModule = 0;
    ModuleCount = 1;
    bench.open(9600);

    frmQL79Help w;
    for (const char *name : kTextBoxes)
        w.findChild<QLineEdit *>(QLatin1String(name))->setText(QString::fromLatin1(in.chunk().left(kLongestText)));
    w.findChild<QComboBox *>(QStringLiteral("cboTypeCode"))->setCurrentIndex(type);

    static const QRegularExpression word(QStringLiteral("^[0-9A-F]{8}$"));
    const QStringList before = hexTexts(w);
    click(w, "cmdCalculate");
    FUZZ_CHECK(env.boxes.boxes.size() <= 1, "Calculate shows one box at most");
    const QStringList after = hexTexts(w);
    bool words = true;
    for (const QString &h : after)
        words = words && word.match(h).hasMatch();
    FUZZ_CHECK(words || after == before, "hexadecimal boxes hold words or stay as they were");

    env.boxes.boxes.clear();
    click(w, "cmdTypeSetting");
    FUZZ_CHECK(env.boxes.boxes.size() == 1, "Setting shows one box");
    const std::vector<QByteArray> &frames = bench.bus.sent();
    if (!words) {
        FUZZ_CHECK(frames.empty(), "nothing is sent without the three words");
        return 0;
    }
    FUZZ_CHECK(frames.size() == 3, "three commands are sent");
    const QByteArray aa = QByteArray::number(address, 16).toUpper().rightJustified(2, '0');
    for (int i = 0; i < 3; ++i) {
        QByteArray command = "@" + aa + 'S' + char('A' + i) + 'T' + QByteArray::number(0x70 + type, 16) + 'C' +
                             after[i].toLatin1();
        if (checksum)
            command += sim::velkChecksum(command);
        FUZZ_CHECK(frames[static_cast<size_t>(i)] == command + '\r', "each command stores its word of the type");
    }
    if (fault == sim::Fault::None)
        FUZZ_CHECK(env.boxes.boxes[0].prompt == QStringLiteral("Set User Define Type Ok."),
                   "a module that behaves stores the curve");
    return 0;
}
