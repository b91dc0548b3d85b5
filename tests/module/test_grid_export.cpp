// Exporting a grid to a spreadsheet through the save question, and the
// panel and toolbar helpers.
#include "module/controles.h"
#include "module/exportagrid.h"
#include "tests/spreadsheet/readers.h"
#include "tests/support/dialogs_script.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace korva::module;
using korva::test::DialogScript;

namespace {

// A 250-row, 4-column grid. Column 0 is hidden, column 2 carries a number format, and column 3
// holds dates.
struct Grid {
    QStandardItemModel model{0, 4};
    QTableView view;
    Grid()
    {
        model.setHorizontalHeaderLabels({"O.P.", "Descrição", "Peso", "Programação"});
        // The spreadsheet format is attached to the header of column 2. The export is expected to
        // copy it to that column's cells.
        model.setHeaderData(2, Qt::Horizontal, "#,##0.000", SpreadsheetFormatRole);
        for (int i = 1; i <= 250; ++i) {
            QList<QStandardItem*> row;
            row << new QStandardItem() << new QStandardItem(QString("DESOSSA DIANTEIRO Ø %1").arg(i))
                << new QStandardItem() << new QStandardItem();
            // Values are stored under EditRole as double and QDate, and the sheet keeps them as a
            // number and a date, not as display text.
            row[0]->setData(double(1000 + i), Qt::EditRole);
            row[2]->setData(i * 1.5, Qt::EditRole);
            // i % 7 cycles the dates over the 7 days starting at 2026-12-16.
            row[3]->setData(QDate(2026, 12, 16).addDays(i % 7), Qt::EditRole);
            model.appendRow(row);
        }
        view.setModel(&model);
        // The hidden column must not be exported, so sheet column 0 is "Descrição", column 1 is
        // "Peso" and column 2 is "Programação".
        view.setColumnHidden(0, true);
        // A 300-pixel description column must give the first exported column a greater width than
        // the second.
        view.setColumnWidth(1, 300);
    }
};

} // namespace

