// frmAI opened through the dispatch on simulated modules: feature flags and the range-list
// mapping, the arrangement per model, what Load shows, and the polling pass (read mode, range
// warnings, failures, the stopped state, the port-failure box).
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/up_down_arrows.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// Casts the harness's open panel to frmAI; dynamic_cast yields null for any other panel, and the
// callers dereference the result, so they only use it inside passes of an frmAI window.
frmAI *Panel(PanelHarness &h) { return dynamic_cast<frmAI *>(h.panel()); }

// Splits a 16-bit firmware number into its two bytes: 0xA305 gives major 0xA3 and minor 0x05, the
// same number the layout rows use to pick captions.
void SetFirmware(sim::Module &m, uint16_t number)
{
    sim::configState(m).firmwareMajor = static_cast<uint8_t>(number >> 8);
    sim::configState(m).firmwareMinor = static_cast<uint8_t>(number & 0xFF);
}

// A frame or button the user sees: on the window, shown, left of its right edge.
bool InView(QDialog &panel, const QString &name)
{
    // findChild searches every descendant by object name, and isVisibleTo judges visibility only
    // up to the panel, so a widget hidden by a hidden ancestor inside the panel counts as not in
    // view.
    QWidget *w = panel.findChild<QWidget *>(name);
    if (!w || !w->isVisibleTo(&panel))
        return false;
    // Walks up to the ancestor sitting directly on the panel, adding each parent's position, so
    // that at ends as the widget's left edge in panel coordinates.
    QWidget *top = w;
    QPoint at = w->pos();
    while (top->parentWidget() && top->parentWidget() != &panel) {
        top = top->parentWidget();
        at += top->pos();
    }
    // A widget moved past the right edge of the window counts as out of view even though it is
    // shown; a chain that never reaches the panel also returns false.
    return top->parentWidget() == &panel && at.x() < panel.width();
}

// Every name here is checked in layout in both directions: in view when the row lists it, out of
// view when it does not.
const QStringList kFrames{"fmeSimpleAI", "fmeTemp",   "fmeMultiInput", "fmeMultiRange", "fmeCJC",      "fmeAlarm",
                          "fmeLinear",   "fmeSample", "fmeLED",        "fmehost",       "fmeQL62",     "fmeFormat",
                          "fmeFunction", "TreeView1", "lbCJC",         "txtSCJC_0",     "cboMultiInput_0"};
// Buttons checked the same way as the frames above; an index suffix such as _0 names the first
// member of a control array.
const QStringList kButtons{"cmdExit",  "cmdAlarm", "cmdCJC",  "cmdExcitation",   "cmdRange",      "cmdHi",
                           "cmdLow",   "cmdUser",  "cmdRangeSetting", "cmdRangAll", "cmdSel_All_0", "cmdClr_All_0"};

// One module at address 0x01 in a fresh harness, with its firmware and version letters set before
// the panel is installed, so Load sees them on the first open.
struct Opened {
    explicit Opened(const QString &model, const QString &suffix = {}, uint16_t firmware = 0xA305, int16_t foundBy = 0,
                    int32_t baud = 9600)
    {
        // foundBy and baud are passed through to the module; tests use foundBy 1 for Modbus rows
        // and 0 for VELK rows.
        module = &h.addModule(0x01, model, baud, false, foundBy);
        SetFirmware(*module, firmware);
        // The suffix is set on record 0, the record the tests later open with open(0).
        h.record(0).Suffix = suffix;
        InstallAnalogInputPanel();
    }
    // Declared before module, so the harness exists when the constructor body adds the module to
    // it.
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestAnalogInputPanel : public QObject {
    Q_OBJECT

private slots:
    // Each flags string has seven 0/1 digits in the column's order; QL59 "1100100" means alarm
    // outputs, CJC and filter, nothing else.
    void features_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("flags");   // alarm, cjc, mapping, per-channel, filter, enable, fast
        QTest::newRow("QL59") << "QL59" << "1100100";
        QTest::newRow("QL23") << "QL23" << "1010100";
        QTest::newRow("QL70") << "QL70" << "0101010";
        QTest::newRow("QL79") << "QL79" << "1001010";
        QTest::newRow("QL73") << "QL73" << "0000111";
        QTest::newRow("DX59") << "DX59" << "0000100";
        QTest::newRow("DX93") << "DX93" << "0100110";
    }
    void features()
    {
        QFETCH(QString, model);
        QFETCH(QString, flags);
        const AIFeatures f = ModelFeatures(model);
        // Each bool goes through QString::number as 0 or 1, so the concatenation lines up digit by
        // digit with the expected string.
        const QString got = QString::number(f.HasAlarmDO) + QString::number(f.HasCJC) + QString::number(f.HasLinearMapping) +
                            QString::number(f.HasPerChannelRanges) + QString::number(f.HasFilter) +
                            QString::number(f.HasChannelEnable) + QString::number(f.HasFastMode);
        QCOMPARE(got, flags);
    }

