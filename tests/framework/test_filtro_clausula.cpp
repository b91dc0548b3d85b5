// The filter's statement without a screen: the lines each criterion gives,
// the values bound in their place, the markers and the typed dates.
#include "framework/C_FiltroGlobal2.h"
#include "tests/support/dialogs_script.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace korva::framework;
using korva::db::FieldType;

namespace {

// Tests montaClausulaFiltro without any widget. It takes the criteria rows (connector, field,
// operator, one or two values), the fields the query exposes and the parameter names the statement
// already uses. It returns the WHERE lines and a list of named values to bind. Alongside it,
// operadoresFiltro lists the operators, dataDigitada parses typed dates and separaClausulas cuts a
// statement at its markers. Each entry of campos holds the name shown in the field box, the column
// name and its type. CRIAÇÃO maps to a mixed-case column, which exercises quoting.
const std::vector<CampoFiltro> campos = {
    {"ID_TABELA_PCP_MAE", "id_tabela_pcp_mae", FieldType::Float},
    {"DESCRICAO", "descricao", FieldType::String},
    {"ID_FAMILIA", "id_familia", FieldType::Float},
    {"CRIAÇÃO", "Criação", FieldType::DateTime},
    {"DATA", "data", FieldType::Date},
};

// Arguments follow CriterioFiltro's member order; valor2 matters only for ENTRE here.
CriterioFiltro criterio(const QString& conector, const QString& campo, const QString& operador,
                        const QString& valor1 = {}, const QString& valor2 = {})
{
    return {conector, campo, operador, valor1, valor2};
}

// Scans the name/value pairs in order. A missing name records a failure and returns an invalid
// QVariant, so the caller's comparison fails as well instead of crashing.
QVariant valor(const ClausulaFiltro& c, const QString& nome)
{
    for (const auto& [n, v] : c.valores)
        if (n == nome)
            return v;
    ADD_FAILURE() << "no value for " << nome.toStdString();
    return {};
}

} // namespace

