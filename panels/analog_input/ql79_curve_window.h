// The user-defined thermistor curve window of the QL79: the three Steinhart-Hart coefficients of
// one of the module's user-defined input types (0x70 to 0x77), typed or solved from three
// resistance/temperature pairs, shown as numbers and as single-precision bit patterns, and sent
// to the module as three commands. It is opened modal over the analog-input panel and works on
// the port that panel holds open; it opens or closes none.
//
//   frmQL79Help window(this);
//   driver_.showModal(window);
//
// The arithmetic lives in thermistor_curve.h.
#pragma once

#include "panels/analog_input/thermistor_curve.h"
#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

class frmQL79Help : public PanelWindow {
public:
    explicit frmQL79Help(QWidget *owner = nullptr);

    bool SingularTest(const thermistor_curve::Matrix &aarr, int16_t j, int16_t n) const;
    int16_t SelectNonZero(const thermistor_curve::Matrix &aarr, int16_t j, int16_t n) const;

private:
    void Load();
    void buildDescriptionTab();
    void buildStepTab(const QString &caption, const QStringList &steps);
    void buildWorkingTab();

    void cmdCalculate_Click();
    void cmdClear_Click();
    void cmdHelp_Click();
    void cmdTypeSetting_Click();
    void optCoe_Click();
    void optTem_Click();

    void showCoefficients(const thermistor_curve::Vector &x);
    void showHex(const thermistor_curve::Vector &x);
    void invalidDataBox();
    void box(const QString &prompt, BoxIcon icon);

    PanelModule module_;

    QTabWidget *SSTab1 = nullptr;
    QTextEdit *rEdit = nullptr;
    QComboBox *cboTypeCode = nullptr;
    QRadioButton *optCoe = nullptr;
    QRadioButton *optTem = nullptr;
    QGroupBox *fmeCoe = nullptr;
    QGroupBox *fmeTem = nullptr;
    std::array<QLineEdit *, 3> txtFloat{};   // txtAFloat, txtBFloat, txtCFloat
    std::array<QLineEdit *, 3> txtHex{};     // txtAHex, txtBHex, txtCHex
    std::array<QLineEdit *, 3> txtR{};       // txtR1 .. txtR3
    std::array<QLineEdit *, 3> txtT{};       // txtT1 .. txtT3
};
