/*
 * Builds the fixed-size About dialog from absolutely placed labels: a title drawn twice to give a
 * shadow, two drawn module pictures, the program's version and the versions reported by the two
 * libraries, and an OK button that accepts the dialog. UtilityVersionText formats the program's
 * own version numbers, and VersionWordText formats the libraries' version words.
 */
#include "search/about_box.h"

#include "platform/controls/dialog_buttons.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "search/pictures.h"

#include <QLabel>
#include <QPushButton>

QString UtilityVersionText()
{
    return QStringLiteral("Ver.  %1.%2.%3").arg(VELK_VERSION_MAJOR).arg(VELK_VERSION_MINOR).arg(VELK_VERSION_PATCH);
}

QString VersionWordText(uint16_t word)
{
    // Going through int16_t makes the divisions act on a signed value. For example, word 0x0123
    // gives v = 291, so 291/256 = 1, (291/16) & 15 = 2 and 291 & 15 = 3, which reads "Ver.
    // 1.2.3".
    const int v = static_cast<int16_t>(word);
    return QStringLiteral("Ver.  %1.%2.%3").arg((v / 256) & 15).arg((v / 16) & 15).arg(v & 15);
}

namespace {
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    // A null name leaves the label without an object name; this is how the static captions are
    // created.
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// The program title in large bold italic letters in one colour.
QLabel *addTitle(QWidget *parent, const char *name, const QColor &colour, const QPoint &at)
{
    QLabel *title = addLabel(parent, name, QStringLiteral("VELK Utility"), QRect(at, QSize(360, 48)));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(36);
    font.setBold(true);
    font.setItalic(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colour);
    title->setPalette(palette);
    return title;
}
} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About VELK Utility..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Every child below is placed at fixed pixel coordinates, so these coordinates only fit this
    // 480 x 300 client size.
    setFixedSize(480, 300);

    // The title with its shadow: a grey copy a little right and down, the orange copy on top.
    addTitle(this, "lbTitleShadow", QColor(0x80, 0x80, 0x80), QPoint(123, 19));
    addTitle(this, "lbTitle", QColor(0xFF, 0x80, 0x00), QPoint(120, 16));

    auto *picture1 = addLabel(this, "Image1", QString(), QRect(16, 16, 88, 64));
    picture1->setPixmap(DrawModulePicture(88, 64, QColor(0x30, 0x50, 0x90), QStringLiteral("VELK")));
    auto *picture2 = addLabel(this, "Image2", QString(), QRect(16, 96, 88, 64));
    picture2->setPixmap(DrawModulePicture(88, 64, QColor(0x40, 0x40, 0x40), QStringLiteral("I/O")));

    addLabel(this, "lbUtilityVersion", UtilityVersionText(), QRect(124, 70, 200, 20));
    addLabel(this, nullptr, QStringLiteral("Multiple Baudrate and Data Format Supported."), QRect(124, 96, 340, 20));
    addLabel(this, nullptr, QStringLiteral("Pord.dll"), QRect(124, 130, 80, 20));
    // Each library reports its version as a 16-bit word, and VersionWordText turns that word into
    // the same "Ver." form as the program's own version.
    addLabel(this, "lbPordVersion", VersionWordText(Get_Pord_Version()), QRect(210, 130, 160, 20));
    addLabel(this, nullptr, QStringLiteral("rIZ00.dll"), QRect(124, 154, 80, 20));
    addLabel(this, "lbRIZ00Version", VersionWordText(Get_Dll_Version()), QRect(210, 154, 160, 20));
    addLabel(this, "lbReleaseDate", QStringLiteral("Release Date: 2024/12"), QRect(124, 188, 200, 20));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(370, 250, 90, 30);
    // OK closes the dialog through accept, so the caller sees an Accepted result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    DisarmDefaultButtonsEnterClicks(*this);

    CentreOnScreen(*this);
}
