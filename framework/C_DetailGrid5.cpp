/*
 * Hosts a modal dialog that edits one record of a dataset the caller passes in (MainTable).
 * NovoRegistro, AlteraRegistro, ExcluiRegistro and ConsultaRegistro bind that dataset, put it in
 * the needed state and run the dialog modally. The toolbar buttons and the first popup menu save
 * and append, save and close, or just close. Every close passes through done and FormClose, which
 * may ask whether to save pending changes. When the user lacks update permission, the first
 * activation disables the controls and saves their states, and the next NovoRegistro restores
 * them.
 */
#include "framework/C_DetailGrid5.h"

#include "db/dberror.h"
#include "db/transaction.h"
#include "framework/dataaware.h"
#include "framework/forms_keys.h"
#include "framework/forms_session.h"
#include "framework/forms_sort.h"
#include "framework/forms_toolbar.h"
#include "module/controles.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/janelas.h"
#include "module/rotinas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using korva::db::DatasetState;
using korva::module::Dialogs;
using korva::module::guardSlot;

namespace {

// False for a null dataset, so callers need no separate null check.
bool editando(const korva::db::Dataset* ds)
{
    return ds && (ds->state() == DatasetState::Edit || ds->state() == DatasetState::Insert);
}

// Runs its action when the scope ends, however it ends.
template <class F>
struct AoSair {
    F acao;
    ~AoSair() { acao(); }
};
template <class F>
AoSair(F) -> AoSair<F>;

constexpr char textoExcluir[] = "Deseja excluir registro?";
constexpr char textoAlterados[] = "Dados alterados. Deseja gravar o registro?";

} // namespace

// FormCreate runs last, so the buttons and menus it may touch already exist. PreviewTeclas hands
// key presses to FormKeyPress first.
TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : QDialog(parent, korva::module::dialogWindowFlags())
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    korva::module::lembraJanela(this);
    criaBotoes();
    criaMenus();
    new PreviewTeclas(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
    retranslate();
    guardSlot([this] { FormCreate(); });
}

