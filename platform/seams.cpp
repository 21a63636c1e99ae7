#include "platform/seams.h"

#include "platform/accessibility/waits.h"
#include "platform/paint_gate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace {

class RealClock : public Clock {
public:
    RealClock() { timer_.start(); }
    int64_t nowMs() override { return timer_.elapsed(); }
    // Assistive tools are answered while the program pauses.
    void sleepMs(int ms) override { SleepAnsweringAssistiveTools(ms); }

private:
    QElapsedTimer timer_;
};

class RealMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons) override
    {
        ReleaseHeldPaints();
        QMessageBox box;
        SetUpMessageBox(box, title, prompt, icon, buttons);
        switch (box.exec()) {
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        case QMessageBox::Cancel: return BoxAnswer::Cancel;
        default: return BoxAnswer::Ok;
        }
    }
    void beep() override
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    }
};

// A spacer of the width the title needs, in a row of its own under the box's buttons (of no
// height and no spacing: the box grows no taller). QMessageBox fixes its own size whenever it is
// shown, from its layout's minimum width, so a minimum width set on the box itself would not hold.
void keepRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 4 * titleBar;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Holds the text when no main window has installed its own panel yet.
class TextStatusPanel : public StatusPanel {
public:
    void setText(const QString &text) override { text_ = text; }
    QString text() const override { return text_; }

private:
    QString text_;
};

class RealEventPump : public EventPump {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

Clock *g_clock = nullptr;
MessageBoxes *g_boxes = nullptr;
StatusPanel *g_status = nullptr;
EventPump *g_pump = nullptr;
QString g_programFolder;

template <typename Real, typename Interface>
Interface &realInstance()
{
    static Real instance;
    return instance;
}

} // namespace

Clock &systemClock() { return g_clock ? *g_clock : realInstance<RealClock, Clock>(); }
void setClock(Clock *replacement) { g_clock = replacement; }
void SleepMs(int ms) { systemClock().sleepMs(ms); }
int64_t TickCountMs() { return systemClock().nowMs(); }
QDateTime LocalNow() { return systemClock().localNow(); }

void SetUpMessageBox(QMessageBox &box, const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons)
{
    box.setWindowTitle(title);
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    switch (icon) {
    case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case BoxIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case BoxButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case BoxButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case BoxButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case BoxButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case BoxButtons::CancelTryContinue:
        box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore);
        box.button(QMessageBox::Retry)->setText(QStringLiteral("&Try Again"));
        box.button(QMessageBox::Ignore)->setText(QStringLiteral("&Continue"));
        break;
    }
    keepRoomForTitle(box);   // last: setting the icon lays the box out anew
}

MessageBoxes &messageBoxes() { return g_boxes ? *g_boxes : realInstance<RealMessageBoxes, MessageBoxes>(); }
void setMessageBoxes(MessageBoxes *replacement) { g_boxes = replacement; }

QString AppTitle() { return QStringLiteral("VELK Utility"); }

QString ProgramFileName()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("velk-utility") : name;
}

StatusPanel &statusPanel() { return g_status ? *g_status : realInstance<TextStatusPanel, StatusPanel>(); }
void setStatusPanel(StatusPanel *replacement) { g_status = replacement; }

QString ProgramFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
void setProgramFolder(const QString &folder) { g_programFolder = folder; }
QString ProgramFilePath(const QString &fileName) { return QDir(ProgramFolder()).filePath(fileName); }

EventPump &eventPump() { return g_pump ? *g_pump : realInstance<RealEventPump, EventPump>(); }
void setEventPump(EventPump *replacement) { g_pump = replacement; }
void DoEvents() { eventPump().processEvents(); }
