/*
 * Builds database records for the detail tests through the admin session, while the screen under
 * test runs on the planner's host session. SetUp installs the search dialog and the detail and
 * binds the module to the host session. It also turns every error reaching the module's handler
 * into a test failure whose text is kept in erros. The record builders create the shared reference
 * rows once, on first use, with keys drawn from one sequence, and linha makes the company when
 * none exists yet. The scheduling screen is opened through abre. altera and novo queue a handler
 * for the modal detail before clicking the button that shows it.
 */
#include "tests/detail/detalhe_fixture.h"

#include "detail/detalhe_instalacao.h"
#include "framework/C_DetailGrid5.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "module/U_Erro.h"
#include "module/library.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>


namespace korva::test {

void DetalheTeste::SetUp()
{
    korva::lookups::instalaPesquisaGlobal();
    korva::detail::instalaDetalhe();
    korva::module::dbSync(host.get());
    // A failure reaching a slot is a failure of the test, with its text.
    anterior_ = korva::module::setErrorHandler([this](const std::exception& e) {
        erros << QString::fromUtf8(e.what());
        ADD_FAILURE() << "erro na tela: " << e.what();
    });
}

void DetalheTeste::TearDown()
{
    // The screen is destroyed first, while the handler and the library it was built from are still
    // in place. The handler saved in anterior_ is put back before libExit.
    tela.reset();
    korva::module::setErrorHandler(anterior_);
    korva::module::libExit();
}

double DetalheTeste::chave()
{
    // The flag limits the create to one call per fixture. "if not exists" covers a sequence left
    // by earlier tests, so keys only grow from 1000 on.
    if (!sequencia_)
        exec(admin.get(), "create sequence if not exists public.fixture_key start 1000");
    sequencia_ = true;
    return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')"));
}

double DetalheTeste::empresaDoPlanejador()
{
    // The company gets a parameters row with generic orders off and is granted to the planner.
    // set_empresa makes it current on the host session the screen uses.
    empresa = fx.company();
    exec(admin.get(), "insert into korva_pcp.parametros (codigo_empresa, usa_ordem_producao_generica) values ($1, 0)",
         {n(empresa)});
    fx.permitCompany(TestDatabase::planner(), empresa);
    exec(host.get(), "call pkg_korva.set_empresa($1)", {n(empresa)});
    return empresa;
}

double DetalheTeste::linha(const std::string& tipo, const std::string& ajustes)
{
    // An empresa of 0 means no company yet, so the first line made also makes the company.
    if (empresa == 0)
        empresaDoPlanejador();
    // Lines are listed by description: the first one made is the one chosen.
    const double id = fx.line(empresa, tipo, "Linha " + std::to_string(int(chave())));
    fx.assignLine(TestDatabase::planner(), id);
    if (!ajustes.empty())
        exec(admin.get(), "update korva_pcp.linha_producao set " + ajustes + " where id_linha_producao = $1", {n(id)});
    return id;
}

void DetalheTeste::configura(const std::string& ajustes)
{
    // Deleting and reinserting leaves exactly one configuration row, with audit logging on, before
    // ajustes applies. Unlike the other builders, ajustes is applied unconditionally here, so it
    // needs a non-empty assignment list.
    exec(admin.get(), "delete from korva.config_korva");
    exec(admin.get(), "insert into korva.config_korva (ativa_log_auditoria) values (1)");
    exec(admin.get(), "update korva.config_korva set " + ajustes);
}

double DetalheTeste::familia(const std::string& tipo)
{
    return fx.family(tipo);
}

double DetalheTeste::ordem(double l, const std::string& ajustes, const std::string& data)
{
    const double id = fx.order(l, data);
    if (!ajustes.empty())
        exec(admin.get(), "update korva_pcp.tabela_pcp set " + ajustes + " where id_tabela_pcp = $1", {n(id)});
    return id;
}

void DetalheTeste::referencias()
{
    // A nonzero lote_ means the references exist, so they are made once per test.
    if (lote_ != 0)
        return;
    // lote_ is set before anything else, so the produto call at the end, which calls back into
    // referencias, returns at the guard above.
    lote_ = chave();
    exec(admin.get(), "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa,"
                      " operacao, origem, rendimento, sobra_producao) values ($1, 10, 'Lote Produção', $2, 'PR', 'P', 1, 0)",
         {n(lote_), n(empresa)});
    idioma_ = chave();
    exec(admin.get(), "insert into korva_pcp.idioma (id_idioma, descricao) values ($1, 'Português')", {n(idioma_)});
    linhaProduto_ = chave();
    // The same key serves as the numeric sequencial_linha and, cast to text, as codigo_linha.
    exec(admin.get(), "insert into korva_ven.linha (sequencial_linha, codigo_linha, descricao, origem)"
                      " values ($1::numeric, $1::text, 'Bovinos', 'P')",
         {n(linhaProduto_)});
    procedencia_ = chave();
    exec(admin.get(), "insert into korva_pcp.procedencia (id_procedencia, descricao, metodo_custo_mp)"
                      " values ($1, 'Abate Próprio', 'AB')",
         {n(procedencia_)});
    material_ = chave();
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida)"
                      " values ($1, 'Caixa de papelão', 'UN')",
         {n(material_)});
    produto_ = produto();
}

