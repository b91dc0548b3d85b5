// Named parameters become positional ones; everything that only looks like a
// parameter stays as written.
#include "db/query.h"

#include <gtest/gtest.h>

using korva::db::translateParameters;

// Each case pairs input SQL with the expected rewritten text and the expected names. Names come
// back upper-cased, in order of first appearance, and a repeat reuses its number. For example ":a,
// :B, :A" gives "$1, $2, $1" with names A and B. A numbered parameter such as ":1" keeps "1" as
// its name.
TEST(TranslateParameters, NamedAndNumberedParametersBecomePositionalAndRepeatsShareOne)
{
    // text is the whole statement after rewriting. names is empty when nothing was rewritten.
    struct Case {
        const char* sql;
        const char* text;
        QStringList names;
    } cases[] = {
        {"select * from t where id = :ID_TABELA_PCP", "select * from t where id = $1", {"ID_TABELA_PCP"}},
        {"select :a, :B, :A", "select $1, $2, $1", {"A", "B"}},
        {"select korva.f(:1) mensagem", "select korva.f($1) mensagem", {"1"}},
        {"update /*PRG# 7173*/ t set x = :x", "update /*PRG# 7173*/ t set x = $1", {"X"}},
        {"select ':nao' , \"col:nao\" from t where a = :sim", "select ':nao' , \"col:nao\" from t where a = $1", {"SIM"}},
        {"select 'it''s :x' from t", "select 'it''s :x' from t", {}},
        {"select x::numeric from t where y = :y::text", "select x::numeric from t where y = $1::text", {"Y"}},
        {"-- :comentario\nselect 1\n/* Clausula WHERE */\n/* a /* :aninhado */ b */ where a = :a",
         "-- :comentario\nselect 1\n/* Clausula WHERE */\n/* a /* :aninhado */ b */ where a = $1", {"A"}},
        {"do $$ begin v := :naoparam; end $$", "do $$ begin v := :naoparam; end $$", {}},
        {"select $tag$ :x $tag$, :y", "select $tag$ :x $tag$, $1", {"Y"}},
        {"begin x := 1; end;", "begin x := 1; end;", {}},
        {"select :Data_Programacao + 1", "select $1 + 1", {"DATA_PROGRAMACAO"}},
    };
    for (const auto& c : cases) {
        const auto t = translateParameters(QString::fromUtf8(c.sql));
        // The input is streamed with each failure so that one case in the loop can be told apart
        // from the others.
        EXPECT_EQ(t.text, c.text) << c.sql;
        EXPECT_EQ(t.names, c.names) << c.sql;
    }
}