TEST(FiltroClausula, TheOperatorBoxListsTheTwelveOperatorsSorted)
{
    // Alphabetical order, so "MAIOR" precedes "MAIOR IGUAL" and "MENOR" precedes "MENOR IGUAL".
    EXPECT_EQ(operadoresFiltro(),
              QStringList({"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                           "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
}

TEST(FiltroClausula, TwoCriteriaGiveTheMarkerWhereAndAnOrCondition)
{
    const ClausulaFiltro c = montaClausulaFiltro(
        {criterio("E", "DESCRICAO", "IGUAL", "  Bovinos "), criterio("OU", "ID_FAMILIA", "MAIOR", "7")}, campos, {});
    // The first two lines are the marker and "WHERE ". Each criterion then gives its connector (E
    // becomes AND, OU becomes OR), two spaces, the quoted column, the operator and a numbered
    // parameter. The value is trimmed: "  Bovinos " binds as "Bovinos".
    EXPECT_EQ(c.linhas, QStringList({"/* Clausula WHERE */", "WHERE ", "  \"descricao\" = :KORVA_FILTRO_1",
                                     "OR  \"id_familia\" > :KORVA_FILTRO_2"}));
    EXPECT_EQ(valor(c, "KORVA_FILTRO_1"), QVariant(QStringLiteral("Bovinos")));
    EXPECT_EQ(valor(c, "KORVA_FILTRO_2"), QVariant(QStringLiteral("7")));
}

TEST(FiltroClausula, TheFirstRowGetsNoConnectorWhateverItSays)
{
    const ClausulaFiltro c = montaClausulaFiltro(
        {criterio("OU", "DESCRICAO", "DIFERENTE", "A"), criterio("E", "ID_FAMILIA", "MENOR IGUAL", "3"),
         criterio("", "ID_FAMILIA", "MAIOR IGUAL", "1")},
        campos, {});
    // mid(2) skips the marker and WHERE. The first row's "OU" is dropped, leaving just two spaces,
    // and the third row's empty connector comes out as AND.
    EXPECT_EQ(c.linhas.mid(2), QStringList({"  \"descricao\" <> :KORVA_FILTRO_1",
                                            "AND  \"id_familia\" <= :KORVA_FILTRO_2",
                                            "AND  \"id_familia\" >= :KORVA_FILTRO_3"}));
}

TEST(FiltroClausula, NoCriterionGivesNoLine)
{
    // Without criteria not even the marker or WHERE is emitted, so the statement stays unfiltered.
    EXPECT_TRUE(montaClausulaFiltro({}, campos, {}).linhas.isEmpty());
}

TEST(FiltroClausula, EachOperatorComparesAsItsTableSays)
{
    // Each case expects its condition at index 2 of the lines and its bound values in parameter
    // order.
    struct Caso {
        CriterioFiltro c;
        QString linha;
        QVariantList valores;
    } casos[] = {
        {criterio("E", "DESCRICAO", "CONTENDO", " bo "), "  \"descricao\" LIKE :KORVA_FILTRO_1 ESCAPE ''", {"%bo%"}},
        {criterio("E", "DESCRICAO", "INICIADO", "Bo"), "  \"descricao\" LIKE :KORVA_FILTRO_1 ESCAPE ''", {"Bo%"}},
        {criterio("E", "DESCRICAO", "FINALIZADO", "nos"), "  \"descricao\" LIKE :KORVA_FILTRO_1 ESCAPE ''", {"%nos"}},
        {criterio("E", "ID_FAMILIA", "DENTRO", "1, 5 ,9"),
         "  \"id_familia\" IN (:KORVA_FILTRO_1, :KORVA_FILTRO_2, :KORVA_FILTRO_3)", {"1", "5", "9"}},
        {criterio("E", "ID_FAMILIA", "ENTRE", "2", " 8"), "  \"id_familia\" BETWEEN :KORVA_FILTRO_1 AND :KORVA_FILTRO_2",
         {"2", "8"}},
        {criterio("E", "ID_FAMILIA", "NULO", "ignorado", "também"), "  \"id_familia\" IS NULL", {}},
        {criterio("E", "DESCRICAO", "MENOR", "M"), "  \"descricao\" < :KORVA_FILTRO_1", {"M"}},
        // Numbers and dates under LIKE compare the text the grid shows.
        {criterio("E", "ID_FAMILIA", "CONTENDO", "5"),
         "  replace(trim_scale(CAST(\"id_familia\" AS numeric))::text, '.', ',') LIKE :KORVA_FILTRO_1 ESCAPE ''", {"%5%"}},
        {criterio("E", "CRIAÇÃO", "INICIADO", "16/12/2026"),
         "  to_char(\"Criação\", 'DD/MM/YYYY') LIKE :KORVA_FILTRO_1 ESCAPE ''", {"16/12/2026%"}},
        {criterio("E", "CRIAÇÃO", "IGUAL", "1/2/2026"), "  \"Criação\" = :KORVA_FILTRO_1", {QDate(2026, 2, 1)}},
        {criterio("E", "DATA", "ENTRE", "01/01/2026", "31/01/2026"),
         "  \"data\" BETWEEN :KORVA_FILTRO_1 AND :KORVA_FILTRO_2", {QDate(2026, 1, 1), QDate(2026, 1, 31)}},
    };
    // Each case is built alone, so parameter numbering restarts at 1 every time. Under LIKE,
    // CONTENDO wraps the trimmed value in % on both sides (" bo " gives "%bo%"), INICIADO appends
    // % and FINALIZADO prepends it. ESCAPE '' leaves no escape character. DENTRO splits on commas
    // and trims each part into its own parameter. NULO binds nothing. For number and date fields,
    // LIKE compares the text form: trim_scale drops trailing zeros and the dot becomes a comma, so
    // a stored 1.50 is matched as "1,5".
    for (const Caso& caso : casos) {
        const ClausulaFiltro c = montaClausulaFiltro({caso.c}, campos, {});
        EXPECT_EQ(c.linhas.value(2), caso.linha) << caso.c.operador.toStdString();
        QVariantList valores;
        for (const auto& [nome, v] : c.valores)
            valores << v;
        EXPECT_EQ(valores, caso.valores) << caso.c.operador.toStdString();
    }
}

TEST(FiltroClausula, AnEmptyValueIsBoundAsNothing)
{
    // A value of only spaces trims to empty and is still bound, rather than dropping the row or
    // leaving an unbound marker.
    const ClausulaFiltro c = montaClausulaFiltro({criterio("E", "DESCRICAO", "IGUAL", "   ")}, campos, {});
    EXPECT_EQ(c.linhas.value(2), "  \"descricao\" = :KORVA_FILTRO_1");
    EXPECT_TRUE(valor(c, "KORVA_FILTRO_1").toString().isEmpty());
}

TEST(FiltroClausula, AValueNeverEntersTheText)
{
    // The quotes in the value appear only inside the bound parameter, wrapped in %; the statement
    // text holds just the marker.
    const QString malicioso = QStringLiteral("x' or '1'='1");
    const ClausulaFiltro c = montaClausulaFiltro({criterio("E", "DESCRICAO", "CONTENDO", malicioso)}, campos, {});
    EXPECT_FALSE(c.linhas.join("\n").contains("or '1'"));
    EXPECT_EQ(valor(c, "KORVA_FILTRO_1"), QVariant("%" + malicioso + "%"));
}

TEST(FiltroClausula, ParameterNamesAvoidTheStatementsOwn)
{
    // Names already in the statement are matched without regard to case. "korva_filtro_1" is
    // taken, so numbering starts at 2, while DATA_INICIAL does not shift it.
    const ClausulaFiltro c = montaClausulaFiltro(
        {criterio("E", "DESCRICAO", "IGUAL", "A"), criterio("E", "DESCRICAO", "IGUAL", "B")}, campos,
        {"DATA_INICIAL", "korva_filtro_1"});
    EXPECT_EQ(c.linhas.value(2), "  \"descricao\" = :KORVA_FILTRO_2");
    EXPECT_EQ(c.linhas.value(3), "AND  \"descricao\" = :KORVA_FILTRO_3");
}

TEST(FiltroClausula, OnlyTheQueriesOwnFieldsAndTheListedOperatorsAreTaken)
{
    // The field must be one of the listed fields and the operator one of operadoresFiltro. A
    // quoted fragment, an unknown field, "LIKE" and an empty operator all raise CriterioRecusado.
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "descricao\" = descricao or \"1", "IGUAL", "x")}, campos, {}),
                 CriterioRecusado);
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "SENHA", "IGUAL", "x")}, campos, {}), CriterioRecusado);
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "DESCRICAO", "LIKE", "x")}, campos, {}), CriterioRecusado);
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "DESCRICAO", "", "x")}, campos, {}), CriterioRecusado);
    // Names are those of the field box, in any case; quotes inside a column name are doubled.
    const ClausulaFiltro c = montaClausulaFiltro({criterio("E", "aspas", "IGUAL", "1")},
                                                 {{"ASPAS", "com\"aspas", FieldType::String}}, {});
    // "aspas" matches "ASPAS", and the quote inside the column name is doubled, as SQL identifier
    // quoting requires.
    EXPECT_EQ(c.linhas.value(2), "  \"com\"\"aspas\" = :KORVA_FILTRO_1");
}

