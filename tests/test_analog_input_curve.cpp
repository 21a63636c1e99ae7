// The QL79's user-defined thermistor curve window on a simulated module: coefficients solved
// from three resistance/temperature pairs or typed, their hexadecimal words, the singular and
// invalid inputs, the three store commands with their failures, and the simulated module's
// handling of those commands.
#include "core/globals.h"
#include "panels/analog_input/ql79_curve_window.h"
#include "panels/analog_input/thermistor_curve.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "sim/sim_thermistor_curve.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace thermistor_curve;

namespace {

constexpr int kPort = 4;

// The window over a simulated module that the analog-input panel holds open.
struct Bench {
    // Sets every global the window reads (port, timeout, module list, selection) and opens the
    // bench before the window is created and shown. Whatever the window reads when it is built or
    // first shown therefore already describes the simulated module.
    explicit Bench(int address = 0x01, bool checksum = false, const QString &model = QStringLiteral("QL79"))
        : module(bench.add(address, model, 9600, checksum))
    {
        // ComPort is the same port number the SimBench was built with, so the window's serial
        // traffic reaches the simulated bus. TimeoutMs bounds how long a silent module is waited
        // on, as in the first-unanswered case of failedCommands.
        ComPort = kPort;
        TimeoutMs = 200;
        // Another module ahead of it in the list: the window must take the selected record.
        FoundModules[0].Model = QStringLiteral("QL17");
        // Record 0 has a different model and address 0x33. A window that used record 0 instead of
        // SelectedModule would address 0x33, and the frames compared in settingSendsTheThreeWords
        // would not match.
        FoundModules[0].Address = 0x33;
        ModuleRecord &r = FoundModules[1];
        r.Model = model;
        // The record's Address is 16-bit. Every address the tests use (0x01, 0x05, 0x1F, 0xA0)
        // fits.
        r.Address = static_cast<int16_t>(address);
        r.Baud = 9600;
        r.Checksum = checksum ? 1 : 0;
        // SelectedModule indexes FoundModules, and ModuleCount covers both records, so the
        // selected one is not the first in the list.
        SelectedModule = 1;
        ModuleCount = 2;
        bench.open(9600);
        window = std::make_unique<frmQL79Help>();
        window->show();
    }
    template <class T>
    T *c(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit *box(const QString &name) const { return c<QLineEdit>(name); }
    // Goes through QAbstractButton so push buttons and radio buttons (optTem, optCoe) are clicked
    // alike, with the same signals a user click gives.
    void click(const QString &name) const { c<QAbstractButton>(name)->click(); }
    void fill(const QStringList &names, const QStringList &texts) const
    {
        // texts.value(i) yields an empty string past the end of texts. A short list therefore
        // clears the remaining boxes: fillPairs({"29490", "0"}) leaves R2 through T3 empty, and
        // fillPairs({}) empties all six.
        for (int i = 0; i < names.size(); ++i)
            box(names[i])->setText(texts.value(i));
    }
    void fillPairs(const QStringList &texts) const   // R1, T1, R2, T2, R3, T3
    {
        fill({"txtR1", "txtT1", "txtR2", "txtT2", "txtR3", "txtT3"}, texts);
    }
    QStringList texts(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : names)
            out << box(n)->text();
        return out;
    }
    QStringList hex() const { return texts({"txtAHex", "txtBHex", "txtCHex"}); }
    QStringList floats() const { return texts({"txtAFloat", "txtBFloat", "txtCFloat"}); }
    // Prompts of the message boxes recorded by the test environment, in the order they were shown.
    // An empty list means the window raised no box.
    QStringList prompts() const
    {
        QStringList out;
        for (const RecordedBox &b : env.boxes.boxes)
            out << b.prompt;
        return out;
    }
    // Returned by reference so tests can both count the frames and compare them byte for byte.
    std::vector<QByteArray> &frames() { return bench.bus.sent(); }

