// Filtro: the dialog's run against a list's main query, from the criteria
// to the rewritten statement.
#include "framework/C_FiltroGlobal2.h"

#include "framework/forms_sort.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QComboBox>
#include <QScopeGuard>

using namespace korva::framework;
using korva::module::Dialogs;
using korva::module::MsgType;

namespace {

// Shown when building the clause throws DataInvalida; the run then ends through abortSilently
// rather than with a plain return.
const QString mensagemData = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
const QString mensagemCriterio = QStringLiteral("Erro no Critério de Seleção!");

} // namespace

// Runs the filter dialog for MTable and, once it is accepted, replaces the list's statement with
// one that has the criteria added. OK ends true only when the new statement opened. Every return,
// and any exception, clears ParametersValues through the scope guard on the next line.
void TF_FiltroGlobal2::Filtro(korva::db::Dataset& MTable)
{
    const auto limpa = qScopeGuard([this] { ParametersValues.clear(); });
    if (!Q_Criterio.active())
        Q_Criterio.open();
    // The field combos must be filled before the dialog shows. Until the new set is built,
    // ParametersValues holds the list's own parameter values.
    preencheCampos(MTable);
    ParametersValues = MTable.params().items();
    QStringList trabalho = MTable.sql();
    QStringList cauda;
    if (!Q_Criterio.isEmpty())
        Q_Criterio.first();
    // OK stays false on every path that leaves before the end: a cancelled dialog, a refused
    // criterion, a failed trial or an exception from aplica.
    OK = false;
    if (Dialogs::current().execModal(*this) != QDialog::Accepted)
        return;

    // The statement is split only after acceptance. The filter lines go onto trabalho, and cauda
    // is put back after them when the list is applied.
    separaClausulas(trabalho, cauda);
    const std::vector<CriterioFiltro> criterios = leCriterios();
    ClausulaFiltro clausula;
    try {
        // Parameter names taken anywhere in the statement, tail included, go to
        // montaClausulaFiltro along with the criteria and their checked fields.
        const QStringList ocupados = korva::db::translateParameters((trabalho + cauda).join(QLatin1Char('\n'))).names;
        clausula = montaClausulaFiltro(criterios, camposUsados(MTable, criterios), ocupados);
    } catch (const DataInvalida&) {
        Dialogs::current().messageDlg(mensagemData, MsgType::Error, korva::module::Ok);
        korva::module::abortSilently();
    } catch (const CriterioRecusado&) {
        Dialogs::current().messageDlg(mensagemCriterio, MsgType::Error, korva::module::Ok);
        return;
    }
    trabalho += clausula.linhas;

    // The list's original values are written first and the clause's values after them, so a name
    // present in both takes the clause's value.
    korva::db::Params parametros;
    for (const auto& [nome, valor] : ParametersValues)
        parametros[nome] = valor;
    for (const auto& [nome, valor] : clausula.valores)
        parametros[nome] = valor;
    // The trial condition matches no rows, so the server checks the statement and its parameters
    // without fetching data. It opens a WHERE when there are no criteria and extends the filter
    // lines otherwise. The tail is left out of the trial so that the condition directly follows
    // the filter lines.
    const QString vazio = criterios.empty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0");
    // A failed trial leaves MTable untouched and is reported as a criteria error.
    if (!tenta(MTable, trabalho + QStringList{vazio}, parametros)) {
        Dialogs::current().messageDlg(mensagemCriterio, MsgType::Error, korva::module::Ok);
        return;
    }
    // Any exception from aplica leaves OK false and passes on to the caller.
    aplica(MTable, trabalho + cauda, parametros);
    OK = true;
}

// Refills each panel's field combo with the query's fields, shown by caption and carrying the
// field name as item data. CampoDefault is the first field's name, or empty when the query has no
// fields. For example, NOME and NOME_MAE both captioned Nome are listed as Nome (NOME) and Nome
// (NOME_MAE); a field without a caption shows its own name.
void TF_FiltroGlobal2::preencheCampos(korva::db::Dataset& MTable)
{
    QStringList nomes;
    for (int i = 0; i < MTable.fieldCount(); ++i)
        nomes << MTable.fieldName(i);
    CampoDefault = nomes.value(0);
    // Two fields under one caption are told apart by their names.
    QHash<QString, int> vezes;
    for (const QString& nome : nomes)
        ++vezes[Legendas.value(nome, nome)];
    for (const Painel& p : paineis_) {
        p.DBComboBox1->clear();
        for (const QString& nome : nomes) {
            const QString legenda = Legendas.value(nome, nome);
            p.DBComboBox1->addItem(vezes.value(legenda) > 1 && legenda != nome
                                       ? legenda + QStringLiteral(" (") + nome + QLatin1Char(')')
                                       : legenda,
                                   nome);
        }
    }
    mostraCriterios();
}