double DetalheTeste::produto(const std::string& descricao)
{
    // Running referencias first ensures linhaProduto_ and idioma_ exist before the update below
    // uses them.
    referencias();
    const double id = fx.product(descricao);
    // A finished product of a deboning line, labelled in the fixture's
    // language and with weight limits, so its items may be saved as the item
    // editor fills them.
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)"
                      " values ($1, $2, 'KG', 'P')",
         {n(id), descricao});
    // The product points to its own material row, which uses the same key, with weight limits of 1
    // to 999.
    exec(admin.get(), "update korva_ven.produto set sequencial_linha = $2, movimentacao_producao = 'A',"
                      " id_idioma_etiqueta = $3, codigo_material = $1, limite_peso_minimo = 1, limite_peso_maximo = 999"
                      " where sequencial_produto = $1",
         {n(id), n(linhaProduto_), n(idioma_)});
    return id;
}

double DetalheTeste::item(double o, const std::string& ajustes)
{
    referencias();
    // The row copies the order's company from tabela_pcp and takes the next key of the item
    // sequence, which returning hands back. Every item refers to the first product, produto_,
    // whatever other products exist.
    const double id = std::stod(*scalar(
        admin.get(),
        "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, id_parametro_lote,"
        " id_idioma, sequencial_produto, situacao, quantidade_produzir, tipo_unidade_medida, turno1, turno2, turno3, turno4,"
        " qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso)"
        " select nextval('korva_pcp.sq_item_tabela_pcp'), t.id_tabela_pcp, t.codigo_empresa, $2, $3, $4, 'A', 100, 'P',"
        " 0, 0, 0, 0, 1, 1, 1, 999 from korva_pcp.tabela_pcp t where t.id_tabela_pcp = $1 returning id_item_tabela_pcp",
        {n(o), n(lote_), n(idioma_), n(produto_)}));
    if (!ajustes.empty())
        exec(admin.get(), "update korva_pcp.item_tabela_pcp set " + ajustes + " where id_item_tabela_pcp = $1", {n(id)});
    return id;
}

double DetalheTeste::materiaPrima(double o, int sobra, const std::string& ajustes)
{
    referencias();
    // Raw material comes with quantity 10 and status 'P', with sobra passed through as the
    // integer's text.
    const double id = std::stod(*scalar(
        admin.get(),
        "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, id_procedencia,"
        " quantidade, situacao, sobra, sequencial_produto, turno1, turno2, turno3, turno4)"
        " select nextval('korva_pcp.sq_ordem_producao'), t.id_tabela_pcp, t.codigo_empresa, $2, 10, 'P', $3, $4,"
        " 0, 0, 0, 0 from korva_pcp.tabela_pcp t where t.id_tabela_pcp = $1 returning id_ordem_producao",
        {n(o), n(procedencia_), std::to_string(sobra), n(produto_)}));
    if (!ajustes.empty())
        exec(admin.get(), "update korva_pcp.ordem_producao set " + ajustes + " where id_ordem_producao = $1", {n(id)});
    return id;
}

double DetalheTeste::insumo(double o, const std::string& ajustes)
{
    referencias();
    // Inputs use the reference material in units, with planned consumption 1 and real consumption
    // 2.
    const double id = std::stod(*scalar(
        admin.get(),
        "insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, codigo_material,"
        " sequencial_produto, codigo_unidade_medida, consumo_previsto, consumo_teorico, consumo_real, origem, especie,"
        " descartar, requisicao, permite_alteracao)"
        " values (nextval('korva_pcp.sq_item_tabela_pcp_insumo'), $1, $2, $3, 'UN', 1, 1, 2, 'A', 'E', 0, 0, 0)"
        " returning id_item_tabela_pcp_insumo",
        {n(o), n(material_), n(produto_)}));
    if (!ajustes.empty())
        exec(admin.get(), "update korva_pcp.item_tabela_pcp_insumo set " + ajustes + " where id_item_tabela_pcp_insumo = $1",
             {n(id)});
    return id;
}

void DetalheTeste::turnos(const std::vector<int>& chaves)
{
    // Emptying the table first leaves only the given shifts, each described as "Turno k".
    exec(admin.get(), "delete from korva_pcp.turno_producao");
    for (int k : chaves)
        exec(admin.get(), "insert into korva_pcp.turno_producao (id_turno_producao, descricao) values ($1, $2)",
             {std::to_string(k), "Turno " + std::to_string(k)});
}

