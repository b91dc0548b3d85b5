// The toolbar and the panels above the tabs: lot on label, shifts, product
// reception and the order's header, all bound to the scheduling screen's
// current order.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "framework/forms_readonly.h"
#include "framework/forms_toolbar.h"
#include "lookups/pesquisa_campo.h"
#include "module/errors.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

using namespace korva::framework;
using korva::lookups::botaoPesquisa;
using korva::module::guardSlot;

namespace {

// Captions are created parented to pai, so each is deleted along with its panel; the text is
// decoded as UTF-8 because the literals carry accented letters, as in "Recepção Produto".
QLabel* rotulo(const char* texto, QWidget* pai)
{
    auto* r = new QLabel(QString::fromUtf8(texto), pai);
    // A read-only order's header stays readable, captions included.
    aparenciaDeDados(r);
    return r;
}

// A display of a field: it follows the record and takes no input. Tab
// passes it by; a click focuses it (its text can be copied), so what is
// typed next goes nowhere instead of into the field focused before.
DBEdit* exibe(DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    auto* e = new DBEdit(fonte, QLatin1String(campo), pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// This is the same binding as exibe, but the edit stays editable and keeps the default focus
// policy, so Tab reaches it; it is used for the codes, description and priority the user types.
DBEdit* campo(DataSource* fonte, const char* nomeCampo, const char* nome, QWidget* pai)
{
    auto* e = new DBEdit(fonte, QLatin1String(nomeCampo), pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Only the object name is set here; each caller gives the widget a layout and stores the pointer
// in a member, which is how the later steps reach the panel.
QWidget* painel(const char* nome, QWidget* pai)
{
    auto* p = new QWidget(pai);
    p->setObjectName(QLatin1String(nome));
    return p;
}

} // namespace

// One table drives the four toolbar buttons: each entry holds the address of the member to fill,
// the object name, caption, tooltip and the tag passed to criaBotao. An '&' in a caption marks the
// Alt mnemonic letter, and the empty tooltip leaves Pausar without one.
void TF_ProgramacaoOrdemProducaoDetalhe::criaBarra()
{
    const struct {
        QToolButton** botao;
        const char *nome, *texto, *dica;
        int tag;
    } botoes[] = {
        {&B_Pausar, "B_Pausar", "&Pausar", "", 6},
        {&B_Fechar, "B_Fechar", "&Fechar", "Fechar Ordem de Produção", 7},
        {&b_encerrarOpTendal, "b_encerrarOpTendal", "Encerrar Produção", "Fechar Ordem de Produção", 8},
        {&B_LiberarProgramacao, "B_LiberarProgramacao", "&Liberar OP", "Liberar a OP para a Produção", 9},
    };
    // Writing through b.botao fills the member itself, which is why the lines after the loop can
    // use B_Pausar and the others by name; moving those lines above the loop would dereference
    // unset pointers.
    for (const auto& b : botoes) {
        *b.botao = criaBotao(ToolBar1, QLatin1String(b.nome), b.tag);
        (*b.botao)->setText(QString::fromUtf8(b.texto));
        (*b.botao)->setToolTip(QString::fromUtf8(b.dica));
    }
    // Pausar starts both disabled and hidden, yet its click is still wired below, so showing and
    // enabling it is all it needs to work.
    B_Pausar->setEnabled(false);
    B_Pausar->hide();
    // Closing comes with its own commands; until then the button only shows
    // the order's state.
    B_Fechar->setEnabled(false);
    // Encerrar Produção is hidden but left enabled; in this method only Pausar and Liberar OP get
    // click handlers.
    b_encerrarOpTendal->hide();
    // Both clicks run inside guardSlot, and Liberar OP's handler also receives its own button as
    // argument.
    connect(B_Pausar, &QToolButton::clicked, this, [this] { guardSlot([this] { B_PausarClick(); }); });
    // Released or not, in any situation, the order can change hands.
    connect(B_LiberarProgramacao, &QToolButton::clicked, this,
            [this] { guardSlot([this] { B_LiberarProgramacaoClick(B_LiberarProgramacao); }); });
}

// The check box edits LOTE_ABATE_ETIQUETA on the scheduling screen's main table directly, and its
// pointer is kept so ligaCabecalho can connect its click; the stretch after it keeps the box at
// the left as the panel widens.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaPainelLoteAbate(QWidget* pai)
{
    PanelLoteAbate = painel("PanelLoteAbate", pai);
    auto* h = new QHBoxLayout(PanelLoteAbate);
    h->setContentsMargins(0, 0, 0, 0);
    DBCheckBoxObrigatorioLoteAbate = new DBCheckBox(QStringLiteral("Obrigatório Lote Abate nas Etiquetas produzidas"),
                                                    programacao_.DS_MainTable, QStringLiteral("LOTE_ABATE_ETIQUETA"),
                                                    PanelLoteAbate);
    DBCheckBoxObrigatorioLoteAbate->setObjectName(QStringLiteral("DBCheckBoxObrigatorioLoteAbate"));
    h->addWidget(DBCheckBoxObrigatorioLoteAbate);
    h->addStretch(1);
    return PanelLoteAbate;
}

// The four shift boxes come from one loop: for n = 2 the caption is "2o.", the bound field TURNO2,
// the object name chkTurno2, and the pointer lands in chkTurno2 through caixas[1].
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaPainelTurno(QWidget* pai)
{
    PanelTurno = painel("PanelTurno", pai);
    auto* h = new QHBoxLayout(PanelTurno);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(rotulo("Turno", PanelTurno));
    // These are the addresses of the four members, so the loop can fill each one by index n - 1.
    DBCheckBox** caixas[] = {&chkTurno1, &chkTurno2, &chkTurno3, &chkTurno4};
    for (int n = 1; n <= 4; ++n) {
        auto* c = new DBCheckBox(QStringLiteral("%1o.").arg(n), programacao_.DS_MainTable,
                                 QStringLiteral("TURNO%1").arg(n), PanelTurno);
        c->setObjectName(QStringLiteral("chkTurno%1").arg(n));
        *caixas[n - 1] = c;
        h->addWidget(c);
    }
    h->addStretch(1);
    return PanelTurno;
}

// The reception code is editable and capped at 90 pixels, with its search button beside it; the
// supplier name only displays NOME_FORNECEDOR and takes all remaining width through its stretch of
// 1.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaPainelRecepcao(QWidget* pai)
{
    PanelRecepcao = painel("PanelRecepcao", pai);
    auto* h = new QHBoxLayout(PanelRecepcao);
    h->setContentsMargins(0, 0, 0, 0);
    DBEditRecepcaoProdiuto = campo(programacao_.DS_MainTable, "ID_RECEPCAO_PRODUTO", "DBEditRecepcaoProdiuto", PanelRecepcao);
    DBEditRecepcaoProdiuto->setMaximumWidth(90);
    b_pesquisarecepcao = botaoPesquisa("b_pesquisarecepcao", PanelRecepcao);
    DBEditNomeFornecedor = exibe(programacao_.DS_MainTable, "NOME_FORNECEDOR", "DBEditNomeFornecedor", PanelRecepcao);
    h->addWidget(rotulo("Recepção Produto", PanelRecepcao));
    h->addWidget(DBEditRecepcaoProdiuto);
    h->addWidget(b_pesquisarecepcao);
    h->addWidget(DBEditNomeFornecedor, 1);
    // The panel is created hidden, so it takes no space in its parent's layout until PanelRecepcao
    // is shown.
    PanelRecepcao->hide();
    return PanelRecepcao;
}

// Every header control is created first, and only then does montaCabecalho size and place them;
// the order matters because montaCabecalho and posicionaFamiliaELinha read these members.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaPainelCabecalho(QWidget* pai)
{
    PanelCabecalho = painel("PanelCabecalho", pai);
    // At most the height the line's layout gives; the rows keep to the top
    // and the tabs below take what the rows leave, so no blank band shows.
    PanelCabecalho->setMaximumHeight(181);
    // The order's fields come from the scheduling screen's main table, while the closing date,
    // closing and user edits further down read DS_Status, a second data source of this form.
    DataSource* fonte = programacao_.DS_MainTable;
    DBEditOrdem = exibe(fonte, "ID_TABELA_PCP", "DBEditOrdem", PanelCabecalho);
    DBEditAbertura = exibe(fonte, "DATA_ABERTURA", "DBEditAbertura", PanelCabecalho);
    // The scheduling date is the one date edited here; the opening and closing dates are
    // display-only.
    edtDataProgramacao = new DBDateEdit(fonte, QStringLiteral("DATA_PROGRAMACAO"), PanelCabecalho);
    edtDataProgramacao->setObjectName(QStringLiteral("edtDataProgramacao"));
    DBEdit4 = campo(fonte, "DESCRICAO", "DBEdit4", PanelCabecalho);
    DBEdit4->setCharCase(CharCase::Upper);
    DBEdit5 = campo(fonte, "PRIORIDADE", "DBEdit5", PanelCabecalho);
    lblPrioridade = rotulo("Prioridade", PanelCabecalho);
    DBEdit1 = campo(fonte, "CODIGO_FAMILIA", "DBEdit1", PanelCabecalho);
    b_familia = botaoPesquisa("b_familia", PanelCabecalho);
    DBEditDescricaoFamilia = exibe(fonte, "DESCRICAO_FAMILIA", "DBEditDescricaoFamilia", PanelCabecalho);
    DBEdit6 = campo(fonte, "ID_LINHA_PRODUCAO", "DBEdit6", PanelCabecalho);
    b_linha = botaoPesquisa("b_linha", PanelCabecalho);
    DBEditDescricaoLinha = exibe(fonte, "DESCRICAO_LINHA", "DBEditDescricaoLinha", PanelCabecalho);
    // The operation choice is a radio group bound to OPERACAO; montaCabecalho later spans it over
    // three grid rows.
    cxDBRadioGroup1 = new DBRadioGroup(QStringLiteral("Operação"), fonte, QStringLiteral("OPERACAO"), PanelCabecalho);
    cxDBRadioGroup1->setObjectName(QStringLiteral("cxDBRadioGroup1"));
    DBMemo1 = new DBMemo(fonte, QStringLiteral("JUSTIFICATIVA_REPROCESSO"), PanelCabecalho);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    lblJustificativa = rotulo("Justificativa", PanelCabecalho);
    // The label is not bound to any field. autoFillBackground makes Qt paint the palette's window
    // colour behind the text, so a colour set on its palette shows as a filled band, and the
    // minimum height keeps that band visible even without text.
    lblCor = new QLabel(PanelCabecalho);
    lblCor->setObjectName(QStringLiteral("lblCor"));
    lblCor->setAlignment(Qt::AlignCenter);
    lblCor->setAutoFillBackground(true);
    lblCor->setMinimumHeight(22);
    DBEditEncerramento = exibe(DS_Status, "DATA_ENCERRAMENTO", "DBEditEncerramento", PanelCabecalho);
    DBEditFechamento = exibe(DS_Status, "DATA_FECHAMENTO", "DBEditFechamento", PanelCabecalho);
    DBEditUsuarioFechamento = exibe(DS_Status, "USUARIO_FECHAMENTO", "DBEditUsuarioFechamento", PanelCabecalho);

    montaCabecalho();
    return PanelCabecalho;
}

// Left: the order's own fields; right: operation, justification, state.
void TF_ProgramacaoOrdemProducaoDetalhe::montaCabecalho()
{
    // Columns 0 to 5 hold the order's own fields, column 6 the operation and justification, and
    // columns 7 and 8 the state.
    auto* g = new QGridLayout(PanelCabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    DBEditOrdem->setMinimumWidth(90);
    DBEditAbertura->setMinimumWidth(140);
    edtDataProgramacao->setFixedWidth(110);
    DBEdit5->setMaximumWidth(90);
    for (DBEdit* estado : {DBEditEncerramento, DBEditFechamento, DBEditUsuarioFechamento})
        estado->setMinimumWidth(130);
    for (DBEdit* codigo : {DBEdit1, DBEdit6})
        codigo->setMaximumWidth(90);
    // The lambda pairs a code edit with its search button in a nested layout that has no parent
    // yet; the layout is kept in a member so posicionaFamiliaELinha can move code and button as
    // one grid item.
    const auto comBusca = [this](DBEdit* codigo, QToolButton* busca) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(codigo);
        h->addWidget(busca);
        return h;
    };

    g->addWidget(rotulo("Ordem de Produção", PanelCabecalho), 0, 0);
    g->addWidget(DBEditOrdem, 0, 1);
    g->addWidget(rotulo("Data de Abertura", PanelCabecalho), 0, 2);
    g->addWidget(DBEditAbertura, 0, 3);
    g->addWidget(rotulo("Programação", PanelCabecalho), 0, 4);
    g->addWidget(edtDataProgramacao, 0, 5);
    g->addWidget(rotulo("Descrição", PanelCabecalho), 1, 0);
    g->addWidget(DBEdit4, 1, 1, 1, 5);
    g->addWidget(lblPrioridade, 2, 0);
    g->addWidget(DBEdit5, 2, 1);
    // Family and line are not placed directly here: their captions and layouts go into members,
    // and posicionaFamiliaELinha(true) puts family on row 3 and line on row 4, below priority on
    // row 2.
    lblFamilia_ = rotulo("Família", PanelCabecalho);
    familiaBusca_ = comBusca(DBEdit1, b_familia);
    lblLinha_ = rotulo("Linha", PanelCabecalho);
    linhaBusca_ = comBusca(DBEdit6, b_linha);
    posicionaFamiliaELinha(true);
    // The operation covers rows 0 to 2 of column 6, with the justification caption on row 3 and
    // its memo on rows 4 and 5.
    g->addWidget(cxDBRadioGroup1, 0, 6, 3, 1);
    g->addWidget(lblJustificativa, 3, 6);
    g->addWidget(DBMemo1, 4, 6, 2, 1);
    // The state label spans columns 7 and 8 on row 0; the closing user sits on row 3 under the
    // closing date, without a caption of its own.
    g->addWidget(lblCor, 0, 7, 1, 2);
    g->addWidget(rotulo("Encerramento", PanelCabecalho), 1, 7);
    g->addWidget(DBEditEncerramento, 1, 8);
    g->addWidget(rotulo("Fechamento", PanelCabecalho), 2, 7);
    g->addWidget(DBEditFechamento, 2, 8);
    g->addWidget(DBEditUsuarioFechamento, 3, 8);
    // The rows keep to the top whatever the panel's height.
    g->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    // Extra width goes to the opening-date column and the operation column, so the capped code
    // fields keep their size.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(6, 1);
    g->setRowStretch(6, 1);
}

// Moves the family and line rows. With prioridade true, family is on row 3 and line on row 4,
// leaving row 2 to priority; with false they take rows 2 and 3, row 2 being where lblPrioridade
// and DBEdit5 were placed.
void TF_ProgramacaoOrdemProducaoDetalhe::posicionaFamiliaELinha(bool prioridade)
{
    // The cast relies on montaCabecalho having already set a QGridLayout on PanelCabecalho, so
    // this method must not run before it.
    auto* g = static_cast<QGridLayout*>(PanelCabecalho->layout());
    const int familia = prioridade ? 3 : 2;
    const struct {
        QLabel* rotulo;
        QLayout* codigo;
        QWidget* descricao;
        int linha;
    } linhas[] = {{lblFamilia_, familiaBusca_, DBEditDescricaoFamilia, familia},
                  {lblLinha_, linhaBusca_, DBEditDescricaoLinha, familia + 1}};
    // Each pass takes the three items out before adding them back, so no widget ends up in two
    // cells; on the first call, from montaCabecalho, they are not in the grid yet and the removals
    // do nothing.
    for (const auto& l : linhas) {
        g->removeWidget(l.rotulo);
        g->removeItem(l.codigo);
        g->removeWidget(l.descricao);
        // removeItem leaves the nested layout still parented to the grid, and Qt will not add a
        // layout that already has a parent, so the parent is cleared first.
        l.codigo->setParent(nullptr);
        g->addWidget(l.rotulo, l.linha, 0);
        g->addLayout(l.codigo, l.linha, 1);
        g->addWidget(l.descricao, l.linha, 2, 1, 4);
    }
}

// Wires the header and the lot, shift and reception panels. It dereferences members made by
// criaPainelLoteAbate, criaPainelTurno, criaPainelRecepcao and criaPainelCabecalho, so it must run
// after all four; the onExit handlers ignore the widget they receive.
void TF_ProgramacaoOrdemProducaoDetalhe::ligaCabecalho()
{
    DBEdit6->onExit = [this](QWidget*) { DBEdit6Exit(); };
    DBEdit1->onExit = [this](QWidget*) { DBEdit1Exit(); };
    cxDBRadioGroup1->onExit = [this](QWidget*) { cxDBRadioGroup1Exit(); };
    edtDataProgramacao->onExit = [this](QWidget*) { edtDataProgramacaoExit(); };
    DBEditRecepcaoProdiuto->onExit = [this](QWidget*) { DBEditRecepcaoProdiutoExit(); };
    // Each search button is paired with its click handler as a member function pointer, so one
    // loop can connect all three.
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalhe::*)()> buscas[] = {
        {b_linha, &TF_ProgramacaoOrdemProducaoDetalhe::b_linhaClick},
        {b_familia, &TF_ProgramacaoOrdemProducaoDetalhe::b_familiaClick},
        {b_pesquisarecepcao, &TF_ProgramacaoOrdemProducaoDetalhe::b_pesquisarecepcaoClick},
    };
    // The lambda copies the member pointer with handler = handler because a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [botao, handler] : buscas)
        connect(botao, &QToolButton::clicked, this, [this, handler = handler] { guardSlot([&] { (this->*handler)(); }); });
    korva::lookups::teclaPesquisa(*DBEdit6, *b_linha);
    korva::lookups::teclaPesquisa(*DBEdit1, *b_familia);
    korva::lookups::teclaPesquisa(*DBEditRecepcaoProdiuto, *b_pesquisarecepcao);
    connect(DBCheckBoxObrigatorioLoteAbate, &QCheckBox::clicked, this,
            [this] { guardSlot([this] { DBCheckBoxObrigatorioLoteAbateClick(); }); });
    DBCheckBox* caixas[] = {chkTurno1, chkTurno2, chkTurno3, chkTurno4};
    // n is captured by value, so each box passes its own shift number, 1 to 4, to chkTurnoClick.
    for (int n = 1; n <= 4; ++n)
        connect(caixas[n - 1], &QCheckBox::clicked, this, [this, n] { guardSlot([this, n] { chkTurnoClick(n); }); });
    // The situation label follows the order as it changes.
    connect(programacao_.DS_MainTable, &DataSource::dataChanged, this, [this] { aplicaCorSituacao(); });
}
