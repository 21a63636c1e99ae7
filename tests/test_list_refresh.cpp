// The found-module list refresh: the record, the clicked list row and the map line after a
// change of communication settings or configuration, map lines compared character for
// character for heads of 6, 7 and more characters and for each description layout.
#include "core/globals.h"
#include "core/list_refresh.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"

#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// n blanks, used to spell out the gaps between fields of the expected map lines.
QString sp(int n) { return QString(n, QLatin1Char(' ')); }
// Pads with blanks to kMapLineLength and cuts anything longer, so expected and stored lines
// compare at full width.
QString mapLine(const QString &text) { return text.leftJustified(kMapLineLength, QLatin1Char(' '), true); }

// The fixture creates rows 0 to kIndex, so row 3 exists with three rows before it.
constexpr int kIndex = 3;

// Entry kIndex with its map line and list row, selected by a click on that row (no panel is
// registered in this program, so the click only stores the selection).
struct RefreshFixture {
    // Every row gets "old ..." texts in columns 0 to 5, so a test sees which columns a refresh
    // rewrote and which it left alone.
    RefreshFixture(const QString &model, const QString &line, uint8_t foundBy = 0)
    {
        window = std::make_unique<frmStartSearch>();
        // i runs 0..kIndex, giving four rows.
        for (int i = 0; i <= kIndex; ++i)
            new QTreeWidgetItem(window->ListView1, {QStringLiteral("row"), QStringLiteral("old address"),
                                                    QStringLiteral("old baud"), QStringLiteral("old alarm"),
                                                    QStringLiteral("old checksum"), QStringLiteral("old description")});
        ModuleRecord &r = record();
        // The record holds the model padded to 10 characters, e.g. "QL62" followed by six blanks.
        r.Model = model.leftJustified(10, QLatin1Char(' '));
        r.FoundBy = foundBy;
        // Baud 9600 and address 1 are the starting values; comm() checks that the baud rate stays
        // 9600.
        r.Baud = 9600;
        r.Address = 1;
        MapLines[kIndex] = mapLine(line);
        // The click receives kIndex + 1, not kIndex.
        ListView1_ItemClick(*window, kIndex + 1);
    }
    ModuleRecord &record() { return FoundModules[kIndex]; }
    QString column(int c) const { return window->ListView1->topLevelItem(kIndex)->text(c); }

    // Members are built in declaration order and destroyed in reverse, so the window goes before
    // env.
    TestEnvironment env;
    std::unique_ptr<frmStartSearch> window;
};

} // namespace

