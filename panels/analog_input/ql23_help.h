// frmQL23Help: the fixed guide to the channel-selection modes of the two-channel QL23 family,
// shown modally by frmAI's Help button.
#pragma once

#include "panels/kit/panel_window.h"
#include <QDialog>

class frmQL23Help : public PanelWindow {
public:
    explicit frmQL23Help(QWidget *parent = nullptr);
};
