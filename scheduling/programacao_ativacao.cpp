// Switching the input ("Ent") and output ("Saí") sides of the selected
// industrialised orders from the grid. The grid only shows the clicked
// value; each order's side is switched through the production history, in
// a transaction of its own committed before the next order, so an early
// end keeps the orders already switched. The list is read again at every
// end: the boxes then show what the database holds.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "db/connection.h"
#include "editors/U_ControleProducaoMotivo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "scheduling/programacao_sql.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

using korva::db::Connection;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::scheduling::programacao;

namespace {

// Thrown to end the operation once its message was shown.
struct Encerra {};

QString texto(const PGresult* r, int linha, const char* coluna)
{
    // An unknown column, a row past the end and a NULL value all give an empty string.
    const int c = PQfnumber(r, coluna);
    return c < 0 || linha >= PQntuples(r) || PQgetisnull(r, linha, c) ? QString()
                                                                        : QString::fromUtf8(PQgetvalue(r, linha, c));
}

double numero(const PGresult* r, int linha, const char* coluna)
{
    // An empty or non-numeric text gives 0.
    return texto(r, linha, coluna).toDouble();
}

QString dataBr(const QString& iso)
{
    // A text that is not an ISO date gives an invalid QDate, and therefore an empty string.
    return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
}

[[noreturn]] void recusa(const QString& mensagem)
{
    // The error is shown before the throw. executa catches Encerra without showing anything
    // further.
    Dialogs::current().messageDlg(mensagem, MsgType::Error, korva::module::Ok);
    throw Encerra{};
}

// What the production control says of one order.
struct Controle {
    QString origem, descricao, data, entrada, saida;
    // A Controle that is not found in the list has empty texts, process 0 and consumoDestino
    // false.
    double processo = 0;
    bool consumoDestino = false;
};

} // namespace

namespace korva::scheduling {

// One click of the "Ent" or "Saí" box, from the checks to the reload.
class Ativacao {
public:
    // The connection is held by reference for the whole click. Every statement and transaction
    // below runs on it.
    Ativacao(TF_ProgramacaoOrdemProducao& tela, bool entrada) : t_(tela), entrada_(entrada), c_(tela.connection()) {}

    void executa()
    {
        auto& m = t_.MainTable;
        // The clicked order's key and the value the grid shows for its box are read before any
        // check. Both the refusal text and volta rely on them.
        const QVariant clicada = m.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
        const int valor = m.fieldByName(QLatin1String(entrada_ ? "ATIVA_ENTRADA" : "ATIVA_SAIDA")).asInteger();
        try {
            // The steps run in a fixed order: checks, then the open selected orders, then their
            // production control, then the switches. The sequence check runs only when an output
            // is being switched on (value 1), before any order is switched.
            confere(valor);
            selecionadas_ = abertasSelecionadas();
            leControle();
            if (entrada_) {
                trocaEntradas();
            } else {
                if (valor == 1)
                    confereSequencia();
                trocaSaidas();
            }
        } catch (const Encerra&) {
        } catch (...) {
            // Any other exception still reloads the list before it is rethrown, so the boxes match
            // the database.
            volta(clicada);
            throw;
        }
        volta(clicada);
    }

private:
    // The clicked order must be released and selected, and every selected
    // order in the clicked one's situation and with its side as the
    // database holds the clicked one's.
    void confere(int valor)
    {
        auto& m = t_.MainTable;
        const auto campo = [&m](const char* nome) { return m.fieldByName(QLatin1String(nome)); };
        if (campo("LIBERADO").asInteger() == 0)
            recusa(QStringLiteral("Atenção! Não foi possível ativar, essa Ordem de Produção ainda não foi liberada!"));
        if (campo("SELECIONADO").asInteger() != 1)
            recusa(QStringLiteral("Atenção! Está OP não esta selecionada. Por favor, verifique!"));
        const double clicada = campo("ID_TABELA_PCP").asFloat();
        const QString situacao = campo("SITUACAO_TABELA_PCP").asString();
        const auto armazenado = c_.exec(sql::flagArmazenado(entrada_), {clicada});
        // The clicked order's flag is read from the database rather than from the grid, because
        // the grid already shows the clicked value.
        const int guardado = int(numero(armazenado.get(), 0, "flag"));
        const int colunaFlag = m.fieldIndex(QLatin1String(entrada_ ? "ATIVA_ENTRADA" : "ATIVA_SAIDA"));
        const int colunaSituacao = m.fieldIndex(QStringLiteral("SITUACAO_TABELA_PCP"));
        const int colunaId = m.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
        bool alguma = false, diferente = false;
        for (int r : linhasSelecionadas()) {
            alguma = true;
            // Refusal example: the clicked order stores 0 and another selected order in the same
            // situation shows 1. Its flag differs from 0, so the click is refused. The clicked
            // order itself is compared only by situation.
            if (m.value(r, colunaSituacao).toString() != situacao)
                diferente = true;
            else if (m.value(r, colunaId).toDouble() != clicada && m.value(r, colunaFlag).toInt() != guardado)
                diferente = true;
        }
        const QString lado = entrada_ ? QStringLiteral("Entrada") : QStringLiteral("Saída");
        if (diferente)
            recusa(valor != 1 ? QStringLiteral("Atenção! Somente é possivel desativar a %1 da Produção das OPs que estejam "
                                               "Ativas!")
                                    .arg(lado)
                              : QStringLiteral("Atenção! Somente é possivel ativar a %1 da Produção das OPs que estejam "
                                               "Programadas ou Desativadas!")
                                    .arg(lado));
        // This runs after the mismatch check, so a mismatch is reported even when the selection
        // holds no order.
        if (!alguma)
            recusa(QStringLiteral("Atenção! É necessário selecionar ao menos uma O.P. para prosseguir!"));
    }

