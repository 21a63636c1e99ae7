/*
 * Constructs the search window widget and gives it only its object name.
 */
#include "search/frmstartsearch.h"

frmStartSearch::frmStartSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStartSearch"));
}
