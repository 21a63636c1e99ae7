// The help window of the controller unit's DI-reverse option: a description with the modules it
// serves, and a picture of how the inputs read back in each setting.
#pragma once

#include "panels/kit/panel_window.h"
#include <QDialog>

class frmDIReverseHelp : public PanelWindow {
public:
    explicit frmDIReverseHelp(QWidget *owner = nullptr);
};