    // Maps a model, version letters and type code to a list index; -1 marks a model whose range is
    // chosen per channel rather than from one list.
    void rangeIndex_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("thermocouple");   // -1: left alone
        QTest::newRow("RTD 0x2F") << "QL61" << "" << 0x2F << 12 << -1;
        QTest::newRow("RTD 0x81") << "QL62" << "" << 0x81 << 14 << -1;
        QTest::newRow("RTD 0x23") << "PV061" << "" << 0x23 << 3 << -1;
        QTest::newRow("voltage") << "QL73" << "" << 0x0A << 2 << -1;
        QTest::newRow("voltage c") << "QL48" << "c" << 0x0D << 0 << -1;
        QTest::newRow("thermocouple code") << "QL59" << "" << 0x0E << 7 << 1;
        QTest::newRow("voltage code of the tc group") << "PV093" << "" << 0x05 << 5 << 0;
        QTest::newRow("per-channel model") << "QL79" << "" << 0x60 << -1 << -1;
    }
    void rangeIndex()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, code);
        QFETCH(int, index);
        QFETCH(int, thermocouple);
        // 0x55 is a sentinel: a row with thermocouple -1 demands RangeListIndex leave tc
        // untouched, others demand it write 0 or 1.
        uint8_t tc = 0x55;
        QCOMPARE(RangeListIndex(model, suffix, static_cast<uint8_t>(code), tc), index);
        QCOMPARE(int(tc), thermocouple < 0 ? 0x55 : thermocouple);
    }

    // What each model's window shows: frames in view, buttons, counts and the captions that
    // depend on version letters and firmware.
    void layout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("sampleCaption");   // optSample_1 when fmeSample is shown
        // The double space in the switch caption is part of the expected text and must match
        // exactly.
        const QString sw = QStringLiteral("2-Channel (By  Switch)"), mode = QStringLiteral("2-Channel Mode");
        QTest::newRow("QL59") << "QL59" << "" << 0xA305 << 0 << 1 << 2
                              << QStringList{"fmeSimpleAI", "fmeAlarm", "fmehost", "cmdExit", "cmdAlarm", "cmdCJC"} << "";
        QTest::newRow("DX59 as QL59, no outputs") << "DX59" << "" << 0xA305 << 0 << 1 << 0
                              << QStringList{"fmeSimpleAI", "fmeAlarm", "fmehost", "cmdExit", "cmdAlarm", "cmdCJC"} << "";
        // Version letter p or FP keeps QL23 at one channel with no sample frame, while the rows
        // without them report two channels.
        QTest::newRow("QL23 p") << "QL23" << "p" << 0xB103 << 0 << 1 << 4
                                << QStringList{"fmeSimpleAI", "fmeAlarm", "fmeLinear", "fmehost", "cmdExit", "cmdAlarm",
                                               "cmdExcitation"} << "";
        QTest::newRow("QL23 FP") << "QL23" << "FP" << 0xB103 << 0 << 1 << 4
                                 << QStringList{"fmeSimpleAI", "fmeAlarm", "fmeLinear", "fmehost", "cmdExit", "cmdAlarm",
                                                "cmdExcitation"} << "";
        // Same model, same frame set: firmware B103 captions the second sample option as a mode,
        // B102 with letter F as a switch; PV023 gets the mode caption at A100.
        QTest::newRow("QL23 B103") << "QL23" << "" << 0xB103 << 0 << 2 << 4
                                   << QStringList{"fmeSimpleAI", "fmeAlarm", "fmeLinear", "fmeSample", "fmehost", "cmdExit",
                                                  "cmdAlarm", "cmdExcitation"} << mode;
        QTest::newRow("QL23 B102") << "QL23" << "F" << 0xB102 << 0 << 2 << 4
                                   << QStringList{"fmeSimpleAI", "fmeAlarm", "fmeLinear", "fmeSample", "fmehost", "cmdExit",
                                                  "cmdAlarm", "cmdExcitation"} << sw;
        QTest::newRow("PV023 any firmware") << "PV023" << "" << 0xA100 << 0 << 2 << 4
                                   << QStringList{"fmeSimpleAI", "fmeAlarm", "fmeLinear", "fmeSample", "fmehost", "cmdExit",
                                                  "cmdAlarm", "cmdExcitation"} << mode;
        // Shared by QL93 at B201 and DX93 at B202; QL93 at B202 adds the CJC label and box and the
        // range-setting button.
        const QStringList twoColumnsCJC{"fmeMultiInput", "fmeCJC", "cmdExit", "cmdSel_All_0", "cmdClr_All_0"};
        QTest::newRow("QL93 B201") << "QL93" << "" << 0xB201 << 0 << 8 << 0 << twoColumnsCJC << "";
        QTest::newRow("QL93 B202") << "QL93" << "" << 0xB202 << 0 << 8 << 0
                                   << QStringList{"fmeMultiInput", "fmeCJC", "lbCJC", "txtSCJC_0", "cmdExit", "cmdSel_All_0",
                                                  "cmdClr_All_0", "cmdRangeSetting"} << "";
        QTest::newRow("DX93 B202") << "DX93" << "" << 0xB202 << 0 << 8 << 0 << twoColumnsCJC << "";
        // Frames and buttons of the per-channel range models; the QL70 rows add CJC parts that
        // depend on protocol and firmware.
        const QStringList perChannel{"fmeMultiInput", "cboMultiInput_0", "cmdExit", "cmdSel_All_0", "cmdClr_All_0",
                                     "cmdRangeSetting", "cmdRangAll"};
        QTest::newRow("QL70 VELK") << "QL70" << "" << 0xA100 << 0 << 8 << 0
                                   << perChannel + QStringList{"fmeCJC", "txtSCJC_0", "lbCJC"} << "";
        // Found by Modbus, A111 shows the CJC box without its label and A110 only the CJC frame,
        // while the VELK row at A100 shows all three.
        QTest::newRow("QL70 Modbus A111") << "QL70" << "" << 0xA111 << 1 << 8 << 0
                                          << perChannel + QStringList{"fmeCJC", "txtSCJC_0"} << "";
        QTest::newRow("QL70 Modbus A110") << "QL70" << "" << 0xA110 << 1 << 8 << 0 << perChannel + QStringList{"fmeCJC"} << "";
        QTest::newRow("PV072") << "PV072" << "" << 0xA305 << 0 << 7 << 0 << perChannel << "";
        QTest::newRow("QL73") << "QL73" << "" << 0xA305 << 0 << 8 << 0
                              << QStringList{"fmeMultiInput", "cmdExit", "cmdSel_All_0", "cmdClr_All_0"} << "";
        QTest::newRow("QL79") << "QL79" << "" << 0xA305 << 0 << 8 << 6
                              << QStringList{"fmeMultiInput", "fmeMultiRange", "fmeFunction", "TreeView1", "cboMultiInput_0",
                                             "cmdExit", "cmdRange", "cmdHi", "cmdLow", "cmdUser", "cmdRangeSetting",
                                             "cmdRangAll"} << "";
        QTest::newRow("QL62 Modbus") << "QL62" << "" << 0xA305 << 1 << 3 << 0
                                     << QStringList{"fmeQL62", "fmeFormat", "fmeLED", "cmdExit"} << "";
        QTest::newRow("QL61") << "QL61" << "" << 0xA305 << 0 << 1 << 0 << QStringList{"fmeTemp", "fmehost", "cmdExit"} << "";
    }
    void layout()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, firmware);
        QFETCH(int, foundBy);
        QFETCH(int, channels);
        QFETCH(int, outputs);
        QFETCH(QStringList, shown);
        QFETCH(QString, sampleCaption);
        Opened o(model, suffix, static_cast<uint16_t>(firmware), static_cast<int16_t>(foundBy));
        // The checks run inside a pass callback; a failed QVERIFY there leaves only the lambda,
        // and checked proves the callback ran to its end.
        bool checked = false;
        o.h.atPass(1, [&] {
            frmAI &p = *Panel(o.h);
            QCOMPARE(int(p.state().ChannelCount), channels);
            QCOMPARE(int(p.state().OutputCount), outputs);
            // The configuration frame must be in view on every model.
            QVERIFY(InView(p, QStringLiteral("fmeConfig")));
            for (const QString &name : kFrames + kButtons)
                QVERIFY2(InView(p, name) == shown.contains(name), qPrintable(name));
            if (!sampleCaption.isEmpty())
                QCOMPARE(o.h.control<QRadioButton>("optSample", 1)->text(), sampleCaption);
            // Alarm and output frames only for the models with alarms and outputs.
            QCOMPARE(o.h.control<QWidget>("fmeDO")->isEnabled(), outputs > 0);
            QCOMPARE(o.h.control<QWidget>("fmeAlarm")->isEnabled(), p.state().features.HasAlarmDO);
            checked = true;
        });
        // The close is scheduled before open(0) because open runs the modal window and returns
        // only once it is closed.
        o.h.closeAfterPasses(1);
        o.h.open(0);
        QVERIFY(checked);
        // A clean open raises no message box.
        QVERIFY(o.h.boxes().isEmpty());
    }

    // Modbus module: address spinner 1..247, checksum and format lists disabled, the format list
    // showing the module's format; VELK module without protocol choice: protocol fixed on VELK.
    // The mode list only with "R" or "F" among the version letters.
    void loadLists_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("Modbus, r") << 1 << "r";
        QTest::newRow("VELK, no protocol choice, no R or F") << 0 << "";
    }
    void loadLists()
    {
        QFETCH(int, foundBy);
        QFETCH(QString, suffix);
        Opened o(QStringLiteral("QL73"), suffix, 0xA305, static_cast<int16_t>(foundBy));
        sim::configState(*o.module).configByte = 0x81;   // % of FSR, 50 Hz
        // Type code 0x0A on QL73 maps to range index 2, as the voltage row of rangeIndex also
        // asserts.
        sim::configState(*o.module).typeCode = 0x0A;
        // Modbus rows get AsciiOnly 0, VELK rows -1; both start with checksum index 0.
        o.h.record(0).AsciiOnly = foundBy == 1 ? 0 : -1;
        o.h.record(0).Checksum = 0;
        o.h.atPass(1, [&] {
            auto *ud = o.h.control<NumberArrows>("updownAddress");
            auto *chk = o.h.control<QComboBox>("cboChecksum");
            auto *fmt = o.h.control<QComboBox>("cboDataformat");
            auto *proto = o.h.control<QComboBox>("cboProtocol");
            QCOMPARE(fmt->currentIndex(), 1);
            QCOMPARE(o.h.control<QComboBox>("cboHzRejection")->currentIndex(), 1);
            QCOMPARE(o.h.control<QComboBox>("cboBaudrate")->currentText(), QStringLiteral("9600"));
            QCOMPARE(o.h.control<QComboBox>("cboInputRange")->currentIndex(), 2);
            // The fast-mode list and label show only for a nonempty suffix here: the Modbus row
            // carries r, the VELK row none.
            QCOMPARE(o.h.control<QWidget>("cboFastMode")->isVisibleTo(o.h.panel()), !suffix.isEmpty());
            QCOMPARE(o.h.control<QWidget>("lbFastMode")->isVisibleTo(o.h.panel()), !suffix.isEmpty());
            if (foundBy == 1) {
                // Modbus addresses span 1 to 247, so the spinner's bounds are checked only on that
                // row.
                QCOMPARE(ud->minimum(), 1);
                QCOMPARE(ud->maximum(), 247);
                QCOMPARE(chk->currentIndex(), 0);
                QVERIFY(!chk->isEnabled());
                QVERIFY(!fmt->isEnabled());
                QCOMPARE(proto->currentText(), QStringLiteral("Modbus"));
                QVERIFY(proto->isEnabled());
            } else {
                QVERIFY(chk->isEnabled() && fmt->isEnabled());
                QCOMPARE(proto->currentText(), QStringLiteral("VELK"));
                QVERIFY(!proto->isEnabled());
            }
        });
        o.h.closeAfterPasses(1);
        o.h.open(0);
    }

    // A module at 230400 baud: the baud list shows no entry. A failed configuration read leaves
    // no other module's configuration behind: no selections, reads in engineering units.
    void loadWithoutSelections_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("230400 baud") << false;
        QTest::newRow("230400 baud, every read refused") << true;
    }
    void loadWithoutSelections()
    {
        QFETCH(bool, refused);
        Opened o(QStringLiteral("QL59"), {}, 0xA305, 0, 230400);
        sim::configState(*o.module).configByte = 0x01;
        // These globals are seeded with values from no module, so a result showing them would
        // reveal a leftover configuration rather than this module's.
        ConfigFormat = 0x02;
        ConfigTypeCode = 0x0E;
        FirmwareNumber = 0xB202;
        if (refused)
            o.module->fault = sim::Fault::Refuse;
        bool checked = false;
        o.h.atPass(1, [&] {
            frmAI &p = *Panel(o.h);
            // 230400 is absent from the baud list, so no entry is selected rather than a nearest
            // one.
            QCOMPARE(o.h.control<QComboBox>("cboBaudrate")->currentIndex(), -1);
            // Without refusal the format comes from the module's configuration byte 0x01 as 1, not
            // the seeded 2; with refusal it is cleared to 0.
            QCOMPARE(int(p.state().ConfigFormat), refused ? 0 : 1);
            QCOMPARE(o.h.control<QComboBox>("cboDataformat")->currentIndex(), refused ? -1 : 1);
            if (refused) {
                QCOMPARE(int(ConfigTypeCode), 0);
                for (const char *list : {"cboProtocol", "cboChecksum", "cboInputRange", "cboHzRejection"})
                    QCOMPARE(o.h.control<QComboBox>(QLatin1String(list))->currentIndex(), -1);
                QCOMPARE(int(p.state().FirmwareNumber), 0);
                // With the firmware number cleared to 0, the title ends right after the version
                // label with nothing behind it.
                QVERIFY(p.windowTitle().endsWith(QStringLiteral(" Ver: ")));
            }
            checked = true;
        });
        o.h.closeAfterPasses(1);
        o.h.open(0);
        QVERIFY(checked);
        // Even after the refused configuration read, polling still sends the channel-0 read frame
        // for this one-channel module.
        QVERIFY(std::any_of(o.h.frames().begin(), o.h.frames().end(),
                            [](const QByteArray &f) { return f == "#010\r"; }));
    }

    // Controller mode: the idle timer stops for the panel's life and restarts from 0. (The
    // dispatch's slot selection is its own business: the panel is shown here as after it.)
    void controllerMode()
    {
        Opened o(QStringLiteral("QL73"));
        // Replaces the frmAI opener so the panel is shown with ControllerMode set to 1 before it
        // is built.
        o.h.registerPanel(QStringLiteral("frmAI"), [] {
            ControllerMode = 1;
            frmAI panel;
            ShowModal(panel);
        });
        // Started beforehand so the test can see the panel stop it during its life and restart it
        // after closing.
        o.h.search->Timer1->start();
        LinkIdleSeconds = 7;
        bool checked = false;
        o.h.atPass(1, [&] {
            QVERIFY(!o.h.search->Timer1->isActive());
            QVERIFY(!o.h.control<QWidget>("cboBaudrate")->isEnabled());
            QVERIFY(!o.h.control<QWidget>("txtAddress")->isEnabled());
            QVERIFY(o.h.control<QWidget>("cboProtocol")->isEnabled());   // Load enables it again
            // Set again inside the pass so the final check proves the count is reset to 0 when the
            // panel closes, not merely left as it was.
            LinkIdleSeconds = 7;
            checked = true;
        });
        // Two passes, so the window stays open after the pass-1 checks before it closes.
        o.h.closeAfterPasses(2);
        o.h.open(0);
        QVERIFY(checked);
        QVERIFY(o.h.search->Timer1->isActive());
        QCOMPARE(LinkIdleSeconds, 0);
    }

    // "Running !" blinks pass by pass between red and no colour at all, whatever the window's
    // palette: its off phase shows what lies beneath it.
    void runLabelBlinksRedAndVanishes()
    {
        Opened o(QStringLiteral("QL73"));
        QStringList colours;
        for (int pass = 1; pass <= 4; ++pass)
            o.h.atPass(pass, [&, pass] {
                auto *run = o.h.control<QLabel>("lbRunStatus");
                QCOMPARE(run->text(), QStringLiteral("Running !"));
                const QColor colour = run->palette().color(QPalette::WindowText);
                // A transparent colour is recorded as none, any other by its hex name, giving one
                // entry per pass.
                colours << (colour.alpha() == 0 ? QStringLiteral("none") : colour.name());
                // The window turns cyan after pass 2; passes 3 and 4 must still read red and none,
                // so the off phase never takes on the window's colour.
                if (pass == 2) {
                    QPalette cyan = run->window()->palette();
                    cyan.setColor(QPalette::Button, Qt::cyan);
                    cyan.setColor(QPalette::Window, Qt::cyan);
                    run->window()->setPalette(cyan);
                }
            });
        o.h.closeAfterPasses(4);
        o.h.open(0);
        const QStringList expected{QStringLiteral("#ff0000"), QStringLiteral("none"), QStringLiteral("#ff0000"),
                                   QStringLiteral("none")};
        QCOMPARE(colours, expected);
    }

    // All channels disabled: every box blank, "Stop !" in red.
    void maskZero()
    {
        Opened o(QStringLiteral("QL73"));
        // Status 0 on the simulated module disables all eight channels.
        sim::analogState(*o.module).status = 0;
        o.h.atPass(2, [&] {
            for (int i = 0; i < 8; ++i)
                QCOMPARE(o.h.control<QLineEdit>("outputText", i)->text(), QStringLiteral("       "));
            auto *run = o.h.control<QLabel>("lbRunStatus");
            QCOMPARE(run->text(), QStringLiteral("Stop !"));
            QCOMPARE(run->palette().color(QPalette::WindowText), QColor(Qt::red));
        });
        o.h.closeAfterPasses(2);
        o.h.open(0);
    }

    // One all-channel read or channel by channel, by model, firmware, letters and the 2-channel
    // option.
    void readMode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("twoChannel");
        QTest::addColumn<QByteArray>("read");
        // #01 is the one all-channel read and #010 the read of channel 0; QL23 uses the
        // all-channel read only at B103 with the 2-channel option and without letter P.
        QTest::newRow("QL23 B103, 2-channel") << "QL23" << "" << 0xB103 << true << QByteArray("#01\r");
        QTest::newRow("QL23 B102, 2-channel") << "QL23" << "" << 0xB102 << true << QByteArray("#010\r");
        QTest::newRow("QL23 B103, single") << "QL23" << "" << 0xB103 << false << QByteArray("#010\r");
        QTest::newRow("QL23 P, 2-channel") << "QL23" << "P" << 0xB103 << true << QByteArray("#010\r");
        QTest::newRow("PV023") << "PV023" << "" << 0xA100 << false << QByteArray("#01\r");
        QTest::newRow("QL73") << "QL73" << "" << 0xA305 << false << QByteArray("#01\r");
    }
    void readMode()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, firmware);
        QFETCH(bool, twoChannel);
        QFETCH(QByteArray, read);
        Opened o(model, suffix, static_cast<uint16_t>(firmware));
        // drive runs with the window open: it picks the sample option, drops the frames sent so
        // far, and lets the option's handlers run, so only reads after the choice count.
        o.h.drive = [&](QDialog &) {
            o.h.control<QRadioButton>("optSample", twoChannel ? 1 : 0)->setChecked(true);
            o.h.frames().clear();
            QCoreApplication::processEvents();
        };
        o.h.closeAfterPasses(1);
        o.h.open(0);
        // The channel read of the pass (the alarm and output reads of the models that have them
        // follow it).
        const auto first = std::find_if(o.h.frames().begin(), o.h.frames().end(),
                                         [](const QByteArray &f) { return f.startsWith('#'); });
        QVERIFY(first != o.h.frames().end());
        QCOMPARE(*first, read);
    }

    // Results of a read: 19 and 20 show the value and the range warning, a failure or refusal
    // "Error !!!" and the module error in the status bar; each pass starts from a blank status.
    void readResults_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("level");    // sim::InputLevel
        QTest::addColumn<int>("fault");    // sim::Fault
        QTest::addColumn<bool>("error");
        QTest::newRow("over range, one channel") << "QL59" << int(sim::InputLevel::Over) << int(sim::Fault::None) << false;
        QTest::newRow("under range, all channels") << "QL73" << int(sim::InputLevel::Under) << int(sim::Fault::None) << false;
        QTest::newRow("no answer") << "QL59" << int(sim::InputLevel::Normal) << int(sim::Fault::Silence) << true;
        QTest::newRow("refused, all channels") << "QL73" << int(sim::InputLevel::Normal) << int(sim::Fault::Refuse) << true;
    }
    void readResults()
    {
        QFETCH(QString, model);
        QFETCH(int, level);
        QFETCH(int, fault);
        QFETCH(bool, error);
        Opened o(model);
        // Only channel 0 is driven out of range; both models show that channel in the box checked
        // below.
        sim::analogState(*o.module).levels[0] = static_cast<sim::InputLevel>(level);
        // The fault is set during pass 1, so pass 3 is checked after reads that have failed or
        // been refused.
        o.h.atPass(1, [&] { o.module->fault = static_cast<sim::Fault>(fault); });
        o.h.atPass(3, [&] {
            // QL59 shows its single channel in txtAI_0, the multi-channel model in outputText_0.
            auto *box = model == QLatin1String("QL59") ? o.h.control<QLineEdit>("txtAI", 0)
                                                       : o.h.control<QLineEdit>("outputText", 0);
            const QString status = o.h.env.status.current;
            if (error) {
                QCOMPARE(box->text(), QStringLiteral("Error !!!"));
                const QStringList history = o.h.statusHistory();
                // The module error may have been replaced by the time of the check, so any status
                // in the history that ends with the read's name passes, and the joined history is
                // printed on failure.
                QVERIFY2(std::any_of(history.begin(), history.end(),
                                     [](const QString &s) { return s.endsWith(QStringLiteral("   Get Analog In Data")); }),
                         qPrintable(history.join(QLatin1Char('|'))));
            } else {
                // Over and under range both show a value containing 9999 and put a warning in the
                // status bar, which must not be the read-error text.
                QVERIFY(box->text().contains(QStringLiteral("9999")));
                QVERIFY(status.trimmed().size() > 0);
                QVERIFY(!status.contains(QStringLiteral("Get Analog In Data")));
            }
            // One blank status per pass: three passes give exactly three single-space entries.
            QCOMPARE(o.h.statusHistory().count(QStringLiteral(" ")), 3);
        });
        o.h.closeAfterPasses(3);
        o.h.open(0);
    }

    // The port cannot be opened: Yes ends the program, No leaves the window open; neither polls.
    void portFailure_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void portFailure()
    {
        QFETCH(bool, yes);
        Opened o(QStringLiteral("QL73"));
        // Unplugging before open makes the port fail to open while the window loads; one answer is
        // queued for the box this raises.
        sim::unplugPort(o.h.bench.port);
        o.h.env.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        int passes = -1;
        // Two event rounds give any pending pass or close a chance to run; passes must still be 0,
        // and the window stays visible at this point even on Yes.
        o.h.drive = [&](QDialog &d) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            passes = dynamic_cast<frmAI &>(d).driver().passes();
            QCOMPARE(d.isVisible(), true);
        };
        o.h.open(0);
        QCOMPARE(passes, 0);
        // A single beep and a single Yes/No box, whichever answer is given.
        QCOMPARE(o.h.env.boxes.beeps, 1);
        QCOMPARE(o.h.boxes().size(), 1);
        QCOMPARE(o.h.boxes()[0].buttons, BoxButtons::YesNo);
        QVERIFY(o.h.boxes()[0].title.startsWith(QStringLiteral("Form_Load():OPEN_COM Error Code:")));
        // The program file name follows "Quit this" with no space between them.
        QCOMPARE(o.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        // Only Yes ends the program; in neither case does any frame go out on the port.
        QCOMPARE(o.h.env.endProgramCalls, yes ? 1 : 0);
        QVERIFY(o.h.frames().empty());
    }
};

// Builds the application and runs every private slot in order; each _data slot feeds the rows of
// the test slot that shares its name.
QTEST_MAIN(TestAnalogInputPanel)
#include "test_analog_input_panel.moc"