class TestListRefresh : public QObject {
    Q_OBJECT

private slots:
    // The alarm layout: head, address, baud, alarm field, the 16-character checksum word and the
    // range text right behind it.
    void configAlarmLayout_data()
    {
        QTest::addColumn<int>("alarmMode");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("alarmColumn");
        // The address field is 8 characters, here "1[1]" and four blanks; the baud field is 8 too:
        // " 9600" plus 3 blanks, " 115200" plus 1. The alarm word is padded to 9 and the checksum
        // word to 16.
        QTest::newRow("momentary, checksum on") << 1 << 1 << 9600
            << "QL59  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(3) + "Momentary" + "  Enable        " + "T/C K-type"
            << "Momentary";
        QTest::newRow("disable, checksum off, 115200") << 0 << 0 << 115200
            << "QL59  " + sp(1) + "1[1]" + sp(4) + " 115200" + sp(1) + "Disable  " + "  Disable       " + "T/C K-type"
            << "Disable";
        QTest::newRow("latch") << 2 << 1 << 1200
            << "QL59  " + sp(1) + "1[1]" + sp(4) + " 1200" + sp(3) + "Latch    " + "  Enable        " + "T/C K-type"
            << "Latch";
        // Alarm mode 3 drops the alarm field from the line and leaves column 3 as it was.
        QTest::newRow("alarm mode 3: no alarm field") << 3 << 1 << 9600
            << "QL59  " + sp(1) + "1[1]" + sp(4) + " 9600" + "  Enable        " + "T/C K-type" << "old alarm";
    }
    void configAlarmLayout()
    {
        QFETCH(int, alarmMode);
        QFETCH(int, checksum);
        QFETCH(int, baud);
        QFETCH(QString, line);
        QFETCH(QString, alarmColumn);
        // The old line has address 5, 19200 baud and seven blanks before the range; the new one
        // has none of these, so the whole line after the head is rebuilt.
        RefreshFixture f(QStringLiteral("QL59"), "QL59  " + sp(1) + "5[5]" + sp(4) + " 19200" + sp(2) + "Disable  "
                                                      + "  Disable       " + sp(7) + "T/C J-type");
        f.record().AlarmMode = static_cast<int16_t>(alarmMode);
        // Arguments: entry index, address, checksum flag, range text, baud rate.
        UpdateListRowConfig(kIndex, 1, static_cast<int16_t>(checksum), QStringLiteral("T/C K-type"), baud);
        QCOMPARE(MapLines[kIndex], mapLine(line));
        // Columns 1 and 2 start with a blank, as " 1[1]" and " 9600".
        QCOMPARE(f.column(1), QStringLiteral(" 1[1]"));
        QCOMPARE(f.column(2), QLatin1Char(' ') + QString::number(baud));
        QCOMPARE(f.column(3), alarmColumn);
        QCOMPARE(f.column(4), checksum ? QStringLiteral("Enable") : QStringLiteral("Disable"));
        QCOMPARE(f.column(5), QStringLiteral("T/C K-type"));
        // The record gets the new address, baud rate and checksum as well as the line.
        QCOMPARE(f.record().Address, int16_t(1));
        QCOMPARE(f.record().Baud, baud);
        QCOMPARE(f.record().Checksum, uint8_t(checksum));
    }

