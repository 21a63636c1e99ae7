// The description reader of serial modules found with the VELK protocol, against simulated
// modules: per model group the commands sent, the description handed back, the Alarm, Checksum
// and Description columns and the record fields; the alarm and linear-mapping library reads;
// the two-output channel texts; failed, refused and garbled replies.
#include "core/exchange.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/describe_fixture.h"

#include <QtTest>

namespace {

// groups() and configurationReadFailures() replace every occurrence of this marker in an expected
// text with TypeCodeTexts at the relevant type code, and unreadableTypeCodes() compares its
// rangeText column against it, so rows never spell out a range text themselves.
const QString kRange = QStringLiteral("%R");   // stands for the range text of the row's type code

// Overrides that apply() writes into a simulated module before it is described; a negative field
// leaves the simulator's own value in place.
struct ModuleSetup {
    int typeCode = -1;     // -1: as the simulator starts
    // -1 keeps the simulator's configuration byte; any other value is cut to uint8_t on its way
    // in.
    int configByte = -1;
    // -1 keeps the simulator's alarm mode; the rows use 0, 1 and 2, which come back as "Disable",
    // "Momentary" and "Latch".
    int alarmMode = -1;
};

// Writes each non-negative setup field into the module's configuration or analog state, so the
// simulated replies reflect it; it has to run before describe() for the reader to see the values.
void apply(sim::Module &m, const ModuleSetup &setup)
{
    // A reference, so the assignments below change the module's own state.
    sim::ConfigState &config = sim::configState(m);
    if (setup.typeCode >= 0)
        config.typeCode = static_cast<uint8_t>(setup.typeCode);
    if (setup.configByte >= 0)
        config.configByte = static_cast<uint8_t>(setup.configByte);
    if (setup.alarmMode >= 0)
        sim::analogState(m).alarmMode = static_cast<uint8_t>(setup.alarmMode);
}

// Builds the leading part of a description: 19 - baudLength blanks, then the checksum word.
// "Enable " carries a trailing blank, so both words are seven characters long; plain(5, false)
// gives 14 blanks plus "Disable", 21 characters in all.
QString plain(int baudLength, bool checksum)
{
    return blanks(19 - baudLength) + (checksum ? QStringLiteral("Enable ") : QStringLiteral("Disable"));
}

} // namespace

class TestDescribeVelk : public QObject {
    Q_OBJECT
private slots:
    // One row per model or model group: the simulator setup, the exchanges expected on the wire,
    // the description text, the last three list columns and up to three record fields.
    void groups_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("configByte");
        QTest::addColumn<int>("alarmMode");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("texts");   // Alarm, Checksum, Description
        QTest::addColumn<QList<int>>("fields");   // Filter, TypeCode, DataFormat; -1 not checked

