#pragma once

#include "framework/C_Global_Form5.h"

class QKeyEvent;
class QToolButton;

// The dialogs that ask something and end with OK or Cancela: the white
// toolbar with both buttons, and Enter moving on to the next control (in a
// data grid, to the next column). A descendant puts its controls into
// clientArea() and replaces SpeedButton2Click with its own work.
class TFilter5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolButton* SpeedButton2; // "&OK"
    QToolButton* SpeedButton1; // "&Cancela"

public slots:
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();

protected:
    // Key preview; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);
    // Ends the edit in progress, so that its text reaches its field.
    void encerraEdicao();
};