TEST(ExportaGridExcel, BothFormatsCarryEveryRowWithTheGridsColumns)
{
    QTemporaryDir dir;
    Grid grid;
    // The uppercase ".XLS" checks that the extension is recognised regardless of case.
    for (const char* name : {"ops.xlsx", "ops.XLS"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        DialogScript script;
        script.expectSaveFile("Exportar dados do grid", path);
        script.expectMessage("Exportação do grid concluída.", DialogScript::MsgType::Information, Ok, Ok);
        ExportaGridExcel(grid.view);
        script.verify();

        const auto sheet = korva::test::readBack(path);
        // 251 rows is the header plus the 250 data rows.
        ASSERT_EQ(sheet.rows.size(), 251u);
        EXPECT_EQ(sheet.at(0, 0).value.toString(), "Descrição") << "hidden columns stay out";
        EXPECT_TRUE(sheet.at(0, 0).bold);
        EXPECT_EQ(sheet.at(250, 0).value.toString(), "DESOSSA DIANTEIRO Ø 250");
        // Sheet row 3 is data row i = 3, so its "Peso" is 3 × 1.5 = 4.5, found in sheet column 1
        // because column 0 is hidden.
        EXPECT_DOUBLE_EQ(sheet.at(3, 1).value.toDouble(), 4.5);
        EXPECT_EQ(sheet.at(3, 1).format, "#,##0.000");
        // Sheet row 1, column 2 is the first data row's "Programação", and it must be stored as a
        // date cell.
        EXPECT_EQ(sheet.at(1, 2).type, "date");
        ASSERT_TRUE(sheet.widths.size() >= 1 && sheet.widths[0]);
        EXPECT_GT(*sheet.widths[0], *sheet.widths[1]);
    }
}

TEST(ExportaGridExcel, CancelKeepAndRefuse)
{
    QTemporaryDir dir;
    Grid grid;
    {
        DialogScript script;
        // An empty path answers the save question as cancelled.
        script.expectSaveFile("Exportar dados do grid", "");
        ExportaGridExcel(grid.view); // cancelled: nothing else happens
    }
    const QString existing = dir.filePath("existente.xlsx");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file's old content is what the test checks after refusing to replace it.
        f.write("antigo");
    }
    {
        DialogScript script;
        script.expectSaveFile("Exportar dados do grid", existing);
        // The replace question is answered No, so the export stops and the file keeps "antigo".
        script.expectMessage("Arquivo já existe. Deseja substituí-lo?", DialogScript::MsgType::Confirmation, Yes | No, No);
        ExportaGridExcel(grid.view);
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antigo");

    // A .csv name and a name with no extension are both rejected with the same exception before
    // anything is written.
    for (const char* name : {"ops.csv", "sem_extensao"}) {
        DialogScript script;
        script.expectSaveFile("Exportar dados do grid", dir.filePath(name));
        try {
            ExportaGridExcel(grid.view);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
        }
    }
}

// Two groups of a parent plus 3 children give 8 rows. The second parent is row 4, right after rows
// 0 to 3 of the first group.
TEST(ExportaGridExcel, GroupedRowsAreExportedExpanded)
{
    QStandardItemModel model(0, 1);
    model.setHorizontalHeaderLabels({"Produto"});
    for (const char* group : {"Linha 1", "Linha 2"}) {
        auto* parent = new QStandardItem(group);
        for (int i = 0; i < 3; ++i)
            parent->appendRow(new QStandardItem(QString("%1 item %2").arg(group).arg(i)));
        model.appendRow(parent);
    }
    QTreeView tree;
    // The tree is never expanded on screen, yet every child is still expected in the sheet.
    tree.setModel(&model); // collapsed on screen
    const auto sheet = sheetFromView(tree);
    ASSERT_EQ(sheet.rows.size(), 8u);
    EXPECT_EQ(sheet.rows[4][0].value.toString(), "Linha 2");
    EXPECT_EQ(sheet.rows[7][0].value.toString(), "Linha 2 item 2");
}

// Line edits become read-only but stay enabled, other controls are disabled, and plain container
// widgets stay enabled while their children are changed too.
TEST(HabilitaControles, EditsBecomeReadOnlyOtherControlsDisabledAllTheWayDown)
{
    QWidget panel;
    auto* edit = new QLineEdit(&panel);
    auto* button = new QPushButton(&panel);
    auto* inner = new QWidget(&panel);
    auto* innerEdit = new QLineEdit(inner);
    auto* check = new QCheckBox(inner);
    HabilitaControles(&panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(innerEdit->isReadOnly());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
    HabilitaControles(&panel, true);
    EXPECT_FALSE(innerEdit->isReadOnly());
    EXPECT_TRUE(check->isEnabled());
}

// Visible controls are placed left to right by their "Tag" property, each starting where the
// previous one ends. B_Novo (tag 0, 40 px) goes at 0, the hidden tag 1 is skipped, B_Exclui (tag
// 2) goes at 40, and B_Sair (tag 3) at 40 + 45 = 85.
TEST(OrganizaBarraFerramentas, ControlsFollowTheirTagsAndHiddenOnesLeaveNoGap)
{
    QWidget bar;
    auto make = [&bar](const char* name, int tag, int width) {
        auto* b = new QPushButton(name, &bar);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        b->setFixedWidth(width);
        return b;
    };
    auto* sair = make("B_Sair", 3, 50);
    auto* novo = make("B_Novo", 0, 40);
    auto* oculto = make("B_Altera", 1, 60);
    auto* exclui = make("B_Exclui", 2, 45);
    oculto->hide();
    OrganizaBarraFerramentas(&bar);
    EXPECT_EQ(novo->x(), 0);
    EXPECT_EQ(exclui->x(), 40);
    EXPECT_EQ(sair->x(), 85);

    // When the widget has a layout, the controls are reordered inside the layout by Tag instead of
    // being positioned.
    QWidget laidOut;
    auto* layout = new QHBoxLayout(&laidOut);
    QPushButton a("a"), b("b");
    a.setProperty("Tag", 1);
    b.setProperty("Tag", 0);
    layout->addWidget(&a);
    layout->addWidget(&b);
    OrganizaBarraFerramentas(&laidOut);
    EXPECT_EQ(layout->indexOf(&b), 0);
    EXPECT_EQ(layout->indexOf(&a), 1);
}
