// Values a user types reach their field only as the field can hold them:
// numbers read as typed under the user's locale, whole numbers without
// fractions, within the column's range, texts within its length and
// without NUL bytes. A refusal names the field and writes nothing.
#include "db/transaction.h"
#include "tests/support/testdb.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;

namespace {

// Each test gets one known row in a table whose columns have fixed length, precision and scale. A
// dataset reads that row with cached updates through an update object limited to NOME, PRIORIDADE
// and PESO.
class Valores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Under the Brazilian locale a comma is the decimal mark and a dot groups thousands. So
        // "1.234,56" reads as 1234.56 and "1.50" is refused. TearDown puts back the C locale so
        // other tests read numbers their own way.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        raw = TestDatabase::instance().connect();
        // conn works on raw's connection. raw is declared before conn, so it is destroyed after
        // it.
        conn = Connection::adopt(raw.get());
        conn->exec("create table if not exists public.valor_teste (id numeric(15) primary key, nome varchar(10),"
                   " prioridade numeric(5), peso numeric(7, 2))");
        // Truncating first leaves only the row inserted below, whatever earlier runs wrote.
        conn->exec("truncate public.valor_teste");
        conn->exec("insert into public.valor_teste values (1, 'Picanha', 3, 10.5)");
        update = UpdateObject::forTable({}, "public.valor_teste", {"ID"},
                                        UpdateObject::columnsNamed("NOME, PRIORIDADE, PESO"), {});
        // CALCULADO is computed in the select and is not among the update object's columns. The
        // cases expect it to take text of any length.
        ds.setSql("select id, nome, prioridade, peso, cast(xmin as text) as versao_registro, upper(nome) as calculado"
                  " from public.valor_teste");
        ds.setConnection(conn.get());
        ds.setCachedUpdates(true);
        ds.setUpdateObject(&update);
        ds.open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // This reads through the raw session rather than the dataset, so it shows what the database
    // holds. The row comes back as "Picanha|3|10.50".
    std::string banco()
    {
        return *korva::test::scalar(raw.get(), "select concat_ws('|', nome, prioridade, peso) from public.valor_teste");
    }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    Dataset ds{nullptr, "Q_Valor"};
    UpdateObject update;
};

} // namespace

TEST_F(Valores, TypedValuesAreTakenAsTypedOrRefusedNamingTheField)
{
    const struct {
        const char* campo;
        QString digitado;
        // The message is only checked for refused cases. It is empty for accepted ones.
        QVariant valor;    // invalid: refused
        const char* mensagem;
    } casos[] = {
        {"PESO", "1,5", 1.5, ""},
        {"PESO", "1.234,56", 1234.56, ""},
        {"PRIORIDADE", "1.500", 1500.0, ""},
        {"PESO", "1.50", {}, "\"1.50\" não é um número válido para o campo PESO."},
        {"PESO", "1,2,3", {}, "\"1,2,3\" não é um número válido para o campo PESO."},
        {"PESO", "doze", {}, "\"doze\" não é um número válido para o campo PESO."},
        {"PRIORIDADE", "1,5", {}, "O campo PRIORIDADE aceita apenas números inteiros."},
        {"PRIORIDADE", "100.000", {}, "O valor informado está fora do limite do campo PRIORIDADE."},
        {"PESO", "123.456,7", {}, "O valor informado está fora do limite do campo PESO."},
        {"NOME", "Contrafilé!", {}, "O campo NOME aceita no máximo 10 caracteres (informados 11)."},
        {"NOME", QStringLiteral("Pica") + QChar(0) + QStringLiteral("nha"), {}, "O campo NOME contém um caractere inválido."},
        {"CALCULADO", "Qualquer tamanho de texto aqui", QStringLiteral("Qualquer tamanho de texto aqui"), ""},
    };
    // Every case edits and then cancels, so no case sees another's value. The database check after
    // the loop proves nothing was written either way.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        ds.edit();
        // The value is captured before typing, so a refusal can be shown to leave the field as it
        // was.
        const QVariant antes = ds.fieldByName(c.campo).value();
        if (c.valor.isValid()) {
            ds.fieldByName(c.campo).setAsString(c.digitado);
            EXPECT_EQ(ds.fieldByName(c.campo).value(), c.valor);
        } else {
            try {
                ds.fieldByName(c.campo).setAsString(c.digitado);
                // This is reached only when setAsString returns without throwing.
                ADD_FAILURE() << "accepted";
            } catch (const InvalidValue& e) {
                EXPECT_STREQ(e.what(), c.mensagem);
            }
            EXPECT_EQ(ds.fieldByName(c.campo).value(), antes) << "the field keeps what it had";
        }
        ds.cancel();
    }
    EXPECT_EQ(banco(), "Picanha|3|10.50");
}

TEST_F(Valores, AValidValueIsWrittenAsTyped)
{
    ds.edit();
    ds.fieldByName("PESO").setAsString("1.234,5");
    ds.fieldByName("NOME").setAsString("Maminha");
    // Saving writes the typed values. numeric(7,2) stores 1234.5 as 1234.50, and PRIORIDADE keeps
    // its 3.
    saveRecord(ds);
    EXPECT_EQ(banco(), "Maminha|3|1234.50");
}
