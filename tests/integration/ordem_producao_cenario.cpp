/*
 * Builds the rows of a production-order scenario for integration tests by inserting straight into
 * the korva schemas through the admin connection given at construction. Builders that make their
 * own key draw it from chave(), which reads the sequence shared with the fixtures, and return that
 * key. A test passes the returned keys to later builders, so rows that refer to others are made
 * after them: line and order first, then processes, products, entries, weighings, groups, items,
 * lots, inputs and requisitions. Optional arguments reach the queries through the local v helpers,
 * and the company read from the fixture in the constructor goes into every lot parameter.
 */
#include "tests/integration/ordem_producao_cenario.h"

namespace korva::test {

namespace {

// A present optional is formatted with num; an empty one becomes a default-constructed Value,
// which the inserts pass in that column's place.
Value v(Opcional x)
{
    return x ? Value(num(*x)) : Value();
}

// Lets required and optional keys sit side by side in the same parameter lists.
Value v(double x)
{
    return num(x);
}

} // namespace

CenarioOrdem::CenarioOrdem(PGconn* admin) : admin_(admin), fixture_(admin)
{
    // The key counter is created on every draw; its notices are noise.
    exec(admin_, "set client_min_messages = warning");
    // Read once here; parametroLote writes this company into each lot parameter it inserts.
    empresa_ = fixture_.company();
}

// Creating the sequence on each call means no setup step has to come first. The first draw on a
// fresh sequence gives 1000, and each later draw, by this class or the fixtures, gives one more.
// stod parses the text that scalar returns, and the dereference expects a row back.
double CenarioOrdem::chave()
{
    // The counter the fixtures draw from, so keys never collide with theirs.
    exec(admin_, "create sequence if not exists public.fixture_key start 1000");
    return std::stod(*scalar(admin_, "select nextval('public.fixture_key')"));
}

double CenarioOrdem::linha(const std::string& tipoProcesso)
{
    // The line is made by the fixture under the scenario's company, so its key comes from the
    // fixture, not from chave().
    return fixture_.line(empresa_, tipoProcesso);
}

double CenarioOrdem::familia()
{
    return fixture_.family("D");
}

double CenarioOrdem::material(Opcional almoxarifado)
{
    // One key serves as the material code and in its name; a draw of 1001 gives the name "Material
    // " followed by num(1001).
    const double codigo = chave();
    exec(admin_, "insert into korva_mat.material (codigo_material, nome, codigo_almoxarifado) values ($1, $2, $3)",
         {v(codigo), "Material " + num(codigo), v(almoxarifado)});
    return codigo;
}

double CenarioOrdem::produto(double almoxarifado, Opcional material, Opcional grupo, const std::string& movimentacao)
{
    // The drawn key is both the product's sequential and, formatted by num, its product code.
    const double id = chave();
    exec(admin_,
         "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_almoxarifado,"
         " codigo_material, id_grupo, movimentacao_producao) values ($1, $2, $3, $4, $5, $6, $7)",
         {v(id), num(id), "Produto " + num(id), v(almoxarifado), v(material), v(grupo), movimentacao});
    return id;
}

double CenarioOrdem::ordem(double linha, Opcional familia, const std::string& operacao, const std::string& origem)
{
    // The fixture creates the order row, and the update then sets family, operation and origin on
    // it; an absent family goes through v as a default Value.
    const double id = fixture_.order(linha, "2026-12-10");
    exec(admin_, "update korva_pcp.tabela_pcp set id_familia = $2, operacao = $3, origem = $4 where id_tabela_pcp = $1",
         {v(id), v(familia), operacao, origem});
    return id;
}

double CenarioOrdem::processo(double linha, int sequencia)
{
    // Two rows per call: the process itself, then its link to the line at position sequencia.
    const double id = chave();
    exec(admin_, "insert into korva_pcp.processo (id_processo, descricao) values ($1, 'Processo')", {v(id)});
    exec(admin_,
         "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia) values ($1, $2, $3)",
         {v(linha), v(id), std::to_string(sequencia)});
    return id;
}

double CenarioOrdem::entrada(double ordem, double produto, Opcional processo)
{
    // Quantity 1 and situacao 'P' are fixed for every entry row.
    const double id = chave();
    exec(admin_,
         "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto, id_processo,"
         " quantidade, situacao) values ($1, $2, $3, $4, 1, 'P')",
         {v(id), v(ordem), v(produto), v(processo)});
    return id;
}

double CenarioOrdem::pesagem(double entrada, double produto, double peso, Opcional lote)
{
    const double id = chave();
    exec(admin_,
         "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso,"
         " id_lote_entrada) values ($1, $2, $3, $4, $5)",
         {v(id), v(entrada), v(produto), v(peso), v(lote)});
    return id;
}

double CenarioOrdem::grupo(double familia, double produto, const std::optional<std::string>& apuracao,
                           Opcional rendimento)
{
    // codigo_grupo is num(id), so the group code equals its key; an absent apuracao becomes a
    // default Value, like the optional keys.
    const double id = chave();
    exec(admin_,
         "insert into korva_pcp.grupo (id_grupo, id_familia, codigo_grupo, sequencial_produto, apuracao_rendimento,"
         " rendimento_padrao) values ($1, $2, $3, $4, $5, $6)",
         {v(id), v(familia), num(id), v(produto), apuracao ? Value(*apuracao) : Value(), v(rendimento)});
    return id;
}

void CenarioOrdem::grupoMateriaPrima(double produto, double grupo)
{
    // No key is drawn here, so nothing is returned; the row only links a product to a group.
    exec(admin_, "insert into korva_pcp.grupo_materia_prima (sequencial_produto, id_grupo) values ($1, $2)",
         {v(produto), v(grupo)});
}

double CenarioOrdem::parametroLote(const std::string& origem, int rendimento, int sobra)
{
    // Operation is fixed as 'PR'; rendimento and sobra are sent as integer text.
    const double id = chave();
    exec(admin_,
         "insert into korva_pcp.parametro_lote (id_parametro_lote, descricao, codigo_empresa, operacao, origem,"
         " rendimento, sobra_producao) values ($1, 'Lote', $2, 'PR', $3, $4, $5)",
         {v(id), v(empresa_), origem, std::to_string(rendimento), std::to_string(sobra)});
    return id;
}

double CenarioOrdem::item(double ordem, double produto, Opcional parametroLote, Opcional processo,
                          Opcional quantidadeProduzida)
{
    // Every item starts with situacao 'A'.
    const double id = chave();
    exec(admin_,
         "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
         " id_parametro_lote, id_processo, quantidade_produzida, situacao) values ($1, $2, $3, $4, $5, $6, 'A')",
         {v(id), v(ordem), v(produto), v(parametroLote), v(processo), v(quantidadeProduzida)});
    return id;
}

double CenarioOrdem::lote(Opcional ordem, Opcional item, double produto, Opcional parametroLote, double peso,
                          double almoxarifado)
{
    // producao and quantidade are fixed at 1; only peso and the keys vary.
    const double id = chave();
    exec(admin_,
         "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto,"
         " id_parametro_lote, producao, quantidade, peso, codigo_almoxarifado) values ($1, $2, $3, $4, $5, 1, 1, $6, $7)",
         {v(id), v(ordem), v(item), v(produto), v(parametroLote), v(peso), v(almoxarifado)});
    return id;
}

void CenarioOrdem::insumo(double ordem, Opcional produto, double material, Opcional consumoReal, double almoxarifado,
                          const std::string& especie, int descartar)
{
    // The key is drawn inline and not returned, so a test can only find an input row by its other
    // columns.
    exec(admin_,
         "insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, sequencial_produto,"
         " codigo_material, consumo_real, codigo_almoxarifado, especie, descartar, origem)"
         " values ($1, $2, $3, $4, $5, $6, $7, $8, 'A')",
         {v(chave()), v(ordem), v(produto), v(material), v(consumoReal), v(almoxarifado), especie,
          std::to_string(descartar)});
}

void CenarioOrdem::requisicao(double ordem, double material, double almoxarifado, double quantidade,
                              const std::string& tipo)
{
    // The same key is used for the requisition and its one item line, so each call makes exactly
    // one requisition with one item.
    const double id = chave();
    exec(admin_, "insert into korva_mat.requisicao (id_requisicao, tipo_requisicao, id_tabela_pcp) values ($1, $2, $3)",
         {v(id), tipo, v(ordem)});
    exec(admin_,
         "insert into korva_mat.item_requisicao (id_requisicao, codigo_material, codigo_almoxarifado,"
         " quantidade_retirada) values ($1, $2, $3, $4)",
         {v(id), v(material), v(almoxarifado), v(quantidade)});
}

} // namespace korva::test
