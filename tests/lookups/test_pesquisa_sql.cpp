// The search's statement without a database: the caller's query between
// the markers, the condition and the order each replacing only its own
// part, and the conditions the word search builds for each kind of column.
#include "db/query.h"
#include "lookups/pesquisa_sql.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using namespace korva::lookups;
using korva::db::FieldType;

TEST(TextoPesquisa, WrapsTheQueryBetweenTheMarkersWithTheInitialOrder)
{
    // The caller's query is split at its line breaks and wrapped as a subquery named pesquisa,
    // followed by the WHERE and ORDER BY markers. An initial order is trimmed and quoted; an empty
    // one adds no ORDER BY line.
    EXPECT_EQ(textoPesquisa("select a \"Código\"\nfrom t", ""),
              QStringList({"SELECT * FROM (", "select a \"Código\"", "from t", ") pesquisa", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"}));
    EXPECT_EQ(textoPesquisa("select 1 x", "  Descrição "),
              QStringList({"SELECT * FROM (", "select 1 x", ") pesquisa", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
}

TEST(TextoPesquisa, ANameStaysOneIdentifierWhateverItHolds)
{
    // Inner double quotes are doubled, so a " followed by more SQL stays inside one quoted name.
    EXPECT_EQ(identificador("Rendimento %"), "\"Rendimento %\"");
    EXPECT_EQ(identificador("a\"; drop table t; --"), "\"a\"\"; drop table t; --\"");
}

TEST(TextoPesquisa, ConditionAndOrderReplaceOnlyTheirOwnPart)
{
    // Each call replaces the line under its own marker, so the second condition takes the place of
    // the first. An empty condition removes the WHERE line. A text without the markers throws
    // logic_error.
    QStringList sql = textoPesquisa("select 1 x", "x");
    trocaCondicao(sql, "a = 1");
    trocaOrdem(sql, "Descrição");
    trocaCondicao(sql, "b = 2");
    EXPECT_EQ(sql, QStringList({"SELECT * FROM (", "select 1 x", ") pesquisa", "/* Clausula WHERE */", "WHERE b = 2",
                                "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
    trocaOrdem(sql, "x");
    trocaCondicao(sql, "");
    EXPECT_EQ(sql, QStringList({"SELECT * FROM (", "select 1 x", ") pesquisa", "/* Clausula WHERE */",
                                "/* Clausula ORDER BY */", "ORDER BY \"x\""}));
    QStringList semMarcas{"select 1"};
    EXPECT_THROW(trocaCondicao(semMarcas, "a = 1"), std::logic_error);
}

TEST(CondicaoPalavra, EachOperatorCaseModeAndKindOfColumn)
{
    struct Case {
        FieldType tipo;
        int operador;
        Caixa caixa;
        const char* condicao;
    } cases[] = {
        {FieldType::String, 2, Caixa::Maiusculas,
         "upper(\"Descrição\"::text) LIKE concat('%', upper(:PESQUISA_PALAVRA::text), '%') ESCAPE ''"},
        {FieldType::String, 0, Caixa::Minusculas,
         "lower(\"Descrição\"::text) LIKE concat(lower(:PESQUISA_PALAVRA::text), '%') ESCAPE ''"},
        {FieldType::String, 1, Caixa::Identico, "\"Descrição\"::text LIKE concat('%', :PESQUISA_PALAVRA::text) ESCAPE ''"},
        {FieldType::String, 3, Caixa::Identico, "\"Descrição\" = :PESQUISA_PALAVRA"},
        {FieldType::String, 8, Caixa::Maiusculas, "upper(\"Descrição\"::text) <> upper(:PESQUISA_PALAVRA::text)"},
        {FieldType::Float, 0, Caixa::Maiusculas,
         "upper(replace(trim_scale(\"Descrição\"::numeric)::text, '.', ',')) LIKE concat(upper(:PESQUISA_PALAVRA::text), "
         "'%') ESCAPE ''"},
        {FieldType::Float, 4, Caixa::Identico, "\"Descrição\" < replace(:PESQUISA_PALAVRA::text, ',', '.')::numeric"},
        {FieldType::Float, 5, Caixa::Minusculas,
         "lower(replace(trim_scale(\"Descrição\"::numeric)::text, '.', ',')) <= lower(:PESQUISA_PALAVRA::text)"},
        {FieldType::Date, 2, Caixa::Identico,
         "to_char(\"Descrição\", 'DD/MM/YYYY') LIKE concat('%', :PESQUISA_PALAVRA::text, '%') ESCAPE ''"},
        {FieldType::Date, 6, Caixa::Identico, "\"Descrição\" > to_date(:PESQUISA_PALAVRA::text, 'DD/MM/YYYY')"},
        {FieldType::DateTime, 7, Caixa::Identico,
         "\"Descrição\" >= to_timestamp(:PESQUISA_PALAVRA::text, 'DD/MM/YYYY HH24:MI:SS')::timestamp"},
        {FieldType::Boolean, 3, Caixa::Identico,
         "case when \"Descrição\" then 'True' when not \"Descrição\" then 'False' end = :PESQUISA_PALAVRA::text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condicao);
        EXPECT_EQ(condicaoPalavra({"Descrição", c.tipo}, c.operador, c.caixa, QLatin1Char(',')), QString::fromUtf8(c.condicao));
    }
    EXPECT_EQ(condicaoPalavra({"n", FieldType::Float}, 3, Caixa::Identico, QLatin1Char('.')),
              "\"n\" = :PESQUISA_PALAVRA::numeric");
    EXPECT_THROW(condicaoPalavra({"n", FieldType::String}, 9, Caixa::Identico, QLatin1Char('.')), std::out_of_range);
}

TEST(CondicaoPalavra, TheWordIsAParameterAndNeverText)
{
    // translateParameters numbers the named parameters in order of appearance, so :EMPRESA becomes
    // $1 and the word becomes $2. The word is only ever bound as a parameter and is never spliced
    // into the SQL text.
    QStringList sql = textoPesquisa("select d \"Descrição\" from t where e = :EMPRESA", "");
    trocaCondicao(sql, condicaoPalavra({"Descrição", FieldType::String}, 2, Caixa::Maiusculas, QLatin1Char(',')));
    const auto translated = korva::db::translateParameters(sql.join('\n'));
    EXPECT_EQ(translated.names, QStringList({"EMPRESA", "PESQUISA_PALAVRA"}));
    EXPECT_NE(translated.text.find("concat('%', upper($2::text), '%')"), std::string::npos) << translated.text;
}

TEST(CondicaoPalavra, OperatorsInTheOrderOfTheList)
{
    // These must be the same nine labels, in the same order, as the dialog's operator combo.
    EXPECT_EQ(operadores(), QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
}
