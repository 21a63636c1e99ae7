// The description reader of controller units against simulated units with modules in their
// slots: the unit's own columns and map line, one row, record and (for a known code) map line per
// slot module, PV-form flags, the embedded controller in controller mode, the firmware
// thresholds, failed slot-list reads, the analog-input slot read, the 256-entry limit and the
// trace in the search debug log.
#include "core/globals.h"
#include "platform/pord.h"
#include "sim/sim_config.h"
#include "sim/sim_units.h"
#include "support/describe_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fit(const QString &text, int width = 80) { return text.leftJustified(width, QLatin1Char(' '), true); }

void setFirmware(sim::Module &m, uint8_t major, uint8_t minor)
{
    sim::configState(m).firmwareMajor = major;
    sim::configState(m).firmwareMinor = minor;
}

// The map line of a slot module with a 2-character code: " PW73   S0", 5 blanks, the baud text,
// the checksum word at 19 characters of baud text, 7 blanks, the text.
QString slotLine(const QString &name, int slot, const QString &baud, const QString &word, const QString &text,
                 const QString &gap = QStringLiteral("   S"))
{
    return fit(' ' + name + gap + QString::number(slot) + blanks(5) + baud + blanks(19 - int(baud.size())) + word +
               blanks(7) + text);
}

} // namespace

class TestDescribeUnits : public QObject {
    Q_OBJECT
private slots:
    void init() { PVKSlotFlags.fill(0); }

    // A four-slot unit with an analog-input module, an empty slot, an unknown code in its PV form
    // and a serial-port module with a 3-character code.
    void unitWithMixedSlots()
    {
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PY20"), 115200);
        QVERIFY(sim::setUnitSlots(unit, {"73", "FF", "5Z:0", "U48"}));
        sim::configState(*sim::slotModule(unit, 0)).configByte = 0x82;
        std::fill(PVKSlotFlags.begin(), PVKSlotFlags.begin() + 256, int16_t(-1));
        MapLines[2] = QStringLiteral("untouched");

        const QString description = f.describe(unit);
        const QString unitText = QStringLiteral("PY20  Main Controller Unit  Firmware Version: A3.05");
        QCOMPARE(f.commands(), (QStringList{"$01F", "$01T2", "~01D", "$01T3", "$01T", "$01S0B"}));
        QCOMPARE(description, blanks(12) + "Disable" + blanks(7) + unitText);
        QCOMPARE(ModuleCount, int16_t(3));
        QCOMPARE(f.rows(), 4);   // one row per record: the unit's and three slot entries

        QCOMPARE(f.columns(0).mid(3), (QStringList{"", "Disable", unitText}));
        QCOMPARE(MapLines[0], fit("PY20  " + QStringLiteral(" 1[1] ") + blanks(3) + " 115200" + blanks(12) + "Disable" +
                                  blanks(7) + unitText));
        QCOMPARE(f.columns(1), (QStringList{"    PW73", "   S0", " 115200", "", "Disable", "8-CH Analog Input"}));
        QCOMPARE(MapLines[1], slotLine("PW73", 0, " 115200", "Disable", "8-CH Analog Input"));
        QCOMPARE(f.columns(2), (QStringList{"    PW5Z (PVK)", "   S2", " 115200", "", "Disable", ""}));
        QCOMPARE(MapLines[2], QStringLiteral("untouched"));
        QCOMPARE(f.columns(3), (QStringList{"    PU48", "   S3", "", "", "     ", "2-Port RS-232 module"}));
        QCOMPARE(MapLines[3], fit(" PU48   S3" + blanks(10) + blanks(12) + "     " + blanks(7) + "2-Port RS-232 module"));
        QCOMPARE((QList<int16_t>{PVKSlotFlags[1], PVKSlotFlags[2], PVKSlotFlags[3]}), (QList<int16_t>{-1, 1, -1}));

        const ModuleRecord &ai = FoundModules[1];
        QCOMPARE(ai.Model, QStringLiteral("PW73      "));
        QCOMPARE(ai.ParentUnit, QStringLiteral("MainUnit  "));
        QCOMPARE(ai.Baud, 115200);
        QCOMPARE(ai.Address, int16_t(1));
        QCOMPARE(ai.AsciiOnly, int16_t(-1));
        QCOMPARE(ai.Checksum, uint8_t(0));
        QCOMPARE(ai.Slot, int16_t(0));
        QCOMPARE(ai.FoundBy, int16_t(0));
        QCOMPARE(ai.TypeCode, uint8_t(0x08));
        QCOMPARE(ai.Filter, uint8_t(0x80));
        QCOMPARE(ai.DataFormat, uint8_t(2));
        QCOMPARE(FoundModules[2].Slot, int16_t(2));
        QCOMPARE(FoundModules[3].Model, QStringLiteral("PU48      "));
        QCOMPARE(FoundModules[3].Slot, int16_t(3));

        QCOMPARE(f.debugLog(), (QStringList{"4. $AAT -> Cmd = $01T  RecBuf = !0173FF5ZFF", " 5. ModulePW00$( 0) = 73",
                                            " 6. ModulePW00$( 1) = FF", " 7. ModulePW00$( 2) = 5Z",
                                            " 8. ModulePW00$( 3) = U48"}));
        QVERIFY(f.boxes().isEmpty());
        QCOMPARE(f.env.pump.passes, 2);
    }

