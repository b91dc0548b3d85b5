#include "scheduling/planner/itemlook.h"

#include "db/dataset.h"

namespace korva::scheduling {

namespace {

// The rules compare the fields' texts, as the original did with AsString:
// numbers arrive as doubles and 1.0 must read "1", a boolean as "1" or "0".
QString flagText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

bool isSet(const QVariant& value)
{
    return !value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

QColor situacaoColour(const OrdemLookFields& f)
{
    if (isSet(f.dataFechamento))
        return QColor(0x00, 0x80, 0x00);
    const QString situacao = flagText(f.situacao);
    if (situacao == QLatin1String("A"))
        return QColor(0x00, 0x00, 0xFF);
    if (situacao == QLatin1String("C"))
        return QColor(0x00, 0x00, 0x00);
    if (situacao == QLatin1String("P"))
        return QColor(0xFF, 0x00, 0x00);
    return {};
}

} // namespace

ItemLook itemLookOrdem(const OrdemLookFields& f)
{
    ItemLook look;
    look.size = 7;
    if (flagText(f.tabelaMae) == QLatin1String("1")) {
        look.font = QColor(0xFF, 0x8F, 0x20);
        look.bold = true;
        return look;
    }
    // A null LIBERADO is not "0": the original compared texts, so such a row
    // is painted as released.
    if (flagText(f.liberado) == QLatin1String("0")) {
        look.font = QColor(0x80, 0x80, 0x80);
        look.bold = true;
        return look;
    }
    const bool processado = flagText(f.processado) == QLatin1String("1");
    look.background = processado ? QColor(0xCF, 0xFB, 0xC8) : QColor(0xFF, 0xFF, 0x80);
    look.bold = !processado;
    look.font = situacaoColour(f);
    return look;
}

ItemLook itemLookOrdemRow(const db::Dataset& dataset, int row)
{
    const auto read = [&](const char* name) {
        const int column = dataset.fieldIndex(QLatin1String(name));
        return column < 0 ? QVariant() : dataset.value(row, column);
    };
    return itemLookOrdem({read("TABELA_MAE"), read("LIBERADO"), read("PROCESSADO"), read("DATA_FECHAMENTO"),
                          read("SITUACAO")});
}

} // namespace korva::scheduling
