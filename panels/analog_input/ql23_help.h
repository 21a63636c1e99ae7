// frmQL23Help: the fixed guide to the channel-selection modes of the two-channel QL23 family,
// shown modally by frmAI's Help button.
#pragma once

#include <QDialog>

class frmQL23Help : public QDialog {
public:
    explicit frmQL23Help(QWidget *parent = nullptr);
};
