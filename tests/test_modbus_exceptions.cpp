// Modbus exception replies (codes 1 to 4) to a read and a write of each family of service
// routines: never success, outputs left as they were, and what the user sees names a Modbus
// exception with its number: a box shows code 0 and the exception, a status line or a counter
// box title the exception's own number and the exception; never the serial library's text for
// that number ("COM Port Error", "Data Bit Error", ...).
#include "core/ai_settings.h"
#include "core/analog_input_services.h"
#include "core/analog_output_services.h"
#include "core/config_services.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/vennor.h"
#include "sim/sim.h"
#include "support/fakes.h"
#include "support/scripted_line.h"

#include <QTest>
#include <array>
#include <functional>
#include <vector>

namespace {

// The port number the scripted line is opened on; ComPort is set to it, and the counter-library
// calls take it directly as their first argument.
constexpr int kPort = 5;

// How a routine reports its failure.
enum class Report {
    // The test expects exactly one recorded box whose prompt is "Error Code: 0" followed by the
    // exception text, whatever the exception's number.
    Box,          // a failure box with code 0
    // The test plays the caller: it passes the result to ShowModuleErrorEx and then checks the
    // status text that call leaves.
    StatusLine,   // no box; the caller puts the result in the status line
    // Only the absence of any box is checked for this kind.
    Silent,       // no box, nothing shown (the name query of the search)
    // No box appears during the call itself; the test then calls ShowConfigResult and checks the
    // one box it raises.
    CounterBox,   // the counter panel's result box, whose title carries the result
};

// What each case returns: the routine's result code, and whether the outputs still hold the
// sentinels seeded before the call. Write routines have no outputs to watch, so their cases report
// true.
struct Outcome {
    int16_t result = 0;
    bool untouched = false;   // the routine's outputs kept what the caller put in them
};

// One routine under test: a row name, how its failure reaches the user, and a call that runs it
// against the open port.
struct Case {
    const char *name;
    Report report;
    std::function<Outcome()> call;
};

// The model name most routines get; it also appears in the status-line text the test expects
// ("Error in Module: QL73 ...").
const QString kModel = QStringLiteral("QL73");

// Rebuilt on every call: the data function uses only the size and the names, and the test function
// builds the list again and picks one entry by index, so the order must come from this code alone.
std::vector<Case> cases()
{
    // The module address passed to every routine that takes one, captured by value in each lambda.
    const QString a = QStringLiteral("01");
    return {
        // Identification.
        {"name query (read)", Report::Silent,
         [a] {
             // A sentinel: if the routine took the exception reply for a name, this text would
             // change and untouched would be false.
             QString name = QStringLiteral("kept");
             int16_t r = 0;
             ReadModuleName(1, name, 0, a, r);
             return Outcome{r, name == QLatin1String("kept")};
         }},
        {"protocol query (read)", Report::Box,
         [a] {
             // Each output starts at a value a good read would replace, so any write into it is
             // detected.
             int16_t ascii = 7, r = 0;
             uint8_t code = 9, baud = 9;
             GetModuleProtocol(1, kModel, 0, a, ascii, code, baud, r);
             return Outcome{r, ascii == 7 && code == 9 && baud == 9};
         }},
        // Configuration.
        {"type code (read)", Report::Box,
         [a] {
             uint8_t type = 0x55;
             int16_t r = 0;
             GetTypeCodeModbus(kModel, a, 0, type, r);
             return Outcome{r, type == 0x55};
         }},
        {"type code (write)", Report::Box,
         [a] {
             int16_t r = 0;
             SetTypeCodeModbus(kModel, a, 0, 0x0E, r);
             return Outcome{r, true};
         }},
        {"slew rate (write)", Report::Box,
         [a] {
             int16_t r = 0;
             SetAOSlewRateModbus(QStringLiteral("QL90"), a, 3, r);
             return Outcome{r, true};
         }},
        {"gate time (write)", Report::Box,
         [a] {
             int16_t r = 0;
             SetGateTimeModbus(QStringLiteral("QL96"), a, 1, r);
             return Outcome{r, true};
         }},
        // Analog input and cold junction.
        {"all channels (read)", Report::StatusLine,
         [a] {
             // All eight values start as "kept" and width as -5, though only values[0] and width
             // are compared afterwards.
             uint8_t format = 2;
             int16_t checksum = 0, width = -5, r = 0;
             std::array<QString, 8> values;
             values.fill(QStringLiteral("kept"));
             ReadAIAllChannels(1, kModel, format, checksum, 0, 8, a, 0xFF, values, width, r);
             return Outcome{r, values[0] == QLatin1String("kept") && width == -5};
         }},
        {"one channel (read)", Report::StatusLine,
         [a] {
             uint8_t format = 2;
             int16_t checksum = 0, width = -5, r = 0;
             std::array<QString, 1> values{QStringLiteral("kept")};
             ReadAIChannel(1, kModel, format, checksum, 0, 2, a, 0, values, width, r);
             return Outcome{r, values[0] == QLatin1String("kept") && width == -5};
         }},
        {"CJC status (read)", Report::Box,
         [a] {
             uint8_t status = 7;
             const int16_t r = GetCJCStatus(1, kModel, a, 0, status);
             return Outcome{r, status == 7};
         }},
        {"CJC status (write)", Report::Box,
         [a] { return Outcome{SetCJCStatus(1, kModel, a, 0, QStringLiteral("1")), true}; }},
        {"LED configuration (read)", Report::Box,
         [a] {
             uint8_t first = 3, second = 4;
             const int16_t r = GetLEDConfig(1, kModel, a, 0, first, second);
             return Outcome{r, first == 3 && second == 4};
         }},
        {"LED configuration (write)", Report::Box,
         [a] { return Outcome{SetLEDConfig(1, kModel, a, 0, QStringLiteral("01"), 0), true}; }},
        // Digital I/O.
        {"DI (read)", Report::StatusLine,
         [a] {
             int64_t value = 5;
             int16_t r = 0;
             ReadDI(1, QStringLiteral("QL60"), a, 0, 8, 0, value, r);
             // Unlike the other reads, this case expects 0 rather than the seeded 5, so what is
             // checked is that the exception reply leaves the value at the 0 the routine starts it
             // with.
             return Outcome{r, value == 0};   // the value starts at 0 and stays there
         }},
        {"DO (write)", Report::Box,
         [a] {
             int16_t r = 0;
             WriteDO(1, QStringLiteral("QL60"), a, 0, 8, 0, 5, r);
             return Outcome{r, true};
         }},
        {"DO power-on value (read)", Report::Box,
         [a] {
             int64_t value = 5;
             int16_t r = 0;
             GetDOPowerOnValue(1, QStringLiteral("QL60"), a, 0, 8, 0, value, r);
             return Outcome{r, value == 5};
         }},
        // Analog output.
        {"AO read-back (read)", Report::Box,
         [a] {
             QString value = QStringLiteral("kept");
             int16_t r = 0;
             ReadAOLastReadBack(1, QStringLiteral("QL90"), a, 0, 0, 1, 0, value, r);
             return Outcome{r, value == QLatin1String("kept")};
         }},
        {"AO output (write)", Report::Box,
         [a] {
             QString value = QStringLiteral("800");
             int16_t r = 0;
             WriteAOChannel(1, QStringLiteral("QL90"), a, 0, 1, 0, 0, value, r);
             return Outcome{r, true};
         }},
        // Counter/frequency library.
        {"gate mode (read)", Report::CounterBox,
         [] {
             uint8_t mode = 9;
             // The counter-library call takes the port itself instead of the address string, so
             // this lambda captures nothing.
             const int16_t r = GetGateMode_CF(kPort, 1, QStringLiteral("QL96"), 1, -1, 0, 200, 2, 0, mode);
             return Outcome{r, mode == 9};
         }},
        {"gate mode (write)", Report::CounterBox,
         [] { return Outcome{SetGateMode_CF(kPort, 1, QStringLiteral("QL96"), 1, -1, 0, 200, 2, 0, 1), true}; }},
    };
}

// The text the kit appends after the number; the literal 0 before %1 makes code 3 read "    Modbus
// Exception 03 !". The test uses it only for codes 1 to 4.
QString exceptionText(int code) { return QStringLiteral("    Modbus Exception 0%1 !").arg(code); }

} // namespace

