#pragma once

#include <QString>
#include <QStringList>

namespace korva::db {
class Dataset;
}

namespace korva::framework {

inline constexpr char marcadorWhere[] = "/* Clausula WHERE */";
inline constexpr char marcadorOrderBy[] = "/* Clausula ORDER BY */";

// Rewrites the ordering of a list's SQL lines: everything from the last line
// holding the ORDER BY marker on is dropped, the WHERE marker is added when
// the text has none (with whereSoSemOrderBy, only when no ORDER BY marker
// was found), then the marker and ORDER BY "coluna" followed by sufixo
// ("", "DESC" or "ASC").
void reescreveOrdenacao(QStringList& sql, const QString& coluna, const QString& sufixo, bool whereSoSemOrderBy);

// The name the server gives the result column of a dataset's field, as
// ORDER BY must quote it (names not quoted in the select come back in lower
// case). The dataset's statement is described, not run; when that fails the
// field's name in lower case stands in.
QString nomeColunaServidor(db::Dataset& dataset, const QString& campo);

// Sorts an open dataset by a field: the rewrite above, then reopened, with
// the hourglass cursor meanwhile, restored whatever happens.
void ordenaPorCampo(db::Dataset& dataset, const QString& campo, const QString& sufixo, bool whereSoSemOrderBy);

} // namespace korva::framework

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;

namespace korva::framework {

// Hands the title clicks of a data grid (its signal titleClicked(int column,
// QString fieldName)) to a handler; lives as long as the grid.
class CliqueTituloGrade : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& fieldName)>;
    // False when the grid has no such signal.
    static bool liga(QAbstractItemView* grade, Handler handler);

public slots:
    void titleClicked(int column, const QString& fieldName);

private:
    CliqueTituloGrade(QObject* grade, Handler handler) : QObject(grade), handler_(std::move(handler)) {}
    Handler handler_;
};

} // namespace korva::framework
