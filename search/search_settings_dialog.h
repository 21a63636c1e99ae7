// The search settings dialog: the COM port to search, the baud rates to try, whether the
// checksum variant of the VELK protocol is tried, and the serial time-out. OK test-opens the
// port before anything is stored.
#pragma once

#include <QDialog>
#include <array>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The number at the start of a text: leading blanks skipped, reading stops at the first
// character that cannot continue the number; no number gives 0 ("250ms" is 250, "abc" 0).
double LeadingNumber(const QString &text);
// The COM port a text names: "COM3", "com 3" or "3" give 3; 0 for a text that names no port
// from 1 to 256.
int ComPortFromText(const QString &text);

class frmCOM : public QDialog {
    Q_OBJECT
public:
    explicit frmCOM(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void okCmd_Click();
    void cmdSelectAll_Click();
    void cmdClear_Click();
    void showStoredPort();
    void showComDevice();
    void refuse(QWidget *control, const QString &prompt);

    QComboBox *Combo1_ = nullptr;
    QLabel *comDevice_ = nullptr;
    QLineEdit *timeoutText_ = nullptr;
    std::array<QCheckBox *, 12> baudrateCheck_{};
    std::array<QRadioButton *, 2> Option1_{};
    QPushButton *okCmd_ = nullptr;
    bool centred_ = false;
};
