// The order's raw material rebuilt from the technical sheets on the detail:
// asked first, refused while the order runs on the shop floor or while a
// product lacks a sheet, one stored call otherwise, whose failure leaves
// the lines and the header as they were.
#include "tests/detail/detalhe_fixture.h"

#include <QTabWidget>
#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;

namespace {

class GeracaoMateria : public DetalheTeste {
protected:
    // A line that shows the raw material and offers its generation.
    double linhaQueGera() { return linha("D", "pesagem = 1, gera_materia_prima_produto = 1"); }
    // The item's product gets a sheet asking, per kilo, `quantidade` of the
    // material the raw-material product is made of.
    void ficha(double item, double materiaPrima, double quantidade)
    {
        // Each sheet takes a fresh key from the fixture sequence, so several sheets can exist in
        // one test without clashing.
        const double f = std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')"));
        exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator)"
                          " values ($1, 'P', 'Ficha', 1)",
             {n(f)});
        // The first component goes in before the product is linked; further components can be
        // added later through fichaDoItem.
        naFicha(f, materiaPrima, quantidade);
        // The item row holds only a product reference, so the sheet is attached to the product
        // found through item_tabela_pcp, not to the item itself.
        exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $2 where sequencial_produto ="
                          " (select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1)",
             {n(item), n(f)});
    }
    void naFicha(double f, double materiaPrima, double quantidade)
    {
        // An insert-select, so a material sequence that matches no product inserts no component
        // and raises no error; the component type 'M' and the unit 'KG' are fixed for every call.
        exec(admin.get(), "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo,"
                          " codigo_material, quantidade, codigo_unidade_medida)"
                          " select nextval('public.fixture_key'), $1, 'M', p.codigo_material, $3, 'KG'"
                          " from korva_ven.produto p where p.sequencial_produto = $2",
             {n(f), n(materiaPrima), n(quantidade)});
    }
    // Returns the sheet already linked to the item's product, so naFicha can give that same sheet
    // a second component.
    double fichaDoItem(double item)
    {
        return std::stod(valor("select p.id_ficha_tecnica from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
                               " on i.sequencial_produto = p.sequencial_produto where i.id_item_tabela_pcp = $1",
                               item));
    }
    // Gives the product code that the missing-sheet warning is expected to name.
    std::string codigoProduto(double item)
    {
        return valor("select p.codigo_produto from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
                     " on i.sequencial_produto = p.sequencial_produto where i.id_item_tabela_pcp = $1",
                     item);
    }
    // The order's raw-material lines as stored: product, quantity and row version.
    std::string linhas(double o)
    {
        // Including xmin makes the string change whenever any line is rewritten, even with the
        // same values, so equality before and after proves no row was touched; with no lines it
        // yields an empty string.
        return valor("select coalesce(string_agg(concat(sequencial_produto, '=', quantidade, '@', xmin), ','"
                     " order by id_ordem_producao), '') from korva_pcp.ordem_producao where id_tabela_pcp = $1",
                     o);
    }
    std::string quantidades(double o)
    {
        // Cast to float8 so a stored 80 reads "80" and 12.5 reads "12.5", matching the expected
        // text; lines are ordered by product, not by key, because regeneration assigns new keys.
        return valor("select coalesce(string_agg(concat(sequencial_produto, '=', quantidade::float8), ','"
                     " order by sequencial_produto), '') from korva_pcp.ordem_producao where id_tabela_pcp = $1",
                     o);
    }
    // The generation button is pressed with the raw-material tab showing.
    static void naAbaDeMateriaPrima(Detalhe& d) { d.PageControl1->setCurrentWidget(d.TabMateriaPrima); }
    // Queues the confirmation dialog with Yes and No buttons; the scripted answer decides whether
    // the routine goes on.
    void pergunta(int resposta)
    {
        roteiro.expectMessage("Deseja Atualizar as Matérias-Primas?", MsgType::Confirmation,
                              korva::module::Yes | korva::module::No, resposta);
    }
};

} // namespace