// Collects every criteria row in row order through valorDaLinha, then leaves the criteria cursor
// on the first row again.
std::vector<CriterioFiltro> TF_FiltroGlobal2::leCriterios()
{
    // Moving to the first criterion writes one still being edited.
    Q_Criterio.checkBrowseMode();
    std::vector<CriterioFiltro> criterios;
    for (int linha = 0; linha < Q_Criterio.recordCount(); ++linha)
        criterios.push_back({valorDaLinha(linha, QStringLiteral("CONECTOR")), valorDaLinha(linha, QStringLiteral("CAMPO")),
                             valorDaLinha(linha, QStringLiteral("OPERADOR")), valorDaLinha(linha, QStringLiteral("VALOR1")),
                             valorDaLinha(linha, QStringLiteral("VALOR2"))});
    if (!Q_Criterio.isEmpty())
        Q_Criterio.first();
    return criterios;
}

// Only fields of the query may be named, and each is written as the
// server names its column (quoted names keep their case there).
std::vector<CampoFiltro> TF_FiltroGlobal2::camposUsados(korva::db::Dataset& MTable,
                                                        const std::vector<CriterioFiltro>& criterios)
{
    std::vector<CampoFiltro> campos;
    for (const CriterioFiltro& c : criterios) {
        // The typed name is trimmed before the lookup. A blank name, or one not in the query,
        // throws CriterioRecusado, which Filtro reports as a criteria error.
        const int indice = MTable.fieldIndex(c.campo.trimmed());
        if (indice < 0 || c.campo.trimmed().isEmpty())
            throw CriterioRecusado("campo fora da consulta: " + c.campo.toStdString());
        const QString nome = MTable.fieldName(indice);
        // A field named in several criteria yields one entry, in the order of its first use, under
        // the name the dataset gives it.
        if (std::none_of(campos.begin(), campos.end(), [&](const CampoFiltro& f) { return f.nome == nome; }))
            campos.push_back({nome, nomeColunaServidor(MTable, nome), MTable.fieldType(indice)});
    }
    return campos;
}

// Any failure of the trial counts; inside a transaction a savepoint keeps
// it alive.
bool TF_FiltroGlobal2::tenta(korva::db::Dataset& MTable, const QStringList& linhas, const korva::db::Params& parametros)
{
    // The trial runs on the dataset's own connection, or on the dialog's conexao_ when the dataset
    // has none.
    korva::db::Connection& conexao = MTable.connection() ? *MTable.connection() : conexao_;
    // Closed before its statement and parameters are replaced, and closed again afterwards so that
    // no trial result stays open.
    QryTeste.close();
    QryTeste.setConnection(&conexao);
    QryTeste.sql() = linhas;
    QryTeste.params() = parametros;
    bool abriu = true;
    try {
        conexao.guarded([this] { QryTeste.open(); });
    } catch (const std::exception&) {
        // Only std::exception counts as a failed trial; any other exception leaves tenta.
        abriu = false;
    }
    QryTeste.close();
    return abriu;
}

// A statement that passed the trial may still fail on the real rows; the
// list then goes back to what it showed and the failure goes on.
void TF_FiltroGlobal2::aplica(korva::db::Dataset& MTable, const QStringList& linhas, const korva::db::Params& parametros)
{
    // The previous statement and parameters are kept so the list can be reopened on them if the
    // new statement fails.
    const QStringList anterior = MTable.sql();
    const korva::db::Params antigos = MTable.params();
    MTable.close();
    MTable.sql() = linhas;
    MTable.params() = parametros;
    try {
        MTable.open();
    } catch (...) {
        MTable.close();
        MTable.sql() = anterior;
        MTable.params() = antigos;
        // A failure to reopen the old statement is swallowed, so the exception rethrown is the
        // original one.
        try {
            MTable.open();
        } catch (const std::exception&) {
        }
        throw;
    }
}
