// The search window: toolbar, module list, search status and the search loop.
#pragma once

#include <QWidget>

class frmStartSearch : public QWidget {
    Q_OBJECT
public:
    explicit frmStartSearch(QWidget *parent = nullptr);
};