void TF_DetailGrid5::criaBotoes()
{
    const BarraFerramentas barra = criaBarraFerramentas(this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    clientArea_ = barra.clientArea;

    B_Novo = criaBotao(ToolBar1, QStringLiteral("B_Novo"), 0);
    B_Grava = criaBotao(ToolBar1, QStringLiteral("B_Grava"), 1);
    B_Sair = criaBotao(ToolBar1, QStringLiteral("B_Sair"), 2);
    ligaBotao(B_Novo, &TF_DetailGrid5::B_NovoClick);
    ligaBotao(B_Grava, &TF_DetailGrid5::B_GravaClick);
    ligaBotao(B_Sair, &TF_DetailGrid5::B_SairClick);
}

// Insert appears in both menus. Escape on Sair1 closes the form through the usual close path.
void TF_DetailGrid5::criaMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Novo1"), B_Novo, {QKeySequence(Qt::Key_Insert)});
    Grava1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Grava1"), B_Grava, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    Sair1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Sair1"), B_Sair, {QKeySequence(Qt::Key_Escape)});

    // Its keys are the grid's only while a grid bound to it has the focus.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [this](const QString& nome, const QList<QKeySequence>& teclas) {
        auto* a = new QAction(PopupMenu2);
        a->setObjectName(nome);
        a->setShortcuts(teclas);
        PopupMenu2->addAction(a);
        return a;
    };
    Adiciona1 = item(QStringLiteral("Adiciona1"), {QKeySequence(Qt::Key_Insert)});
    Modifica1 = item(QStringLiteral("Modifica1"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Exclui1 = item(QStringLiteral("Exclui1"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
}

void TF_DetailGrid5::ligaBotao(QToolButton* botao, void (TF_DetailGrid5::*handler)())
{
    connect(botao, &QToolButton::clicked, this, [this, handler] { guardSlot([this, handler] { (this->*handler)(); }); });
}

// The menu items copy their buttons' text, accelerators included. The title is replaced only while
// it is empty or still the last placeholder, so a language change keeps a title set by a
// descendant.
void TF_DetailGrid5::retranslate()
{
    B_Novo->setText(tr("&Novo"));
    B_Novo->setToolTip(tr("Gravar e inserir um registro"));
    B_Grava->setText(tr("&Grava"));
    B_Grava->setToolTip(tr("Gravar e fechar a tela"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    Novo1->setText(B_Novo->text());
    Grava1->setText(B_Grava->text());
    Sair1->setText(B_Sair->text());
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
    if (windowTitle().isEmpty() || windowTitle() == placeholder_) {
        placeholder_ = tr("<Inserir um Título>");
        setWindowTitle(placeholder_);
    }
}

// Without a connection of the form's own, it uses MainTable's. That is why tomaMainTable sets
// MainTable before reading permissions.
korva::db::Connection& TF_DetailGrid5::connection() const
{
    if (!connection_ && MainTable && MainTable->connection())
        return *MainTable->connection();
    return conexaoDoFormulario(connection_);
}

void TF_DetailGrid5::associaMenuGrade(QAbstractItemView* grade)
{
    korva::framework::associaMenuGrade(grade, PopupMenu2);
}

// ---- the four entry points

void TF_DetailGrid5::tomaMainTable(korva::db::Dataset& MTable)
{
    MainTable = &MTable;
    const Permissoes p = LePermissoes(connection());
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TF_DetailGrid5::exibeModal()
{
    // Runs after the dialog closes, however it closed.
    Dialogs::current().execModal(*this);
    // A record the form left half-edited is not kept.
    if (editando(MainTable))
        MainTable->cancel();
}

// Undoes any read-only mode an earlier AlteraRegistro left before appending the new record.
void TF_DetailGrid5::NovoRegistro(korva::db::Dataset& MTable)
{
    tomaMainTable(MTable);
    restauraObjetos();
    Novo();
    exibeModal();
}

// Takes OnShow back from read-only mode. With NO_Update set, the next activation switches the form
// to read-only.
void TF_DetailGrid5::AlteraRegistro(korva::db::Dataset& MTable)
{
    tomaMainTable(MTable);
    if (!OnShow && savedOnShow_)
        OnShow = savedOnShow_;
    SaveObjectsNow = NO_Update;
    Altera();
    exibeModal();
}

// With ask false, the caller's answer decides; only Yes goes on. On failure, pending updates are
// cancelled and the error is rethrown.
void TF_DetailGrid5::ExcluiRegistro(korva::db::Dataset& MTable, bool ask, int answer)
{
    if (ask)
        answer = Dialogs::current().messageDlg(QString::fromUtf8(textoExcluir), korva::module::MsgType::Confirmation,
                                               korva::module::Yes | korva::module::No);
    if (answer != korva::module::Yes)
        return;
    MainTable = &MTable;
    try {
        korva::db::deleteRecord(*MainTable, [this](bool deleting) {
            if (OnCommit)
                OnCommit(deleting);
        });
    } catch (...) {
        Cancela();
        throw;
    }
}

// Rereads no permissions. The four states come back when the modal run ends, even if it throws.
void TF_DetailGrid5::ConsultaRegistro(korva::db::Dataset& MTable)
{
    MainTable = &MTable;
    // The menu items follow their buttons, so all four are read first.
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    AoSair restaura{[&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    }};
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    Dialogs::current().execModal(*this);
}

// ---- record operations

void TF_DetailGrid5::Novo()
{
    MainTable->append();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

// OnCommit receives the flag saveRecord passes to it.
void TF_DetailGrid5::Grava()
{
    korva::db::saveRecord(*MainTable, [this](bool deleting) {
        if (OnCommit)
            OnCommit(deleting);
    });
}

// Discards the dataset's cached changes before telling OnCancel.
void TF_DetailGrid5::Cancela()
{
    MainTable->cancelUpdates();
    if (OnCancel)
        OnCancel();
}

// Runs the focused data-aware edit's exit handler as leaving the field would: pending text is
// committed first, so the handler sees it.
void TF_DetailGrid5::ExecutaOnExit()
{
    DataAwareEdit* edit = focusWidget() ? asDataAwareEdit(focusWidget()) : nullptr;
    if (!edit)
        return;
    // The focus may sit in a part of the edit; the edit is the sender.
    QPointer<QWidget> ativo = edit->widget();
    // The handler is detached while it runs, so it cannot run again in the meantime. QPointer lets
    // the restore step skip an edit the handler destroyed.
    std::function<void(QWidget*)> handler = std::exchange(edit->onExit, nullptr);
    // Whatever the handler does, the edit gets it back, and the focus too.
    AoSair reata{[&] {
        if (!ativo)
            return;
        edit->onExit = std::move(handler);
        if (ativo->isEnabled() && ativo->isVisible() && ativo->focusPolicy() != Qt::NoFocus)
            ativo->setFocus();
    }};
    edit->commitPending();
    ativo->clearFocus();
    if (handler)
        handler(ativo);
}

void TF_DetailGrid5::CliqueTitulo(korva::db::Dataset& dataset, const QString& fieldName)
{
    ordenaPorCampo(dataset, fieldName, QString(), true);
}

// Each click flips the order: a column that was ascending is sorted DESC.
void TF_DetailGrid5::CliqueTituloCxGrid(korva::db::Dataset& dataset, const QString& fieldName, bool wasAscending)
{
    ordenaPorCampo(dataset, fieldName, wasAscending ? QStringLiteral("DESC") : QStringLiteral("ASC"), true);
}

// ---- buttons

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

// Errors other than these two propagate with the record still in edit and the form open.
void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    try {
        Grava();
    } catch (const korva::db::StaleRecord&) {
        // Saving again cannot succeed: the record is dropped and the screen
        // closes, so the caller's list shows what the database holds now.
        abandona();
        throw;
    } catch (const korva::db::ConnectionLost&) {
        abandona();
        throw;
    }
    close();
}

// fechandoSemPerguntar_ makes FormClose allow the close without the save question; it is cleared
// once close returns.
void TF_DetailGrid5::abandona()
{
    Cancela();
    if (editando(MainTable))
        MainTable->cancel();
    fechandoSemPerguntar_ = true;
    close();
    fechandoSemPerguntar_ = false;
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

// ---- form events

void TF_DetailGrid5::FormCreate()
{
    // By default OnShow focuses the first tab field.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    OnShow = [this] { FormShow(); };
    FirstTabField = focusWidget();
}

void TF_DetailGrid5::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()
        && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

// Runs on every activation, but modoSomenteLeitura clears SaveObjectsNow, so read-only mode is
// applied once per opening.
void TF_DetailGrid5::FormActivate()
{
    if (SaveObjectsNow)
        modoSomenteLeitura();
}

// Entry zero of SavedObjects only marks OnShow, which is kept in savedOnShow_; the widget states
// follow it. B_Sair and Sair1 stay enabled so the form can still be closed.
void TF_DetailGrid5::modoSomenteLeitura()
{
    // A second read-only opening before any NovoRegistro must not save the
    // states the first one left disabled.
    if (!SavedObjects.empty()) {
        restauraSalvos({SavedObjects.begin() + 1, SavedObjects.end()});
        OnShow = savedOnShow_;
    }
    savedOnShow_ = std::exchange(OnShow, nullptr);
    SavedObjects = {{this, QStringLiteral("OnShow"), true}};
    for (SavedObject& s : desativaParaLeitura(this, {QStringLiteral("B_Sair"), QStringLiteral("Sair1")}))
        SavedObjects.push_back(std::move(s));
    SaveObjectsNow = false;
}

// Restores everything modoSomenteLeitura saved and leaves nothing pending for the next activation.
void TF_DetailGrid5::restauraObjetos()
{
    if (!SavedObjects.empty()) {
        OnShow = savedOnShow_;
        restauraSalvos({SavedObjects.begin() + 1, SavedObjects.end()});
    }
    SavedObjects.clear();
    SaveObjectsNow = false;
}

// Returns whether the close may go on. It asks only for a dataset with cached updates that holds
// pending or altered data. Cancel returns false. A failing save other than ConnectionLost
// propagates to done.
bool TF_DetailGrid5::FormClose()
{
    if (!MainTable || NO_Update || fechandoSemPerguntar_)
        return true;
    if (editando(MainTable))
        ExecutaOnExit();
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || korva::module::RegistroAlterado(MainTable)))
        return true;
    const int resposta = Dialogs::current().messageDlg(
        QString::fromUtf8(textoAlterados), korva::module::MsgType::Confirmation,
        korva::module::Yes | korva::module::No | korva::module::Cancel);
    if (resposta == korva::module::Yes) {
        try {
            Grava();
        } catch (const korva::db::ConnectionLost& perdida) {
            // Nothing can be written any more; asking again would only loop.
            Cancela();
            korva::module::reportError(perdida);
            return true;
        }
    } else if (resposta == korva::module::No)
        Cancela();
    return resposta == korva::module::Yes || resposta == korva::module::No;
}

// Every accept or reject reaches this point.
void TF_DetailGrid5::done(int result)
{
    // A failed save in the question keeps the form open, as Cancel does.
    bool fecha = false;
    guardSlot([&] { fecha = FormClose(); });
    if (fecha)
        QDialog::done(result);
}

bool TF_DetailGrid5::FormKeyPress(QKeyEvent& key)
{
    // Enter moves to the next control, with the GradeOuMemo rule deciding where Enter is kept.
    return trataEnter(key, MantemEnter::GradeOuMemo, [this] { focusNextChild(); });
}

void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    // The toolbar is arranged before the dialog first appears.
    korva::module::OrganizaBarraFerramentas(ToolBar1);
    QDialog::showEvent(event);
    if (!FirstTabField) {
        // Descendants build their controls after FormCreate looked for one.
        QWidget* w = nextInFocusChain();
        // Walks the focus chain for the first enabled, visible widget that takes tab focus.
        // Reaching the dialog again means there is none.
        while (w != this && !(w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisible()))
            w = w->nextInFocusChain();
        if (w != this)
            FirstTabField = w;
    }
    guardSlot([this] {
        if (OnShow)
            OnShow();
        // Activation comes from the window system, later; read-only mode
        // must be in place before the user sees the form.
        FormActivate();
    });
}

void TF_DetailGrid5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guardSlot([this] { FormActivate(); });
    QDialog::changeEvent(event);
}

void TF_DetailGrid5::contextMenuEvent(QContextMenuEvent* event)
{
    // Any right click the children leave unhandled shows the toolbar's menu.
    PopupMenu1->popup(event->globalPos());
}
