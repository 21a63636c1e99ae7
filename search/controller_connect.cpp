/*
 * Shows a small tool window while a controller connection is being made. A 10 ms timer drives the
 * window: each tick sets the title from the current ControllerIP and steps the progress bar
 * through 0..99 repeatedly. Every close path goes through done, which stops the timer. A user
 * close through reject also emits closedByUser so that the link can abandon the attempt.
 */
#include "search/controller_connect.h"

#include "core/globals.h"

#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

frmconnect::frmconnect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmconnect"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    lbPath = new QLabel(this);
    lbPath->setObjectName(QStringLiteral("lbPath"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbPath);
    layout->addWidget(ProgressBar1);
    setFixedSize(420, 90);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmconnect::tick);
    Timer1->start();
}

void frmconnect::ExitForm() { done(QDialog::Accepted); }

void frmconnect::done(int result)
{
    // accept, reject and ExitForm all end here, so the timer stops whichever way the window
    // closes.
    Timer1->stop();
    QDialog::done(result);
}

void frmconnect::reject()
{
    // The close box and Escape: the user gives up the connection.
    emit closedByUser();
    QDialog::reject();
}

void frmconnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program itself triggers are centred on the owner's top-level window;
    // spontaneous shows from the window system keep their position.
    if (QWidget *owner = parentWidget(); owner && !event->spontaneous())
        move(owner->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void frmconnect::tick()
{
    setWindowTitle(QStringLiteral("Connect to Target IP: ") + ControllerIP);
    lbPath->setText(QStringLiteral(" Execute : Compact Flash\\ORMANT\\Tools\\VELK_CE_Vxxx.exe"));
    // The modulo makes the bar wrap: tick 250 shows 50.
    ProgressBar1->setValue(ticks_ % 100);
    ++ticks_;
}
