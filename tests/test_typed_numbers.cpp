// A number typed for a module is read one way in every box: the whole text, blanks around it
// aside, a sign, digits and a decimal fraction, rounded halves to even where the value is whole;
// anything else gets the box that asks for a number and nothing goes out. Numbers out of range
// keep each window's own range message. First the reading itself, then each kind of box as the
// program opens its window.
#include "panels/install.h"
#include "panels/kit/typed_number.h"
#include "platform/controls/instrument_controls.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// One kind of box: the module its window works on, how a typed text is entered and sent, and the
// frames that carry it.
struct BoxKind {
    // The model added at address 0x01 for this kind; QL96 and HVM58 each serve several kinds.
    QString model;
    QString box;                                        // the box's object name
    // Optional setup on the harness and the simulated module before the window opens; every
    // watchdog board kind leaves it empty, which boxes() checks before calling it.
    std::function<void(PanelHarness &, sim::Module &)> prepare;
    std::function<void(PanelHarness &)> send;           // the click that sends the box's value
    QString lead;                                       // the frames of the value start with it
};

// Left click with no position given, so QTest lands it at the centre of the named control.
void click(PanelHarness &h, const char *name) { QTest::mouseClick(h.control<QWidget>(QLatin1String(name)), Qt::LeftButton); }

// Clicks a ToggleSwitch at the centre of its rect with no modifier keys, the way the watchdog
// board's switches send their values.
void toggle(PanelHarness &h, const char *name)
{
    auto *t = h.control<ToggleSwitch>(QLatin1String(name));
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
}

// Maps a row's kind name to its BoxKind; any name not matched falls through to the watchdog board
// EEPROM byte, so a misspelled kind tests that box instead of failing.
BoxKind kindNamed(const QString &name)
{
    // Shared by the analog-input and counter address kinds, which capture it by copy.
    auto velkSetting = [](sim::Module &m) { m.initSwitch = true; };
    if (name == QLatin1String("analog-input address"))
        return {"QL73", "txtAddress",
                [=](PanelHarness &, sim::Module &m) {
                    velkSetting(m);
                    m.modbus = true;
                    // A type code in the simulated configuration state, set before the window
                    // reads it at load.
                    sim::configState(m).typeCode = 0x0A;
                },
                [](PanelHarness &h) { click(h, "CmdConfigSetting"); }, "%"};
    if (name == QLatin1String("digital I/O address"))
        return {"QL81", "txtAddress", [](PanelHarness &h, sim::Module &) { h.record(0).AsciiOnly = 0; },
                [](PanelHarness &h) { click(h, "cmdSetting"); }, "%"};
    if (name == QLatin1String("counter address"))
        return {"QL96", "txtAddress", [=](PanelHarness &, sim::Module &m) { velkSetting(m); },
                [](PanelHarness &h) { click(h, "settingCmd"); }, "%"};
    if (name == QLatin1String("analog-output address"))
        return {"QL84", "txtAddress", [](PanelHarness &, sim::Module &m) { sim::configState(m).typeCode = 0x30; },
                [](PanelHarness &h) { click(h, "CmdConfigSetting"); }, "%"};
    if (name == QLatin1String("counter alarm limit"))
        return {"QL96", "txtLimit_0",
                [](PanelHarness &, sim::Module &m) {
                    // Alarm 0 reset and the counter limits set to 0 and 7 before the window reads
                    // them.
                    sim::counterModule(m).setAlarmState(0, 0);
                    sim::counterModule(m).state().limits = {0, 7};
                },
                [](PanelHarness &h) {
                    // Both alarm status combos, indexes 0 and 1, move to their second entry before
                    // the alarm setting click.
                    h.control<QComboBox>(QStringLiteral("cboAlarmStatus"), 0)->setCurrentIndex(1);
                    h.control<QComboBox>(QStringLiteral("cboAlarmStatus"), 1)->setCurrentIndex(1);
                    click(h, "cmdAlarmSetting");
                },
                "@01HI0"};
    if (name == QLatin1String("watchdog board address"))
        return {"HVM58", "addressText", {}, [](PanelHarness &h) { click(h, "settingCmd"); }, "%"};
    // The time-out and the EEPROM address go out by toggling a switch, not by a button click.
    if (name == QLatin1String("watchdog board time-out"))
        return {"HVM58", "timeoutText", {}, [](PanelHarness &h) { toggle(h, "Toggle3"); }, "~0131"};
    if (name == QLatin1String("watchdog board EEPROM address"))
        return {"HVM58", "eppaddrText", {}, [](PanelHarness &h) { toggle(h, "Toggle6"); }, "~01E0"};
    // The EEPROM byte, written at address 5.
    return {"HVM58", "eppdataText", {},
            [](PanelHarness &h) {
                // The address is typed inside send, after the byte's text is set, so it stays in
                // range and only the byte varies from row to row.
                h.control<QLineEdit>(QStringLiteral("eppaddrText"))->setText(QStringLiteral("5"));
                toggle(h, "Toggle5");
            },
            "~01E1"};
}

} // namespace

