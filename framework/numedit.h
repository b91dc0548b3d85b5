#pragma once

#include "framework/dataaware.h"

#include <QLineEdit>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace korva::framework {

// The number edit of our component set: one number typed with the
// workstation's decimal separator and shown, while the control has no focus,
// formatted with thousands separators and a fixed number of decimals.
//
// The value is read from whatever the text holds: its digits and its first
// decimal separator count, a leading "-" makes it negative, the rest is
// ignored, and an empty text is 0. Keys that cannot make a number beep and
// are dropped. With a range (MinValue or MaxValue non-zero) the control
// cannot be left holding a value outside it: OnOutOfRange is called (a beep
// when unassigned), the focus stays and onExit does not run.
//
// The decimal separator is the system locale's unless a locale is set on
// the widget or its window (setLocale), which then rules both typing and
// display.
class TNumEdit : public QLineEdit, public DataAwareEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    int Decimals() const { return decimals_; }
    // Rewrites the text with the new number of decimals.
    void setDecimals(int decimals);
    // Thousands separators in the unfocused display.
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    // 0 and 0: no range check.
    double MinValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    // Left, right (the default) or centred, typing and display alike;
    // QLineEdit::setAlignment sets it.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }

    double Value() const;
    // Fixed notation with Decimals decimals, selected when focused.
    void setValue(double value);

    // Called instead of the beep when the control is left out of range.
    std::function<void(TNumEdit* sender)> OnOutOfRange;

    // The number a text holds, by the rules above, for a decimal separator.
    static double valorDoTexto(const QString& texto, QChar separador);
    // The value as the control writes it (fixed) or paints it unfocused.
    QString textoFixo(double value) const;
    QString textoExibido(double value) const;
    QChar separadorDecimal() const { return separador_; }

    void commitPending() override {}
    QWidget* widget() override { return this; }

signals:
    // Every refusal, whether or not the workstation can make a sound.
    void bipou();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void bipe();
    // A typed character through the rules of the keys: false when it was
    // dropped (with or without a beep), otherwise it is to be inserted as
    // it was left (the decimal keys become the locale's separator).
    bool trataTecla(QChar& tecla);
    void alternaSinal();
    void trataSeparador();
    bool limitaDecimais();
    bool foraDaFaixa(double value) const;
    QLocale localeNumeros() const;
    // Rewrites the text in fixed notation and selects it when focused.
    void reescreve(double value);

    int decimals_ = 2;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    QChar separador_;
    // A click gave the focus: the press selects all and the drag that
    // follows does not shrink the selection again.
    bool cliqueDeEntrada_ = false;
    // The focus is being taken back from a refused exit.
    bool retomando_ = false;
    // The focus went to a pop-up or another window, to come back here.
    bool ausente_ = false;
};

} // namespace korva::framework