    // Declaration order matters: bench must come before module, which refers into it. Window is
    // declared last, so it is destroyed first, while the bench and globals it used still exist.
    TestEnvironment env;
    SimBench bench{kPort};
    // Bound to the module that bench.add created; tests set its fault fields and read its state
    // through this reference.
    sim::Module &module;
    std::unique_ptr<frmQL79Help> window;
};

// Compared verbatim, including the repeated "Set Set" and the CR LF between the two sentences.
const QString kInvalid = QStringLiteral("Set Set User Define Type failure.\r\nThere are invalid data formats !");
// The three hexadecimal words that calculatesFromThreePairs and settingSendsTheThreeWords expect
// from kExamplePairs. They are also the words the module is expected to store.
const QStringList kExampleHex = {"3A86F00B", "397AB12C", "3428615B"};
// Resistance and temperature alternate (R1, T1, R2, T2, R3, T3), the order fillPairs uses; the
// temperatures are 0, 50 and 100.
const QStringList kExamplePairs = {"29490", "0", "3893", "50", "816.8", "100"};

// Appends the checksum only in checksum mode, then CR. Without a checksum, "@01SAT70C3A86F00B"
// becomes "@01SAT70C3A86F00B\r".
QByteArray framed(const QByteArray &command, bool checksum)
{
    return command + (checksum ? sim::velkChecksum(command) : QByteArray()) + '\r';
}

} // namespace

class TestAnalogInputCurve : public QObject {
    Q_OBJECT

private slots:
    // The window opens on tab 4 of five, with eight type codes from 0x70 to 0x77 and the
    // coefficient frame shown. The Help button moves to tab 0 and Command1 hides the window.
    void opensOnTheWorkingTabWithItsControls()
    {
        Bench b;
        QCOMPARE(b.window->windowTitle(), QStringLiteral("Form1"));
        auto *tabs = b.c<QTabWidget>(QStringLiteral("SSTab1_0"));
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->currentIndex(), 4);
        QCOMPARE(tabs->tabText(4), QStringLiteral("User Defined Input Range"));
        auto *types = b.c<QComboBox>(QStringLiteral("cboTypeCode"));
        QVERIFY(!types->isEditable());
        QCOMPARE(types->count(), 8);
        QCOMPARE(types->currentText(), QStringLiteral("0x70"));
        QCOMPARE(types->itemText(7), QStringLiteral("0x77"));
        QVERIFY(b.c<QRadioButton>(QStringLiteral("optCoe"))->isChecked());
        QVERIFY(b.c<QGroupBox>(QStringLiteral("fmeCoe"))->isVisible());
        QVERIFY(!b.c<QGroupBox>(QStringLiteral("fmeTem"))->isVisible());
        QVERIFY(b.box(QStringLiteral("txtAHex"))->isReadOnly());

        b.click(QStringLiteral("optTem"));
        QVERIFY(!b.c<QGroupBox>(QStringLiteral("fmeCoe"))->isVisible());
        QVERIFY(b.c<QGroupBox>(QStringLiteral("fmeTem"))->isVisible());
        b.click(QStringLiteral("optCoe"));
        QVERIFY(b.c<QGroupBox>(QStringLiteral("fmeCoe"))->isVisible());
        QVERIFY(!b.c<QGroupBox>(QStringLiteral("fmeTem"))->isVisible());