        // The head of the description for rows at 9600 baud without a checksum and without an
        // alarm field.
        const QString p5 = plain(5, false);
        // Separates the checksum word from the range or model text in every description that has
        // one.
        const QString gap = blanks(7);
        // Order of exchanges for the alarm-capable groups: "@01DI" is sent once before and once
        // after "$012", then both limits are read.
        const QStringList alarmReads{"@01DI", "$012", "@01DI", "@01RL", "@01RH"};
        // Returns the QTestData reference so that each row can be filled with one chain of <<
        // operators.
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        // Sends no commands: the description is the fixed model text behind the usual head, and
        // the Alarm column stays empty.
        row("fieldbus controller") << "QR39EF-016" << "" << 9600 << false << -1 << -1 << -1 << QStringList{}
                                   << p5 + gap + "16 Group Kivol" << QStringList{"", "Disable", "16 Group Kivol"}
                                   << QList<int>{-1, -1, -1};
        // An alarm-capable model puts its alarm word where the other rows have p5. Here the
        // simulator's type code 0x0E comes back in the record's Filter field, and TypeCode holds
        // 7.
        row("thermocouple with alarm") << "QL59" << "" << 9600 << false << 0x0E << 0x02 << 1 << alarmReads
                                       << blanks(3) + "Momentary" + "  Disable       " + gap + kRange
                                       << QStringList{"Momentary", "Disable", kRange} << QList<int>{0x0E, 7, 2};
        // At 921600 the alarm field begins with one blank where the 9600 rows have three.
        // Configuration byte 0x41 yields DataFormat 1; across the rows the expected DataFormat
        // matches the low two bits of that byte.
        row("alarm module at 921600 with checksum") << "QL48" << "" << 921600 << true << 0x0A << 0x41 << 2
                                                    << alarmReads
                                                    << blanks(1) + "Latch    " + "  Enable        " + gap + kRange
                                                    << QStringList{"Latch", "Enable", kRange} << QList<int>{0x0A, 2, 1};
        // Even at 1200 baud, the description still ends in the range text of type code 0x08.
        row("range not in the group's list") << "DX59" << "" << 1200 << false << 0x08 << 0x00 << 0 << alarmReads
                                             << blanks(3) + "Disable  " + "  Disable       " + gap + kRange
                                             << QStringList{"Disable", "Disable", kRange} << QList<int>{0x08, 0, 0};
        // The linear-mapping read "$01A" comes after the full alarm sequence and adds nothing to
        // the texts.
        row("input with linear mapping") << "QL78" << "" << 9600 << false << 0x0D << 0x00 << 0
                                         << alarmReads + QStringList{"$01A"}
                                         << blanks(3) + "Disable  " + "  Disable       " + gap + kRange
                                         << QStringList{"Disable", "Disable", kRange} << QList<int>{0x0D, 5, 0};
        // Only the configuration read is sent; with no alarm field the description starts with p5.
        row("RTD") << "PV061" << "" << 9600 << false << 0x21 << 0x01 << -1 << QStringList{"$012"}
                   << p5 + gap + kRange << QStringList{"", "Disable", kRange} << QList<int>{0x21, 1, 1};
        // Only one "@01DI" is sent here, and "$013" and "@01A" take the place of the limit reads.
        row("strain gauge") << "QL23" << "" << 9600 << false << 0x03 << 0x82 << 0
                            << QStringList{"@01DI", "$012", "$013", "@01A"}
                            << blanks(3) + "Disable  " + "  Disable       " + gap + kRange
                            << QStringList{"Disable", "Disable", kRange} << QList<int>{0x03, 3, 2};
        // The suffix "FR" appends its version words, after two blanks, to both the description and
        // the Description column.
        row("analog input with version words") << "QL73" << "FR" << 9600 << false << 0x08 << 0x03 << -1
                                               << QStringList{"$012", "$016"}
                                               << p5 + gap + kRange + "  (Fast-mode and robust version)"
                                               << QStringList{"", "Disable", kRange + "  (Fast-mode and robust version)"}
                                               << QList<int>{0x08, -1, 3};
        // At 115200 the head is plain(7, false), two blanks shorter than at 9600. The Description
        // column adds " (VELK Protocol)" to the text the description shows.
        row("universal AI") << "QL70" << "" << 115200 << false << -1 << -1 << -1 << QStringList{"$012", "$016"}
                            << plain(7, false) + gap + "8* Universal AI Module"
                            << QStringList{"", "Disable", "8* Universal AI Module (VELK Protocol)"}
                            << QList<int>{-1, -1, -1};
        // Without a suffix only the channel count sets this text apart from the QL72 row below.
        row("universal RTD, 7 channels") << "PV072" << "" << 9600 << false << -1 << -1 << -1
                                         << QStringList{"$012", "$016"} << p5 + gap + "7* Universal RTD Module"
                                         << QStringList{"", "Disable", "7* Universal RTD Module"}
                                         << QList<int>{-1, -1, -1};
        // The suffix "FRC" appends the three-word version text to both the description and the
        // column.
        row("universal RTD, first rule of the version words")
            << "QL72" << "FRC" << 9600 << false << -1 << -1 << -1 << QStringList{"$012", "$016"}
            << p5 + gap + "6* Universal RTD Module  (Fast-mode, robust and current-input version)"
            << QStringList{"", "Disable", "6* Universal RTD Module  (Fast-mode, robust and current-input version)"}
            << QList<int>{-1, -1, -1};
        // Configuration byte 0x4A yields DataFormat 2.
        row("one output") << "QL84" << "" << 9600 << false << 0x31 << 0x4A << -1 << QStringList{"$012"}
                          << p5 + gap + kRange << QStringList{"", "Disable", kRange} << QList<int>{0x31, 1, 2};
        // Only the Description column gets "(VELK Protocol)", appended with no blank before it.
        row("four outputs") << "QL02" << "" << 9600 << false << 0x33 << 0x01 << -1 << QStringList{"$012"}
                            << p5 + gap + kRange << QStringList{"", "Disable", kRange + "(VELK Protocol)"}
                            << QList<int>{0x33, 3, 1};
        // The display read "$018" follows the configuration read; TypeCode comes out as 9.
        row("RTD with display") << "QL62" << "" << 9600 << false << 0x2A << 0x00 << -1 << QStringList{"$012", "$018"}
                                << p5 + gap + kRange << QStringList{"", "Disable", kRange} << QList<int>{0x2A, 9, 0};
        // As with the universal AI row, the list text adds " (VELK Protocol)" to the description's
        // model text.
        row("thermistor") << "QL79" << "" << 9600 << false << -1 << -1 << -1 << QStringList{"$012"}
                          << p5 + gap + "Universal 8* thermistor with 6* DO output"
                          << QStringList{"", "Disable", "Universal 8* thermistor with 6* DO output (VELK Protocol)"}
                          << QList<int>{-1, -1, -1};