// reading and hexadecimal call the parsing functions directly; boxes drives every kind of box
// through a harness-opened window.
class TestTypedNumbers : public QObject {
    Q_OBJECT

private slots:
    // The reading of a typed text: a number or none, and the whole number it rounds to.
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addColumn<qlonglong>("whole");
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.6 rounds up to
        // 3.
        QTest::newRow("2.6 rounds up") << "2.6" << true << 2.6 << 3LL;
        QTest::newRow("2.5 to the even 2") << "2.5" << true << 2.5 << 2LL;
        QTest::newRow("3.5 to the even 4") << "3.5" << true << 3.5 << 4LL;
        QTest::newRow("-1") << "-1" << true << -1.0 << -1LL;
        QTest::newRow("300") << "300" << true << 300.0 << 300LL;
        QTest::newRow("+5") << "+5" << true << 5.0 << 5LL;
        // A leading point with no integer part still reads as a number, and as a half it rounds to
        // the even 0.
        QTest::newRow(".5 to the even 0") << ".5" << true << 0.5 << 0LL;
        QTest::newRow("7. with its point last") << "7." << true << 7.0 << 7LL;
        QTest::newRow("blanks around") << "  12 " << true << 12.0 << 12LL;
        QTest::newRow("leading zeros") << "007" << true << 7.0 << 7LL;
        // Each row from here is no number: only ASCII digits with at most one sign and one point
        // count, so exponents, inf, 0x prefixes, commas and other scripts' digits are refused.
        QTest::newRow("abc") << "abc" << false << 0.0 << 0LL;
        QTest::newRow("empty") << "" << false << 0.0 << 0LL;
        QTest::newRow("blanks only") << "   " << false << 0.0 << 0LL;
        QTest::newRow("x7") << "x7" << false << 0.0 << 0LL;
        QTest::newRow("1e1") << "1e1" << false << 0.0 << 0LL;
        QTest::newRow("12abc") << "12abc" << false << 0.0 << 0LL;
        QTest::newRow("hexadecimal 0x1F") << "0x1F" << false << 0.0 << 0LL;
        QTest::newRow("blank inside") << "1 2" << false << 0.0 << 0LL;
        QTest::newRow("two signs") << "--1" << false << 0.0 << 0LL;
        QTest::newRow("sign alone") << "-" << false << 0.0 << 0LL;
        QTest::newRow("point alone") << "." << false << 0.0 << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0.0 << 0LL;
        QTest::newRow("comma") << "2,6" << false << 0.0 << 0LL;
        QTest::newRow("other script's digit") << QString(QChar(0x0663)) << false << 0.0 << 0LL;
        QTest::newRow("inf") << "inf" << false << 0.0 << 0LL;
    }
    // Both readings must agree on whether the text is a number; values are compared only when it
    // is, and QCOMPARE on doubles is a fuzzy compare.
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        QFETCH(qlonglong, whole);
        const std::optional<double> number = TypedNumber(text);
        const std::optional<long long> rounded = TypedWholeNumber(text);
        QCOMPARE(number.has_value(), isNumber);
        QCOMPARE(rounded.has_value(), isNumber);
        if (isNumber) {
            QCOMPARE(*number, value);
            QCOMPARE(*rounded, whole);
        }
    }

    // A number too long for any box still reads as a number (then out of range), never wraps.
    void hugeNumbersStayOutOfRange()
    {
        // Forty nines are past the range of long long, so the reading stops at kTypedWholeLimit
        // instead of wrapping, and the sign carries to the negative limit.
        const QString digits(40, QLatin1Char('9'));
        QCOMPARE(TypedWholeNumber(digits), std::optional<long long>(kTypedWholeLimit));
        QCOMPARE(TypedWholeNumber(QLatin1Char('-') + digits), std::optional<long long>(-kTypedWholeLimit));
        // Four hundred digits still give the limit, so the text's length alone never turns a
        // number into no number.
        QCOMPARE(TypedWholeNumber(QString(400, QLatin1Char('9'))), std::optional<long long>(kTypedWholeLimit));
        // The hexadecimal reading clamps the same way: forty F's give the positive limit.
        QCOMPARE(TypedHexNumber(QString(40, QLatin1Char('F'))), std::optional<long long>(kTypedWholeLimit));
    }

    // Hexadecimal digits in either case, with blanks around and a sign; a point or an 0x prefix
    // makes the text no number.
    void hexadecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<qlonglong>("value");
        QTest::newRow("1f") << " 1f " << true << 0x1FLL;
        QTest::newRow("A7") << "A7" << true << 0xA7LL;
        QTest::newRow("1FF") << "1FF" << true << 0x1FFLL;
        QTest::newRow("-1") << "-1" << true << -1LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("zz") << "zz" << false << 0LL;
        QTest::newRow("2.6") << "2.6" << false << 0LL;
        QTest::newRow("0x1F") << "0x1F" << false << 0LL;
    }
    void hexadecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(qlonglong, value);
        const std::optional<long long> number = TypedHexNumber(text);
        QCOMPARE(number.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*number, value);
    }

    // Each kind of box, in its window as the program opens it: what goes out for a typed text
    // (nothing when "sent" is empty) and the box shown ("" when none refuses it).
    void boxes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("box");
        // The prompts come from the code under test, so these rows follow its wording.
        const QString number = NumberNeededText();
        const QString hex = HexNumberNeededText();
        struct Row {
            const char *kind;
            QString at2_6, at300, atMinus1;   // what 2.6, 300 and -1 give: a frame or a box
        };
        // Each window's own range message, kept character for character, spelling and trailing
        // blank included.
        const QString above255 = QStringLiteral("The Module Address > 255, Enter again !");
        const QString velkRange = QStringLiteral("The Module Address must be from 0 to 255, Enter again !");
        const QString eepromRange = QStringLiteral("Address must in the range 0 to 31 !!");
        const QString writeRange = QStringLiteral("Address must in the range 0 to 31 and Data must in rage 00 to FF !! ");
        // An entry starting with %, ~ or @ is the frame expected on the wire, anything else the
        // box expected; the alarm limit takes all three values, 2.6 going out as 3, 300 as 12C and
        // -1 as FFFFFFFF.
        const Row rows[] = {
            {"analog-input address", "%01030A0600", above255, velkRange},
            {"digital I/O address", "%0103400600", above255, velkRange},
            {"counter address", "%0103500600", "Please Enter an address between 0 and 255 !",
             "Please Enter an address between 0 and 255 !"},
            {"analog-output address", "%0103300600", "The address must be a number from 0 to 255.",
             "The address must be a number from 0 to 255."},
            {"counter alarm limit", "@01HI000000003", "@01HI00000012C", "@01HI0FFFFFFFF"},
            {"watchdog board address", "%0103400600", above255, "The Module Address < 0, Enter again !"},
            {"watchdog board time-out", "~01310003", "~0131012C", "Time Out must be a number from 1 to 65535 !!"},
            {"watchdog board EEPROM address", "~01E003", eepromRange, eepromRange},
            {"watchdog board EEPROM byte", hex, writeRange, writeRange},
        };
        // A frame outcome fills sent and leaves box empty; otherwise sent stays empty and box gets
        // the outcome, or needed when the outcome is empty.
        auto add = [](const char *kind, const char *typed, const QString &outcome, const QString &needed) {
            const bool frame = outcome.startsWith(QLatin1Char('%')) || outcome.startsWith(QLatin1Char('~')) ||
                               outcome.startsWith(QLatin1Char('@'));
            QTest::addRow("%s: \"%s\"", kind, typed)
                << QString::fromLatin1(kind) << QString::fromLatin1(typed) << (frame ? outcome : QString())
                << (frame ? QString() : outcome.isEmpty() ? needed : outcome);
        };
        for (const Row &r : rows) {
            // Only the EEPROM byte reads hexadecimal, found by its kind name ending in "byte"; its
            // refusal prompt is the hexadecimal one.
            const bool hexBox = QLatin1String(r.kind).endsWith(QLatin1String("byte"));
            const QString needed = hexBox ? hex : number;
            add(r.kind, "2.6", r.at2_6, needed);
            add(r.kind, "300", r.at300, needed);
            add(r.kind, "-1", r.atMinus1, needed);
            // "abc" and "1e1" are hexadecimal numbers too: out of the byte's range.
            add(r.kind, "abc", hexBox ? writeRange : number, needed);
            add(r.kind, "1e1", hexBox ? writeRange : number, needed);
            // Empty text is no number in either reading, so every kind shows its number-needed
            // prompt.
            add(r.kind, "", needed, needed);
        }
    }
    // A fresh harness and window for each row: the text is typed and sent at pass 1, and after two
    // passes the first frame carrying the value and the first box shown are compared.
    void boxes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, box);
        const BoxKind k = kindNamed(kind);
        PanelHarness h;
        InstallPanelsAndTools();
        sim::Module &module = h.addModule(0x01, k.model);
        // Optional: the watchdog board kinds have no setup.
        if (k.prepare)
            k.prepare(h, module);
        // The frame count taken just before the send, so frames the window sent while loading are
        // skipped.
        size_t mark = 0;
        h.atPass(1, [&] {
            // Boxes raised before pass 1 are cleared, leaving only those the send raises.
            h.boxes().clear();
            h.control<QLineEdit>(k.box)->setText(typed);
            mark = h.frames().size();
            k.send(h);
        });
        // The watchdog board serves its EEPROM switches after the event pass.
        h.closeAfterPasses(2);
        h.open(0);
        QStringList carrying;
        for (size_t i = mark; i < h.frames().size(); ++i) {
            const QString f = QString::fromLatin1(h.frames()[i]).trimmed();
            // Only frames starting with the kind's lead carry the value; any other frame sent
            // after the mark is dropped.
            if (f.startsWith(k.lead))
                carrying << f;
        }
        QStringList prompts;
        for (const RecordedBox &b : h.boxes())
            prompts << b.prompt;
        // Nothing may go out, and a box must refuse the text with exactly the expected prompt as
        // the first one shown.
        if (sent.isEmpty()) {
            QCOMPARE(carrying, QStringList{});
            QVERIFY2(!prompts.isEmpty(), "a box refuses the text");
            QCOMPARE(prompts.first(), box);
        } else {
            // The first carrying frame must match and the number-needed prompt must not appear;
            // range boxes are not checked in this branch.
            QVERIFY2(!carrying.isEmpty(), qPrintable(kind));
            QCOMPARE(carrying.first(), sent);
            QVERIFY2(!prompts.contains(NumberNeededText()), qPrintable(prompts.join(QLatin1Char('|'))));
        }
    }
};

// Builds the application and runs every private slot, each data slot feeding its test row by row.
QTEST_MAIN(TestTypedNumbers)
#include "test_typed_numbers.moc"