    // The embedded controller in controller mode: PV names, no PV-form marks, a row for each empty
    // slot, and the checksum word of a checksum unit.
    void embeddedController()
    {
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PZ8KTavrel"), 9600, true);
        QVERIFY(sim::setUnitSlots(unit, {"73", "FF", "02:0", "3L", "97", "FF", "U25", "5Z"}));
        ControllerMode = 1;
        const QString description = f.describe(unit, QString(), QStringLiteral("Tavrel"));

        QCOMPARE(f.commands(true), (QStringList{"$01F", "$01T2", "~01D", "$01T3", "$01T", "$01T1", "$01S0B", "$01S3B"}));
        const QString unitText = QStringLiteral("Tavrel  Firmware Version: A3.05");
        QCOMPARE(description, blanks(14) + "Enable " + blanks(7) + unitText);
        QCOMPARE(f.columns(0).mid(4), (QStringList{"Enable", unitText}));
        QCOMPARE(MapLines[0],
                 fit("Tavrel  " + QStringLiteral(" 1[1] ") + blanks(3) + " 9600" + blanks(14) + "Enable" + blanks(7) + unitText));
        QCOMPARE(ModuleCount, int16_t(8));
        QCOMPARE(f.rows(), 9);
        const QStringList rows{"    PV073", "    xxxxx", "    PV002", "    PW73LP", "    PV097", "    xxxxx", "    PV0U25",
                               "    PV05Z"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(f.columns(i + 1)[0], rows[i]);
            QCOMPARE(f.columns(i + 1)[1], "   S" + QString::number(i));
            QCOMPARE(FoundModules[static_cast<size_t>(i + 1)].Slot, int16_t(i));
            QCOMPARE(FoundModules[static_cast<size_t>(i + 1)].Checksum, uint8_t(1));
            QCOMPARE(PVKSlotFlags[static_cast<size_t>(i + 1)], int16_t(0));
        }
        QCOMPARE(f.columns(2), (QStringList{"    xxxxx", "   S1", "", "", "", "[PK module] or [None]"}));
        QCOMPARE(FoundModules[2].Model, blanks(10));
        QCOMPARE(MapLines[2], QString());
        QCOMPARE(f.columns(4), (QStringList{"    PW73LP", "   S3", " 9600", "", "Enable", "8-CH Low-Speed AI (with Protection)"}));
        QCOMPARE(MapLines[4], slotLine("PW73LP", 3, " 9600", "Enable", "8-CH Low-Speed AI (with Protection)", "  S"));
        QCOMPARE(f.columns(7).mid(2), (QStringList{"", "", "     ", "2-Port RS-485 module"}));
        QCOMPARE(f.columns(8)[5], QString());
        QCOMPARE(MapLines[8], QString());
    }

