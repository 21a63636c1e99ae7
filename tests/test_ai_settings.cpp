// Single settings of the analog-input panels against simulated modules: each setting and read
// with its command on the wire, its box and its outcome for success, refusal and time-out; the
// LED configuration by VELK and Modbus RTU; the controller's server exit; and the loop readers
// of the thermistor module's alarm tables, whose failed entries keep their values.
#include "core/ai_settings.h"
#include "core/globals.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_analog.h"
#include "support/module_fixture.h"

#include <QTest>

namespace {

// Every expected frame carries this address right after its leading character, for example "~01"
// in "~015A55A\r", so changing it means changing every wire value in the tables.
const QString kAddress = QStringLiteral("01");
// Outputs are preset to this value before a read, so a compare against it shows that a failed read
// wrote nothing. It differs from every value the tests seed into the simulator (0xA5, 0x5A, 1, 3,
// 7), so it cannot be mistaken for one of them.
constexpr uint8_t kUntouched = 0xEE;

// Runs one setting routine by name with the arguments the table rows use.
int16_t runSetting(const QString &name, const QString &model)
{
    // Maps a table's routine column to a call with fixed arguments, so each row of settings_data
    // only has to name its routine and model.
    if (name == QLatin1String("SetPowerOnSafeValue"))
        return SetPowerOnSafeValue(model, kAddress, 0, QStringLiteral("A5"), QStringLiteral("5A"));
    if (name == QLatin1String("SetTemperatureDisplay"))
        return SetTemperatureDisplay(model, kAddress, 0, QStringLiteral("F"));
    if (name == QLatin1String("SetSelectedChannel"))
        return SetSelectedChannel(model, kAddress, 0, 1);
    if (name == QLatin1String("SetTwoChannelMode"))
        return SetTwoChannelMode(model, kAddress, 0);
    if (name == QLatin1String("SendLEDData"))
        return SendLEDData(model, kAddress, 0, QStringLiteral("12.34"));
    if (name == QLatin1String("SetLinearMapMode"))
        return SetLinearMapMode(model, kAddress, 0, 1);
    if (name == QLatin1String("SetStartupVoltageOutput"))
        return SetStartupVoltageOutput(model, kAddress, 0);
    // The first argument chooses the transport: 0 gives the VELK frame "$0183\r" checked in
    // settings(), while 1 gives the Modbus request checked in setLEDConfigModbus().
    if (name == QLatin1String("SetLEDConfig"))
        return SetLEDConfig(0, model, kAddress, 0, QStringLiteral("3"), 0);
    // No row expects 99, so a misspelled routine name fails at the result compare instead of
    // passing quietly.
    return 99;
}

// Runs one read by name; `values` gets its outputs (untouched ones stay kUntouched).
int16_t runRead(const QString &name, const QString &model, int protocol, QList<int> &values)
{
    // Both outputs start as kUntouched, so a read that fills only its first output leaves the
    // second at the sentinel, and the rows expect that (for example {1, kUntouched}).
    uint8_t a = kUntouched;
    uint8_t b = kUntouched;
    // 99 stays the result when the name matches no read, and that value fails every row.
    int16_t r = 99;
    if (name == QLatin1String("GetPowerOnSafeValue"))
        r = GetPowerOnSafeValue(model, kAddress, 0, a, b);
    else if (name == QLatin1String("GetTemperatureDisplay"))
        r = GetTemperatureDisplay(model, kAddress, 0, a);
    else if (name == QLatin1String("GetSelectedChannel"))
        r = GetSelectedChannel(model, kAddress, 0, a);
    else if (name == QLatin1String("GetLinearMapMode"))
        r = GetLinearMapMode(model, kAddress, 0, a);
    else if (name == QLatin1String("GetLEDConfig"))
        r = GetLEDConfig(static_cast<uint8_t>(protocol), model, kAddress, 0, a, b);
    // Widens the bytes into the QList<int> that the values column holds, so QCOMPARE can check
    // both outputs at once.
    values = {a, b};
    return r;
}

} // namespace