TEST(FiltroClausula, ADateThatDoesNotConvertIsRefused)
{
    // The second ENTRE value, 31/02, does not exist. An ISO-style date is refused even under
    // CONTENDO. An empty date is refused too, unlike the empty string case, which binds empty.
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "CRIAÇÃO", "ENTRE", "01/02/2026", "31/02/2026")}, campos, {}),
                 DataInvalida);
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "DATA", "CONTENDO", "2026-02-01")}, campos, {}), DataInvalida);
    EXPECT_THROW(montaClausulaFiltro({criterio("E", "DATA", "IGUAL", "")}, campos, {}), DataInvalida);
    // "NULO" reads no value at all.
    EXPECT_NO_THROW(montaClausulaFiltro({criterio("E", "DATA", "NULO", "31/02/2026")}, campos, {}));
}

TEST(FiltroClausula, TypedDates)
{
    // Day/month/year, with or without leading zeros, surrounding spaces trimmed. 29/02 is valid in
    // 2024, and the two-digit year "26" reads as 2026. Refused cases include a non-leap 29/02,
    // month 13, ISO order, a word and a trailing time.
    EXPECT_EQ(dataDigitada("01/02/2026"), QDate(2026, 2, 1));
    EXPECT_EQ(dataDigitada(" 1/2/2026 "), QDate(2026, 2, 1));
    EXPECT_EQ(dataDigitada("29/02/2024"), QDate(2024, 2, 29));
    EXPECT_EQ(dataDigitada("15/03/26"), QDate(2026, 3, 15));
    for (const char* ruim : {"31/02/2026", "29/02/2026", "2026-02-01", "01/13/2026", "", "hoje", "1/2/2026 10:00"})
        EXPECT_FALSE(dataDigitada(ruim)) << ruim;
}