    // The plain layout: the checksum word 19 characters behind the start of the baud text,
    // "Enabled " one character longer than "Disable", 3 blanks and the range text.
    void configPlainLayout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("oldLine");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("line");
        const QString oldTail = " 9600" + sp(14) + "Enable " + sp(7) + "+/-10V";
        // Address "31[1F]" plus 2 blanks fills the 8-character address field; " 115200" plus 12
        // blanks fills the 19-character baud field.
        const QString newFields = sp(1) + "31[1F]" + sp(2) + " 115200" + sp(12);
        QTest::newRow("QL62 at 31, checksum off") << "QL62" << "QL62  " + sp(1) + "1[1]" + sp(4) + oldTail << 0
            << "4-20mA" << "QL62  " + newFields + "Disable" + sp(3) + "4-20mA";
        QTest::newRow("QL62 at 31, checksum on") << "QL62" << "QL62  " + sp(1) + "1[1]" + sp(4) + oldTail << 1
            << "4-20mA" << "QL62  " + newFields + "Enabled " + sp(3) + "4-20mA";
        // A 6-character head of a PV model and a 7-character head keep every character.
        QTest::newRow("PV061 head") << "PV061" << "PV061 " + sp(1) + "1[1]" + sp(4) + oldTail << 0 << "4-20mA"
            << "PV061 " + newFields + "Disable" + sp(3) + "4-20mA";
        // PV073 shares its first four characters with the per-channel PV072 and PV070.
        QTest::newRow("PV073 head") << "PV073" << "PV073 " + sp(1) + "1[1]" + sp(4) + oldTail << 0 << "+/-5V"
            << "PV073 " + newFields + "Disable" + sp(3) + "+/-5V";
        // The expected line keeps the old 7-character head "NQL62  ", so every field after it sits
        // one column further right.
        QTest::newRow("7-character head") << "NQL62" << "NQL62  " + sp(1) + "1[1]" + sp(4) + oldTail << 0
            << "4-20mA" << "NQL62  " + newFields + "Disable" + sp(3) + "4-20mA";
        const QString longRange = "4-20mA" + QString(60, QLatin1Char('x'));
        // The range starts at column 44: head 6, blank 1, address 8, baud 19, "Disable" 7 and 3
        // blanks; so 36 of its 66 characters fit before column 80.
        QTest::newRow("long range text cut at 80") << "QL62" << "QL62  " + sp(1) + "1[1]" + sp(4) + oldTail << 0
            << longRange << "QL62  " + newFields + "Disable" + sp(3) + longRange.left(80 - 44);
    }
    void configPlainLayout()
    {
        QFETCH(QString, model);
        QFETCH(QString, oldLine);
        QFETCH(int, checksum);
        QFETCH(QString, range);
        QFETCH(QString, line);
        RefreshFixture f(model, oldLine);
        UpdateListRowConfig(kIndex, 31, static_cast<int16_t>(checksum), range, 115200);
        QCOMPARE(MapLines[kIndex], mapLine(line));
        QCOMPARE(f.column(1), QStringLiteral(" 31[1F]"));
        QCOMPARE(f.column(2), QStringLiteral(" 115200"));
        // The plain layout leaves the alarm column untouched.
        QCOMPARE(f.column(3), QStringLiteral("old alarm"));
        QCOMPARE(f.column(5), range);
    }

    // In controller mode column 1 stays; the map line still gets the new address.
    void configControllerModeKeepsAddressColumn()
    {
        // The old line ends after the checksum word; the refreshed one gains 3 blanks and the new
        // range text.
        RefreshFixture f(QStringLiteral("QL62"), "QL62  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable");
        // A global; set only for this test, after the fixture's click.
        ControllerMode = 1;
        UpdateListRowConfig(kIndex, 2, 0, QStringLiteral("+/-10V"), 9600);
        QCOMPARE(f.column(1), QStringLiteral("old address"));
        QCOMPARE(MapLines[kIndex],
                 mapLine("QL62  " + sp(1) + "2[2]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(3) + "+/-10V"));
    }

    // The models with a range per channel: column 4 only among the setting columns; the line
    // keeps its description and gets the new address, baud rate and checksum. The panel hands
    // over the empty text of their (unused) range list.
    void configPerChannelKeepsDescription_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("rangeText");
        QTest::newRow("QL70") << "QL70" << "8* Universal AI Module" << "T/C K-type";
        QTest::newRow("QL70, empty range text") << "QL70" << "8* Universal AI Module" << "";
        QTest::newRow("QL72") << "QL72" << "6* Universal RTD Module" << "";
        QTest::newRow("QL79") << "QL79" << "Universal 8* thermistor with 6* DO output" << "";
        QTest::newRow("PV070") << "PV070" << "8* Universal AI Module" << "";
        QTest::newRow("PV072") << "PV072" << "7* Universal RTD Module" << "";
    }
    void configPerChannelKeepsDescription()
    {
        QFETCH(QString, model);
        QFETCH(QString, description);
        QFETCH(QString, rangeText);
        // The head is the model padded to 6, e.g. "QL70  " and "PV070 ".
        const QString head = model.leftJustified(6, QLatin1Char(' '));
        RefreshFixture f(model, head + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(7) + description);
        // The range text passed in is not used: the expected line and column 5 both keep the
        // description.
        UpdateListRowConfig(kIndex, 16, 1, rangeText, 19200);
        // Here checksum on is "Enable " with one blank, 7 characters like "Disable", followed by 7
        // blanks, unlike the plain layout's "Enabled ".
        QCOMPARE(MapLines[kIndex],
                 mapLine(head + sp(1) + "16[10]" + sp(2) + " 19200" + sp(13) + "Enable " + sp(7) + description));
        QCOMPARE(f.column(1), QStringLiteral(" 16[10]"));
        QCOMPARE(f.column(2), QStringLiteral(" 19200"));
        QCOMPARE(f.column(4), QStringLiteral("Enable"));
        QCOMPARE(f.column(5), QStringLiteral("old description"));
        QCOMPARE(f.record().Address, int16_t(16));
    }

    // UpdateListRowComm: address, baud text and checksum word of the line, whatever the head's
    // length and the description's layout; the rest keeps its columns.
    void comm_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("oldLine");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("line");
        // Address 2 becomes "2[2]" and four blanks, and " 19200" takes 13 blanks, so the
        // description stays in its columns.
        QTest::newRow("6-character head, plain, 9600 to 19200, checksum on")
            << "QL97" << 0 << "QL97  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(7) + "14*DI"
            << 2 << 1 << 19200
            << "QL97  " + sp(1) + "2[2]" + sp(4) + " 19200" + sp(13) + "Enable " + sp(7) + "14*DI";
        // 10 gives "10[A]" and three blanks; 255 below gives "255[FF]" and one.
        QTest::newRow("7-character head, plain, checksum off")
            << "NQL03" << 0 << "NQL03  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Enable " + sp(7) + "4*DI+4*DO"
            << 10 << 0 << 115200
            << "NQL03  " + sp(1) + "10[A]" + sp(3) + " 115200" + sp(12) + "Disable" + sp(7) + "4*DI+4*DO";
        QTest::newRow("PV head") << "PV094" << 0
            << "PV094 " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(7) + "16*D/I" << 255 << 1 << 9600
            << "PV094 " + sp(1) + "255[FF]" + sp(1) + " 9600" + sp(14) + "Enable " + sp(7) + "16*D/I";
        // FoundBy 1 writes the word bare: "Disable" to "Enable" is one character shorter, so the
        // description moves one column left. The 8-character baud field " 9600" plus 3 becomes "
        // 115200" plus 1.
        QTest::newRow("found by Modbus: bare word behind an 8-character baud field") << "QL97" << 1
            << "QL97  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(3) + "Disable" + sp(7) + "14*DI (Modbus Protocol)" << 1
            << 1 << 115200
            << "QL97  " + sp(1) + "1[1]" + sp(4) + " 115200" + sp(1) + "Enable" + sp(7) + "14*DI (Modbus Protocol)";
        // The old address field "1[1] " plus 3 blanks is rewritten as "1[1]" plus 4; the bare word
        // grows from "Enable" to "Disable" and the description moves one column right.
        QTest::newRow("controller unit: bare word") << "PY20" << 0
            << "PY20  " + sp(1) + "1[1] " + sp(3) + " 115200" + sp(12) + "Enable" + sp(7) + "PY20  Main Controller Unit"
            << 1 << 0 << 9600
            << "PY20  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(7) + "PY20  Main Controller Unit";
        // Unit lines the search writes (PKE, Tavrel) keep the 7-character checksum field: the
        // description stays in its columns whichever way the word changes.
        const QString pkeTail = sp(7) + "PKE4 Ethernet I/O Unit";
        QTest::newRow("PKE unit line, checksum on to off") << "PKE4" << 0
            << "PKE4  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Enable " + pkeTail << 1 << 0 << 9600
            << "PKE4  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + pkeTail;
        QTest::newRow("PKE unit line, checksum off to on") << "PKE4" << 0
            << "PKE4  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + pkeTail << 12 << 1 << 115200
            << "PKE4  " + sp(1) + "12[C]" + sp(3) + " 115200" + sp(12) + "Enable " + pkeTail;
        QTest::newRow("Tavrel unit line") << "Tavrel" << 0
            << "Tavrel " + sp(1) + "1[1]" + sp(4) + " 115200" + sp(12) + "Disable" + sp(7) + "Tavrel  Firmware Version: A3.05"
            << 1 << 1 << 115200
            << "Tavrel " + sp(1) + "1[1]" + sp(4) + " 115200" + sp(12) + "Enable " + sp(7) + "Tavrel  Firmware Version: A3.05";
        // The line ends after the baud field, and no checksum word is added.
        QTest::newRow("7-character head without description") << "HVM58A" << 0
            << "HVM58A " + sp(1) + "1[1]" + sp(4) + " 9600" << 5 << 1 << 38400
            << "HVM58A " + sp(1) + "5[5]" + sp(4) + " 38400";
        QTest::newRow("11-character head") << "QR39EF-016" << 0
            << "QR39EF-016 " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable" + sp(7) + "16 Group Kivol"
            << 7 << 1 << 9600
            << "QR39EF-016 " + sp(1) + "7[7]" + sp(4) + " 9600" + sp(14) + "Enable " + sp(7) + "16 Group Kivol";
        // The line starts with a blank and holds "S2" where the address would be; it stays as it
        // was, though the record still gets address 2.
        QTest::newRow("slot entry line without address field is kept") << "PW08" << 0
            << " PW08   S2" + sp(5) + " 9600" + sp(14) + "Disable" + sp(7) + "8*DO" << 2 << 1 << 19200
            << " PW08   S2" + sp(5) + " 9600" + sp(14) + "Disable" + sp(7) + "8*DO";
        // An empty line, padded to blanks by the fixture, stays all blanks.
        QTest::newRow("entry without a line") << "QL97" << 0 << QString() << 2 << 1 << 19200 << QString();
    }
    void comm()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(QString, oldLine);
        QFETCH(int, address);
        QFETCH(int, checksum);
        QFETCH(int, baud);
        QFETCH(QString, line);
        RefreshFixture f(model, oldLine, static_cast<uint8_t>(foundBy));
        // Arguments: entry index, address, checksum flag, baud rate; there is no range text here.
        UpdateListRowComm(kIndex, static_cast<int16_t>(address), static_cast<int16_t>(checksum), baud);
        QCOMPARE(MapLines[kIndex], mapLine(line));
        QCOMPARE(f.record().Address, int16_t(address));
        QCOMPARE(f.record().Baud, 9600);   // the panels store baud rate and checksum themselves
        QCOMPARE(f.column(1), AddressColumnText(address));
        QCOMPARE(f.column(2), QLatin1Char(' ') + QString::number(baud));
        // Columns 3 and 5 keep their old texts after a communication change.
        QCOMPARE(f.column(3), QStringLiteral("old alarm"));
        QCOMPARE(f.column(4), checksum ? QStringLiteral("Enable") : QStringLiteral("Disable"));
        QCOMPARE(f.column(5), QStringLiteral("old description"));
    }

    // Out-of-range rows and selections touch nothing outside the tables; without a clicked row
    // the record and line are still refreshed.
    void boundsAndNoClick()
    {
        // No fixture: no window exists and no row was clicked.
        TestEnvironment env;
        SelectedModule = 2;
        MapLines[2] = mapLine("QL97  " + sp(1) + "1[1]" + sp(4) + " 9600" + sp(14) + "Disable");
        // With only the selection set, the record and map line of entry 2 still change.
        UpdateListRowComm(2, 4, 0, 9600);
        QCOMPARE(FoundModules[2].Address, int16_t(4));
        QCOMPARE(MapLines[2], mapLine("QL97  " + sp(1) + "4[4]" + sp(4) + " 9600" + sp(14) + "Disable"));
        SelectedModule = -1;
        // Nothing is compared after these; each call with index -1, 256 or 300, or with selection
        // -1 or 256, only has to return.
        UpdateListRowComm(300, 4, 0, 9600);
        UpdateListRowConfig(-1, 4, 0, QStringLiteral("x"), 9600);
        SelectedModule = 256;
        UpdateListRowConfig(256, 4, 0, QStringLiteral("x"), 9600);
    }
};

QTEST_MAIN(TestListRefresh)
#include "test_list_refresh.moc"
