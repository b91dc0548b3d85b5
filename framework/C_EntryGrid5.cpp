/*
 * Runs a list screen over MainTable. The constructor sets up two datasets that hold their changes
 * in a cache, builds the toolbar and its menu, and sends every signal through guardSlot. Each
 * showing arranges the toolbar, opens the criteria dataset and then MainTable, reads the
 * permissions and enables the buttons. The filter dialog works on a copy of the criteria, and the
 * copy comes back only when the dialog applies it. Closing the form, by accept or reject, closes
 * the criteria dataset, and the next showing reopens it empty.
 */
#include "framework/C_EntryGrid5.h"

#include "framework/C_FiltroGlobal2.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Preview.h"
#include "framework/dataaware.h"
#include "framework/forms_keys.h"
#include "framework/forms_session.h"
#include "framework/forms_sort.h"
#include "framework/forms_toolbar.h"
#include "framework/gridmodel.h"
#include "module/controles.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/janelas.h"
#include "module/rotinas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using korva::module::guardSlot;

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent)
    : QDialog(parent), MainTable(nullptr, QStringLiteral("MainTable")),
      Q_Criterio_Filtro2(nullptr, QStringLiteral("Q_Criterio_Filtro2"))
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    korva::module::lembraJanela(this);
    // MainTable keeps its edits in a cache, and UPD_MainTable supplies the statements that write
    // them.
    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    DS_MainTable = new DataSource(&MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    // The user's criteria never reach the database: the statements only comment.
    Q_Criterio_Filtro2.setSql(QStringLiteral(
        "select cast(null as varchar(2)) conector, cast(null as varchar(30)) campo,"
        " cast(null as varchar(15)) operador, cast(null as varchar(40)) valor1,"
        " cast(null as varchar(40)) valor2 where 1 = 0"));
    Upd_Criterio = {QStringLiteral("/* alteração local */"), QStringLiteral("/* inclusão local */"),
                    QStringLiteral("/* exclusão local */")};
    Q_Criterio_Filtro2.setCachedUpdates(true);
    Q_Criterio_Filtro2.setUpdateObject(&Upd_Criterio);
    criaBotoes();
    // The buttons follow the list: a reset, a change of state or a removed row recomputes them.
    for (auto sinal : {&korva::db::Dataset::dataReset, &korva::db::Dataset::stateChanged})
        connect(&MainTable, sinal, this, [this] { guardSlot([this] { Ativa_Desativa_Botoes(); }); });
    connect(&MainTable, &korva::db::Dataset::rowRemoved, this,
            [this] { guardSlot([this] { Ativa_Desativa_Botoes(); }); });
    // FormKeyPress receives the form's keys through PreviewTeclas.
    new PreviewTeclas(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
    // Runs only after criaBotoes, because it sets the buttons' texts and calls mostraFiltro, which
    // reads B_Filtro and B_LimpaFiltro; any earlier and those pointers would not be set yet.
    retranslate();
    // Runs last, when every button, menu and dataset already exists.
    guardSlot([this] { FormCreate(); });
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // FormDestroy: the list's rows go with the screen.
    MainTable.close();
}

void TF_EntryGrid5::criaBotoes()
{
    const BarraFerramentas barra = criaBarraFerramentas(this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    clientArea_ = barra.clientArea;

    B_Novo = criaBotao(ToolBar1, QStringLiteral("B_Novo"), 0);
    B_Altera = criaBotao(ToolBar1, QStringLiteral("B_Altera"), 1);
    B_Exclui = criaBotao(ToolBar1, QStringLiteral("B_Exclui"), 2);
    B_Localiza = criaBotao(ToolBar1, QStringLiteral("B_Localiza"), 3);
    B_Pesquisa_Principal = criaBotao(ToolBar1, QStringLiteral("B_Pesquisa_Principal"), 4);
    // Hidden from the start; retranslate still gives it its texts.
    B_Pesquisa_Principal->hide();
    B_Filtro = criaBotao(ToolBar1, QStringLiteral("B_Filtro"), 5);
    // Takes the same toolbar position as B_Filtro. mostraFiltro shows it only while criteria are
    // applied.
    B_LimpaFiltro = criaBotao(ToolBar1, QStringLiteral("B_LimpaFiltro"), 5);
    B_LimpaFiltro->hide();
    B_Print = criaBotao(ToolBar1, QStringLiteral("B_Print"), 6);
    B_Sair = criaBotao(ToolBar1, QStringLiteral("B_Sair"), 7);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Novo1"), B_Novo, {QKeySequence(Qt::Key_Insert)});
    // Alt with either Enter key: Return on the main keyboard, Enter on the keypad.
    Altera1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Altera1"), B_Altera,
                           {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    Exclui1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Exclui1"), B_Exclui,
                           {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    Filtro1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Filtro1"), B_Filtro, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    Imprime1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Imprime1"), B_Print, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    Sair1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Sair1"), B_Sair, {QKeySequence(Qt::ALT | Qt::Key_F4)});

    ligaBotao(B_Novo, &TF_EntryGrid5::B_NovoClick);
    ligaBotao(B_Altera, &TF_EntryGrid5::B_AlteraClick);
    ligaBotao(B_Exclui, &TF_EntryGrid5::B_ExcluiClick);
    ligaBotao(B_Localiza, &TF_EntryGrid5::B_LocalizaClick);
    ligaBotao(B_Filtro, &TF_EntryGrid5::B_FiltroClick);
    // Connected apart because limpaFiltro takes a bool and does not fit ligaBotao's handler type;
    // a click uses the default, so the list reopens.
    connect(B_LimpaFiltro, &QToolButton::clicked, this, [this] { guardSlot([this] { limpaFiltro(); }); });
    ligaBotao(B_Print, &TF_EntryGrid5::B_PrintClick);
    ligaBotao(B_Sair, &TF_EntryGrid5::B_SairClick);
}

void TF_EntryGrid5::ligaBotao(QToolButton* botao, void (TF_EntryGrid5::*handler)())
{
    // A call through a member pointer to a virtual slot still reaches the descendant's override.
    connect(botao, &QToolButton::clicked, this, [this, handler] { guardSlot([this, handler] { (this->*handler)(); }); });
}

void TF_EntryGrid5::retranslate()
{
    const struct {
        QToolButton* botao;
        QAction* item;
        QString texto, dica;
    } textos[] = {
        {B_Novo, Novo1, tr("&Novo"), tr("Cria um novo registro")},
        {B_Altera, Altera1, tr("&Altera"), tr("Altera o registro corrente")},
        {B_Exclui, Exclui1, tr("&Exclui"), tr("Exclui o registro corrente")},
        {B_Localiza, nullptr, tr("&Localiza"), tr("Localiza um registro")},
        {B_Pesquisa_Principal, nullptr, tr("&Pesquisa"), tr("Localiza um registro")},
        {B_Filtro, Filtro1, tr("&Filtro"), tr("Filtra os dados")},
        {B_LimpaFiltro, nullptr, tr("Limpar Filtro"), tr("Mostra todos os registros, sem o filtro")},
        {B_Print, Imprime1, tr("&Imprime"), tr("Imprime relatório de conferência")},
        {B_Sair, Sair1, tr("&Sair"), tr("Fechar a janela")},
    };
    for (const auto& t : textos) {
        t.botao->setText(t.texto);
        t.botao->setToolTip(t.dica);
        if (t.item)
            t.item->setText(t.texto);
    }
    // Must come after the loop, which sets B_Filtro back to plain "&Filtro"; mostraFiltro then
    // restores the criteria count.
    mostraFiltro();
    // A descendant's own title survives a language change. Only an empty title, or the placeholder
    // set last time, is replaced by the placeholder in the new language.
    if (windowTitle().isEmpty() || windowTitle() == placeholder_) {
        placeholder_ = tr("<Inserir um Título>");
        setWindowTitle(placeholder_);
    }
}

QString TF_EntryGrid5::TituloListagem() const
{
    // A caption "Clientes" gives "Listagem Clientes".
    return tr("Listagem ") + windowTitle();
}

void TF_EntryGrid5::setConnection(korva::db::Connection* connection)
{
    connection_ = connection;
    // Both datasets run on the chosen connection, so criteria and list stay on one database.
    MainTable.setConnection(connection);
    Q_Criterio_Filtro2.setConnection(connection);
}

korva::db::Connection& TF_EntryGrid5::connection() const
{
    return conexaoDoFormulario(connection_);
}

void TF_EntryGrid5::FormCreate()
{
    // From the first list screen on, the audit log may be written.
    korva::module::RegistraTelaLista();
}

void TF_EntryGrid5::FormShow()
{
    registraTelaAtual(objectName());
    // A dataset that already has a connection keeps it; only missing ones take the form's.
    if (!Q_Criterio_Filtro2.connection())
        Q_Criterio_Filtro2.setConnection(&connection());
    if (!MainTable.connection())
        MainTable.setConnection(&connection());
    // Opened before MainTable so that filtroAtivo and mostraFiltro can read it.
    Q_Criterio_Filtro2.open();
    QCoreApplication::processEvents();
    // Read again at each showing, so any NO_* value a descendant set earlier is overwritten.
    const Permissoes p = LePermissoes(connection());
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
    MainTable.open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    // Requires an open list with at least one row; a closed or empty list disables Altera, Exclui
    // and Print.
    const bool temRegistro = MainTable.active() && !MainTable.isEmpty();
    // A hidden button keeps its state untouched.
    if (visivel(B_Altera))
        B_Altera->setEnabled(temRegistro);
    if (visivel(B_Exclui))
        B_Exclui->setEnabled(temRegistro && !NO_Delete);
    if (visivel(B_Print))
        B_Print->setEnabled(temRegistro);
}

void TF_EntryGrid5::B_LocalizaClick()
{
    // A pending edit reaches its field before anything is searched.
    if (QWidget* ativo = focusWidget()) {
        if (DataAwareEdit* edit = asDataAwareEdit(ativo))
            edit->commitPending();
        ativo->clearFocus();
    }
}

namespace {

// The criteria rows of one dataset into another, emptied first, field by
// field by position.
void copiaCriterios(korva::db::Dataset& origem, korva::db::Dataset& destino)
{
    destino.close();
    destino.open();
    // An inactive source leaves the destination open but without rows.
    if (!origem.active())
        return;
    origem.checkBrowseMode();
    for (int linha = 0; linha < origem.recordCount(); ++linha) {
        destino.append();
        // Fields are matched by position up to the smaller count. With 5 source fields and 4
        // destination fields, only the first 4 are copied.
        for (int campo = 0; campo < std::min(origem.fieldCount(), destino.fieldCount()); ++campo)
            destino.field(campo).setValue(origem.value(linha, campo));
        destino.post();
    }
}

} // namespace

void TF_EntryGrid5::B_FiltroClick()
{
    auto dialogo = std::make_unique<TF_FiltroGlobal2>(connection(), this);
    // F_FiltroGlobal2 is a QPointer, so it goes null when the unique_ptr deletes the dialog on
    // return.
    F_FiltroGlobal2 = dialogo.get();
    copiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
    // The columns by the captions the user sees in the grid.
    if (const QAbstractItemView* grade = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV)
        if (const QAbstractItemModel* modelo = grade->model())
            for (int c = 0; c < modelo->columnCount(); ++c) {
                const QString campo = modelo->headerData(c, Qt::Horizontal, korva::framework::FieldNameRole).toString();
                const QString legenda = modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                // Columns without a field name or with a blank caption are left out.
                if (!campo.isEmpty() && !legenda.trimmed().isEmpty())
                    dialogo->Legendas.insert(campo, legenda);
            }
    // The filter button is refreshed on every way out of this method, including an exception from
    // Filtro.
    const auto mostra = qScopeGuard([this] { mostraFiltro(); });
    dialogo->Filtro(MainTable);
    // Criteria refused by a check are kept for the next try, as typed; a
    // cancelled dialog leaves the filter as it was.
    if (dialogo->OK || dialogo->result() == QDialog::Accepted)
        copiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
}

bool TF_EntryGrid5::filtroAtivo()
{
    // Needs all three conditions. Criteria rows with MainTable's filter removed count as no
    // filter.
    return Q_Criterio_Filtro2.active() && !Q_Criterio_Filtro2.isEmpty() && korva::framework::temFiltro(MainTable);
}

void TF_EntryGrid5::limpaFiltro(bool reabre)
{
    // An inactive criteria dataset stays closed; an active one is emptied by reopening.
    if (Q_Criterio_Filtro2.active()) {
        Q_Criterio_Filtro2.close();
        Q_Criterio_Filtro2.open();
    }
    // The state before retiraFiltro is kept, so a list that was closed is never opened here.
    const bool aberta = MainTable.active();
    korva::framework::retiraFiltro(MainTable);
    if (reabre && aberta)
        MainTable.open();
    mostraFiltro();
}

void TF_EntryGrid5::mostraFiltro()
{
    // With 3 criteria the button reads "&Filtro (3)" in bold and the clear button appears; with
    // none it goes back to plain "&Filtro".
    const int criterios = filtroAtivo() ? Q_Criterio_Filtro2.recordCount() : 0;
    B_Filtro->setText(criterios ? tr("&Filtro (%1)").arg(criterios) : tr("&Filtro"));
    QFont fonte = B_Filtro->font();
    fonte.setBold(criterios > 0);
    B_Filtro->setFont(fonte);
    // If a descendant hid B_Filtro, the clear button stays hidden as well.
    B_LimpaFiltro->setVisible(criterios > 0 && !B_Filtro->isHidden());
}

void TF_EntryGrid5::B_PrintClick()
{
    const auto [grade, tipo] = Grid          ? std::pair{Grid, TF_Listagem5::Grade::Dados}
                               : cxGridTV    ? std::pair{cxGridTV, TF_Listagem5::Grade::Tabela}
                                             : std::pair{cxGridBandTV, TF_Listagem5::Grade::Bandas};
    // When no grid is set, nothing is listed.
    if (!grade)
        return;
    TF_Listagem5 listagem(&connection());
    listagem.CriaRelatorio(grade, tipo);
    listagem.QRLabel1->setText(TituloListagem());
    auto& dialogos = korva::module::Dialogs::current();
    // The preview runs as a modal dialog through the current Dialogs, and its errors are shown as
    // error messages.
    korva::report::TF_Preview preview(this, [&dialogos](QDialog& janela) { return dialogos.execModal(janela); });
    preview.setErrorHandler([&dialogos](const QString& texto) {
        dialogos.messageDlg(texto, korva::module::MsgType::Error, korva::module::Ok);
    });
    preview.Execute(listagem);
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

void TF_EntryGrid5::FormClose()
{
    // Its statement returns no rows, so the reopening in FormShow starts every showing with no
    // criteria.
    Q_Criterio_Filtro2.close();
}

bool TF_EntryGrid5::FormKeyPress(QKeyEvent& key)
{
    return trataEnter(key, MantemEnter::SoGrade, [this] { focusNextChild(); });
}

void TF_EntryGrid5::CliqueTitulo(korva::db::Dataset& dataset, const QString& fieldName)
{
    // An empty direction is passed; the grid view's variant in CliqueTituloCxGrid names ASC or
    // DESC instead.
    ordenaPorCampo(dataset, fieldName, QString(), false);
}

void TF_EntryGrid5::CliqueTituloCxGrid(korva::db::Dataset& dataset, const QString& fieldName, bool wasAscending)
{
    ordenaPorCampo(dataset, fieldName, wasAscending ? QStringLiteral("DESC") : QStringLiteral("ASC"), false);
}

void TF_EntryGrid5::ordenaPeloTitulo(QAbstractItemView* grade, korva::db::Dataset& dataset)
{
    // The dataset is captured by reference and must outlive the grid's title-click connection.
    CliqueTituloGrade::liga(grade, [this, &dataset](const QString& campo) { CliqueTitulo(dataset, campo); });
}

void TF_EntryGrid5::showEvent(QShowEvent* event)
{
    // The toolbar is arranged before the base show, and FormShow runs after it, at every showing.
    korva::module::OrganizaBarraFerramentas(ToolBar1);
    QDialog::showEvent(event);
    guardSlot([this] { FormShow(); });
}

void TF_EntryGrid5::done(int result)
{
    // FormClose runs before the base done, for accept and reject alike.
    guardSlot([this] { FormClose(); });
    QDialog::done(result);
}

void TF_EntryGrid5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_EntryGrid5::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close a list screen; Alt+F4 does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Ignored and not passed to QDialog::keyPressEvent, which would reject the dialog on Esc.
        // The event goes on to the parent.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_EntryGrid5::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens at the point where the context menu was asked for.
    PopupMenu1->popup(event->globalPos());
}