    // Rows of orders (never mother orders) ticked in the list, in list order.
    std::vector<int> linhasSelecionadas() const
    {
        auto& m = t_.MainTable;
        const int sel = m.fieldIndex(QStringLiteral("SELECIONADO"));
        const int mae = m.fieldIndex(QStringLiteral("TABELA_MAE"));
        std::vector<int> linhas;
        for (int r = 0; r < m.recordCount(); ++r)
            if (m.value(r, sel).toInt() == 1 && m.value(r, mae).toInt() == 0)
                linhas.push_back(r);
        return linhas;
    }

    // The selected orders not closed yet, in list order.
    std::vector<double> abertasSelecionadas() const
    {
        auto& m = t_.MainTable;
        const int id = m.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
        const int encerramento = m.fieldIndex(QStringLiteral("DATA_ENCERRAMENTO"));
        std::vector<double> ordens;
        for (int r : linhasSelecionadas())
            if (m.value(r, encerramento).isNull() || m.value(r, encerramento).toString().isEmpty())
                ordens.push_back(m.value(r, id).toDouble());
        return ordens;
    }

    // The production control of every selected order in one statement: a
    // switch changes only its own order's periods, so what the others say
    // holds through the walk.
    void leControle()
    {
        QStringList chaves;
        for (double o : selecionadas_)
            chaves << QString::number(o, 'f', 0);
        const auto r = c_.exec(sql::controleProducao(),
                               {QStringLiteral("{%1}").arg(chaves.join(QLatin1Char(','))), t_.linhaSelecionada()});
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            Controle k;
            k.origem = texto(r.get(), i, "origem");
            k.descricao = texto(r.get(), i, "descricao");
            k.data = texto(r.get(), i, "data_programacao");
            k.entrada = texto(r.get(), i, "situacao_entrada");
            k.saida = texto(r.get(), i, "situacao_saida");
            k.processo = numero(r.get(), i, "id_processo");
            k.consumoDestino = numero(r.get(), i, "gera_consumo_auto_op_destino") == 1;
            // Rows are kept keyed by id_tabela_pcp, in the order the statement returns them.
            controles_.emplace_back(numero(r.get(), i, "id_tabela_pcp"), k);
        }
    }

