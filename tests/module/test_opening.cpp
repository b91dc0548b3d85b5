// Opening the scheduling screen: a modal opening compares the server's clock
// with the workstation's and refuses beyond three hours; a non-modal one
// does not look. The server's clock is held still by an open transaction
// (localtimestamp is the transaction's start), the workstation's is the
// test's.
#include "module/clock.h"
#include "module/dialogs.h"
#include "module/library.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace korva::test;
using namespace korva::module;

namespace {

// Finds every top-level scheduling screen, hidden ones included, which lets the tests see a screen
// that was closed but not destroyed.
QList<QWidget*> screens()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProgramacaoOrdemProducao"))
            found << w;
    return found;
}

class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transaction opens after the sync, so localtimestamp stays at its start for the whole
        // test and the server time read here stays valid.
        dbSync(host.get());
        exec(host.get(), "begin");
        server = QDateTime::fromString(QString::fromStdString(*scalar(host.get(), "select localtimestamp(0)")),
                                       "yyyy-MM-dd HH:mm:ss");
        // Fails early if the server's timestamp text does not match the expected format.
        ASSERT_TRUE(server.isValid());
    }
    void TearDown() override
    {
        // Teardown order: real clock back, transaction rolled back, module shut down, and any
        // leftover screens deleted.
        setLocalClock({});
        exec(host.get(), "rollback");
        libExit();
        qDeleteAll(screens());
    }

    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());
    QDateTime server;
};

} // namespace

TEST_F(Opening, ModalOpeningRefusesClocksMoreThanThreeHoursApart)
{
    constexpr qint64 hour = 3600;
    struct Case {
        const char* name;
        qint64 localMinusServer; // seconds
        bool opens;
    };
    // The limit is inclusive: ±3 h opens, and ±(3 h + 1 s) is refused whichever clock is ahead.
    const Case cases[] = {
        {"server 3 h ahead", -3 * hour, true},
        {"server 3 h behind", 3 * hour, true},
        {"same time", 0, true},
        {"server 3 h 1 s ahead", -3 * hour - 1, false},
        {"server 3 h 1 s behind", 3 * hour + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative offset puts the workstation behind the server. For example, -10800 s means
        // the server is 3 h ahead.
        const QDateTime local = server.addSecs(c.localMinusServer);
        setLocalClock([local] { return local; });
        bool shown = false;
        {
            DialogScript dialogs;
            if (c.opens)
                dialogs.expectModal("F_ProgramacaoOrdemProducao", [&shown](QDialog& form) {
                    shown = form.isVisible();
                    EXPECT_EQ(form.windowTitle(), "Programação de Produção");
                    form.accept();
                });
            else
                dialogs.expectMessage("Data/hora do servidor é muito diferente do computador local.",
                                      MsgType::Warning, Ok, Ok);
            openProgramacaoOrdemProducao(true);
        }
        EXPECT_EQ(shown, c.opens);
        // Shown or refused, the modal screen is gone afterwards.
        EXPECT_TRUE(screens().isEmpty());
    }
}

TEST_F(Opening, NonModalOpeningDoesNotCompareTheClocks)
{
    // A 10-hour gap would be refused by a modal opening, so a screen opening here proves no
    // comparison was made.
    const QDateTime local = server.addSecs(-10 * 3600);
    setLocalClock([local] { return local; });
    DialogScript dialogs; // nothing to answer
    openProgramacaoOrdemProducao(false);
    const auto opened = screens();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front()->isVisible());
    // Closing only hides it.
    opened.front()->close();
    EXPECT_EQ(screens().size(), 1);
    EXPECT_FALSE(opened.front()->isVisible());
}

TEST(ClockCheck, ExactlyThreeHoursIsStillAccepted)
{
    const QDateTime server(QDate(2026, 3, 1), QTime(12, 0));
    EXPECT_TRUE(clocksAgree(server, server.addSecs(3 * 3600)));
    EXPECT_TRUE(clocksAgree(server, server.addSecs(-3 * 3600)));
    // One millisecond past 3 h already fails, so the comparison is done at millisecond resolution.
    EXPECT_FALSE(clocksAgree(server, server.addSecs(3 * 3600).addMSecs(1)));
    EXPECT_FALSE(clocksAgree(server, server.addSecs(-3 * 3600).addMSecs(-1)));
}
