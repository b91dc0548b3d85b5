#include "framework/numedit.h"

#include "module/errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

#include <charconv>
#include <cmath>
#include <string>

namespace korva::framework {

namespace {

// Swallows the one focus-out that Qt sends to the control the focus was
// going to, while a refused exit takes the focus back: that control never
// had the focus, so it has nothing to leave and its exit must not run.
class DescartaSaida : public QObject {
public:
    explicit DescartaSaida(QWidget* alvo) : alvo_(alvo) { qApp->installEventFilter(this); }
    ~DescartaSaida() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return alvo_ && watched == alvo_ && event->type() == QEvent::FocusOut;
    }

private:
    QPointer<QWidget> alvo_;
};

// Keys that move the focus, close the form or edit by themselves; the form
// and the line edit deal with them, they are not typed into the number.
bool teclaDeNavegacao(const QKeyEvent& tecla)
{
    switch (tecla.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (tecla.modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return true; // accelerators of the form's buttons
    return tecla.text().isEmpty();
}

bool teclaDeAreaDeTransferencia(const QKeyEvent& tecla)
{
    return tecla.matches(QKeySequence::Copy) || tecla.matches(QKeySequence::Paste) || tecla.matches(QKeySequence::Cut);
}

bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    separador_ = localeNumeros().decimalPoint().at(0);
    setText(textoFixo(0));
}

QLocale TNumEdit::localeNumeros() const
{
    // A widget without a locale of its own reports the application's
    // default, which the module sets for dates; numbers follow the
    // workstation unless the screen chose otherwise.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_SetLocale))
            return locale();
    return QLocale::system();
}

double TNumEdit::valorDoTexto(const QString& texto, QChar separador)
{
    std::string mantido = "0";
    bool temSeparador = false;
    for (const QChar c : texto) {
        if (ehDigito(c))
            mantido += char(c.unicode());
        else if (c == separador && !temSeparador) {
            mantido += '.';
            temSeparador = true;
        }
    }
    double valor = 0;
    std::from_chars(mantido.data(), mantido.data() + mantido.size(), valor);
    if (texto.startsWith(QLatin1Char('-')) && mantido != "0")
        valor = -valor;
    return valor == 0 ? 0.0 : valor; // no "-0"
}

double TNumEdit::Value() const
{
    return valorDoTexto(text(), separador_);
}

QString TNumEdit::textoFixo(double value) const
{
    QLocale l = localeNumeros();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString numero = l.toString(std::abs(value), 'f', decimals_);
    // The sign the value rule reads back, whatever the locale's minus is;
    // a value that rounds to zero has none.
    const bool negativo = value < 0 && valorDoTexto(numero, separador_) != 0;
    return negativo ? QLatin1Char('-') + numero : numero;
}

QString TNumEdit::textoExibido(double value) const
{
    if (!showSeparator_)
        return textoFixo(value);
    QLocale l = localeNumeros();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString numero = l.toString(std::abs(value), 'f', decimals_);
    const bool negativo = value < 0 && valorDoTexto(numero, separador_) != 0;
    return negativo ? QLatin1Char('-') + numero : numero;
}

void TNumEdit::reescreve(double value)
{
    setText(textoFixo(value));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setValue(double value)
{
    reescreve(value);
}

void TNumEdit::setDecimals(int decimals)
{
    const double valor = Value();
    decimals_ = std::max(0, decimals);
    reescreve(valor);
}

void TNumEdit::setShowSeparator(bool show)
{
    showSeparator_ = show;
    update();
}

bool TNumEdit::foraDaFaixa(double value) const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return false;
    return value < minValue_ || value > maxValue_;
}

void TNumEdit::bipe()
{
    emit bipou();
    QApplication::beep();
}

// ---- typing

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly() || teclaDeNavegacao(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept(); // a typed key ends here, taken or refused
    const bool transferencia = teclaDeAreaDeTransferencia(*event);
    const bool retrocesso = event->key() == Qt::Key_Backspace;
    if (!transferencia && !retrocesso && (event->modifiers() & Qt::ControlModifier)) {
        bipe();
        return;
    }
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && event->text() != QLatin1String("-")) {
        bipe();
        return;
    }
    // Backspace and the clipboard edit as any line edit does, never capped.
    if (transferencia || retrocesso) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->text().size() != 1) {
        bipe();
        return;
    }
    QChar tecla = event->text().at(0);
    if (trataTecla(tecla))
        insert(QString(tecla));
}