        // A model with a fixed text, where map is the text in the description and list the text in
        // the Description column. The two can differ both ways, as with QL25 and PV086.
        struct Fixed {
            const char *model;
            const char *map;
            const char *list;
        };
        const Fixed fixed[] = {
            {"QL97", "14*DI", "14*DI (VELK Protocol)"},
            {"QL25", "13*DO (VELK Protocol)", "13*DO"},
            {"QL76", "16*DO", "16*DO (VELK Protocol)"},
            {"QL34", "16*DO", "16*DO (VELK Protocol)"},
            {"QL99", "4*DI+8*DO", "4*DI+8*DO (VELK Protocol)"},
            {"DX01", "7*DI+8*DO", "7*DI+8*DO (VELK Protocol)"},
            {"QL07", "8*DI", "8*DI (VELK Protocol)"},
            {"QL94", "16*DI", "16*DI (VELK Protocol)"},
            {"NQL03", "4*DI+4*DO", "4*DI+4*DO (VELK Protocol)"},
            {"DX06", "8*DI+3*DO", "8*DI+3*DO (VELK Protocol)"},
            {"QL47", "4*DI+5*DO", "4*DI+5*DO (VELK Protocol)"},
            {"QL81", "8*DI+8*DO", "8*DI+8*DO (VELK Protocol)"},
            {"QL75", "7*DO", "7*DO(VELK Protocol)"},
            {"PV090", "2-CH Analog Output (Channel Isolation)", "2-CH Analog Output (Channel Isolation)"},
            {"PV074", "8*relay(8A),120V", "8*relay(8A),120V"},
            {"PV086", "8*D/I+8*D/O", "8*isolated D/I+8*isolated D/O"},
            {"PV007", "8*isolated D/I", "8*isolated D/I"},
            {"PV049", "16*isolated D/O", "16*isolated D/O"},
        };
        // Each fixed model gets a row named after itself, at 9600 without a checksum, and sends
        // only the configuration read.
        for (const Fixed &f : fixed)
            row(f.model) << f.model << "" << 9600 << false << -1 << -1 << -1 << QStringList{"$012"}
                         << p5 + gap + f.map << QStringList{"", "Disable", f.list} << QList<int>{-1, -1, -1};

