// Session objects: what one database session writes for itself stays its own.
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

using namespace korva::test;

namespace {

// Checks, over several live connections to the test database, that per-session state stays
// private: korva_session rows, clausula_in lists, the current company, the reported user and the
// permission flags. The fixture holds one admin connection, which Fixture and direct inserts use
// for setup, while each test opens planner connections of its own. Two connections with the same
// planner login stand for two sessions of one user, and secondPlanner stands for a different user.
// Reads go through scalar, whose result is tested for presence or dereferenced, and count turns a
// count(*) text into an int.
class SessionObjects : public ::testing::Test {
protected:
    TestDatabase& db = TestDatabase::instance();
    // Declared before fx, because members are initialised in declaration order and fx is built
    // from this connection.
    PgConnPtr admin = db.connect();
    Fixture fx{admin.get()};
};

// Dereferences the scalar result unchecked, so the query must yield a value, and std::stoi throws
// on text that is not a number.
int count(PGconn* c, const std::string& sql, const std::vector<Value>& params = {})
{
    return std::stoi(*scalar(c, sql, params));
}

} // namespace

TEST_F(SessionObjects, SessionParametersAreInvisibleToEveryOtherSession)
{
    // host writes the rows; sameUserElsewhere shares its login, so any isolation seen must come
    // from the session rather than the user.
    auto host = db.connect(TestDatabase::planner());
    auto sameUserElsewhere = db.connect(TestDatabase::planner());
    auto otherUser = db.connect(TestDatabase::secondPlanner());

    exec(host.get(), "insert into korva.korva_session (name, c_value, n_value) values"
                     " ('*BDE*LANGUAGE', '3', 1), ('*BDE*PASSWORD', 'segredo', 2)");
    EXPECT_EQ(count(host.get(), "select count(*) from korva.korva_session where name like '*BDE*%'"), 2);

    // Both a second session of the same login and a session of another login must see none of
    // host's rows, even when filtering on the stored value.
    for (PGconn* other : {sameUserElsewhere.get(), otherUser.get()}) {
        EXPECT_EQ(count(other, "select count(*) from korva.korva_session"), 0);
        EXPECT_EQ(count(other, "select count(*) from korva.korva_session where c_value = 'segredo'"), 0);
        // Nor can another session remove or rewrite them.
        EXPECT_EQ(std::string(PQcmdTuples(exec(other, "delete from korva.korva_session").get())), "0");
        // An update from another session must raise SqlError, while the delete above only reports
        // a count of "0".
        EXPECT_THROW(exec(other, "update korva.korva_session set c_value = 'x'"), SqlError);
    }
    // host's row still holds its value after the other sessions' attempts.
    EXPECT_EQ(*scalar(host.get(), "select c_value from korva.korva_session where name = '*BDE*PASSWORD'"), "segredo");

    // Rows cannot be planted in someone else's session either.
    const auto hostSession = *scalar(host.get(), "select korva.sessao_atual()");
    // sessao_atual gives host's session; naming it explicitly in the sessao column from otherUser
    // must still be refused.
    EXPECT_THROW(exec(otherUser.get(), "insert into korva.korva_session (name, c_value, n_value, sessao)"
                                       " values ('*BDE*LANGUAGE', '2', 1, $1)", {hostSession}),
                 SqlError);

    // host can delete its own rows, which the others could not, leaving its view empty.
    exec(host.get(), "delete from korva.korva_session where name like '*BDE*%'");
    EXPECT_EQ(count(host.get(), "select count(*) from korva.korva_session"), 0);
}

TEST_F(SessionObjects, InClauseListsOfTwoPlannersUnderTheSameKeyStaySeparate)
{
    auto a = db.connect(TestDatabase::planner());
    auto b = db.connect(TestDatabase::planner());
    // a lists 1, 2 and 3 under key 11, and b lists 100 under the same key, both with one login.
    exec(a.get(), "insert into korva.clausula_in (chave, numero) select 11, g from generate_series(1, 3) g");
    exec(b.get(), "insert into korva.clausula_in (chave, numero) values (11, 100)");

    EXPECT_EQ(count(a.get(), "select count(*) from korva.clausula_in where chave = 11"), 3);
    // b's aggregate is exactly "100", so none of a's three numbers leak into it.
    EXPECT_EQ(*scalar(b.get(), "select string_agg(numero::text, ',') from korva.clausula_in where chave = 11"), "100");

    // Clearing one's own list leaves the other planner's intact.
    exec(b.get(), "delete from korva.clausula_in where chave = 11");
    EXPECT_EQ(count(a.get(), "select count(*) from korva.clausula_in where chave = 11"), 3);
}

