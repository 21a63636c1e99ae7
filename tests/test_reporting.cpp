/*
 * Checks the text-building and reporting routines from core/reporting.h using QtTest's data-driven
 * style: each *_data slot fills a table of rows, and the matching slot fetches one row and runs
 * one routine. Number and result-code formatting are compared directly. The status-line routines
 * must replace the earlier status text and must neither beep nor show a box. The box routines must
 * beep once and then show exactly one box with an OK button. For that last check, the boxes test
 * installs OrderRecorder through setMessageBoxes, so the order of beep and box can be checked.
 */
#include "core/reporting.h"
#include "support/fakes.h"

#include <QtTest>

namespace {

// Notes how many beeps had sounded when each box appeared.
class OrderRecorder : public MessageRecorder {
public:
    // Stores the beep count at the moment each box arrives, then hands the call to the base
    // recorder so the box is still recorded as usual.
    BoxAnswer show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons) override
    {
        // For one beep followed by one box this holds {1}; a box shown before its beep would give
        // {0}.
        beepsBeforeBox << beeps;
        return MessageRecorder::show(title, prompt, icon, buttons);
    }
    // Holds one entry per box shown, in the order the boxes were shown.
    QList<int> beepsBeforeBox;
};

// Holds the step text that kind-1 prompts append after "Please do following steps\r\n", in both
// the "ok" and "simple" routines.
const QString kSteps = QStringLiteral("  Step1. Disconnect INIT* pin from GND ping.\r\n"
                                      "            or adjust the dipswitch to Normal side.\r\n"
                                      "  Step2. Power off the module.\r\n"
                                      "  Step3. Power on the module to effect the setting.\r\n"
                                      "  Step4. Search the module again.");
// Holds the whole expected prompt for kind 2, which is the same for both setting-OK routines.
const QString kWrongOperation = QStringLiteral("Utility has detected wrong operation in doing Setting\r\n"
                                               "Please do following steps:\r\n"
                                               "Step1. Be sure the INIT* pin is disconnected from GND pin\r\n"
                                               "       or the dipswitch is at Normal side.\r\n"
                                               "Step2. Power off the module.\r\n"
                                               "Step3. Power on the module.\r\n"
                                               "Step4. Search the module again.");

} // namespace

// Lets BoxIcon be used as a QTest column type, which addColumn and QFETCH in the boxes test need.
Q_DECLARE_METATYPE(BoxIcon)