// Qt Test runs each private slot once, and runs a slot that has a matching _data slot once per row
// of that table.
class TestAiSettings : public QObject {
    Q_OBJECT

private slots:
    void settings_data()
    {
        // Column order must match the order of the << operators in every newRow below.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");

        // The faults go into an int column and settings() casts them back to sim::Fault before
        // handing them to the fixture.
        const int none = int(sim::Fault::None);
        const int refuse = int(sim::Fault::Refuse);
        const int silence = int(sim::Fault::Silence);
        // The frame is the address, one command character, and then the two hex strings exactly as
        // they were passed ("A5", then "5A").
        QTest::newRow("power-on and safe values") << "SetPowerOnSafeValue" << "QL59" << none
                                                  << QByteArray("~015A55A\r") << 0 << "Setting QL59"
                                                  << "Setting Module Power On Value and Safe Value OK!!";
        // A refusal gives -1 and the prompt "Error Code:-1" with no space, while time-outs give
        // "Error Code: 15" with a space, so the prompt format depends on the sign of the code.
        QTest::newRow("power-on and safe values refused")
            << "SetPowerOnSafeValue" << "QL59" << refuse << QByteArray("~015A55A\r") << -1
            << "Set module power on value or safe value failed! QL59" << "Error Code:-1";
        QTest::newRow("temperature display") << "SetTemperatureDisplay" << "QL48" << none << QByteArray("~01DF\r") << 0
                                             << "Setting QL48" << "Setting Temperature Display Format OK!!";
        QTest::newRow("temperature display time-out")
            << "SetTemperatureDisplay" << "QL48" << silence << QByteArray("~01DF\r") << 15
            << "Set module status failed! QL48" << "Error Code: 15";
        QTest::newRow("selected channel") << "SetSelectedChannel" << "QL23" << none << QByteArray("$0131\r") << 0
                                          << "Setting QL23" << "Setting to channel 1 OK!!";
        QTest::newRow("selected channel refused") << "SetSelectedChannel" << "QL23" << refuse << QByteArray("$0131\r")
                                                  << -1 << "Set to channel 1 failed! QL23" << "Error Code:-1";
        QTest::newRow("two-channel mode") << "SetTwoChannelMode" << "QL23" << none << QByteArray("$01332\r") << 0
                                          << "Setting QL23" << "Setting to 2-channel mode  OK!!";
        QTest::newRow("two-channel mode time-out")
            << "SetTwoChannelMode" << "QL23" << silence << QByteArray("$01332\r") << 15
            << "Set QL23 module to 2-channel mode failed! QL23" << "Error Code: 15";
        // The LED data command character differs by model ('9' for QL62, 'Z' for QL59), and the
        // data text "12.34" is sent verbatim after it.
        QTest::newRow("LED data QL62") << "SendLEDData" << "QL62" << none << QByteArray("$01912.34\r") << 0
                                       << "Setting QL62" << "Setting LED Data OK!!";
        QTest::newRow("LED data QL59") << "SendLEDData" << "QL59" << none << QByteArray("$01Z12.34\r") << 0
                                       << "Setting QL59" << "Setting LED Data OK!!";
        // DX62 expects exactly the QL62 frame, so a DX model is handled like the QL model with the
        // same digits.
        QTest::newRow("LED data DX62 as QL62") << "SendLEDData" << "DX62" << none << QByteArray("$01912.34\r") << 0
                                              << "Setting DX62" << "Setting LED Data OK!!";
        QTest::newRow("LED data refused") << "SendLEDData" << "QL62" << refuse << QByteArray("$01912.34\r") << -1
                                          << "Set LED Data failed! QL62" << "Error Code:-1";
        // No LED data command for the model: nothing goes out (no blanks), and it is a failure.
        QTest::newRow("LED data, model without LEDs") << "SendLEDData" << "QL73" << none << QByteArray() << 17
                                                      << "Set LED Data failed! QL73" << "Error Code: 17";
        // QL78 sends this command with a '$' lead, and the other model with '@', even though both
        // carry the same "A1" body.
        QTest::newRow("linear mapping QL78") << "SetLinearMapMode" << "QL78" << none << QByteArray("$01A1\r") << 0
                                             << "Setting QL78" << "Setting AI Linear Function Mode OK!!";
        QTest::newRow("linear mapping other model") << "SetLinearMapMode" << "QL59" << none << QByteArray("@01A1\r")
                                                    << 0 << "Setting QL59" << "Setting AI Linear Function Mode OK!!";
        QTest::newRow("linear mapping refused") << "SetLinearMapMode" << "QL59" << refuse << QByteArray("@01A1\r")
                                                << -1 << "Set AI Linear Function Mode failed! QL59" << "Error Code:-1";
        // The failure title for this routine is pinned exactly as the routine shows it.
        QTest::newRow("start-up voltage output") << "SetStartupVoltageOutput" << "QL23" << none << QByteArray("$01S\r")
                                                 << 0 << "Setting QL23" << "Setting start-up voltage output OK!!";
        QTest::newRow("start-up voltage output time-out")
            << "SetStartupVoltageOutput" << "QL23" << silence << QByteArray("$01S\r") << 15
            << "Set start-up voltage output QL23" << "Error Code: 15";
        // The VELK frame carries only the first value ("3"); the second argument (0) does not
        // appear on the wire.
        QTest::newRow("LED configuration") << "SetLEDConfig" << "QL62" << none << QByteArray("$0183\r") << 0
                                           << "Setting QL62" << "Setting LED Configuration OK!!";
        QTest::newRow("LED configuration refused") << "SetLEDConfig" << "QL62" << refuse << QByteArray("$0183\r") << -1
                                                   << "Set LED Configuration failed! QL62" << "Error Code:-1";
    }
    // The fixture is built and its fault set before the routine runs, so it records every frame
    // sent and every box shown by that one call.
    void settings()
    {
        QFETCH(QString, routine);
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(QByteArray, wire);
        QFETCH(int, result);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        ModuleFixture f(model);
        f.setFault(static_cast<sim::Fault>(fault));

        // The result is compared first, and then the recorded side effects are checked against the
        // same row.
        QCOMPARE(runSetting(routine, model), int16_t(result));
        QCOMPARE(f.lastFrame(), wire);
        // An empty wire column means no frame was sent at all. The QL73 row still expects one box,
        // so a refusal made before sending is still reported.
        QCOMPARE(f.frames().size(), wire.isEmpty() ? size_t(0) : size_t(1));
        // Each setting shows exactly one box, whether it succeeds or fails.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, prompt);
        // The icon follows the result alone: Information for 0, and Critical for -1, 15 or 17.
        QCOMPARE(f.boxes()[0].icon, result == 0 ? BoxIcon::Information : BoxIcon::Critical);
    }