    Controle controle(double ordem) const
    {
        // This is a linear search. An order without a row gets a default Controle, whose empty
        // texts match neither "A" nor "I".
        for (const auto& [chave, k] : controles_)
            if (chave == ordem)
                return k;
        return {};
    }

    // The stop's motive, asked once for all the orders it stops.
    void perguntaMotivo()
    {
        TF_ControleProducaoMotivo motivo(&t_);
        Dialogs::current().execModal(motivo);
        motivo_ = motivo.Motivo();
        t_.AceitaMotivo = motivo.Confirma;
        // After a refusal recusado_ stays true, and AceitaMotivo stays false. Every remaining
        // order is then skipped without asking again.
        recusado_ = !motivo.Confirma;
    }

    void trocaEntradas()
    {
        for (double ordem : selecionadas_) {
            const Controle k = controle(ordem);
            // An order whose input is already "A" is skipped.
            if (k.entrada == QLatin1String("A"))
                continue;
            if (!recusado_) {
                // The motive is asked only for the first order that needs one. Later orders reuse
                // motivo_. For example, with input "I", output not "I" and a motive already given,
                // the order falls to the last branch and is accepted.
                if (k.entrada == QLatin1String("I") && k.saida != QLatin1String("I") && motivo_.isEmpty()) {
                    perguntaMotivo();
                } else if (k.entrada != QLatin1String("I")) {
                    // A shared raw-material conflict ends the whole walk with Encerra. Orders
                    // committed before this one stay switched.
                    confereMateriaPrimaCompartilhada(ordem, k);
                    t_.AceitaMotivo = true;
                } else {
                    // Stopping the input while the output runs stops nothing.
                    t_.AceitaMotivo = true;
                }
            }
            if (t_.AceitaMotivo)
                emTransacao([&] { troca(ordem, k, 'E'); });
        }
    }

    void confereMateriaPrimaCompartilhada(double ordem, const Controle& k)
    {
        const auto r = c_.exec(sql::verificaOpAtiva(), {t_.linhaSelecionada(), ordem, k.data});
        // No rows means no other active order uses the raw material.
        if (PQntuples(r.get()) == 0)
            return;
        QStringList ordens;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            ordens << texto(r.get(), i, "descricao");
        // The descriptions are joined with ",\r" after the warning text.
        Dialogs::current().messageDlg(QStringLiteral("Operação não Permitida! Existem mais de uma OP Ativa para a "
                                                     "Matéria-Prima \r")
                                          + ordens.join(QStringLiteral(",\r")),
                                      MsgType::Warning, korva::module::Ok);
        throw Encerra{};
    }

    // The follow-up of switching an output on: where the next process of
    // the line weighs its input by itself, a running order of that process
    // must take each product as raw material.
    void confereSequencia()
    {
        for (double ordem : selecionadas_) {
            const Controle k = controle(ordem);
            // An order without a process has no next process to check.
            if (k.processo == 0)
                continue;
            const auto proximo = c_.exec(sql::proximoProcesso(), {t_.linhaSelecionada(), k.processo});
            // The check applies only when a next process exists and weighs its input with "A".
            // Otherwise the order passes.
            if (PQntuples(proximo.get()) == 0 || texto(proximo.get(), 0, "pesagem_entrada") != QLatin1String("A"))
                continue;
            const double processo = numero(proximo.get(), 0, "id_processo");
            const QString descricao = texto(proximo.get(), 0, "descricao");
            const auto ativas = c_.exec(sql::materiaPrimaProcesso(), {t_.linhaSelecionada(), processo, k.data});
            QStringList falhas;
            // With no active input order of the next process, the product check is not run.
            if (numero(ativas.get(), 0, "qtde_op") == 0) {
                falhas << QStringLiteral("Atenção!  Não possui uma O.P ativa de entrada da produção com o processo: ")
                              + descricao + QStringLiteral(" com a data de Programação maior ou igual: ")
                              + dataBr(k.data) + QStringLiteral("!");
            } else {
                const auto itens =
                    c_.exec(sql::itensProduzir(), {ordem, k.processo, t_.linhaSelecionada(), processo, k.data});
                for (int i = 0; i < PQntuples(itens.get()); ++i) {
                    const QString produto = texto(itens.get(), i, "produto");
                    const double quantas = numero(itens.get(), i, "qtde_op");
                    const QString inicio = QStringLiteral("Atenção! A Produção de ") + produto
                                           + QStringLiteral(" gera consumo automático no processo de ") + descricao;
                    // Each product must match exactly one active order. 0 means it is not
                    // registered as raw material; more than 1 lists the matching orders.
                    if (quantas == 0)
                        falhas << inicio + QStringLiteral(", não foi localizado este produto cadastrado como Matéria-Prima!");
                    else if (quantas > 1)
                        falhas << inicio + QStringLiteral(", e foram localizados mais de uma O.P ativa (")
                                      + texto(itens.get(), i, "descricao_ops") + QStringLiteral(")!");
                }
            }
            if (!falhas.isEmpty()) {
                for (const QString& f : falhas)
                    Dialogs::current().messageDlg(f, MsgType::Error, korva::module::Ok);
                // Every failure of this order gets its own dialog before the walk ends. Because
                // this runs before trocaSaidas, nothing has been switched yet.
                throw Encerra{};
            }
        }
    }

