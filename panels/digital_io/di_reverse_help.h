// The help window of the controller unit's DI-reverse option: a description with the modules it
// serves, and a picture of how the inputs read back in each setting.
#pragma once

#include <QDialog>

class frmDIReverseHelp : public QDialog {
public:
    explicit frmDIReverseHelp(QWidget *owner = nullptr);
};
