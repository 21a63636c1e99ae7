// The About box: program version, library versions and the program title.
#pragma once

#include <QDialog>
#include <cstdint>

// "Ver.  " and the program's major, minor and revision numbers ("Ver.  1.0.0").
QString UtilityVersionText();
// A library version word as "Ver.  " and three numbers: the word taken as a signed 16-bit v
// gives (v \ 256) And 15, (v \ 16) And 15 and v And 15 (\ truncating toward zero); for a word
// whose top bit is clear these are its third, second and first hexadecimal digits.
QString VersionWordText(uint16_t word);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};