    void trocaSaidas()
    {
        // AceitaMotivo is cleared before the walk, so an output is switched only when a branch
        // below accepts it.
        t_.AceitaMotivo = false;
        for (double ordem : selecionadas_) {
            const Controle k = controle(ordem);
            if (k.saida == QLatin1String("F")) {
                const auto abertas = c_.exec(sql::opAbertas(), {ordem, t_.linhaSelecionada()});
                const QString lista = texto(abertas.get(), 0, "retorno");
                // Any order not yet finished refuses the whole click. Orders switched earlier in
                // the walk stay committed.
                if (!lista.isEmpty())
                    recusa(QStringLiteral("Não é possível ativar a OP pois existem OPs não finalizadas: ") + lista
                           + QStringLiteral("."));
            }
            if (k.saida == QLatin1String("A"))
                continue;
            if (!recusado_) {
                // An output other than "I" is accepted without a motive. With output "I" and input
                // not "I", the motive is asked once. When both are "I", the order is accepted.
                if (k.saida != QLatin1String("I"))
                    t_.AceitaMotivo = true;
                else if (k.entrada != QLatin1String("I")) {
                    if (motivo_.isEmpty())
                        perguntaMotivo();
                } else
                    t_.AceitaMotivo = true;
            }
            if (!t_.AceitaMotivo)
                continue;
            // The destination link and the switch share one transaction. A refusal from
            // confereDestino rolls both back.
            emTransacao([&] {
                if (k.saida != QLatin1String("I") && k.consumoDestino)
                    confereDestino(ordem, k);
                troca(ordem, k, 'S');
            });
        }
    }