    // What a setting changed is what the matching read gives back.
    void settingsReachTheModule()
    {
        ModuleFixture f(QStringLiteral("QL59"));
        // The reference is taken once and read after each call, so each compare sees the live
        // state the previous call left behind.
        const sim::AiSettingsState &s = f.module.state<sim::AiSettingsState>();
        SetPowerOnSafeValue(QStringLiteral("QL59"), kAddress, 0, QStringLiteral("A5"), QStringLiteral("5A"));
        // The strings "A5" and "5A" are parsed as hex, so the module holds the bytes 0xA5 and
        // 0x5A.
        QCOMPARE(s.powerOn, uint8_t(0xA5));
        QCOMPARE(s.safe, uint8_t(0x5A));
        SendLEDData(QStringLiteral("QL59"), kAddress, 0, QStringLiteral("88.8"));
        // LED data reaches the module as the raw text, with no number conversion.
        QCOMPARE(s.ledData, QByteArray("88.8"));
        SetLEDConfig(1, QStringLiteral("QL59"), kAddress, 0, QStringLiteral("2"), 7);   // VELK only module
        // ledFirst stays 0 after a Modbus (protocol 1) call on QL59.
        QCOMPARE(s.ledFirst, uint8_t(0));
    }

    // Unlike settings_data, this table has a protocol column so that GetLEDConfig can be run over
    // both transports with the same seeded state.
    void reads_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("values");
        // Rows with an empty title expect no box at all.
        QTest::addColumn<QString>("title");   // empty: no box