TF_ProgramacaoOrdemProducao& DetalheTeste::abre(const QDate& dia, double l)
{
    // Assigning a new screen destroys any previous one. All three date editors are given the same
    // day.
    tela = std::make_unique<TF_ProgramacaoOrdemProducao>(*korva::module::dataModuleLibrary());
    tela->show();
    for (QDateEdit* d : {tela->cxDatePeriodo, tela->edtDataInicio, tela->edtDataFinal})
        d->setDate(dia);
    if (l != 0) {
        // This is EXPECT rather than ASSERT, so a missing line is reported and the search still
        // runs.
        EXPECT_TRUE(tela->Q_Empresa.locate(QStringLiteral("ID_LINHA_PRODUCAO"), {l})) << "linha " << l;
    }
    // The click runs the search that fills the order list for the chosen day and line.
    tela->B_Localiza->click();
    return *tela;
}

DetalheTeste::Detalhe& DetalheTeste::detalhe()
{
    return static_cast<Detalhe&>(tela->F_ProgramacaoOrdemProducaoDetalhe->formulario());
}

void DetalheTeste::altera(double o, const std::function<void(Detalhe&)>& corpo, const std::function<void()>& aoAbrir)
{
    // The order's line is read from the database. The screen is reopened only when there is none
    // or it shows another line, and it keeps the current screen's date if one exists.
    const double l = std::stod(valor("select id_linha_producao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o));
    if (!tela || tela->linhaSelecionada() != l)
        abre(tela ? tela->cxDatePeriodo->date() : QDate(2024, 3, 15), l);
    // Orders made after the list was read need it read again.
    if (!tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}))
        tela->B_Localiza->click();
    // When the order is not listed, the ASSERT returns from altera before anything is queued or
    // clicked.
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o})) << "ordem " << o << " fora da lista";
    // The handler has to be queued before the click because the detail is modal. It runs while the
    // click is in progress, which is why capturing corpo by reference holds. A detail that the
    // body leaves open is cancelled, dropping its edits.
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [&corpo](QDialog& f) {
        auto& d = static_cast<Detalhe&>(f);
        corpo(d);
        if (d.isVisible())
            d.Cancela();
    });
    // aoAbrir runs after the detail is queued and before the click, so whatever the opening asks
    // is queued in the order it appears.
    if (aoAbrir)
        aoAbrir();
    tela->B_Altera->click();
}

void DetalheTeste::novo(const std::function<void(Detalhe&)>& corpo)
{
    // With no screen, it opens on the defaults: 2024-03-15 and the planner's first line.
    if (!tela)
        abre();
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [&corpo](QDialog& f) {
        auto& d = static_cast<Detalhe&>(f);
        corpo(d);
        if (d.isVisible())
            d.Cancela();
    });
    tela->B_Novo->click();
}

void DetalheTeste::erroPeloDialogo()
{
    // This replaces the failing handler, so later errors no longer reach erros. TearDown still
    // puts back the handler saved in anterior_.
    korva::module::setErrorHandler([](const std::exception& e) { korva::module::errorDialog()->Translate(e); });
}

void DetalheTeste::esperaErro()
{
    // Each expected error dialog has its text kept and is accepted, which closes it.
    roteiro.expectModal(QStringLiteral("F_Erro"), [this](QDialog& f) {
        exibidos << static_cast<TF_Erro&>(f).mensagemExibida();
        f.accept();
    });
}

korva::db::Field DetalheTeste::cabecalho(const char* campo)
{
    return tela->MainTable.fieldByName(QLatin1String(campo));
}

std::string DetalheTeste::valor(const std::string& sql, double chaveBusca)
{
    // A missing row or a null both come back as the text "<null>", so results compare as strings.
    return scalar(admin.get(), sql, {n(chaveBusca)}).value_or("<null>");
}

QStringList DetalheTeste::abasVisiveis(const Detalhe& d)
{
    // Returns the object names of the visible tabs, in tab order.
    QStringList abas;
    for (int i = 0; i < d.PageControl1->count(); ++i)
        if (d.PageControl1->isTabVisible(i))
            abas << d.PageControl1->widget(i)->objectName();
    return abas;
}

QString DetalheTeste::abaAtual(const Detalhe& d)
{
    // When there is no current page, the result is an empty string.
    return d.PageControl1->currentWidget() ? d.PageControl1->currentWidget()->objectName() : QString();
}

void DetalheTeste::digitaESai(TF_DetailGrid5& d, QLineEdit* campo, const QString& texto)
{
    // The window is activated and the field focused so the key clicks reach it. selectAll makes
    // the typed text replace what was there. ExecutaOnExit then runs the screen's leave handling
    // directly.
    QApplication::setActiveWindow(&d);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    d.ExecutaOnExit();
}

void DetalheTeste::carregaDemo()
{
    ASSERT_NO_THROW(loadDemo(admin.get(), TestDatabase::planner()));
    // The demo makes company 1 current on the host session.
    exec(host.get(), "call pkg_korva.set_empresa(1)");
}

} // namespace korva::test
