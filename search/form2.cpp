/*
 * Builds the splash window as a frameless splash-screen widget with a fixed object name.
 */
#include "search/form2.h"

Form2::Form2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}
