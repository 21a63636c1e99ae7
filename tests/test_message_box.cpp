// The program's message box is at least as wide as its title needs in a title bar, since a window
// manager cuts a title rather than widen the box; a box whose text already makes it wide enough
// keeps the size Qt gives it.
#include "platform/seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QtTest>

namespace {

// The width a title bar needs for `title`: its text in the title bar's font, bold, and room for
// the frame's icon and at least two of its buttons.
int titleBarNeeds(const QMessageBox &box, const QString &title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
}

QSize shownSize(QMessageBox &box)
{
    box.show();   // not exec(): the box sizes itself when shown
    QApplication::processEvents();
    const QSize size = box.size();
    box.hide();
    return size;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void wideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::newRow("a vanished port") << "Setting QL73" << "Error Code: 8" << int(BoxIcon::None) << int(BoxButtons::Ok);
        QTest::newRow("long title, icon") << "Communication error on COM 2 (/dev/ttyUSB0)" << "Error Code: 10"
                                          << int(BoxIcon::Critical) << int(BoxButtons::Ok);
        QTest::newRow("long title, three buttons") << "Save the module list before the program ends?" << "Save ?"
                                                   << int(BoxIcon::Question) << int(BoxButtons::YesNoCancel);
        // Long enough that the bold title-bar font needs more room than the plain font and the
        // box's margins would give it.
        QTest::newRow("a port's long name, bold")
            << "Communication error on COM 12 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)"
            << "Error Code: 10" << int(BoxIcon::Critical) << int(BoxButtons::Ok);
    }
    void wideEnoughForItsTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QMessageBox box;
        SetUpMessageBox(box, title, text, BoxIcon(icon), BoxButtons(buttons));
        const QSize size = shownSize(box);
        QVERIFY2(size.width() >= titleBarNeeds(box, title),
                 qPrintable(QStringLiteral("%1 px wide, the title needs %2").arg(size.width()).arg(titleBarNeeds(box, title))));
        // Shown again (Qt fixes the size at every show), still as wide.
        QCOMPARE(shownSize(box), size);
    }

    // A short title: the box is as Qt sizes it for its text, icon and buttons, not widened.
    void shortTitleKeepsItsSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("a long text") << "The module at address 01 did not answer at 9600 baud. Check its wiring, "
                                        "its address and its baud rate, then search again."
                                     << int(BoxIcon::Exclamation);
        QTest::newRow("lines") << "COM 2 (/dev/ttyUSB0)\r\nDevice gone\r\nThe window keeps its rows." << int(BoxIcon::Critical);
    }
    void shortTitleKeepsItsSize()
    {
        QFETCH(QString, text);
        QFETCH(int, icon);
        const QString title = QStringLiteral("Error");
        QMessageBox box;
        SetUpMessageBox(box, title, text, BoxIcon(icon), BoxButtons::Ok);
        QMessageBox plain;
        plain.setWindowTitle(title);
        plain.setText(box.text());
        plain.setIcon(box.icon());
        plain.setStandardButtons(QMessageBox::Ok);
        const QSize usual = shownSize(plain);
        QVERIFY(usual.width() > titleBarNeeds(plain, title));
        QCOMPARE(shownSize(box), usual);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
