// The print window: prints the current module list (MapLines 0 .. ModuleCount - 1) once it is
// shown, letting events run after each line, then blinks its "over" labels until Exit. Modeless.
#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class frmPrint : public QWidget {
    Q_OBJECT
public:
    explicit frmPrint(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Command1 = nullptr;   // "E&xit"
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTimer *blinkTimer = nullptr;      // 300 ms: each label state lasts one interval

    // True while the printing loop is on the stack.
    bool printing() const { return printing_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void activated();
    void printList();
    void blink();

    int16_t stop_ = 0;
    bool printing_ = false;
    bool closed_ = false;
    bool activatedOnce_ = false;
    bool labelsOn_ = false;
};

// Shows the print window without waiting for it. While one is open it is brought to the front
// and prints nothing again. The window deletes itself once it has closed and its printing
// loop has ended.
frmPrint *ShowPrintWindow(QWidget *parent);