    // The destination order that takes this order's output by itself: the
    // running one of the day on the items' destination line and process,
    // holding every product as raw material; the items are linked to it.
    void confereDestino(double ordem, const Controle& k)
    {
        const auto r = c_.exec(sql::verificaOpDestino(), {t_.empresaSelecionada(), ordem});
        // The names in the messages come from the first row, or are empty when there is no row.
        const QString linha = texto(r.get(), 0, "descricao_linha");
        const QString processo = texto(r.get(), 0, "descricao_processo");
        const QString dia = dataBr(k.data);
        const QString semEntrada = QStringLiteral("Atenção! É preciso existir OP com Entrada ativada para a Linha de "
                                                  "Produção: %1 e Processo: %2 na Data de Programação: %3!")
                                       .arg(linha, processo, dia);
        int atual = 0;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            if (texto(r.get(), i, "data_programacao") == k.data) {
                // Only the first row with the same date is taken. It must count exactly one active
                // input order.
                atual = i;
                const double ativas = numero(r.get(), i, "qtde_op_ativa");
                if (ativas < 1)
                    recusa(semEntrada);
                if (ativas > 1)
                    recusa(QStringLiteral("Atenção! Existe mais de uma OP com Entrada ativada para a Linha de Produção: "
                                          "%1 e Processo: %2 na Data de Programação: %3!")
                               .arg(linha, processo, dia));
                break;
            }
        // When no row has the date, atual stays 0. With no rows at all, the empty key refuses with
        // the missing-input message. With rows, row 0 fails either on its input "F" or on the date
        // check below.
        const QString candidata = texto(r.get(), atual, "id_tabela_pcp");
        if (candidata.isEmpty() || texto(r.get(), atual, "situacao_entrada") == QLatin1String("F"))
            recusa(semEntrada);
        if (texto(r.get(), atual, "data_programacao") != k.data)
            recusa(QStringLiteral("Atenção! A OP %1 da Linha de Produção %2 e Processo %3 não está com Data Programação "
                                  "igual a %4")
                       .arg(candidata, linha, processo, dia));
        const auto falta = c_.exec(sql::materiaPrimaOpDestino(), {ordem, candidata});
        // Only the first product that is missing as raw material is named in the refusal.
        if (PQntuples(falta.get()) > 0)
            recusa(QStringLiteral("Atenção! O Produto %1 não está cadastrado como Matéria-Prima na OP %2 da Linha de "
                                  "Produção %3 e Processo %4")
                       .arg(texto(falta.get(), 0, "produto"), candidata, linha, processo));
        // The link is written only after every check passed, inside the caller's transaction.
        c_.exec(sql::vinculaOpDestino(), {ordem, candidata});
    }

    // The side switched through the production history; orders from the
    // hanging room switch both sides together.
    void troca(double ordem, const Controle& k, char lado)
    {
        const auto encerrada = c_.exec(sql::ordemEncerrada(), {ordem});
        // A closed order refuses through Encerra. The caller's transaction rolls back, and earlier
        // orders stay switched.
        if (numero(encerrada.get(), 0, "encerrada") > 0)
            recusa(QStringLiteral("ATENÇÃO! Não é possível Ativar/Desativar a Ordem de Produção %1 pois ela já foi "
                                  "encerrada. Por favor verifique.")
                       .arg(QString::number(ordem, 'f', 0)));
        // An empty motive is sent as NULL.
        const QVariant motivo = motivo_.isEmpty() ? QVariant() : QVariant(motivo_);
        c_.exec(sql::ativaDesativa(), {ordem, motivo, QString(QLatin1Char(lado))});
        if (k.origem == QLatin1String("T"))
            c_.exec(sql::ativaDesativa(), {ordem, motivo, QString(QLatin1Char(lado == 'E' ? 'S' : 'E'))});
    }

    void emTransacao(const std::function<void()>& trabalho)
    {
        // Each call commits on its own, so a later failure cannot undo an order already committed.
        c_.startTransaction();
        try {
            trabalho();
            c_.commit();
        } catch (...) {
            // The rollback runs only if a transaction is still open. The exception, Encerra
            // included, is rethrown so executa can end the walk.
            if (c_.inTransaction())
                c_.rollback();
            throw;
        }
    }

    // The list as the database holds it, on the clicked order.
    void volta(const QVariant& clicada)
    {
        t_.recarregaMainTable();
        // The locate asks for TABELA_MAE 0, so the cursor lands on the order's own row rather than
        // on a mother row with the same key.
        t_.MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {clicada, 0});
    }

    TF_ProgramacaoOrdemProducao& t_;
    const bool entrada_;
    Connection& c_;
    // selecionadas_ is filled once per click and walked in list order by every step.
    std::vector<double> selecionadas_;
    std::vector<std::pair<double, Controle>> controles_;
    // motivo_ is shared by all orders of the click, so one answer serves every stop.
    QString motivo_;
    bool recusado_ = false;
};

} // namespace korva::scheduling

void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1Column6PropertiesEditValueChanged()
{
    // The column 6 box (ATIVA_ENTRADA) switches the input side.
    korva::scheduling::Ativacao(*this, true).executa();
}

void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1Column7PropertiesEditValueChanged()
{
    // The column 7 box (ATIVA_SAIDA) switches the output side.
    korva::scheduling::Ativacao(*this, false).executa();
}
