#include "panels/analog_input/ql23_help.h"

#include "panels/kit/panel_support.h"
#include "platform/controls/focus_frame.h"

#include <QFont>
#include <QTextEdit>

namespace {

// The guide: the three modes, then the notes.
const char *const kGuide =
    "<p><b>2-Channel (By Switch):</b><br>"
    "Firmware below B1.3 cannot read both channels at once. The program selects the channel with "
    "\"$AA30\" or \"$AA31\", waits 300 ms each time, then reads that channel with \"#AA\".<br>"
    "About 2 readings per second.</p>"
    "<p><b>2-Channel Mode:</b><br>"
    "From firmware B1.3, after \"$AA332\" one \"#AA\" returns both channels.<br>"
    "About 2 readings per second.</p>"
    "<p><b>Single Channel:</b><br>"
    "Below B1.3, \"$AA30\" or \"$AA31\" selects channel 0 or 1 and \"#AA\" reads it; from B1.3 "
    "\"$AA330\" or \"$AA331\" select the channel as well.<br>"
    "About 10 readings per second.</p>"
    "<p>Note1: \"$AA30\" and \"$AA31\" store the selected channel in the EEPROM and switch the LED "
    "display to that channel.<br>"
    "Note2: Using \"2-Channel (By Switch)\" below B1.3 writes the EEPROM at every reading and wears "
    "out the EEPROM of the channel selection function.<br>"
    "Note3: \"$AA330\" and \"$AA331\" store nothing in the EEPROM and leave the LED display on "
    "channel 0.</p>";

} // namespace

frmQL23Help::frmQL23Help(QWidget *parent) : PanelWindow(parent)
{
    setObjectName(QStringLiteral("frmQL23Help"));
    setWindowTitle(QStringLiteral("QL23 Program Guide"));
    // Fixed tool-window border: no minimise or maximise button, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(9570), TwipsToPixels(6435));
    auto *text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("RichTextBox1"));
    text->setGeometry(rect());
    text->setReadOnly(true);
    // Read only, it shows no caret: the kit's frame shows where Tab has put the keyboard.
    text->setAccessibleName(windowTitle());
    ShowFocusFrame(text);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    text->setFont(font);
    text->setHtml(QLatin1String(kGuide));
}
