/*
 * Opens the word-search dialog on a caller's query and puts the chosen value into one of three
 * targets: the field behind a data-aware edit, a named field of a dataset, or a plain line edit. A
 * null value from the dialog is taken as no choice, so the target is left as it was and no exit
 * handler runs. A value bound for text becomes the grid's display text through texto; any other
 * field gets the value converted to its own type. The F3 shortcut and the "..." button are the
 * pieces a screen puts beside such a field.
 */
#include "lookups/pesquisa_campo.h"

#include "framework/dbcontrols.h"
#include "lookups/C_PesquisaGlobal5.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QToolButton>

#include <stdexcept>

namespace korva::lookups {

namespace {

QVariant pesquisa(const QString& consulta, const OpcoesPesquisa& opcoes)
{
    // Always a word search with no order field; the result column, start column, operator and
    // parameters come from the options unchanged.
    return F_PesquisaGlobal5().Open(consulta, opcoes.ResultField, opcoes.DefaultField, opcoes.DefaultOperator,
                                    pgWordSearch, QString(), opcoes.params);
}

// The value as the grid showed it, for fields and edits that hold text.
QString texto(const QVariant& valor)
{
    // Types not listed here, such as strings and integers, fall to toString; a Double goes through
    // displayText as Float, so it reads as the grid showed it.
    switch (valor.typeId()) {
    case QMetaType::Double: return db::displayText(valor, db::FieldType::Float);
    case QMetaType::QDate: return db::displayText(valor, db::FieldType::Date);
    case QMetaType::QDateTime: return db::displayText(valor, db::FieldType::DateTime);
    case QMetaType::QTime: return db::displayText(valor, db::FieldType::Time);
    default: return valor.toString();
    }
}

void escreve(db::Dataset& dataset, db::Field campo, const QVariant& valor)
{
    // Edit is called only when the dataset is in neither state, so an insert in progress is left
    // as an insert.
    if (dataset.state() != db::DatasetState::Edit && dataset.state() != db::DatasetState::Insert)
        dataset.edit();
    // A string field gets the display text (a date as the grid shows it); any other field gets the
    // value converted to its own type.
    campo.setValue(campo.dataType() == db::FieldType::String ? QVariant(texto(valor))
                                                             : framework::fieldValue(valor, campo.dataType()));
}

} // namespace

bool pesquisaCampo(framework::DBEdit& campo, const QString& consulta, const OpcoesPesquisa& opcoes)
{
    // An edit with no data source, or a source without a dataset, is a programming error and
    // throws before the dialog opens.
    db::Dataset* dataset = campo.dataSource() ? campo.dataSource()->dataSet() : nullptr;
    if (!dataset)
        throw std::logic_error("pesquisa: o campo " + campo.objectName().toStdString() + " não tem conjunto de dados");
    const QVariant valor = pesquisa(consulta, opcoes);
    if (valor.isNull())
        return false;
    escreve(*dataset, dataset->fieldByName(campo.dataField()), valor);
    if (campo.onExit) {
        // The handler is copied before it runs, so a handler that replaces onExit still finishes
        // with the old one alive.
        const auto aoSair = campo.onExit; // the handler may replace itself
        aoSair(&campo);
    }
    return true;
}

bool pesquisaCampo(db::Dataset& dataset, const QString& campo, const QString& consulta,
                   const OpcoesPesquisa& opcoes, const std::function<void()>& aoSair)
{
    const QVariant valor = pesquisa(consulta, opcoes);
    if (valor.isNull())
        return false;
    escreve(dataset, dataset.fieldByName(campo), valor);
    if (aoSair)
        aoSair();
    return true;
}

bool pesquisaCampo(QLineEdit& campo, const QString& consulta, const OpcoesPesquisa& opcoes,
                   const std::function<void()>& aoSair)
{
    const QVariant valor = pesquisa(consulta, opcoes);
    if (valor.isNull())
        return false;
    campo.setText(texto(valor));
    if (aoSair)
        aoSair();
    return true;
}

void teclaPesquisa(QWidget& campo, QAbstractButton& botao)
{
    // The shortcut is parented to the field and has WidgetShortcut context, so F3 works only while
    // the field itself has focus.
    auto* tecla = new QShortcut(QKeySequence(Qt::Key_F3), &campo, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(tecla, &QShortcut::activated, &botao, [&botao] { botao.click(); });
}

QToolButton* botaoPesquisa(const char* nome, QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace korva::lookups
