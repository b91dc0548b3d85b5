/*
 * Builds the root dialog with the module's window flags and registers the window with
 * lembraJanela. The toolbar widgets from criaBarraFerramentas are copied into public members. A
 * translated caption placeholder is refreshed whenever the language changes.
 */
#include "framework/C_Global_Form5.h"

#include "module/controles.h"
#include "module/dialogs.h"
#include "module/janelas.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent, korva::module::dialogWindowFlags())
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    korva::module::lembraJanela(this);
    const korva::framework::BarraFerramentas barra = korva::framework::criaBarraFerramentas(this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    clientArea_ = barra.clientArea;
    // Called from the constructor, this reaches only the base version, so the placeholder caption
    // is set before any descendant's code runs.
    retranslate();
}

void TF_Global_Form5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // Descendants add buttons after the base built the bar.
    korva::module::OrganizaBarraFerramentas(ToolBar1);
    QDialog::showEvent(event);
}

void TF_Global_Form5::retranslate()
{
    // The placeholder follows the language; a descendant's own caption stays.
    if (windowTitle().isEmpty() || windowTitle() == placeholder_) {
        // The new text is remembered so that the next language change can still recognise the
        // caption as the placeholder.
        placeholder_ = tr("<Inserir um Título>");
        setWindowTitle(placeholder_);
    }
}
