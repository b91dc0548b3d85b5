#include "module/janelas.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace korva::module {

QSettings ajustes()
{
    return QSettings(QStringLiteral("Korva"), QStringLiteral("ProgramacaoProducao"));
}

namespace {

// Where the windows' places are kept: one entry per window name.
QString chaveJanela(const QWidget* janela)
{
    return QStringLiteral("Janelas/") + janela->objectName();
}

QRect areaLivre(const QWidget* janela)
{
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

class EstiloFocoVisivel : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && comFoco(widget))
            anel(option, painter, option->rect.adjusted(1, 1, -1, -1));
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_ShapedFrame && comFoco(widget))
            anel(option, painter, option->rect);
    }

private:
    static bool comFoco(const QWidget* widget) { return widget && widget->hasFocus() && widget->isEnabled(); }
    static void anel(const QStyleOption* option, QPainter* painter, const QRect& onde)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 1));
        painter->drawRect(onde.adjusted(0, 0, -1, -1));
        painter->drawRect(onde.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

// Restores the place at the first showing of each window and keeps it at
// each hiding. The event reaches it before the window's own show handler,
// so what a screen sets while showing (a height by the kind of record)
// still applies over the restored size.
class LembraJanela : public QObject {
public:
    explicit LembraJanela(QWidget* janela) : QObject(janela), janela_(janela) {}

    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (obj != janela_)
            return false;
        if (event->type() == QEvent::Show) {
            // After the screen's own show handler and the layout it starts.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    ordenaTabulacao(janela_);
                    focoVisivel(janela_);
                },
                Qt::QueuedConnection);
            if (!restaurada_) {
                restaurada_ = true;
                const QByteArray guardada = ajustes().value(chaveJanela(janela_)).toByteArray();
                if (guardada.isEmpty() || !janela_->restoreGeometry(guardada))
                    janela_->resize(cabeNaTela(janela_, janela_->size()));
            }
        } else if (event->type() == QEvent::Hide && restaurada_ && !janela_->isMinimized()) {
            ajustes().setValue(chaveJanela(janela_), janela_->saveGeometry());
        }
        return false;
    }

private:
    QWidget* janela_;
    bool restaurada_ = false;
};

// Widgets that take the keyboard as one piece: their inner parts are not
// stops of their own.
bool campoInteiro(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w);
}

// The children in reading order: sorted by top, those whose tops lie within
// half a row of the row's first make one row, each row left to right.
QList<QWidget*> emOrdemDeLeitura(QList<QWidget*> filhos)
{
    std::stable_sort(filhos.begin(), filhos.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> ordem;
    for (qsizetype i = 0; i < filhos.size();) {
        const QWidget* primeiro = filhos[i];
        const int limite = primeiro->y() + std::max(primeiro->height() / 2, 1);
        qsizetype fim = i + 1;
        while (fim < filhos.size() && filhos[fim]->y() < limite)
            ++fim;
        QList<QWidget*> linha = filhos.mid(i, fim - i);
        std::stable_sort(linha.begin(), linha.end(),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        ordem += linha;
        i = fim;
    }
    return ordem;
}

void coleta(QWidget* pai, QList<QWidget*>& ordem)
{
    if (auto* abas = qobject_cast<QTabWidget*>(pai)) {
        ordem << abas->tabBar();
        for (int i = 0; i < abas->count(); ++i)
            coleta(abas->widget(i), ordem);
        return;
    }
    // A stack's pages lie on one another: they go in their own order.
    QList<QWidget*> filhos;
    if (auto* pilha = qobject_cast<QStackedWidget*>(pai)) {
        for (int i = 0; i < pilha->count(); ++i)
            filhos << pilha->widget(i);
    } else {
        for (QWidget* f : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!f->isWindow())
                filhos << f;
    }
    for (QWidget* f : emOrdemDeLeitura(filhos)) {
        if (f->focusPolicy() & Qt::TabFocus)
            ordem << f;
        if (!campoInteiro(f))
            coleta(f, ordem);
    }
}

} // namespace

QList<QWidget*> ordemVisual(QWidget* janela)
{
    QList<QWidget*> ordem;
    coleta(janela, ordem);
    return ordem;
}

void ordenaTabulacao(QWidget* janela)
{
    const QList<QWidget*> ordem = ordemVisual(janela);
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

QSize cabeNaTela(const QWidget* janela, QSize tamanho)
{
    const QRect livre = areaLivre(janela);
    if (livre.isEmpty())
        return tamanho;
    return tamanho.boundedTo(livre.size() - MargemMoldura);
}

void focoVisivel(QWidget* janela)
{
    // One layer for all windows, over whatever style the application has.
    // It goes with this library, not with the application: a host may
    // unload the module and go on (its controls then fall back to the
    // application's style).
    static const std::unique_ptr<EstiloFocoVisivel> estilo = std::make_unique<EstiloFocoVisivel>();
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (w->window() != janela || w->style() == estilo.get() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w))
            w->setStyle(estilo.get());
    }
}

void lembraJanela(QWidget* janela)
{
    janela->installEventFilter(new LembraJanela(janela));
}

} // namespace korva::module