TEST_F(GeracaoMateria, AnsweringNoWritesNothing)
{
    // One item producing 100, with a sheet asking 0.8 per kilo of meat, so a Yes would give an 80
    // line.
    const double o = ordem(linhaQueGera());
    const double i = item(o, "quantidade_produzir = 100");
    const double carne = produto("Carne");
    ficha(i, carne, 0.8);
    materiaPrima(o);
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        naAbaDeMateriaPrima(d);
        // The header quantity is read before the click so it can be compared unchanged afterwards.
        const QVariant quantidade = cabecalho("QUANTIDADE").value();
        pergunta(korva::module::No);
        d.B_AtualizaMateriaPrima->click();
        roteiro.verify();
        EXPECT_EQ(cabecalho("QUANTIDADE").value(), quantidade);
    });
    // Same product, quantity and xmin for every line: a No answer neither deletes nor rewrites
    // anything.
    EXPECT_EQ(linhas(o), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(GeracaoMateria, YesRebuildsTheLinesFromTheSheetsAndTheHeaderTakesTheirTotal)
{
    const double o = ordem(linhaQueGera());
    const double i = item(o, "quantidade_produzir = 100");
    const double carne = produto("Carne");
    const double toucinho = produto("Toucinho");
    ficha(i, carne, 0.8);
    // The same sheet also asks 0.125 of fat, so regeneration should produce two lines.
    naFicha(fichaDoItem(i), toucinho, 0.125);
    // A line no sheet asks for any more, and the meat with an old quantity.
    const double velha = materiaPrima(o);
    materiaPrima(o, 0, "sequencial_produto = " + n(carne) + ", quantidade = 3");
    altera(o, [&](Detalhe& d) {
        naAbaDeMateriaPrima(d);
        // The detail must be open for editing before generation, or the header change could not be
        // checked.
        ASSERT_EQ(tela->MainTable.state(), korva::db::DatasetState::Edit);
        pergunta(korva::module::Yes);
        d.B_AtualizaMateriaPrima->click();
        roteiro.verify();
        EXPECT_EQ(d.Q_MateriaPrima.recordCount(), 2);
        EXPECT_TRUE(d.Q_MateriaPrima.locate("SEQUENCIAL_PRODUTO", {carne}));
        // 100 produced times 0.8 per kilo gives 80, replacing the old quantity of 3.
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("QUANTIDADE").asFloat(), 80);
        // The header takes the sum of the generated lines: 80 for the meat plus 100 × 0.125 = 12.5
        // for the fat gives 92.5.
        EXPECT_EQ(cabecalho("QUANTIDADE").asFloat(), 92.5);
    });
    EXPECT_EQ(quantidades(o), n(carne) + "=80," + n(toucinho) + "=12.5");
    // The line no sheet asks for is deleted, not kept beside the new ones.
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_ordem_producao = $1", velha), "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(GeracaoMateria, AnOrderActiveInProductionControlIsRefusedAndKeepsItsLines)
{
    const double o = ordem(linhaQueGera());
    const double i = item(o, "quantidade_produzir = 100");
    ficha(i, produto("Carne"), 0.8);
    materiaPrima(o);
    // A production-control history row with situation 'A' marks the order as active on the shop
    // floor.
    exec(admin.get(), "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao)"
                      " values ($1, '2024-03-15 06:00', 'A')",
         {n(o)});
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        naAbaDeMateriaPrima(d);
        const QVariant quantidade = cabecalho("QUANTIDADE").value();
        pergunta(korva::module::Yes);
        // The refusal is queued after the confirmation, so the activity check runs only once the
        // user has answered Yes.
        roteiro.expectMessage("Operação não Permitida! Esta O.P. esta Ativa no Controle de Produção.", MsgType::Error,
                              korva::module::Ok, korva::module::Ok);
        d.B_AtualizaMateriaPrima->click();
        roteiro.verify();
        EXPECT_EQ(cabecalho("QUANTIDADE").value(), quantidade);
    });
    EXPECT_EQ(linhas(o), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(GeracaoMateria, AProductWithoutSheetIsNamedAndNothingIsGenerated)
{
    const double o = ordem(linhaQueGera());
    // This item has a sheet, yet its presence is not enough: one product without a sheet blocks
    // the whole generation.
    const double comFicha = item(o, "quantidade_produzir = 100");
    ficha(comFicha, produto("Carne"), 0.8);
    const double semFicha = item(o, "sequencial_produto = " + n(produto("Sem ficha")));
    materiaPrima(o);
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        naAbaDeMateriaPrima(d);
        pergunta(korva::module::Yes);
        // The warning lists the product codes lacking a sheet, each one set between carriage
        // returns.
        roteiro.expectMessage(QString::fromStdString("Não foi Possível gerar as Matérias-Primas pois o(s) Produto(s) \r"
                                                     + codigoProduto(semFicha) + "\r não possuem Ficha Técnica."),
                              MsgType::Warning, korva::module::Ok, korva::module::Ok);
        d.B_AtualizaMateriaPrima->click();
        roteiro.verify();
    });
    EXPECT_EQ(linhas(o), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(GeracaoMateria, ARoutineFailingMidwayShowsTheDatabasesMessageAndChangesNoLineNorTheHeader)
{
    const double o = ordem(linhaQueGera());
    const double i = item(o, "quantidade_produzir = 100");
    const double carne = produto("Carne");
    const double toucinho = produto("Toucinho");
    ficha(i, carne, 0.8);
    naFicha(fichaDoItem(i), toucinho, 0.125);
    // The meat's line is rewritten first; the new fat line then fails.
    materiaPrima(o, 0, "sequencial_produto = " + n(carne) + ", quantidade = 3");
    // The trigger rejects only a row with quantity 12.5, which is the fat line; the meat's 80
    // passes, so the failure strikes after part of the work is done.
    exec(admin.get(), R"(create or replace function public.falha_materia() returns trigger language plpgsql as $$
begin
    if new.quantidade = 12.5 then
        raise exception 'câmara de matéria-prima bloqueada';
    end if;
    return new;
end $$)");
    // Fired before each insert, so the failing row never reaches the table.
    exec(admin.get(), "create trigger falha_materia before insert on korva_pcp.ordem_producao"
                      " for each row execute function public.falha_materia()");
    const std::string antes = linhas(o);
    // Database errors are expected to surface through a dialog, whose text is collected in
    // exibidos.
    erroPeloDialogo();
    altera(o, [&](Detalhe& d) {
        naAbaDeMateriaPrima(d);
        const QVariant quantidade = cabecalho("QUANTIDADE").value();
        pergunta(korva::module::Yes);
        esperaErro();
        d.B_AtualizaMateriaPrima->click();
        roteiro.verify();
        EXPECT_EQ(cabecalho("QUANTIDADE").value(), quantidade);
        // The on-screen lines still hold only the original meat line at 3, with no half-built
        // state shown.
        EXPECT_EQ(d.Q_MateriaPrima.recordCount(), 1);
    });
    // The trigger is dropped once the detail is closed, so later statements run without it.
    exec(admin.get(), "drop trigger falha_materia on korva_pcp.ordem_producao");
    // An unchanged xmin on the meat line shows that its rewrite was rolled back along with the
    // failed insert.
    EXPECT_EQ(linhas(o), antes);
    ASSERT_EQ(exibidos.size(), 1);
    // Exactly one message is shown, and it carries the text raised by the trigger.
    EXPECT_TRUE(exibidos[0].contains("câmara de matéria-prima bloqueada")) << exibidos[0].toStdString();
}
