/*
 * Builds the shared top of a form and the items of its pop-up menu with Qt widgets.
 * criaBarraFerramentas puts a white toolbar frame and a client area into a new vertical layout on
 * the form. criaBotao inserts buttons into the toolbar's horizontal layout, ahead of its trailing
 * stretch. criaItemMenu ties a menu action to a button: the action clicks the button and copies
 * its enabled state through an event filter. The remaining helpers judge widgets by explicit
 * hiding, by class name or by a property.
 */
#include "framework/forms_toolbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace korva::framework {

namespace {

// Keeps a menu item's enabled state equal to its button's, whoever changes
// the button (the form, a descendant, read-only mode).
class SegueBotao : public QObject {
public:
    // Parented to the item, so the filter is deleted together with the action.
    SegueBotao(QAction* item, QAbstractButton* botao) : QObject(item), item_(item), botao_(botao)
    {
        botao->installEventFilter(this);
        sincroniza();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == botao_ && event->type() == QEvent::EnabledChange)
            sincroniza();
        // Returning false lets the button handle the change as usual.
        return false;
    }

private:
    // isEnabledTo the window ignores the window's own state: disabling the whole form leaves the
    // item as it is, while disabling a panel between the window and the button disables the item.
    void sincroniza() { item_->setEnabled(botao_->isEnabledTo(botao_->window())); }

    QAction* item_;
    QAbstractButton* botao_;
};

} // namespace

BarraFerramentas criaBarraFerramentas(QWidget* form)
{
    BarraFerramentas b;
    b.Panel_ToolBar = new QFrame(form);
    b.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    b.Panel_ToolBar->setFixedHeight(37);
    // Without auto-fill the white Window colour of the palette would not be painted.
    b.Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = b.Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    b.Panel_ToolBar->setPalette(branco);

    b.Panel_TopToolBar = new QWidget(b.Panel_ToolBar);
    b.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    b.Panel_TopToolBar->setFixedHeight(5);
    b.ToolBar1 = new QWidget(b.Panel_ToolBar);
    b.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* botoes = new QHBoxLayout(b.ToolBar1);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->setSpacing(0);
    // This stretch stays the last item of the layout, and criaBotao relies on that.
    botoes->addStretch(1);
    b.Bevel_Panel = new QFrame(b.Panel_ToolBar);
    b.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    b.Bevel_Panel->setFrameShape(QFrame::HLine);
    b.Bevel_Panel->setFrameShadow(QFrame::Sunken);

    auto* painel = new QVBoxLayout(b.Panel_ToolBar);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->setSpacing(0);
    painel->addWidget(b.Panel_TopToolBar);
    // The 37 fixed pixels go first to the 5-pixel top strip and the bevel line; ToolBar1 takes
    // what is left.
    painel->addWidget(b.ToolBar1, 1);
    painel->addWidget(b.Bevel_Panel);

    b.clientArea = new QWidget(form);
    b.clientArea->setObjectName(QStringLiteral("clientArea"));
    // The form must not have a layout yet, since Qt does not replace an existing one.
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(b.Panel_ToolBar);
    // Stretch factor 1 makes the client area take all the height below the fixed toolbar.
    layout->addWidget(b.clientArea, 1);
    return b;
}

QToolButton* criaBotao(QWidget* toolBar, const QString& nome, int tag)
{
    auto* botao = new QToolButton(toolBar);
    botao->setObjectName(nome);
    // Seventy pixels fit the standard captions; longer ones ("N&ova OP Mãe")
    // widen their own button instead of being cut.
    botao->setFixedHeight(26);
    botao->setMinimumWidth(70);
    botao->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setProperty("Tag", tag);
    // Before the stretch, so the buttons stay at the left.
    auto* layout = static_cast<QBoxLayout*>(toolBar->layout());
    layout->insertWidget(layout->count() - 1, botao);
    return botao;
}

QAction* criaItemMenu(QMenu* menu, QWidget* form, const QString& nome, QAbstractButton* botao,
                      const QList<QKeySequence>& teclas)
{
    auto* item = new QAction(menu);
    item->setObjectName(nome);
    item->setShortcuts(teclas);
    // Window context, together with adding the action to the form, makes the shortcut fire
    // anywhere in the form's window while the menu is closed.
    item->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(item);
    form->addAction(item);
    // With the button as context object, the connection goes away when the button is destroyed.
    QObject::connect(item, &QAction::triggered, botao, [botao] { botao->click(); });
    new SegueBotao(item, botao);
    return item;
}

bool visivel(const QWidget* controle)
{
    // isHidden alone is also true for children of a form not yet shown; the ExplicitShowHide
    // attribute sets a hide() call apart from that case.
    return !(controle->isHidden() && controle->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

bool ehGradeDados(const QObject* objeto)
{
    // A null object is not a grid; the names must match the full, namespaced class names.
    return objeto && (objeto->inherits("korva::framework::DBGrid") || objeto->inherits("korva::framework::DBGroupedGrid"));
}

bool gradeSomenteLeitura(const QObject* grade)
{
    return grade->property("readOnly").toBool();
}

void setGradeSomenteLeitura(QObject* grade, bool somenteLeitura)
{
    grade->setProperty("readOnly", somenteLeitura);
}

bool ehMemo(const QObject* objeto)
{
    return qobject_cast<const QTextEdit*>(objeto) || qobject_cast<const QPlainTextEdit*>(objeto);
}

} // namespace korva::framework