        b.click(QStringLiteral("cmdHelp"));
        QCOMPARE(tabs->currentIndex(), 0);
        b.click(QStringLiteral("Command1"));
        QVERIFY(!b.window->isVisible());
        // Opening, switching frames, changing tabs and closing send nothing to the module.
        QVERIFY(b.frames().empty());
    }

    // The pairs are used whenever all six boxes are filled, even with "by coefficient" selected
    // and other numbers in the float boxes.
    void calculatesFromThreePairs()
    {
        Bench b;
        // These float boxes hold unrelated numbers so the test can show that the six pair boxes
        // take precedence.
        b.fill({"txtAFloat", "txtBFloat", "txtCFloat"}, {"1", "2", "3"});
        b.fillPairs(kExamplePairs);
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.hex(), kExampleHex);
        const QStringList shown = b.floats();
        // Checked as a relative error below 1e-12, so the exact digits printed do not matter, only
        // their precision.
        const double expected[] = {1.02949264911967e-3, 2.39078592663805e-4, 1.56816365983255e-7};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(shown[i].contains(QLatin1Char('E')), qPrintable(shown[i]));
            QVERIFY(std::fabs(LeadingNumber(shown[i]) / expected[i] - 1) < 1e-12);
        }
        // "1.029492649119" has 13 significant digits, so the display keeps at least that many of
        // A.
        QVERIFY(shown[0].startsWith(QStringLiteral("1.029492649119")));
        QVERIFY(b.c<QRadioButton>(QStringLiteral("optCoe"))->isChecked());
        QVERIFY(b.c<QGroupBox>(QStringLiteral("fmeCoe"))->isVisible());
        // A successful calculation raises no message box.
        QVERIFY(b.env.boxes.boxes.isEmpty());

        // The shown numbers, read back as typed coefficients, give the same words.
        b.click(QStringLiteral("cmdClear"));
        // Feeds the displayed text back in through the typed-coefficient path. Getting the same
        // words proves nothing is lost between display and encoding.
        b.fill({"txtAFloat", "txtBFloat", "txtCFloat"}, shown);
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.hex(), kExampleHex);
        QVERIFY(b.frames().empty());
    }

    void typedCoefficients_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("hex");
        // The words are the IEEE 754 single-precision bit patterns of the leading number of each
        // box. Two spellings of the example coefficients give kExampleHex.
        QTest::newRow("example, exponent form")
            << QStringList{"1.02949264911967E-03", "2.39078592663805E-04", "1.56816365983255E-07"} << kExampleHex;
        QTest::newRow("fixed form and lower-case exponent")
            << QStringList{"0.00102949264911967", "2.39078592663805e-4", "0.000000156816365983255"} << kExampleHex;
        // -2.5 gives C0200000. "1abc" reads as 1 and gives 3F800000. "abc" reads as 0 and gives
        // 00000000.
        QTest::newRow("signs, trailing text, no number")
            << QStringList{"-2.5", "1abc", "abc"} << QStringList{"C0200000", "3F800000", "00000000"};
        // 1E39 and -1E39 overflow single precision to positive and negative infinity (7F800000,
        // FF800000). 1E-50 underflows to zero.
        QTest::newRow("beyond single precision")
            << QStringList{"1E39", "-1E39", "1E-50"} << QStringList{"7F800000", "FF800000", "00000000"};
    }
    void typedCoefficients()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, hex);
        Bench b;
        b.fill({"txtAFloat", "txtBFloat", "txtCFloat"}, typed);
        // Only two of the six pair boxes are filled, so the pairs are incomplete and the
        // coefficients come from the float boxes.
        b.fill({"txtR1", "txtT1"}, {"100", "25"});   // pairs incomplete: the typed way
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.hex(), hex);
        // The float boxes keep the text exactly as typed; it is not reformatted after encoding.
        QCOMPARE(b.floats(), typed);
        QVERIFY(b.env.boxes.boxes.isEmpty());
    }

    void editingAFloatBoxEmptiesTheHexBoxes()
    {
        Bench b;
        b.fillPairs(kExamplePairs);
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.hex(), kExampleHex);
        // keyClicks types a real key into the box, appending "1" to B's text, so the window sees a
        // user edit.
        QTest::keyClicks(b.box(QStringLiteral("txtBFloat")), QStringLiteral("1"));
        QCOMPARE(b.hex(), (QStringList{"", "", ""}));
        // Setting now refuses rather than sending words that no longer match the numbers.
        b.click(QStringLiteral("cmdTypeSetting"));
        QCOMPARE(b.prompts(), QStringList{kInvalid});
        QVERIFY(b.frames().empty());
    }

    void equalResistancesAreSingular()
    {
        Bench b;
        // The hex boxes start with other words so the test can show that a singular system
        // overwrites them with zeros.
        b.fill({"txtAHex", "txtBHex", "txtCHex"}, {"11111111", "22222222", "33333333"});
        // All three resistances are equal. The window reports "A is singular." and zeroes both the
        // float and the hex boxes.
        b.fillPairs({"1000", "0", "1000", "50", "1000", "100"});
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.prompts(), QStringList{QStringLiteral("A is singular.")});
        // The singular box carries no icon and uses the application title, like the success box of
        // the setting command.
        QCOMPARE(b.env.boxes.boxes[0].icon, BoxIcon::None);
        QCOMPARE(b.env.boxes.boxes[0].title, AppTitle());
        QCOMPARE(b.floats(), (QStringList{"0", "0", "0"}));
        QCOMPARE(b.hex(), (QStringList{"00000000", "00000000", "00000000"}));
    }

    // Pairs without a logarithm or below absolute zero, and nothing to calculate from: the
    // invalid-data box, and the boxes keep what they held.
    void invalidInputs_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("typed");
        // A zero, negative or non-numeric resistance has no logarithm, so the pairs are rejected
        // before any solving.
        QTest::newRow("zero resistance") << QStringList{"29490", "0", "0", "50", "816.8", "100"} << QStringList{};
        QTest::newRow("negative resistance") << QStringList{"29490", "0", "3893", "50", "-816.8", "100"} << QStringList{};
        QTest::newRow("resistance not a number") << QStringList{"R", "0", "3893", "50", "816.8", "100"} << QStringList{};
        // -273.15 exactly counts as invalid too, not only temperatures below it.
        QTest::newRow("absolute zero") << QStringList{"29490", "-273.15", "3893", "50", "816.8", "100"} << QStringList{};
        QTest::newRow("below absolute zero") << QStringList{"29490", "0", "3893", "-300", "816.8", "100"} << QStringList{};
        // With no pairs and empty float boxes there is nothing to calculate from. The last row has
        // incomplete pairs and an empty B box.
        QTest::newRow("nothing filled") << QStringList{} << QStringList{};
        QTest::newRow("a float box empty") << QStringList{"29490", "0"} << QStringList{"1", "", "3"};
    }
    void invalidInputs()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, typed);
        Bench b;
        b.fillPairs(pairs);
        b.fill({"txtAFloat", "txtBFloat", "txtCFloat"}, typed);
        b.fill({"txtAHex", "txtBHex", "txtCHex"}, {"11111111", "22222222", "33333333"});
        b.click(QStringLiteral("cmdCalculate"));
        QCOMPARE(b.prompts(), QStringList{kInvalid});
        QCOMPARE(b.env.boxes.boxes[0].icon, BoxIcon::None);
        QCOMPARE(b.env.boxes.boxes[0].buttons, BoxButtons::Ok);
        // The prefilled hex words survive, so an invalid calculation changes nothing shown. For
        // rows with no typed values, typed.value(0) is empty, which is what txtAFloat must still
        // hold.
        QCOMPARE(b.hex(), (QStringList{"11111111", "22222222", "33333333"}));
        QCOMPARE(b.box(QStringLiteral("txtAFloat"))->text(), typed.value(0));
    }

    void settingSendsTheThreeWords_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("type");
        // The third column is the combo index; the type code sent is 0x70 plus that index.
        QTest::newRow("0x70 at 01") << 0x01 << false << 0;
        QTest::newRow("0x77 at 1F") << 0x1F << false << 7;
        QTest::newRow("0x73 at A0 with checksum") << 0xA0 << true << 3;
    }
    void settingSendsTheThreeWords()
    {
        QFETCH(int, address);
        QFETCH(bool, checksum);
        QFETCH(int, type);
        Bench b(address, checksum);
        b.fillPairs(kExamplePairs);
        b.click(QStringLiteral("cmdCalculate"));
        b.c<QComboBox>(QStringLiteral("cboTypeCode"))->setCurrentIndex(type);
        b.click(QStringLiteral("cmdTypeSetting"));

        // aa is the address as two upper-case hexadecimal digits: 0x01 gives "01", 0x1F gives
        // "1F", 0xA0 gives "A0". tt is "70" through "77", which have no letters, so case does not
        // matter.
        const QByteArray aa = QByteArray::number(address, 16).toUpper().rightJustified(2, '0');
        const QByteArray tt = QByteArray::number(0x70 + type, 16);
        const QList<QByteArray> expected = {
            framed("@" + aa + "SAT" + tt + "C3A86F00B", checksum),
            framed("@" + aa + "SBT" + tt + "C397AB12C", checksum),
            framed("@" + aa + "SCT" + tt + "C3428615B", checksum)};
        // Exactly three frames are sent, in the order A, B, C, each carrying one word of
        // kExampleHex after the letter C.
        QCOMPARE(QList<QByteArray>(b.frames().begin(), b.frames().end()), expected);
        QCOMPARE(b.prompts(), QStringList{QStringLiteral("Set User Define Type Ok.")});
        QCOMPARE(b.env.boxes.boxes[0].icon, BoxIcon::None);
        QCOMPARE(b.env.boxes.boxes[0].title, AppTitle());
        // The module keeps one set of three words per type index, so the words land under the
        // chosen type and no other.
        const auto &curve = b.module.state<sim::ThermistorCurveState>();
        const auto &words = curve.words[static_cast<size_t>(type)];
        QCOMPARE((QList<uint>{words[0], words[1], words[2]}), (QList<uint>{0x3A86F00Bu, 0x397AB12Cu, 0x3428615Bu}));
    }

    void clearThenSettingSendsNothing()
    {
        Bench b;
        b.fillPairs(kExamplePairs);
        b.click(QStringLiteral("cmdCalculate"));
        b.click(QStringLiteral("cmdClear"));
        const QStringList all = {"txtAFloat", "txtBFloat", "txtCFloat", "txtAHex", "txtBHex", "txtCHex",
                                 "txtR1",     "txtR2",     "txtR3",     "txtT1",   "txtT2",   "txtT3"};
        // Clear empties all twelve boxes, including the read-only hex ones.
        QCOMPARE(b.texts(all), QStringList(all.size(), QString()));
        b.click(QStringLiteral("cmdTypeSetting"));
        QCOMPARE(b.prompts(), QStringList{kInvalid});
        QVERIFY(b.frames().empty());
    }

    // Every command is tried; the box names the first failure. A refusal is a failure.
    void failedCommands_data()
    {
        // The fault is carried as an int because the column holds the enum's value. A faultCount
        // of -1 goes with the "all" row, and 1 with the row where only the first command is
        // unanswered.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultCount");
        QTest::addColumn<int>("code");
        QTest::newRow("all refused") << int(sim::Fault::Refuse) << -1 << int(kLibraryReplyRefused);
        QTest::newRow("first unanswered") << int(sim::Fault::Silence) << 1 << int(ResultCode::TimeOut);
        QTest::newRow("garbled checksum") << int(sim::Fault::BadChecksum) << -1 << int(ResultCode::ChecksumError);
    }
    void failedCommands()
    {
        QFETCH(int, fault);
        QFETCH(int, faultCount);
        QFETCH(int, code);
        // Checksums are turned on only for the bad-checksum row, so that the window checks them
        // and reports ChecksumError.
        const bool checksum = fault == int(sim::Fault::BadChecksum);
        Bench b(0x05, checksum);
        b.fillPairs(kExamplePairs);
        b.click(QStringLiteral("cmdCalculate"));
        // The fault is armed after Calculate, which sends nothing, so it meets only the three
        // setting commands.
        b.module.fault = static_cast<sim::Fault>(fault);
        b.module.faultCount = faultCount;
        b.click(QStringLiteral("cmdTypeSetting"));
        // All three commands are sent even when the first fails.
        QCOMPARE(b.frames().size(), size_t(3));
        // The box shows the integer code of the first failure. A refusal ("?" reply) reports
        // kLibraryReplyRefused.
        QCOMPARE(b.prompts(), QStringList{QStringLiteral("Set Set User Define Type failure.\r\nError Code:%1").arg(code)});
        // Failure uses the exclamation icon, whereas success and the singular case use none.
        QCOMPARE(b.env.boxes.boxes[0].icon, BoxIcon::Exclamation);
    }

    void moduleStoresOrRefusesCurveCommands_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        // The command is "@", address, "S", letter A to C, "T", two type digits, "C", then eight
        // hexadecimal digits. "!01" acknowledges and "?01" refuses.
        QTest::newRow("A of 0x70") << "QL79" << QByteArray("@01SAT70C3A86F00B") << QByteArray("!01");
        QTest::newRow("C of 0x77, lower-case digits") << "QL79" << QByteArray("@01SCT77C3428615b") << QByteArray("!01");
        QTest::newRow("type 0x78") << "QL79" << QByteArray("@01SAT78C3A86F00B") << QByteArray("?01");
        QTest::newRow("type 0x6F") << "QL79" << QByteArray("@01SBT6FC3A86F00B") << QByteArray("?01");
        QTest::newRow("seven digits") << "QL79" << QByteArray("@01SAT70C3A86F00") << QByteArray("?01");
        QTest::newRow("nine digits") << "QL79" << QByteArray("@01SAT70C3A86F00B0") << QByteArray("?01");
        QTest::newRow("not hexadecimal") << "QL79" << QByteArray("@01SAT70C3A86F0G0") << QByteArray("?01");
        QTest::newRow("no C") << "QL79" << QByteArray("@01SAT703A86F00B") << QByteArray("?01");
        QTest::newRow("letter D") << "QL79" << QByteArray("@01SDT70C3A86F00B") << QByteArray("?01");
        QTest::newRow("another model") << "QL17" << QByteArray("@01SAT70C3A86F00B") << QByteArray("?01");
    }
    void moduleStoresOrRefusesCurveCommands()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        sim::Bus bus;
        sim::Module &m = bus.add(sim::Module{});
        m.model = model;
        // The module is given the command directly on a bus of its own, without the window. Its
        // reply is compared with the expected acknowledgement or refusal.
        QCOMPARE(bus.receive(command + '\r', 9600).bytes, reply + '\r');
        const auto &curve = m.state<sim::ThermistorCurveState>();
        QList<uint> stored;
        // Lists every stored word as (type code, letter, word), so a refused command must leave
        // this list empty.
        for (size_t type = 0; type < curve.words.size(); ++type)
            for (size_t letter = 0; letter < 3; ++letter)
                if (curve.stored[type][letter])
                    stored << uint(0x70 + type) << uint('A' + letter) << curve.words[type][letter];
        QList<uint> expected;
        if (reply.startsWith('!'))
            expected = {uint(0x70 + (command.at(7) - '0')), uint(command.at(4)), command.mid(9).toUInt(nullptr, 16)};
        QCOMPARE(stored, expected);
    }

    // The pivot search: the largest entry below the diagonal that beats it; ties keep the
    // earlier row, and the diagonal beats equal rows below it.
    void pivotChoice_data()
    {
        QTest::addColumn<QList<double>>("column");   // entries 0..2 of column j
        QTest::addColumn<int>("j");
        QTest::addColumn<int>("pivot");
        QTest::addColumn<bool>("nonSingular");
        // -1 means no exchange, and it alone does not mean singular: "diagonal largest" and "all
        // tiny" both give -1, and only SingularTest tells them apart.
        QTest::newRow("largest below") << QList<double>{1, 3, -5} << 0 << 2 << true;
        QTest::newRow("diagonal largest") << QList<double>{-6, 3, 5} << 0 << -1 << true;
        QTest::newRow("equal below, earlier wins") << QList<double>{1, -4, 4} << 0 << 1 << true;
        QTest::newRow("diagonal equal to row below") << QList<double>{0, 2, -2} << 1 << -1 << true;
        // Entries of 1e-7 in magnitude are below the limit and 2e-7 is above it. Rows above j,
        // like the 5 in row 0, are never considered.
        QTest::newRow("all tiny") << QList<double>{5, 1e-7, -1e-7} << 1 << -1 << false;
        QTest::newRow("only the last above the limit") << QList<double>{0, 0, 2e-7} << 1 << 2 << true;
    }
    void pivotChoice()
    {
        QFETCH(QList<double>, column);
        QFETCH(int, j);
        QFETCH(int, pivot);
        QFETCH(bool, nonSingular);
        // Only column j is filled; every other entry of the matrix stays zero.
        Matrix g{};
        for (size_t k = 0; k < 3; ++k)
            g[k][static_cast<size_t>(j)] = column[static_cast<qsizetype>(k)];
        Bench b;
        QCOMPARE(int(b.window->SelectNonZero(g, static_cast<int16_t>(j), 3)), pivot);
        QCOMPARE(b.window->SingularTest(g, static_cast<int16_t>(j), 3), nonSingular);
    }

    void solvesWithRowExchanges()
    {
        // x = (2, -1, 3) under a system that needs a pivot in both columns.
        Matrix g{{{0, 1, 1}, {2, 0, 1}, {1, 3, 0}}};
        Vector b{2, 7, -1};
        Vector x{};
        QVERIFY(SolveCoefficients(g, b, x, 3));
        QVERIFY(std::fabs(x[0] - 2) < 1e-12);
        QVERIFY(std::fabs(x[1] + 1) < 1e-12);
        QVERIFY(std::fabs(x[2] - 3) < 1e-12);
    }

    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("exponent") << "1.5E-03" << 1.5e-3;
        // 'd' is accepted as an exponent marker like 'E', and a '+' exponent sign is read: "2d+2"
        // is 200.
        QTest::newRow("exponent with D and plus") << "2d+2" << 200.0;
        // An exponent marker with no digits after it is ignored, leaving the mantissa, 2.
        QTest::newRow("exponent without digits") << "2E-x" << 2.0;
        QTest::newRow("blanks, sign, trailing text") << "  -3.5abc" << -3.5;
        QTest::newRow("no number") << "abc" << 0.0;
        // A value outside the double range yields 0, the same as text with no number at all.
        QTest::newRow("out of range") << "1E400" << 0.0;
    }
    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }
};

// QTEST_MAIN creates the application and runs each private slot, once per data row. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestAnalogInputCurve)
#include "test_analog_input_curve.moc"
