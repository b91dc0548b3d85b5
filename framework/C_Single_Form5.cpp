/*
 * Adds three things to the root dialog: an exit button with tag 0, a right-click menu whose Sair1
 * item answers Esc, and a key preview that turns Enter into a move to the next control. Showing
 * the dialog registers it as the current screen, and destroying it clears that.
 */
#include "framework/C_Single_Form5.h"

#include "framework/forms_keys.h"
#include "framework/forms_session.h"
#include "module/errors.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

using namespace korva::framework;
using korva::module::guardSlot;

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    B_Sair = criaBotao(ToolBar1, QStringLiteral("B_Sair"), 0);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Sair1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Sair1"), B_Sair, {QKeySequence(Qt::Key_Escape)});
    connect(B_Sair, &QToolButton::clicked, this, [this] { guardSlot([this] { B_SairClick(); }); });
    new PreviewTeclas(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
    // Run again here because the base constructor's call reached only the base texts.
    retranslate();
    // Virtual calls made from the constructor and destructor reach this class's versions, not a
    // descendant's.
    guardSlot([this] { FormCreate(); });
}

TF_Single_Form5::~TF_Single_Form5()
{
    guardSlot([this] { FormDestroy(); });
}

void TF_Single_Form5::retranslate()
{
    TF_Global_Form5::retranslate();
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow()
{
    registraTelaAtual(objectName());
}

void TF_Single_Form5::FormDestroy()
{
    limpaTelaAtual(objectName());
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent& key)
{
    return trataEnter(key, MantemEnter::GradeMemoOuVisao, [this] { focusNextChild(); });
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // Going through the button keeps Sair1 on the same path as a click, including any override of
    // B_SairClick.
    B_Sair->click();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    guardSlot([this] { FormShow(); });
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}
