#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAbstractButton;
class QAction;
class QFrame;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

// The toolbar, menu items and data grids every base form shares.
namespace korva::framework {

// The white panel at the top of a form: Panel_ToolBar (37 pixels) holding
// Panel_TopToolBar, ToolBar1 and Bevel_Panel. Put first in the form's
// layout; buttons go into ToolBar1.
struct BarraFerramentas {
    QFrame* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* clientArea = nullptr; // below the toolbar: where a screen puts its controls
};
// The white toolbar at the top of the form and the client area filling the
// rest, laid out on the form.
BarraFerramentas criaBarraFerramentas(QWidget* form);

// A speed button of ToolBar1, 70 by 26, its place given by "Tag".
QToolButton* criaBotao(QWidget* toolBar, const QString& nome, int tag);

// A menu item of the form's pop-up menu: its shortcuts work anywhere in the
// form, it clicks the button and follows the button's enabled state.
QAction* criaItemMenu(QMenu* menu, QWidget* form, const QString& nome, QAbstractButton* botao,
                      const QList<QKeySequence>& teclas);

// Not hidden on purpose (a child of a form not shown yet counts as visible).
bool visivel(const QWidget* controle);

// Data grids, known by class name so that forms and grids do not depend on
// each other; their read-only state is the grid's "readOnly" property.
bool ehGradeDados(const QObject* objeto);
bool gradeSomenteLeitura(const QObject* grade);
void setGradeSomenteLeitura(QObject* grade, bool somenteLeitura);

// Memos: multi-line text edits, which keep the Enter key.
bool ehMemo(const QObject* objeto);

} // namespace korva::framework
