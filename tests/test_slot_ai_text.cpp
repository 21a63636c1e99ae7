// The slot analog-input panel's pure texts: the slot command's address and slot, the
// configuration command's fields and their refusals, the cold-junction offset on the wire and in
// its box, the typed offset and the temperature read from a reply.
#include "panels/slot_analog_input/slot_ai_text.h"

#include <QtTest>

using namespace slot_ai;

class TestSlotAiText : public QObject {
    Q_OBJECT

private slots:
    // Rows give the address in two upper-case hex digits after "$" and the slot in decimal after
    // "S": 26 becomes "1A" and 255 becomes "FF".
    void slotCommand_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("address 5, slot 3") << 5 << 3 << QByteArray("$05S3B");
        QTest::newRow("address 26") << 26 << 3 << QByteArray("$1AS3B");
        QTest::newRow("address 255, slot 0") << 255 << 0 << QByteArray("$FFS0B");
    }
    void slotCommand()
    {
        QFETCH(int, address);
        QFETCH(int, slot);
        QFETCH(QByteArray, text);
        // The third argument is appended unchanged after the slot digit, so every expected text
        // ends in "B".
        QCOMPARE(SlotCommand(address, slot, "B"), text);
    }

    // TT FF from the lists, and the selections that send nothing.
    void configurationFields_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("fast");
        QTest::addColumn<int>("format");
        // An empty field text in a row stands for a selection that ConfigurationFields refuses;
        // the test reads an empty optional as an empty array.
        QTest::addColumn<QByteArray>("fields");   // empty: refused
        // The range code comes first, then one byte: filter index 1 gives 0x80, fast mode 1 gives
        // 0x20, and the format fills the low bits, so "09" plus 0xA0 gives "09A0".
        QTest::newRow("PW73 5V 50Hz fast engineering") << "PW73" << "+/- 5V" << 1 << 1 << 0 << QByteArray("09A0");
        QTest::newRow("PW93 K-type 60Hz percent") << "PW93" << "T/C K-type" << 0 << -1 << 1 << QByteArray("0F01");
        QTest::newRow("FX73 20mA normal hex") << "FX73" << "+/- 20mA" << 0 << 0 << 2 << QByteArray("0D02");
        // For FX93 the fast index adds nothing, so only the filter bit shows and the byte is 80.
        QTest::newRow("FX93 fast index ignored") << "FX93" << "T/C L-type (DIN43710)" << 1 << 1 << 0 << QByteArray("1980");
        QTest::newRow("PW93 1V is 04, not the PW73 code") << "PW93" << "+/- 1V" << 0 << 0 << 0 << QByteArray("0400");
        QTest::newRow("range of the other family") << "PW73" << "T/C K-type" << 0 << 0 << 0 << QByteArray();
        QTest::newRow("no range") << "PW73" << "" << 0 << 0 << 0 << QByteArray();
        // A format of -1 means no selection, which is refused like a missing range.
        QTest::newRow("no format (format 3 at load)") << "PW93" << "T/C J-type" << 0 << -1 << -1 << QByteArray();
        QTest::newRow("no fast mode on PW73") << "PW73" << "+/- 10V" << 0 << -1 << 0 << QByteArray();
        QTest::newRow("no filter") << "PW73" << "+/- 10V" << -1 << 0 << 0 << QByteArray();
    }
    void configurationFields()
    {
        QFETCH(QString, model);
        QFETCH(QString, range);
        QFETCH(int, filter);
        QFETCH(int, fast);
        QFETCH(int, format);
        QFETCH(QByteArray, fields);
        QString problem;
        const auto got = ConfigurationFields(model, range, filter, fast, format, &problem);
        QCOMPARE(got.value_or(QByteArray()), fields);
        // A problem text must be written exactly when the fields are refused, and left empty when
        // they are accepted.
        QCOMPARE(problem.isEmpty(), !fields.isEmpty());
    }

    void offsetWire_data()
    {
        QTest::addColumn<float>("offset");
        QTest::addColumn<QByteArray>("wire");   // empty: no four-digit form
        // The wire form is a sign and four hex digits of hundredths: 1.5 gives 150, which is 0x96,
        // and -2.25 gives 225, which is 0xE1.
        QTest::newRow("1.5") << 1.5f << QByteArray("+0096");
        QTest::newRow("-2.25") << -2.25f << QByteArray("-00E1");
        QTest::newRow("0") << 0.0f << QByteArray("+0000");
        QTest::newRow("40") << 40.0f << QByteArray("+0FA0");
        // 0.125 gives 12.5 hundredths, and a tie rounds to the even 12, which is 0x0C.
        QTest::newRow("0.125 half to even") << 0.125f << QByteArray("+000C");
        // As a float, 0.135 lies just above 0.135, so 13.5 rounds up to 14, which is 0x0E.
        QTest::newRow("0.135 single precision") << 0.135f << QByteArray("+000E");
        // A result that rounds to zero takes "+", even when the input was negative.
        QTest::newRow("-0.001 rounds to zero") << -0.001f << QByteArray("+0000");
        // 65535 hundredths is the most that four hex digits hold; 700 would need 70000, so it gets
        // no wire form.
        QTest::newRow("655.35 fits") << 655.35f << QByteArray("+FFFF");
        QTest::newRow("700 does not") << 700.0f << QByteArray();
    }
    void offsetWire()
    {
        QFETCH(float, offset);
        QFETCH(QByteArray, wire);
        QCOMPARE(OffsetWireText(offset).value_or(QByteArray()), wire);
    }

    void offsetBoxTexts_data()
    {
        QTest::addColumn<float>("offset");
        QTest::addColumn<QString>("stepped");
        QTest::addColumn<QString>("inferred");
        // The stepped form always pads the magnitude to two integer digits; the inferred form
        // keeps that padding only for non-negative values, as the -1.5 row shows.
        QTest::newRow("1.5") << 1.5f << "+01.5" << "+01.5";
        QTest::newRow("-1.5") << -1.5f << "-01.5" << "-1.5";
        QTest::newRow("-40.5") << -40.5f << "-40.5" << "-40.5";
        QTest::newRow("0") << 0.0f << "+00.0" << "+00.0";
        // -0.25 is a tie at one decimal and goes to the even digit, giving 0.2.
        QTest::newRow("-0.25 to even") << -0.25f << "-00.2" << "-0.2";
    }
    void offsetBoxTexts()
    {
        QFETCH(float, offset);
        QFETCH(QString, stepped);
        QFETCH(QString, inferred);
        QCOMPARE(OffsetStepText(offset), stepped);
        QCOMPARE(InferredOffsetText(offset), inferred);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<float>("value");
        QTest::newRow("signed") << "-2.25" << true << -2.25f;
        QTest::newRow("blanks around") << "  +1.5 " << true << 1.5f;
        // The whole text, after trimming blanks, must be a number; a trailing unit makes it
        // refused.
        QTest::newRow("trailing text") << "  +1.5 C" << false << 0.0f;
        QTest::newRow("point first") << ".5" << true << 0.5f;
        QTest::newRow("empty") << "" << false << 0.0f;
        QTest::newRow("letters") << "abc" << false << 0.0f;
        // A sign or a point on its own is not a number, while ".5" is.
        QTest::newRow("sign alone") << "-" << false << 0.0f;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(float, value);
        const auto typed = TypedOffset(text);
        QCOMPARE(typed.has_value(), isNumber);
        // The value is compared only when one is present, so the 0.0 in refused rows is never
        // checked.
        if (isNumber)
            QCOMPARE(*typed, value);
    }

    void temperatures_data()
    {
        QTest::addColumn<QByteArray>("characters");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<float>("value");
        // The reply characters are a signed, zero-padded decimal; "+0025.3" reads as 25.3.
        QTest::newRow("reply characters") << QByteArray("+0025.3") << true << 25.3f;
        QTest::newRow("negative") << QByteArray("-0005.0") << true << -5.0f;
        QTest::newRow("short reply") << QByteArray("") << false << 0.0f;
        QTest::newRow("garbled") << QByteArray("+00x5.3") << false << 0.0f;
    }
    void temperatures()
    {
        QFETCH(QByteArray, characters);
        QFETCH(bool, isNumber);
        QFETCH(float, value);
        const auto t = TemperatureOf(characters);
        QCOMPARE(t.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*t, value);
    }
};

// This uses a core application with no GUI, since these functions build texts and touch no
// widgets.
QTEST_GUILESS_MAIN(TestSlotAiText)
#include "test_slot_ai_text.moc"