    // The one-slot families describe slot 0; the type digits exist above firmware A1.96 and the
    // 3-character codes above A3.04.
    void firmwareThresholds_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("minor");   // of firmware A1.xx
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("row");
        QTest::newRow("PW00, A1.90") << "PW00" << 0x90 << QStringList{"$01F", "$01T"} << "    PW02";
        QTest::newRow("FX00, A1.96") << "FX00" << 0x96 << QStringList{"$01F", "$01T"} << "    PW02";
        QTest::newRow("PV00, A1.97") << "PV00" << 0x97 << QStringList{"$01F", "$01T2", "$01T"} << "    PW02 (PVK)";
    }

    void firmwareThresholds()
    {
        QFETCH(QString, family);
        QFETCH(int, minor);
        QFETCH(QStringList, commands);
        QFETCH(QString, row);
        DescribeFixture f;
        sim::Module &unit = f.add(family);
        QVERIFY(sim::setUnitSlots(unit, {"02:0", "73"}));
        setFirmware(unit, 0xA1, static_cast<uint8_t>(minor));
        f.describe(unit);
        QCOMPARE(f.commands(), commands);
        QCOMPARE(f.columns(0)[5], family + "  Main Controller Unit  Firmware Version: A1." + QString::number(minor, 16));
        QCOMPARE(ModuleCount, int16_t(1));
        QCOMPARE(f.rows(), 2);
        QCOMPARE(f.columns(1)[0], row);
        QCOMPARE(f.columns(1)[5], QStringLiteral("4-CH Analog Output "));
    }

    // The slot type digits: a digit 0 marks the PV form; any other digit, or none, gives the plain
    // row; a refused reply counts as 0 for every slot. Always one row per record.
    void typeDigits_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("marks");   // per slot: P for " (PVK)", - for the plain row
        QTest::newRow("as the unit answers") << QByteArray() << "-P--";
        QTest::newRow("cut short") << QByteArray(">0") << "P---";
        QTest::newRow("digits other than 0 and 1") << QByteArray(">2F01") << "--P-";
        QTest::newRow("blank or not hexadecimal") << QByteArray("> Z 0") << "PPPP";   // garbled: as refused
        QTest::newRow("refused") << QByteArray("?01") << "PPPP";
    }

    void typeDigits()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, marks);
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PY20"));
        QVERIFY(sim::setUnitSlots(unit, {"97", "97:0", "97", "97"}));
        if (!reply.isEmpty())
            velkOverrides()["$01T2"] = reply;
        f.describe(unit);
        QCOMPARE(ModuleCount, int16_t(4));
        QCOMPARE(f.rows(), 5);
        for (int i = 0; i < 4; ++i) {
            const bool pv = marks[i] == QLatin1Char('P');
            QCOMPARE(f.columns(i + 1)[0], pv ? QStringLiteral("    PW97 (PVK)") : QStringLiteral("    PW97"));
            QCOMPARE(PVKSlotFlags[static_cast<size_t>(i + 1)], int16_t(pv ? 1 : 0));
            QCOMPARE(f.columns(i + 1)[5], QStringLiteral("32 DO"));
        }
    }

    // A failed or refused slot-list read adds nothing for the slots it covers; a failure shows
    // the box, a refusal does not.
    void slotListFailures_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");   // empty: no answer
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("logged");
        const QStringList upper{"    PW02", "    PW01", "    PW03", "    PW06"};
        const QStringList lower{"    PW96", "    PW93", "    PW29", "    PW86"};
        QTest::newRow("slots 0-3 refused") << QByteArray("$01T") << QByteArray("?01") << lower << 0 << "?01";
        QTest::newRow("slots 0-3 unanswered") << QByteArray("$01T") << QByteArray() << lower << 1 << "";
        QTest::newRow("slots 4-7 refused") << QByteArray("$01T1") << QByteArray("?01") << upper << 0 << "!0102010306";
        QTest::newRow("slots 4-7 cut short") << QByteArray("$01T1") << QByteArray("!0196")
                                             << upper + QStringList{"    PW96"} << 0 << "!0102010306";
    }

    void slotListFailures()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, rows);
        QFETCH(int, boxes);
        QFETCH(QString, logged);
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PZ20"));
        QVERIFY(sim::setUnitSlots(unit, {"02", "01", "03", "06", "96", "93", "29", "86"}));
        setFirmware(unit, 0xA1, 0x00);
        if (reply.isEmpty())
            silencedCommands() = {command};
        else
            velkOverrides()[command] = reply;
        f.describe(unit);
        QStringList got;
        for (int i = 1; i < f.rows(); ++i)
            got << f.columns(i)[0];
        QCOMPARE(got, rows);
        QCOMPARE(ModuleCount, int16_t(rows.size()));
        QCOMPARE(f.boxes().size(), boxes);
        if (boxes) {
            QCOMPARE(f.boxes()[0].title, QStringLiteral("PZ20      "));
            QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Error code: 15"));
        }
        QCOMPARE(f.debugLog().value(0), "4. $AAT -> Cmd = $01T  RecBuf = " + logged);
        QCOMPARE(f.debugLog().size(), 9);
    }

    // The analog-input slot read: a refusal shows the plain "error" box, a failed exchange goes to
    // the status bar; neither stores anything.
    void analogInputSlotRead()
    {
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PW00"));
        QVERIFY(sim::setUnitSlots(unit, {"3M"}));
        velkOverrides()["$01S0B"] = "?01";
        f.describe(unit);
        QCOMPARE(f.columns(1)[0], QStringLiteral("    PW73MP"));
        QCOMPARE(MapLines[1], slotLine("PW73MP", 0, " 9600", "Disable", "8-CH Medium-Speed AI (with Protection)", "  S"));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("error"));
        QCOMPARE(f.boxes()[0].icon, BoxIcon::None);
        QCOMPARE(f.boxes()[0].title, AppTitle());
        QCOMPARE(FoundModules[1].TypeCode, uint8_t(0));

        DescribeFixture g;
        sim::Module &other = g.add(QStringLiteral("PW00"));
        QVERIFY(sim::setUnitSlots(other, {"3H"}));
        silencedCommands() = {"$01S0B"};
        g.describe(other);
        QVERIFY(g.boxes().isEmpty());
        QVERIFY2(g.env.status.current.contains(QStringLiteral("PW73H")), qPrintable(g.env.status.current));
        QCOMPARE(FoundModules[1].DataFormat, uint8_t(0));
    }

    // An eight-slot unit at entry 250 fills the table up to entry 255 and no further.
    void unitAtEntry250()
    {
        DescribeFixture f;
        sim::Module &unit = f.add(QStringLiteral("PZ20"));
        QVERIFY(sim::setUnitSlots(unit, {"97", "97", "97", "97", "89", "89", "89", "89"}));
        for (int i = 0; i < 250; ++i)
            AddSearchListRow(QStringLiteral("QL17"));
        ModuleCount = 250;
        f.describe(unit);
        QCOMPARE(ModuleCount, int16_t(255));
        QCOMPARE(f.rows(), 256);
        QCOMPARE(f.columns(255)[0], QStringLiteral("    PW89"));
        QCOMPARE(FoundModules[255].Slot, int16_t(4));
        QCOMPARE(MapLines[255], slotLine("PW89", 4, " 9600", "Disable", "32 DI"));
        QCOMPARE(f.debugLog().size(), 9);   // every slot is still traced
    }

    // The same unit found by a search after 250 modules: the search's limit box and stop follow.
    void searchReachesTheLimit()
    {
        DescribeFixture f;
        for (int address = 0; address < 250; ++address)
            f.add(QStringLiteral("QL17"), 9600, false, address);
        sim::Module &unit = f.add(QStringLiteral("PZ20"), 9600, false, 250);
        QVERIFY(sim::setUnitSlots(unit, {"97", "97", "97", "97", "89", "89", "89", "89"}));
        BaudSelected[7] = 1;
        TimeoutMs = 30;
        f.window->StartSearch();
        QCOMPARE(f.rows(), 256);
        QCOMPARE(f.columns(250)[0].left(4), QStringLiteral("PZ20"));
        QCOMPARE(f.columns(255)[0], QStringLiteral("    PW89"));
        QCOMPARE(FoundModules[255].Slot, int16_t(4));
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("The Largest Found Module Count is 255 !"));
        QCOMPARE(Change_Baudrate(DescribeFixture::kPort, 9600), ResultCode::PortNotOpen);
    }

    // The bench word of the simulator's controller units.
    void benchWord_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("problem");   // empty: the line loads
        QTest::newRow("four slots") << QByteArray("01 PY20 115200 slots=73,3H,FF,U48:0") << "";
        QTest::newRow("a bad code") << QByteArray("01 PY20 115200 slots=73,7") << "bad slot code '7'";
        QTest::newRow("nine slots") << QByteArray("01 PZ20 9600 slots=1A,1A,1A,1A,1A,1A,1A,1A,1A") << "1 to 8";
    }

    void benchWord()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("bench.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("02 QL17 9600\n" + line + "\n");
        file.close();
        sim::Bus bus;
        QString error;
        QCOMPARE(sim::loadBench(bus, file.fileName(), &error), problem.isEmpty());
        if (!problem.isEmpty()) {
            QVERIFY2(error.contains(":2:") && error.contains(problem), qPrintable(error));
            return;
        }
        sim::Module &unit = *bus.find(0x01);
        QCOMPARE(sim::unitState(unit).slotList.size(), size_t(4));
        QCOMPARE(sim::slotModule(unit, 1)->model, QStringLiteral("PW73H"));
        QCOMPARE(sim::slotModule(unit, 2), nullptr);
        QCOMPARE(sim::slotModule(unit, 3)->model, QStringLiteral("PU48"));
        QCOMPARE(bus.receive("$01T2\r", 115200).bytes, QByteArray(">1110\r"));
        QCOMPARE(bus.receive("$01T3\r", 115200).bytes, QByteArray("!01FFFFFFFFFU48\r"));
        QCOMPARE(bus.receive("$01T1\r", 115200).bytes, QByteArray("?01\r"));
    }
};

QTEST_MAIN(TestDescribeUnits)
#include "test_describe_units.moc"
