// The splash window: a borderless picture at the centre of the screen, shown during start-up.
#pragma once

#include <QWidget>

class QLabel;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

private:
    QLabel *image1_ = nullptr;
};