class TestReporting : public QObject {
    Q_OBJECT
private slots:
    // A non-negative code gets one leading space where a negative code has its minus sign, so 15
    // gives " 15" and -1 gives "-1"; -32768 is the smallest int16_t.
    void numberText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << 15 << " 15";
        QTest::newRow("zero") << 0 << " 0";
        QTest::newRow("minus one") << -1 << "-1";
        QTest::newRow("smallest") << -32768 << "-32768";
    }
    void numberText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ResultNumberText(code), text);
    }

    // Mapped texts start with four spaces, except 21 and 22, which start with two; code 14 falls
    // back to the generic "Error Code 14 !", and codes 0, 23 and -1 expect an empty string.
    void resultCodeText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "    Function Error !";
        QTest::newRow("7") << 7 << "    Checksum Error !";
        QTest::newRow("8") << 8 << "    COM Port not open !";
        QTest::newRow("14") << 14 << "    Error Code 14 !";
        QTest::newRow("15") << 15 << "    Time Out !";
        QTest::newRow("20") << 20 << "    Exceed Input Range !";
        QTest::newRow("21") << 21 << "  Invalidate Counter No !";
        QTest::newRow("22") << 22 << "  Invalidate Counter Value !";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("23") << 23 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void resultCodeText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ResultCodeText(code), text);
    }

    // Each expected line is built from the number and code texts tested above: for code 15, "Error
    // Code: " + " 15" + "    Time Out !"; for code 0 or 23 the code text is empty, so the line
    // ends at the number. "error" keeps the model's padding, while "range" trims it and adds a
    // code text only for 19 and 20.
    void statusLines_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error") << "error" << "QL73" << 15 << "Error in Module: QL73  Error Code:  15    Time Out !";
        QTest::newRow("error code 0") << "error" << "QL73" << 0 << "Error in Module: QL73  Error Code:  0";
        QTest::newRow("error code -1") << "error" << "QL73" << -1 << "Error in Module: QL73  Error Code: -1";
        QTest::newRow("error code 23") << "error" << "QL73" << 23 << "Error in Module: QL73  Error Code:  23";
        QTest::newRow("error keeps padding") << "error" << " QL73 " << 7
                                             << "Error in Module:  QL73   Error Code:  7    Checksum Error !";
        QTest::newRow("warning") << "warning" << "QL17" << 19
                                 << "Warning in Module: QL17  Error Code:  19    Under Input Range !";
        QTest::newRow("error ex") << "errorEx" << "QL17" << 15
                                  << "Error in Module: QL17  Error Code:  15    Time Out !   Get Analog In Data";
        QTest::newRow("range 19") << "range" << "QL17" << 19
                                  << "Warning in Module: QL17  Error Code:  19    Under Input Range !";
        QTest::newRow("range 20 trims") << "range" << "  QL17 " << 20
                                        << "Warning in Module: QL17  Error Code:  20    Exceed Input Range !";
        QTest::newRow("range other code") << "range" << "QL17" << 15 << "Warning in Module: QL17  Error Code:  15";
    }
    void statusLines()
    {
        QFETCH(QString, routine);
        QFETCH(QString, model);
        QFETCH(int, code);
        QFETCH(QString, expected);
        // A fresh environment per row keeps beeps, boxes and status text from leaking between
        // rows.
        TestEnvironment env;
        // Seeding an earlier text proves that the routine overwrites the status rather than
        // appending to it.
        env.status.setText(QStringLiteral("an earlier text"));
        // The routines take int16_t; every code in the table fits in that range.
        const auto c = static_cast<int16_t>(code);
        if (routine == "error")
            ShowModuleError(model, c);
        else if (routine == "warning")
            ShowModuleWarning(model, c);
        else if (routine == "errorEx")
            ShowModuleErrorEx(model, c, QStringLiteral("   Get Analog In Data"));
        else
            ShowRangeWarning(model, 3, c);
        QCOMPARE(env.status.current, expected);   // replaced, not appended
        // A status-line routine must stay silent: no beep and no box.
        QCOMPARE(env.boxes.beeps, 0);
        QVERIFY(env.boxes.boxes.isEmpty());
    }

    // Builds the box rows. An error-code title is the message, a space, then the untrimmed model,
    // and its prompt joins "Error Code:" with the number text, so 15 gives "Error Code: 15" and -1
    // gives "Error Code:-1". Config titles instead print the raw code, as "Error Code:5", after
    // the untrimmed model and " -> ".
    void boxes_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<BoxIcon>("icon");
        // Shared by the setting-OK and init rows, whose title trims " QL73 " to "QL73".
        const QString setting = QStringLiteral("Setting QL73");
        QTest::newRow("error code") << "errorCode" << 0 << 15 << "Get module status failed!  QL73 "
                                    << "Error Code: 15" << BoxIcon::Critical;
        QTest::newRow("error code -1") << "errorCode" << 0 << -1 << "Get module status failed!  QL73 "
                                       << "Error Code:-1" << BoxIcon::Critical;
        QTest::newRow("ok 0") << "ok" << 0 << 0 << setting << "Setting LED Configuration Configuration OK!!"
                              << BoxIcon::Information;
        QTest::newRow("ok 1") << "ok" << 1 << 0 << setting
                              << "Setting LED Configuration OK!! Please do following steps\r\n" + kSteps
                              << BoxIcon::Information;
        QTest::newRow("ok 2") << "ok" << 2 << 0 << setting << kWrongOperation << BoxIcon::Information;
        QTest::newRow("ok 3") << "ok" << 3 << 0 << setting << "Setting LED Configuration OK!!" << BoxIcon::Information;
        QTest::newRow("ok 4") << "ok" << 4 << 0 << setting << "LED Configuration" << BoxIcon::Information;
        QTest::newRow("simple 0") << "simple" << 0 << 0 << setting << "Setting Configuration OK!!"
                                  << BoxIcon::Information;
        QTest::newRow("simple 1") << "simple" << 1 << 0 << setting
                                  << "Setting Configuration OK!! Please do following steps\r\n" + kSteps
                                  << BoxIcon::Information;
        QTest::newRow("simple 2") << "simple" << 2 << 0 << setting << kWrongOperation << BoxIcon::Information;
        QTest::newRow("simple 3") << "simple" << 3 << 0 << setting << "Setting OK!!" << BoxIcon::Information;
        QTest::newRow("init needed") << "init" << 0 << 0 << setting
                                     << "Please connect INIT* to GND,\r\n Or adjust the dipswitch to INIT* side.\r\n"
                                        "Then Click \"Setting\" button again !!!"
                                     << BoxIcon::Critical;
        // Across kinds 0 to 5 only the title changes; the prompt is always the passed text and the
        // icon is None.
        QTest::newRow("config 0") << "config" << 0 << 0 << " QL73  -> Setting:" << "Set Module Gate Mode ok!"
                                  << BoxIcon::None;
        QTest::newRow("config 1") << "config" << 1 << 5 << " QL73  -> Set Configuration Fail! Error Code:5"
                                  << "Set Module Gate Mode ok!" << BoxIcon::None;
        QTest::newRow("config 2") << "config" << 2 << -1 << " QL73  -> Get Configuration Fail! Error Code:-1"
                                  << "Set Module Gate Mode ok!" << BoxIcon::None;
        QTest::newRow("config 3") << "config" << 3 << 0 << " QL73  -> Setting Communication Parameters OK:"
                                  << "Set Module Gate Mode ok!" << BoxIcon::None;
        QTest::newRow("config 4") << "config" << 4 << 0 << " QL73  -> Setting Need Init* Connect to GND:"
                                  << "Set Module Gate Mode ok!" << BoxIcon::None;
        QTest::newRow("config 5") << "config" << 5 << 0 << " QL73  -> Supporting Information:"
                                  << "Set Module Gate Mode ok!" << BoxIcon::None;
    }
    void boxes()
    {
        QFETCH(QString, routine);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(BoxIcon, icon);
        // The environment is still created so the other fakes are in place, but the box checks
        // read the installed recorder.
        TestEnvironment env;
        OrderRecorder recorder;
        // From here on, boxes and beeps reach the recorder, and beepsBeforeBox can capture their
        // order.
        setMessageBoxes(&recorder);
        const QString model = QStringLiteral(" QL73 ");   // titles trim it only where they say so
        // Narrowed the same way as in statusLines, to match the routines' int16_t parameters.
        const auto k = static_cast<int16_t>(kind);
        const auto c = static_cast<int16_t>(code);
        if (routine == "errorCode")
            ShowErrorCode(model, c, QStringLiteral("Get module status failed!"));
        else if (routine == "ok")
            ShowSettingOK(model, k, QStringLiteral("LED Configuration"));
        else if (routine == "simple")
            ShowSettingOKSimple(model, k);
        else if (routine == "init")
            ShowInitNeeded(model, k);
        else
            ShowConfigResult(model, k, QStringLiteral("Set Module Gate Mode ok!"), c);
        // Each box routine must produce exactly one box, so first() is the box under test.
        QCOMPARE(recorder.boxes.size(), 1);
        const RecordedBox &box = recorder.boxes.first();
        QCOMPARE(box.title, title);
        QCOMPARE(box.prompt, prompt);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttons, BoxButtons::Ok);
        // {1} together with a total of one beep means the single beep came before the box.
        QCOMPARE(recorder.beepsBeforeBox, QList<int>{1});
        QCOMPARE(recorder.beeps, 1);
    }
};

// Generates a main() that runs the tests without a GUI application; the moc include after it is
// needed because TestReporting declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestReporting)
#include "test_reporting.moc"