        const int none = int(sim::Fault::None);
        const int refuse = int(sim::Fault::Refuse);
        const int silence = int(sim::Fault::Silence);
        // Used by every failing row: neither output may be written.
        const QList<int> untouched = {kUntouched, kUntouched};
        // The two values come from the state that reads() seeds (powerOn 0xA5, safe 0x5A), not
        // from the table.
        QTest::newRow("power-on and safe values") << "GetPowerOnSafeValue" << "QL59" << 0 << none
                                                  << QByteArray("~014\r") << 0 << QList<int>{0xA5, 0x5A} << "";
        QTest::newRow("power-on and safe values refused")
            << "GetPowerOnSafeValue" << "QL59" << 0 << refuse << QByteArray("~014\r") << -1 << untouched
            << "Get module power on value or safe value failed! QL59";
        // Single-value reads fill only the first slot, so the second slot stays kUntouched even on
        // success.
        QTest::newRow("temperature display") << "GetTemperatureDisplay" << "QL48" << 0 << none << QByteArray("~01D\r")
                                             << 0 << QList<int>{1, kUntouched} << "";
        QTest::newRow("temperature display time-out")
            << "GetTemperatureDisplay" << "QL48" << 0 << silence << QByteArray("~01D\r") << 15 << untouched
            << "Get module status failed! QL48";
        QTest::newRow("selected channel") << "GetSelectedChannel" << "QL23" << 0 << none << QByteArray("$013\r") << 0
                                          << QList<int>{1, kUntouched} << "";
        QTest::newRow("selected channel refused") << "GetSelectedChannel" << "QL23" << 0 << refuse
                                                  << QByteArray("$013\r") << -1 << untouched
                                                  << "Get module channel selected failed! QL23";
        QTest::newRow("linear mapping QL78") << "GetLinearMapMode" << "QL78" << 0 << none << QByteArray("$01A\r") << 0
                                             << QList<int>{1, kUntouched} << "";
        QTest::newRow("linear mapping other model") << "GetLinearMapMode" << "QL59" << 0 << none
                                                    << QByteArray("@01A\r") << 0 << QList<int>{1, kUntouched} << "";
        QTest::newRow("linear mapping time-out") << "GetLinearMapMode" << "QL59" << 0 << silence
                                                 << QByteArray("@01A\r") << 15 << untouched
                                                 << "Get AI LinearMapping failed! QL59";
        // Over VELK only ledFirst (3) comes back, while the Modbus row below returns both ledFirst
        // and ledSecond (3 and 7).
        QTest::newRow("LED configuration VELK") << "GetLEDConfig" << "QL62" << 0 << none << QByteArray("$018\r") << 0
                                                << QList<int>{3, kUntouched} << "";
        QTest::newRow("LED configuration VELK refused")
            << "GetLEDConfig" << "QL62" << 0 << refuse << QByteArray("$018\r") << -1 << untouched
            << "Get LED Configuration failed! QL62";
        // modbusFrame builds the expected request from these bytes. The same read request is
        // expected on success, on exception and on time-out.
        QTest::newRow("LED configuration Modbus") << "GetLEDConfig" << "QL62" << 1 << none
                                                  << modbusFrame({0x01, 0x46, 0x31}) << 0 << QList<int>{3, 7} << "";
        // An exception reply shows code 0 with the exception and leaves both bytes.
        QTest::newRow("LED configuration Modbus exception")
            << "GetLEDConfig" << "QL62" << 1 << refuse << modbusFrame({0x01, 0x46, 0x31}) << ModbusExceptionResult(1)
            << untouched
            << "Get LED Configuration failed! QL62";
        QTest::newRow("LED configuration Modbus time-out")
            << "GetLEDConfig" << "QL62" << 1 << silence << modbusFrame({0x01, 0x46, 0x31}) << 15 << untouched
            << "Get LED Configuration failed! QL62";
    }
    // Seeds a known value into every field that a read can return, then applies the row's fault,
    // so a passing read must have taken its outputs from the module.
    void reads()
    {
        QFETCH(QString, routine);
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(QByteArray, wire);
        QFETCH(int, result);
        QFETCH(QList<int>, values);
        QFETCH(QString, title);
        // The two extra constructor flags are set here and in setLEDConfigModbus, but not in the
        // settings rows.
        ModuleFixture f(model, true, true);
        sim::AiSettingsState &s = f.module.state<sim::AiSettingsState>();
        s.powerOn = 0xA5;
        s.safe = 0x5A;
        s.temperatureUnit = 1;
        s.selectedChannel = 1;
        s.linearMode = 1;
        s.ledFirst = 3;
        s.ledSecond = 7;
        // The fault is set after seeding, so seeding itself is never affected by the fault.
        f.setFault(static_cast<sim::Fault>(fault));

        QList<int> out;
        // runRead fills out even on failure, so the compare on the next line checks which outputs
        // were left alone.
        QCOMPARE(runRead(routine, model, protocol, out), int16_t(result));
        QCOMPARE(out, values);
        QCOMPARE(f.lastFrame(), wire);
        // A successful read shows no box, so the silent rows stop after this check.
        if (title.isEmpty()) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        // The prompt is rebuilt with ErrorPrompt from the row's result, so these rows follow its
        // format instead of repeating the literal strings used in settings_data.
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
    }

    // A "!" reply without its data field is a failure, not a value of 0.
    void readWithoutItsField()
    {
        ModuleFixture f(QStringLiteral("QL59"));
        // The override replaces the simulator's reply to this command, which is keyed without the
        // "\r", with a "!" reply that lacks the expected field.
        velkOverrides()["~014"] = "!01A5";
        uint8_t a = kUntouched;
        uint8_t b = kUntouched;
        QCOMPARE(GetPowerOnSafeValue(QStringLiteral("QL59"), kAddress, 0, a, b), int16_t(-1));
        // Neither output is written when part of the reply is missing, so a read never hands back
        // half a result.
        QCOMPARE(a, kUntouched);
        QCOMPARE(b, kUntouched);
        QCOMPARE(f.boxes().size(), 1);
    }

    // One row per reply type: accepted, Modbus exception, and no reply.
    void setLEDConfigModbus_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::newRow("accepted") << int(sim::Fault::None) << 0;
        QTest::newRow("exception") << int(sim::Fault::Refuse) << ModbusExceptionResult(1);
        QTest::newRow("time-out") << int(sim::Fault::Silence) << 15;
    }
    void setLEDConfigModbus()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        ModuleFixture f(QStringLiteral("QL62"), false, true);
        f.setFault(static_cast<sim::Fault>(fault));
        // The string "1A" is parsed as hex into 0x1A and the second value goes out as a byte, so
        // the request ends with 0x32, 0x1A, 0x02.
        QCOMPARE(SetLEDConfig(1, QStringLiteral("QL62"), kAddress, 0, QStringLiteral("1A"), 2), int16_t(result));
        // The request is checked before the branch because it is the same in all three outcomes.
        QCOMPARE(f.lastFrame(), modbusFrame({0x01, 0x46, 0x32, 0x1A, 0x02}));
        QCOMPARE(f.boxes().size(), 1);
        if (result == 0) {
            QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Setting LED Configuration OK!!"));
            // Only an accepted request changes ledFirst, here to 0x1A.
            QCOMPARE(f.module.state<sim::AiSettingsState>().ledFirst, uint8_t(0x1A));
            return;
        }
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Set LED Configuration failed! QL62"));
        // Failures use the ErrorPrompt text, so the exception code and the time-out code 15 each
        // get their own prompt.
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
    }

    void terminateControllerServer_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::newRow("done") << int(sim::Fault::None) << 0;
        QTest::newRow("refused") << int(sim::Fault::Refuse) << -1;
        QTest::newRow("time-out") << int(sim::Fault::Silence) << 15;
    }
    void terminateControllerServer()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        // The fixture model name is used as it stands. The bench port and the simulated module are
        // both set to 115200 so the two sides use the same rate.
        ModuleFixture f(QStringLiteral("PZ00Tavrel"));
        f.bench.open(115200);
        f.module.baud = 115200;
        f.setFault(static_cast<sim::Fault>(fault));
        // TerminateControllerServer takes no model argument, and the box titles below carry QL73,
        // so the title comes from this global.
        ModelName = QStringLiteral("QL73");

        // The result is an out parameter preset to 99, so every row proves the call wrote it.
        int16_t r = 99;
        TerminateControllerServer(kAddress, 0, r);
        QCOMPARE(r, int16_t(result));
        // The same exit command goes out in all three outcomes.
        QCOMPARE(f.lastFrame(), QByteArray("$01EX1\r"));
        QCOMPARE(f.boxes().size(), 1);
        if (result == 0) {
            QCOMPARE(f.boxes()[0].title, QStringLiteral("Setting QL73"));
            QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Terminal Tavrel firmware VELK_CE.EXE OK!"));
            // A successful exit clears serverRunning in the simulated module.
            QVERIFY(!f.module.state<sim::AiSettingsState>().serverRunning);
            return;
        }
        QCOMPARE(f.boxes()[0].title, QStringLiteral(" Terminal Tavrel firmware VELK_CE.EXE failed  QL73"));
        // The prompt format depends on the sign of the code: "-1" is appended with no space, and
        // positive codes after a space.
        QCOMPARE(f.boxes()[0].prompt,
                 result < 0 ? QStringLiteral("Error Code:-1") : QStringLiteral("Error Code: %1").arg(result));
    }

    // ---- Loop readers of the thermistor module ---------------------------------------------------
    void alarmOutputTables_data()
    {
        QTest::addColumn<bool>("status");
        QTest::addColumn<QByteArray>("failing");   // command answered with a refusal; empty: none
        QTest::addColumn<int>("result");
        QTest::newRow("map") << false << QByteArray() << 0;
        QTest::newRow("status") << true << QByteArray() << 0;
        // Both a refusal and a garbled reply make the whole reader return -1.
        QTest::newRow("map, output 3 refused") << false << QByteArray("@01ROO3") << -1;
        QTest::newRow("status, output 0 garbled") << true << QByteArray("@01RAO0") << -1;
    }
    // Five channels are set up so that every output from 0 to 5 gets a known expected high mask
    // and low mask, in either the map mode or the status mode.
    void alarmOutputTables()
    {
        QFETCH(bool, status);
        QFETCH(QByteArray, failing);
        QFETCH(int, result);
        ModuleFixture f(QStringLiteral("QL79"));
        sim::AnalogState &a = sim::analogState(f.module);
        // Channel c's high alarm drives output c, its low alarm output c + 1; channels 0..2 raised.
        for (int c = 0; c < 5; ++c) {
            const auto i = static_cast<size_t>(c);
            a.highAlarms[i] = {50.0, 0, static_cast<uint8_t>(c), 1, true};
            a.lowAlarms[i] = {10.0, 0, static_cast<uint8_t>(c + 1), 1, true};
            // The high limit is 50 and the low limit is 10, so inputs of 60 raise the high alarm
            // on channels 0 to 2, and inputs of 20 on channels 3 and 4 raise nothing. No low alarm
            // is ever raised.
            a.inputs[i] = c < 3 ? 60.0 : 20.0;
        }
        // A command ending in '3' gets the "?01" refusal and any other gets the garbled "!01Q"
        // reply, matching the two failing rows.
        if (!failing.isEmpty())
            velkOverrides()[failing] = failing.endsWith('3') ? QByteArray("?01") : QByteArray("!01Q");

        OutputMaskList high;
        OutputMaskList low;
        // Both tables start at the sentinel, so an entry whose read failed can be told apart from
        // an entry set to 0.
        high.fill(kUntouched);
        low.fill(kUntouched);
        const int16_t r = status ? ReadAlarmOutputStatus(QStringLiteral("QL79"), kAddress, 0, high, low)
                                 : ReadAlarmOutputMap(QStringLiteral("QL79"), kAddress, 0, high, low);
        QCOMPARE(r, int16_t(result));

        QList<QByteArray> expectedWire;
        // All six requests must go out in order even when one fails; the "output 0 garbled" row
        // shows that a failure at the first step does not stop the loop.
        for (int n = 0; n < 6; ++n)
            expectedWire << (status ? "@01RAO" : "@01ROO") + QByteArray::number(n) + "\r";
        QCOMPARE(QList<QByteArray>(f.frames().begin(), f.frames().end()), expectedWire);
        for (int n = 0; n < 6; ++n) {
            const auto i = static_cast<size_t>(n);
            // The entry for the failing output keeps the sentinel in both tables, while every
            // other entry is still filled.
            if (!failing.isEmpty() && failing.endsWith(QByteArray::number(n))) {
                QCOMPARE(high[i], kUntouched);
                QCOMPARE(low[i], kUntouched);
                continue;
            }
            // In map mode every configured high alarm counts. In status mode only the raised
            // channels 0 to 2 count.
            const bool highRaised = status ? n < 3 : true;
            // Each mask bit is a channel number. For map n=3 the high mask is 1<<3 = 0x08; for
            // status n=4 it is 0, because channel 4 is not raised.
            QCOMPARE(high[i], uint8_t(n < 5 && highRaised ? 1u << n : 0u));
            // A low alarm of channel n-1 drives output n, so for map n=5 the low mask is 1<<4 =
            // 0x10. Status mode gives 0 throughout because no input is below 10.
            QCOMPARE(low[i], uint8_t(n >= 1 && n <= 5 && !status ? 1u << (n - 1) : 0u));
        }
        // Loop readers never show a box, even after a failed entry.
        QVERIFY(f.boxes().isEmpty());
    }

    // Eight channels with distinct limits, types and outputs, so every value read back can be
    // traced to one channel.
    void channelAlarmSettings()
    {
        ModuleFixture f(QStringLiteral("QL79"));
        sim::AnalogState &a = sim::analogState(f.module);
        for (int c = 0; c < 8; ++c) {
            const auto i = static_cast<size_t>(c);
            a.highAlarms[i] = {20.0 + c, 0, static_cast<uint8_t>(c % 6), 1, true};
            // Low limits fall by 1 per channel: channel 2 gives -5.5-2 = -7.5, and channel 4 gives
            // -9.5. The low output of channel c is (c+1)%6, so channel 2 gives 3.
            a.lowAlarms[i] = {-5.5 - c, 0, static_cast<uint8_t>((c + 1) % 6), 2, true};
        }
        // Channel 2's high side is overwritten so that its type (0xA, read back as 10) differs
        // from the type 1 shared by the other high entries.
        a.highAlarms[2] = {25.5, 0, 3, 0xA, true};
        // Channel 4's high side fails after channel 3 succeeded; channel 5's low side is garbled.
        velkOverrides()["@01RHC4"] = "?01";
        velkOverrides()["@01RLC5"] = "!01+003";

        ChannelByteList highType;
        ChannelByteList lowType;
        ChannelByteList highOutput;
        ChannelByteList lowOutput;
        ChannelLimitList highLimit;
        ChannelLimitList lowLimit;
        for (auto *list : {&highType, &lowType, &highOutput, &lowOutput})
            list->fill(kUntouched);
        // -999 is the float counterpart of kUntouched; a limit that still holds it was never
        // written.
        highLimit.fill(-999.0f);
        lowLimit.fill(-999.0f);
        const int16_t r = ReadChannelAlarmSettings(QStringLiteral("QL79"), kAddress, 0, highType, lowType, highOutput,
                                                   lowOutput, highLimit, lowLimit);
        // One failure anywhere makes the result -1, but the reader still goes through every
        // channel.
        QCOMPARE(r, int16_t(-1));

        QList<QByteArray> expectedWire;
        for (int c = 0; c < 8; ++c)
            expectedWire << "@01RHC" + QByteArray::number(c) + "\r" << "@01RLC" + QByteArray::number(c) + "\r";
        QCOMPARE(QList<QByteArray>(f.frames().begin(), f.frames().end()), expectedWire);

        QCOMPARE(highLimit[2], 25.5f);
        QCOMPARE(highType[2], uint8_t(10));
        QCOMPARE(highOutput[2], uint8_t(3));
        QCOMPARE(lowLimit[2], -7.5f);
        QCOMPARE(lowType[2], uint8_t(2));
        QCOMPARE(lowOutput[2], uint8_t(3));
        QCOMPARE(highLimit[3], 23.0f);
        QCOMPARE(highLimit[4], -999.0f);
        QCOMPARE(highType[4], kUntouched);
        QCOMPARE(highOutput[4], kUntouched);
        QCOMPARE(lowLimit[4], -9.5f);
        // A garbled low reply is treated like a refusal: channel 5's low limit and type keep their
        // sentinels.
        QCOMPARE(lowLimit[5], -999.0f);
        QCOMPARE(lowType[5], kUntouched);
        // The last channel is still read after the failures: 20 + 7 = 27.
        QCOMPARE(highLimit[7], 27.0f);
        QVERIFY(f.boxes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAiSettings)
#include "test_ai_settings.moc"
