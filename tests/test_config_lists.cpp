/*
 * Tests FillConfigCombos, which fills a panel's configuration controls through a ConfigControlRefs
 * record. The address text is set in decimal from a hex string, and the baud and checksum lists
 * are filled for every kind. For "AI", the format, fast-mode, filter, input-range and per-channel
 * lists are also filled, chosen by model, suffix and FirmwareNumber. Panel parents one control of
 * each sort to a window and wires each into refs. Expected range lists are built as type-code
 * spans and turned into text through TypeCodeTexts. init restores globals and the start-up texts
 * before each test.
 */
#include "core/config_lists.h"
#include "core/globals.h"
#include "core/tables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

using Codes = QList<int>;
// Registers QList<int> so that it can be used as a QTest data column.
Q_DECLARE_METATYPE(Codes)

namespace {

// Inclusive on both ends: span(0x20, 0x2A) gives 11 codes, and first > last gives an empty list.
Codes span(int first, int last)
{
    Codes codes;
    for (int code = first; code <= last; ++code)
        codes << code;
    return codes;
}

// Reads TypeCodeTexts as it stands at call time, so a caller must call it after the fill to see
// any text form that the fill applied.
QStringList texts(const Codes &codes)
{
    QStringList out;
    for (int code : codes)
        out << TypeCodeTexts[size_t(code)];
    return out;
}

QStringList items(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Eight rates, highest first, the order expected in every baud list.
const QStringList kBauds{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
const QStringList kChecksums{"Disabled", "Enabled"};
// A marker placed in a list beforehand, so that a later check shows the fill left that list
// untouched.
const QString kKeep = QStringLiteral("kept");

// One panel's worth of configuration controls, all set in the record.
struct Panel {
    // Declared first, because member initializers run in declaration order and each control below
    // needs the window as its parent; the window deletes the controls with it.
    QWidget window;
    QLineEdit *address = new QLineEdit(&window);
    QComboBox *baud = new QComboBox(&window);
    QComboBox *checksum = new QComboBox(&window);
    QComboBox *format = new QComboBox(&window);
    QComboBox *fastMode = new QComboBox(&window);
    QComboBox *filter = new QComboBox(&window);
    QComboBox *inputRange = new QComboBox(&window);
    // Starts as null pointers; the constructor creates the eight lists.
    std::array<QComboBox *, 8> channels{};
    QComboBox *protocol = new QComboBox(&window);
    ConfigControlRefs refs;

    Panel()
    {
        for (auto &channel : channels)
            channel = new QComboBox(&window);
        refs.txtAddress = address;
        refs.cboBaudrate = baud;
        refs.cboChecksum = checksum;
        refs.cboDataformat = format;
        refs.cboFastMode = fastMode;
        refs.cboHzRejection = filter;
        refs.cboInputRange = inputRange;
        for (size_t i = 0; i < channels.size(); ++i)
            refs.cboMultiInput[i] = channels[i];
        refs.cboProtocol = protocol;
    }
    // Only the "AI" kind fills these lists, in this order: format, fast mode, filter, input range,
    // then channels 0 to 7.
    QList<QComboBox *> analogLists() const
    {
        QList<QComboBox *> lists{format, fastMode, filter, inputRange};
        for (QComboBox *channel : channels)
            lists << channel;
        return lists;
    }
    void fill(const QString &model, const QString &kind = QStringLiteral("AI"), const QString &suffix = QString(),
              const QString &addressHex = QStringLiteral("01"))
    {
        FillConfigCombos(model, addressHex, kind, suffix, refs, QStringLiteral("A1.00"));
    }
};

} // namespace

class TestConfigLists : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Also puts FirmwareNumber back to its start value, which the firmware-gated rows below
        // depend on.
        resetGlobals();
        InitTypeCodeTexts();   // the start-up (Greek-alpha) form
    }

    void otherKindFillsOnlyAddressBaudAndChecksum()
    {
        Panel panel;
        for (QComboBox *list : panel.analogLists())
            list->addItem(kKeep);
        panel.protocol->addItem(kKeep);
        // "0A" must show as 10, while every list filled only for "AI" keeps its marker.
        panel.fill(QStringLiteral("QL61"), QStringLiteral("DIO"), QString(), QStringLiteral("0A"));
        QCOMPARE(panel.address->text(), QStringLiteral("10"));
        QCOMPARE(items(panel.baud), kBauds);
        QCOMPARE(items(panel.checksum), kChecksums);
        for (QComboBox *list : panel.analogLists())
            QCOMPARE(items(list), QStringList{kKeep});
        QCOMPARE(items(panel.protocol), QStringList{kKeep});
        // The type-code texts keep their start-up form when no analog list is filled.
        QVERIFY(TypeCodeTexts[0x20].contains(QChar(0x03B1)));
    }