        // The caller keeps 56 characters of this one: the map line loses the last three.
        row("PV006 with checksum") << "PV006" << "" << 9600 << true << -1 << 0x42 << -1 << QStringList{"$012"}
                                   << plain(5, true) + gap + "4*isolated D/I+4*relay(4C),220V"
                                   << QStringList{"", "Enable", "4*isolated D/I+4*relay(4C),220V"}
                                   << QList<int>{-1, -1, 2};
        // The description stops after the head, but the Description column still gets a model
        // text.
        row("counter") << "QL96" << "" << 9600 << false << -1 << -1 << -1 << QStringList{} << p5
                       << QStringList{"", "Disable", "2* Counter/Frequency Module (VELK Protocol)"}
                       << QList<int>{-1, -1, -1};
        // No exchanges take place: the description is 56 blanks and all three columns stay empty.
        row("no branch") << "DX07" << "" << 9600 << false << -1 << -1 << -1 << QStringList{} << blanks(56)
                         << QStringList{"", "", ""} << QList<int>{-1, -1, -1};
        row("controller name of no case") << "Dravik" << "" << 9600 << false << -1 << -1 << -1 << QStringList{}
                                          << blanks(56) << QStringList{"", "", ""} << QList<int>{-1, -1, -1};
    }

    // Each row gets a fresh fixture with a single module. The test checks the exchanges, then the
    // description and the last three columns with kRange resolved, that no message box appeared,
    // and the record fields that are not -1.
    void groups()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, baud);
        QFETCH(bool, checksum);
        QFETCH(int, typeCode);
        QFETCH(int, configByte);
        QFETCH(int, alarmMode);
        QFETCH(QStringList, commands);
        QFETCH(QString, description);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, fields);

        DescribeFixture f;
        sim::Module &m = f.add(model, baud, checksum);
        apply(m, {typeCode, configByte, alarmMode});
        // The suffix is passed to describe() and is what selects the version words of the QL73 and
        // QL72 rows.
        const QString got = f.describe(m, suffix);

        // Rows that keep the simulator's type code contain no kRange, so the empty lookup result
        // never reaches a comparison.
        const QString range = typeCode >= 0 ? TypeCodeTexts[static_cast<size_t>(typeCode)] : QString();
        // The row's checksum flag is handed to commands() along with the comparison.
        QCOMPARE(f.commands(checksum), commands);
        QCOMPARE(got, QString(description).replace(kRange, range));
        QStringList expected = texts;
        expected.replaceInStrings(kRange, range);
        // Skips the first three columns, leaving Alarm, Checksum and Description.
        QCOMPARE(f.columns(0).mid(3), expected);
        QVERIFY(f.boxes().isEmpty());

        // The record of the only module the fixture holds.
        const ModuleRecord &r = FoundModules[0];
        const int got3[] = {r.Filter, r.TypeCode, r.DataFormat};
        // A -1 entry skips that field, because those rows leave the record at whatever the reader
        // sets.
        for (int i = 0; i < 3; ++i)
            if (fields[i] >= 0)
                QCOMPARE(got3[i], fields[i]);
    }

    // Alarm state, limits and the output word through the library reads; one failed read goes to
    // the status bar and leaves its field while the next read still takes place.
    void alarmLibraryReads()
    {
        DescribeFixture f;
        sim::Module &m = f.add(QStringLiteral("QL59"));
        sim::AnalogState &a = sim::analogState(m);
        // Both limits can be stored exactly as float, so the exact float comparisons below hold.
        a.lowLimit = -5.5;
        a.highLimit = 30.25;
        // Replaces the simulator's alarm reply. The checks expect mode 2 and outputs 0xA5 from it.
        velkOverrides()["@01DI"] = "!012A503";
        f.describe(m);
        const ModuleRecord &r = FoundModules[0];
        QCOMPARE(f.columns(0)[3], QStringLiteral("Latch"));
        QCOMPARE(r.AlarmMode, int16_t(2));
        QCOMPARE(r.AlarmOutputs, int16_t(0xA5));
        QCOMPARE(r.AlarmLowLimit, -5.5f);
        QCOMPARE(r.AlarmHighLimit, 30.25f);
        QCOMPARE(SearchWordParams[2], int16_t(0x59));   // the limit reads take the ID of QL59

        // A separate fixture and module, so the failed low-limit read is the only fault in this
        // part.
        DescribeFixture g;
        sim::Module &n = g.add(QStringLiteral("QL48"));
        sim::analogState(n).highLimit = 12.5;
        // Refuses only the low-limit read; the high-limit read after it still gets its answer.
        velkOverrides()["@01RL"] = "?01";
        // Set after add() and before describe(), so the check below shows the refused read left
        // the field alone.
        FoundModules[0].AlarmLowLimit = 99.0f;
        g.describe(n);
        QCOMPARE(FoundModules[0].AlarmLowLimit, 99.0f);
        QCOMPARE(FoundModules[0].AlarmHighLimit, 12.5f);
        // On failure the message prints the current status text, to show what was written instead.
        QVERIFY2(g.env.status.history.join('|').contains(QStringLiteral("QL48")), qPrintable(g.env.status.current));
        QVERIFY(g.boxes().isEmpty());
    }

    // Group 5 and 6 settings: filter bit, selected channel, linear-mapping status, channel mask; a
    // failed "$AA3" or "$AA6" exchange clears its field without a box.
    void settingReads()
    {
        DescribeFixture f;
        sim::Module &m = f.add(QStringLiteral("QL23"));
        // Type code 0x05, configuration byte 0x81 and alarm mode 0.
        apply(m, {0x05, 0x81, 0});
        m.state<sim::AiSettingsState>().selectedChannel = 1;
        // Both simulator settings are 1, and the checks expect 1 in both ModeSetting and SlewRate.
        m.state<sim::AiSettingsState>().linearMode = 1;
        f.describe(m);
        // From configuration byte 0x81 the record gets FilterBit 1 and DataFormat 1.
        QCOMPARE(FoundModules[0].FilterBit, uint8_t(1));
        QCOMPARE(FoundModules[0].DataFormat, uint8_t(1));
        QCOMPARE(FoundModules[0].TypeCode, uint8_t(5));
        QCOMPARE(FoundModules[0].ModeSetting, int16_t(1));
        QCOMPARE(FoundModules[0].SlewRate, uint8_t(1));
        QCOMPARE(SearchWordParams[2], int16_t(0x23));

        silencedCommands() = {"$013"};
        // A value other than 0, so the check after the failed "$013" shows the field was cleared,
        // not just left as it was.
        FoundModules[0].ModeSetting = 7;
        f.describe(m);
        QCOMPARE(FoundModules[0].ModeSetting, int16_t(0));
        QVERIFY(f.boxes().isEmpty());

        DescribeFixture g;
        sim::Module &ql73 = g.add(QStringLiteral("QL73"));
        sim::analogState(ql73).status = 0x3C;
        g.describe(ql73);
        QCOMPARE(FoundModules[0].ChannelMask, int16_t(0x3C));
        // A refusal from the module leaves ChannelMask at 0x3C, while a read that gets no answer
        // clears it to 0.
        velkOverrides()["$016"] = "?01";
        g.describe(ql73);
        QCOMPARE(FoundModules[0].ChannelMask, int16_t(0x3C));
        silencedCommands() = {"$016"};
        g.describe(ql73);
        QCOMPARE(FoundModules[0].ChannelMask, int16_t(0));
        QVERIFY(g.boxes().isEmpty());
    }

    // Two outputs: each channel's range digit chooses its texts; a digit outside 0..2 adds nothing.
    void twoOutputChannels_data()
    {
        QTest::addColumn<int>("range0");
        QTest::addColumn<int>("range1");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("typeCode2");
        // Range digits 0 and 1 yield "CH:0" and "CH:1" texts, and each channel's type code is set
        // to its digit.
        QTest::newRow("0-20 mA, 4-20 mA") << 0 << 1 << blanks(5) + "CH:0 O-20mA  CH:1 4-20mA"
                                          << "CH:0 O-20mA  CH:1 4-20mA" << 0 << 1;
        // For range 2 the list text differs from the description text in its letters and spacing,
        // so each is given separately.
        QTest::newRow("0-10 V twice") << 2 << 2 << blanks(5) + "CH:0 0-10V  CH:1 0-10V"
                                      << "CH:0 O-10V    CH:1 O-10V" << 2 << 2;
        // Channel 0 adds nothing, so the description loses the five leading blanks and the list
        // text starts with two blanks. TypeCode stays at the preset 9.
        QTest::newRow("channel 0 names no range") << 3 << 1 << "CH:1 4-20mA" << "  CH:1 4-20mA" << 9 << 1;
        // Neither channel adds text, and both type codes keep the preset 9.
        QTest::newRow("neither") << 4 << 5 << "" << "" << 9 << 9;
    }

    void twoOutputChannels()
    {
        QFETCH(int, range0);
        QFETCH(int, range1);
        QFETCH(QString, texts);
        QFETCH(QString, listText);
        QFETCH(int, typeCode);
        QFETCH(int, typeCode2);
        DescribeFixture f;
        sim::Module &m = f.add(QStringLiteral("QL90"));
        // Type code 0x32 selects the two-output branch, and configuration byte 0x43 gives
        // DataFormat 3 and Checksum 1.
        apply(m, {0x32, 0x43, -1});
        sim::AnalogState &a = sim::analogState(m);
        a.outputRanges = {static_cast<uint8_t>(range0), static_cast<uint8_t>(range1), 0, 0};
        // Different values per channel, so the checks can tell SlewRate from SlewRate2.
        a.outputSlews = {3, 0xB, 0, 0};
        // 9 is a value the range digits never give, so a type code still at 9 after describe()
        // shows that its channel was not written.
        FoundModules[0].TypeCode = 9;
        FoundModules[0].TypeCode2 = 9;
        // Preset to 5 to show that describe() resets both output values to 0 in every row.
        FoundModules[0].OutputValue = 5;
        FoundModules[0].OutputValue2 = 5;
        const QString got = f.describe(m);
        // After the configuration read, one "$019" read per channel, ending in the channel digit.
        QCOMPARE(f.commands(), (QStringList{"$012", "$0190", "$0191"}));
        // The channel texts follow the head with no gap.
        QCOMPARE(got, plain(5, false) + texts);
        QCOMPARE(f.columns(0)[5], listText);
        const ModuleRecord &r = FoundModules[0];
        QCOMPARE(int(r.TypeCode), typeCode);
        QCOMPARE(int(r.TypeCode2), typeCode2);
        QCOMPARE(r.SlewRate, uint8_t(3));
        QCOMPARE(r.SlewRate2, uint8_t(0xB));
        QCOMPARE(r.Checksum, uint8_t(1));    // bit 6 of the configuration byte
        QCOMPARE(r.DataFormat, uint8_t(3));
        QCOMPARE(r.OutputValue, 0);
        QCOMPARE(r.OutputValue2, 0);
    }

    // A refused, failed or garbled configuration read stores nothing of it: a checksum module
    // keeps Checksum 1, and its data format and slew rate stay as they were.
    void configurationReadFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("reply");   // empty: no answer
        QTest::addColumn<QString>("listText");   // %R: the range text of the record's type code
        QTest::addColumn<int>("boxes");
        // A refusal shows no box, and the list text is empty for the one-output model.
        QTest::newRow("one output, refused") << "QL84" << QByteArray("?01") << "" << 0;
        // Only the read that gets no answer raises a message box.
        QTest::newRow("one output, no answer") << "QL84" << QByteArray() << "" << 1;
        QTest::newRow("one output, garbled") << "QL84" << QByteArray("!01Z") << "" << 0;
        // The range text comes from the record's preset Filter 0x30, not from a new reply.
        QTest::newRow("four outputs, refused") << "QL02" << QByteArray("?01") << kRange + "(VELK Protocol)" << 0;
        QTest::newRow("two outputs, refused") << "QL90" << QByteArray("?01") << "CH:0 O-10V    CH:1 O-10V" << 0;
        // The PV module keeps its fixed list text when its configuration read is refused.
        QTest::newRow("PV module, refused") << "PV006" << QByteArray("?01") << "4*isolated D/I+4*relay(4C),220V" << 0;
    }

    void configurationReadFailures()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, reply);
        QFETCH(QString, listText);
        QFETCH(int, boxes);
        DescribeFixture f;
        // Added with a checksum, which is why Checksum 1 and the "Enable" column are expected
        // after the failed read.
        sim::Module &m = f.add(model, 9600, true);
        // Matches the preset SlewRate of 5, so the slew check also holds if the rate is read from
        // the simulator.
        sim::analogState(m).outputSlews = {5, 5, 5, 5};
        // An empty reply column means the module does not answer "$012"; any other value replaces
        // the simulator's reply.
        if (reply.isEmpty())
            silencedCommands() = {"$012"};
        else
            velkOverrides()["$012"] = reply;
        ModuleRecord &r = FoundModules[0];
        // A preset Filter of 0x30, so the expected %R list text can be looked up from it.
        r.Filter = 0x30;
        r.DataFormat = 2;
        r.SlewRate = 5;
        f.describe(m);
        QCOMPARE(r.Checksum, uint8_t(1));
        QCOMPARE(r.DataFormat, uint8_t(2));
        QCOMPARE(r.SlewRate, uint8_t(5));
        QCOMPARE(r.Filter, uint8_t(0x30));
        QCOMPARE(f.columns(0)[4], QStringLiteral("Enable"));
        QCOMPARE(f.columns(0)[5], QString(listText).replace(kRange, TypeCodeTexts[0x30]));
        QCOMPARE(f.boxes().size(), boxes);
        // Only the no-answer row expects a box: the title is the model padded to ten characters,
        // and the icon is critical.
        if (boxes == 1) {
            QCOMPARE(f.boxes()[0].title, QStringLiteral("QL84      "));
            QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Error code: 15"));
            QCOMPARE(f.boxes()[0].icon, BoxIcon::Critical);
        }
    }

    // Type codes outside the text table give an empty range text; non-hexadecimal ones are not
    // stored.
    void unreadableTypeCodes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("dataFormat");
        QTest::addColumn<QString>("rangeText");
        // FF is stored in Filter with DataFormat 1, but it lies outside the text table, so the
        // range text is empty.
        QTest::newRow("type code FF") << QByteArray("!01FF0601") << 0xFF << 1 << "";
        QTest::newRow("not hexadecimal") << QByteArray("!01Z20601") << 0x21 << 3 << "%R";   // garbled: as no reply
        // A reply that stops after the type code stores neither field, and both presets stay.
        QTest::newRow("cut short") << QByteArray("!0122") << 0x21 << 3 << "%R";
        // A reply of only the lead character stores nothing either.
        QTest::newRow("lead only") << QByteArray("!") << 0x21 << 3 << "%R";
    }

    void unreadableTypeCodes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, filter);
        QFETCH(int, dataFormat);
        QFETCH(QString, rangeText);
        DescribeFixture f;
        sim::Module &m = f.add(QStringLiteral("QL61"));
        velkOverrides()["$012"] = reply;
        // Presets that the rows with no valid reply expect to find unchanged.
        FoundModules[0].Filter = 0x21;
        FoundModules[0].DataFormat = 3;
        const QString got = f.describe(m);
        // For the rows with no valid reply, the expected text is the range text of the preset
        // Filter, 0x21.
        const QString text = rangeText == kRange ? TypeCodeTexts[static_cast<size_t>(filter)] : rangeText;
        QCOMPARE(int(FoundModules[0].Filter), filter);
        QCOMPARE(int(FoundModules[0].DataFormat), dataFormat);
        // The reply affects the range text only; the head and the gap are the same in every row.
        QCOMPARE(got, plain(5, false) + blanks(7) + text);
        QCOMPARE(f.columns(0)[5], text);
    }

    // An alarm reply without a mode digit leaves the description blank and the Alarm column
    // unwritten; a failed alarm exchange shows its box and the reader goes on.
    void alarmReplyWithoutMode()
    {
        DescribeFixture f;
        sim::Module &m = f.add(QStringLiteral("QL59"));
        // Type code 0x0E with configuration byte 0; the alarm mode is left to the override below.
        apply(m, {0x0E, 0, -1});
        // Replaces the alarm reply with one that carries no usable mode.
        velkOverrides()["@01DI"] = "!013";
        const QString got = f.describe(m);
        // The 56 blanks take the place of the head and alarm field, and the checksum word and
        // range text still follow.
        QCOMPARE(got, blanks(56) + "  Disable       " + blanks(7) + TypeCodeTexts[0x0E]);
        QCOMPARE(f.columns(0).mid(3), (QStringList{"", "Disable", TypeCodeTexts[0x0E]}));

        DescribeFixture g;
        sim::Module &n = g.add(QStringLiteral("QL59"));
        // The alarm read gets no answer, which raises the one box checked below.
        silencedCommands() = {"@01DI"};
        g.describe(n);
        QCOMPARE(g.boxes().size(), 1);
        QCOMPARE(g.boxes()[0].prompt, QStringLiteral("Error code: 15"));
        QCOMPARE(g.boxes()[0].title, QStringLiteral("QL59      "));
        // All five exchanges of the alarm sequence still take place after the failed first read.
        QCOMPARE(g.commands().size(), 5);
    }
};

// Creates the application object and runs each private slot as a test; a slot ending in _data
// supplies the rows for the slot of the same name.
QTEST_MAIN(TestDescribeVelk)
#include "test_describe_velk.moc"