bool TNumEdit::trataTecla(QChar& tecla)
{
    // Comma or point, whichever the keyboard or the keypad gives, is the
    // separator of the workstation.
    if (tecla == QLatin1Char(',') || tecla == QLatin1Char('.'))
        tecla = separador_;
    if (!ehDigito(tecla) && tecla != separador_ && tecla != QLatin1Char('-')) {
        bipe();
        return false;
    }
    const bool tudoSelecionado = hasSelectedText() && selectedText() == text();
    if (tecla == QLatin1Char('-')) {
        if (tudoSelecionado)
            return true;
        alternaSinal();
        return false;
    }
    if (tecla == separador_) {
        if (decimals_ == 0) {
            bipe();
            return false;
        }
        if (tudoSelecionado)
            return true;
        if (text().contains(separador_)) {
            setCursorPosition(text().indexOf(separador_) + 1);
            return false;
        }
        trataSeparador();
        return true;
    }
    return limitaDecimais();
}

void TNumEdit::alternaSinal()
{
    const double valor = Value();
    if (valor == 0)
        return;
    const int cursor = cursorPosition();
    const int inicio = selectionStart();
    const int tamanho = selectedText().size();
    const int deslocamento = valor > 0 ? 1 : -1;
    setText(valor > 0 ? QLatin1Char('-') + text() : text().mid(1));
    // The caret and the selection stay on the same digits.
    if (inicio >= 0) {
        const int novoInicio = std::max(0, inicio + deslocamento);
        if (cursor == inicio)
            setSelection(novoInicio + tamanho, -tamanho);
        else
            setSelection(novoInicio, tamanho);
    } else {
        setCursorPosition(std::max(0, cursor + deslocamento));
    }
}

void TNumEdit::trataSeparador()
{
    // Without a separator yet, the digits behind the caret become the
    // decimals: no more of them than the control keeps.
    const int posicao = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString resto = text().left(posicao + decimals_);
    if (resto != text()) {
        const int fimSelecao = hasSelectedText() ? selectionEnd() : posicao;
        setText(resto);
        if (fimSelecao > posicao && posicao < resto.size())
            setSelection(posicao, std::min(fimSelecao, int(resto.size())) - posicao);
        else
            setCursorPosition(posicao);
    }
}

bool TNumEdit::limitaDecimais()
{
    const int separador = text().indexOf(separador_);
    if (hasSelectedText() || separador < 0 || cursorPosition() <= separador)
        return true;
    if (text().size() - separador - 1 < decimals_)
        return true;
    const int cursor = cursorPosition();
    if (cursor >= text().size()) {
        bipe();
        return false;
    }
    setText(text().left(text().size() - 1));
    setCursorPosition(cursor);
    return true;
}

// ---- focus and mouse

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from a pop-up or another window is not entering; a
    // window opening with the focus here is.
    const bool volta = ausente_;
    ausente_ = false;
    if (retomando_ || volta)
        return;
    setText(textoFixo(Value()));
    selectAll();
    cliqueDeEntrada_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    cliqueDeEntrada_ = false;
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        ausente_ = true;
        return;
    }
    if (retomando_)
        return;
    // A form being closed or a control being hidden is left in any case.
    if (!isVisible() || !isEnabled() || !foraDaFaixa(Value())) {
        module::guardSlot([this] {
            if (onExit) {
                const auto handler = onExit; // the handler may replace itself
                handler(this);
            }
        });
        return;
    }
    module::guardSlot([this] {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            bipe();
    });
    if (!isVisible() || !isEnabled())
        return;
    retomando_ = true;
    {
        DescartaSaida descarta(QApplication::focusWidget());
        setFocus(Qt::OtherFocusReason);
    }
    retomando_ = false;
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (cliqueDeEntrada_)
        selectAll();
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (cliqueDeEntrada_)
        return;
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (cliqueDeEntrada_) {
        cliqueDeEntrada_ = false;
        selectAll();
    }
}

// ---- display

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame painel;
    initStyleOption(&painel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &painel, &p, this);
    // The margins QLineEdit keeps around its text, so the number does not
    // jump when the focus comes or goes.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &painel, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    p.setClipRect(area);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), Alignment());
    p.drawText(area, int(horizontal | Qt::AlignVCenter), textoExibido(Value()));
}

void TNumEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // The text was typed with the old separator.
        const double valor = Value();
        separador_ = localeNumeros().decimalPoint().at(0);
        reescreve(valor);
    }
    QLineEdit::changeEvent(event);
}

} // namespace korva::framework