TEST(FiltroClausula, OrderByLinesMoveToTheTailAndEarlierConditionsGo)
{
    QStringList linhas = {"select tmp.*", "  from (select 1 a) tmp", "/* Clausula WHERE */", "WHERE ",
                          "  \"a\" = :KORVA_FILTRO_1", "/* Clausula ORDER BY */", "ORDER BY \"a\""};
    QStringList cauda;
    // Everything from the last ORDER BY marker on goes to cauda. The WHERE marker and the
    // conditions after it are dropped, leaving the first two lines.
    separaClausulas(linhas, cauda);
    EXPECT_EQ(linhas, QStringList({"select tmp.*", "  from (select 1 a) tmp"}));
    EXPECT_EQ(cauda, QStringList({"/* Clausula ORDER BY */", "ORDER BY \"a\""}));

    // Markers on the first line do not count; the last of several does.
    QStringList primeira = {"/* Clausula WHERE */ select 1 a", "/* Clausula WHERE */ x", "y"};
    QStringList semCauda;
    separaClausulas(primeira, semCauda);
    EXPECT_EQ(primeira, QStringList({"/* Clausula WHERE */ select 1 a"}));
    EXPECT_TRUE(semCauda.isEmpty());
}

TEST(FiltroClausula, NumbersAreReadAsTheUserTypesThemAndComparedAsNumbers)
{
    // With the Brazilian locale the comma is the decimal separator and the dot groups thousands:
    // "1,5" gives 1.5 and "1.500" gives 1500. "1.50" has a broken group, ";" is not the DENTRO
    // separator and "um" is not a number. All three raise NumeroInvalido, whose message names the
    // field as the field box does.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const struct {
        const char* operador;
        const char* valor;
        QVariantList valores; // empty: refused
    } casos[] = {
        {"IGUAL", "1,5", {1.5}},
        {"MAIOR", "1.500", {1500.0}},
        {"DENTRO", "2; 3", {}},
        {"IGUAL", "1.50", {}},
        {"IGUAL", "um", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.operador) + " " + c.valor);
        if (c.valores.isEmpty()) {
            try {
                montaClausulaFiltro({criterio("E", "ID_FAMILIA", c.operador, QString::fromUtf8(c.valor))}, campos, {});
                ADD_FAILURE() << "accepted";
            } catch (const NumeroInvalido& e) {
                EXPECT_STREQ(e.what(), "Número inválido para o campo ID_FAMILIA.");
            }
            continue;
        }
        const ClausulaFiltro cl =
            montaClausulaFiltro({criterio("E", "ID_FAMILIA", c.operador, QString::fromUtf8(c.valor))}, campos, {});
        QVariantList valores;
        for (const auto& [nome, v] : cl.valores)
            valores << v;
        EXPECT_EQ(valores, c.valores);
    }
    // The C locale is restored so later tests parse numbers unaffected; the loop uses only
    // non-fatal checks, so this line is reached.
    QLocale::setDefault(QLocale::c());
}