    void addressInDecimal_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1F") << "1F" << "31";
        QTest::newRow("00") << "00" << "0";
        QTest::newRow("lower case") << "ff" << "255";
        // The seed "99" shows that a bad or empty address still overwrites the box, leaving it
        // empty.
        QTest::newRow("not hexadecimal") << "G1" << "";
        QTest::newRow("empty") << "" << "";
    }
    void addressInDecimal()
    {
        QFETCH(QString, hex);
        QFETCH(QString, shown);
        Panel panel;
        panel.address->setText(QStringLiteral("99"));
        panel.fill(QStringLiteral("QL59"), QStringLiteral("AI"), QString(), hex);
        QCOMPARE(panel.address->text(), shown);
    }

    void analogInputLists_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<Codes>("inputRange");
        QTest::addColumn<Codes>("perChannel");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("ohms");

        const Codes none;
        // 7 codes plus 9 codes give 16 entries; adding 0x17 and 0x18 gives the 18 seen for "QL59
        // P".
        const Codes thermo = span(0x00, 0x06) + span(0x0E, 0x16);
        const Codes rtd = span(0x20, 0x2A);
        // rtdWide has 11 + 4 = 15 entries, and rtdAll has 16 + 2 = 18, the per-channel count
        // checked for QL72 at A110.
        const Codes rtdWide = span(0x20, 0x2A) + Codes{0x2E, 0x2F, 0x80, 0x81};
        const Codes rtdAll = span(0x20, 0x2F) + Codes{0x80, 0x81};

        QTest::newRow("QL23") << "QL23" << "" << 0 << span(0x00, 0x06) << none << 0 << false;
        QTest::newRow("QL59") << "QL59" << "" << 0 << thermo << none << 0 << false;
        QTest::newRow("QL59 P") << "QL59" << "P" << 0 << thermo + span(0x17, 0x18) << none << 0 << false;
        QTest::newRow("DX93 fp") << "DX93" << "fp" << 0 << thermo + span(0x17, 0x18) << none << 0 << false;
        QTest::newRow("PV093") << "PV093" << "" << 0 << thermo + span(0x17, 0x19) << none << 0 << false;
        // Firmware rows sit one below and at each threshold, so the gate is checked on both sides.
        QTest::newRow("QL61 below A203") << "QL61" << "" << 0xA202 << span(0x20, 0x29) << none << 0 << true;
        QTest::newRow("QL61 A203") << "QL61" << "" << 0xA203 << rtdWide << none << 0 << true;
        QTest::newRow("PV061") << "PV061" << "" << 0xFFFF << rtd << none << 0 << true;
        QTest::newRow("QL62 below B103") << "QL62" << "" << 0xB102 << rtd << none << 0 << true;
        QTest::newRow("QL62 B103") << "QL62" << "" << 0xB103 << rtdWide << none << 0 << true;
        // The channels column is how many per-channel lists get the perChannel texts; the rest
        // must stay empty.
        QTest::newRow("QL72 below A110") << "QL72" << "" << 0xA10F << none << span(0x20, 0x2D) << 6 << true;
        QTest::newRow("QL72 A110") << "QL72" << "" << 0xA110 << none << rtdAll << 6 << true;
        QTest::newRow("PV072") << "PV072" << "" << 0 << none << rtdAll << 7 << true;
        QTest::newRow("PW61") << "PW61" << "" << 0xFFFF << none << none << 0 << true;
        QTest::newRow("QL73 C") << "QL73" << "C" << 0 << Codes{0x0D} << none << 0 << false;
        // "C" and "c" give the same list, so the suffix ignores case, while the model name does
        // not, as the last row shows.
        QTest::newRow("QL73 c") << "QL73" << "c" << 0 << Codes{0x0D} << none << 0 << false;
        QTest::newRow("QL73") << "QL73" << "" << 0 << span(0x08, 0x0D) << none << 0 << false;
        QTest::newRow("PW73") << "PW73" << "" << 0 << none << none << 0 << false;
        QTest::newRow("PW73 BC") << "PW73" << "BC" << 0 << Codes{0x0D} << none << 0 << false;
        QTest::newRow("QL70") << "QL70" << "" << 0 << none << span(0x00, 0x06) + span(0x08, 0x19) << 8 << false;
        QTest::newRow("QL79") << "QL79" << "" << 0 << none << span(0x60, 0x6C) + span(0x70, 0x77) << 8 << true;
        // An unknown model still gets the baud, checksum, filter, fast-mode and format lists, but
        // no ranges.
        QTest::newRow("unknown") << "QL84" << "P" << 0 << none << none << 0 << false;
        QTest::newRow("case differs") << "ql61" << "" << 0xA203 << none << none << 0 << false;
    }
    void analogInputLists()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, firmware);
        QFETCH(Codes, inputRange);
        QFETCH(Codes, perChannel);
        QFETCH(int, channels);
        QFETCH(bool, ohms);

        // Set before the fill because the fill reads the global to pick the range list.
        FirmwareNumber = uint16_t(firmware);
        Panel panel;
        panel.fill(model, QStringLiteral("AI"), suffix);

        QCOMPARE(items(panel.baud), kBauds);
        QCOMPARE(items(panel.checksum), kChecksums);
        QCOMPARE(items(panel.filter), (QStringList{"60Hz", "50Hz"}));
        QCOMPARE(items(panel.fastMode), (QStringList{"16 bit Normal", "12 bit Fast"}));
        QStringList formats{"Engineering Unit", "% of FSR", "2's complement"};
        if (ohms)
            formats << "Ohms";
        QCOMPARE(items(panel.format), formats);
        QCOMPARE(items(panel.inputRange), texts(inputRange));
        for (int channel = 0; channel < 8; ++channel)
            QCOMPARE(items(panel.channels[size_t(channel)]), channel < channels ? texts(perChannel) : QStringList());
        // The protocol list is never filled by either kind.
        QCOMPARE(panel.protocol->count(), 0);
    }

    // Range entries use the plain-character texts where they exist.
    void rangeTextsInPlainCharacters()
    {
        FirmwareNumber = 0xA203;
        Panel panel;
        panel.fill(QStringLiteral("QL61"));
        // Entries 0 and 10 (codes 0x20 and 0x2A) have plain texts. Entries 11 and 14 (codes 0x2E
        // and 0x81) keep the Greek alpha.
        QCOMPARE(panel.inputRange->itemText(0), QStringLiteral("+/- 100 ,PT 100 a=0.00385"));
        QCOMPARE(panel.inputRange->itemText(10), QStringLiteral("-200 ~ +600 ,PT 1000 a=0.00385"));
        QCOMPARE(panel.inputRange->itemText(11), QStringLiteral("-200 ~ +200°C ,PT 100 ,α= 0.00385"));
        QCOMPARE(panel.inputRange->itemText(14), QStringLiteral("-200 ~ +600°C ,PT 100 ,α= 0.003916"));
    }

    void secondCallReplacesEntries()
    {
        FirmwareNumber = 0xA110;
        Panel panel;
        panel.fill(QStringLiteral("QL72"));
        // A second identical fill must replace the entries, not append to them: each count equals
        // one fill's worth.
        panel.fill(QStringLiteral("QL72"));
        QCOMPARE(panel.baud->count(), 8);
        QCOMPARE(panel.checksum->count(), 2);
        QCOMPARE(panel.filter->count(), 2);
        QCOMPARE(panel.fastMode->count(), 2);
        QCOMPARE(panel.format->count(), 4);
        // 18 entries, which is rtdAll, since the firmware is 0xA110.
        QCOMPARE(panel.channels[0]->count(), 18);
        QCOMPARE(panel.channels[5]->count(), 18);

        // Another model's lists replace the first one's.
        panel.fill(QStringLiteral("QL59"), QStringLiteral("AI"), QStringLiteral("P"));
        // QL59 with "P" has no "Ohms" format, so three formats remain, and it has 16 + 2 = 18
        // input ranges.
        QCOMPARE(panel.format->count(), 3);
        QCOMPARE(panel.inputRange->count(), 18);
    }

    // Per-channel lists a model does not use keep what they hold.
    void unusedChannelListsLeftAlone()
    {
        Panel panel;
        panel.channels[6]->addItem(kKeep);
        panel.channels[7]->addItem(kKeep);
        panel.fill(QStringLiteral("QL72"));
        // 14 entries, from span(0x20, 0x2D), because init left the firmware below 0xA110.
        QCOMPARE(panel.channels[5]->count(), 14);
        QCOMPARE(items(panel.channels[6]), QStringList{kKeep});
        QCOMPARE(items(panel.channels[7]), QStringList{kKeep});
    }

    void missingControlsSkipped()
    {
        // The digital I/O panel's record: address, baud rate, checksum and protocol only.
        Panel panel;
        // Only four fields are set, and the analog lists they would name must stay empty after the
        // fill.
        ConfigControlRefs dio;
        dio.txtAddress = panel.address;
        dio.cboBaudrate = panel.baud;
        dio.cboChecksum = panel.checksum;
        dio.cboProtocol = panel.protocol;
        FillConfigCombos(QStringLiteral("QL79"), QStringLiteral("0A"), QStringLiteral("AI"), QString(), dio, QString());
        QCOMPARE(panel.address->text(), QStringLiteral("10"));
        QCOMPARE(panel.baud->count(), 8);
        for (QComboBox *list : panel.analogLists())
            QCOMPARE(list->count(), 0);

        // A control destroyed while still referenced, and a cleared record.
        delete panel.channels[3];
        delete panel.inputRange;
        panel.fill(QStringLiteral("QL79"));
        QCOMPARE(panel.channels[2]->count(), 21);
        QCOMPARE(panel.channels[4]->count(), 21);
        panel.fill(QStringLiteral("QL61"));
        // A fill through a cleared record must return without failing. The baud list still holds
        // the 8 entries from the previous fill.
        panel.refs.clear();
        panel.fill(QStringLiteral("QL59"));
        QCOMPARE(panel.baud->count(), 8);
    }
};

// Widgets are built here, so the full main is used, which creates a QApplication.
QTEST_MAIN(TestConfigLists)
#include "test_config_lists.moc"