TEST_F(SessionObjects, CurrentCompanyBelongsToTheSession)
{
    auto a = db.connect(TestDatabase::planner());
    auto b = db.connect(TestDatabase::planner());
    // No company is set when a session starts, so the result is empty.
    EXPECT_FALSE(scalar(a.get(), "select pkg_korva.get_empresa()"));
    exec(a.get(), "call pkg_korva.set_empresa($1)", {"7"});
    EXPECT_EQ(*scalar(a.get(), "select pkg_korva.get_empresa()"), "7");
    // Setting 7 in a leaves b without a company.
    EXPECT_FALSE(scalar(b.get(), "select pkg_korva.get_empresa()"));
    // A rolled-back transaction does not undo the company, as package state did not.
    exec(a.get(), "begin");
    exec(a.get(), "call pkg_korva.set_empresa($1)", {"8"});
    exec(a.get(), "rollback");
    // The value is still 7 after rolling back the call that set 8.
    EXPECT_EQ(*scalar(a.get(), "select pkg_korva.get_empresa()"), "7");
}

TEST_F(SessionObjects, UserIsTheUpperCaseLoginEvenAfterSwitchingToThePlannerRole)
{
    auto c = db.connect(TestDatabase::planner());
    std::string expected = TestDatabase::planner();
    // Upper-cased byte by byte; the cast to unsigned char keeps toupper from receiving a negative
    // value.
    for (auto& ch : expected)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(*scalar(c.get(), "select korva.usuario()"), expected);
    exec(c.get(), "set role korva_user");
    // After switching to korva_user, usuario still returns the login and not the role.
    EXPECT_EQ(*scalar(c.get(), "select korva.usuario()"), expected);
    EXPECT_TRUE(scalar(c.get(), "select korva.codigo_usuario()"));
}

TEST_F(SessionObjects, PermittedCompaniesAreThoseOfTheConnectedUser)
{
    // fx.company returns each company's code as a double; num renders it the way string_agg prints
    // the numeric code.
    const double mine = fx.company("Frigorífico A");
    const double theirs = fx.company("Frigorífico B");
    fx.permitCompany(TestDatabase::planner(), mine);
    fx.permitCompany(TestDatabase::secondPlanner(), theirs);

    auto c = db.connect(TestDatabase::planner());
    // Only mine appears: theirs was granted to secondPlanner, and a single code leaves no comma in
    // the aggregate.
    EXPECT_EQ(*scalar(c.get(), "select string_agg(codigo_empresa::text, ',') from korva.empresas_permitidas"),
              num(mine));
}

TEST_F(SessionObjects, PermissionFlagsFollowTheUsersRowAndAreNullWithout)
{
    auto c = db.connect(TestDatabase::secondPlanner());
    // Each flag becomes its text or 'null', joined with commas, so one query checks all three.
    const std::string flags = "select coalesce(pkg_korva.get_no_insert()::text, 'null') || ','"
                              " || coalesce(pkg_korva.get_no_update()::text, 'null') || ','"
                              " || coalesce(pkg_korva.get_no_delete()::text, 'null')";
    EXPECT_EQ(*scalar(c.get(), flags), "null,null,null");

    std::string role = TestDatabase::secondPlanner();
    for (auto& ch : role)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The row is keyed by the upper-cased login, the same form usuario returns in the previous
    // test.
    exec(admin.get(), "insert into korva.permissao_usuario (usuario, no_insert, no_update, no_delete)"
                      " values ($1, 1, 0, 1)", {role});
    // c was already connected before the insert and sees the row on its next query, so the flags
    // are read on each call.
    EXPECT_EQ(*scalar(c.get(), flags), "1,0,1");
    // The planner cannot grant itself rights.
    EXPECT_THROW(exec(c.get(), "update korva.permissao_usuario set no_insert = 0"), SqlError);
}