class TestModbusExceptions : public QObject {
    Q_OBJECT

private slots:
    // One row per case and per exception code 1 to 4, named like "type code (read), exception 2";
    // each row carries the case's index into cases(), not the case.
    void exceptionReplies_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        const auto all = cases();
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            for (int code = 1; code <= 4; ++code)
                QTest::addRow("%s, exception %d", all[static_cast<size_t>(i)].name, code) << i << code;
    }
    void exceptionReplies()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        // A copy of the chosen case; its lambda captures by value, so it stays usable after the
        // temporary list is gone.
        const Case c = cases()[static_cast<size_t>(index)];

        // env records the boxes and the status line that the checks below read.
        TestEnvironment env;
        ScriptedPort line(kPort);
        int frames = 0;
        // Every request gets an exception reply: the request minus its last two bytes (its CRC) is
        // turned into an exception with this row's code and given a fresh CRC. frames counts the
        // requests.
        line.device->answer = [&](const QByteArray &frame) {
            ++frames;
            return sim::withCrc(sim::modbusException(frame.left(frame.size() - 2), static_cast<uint8_t>(code)));
        };
        // Set before the port opens, so routines that read these globals reach the scripted line
        // and wait at most 200 ms.
        ComPort = kPort;
        TimeoutMs = 200;
        // The open must return 0, so any failure below comes from the exception reply alone.
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), int16_t(0));

        const Outcome out = c.call();
        // One request only: an exception reply ends the routine without a retry.
        QCOMPARE(frames, 1);
        QVERIFY2(out.untouched, "an exception reply is never parsed as data");
        // The result is the kit's exception code for this number, nonzero, and its text differs
        // from the plain library code of the same number (2 would otherwise read "COM Port Error",
        // as kitTexts shows).
        QCOMPARE(out.result, ResultCode::ModbusException(static_cast<uint8_t>(code)));
        QVERIFY(out.result != 0);
        QVERIFY(ResultCodeText(out.result) != ResultCodeText(code));

        switch (c.report) {
        case Report::Box:
            QCOMPARE(env.boxes.boxes.size(), 1);
            QCOMPARE(env.boxes.boxes[0].prompt, QStringLiteral("Error Code: 0") + exceptionText(code));
            break;
        case Report::StatusLine:
            QVERIFY(env.boxes.boxes.isEmpty());
            ShowModuleErrorEx(kModel, out.result, QStringLiteral("   Get Data"));
            // For code 2 the expected line is "Error in Module: QL73  Error Code:  2    Modbus
            // Exception 02 !   Get Data": the exception's own number, its text, then the
            // operation.
            QCOMPARE(env.status.current, QStringLiteral("Error in Module: QL73  Error Code:  %1").arg(code) +
                                             exceptionText(code) + QStringLiteral("   Get Data"));
            break;
        case Report::Silent:
            QVERIFY(env.boxes.boxes.isEmpty());
            break;
        case Report::CounterBox:
            QVERIFY(env.boxes.boxes.isEmpty());
            // The test plays the counter panel; for code 3 the one box's title must read "QL96 ->
            // Get Configuration Fail! Error Code:3    Modbus Exception 03 !".
            ShowConfigResult(QStringLiteral("QL96"), 2, QStringLiteral("Get failed!"), out.result);
            QCOMPARE(env.boxes.boxes.size(), 1);
            QCOMPARE(env.boxes.boxes[0].title,
                     QStringLiteral("QL96 -> Get Configuration Fail! Error Code:%1").arg(code) + exceptionText(code));
            break;
        }
    }

    // The kit itself: the library's codes keep their texts; an exception of the same number does not.
    void kitTexts()
    {
        // A fresh environment, so boxes.last() below is always the box the preceding call raised.
        TestEnvironment env;
        // The library's code 2 keeps its own text; the next call shows that an exception numbered
        // 2 gets the exception text instead.
        ShowModuleError(kModel, ResultCode::ComPortError);
        QCOMPARE(env.status.current, QStringLiteral("Error in Module: QL73  Error Code:  2    COM Port Error !"));
        ShowModuleError(kModel, ResultCode::ModbusException(2));
        QCOMPARE(env.status.current, QStringLiteral("Error in Module: QL73  Error Code:  2") + exceptionText(2));
        // Code 0x0B: the number is written in decimal (11), the exception text in two hex digits
        // (0B).
        ShowModuleWarning(kModel, ResultCode::ModbusException(0x0B));
        QCOMPARE(env.status.current, QStringLiteral("Warning in Module: QL73  Error Code:  11    Modbus Exception 0B !"));
        // A library code in a box shows its number alone, "Error Code: 15"; an exception in a box
        // shows 0 and the exception text, with the message then the model as title.
        ShowErrorCode(kModel, ResultCode::TimeOut, QStringLiteral("Get X failed!"));
        QCOMPARE(env.boxes.boxes.last().prompt, QStringLiteral("Error Code: 15"));
        ShowErrorCode(kModel, ResultCode::ModbusException(4), QStringLiteral("Get X failed!"));
        QCOMPARE(env.boxes.boxes.last().prompt, QStringLiteral("Error Code: 0") + exceptionText(4));
        QCOMPARE(env.boxes.boxes.last().title, QStringLiteral("Get X failed! QL73"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestModbusExceptions)
#include "test_modbus_exceptions.moc"
