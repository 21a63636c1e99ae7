// The connecting window of the Telnet link: shown modally while the connection to the controller
// is being made, with a running progress bar. The link closes it with ExitForm; a close by the
// user abandons the connection attempt (closedByUser).
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class frmconnect : public QDialog {
    Q_OBJECT
public:
    explicit frmconnect(QWidget *parent = nullptr);

    // Closes the window as the program does.
    void ExitForm();

    QTimer *Timer1 = nullptr;          // 10 ms
    QLabel *lbPath = nullptr;
    QProgressBar *ProgressBar1 = nullptr;   // 0 to 100

    void done(int result) override;
    void reject() override;

signals:
    void closedByUser();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();

    int ticks_ = 0;
};
